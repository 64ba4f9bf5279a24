// keyvane::ISystemConfig over the host's Config object; the questions this host has no answer
// for get fixed values.
#pragma once

#include <jni.h>

#include "interfaces/system_config.h"
#include "core/u16string.h"

class SystemConfig : public keyvane::ISystemConfig {
public:
    // The engine type of the cloud handwriting adapter.
    static constexpr int kHandwriteEngineType = 1003;

    SystemConfig(JNIEnv* env, jobject config);
    ~SystemConfig() override;
    SystemConfig(const SystemConfig&) = delete;
    SystemConfig& operator=(const SystemConfig&) = delete;

    int get_orientation() override;
    bool dedicate_numkey_exist() override { return false; }
    bool nevigation_key_exist() override { return false; }
    int update_select_action() override { return 0; }
    int get_batch_mode() override { return 1; }
    bool use_internal_editor() override;
    int handwrite_engine_type() override { return kHandwriteEngineType; }
    // Refilled at every call; earlier references see the new value.
    const u16string& get_locale() override;

private:
    JNIEnv* env_;
    jobject config_;
    jmethodID get_orientation_;
    jmethodID get_locale_language_;
    jmethodID use_internal_editor_;
    u16string locale_;
};
