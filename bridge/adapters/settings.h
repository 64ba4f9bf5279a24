// keyvane::ISettings over the host's Settings object. Boolean values are read on every key
// press, so they are cached until the host reports a change or input starts again.
#pragma once

#include <jni.h>

#include <map>
#include <string>

#include "interfaces/settings.h"

class Settings : public keyvane::ISettings {
public:
    Settings(JNIEnv* env, jobject settings);
    ~Settings() override;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool setting_exist(int id) override { return true; }
    bool get_bool_setting(int id) override;
    bool get_bool_setting(int id, int category, const std::string& language) override;
    int get_int_setting(int id) override;
    int get_int_setting(int id, int category, const std::string& language) override;
    std::string get_string_setting(int id) override;
    std::string get_string_setting(int id, int category, const std::string& language) override;
    void set_bool_setting(int id, bool value) override;
    void set_bool_setting(int id, int category, const std::string& language, bool value) override;
    void set_int_setting(int id, int value) override;
    void set_int_setting(int id, int category, const std::string& language, int value) override;
    void set_string_setting(int id, const std::string& value) override;
    void set_string_setting(int id, int category, const std::string& language,
                            const std::string& value) override;
    bool language_enabled(const std::string& language) override;
    bool symbol_enabled(const std::string& symbol) override { return true; }

    // The host reported a change of id: its cached value is forgotten.
    void changed(int id) { bool_cache_.erase(id); }
    void cache_reset() { bool_cache_.clear(); }

private:
    jmethodID get_bool_;
    jmethodID get_bool_long_;
    jmethodID get_int_;
    jmethodID get_int_long_;
    jmethodID get_string_;
    jmethodID get_string_long_;
    jmethodID set_bool_;
    jmethodID set_bool_long_;
    jmethodID set_int_;
    jmethodID set_int_long_;
    jmethodID set_string_;
    jmethodID set_string_long_;
    jmethodID is_language_enabled_;
    JNIEnv* env_;
    jobject settings_;
    std::map<int, bool> bool_cache_;
};
