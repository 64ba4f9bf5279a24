// Host settings addressed by numeric id. The long forms add a category and a language id; an
// empty language id makes them behave as the short form.
#pragma once

#include <string>

namespace keyvane {

class ISettings {
public:
    virtual bool setting_exist(int id) = 0;
    virtual bool get_bool_setting(int id) = 0;
    virtual bool get_bool_setting(int id, int category, const std::string& language) = 0;
    virtual int get_int_setting(int id) = 0;
    virtual int get_int_setting(int id, int category, const std::string& language) = 0;
    virtual std::string get_string_setting(int id) = 0;
    virtual std::string get_string_setting(int id, int category, const std::string& language) = 0;
    virtual void set_bool_setting(int id, bool value) = 0;
    virtual void set_bool_setting(int id, int category, const std::string& language,
                                  bool value) = 0;
    virtual void set_int_setting(int id, int value) = 0;
    virtual void set_int_setting(int id, int category, const std::string& language, int value) = 0;
    virtual void set_string_setting(int id, const std::string& value) = 0;
    virtual void set_string_setting(int id, int category, const std::string& language,
                                    const std::string& value) = 0;
    virtual bool language_enabled(const std::string& language) = 0;
    virtual bool symbol_enabled(const std::string& symbol) = 0;
    virtual ~ISettings() = default;
};

}  // namespace keyvane
