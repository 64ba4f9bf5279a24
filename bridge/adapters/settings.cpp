#include "bridge/adapters/settings.h"

#include "bridge/adapters/host_call.h"

#define CONFIG_ARG "Lcom/quenlo/inkwarden5/engine/Config;"

// The long forms take a Config argument that the engine never supplies.
static const jobject kNoConfig = nullptr;

Settings::Settings(JNIEnv* env, jobject settings) : env_(env) {
    jclass cls = env->GetObjectClass(settings);
    get_bool_ = host_method(env, cls, "getBoolSetting", "(I)Z");
    get_bool_long_ = host_method(env, cls, "getBoolSetting", "(IILjava/lang/String;" CONFIG_ARG ")Z");
    get_int_ = host_method(env, cls, "getIntSetting", "(I)I");
    get_int_long_ = host_method(env, cls, "getIntSetting", "(IILjava/lang/String;" CONFIG_ARG ")I");
    get_string_ = host_method(env, cls, "getStringSetting", "(I)Ljava/lang/String;");
    get_string_long_ = host_method(env, cls, "getStringSetting",
                                   "(IILjava/lang/String;" CONFIG_ARG ")Ljava/lang/String;");
    set_bool_ = host_method(env, cls, "setBoolSetting", "(IZZ)V");
    set_bool_long_ =
        host_method(env, cls, "setBoolSetting", "(IZILjava/lang/String;" CONFIG_ARG "Z)V");
    set_int_ = host_method(env, cls, "setIntSetting", "(IIZ)V");
    set_int_long_ =
        host_method(env, cls, "setIntSetting", "(IIILjava/lang/String;" CONFIG_ARG "Z)V");
    set_string_ = host_method(env, cls, "setStringSetting", "(ILjava/lang/String;Z)V");
    set_string_long_ = host_method(env, cls, "setStringSetting",
                                   "(ILjava/lang/String;ILjava/lang/String;" CONFIG_ARG "Z)V");
    is_language_enabled_ = host_method(env, cls, "isLanguageEnabled", "(Ljava/lang/String;)Z");
    env->DeleteLocalRef(cls);
    settings_ = env->NewGlobalRef(settings);
}

Settings::~Settings() { env_->DeleteGlobalRef(settings_); }

bool Settings::get_bool_setting(int id) {
    auto cached = bool_cache_.find(id);
    if (cached != bool_cache_.end()) return cached->second;
    if (get_bool_ == nullptr) return false;
    jboolean value = env_->CallBooleanMethod(settings_, get_bool_, id);
    // A failed read is not cached: the next read asks the host again.
    if (host_call_failed(env_, "Settings.getBoolSetting")) return false;
    bool result = value != JNI_FALSE;
    bool_cache_[id] = result;
    return result;
}

bool Settings::get_bool_setting(int id, int category, const std::string& language) {
    if (language.empty()) return Settings::get_bool_setting(id);
    if (get_bool_long_ == nullptr) return false;
    jstring jlanguage = host_new_string(env_, language);
    if (jlanguage == nullptr) return false;
    jboolean value =
        env_->CallBooleanMethod(settings_, get_bool_long_, id, category, jlanguage, kNoConfig);
    if (host_call_failed(env_, "Settings.getBoolSetting")) value = JNI_FALSE;
    env_->DeleteLocalRef(jlanguage);
    return value != JNI_FALSE;
}

int Settings::get_int_setting(int id) {
    if (get_int_ == nullptr) return 0;
    jint value = env_->CallIntMethod(settings_, get_int_, id);
    if (host_call_failed(env_, "Settings.getIntSetting")) return 0;
    return value;
}

int Settings::get_int_setting(int id, int category, const std::string& language) {
    if (language.empty()) return Settings::get_int_setting(id);
    if (get_int_long_ == nullptr) return 0;
    jstring jlanguage = host_new_string(env_, language);
    if (jlanguage == nullptr) return 0;
    jint value = env_->CallIntMethod(settings_, get_int_long_, id, category, jlanguage, kNoConfig);
    if (host_call_failed(env_, "Settings.getIntSetting")) value = 0;
    env_->DeleteLocalRef(jlanguage);
    return value;
}

std::string Settings::get_string_setting(int id) {
    if (get_string_ == nullptr) return std::string();
    auto value = static_cast<jstring>(env_->CallObjectMethod(settings_, get_string_, id));
    if (host_call_failed(env_, "Settings.getStringSetting")) return std::string();
    std::string result = host_utf_string(env_, value);
    if (value != nullptr) env_->DeleteLocalRef(value);
    return result;
}

std::string Settings::get_string_setting(int id, int category, const std::string& language) {
    if (language.empty()) return Settings::get_string_setting(id);
    if (get_string_long_ == nullptr) return std::string();
    jstring jlanguage = host_new_string(env_, language);
    if (jlanguage == nullptr) return std::string();
    auto value = static_cast<jstring>(
        env_->CallObjectMethod(settings_, get_string_long_, id, category, jlanguage, kNoConfig));
    if (host_call_failed(env_, "Settings.getStringSetting")) value = nullptr;
    env_->DeleteLocalRef(jlanguage);
    std::string result = host_utf_string(env_, value);
    if (value != nullptr) env_->DeleteLocalRef(value);
    return result;
}

void Settings::set_bool_setting(int id, bool value) {
    bool_cache_[id] = value;
    if (set_bool_ == nullptr) return;
    env_->CallVoidMethod(settings_, set_bool_, id, static_cast<jboolean>(value), JNI_FALSE);
    host_call_failed(env_, "Settings.setBoolSetting");
}

void Settings::set_bool_setting(int id, int category, const std::string& language, bool value) {
    if (language.empty()) return Settings::set_bool_setting(id, value);
    if (set_bool_long_ == nullptr) return;
    jstring jlanguage = host_new_string(env_, language);
    if (jlanguage == nullptr) return;
    env_->CallVoidMethod(settings_, set_bool_long_, id, static_cast<jboolean>(value), category,
                         jlanguage, kNoConfig, JNI_FALSE);
    host_call_failed(env_, "Settings.setBoolSetting");
    env_->DeleteLocalRef(jlanguage);
}

void Settings::set_int_setting(int id, int value) {
    if (set_int_ == nullptr) return;
    env_->CallVoidMethod(settings_, set_int_, id, value, JNI_FALSE);
    host_call_failed(env_, "Settings.setIntSetting");
}

void Settings::set_int_setting(int id, int category, const std::string& language, int value) {
    if (language.empty()) return Settings::set_int_setting(id, value);
    if (set_int_long_ == nullptr) return;
    jstring jlanguage = host_new_string(env_, language);
    if (jlanguage == nullptr) return;
    env_->CallVoidMethod(settings_, set_int_long_, id, value, category, jlanguage, kNoConfig,
                         JNI_FALSE);
    host_call_failed(env_, "Settings.setIntSetting");
    env_->DeleteLocalRef(jlanguage);
}

void Settings::set_string_setting(int id, const std::string& value) {
    if (set_string_ == nullptr) return;
    jstring jvalue = host_new_string(env_, value);
    if (jvalue == nullptr) return;
    env_->CallVoidMethod(settings_, set_string_, id, jvalue, JNI_FALSE);
    host_call_failed(env_, "Settings.setStringSetting");
    env_->DeleteLocalRef(jvalue);
}

void Settings::set_string_setting(int id, int category, const std::string& language,
                                  const std::string& value) {
    if (language.empty()) return Settings::set_string_setting(id, value);
    if (set_string_long_ == nullptr) return;
    jstring jvalue = host_new_string(env_, value);
    if (jvalue == nullptr) return;
    jstring jlanguage = host_new_string(env_, language);
    if (jlanguage != nullptr) {
        env_->CallVoidMethod(settings_, set_string_long_, id, jvalue, category, jlanguage, kNoConfig,
                             JNI_FALSE);
        host_call_failed(env_, "Settings.setStringSetting");
        env_->DeleteLocalRef(jlanguage);
    }
    env_->DeleteLocalRef(jvalue);
}

bool Settings::language_enabled(const std::string& language) {
    if (is_language_enabled_ == nullptr) return false;
    jstring jlanguage = host_new_string(env_, language);
    if (jlanguage == nullptr) return false;
    jboolean value = env_->CallBooleanMethod(settings_, is_language_enabled_, jlanguage);
    if (host_call_failed(env_, "Settings.isLanguageEnabled")) value = JNI_FALSE;
    env_->DeleteLocalRef(jlanguage);
    return value != JNI_FALSE;
}
