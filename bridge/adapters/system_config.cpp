#include "bridge/adapters/system_config.h"

#include "bridge/adapters/host_call.h"

SystemConfig::SystemConfig(JNIEnv* env, jobject config) : env_(env) {
    jclass cls = env->GetObjectClass(config);
    get_orientation_ = host_method(env, cls, "getOrientation", "()I");
    get_locale_language_ = host_method(env, cls, "getLocaleLanguage", "()Ljava/lang/String;");
    use_internal_editor_ = host_method(env, cls, "useInternalEditor", "()Z");
    env->DeleteLocalRef(cls);
    config_ = env->NewGlobalRef(config);
}

SystemConfig::~SystemConfig() { env_->DeleteGlobalRef(config_); }

int SystemConfig::get_orientation() {
    if (get_orientation_ == nullptr) return 0;
    jint value = env_->CallIntMethod(config_, get_orientation_);
    if (host_call_failed(env_, "Config.getOrientation")) return 0;
    return value;
}

bool SystemConfig::use_internal_editor() {
    if (use_internal_editor_ == nullptr) return false;
    jboolean value = env_->CallBooleanMethod(config_, use_internal_editor_);
    if (host_call_failed(env_, "Config.useInternalEditor")) return false;
    return value != JNI_FALSE;
}

const u16string& SystemConfig::get_locale() {
    locale_.clear();
    if (get_locale_language_ == nullptr) return locale_;
    auto value = static_cast<jstring>(env_->CallObjectMethod(config_, get_locale_language_));
    if (host_call_failed(env_, "Config.getLocaleLanguage")) return locale_;
    locale_ = host_u16_string(env_, value);
    if (value != nullptr) env_->DeleteLocalRef(value);
    return locale_;
}
