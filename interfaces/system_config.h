// The host's system configuration.
#pragma once

#include <string>

namespace keyvane {

class ISystemConfig {
public:
    virtual int get_orientation() = 0;
    virtual bool dedicate_numkey_exist() = 0;
    virtual bool nevigation_key_exist() = 0;
    virtual int update_select_action() = 0;
    virtual int get_batch_mode() = 0;
    virtual bool use_internal_editor() = 0;
    // The engine type of the external recogniser to use.
    virtual int handwrite_engine_type() = 0;
    // The host's locale language; the reference stays valid and sees later values.
    virtual const std::basic_string<unsigned short>& get_locale() = 0;
    virtual ~ISystemConfig() = default;
};

}  // namespace keyvane
