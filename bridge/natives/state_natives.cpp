// Read-back of languages, the current surface and its keys, input-state values, the error record
// and the usage statistics. Without an Engine or the object asked about, each answers its "none"
// value: null, 0, -1 for key ids, false.
#include <vector>

#include "bridge/adapters/host_call.h"
#include "bridge/engine.h"
#include "bridge/natives/marovia_natives.h"
#include "bridge/natives/native_support.h"
#include "core/driver/driver.h"
#include "core/error_record.h"
#include "core/user_data/statistic_table.h"
#include "core/script_api/i_surface.h"
#include "script/language_config.h"

static constexpr jint kNoKeyId = -1;
// getAllKeyId asks the surface with this much room first.
static constexpr int kKeyIdProbe = 10;
static constexpr int kCategoryCount = 12;
static constexpr int kPronunciationSlots = 3;

static const ILanguageConfig* current_language() {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : driver->get_current_language();
}

// The current surface, only while a language is current.
static ISurface* language_surface() {
    IDriver* driver = native_driver();
    if (driver == nullptr || driver->get_current_language() == nullptr) return nullptr;
    return driver->get_current_surface();
}

static ISurface* current_surface() {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : driver->get_current_surface();
}

// The first installed language whose id equals the argument, or null (also for a null id).
static const ILanguageConfig* installed_language(JNIEnv* env, jstring id) {
    IDriver* driver = native_driver();
    if (driver == nullptr || id == nullptr) return nullptr;
    const std::string wanted = host_utf_string(env, id);
    const unsigned count = static_cast<unsigned>(driver->get_language_count());
    for (unsigned i = 0; i < count; ++i) {
        const ILanguageConfig* language = driver->get_language(i);
        if (language != nullptr && language->get_id() == wanted) return language;
    }
    return nullptr;
}

MAROVIA_NATIVE(jstring, getCurrentLanguageId)(JNIEnv* env, jobject self) {
    const ILanguageConfig* language = current_language();
    return language == nullptr ? nullptr : host_new_string(env, language->get_id());
}

MAROVIA_NATIVE(jstring, getCurrentLanguageShortName)(JNIEnv* env, jobject self) {
    const ILanguageConfig* language = current_language();
    return language == nullptr ? nullptr : native_u16_result(env, language->get_short_name());
}

MAROVIA_NATIVE(jstring, getPreUsedLanguageShortName)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    const ILanguageConfig* language = driver == nullptr ? nullptr : driver->get_pre_used_language();
    return language == nullptr ? nullptr : native_u16_result(env, language->get_short_name());
}

MAROVIA_NATIVE(jboolean, isCurrentLanguageSupportCurve)(JNIEnv* env, jobject self) {
    const ILanguageConfig* language = current_language();
    return language != nullptr && language->is_support_curve() ? JNI_TRUE : JNI_FALSE;
}

MAROVIA_NATIVE(jint, getEnabledLanguageCount)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    return driver == nullptr ? 0 : static_cast<jint>(driver->get_enabled_language_count());
}

static const ILanguageConfig* enabled_language(jint index) {
    IDriver* driver = native_driver();
    if (driver == nullptr || index < 0) return nullptr;
    return driver->get_enabled_language(static_cast<unsigned>(index));
}

MAROVIA_NATIVE(jstring, getEnabledLanguageId)(JNIEnv* env, jobject self, jint index) {
    const ILanguageConfig* language = enabled_language(index);
    return language == nullptr ? nullptr : host_new_string(env, language->get_id());
}

MAROVIA_NATIVE(jstring, getEnabledLanguageFullName)(JNIEnv* env, jobject self, jint index) {
    const ILanguageConfig* language = enabled_language(index);
    return language == nullptr ? nullptr : native_u16_result(env, language->get_full_name());
}

MAROVIA_NATIVE(jstring, getLanguageCategory)(JNIEnv* env, jobject self, jstring id, jint category) {
    if (category < 0 || category >= kCategoryCount) return nullptr;
    const ILanguageConfig* language = installed_language(env, id);
    return language == nullptr ? nullptr
                               : host_new_string(env, language->get_category_name(category));
}

MAROVIA_NATIVE(jint, getLanguageSupportSubType)(JNIEnv* env, jobject self, jstring id) {
    const ILanguageConfig* language = installed_language(env, id);
    return language == nullptr ? 0 : language->get_subtype_mask();
}

MAROVIA_NATIVE(jint, getLanguageSupportLayout)(JNIEnv* env, jobject self, jstring id) {
    const ILanguageConfig* language = installed_language(env, id);
    return language == nullptr ? 0 : language->get_layout_mask();
}

MAROVIA_NATIVE(jstring, getSurfaceTemplate)(JNIEnv* env, jobject self) {
    ISurface* surface = language_surface();
    return surface == nullptr ? nullptr : host_new_string(env, surface->get_surface_template());
}

MAROVIA_NATIVE(jint, getSurfaceSupportedOperation)(JNIEnv* env, jobject self) {
    ISurface* surface = language_surface();
    return surface == nullptr ? 0 : surface->get_supported_operation();
}

MAROVIA_NATIVE(jint, getSurfaceSupportedMode)(JNIEnv* env, jobject self) {
    ISurface* surface = language_surface();
    return surface == nullptr ? 0 : surface->get_supported_mode();
}

MAROVIA_NATIVE(jint, getSurfaceExtraElementsCount)(JNIEnv* env, jobject self) {
    ISurface* surface = language_surface();
    return surface == nullptr ? 0 : surface->get_extra_elements_count();
}

MAROVIA_NATIVE(jstring, getSurfaceExtraElement)(JNIEnv* env, jobject self, jint index) {
    ISurface* surface = language_surface();
    if (surface == nullptr || index < 0 || index >= surface->get_extra_elements_count()) {
        return nullptr;
    }
    return host_new_string(env, surface->get_extra_element(index));
}

MAROVIA_NATIVE(jint, getSurfaceType)(JNIEnv* env, jobject self) {
    ISurface* surface = language_surface();
    return surface == nullptr ? 0 : surface->get_surface_type();
}

MAROVIA_NATIVE(jint, getSurfaceSubType)(JNIEnv* env, jobject self) {
    ISurface* surface = language_surface();
    return surface == nullptr ? 0 : surface->get_surface_sub_type();
}

MAROVIA_NATIVE(jint, getKeySupportedOperation)(JNIEnv* env, jobject self, jint key_id) {
    ISurface* surface = language_surface();
    ISoftKeyScript* key = surface == nullptr ? nullptr : surface->get_key(key_id);
    return key == nullptr ? 0 : key->get_supported_operation();
}

MAROVIA_NATIVE(jint, getKeyId)(JNIEnv* env, jobject self, jstring name) {
    ISurface* surface = language_surface();
    if (surface == nullptr || name == nullptr) return kNoKeyId;
    return surface->get_key_id(host_utf_string(env, name));
}

MAROVIA_NATIVE(jintArray, getAllKeyId)(JNIEnv* env, jobject self) {
    ISurface* surface = language_surface();
    if (surface == nullptr) return nullptr;
    int probe[kKeyIdProbe];
    int n = surface->get_all_key_id(probe, kKeyIdProbe);
    if (n < 0) n = 0;
    std::vector<int> many;
    const int* ids = probe;
    if (n > kKeyIdProbe) {
        many.resize(static_cast<size_t>(n));
        n = surface->get_all_key_id(many.data(), n);
        if (n < 0 || n > static_cast<int>(many.size())) return nullptr;
        ids = many.data();
    }
    jintArray array = env->NewIntArray(n);
    if (array == nullptr || host_call_failed(env, "NewIntArray")) return nullptr;
    static_assert(sizeof(jint) == sizeof(int), "key ids copy as jint");
    env->SetIntArrayRegion(array, 0, n, reinterpret_cast<const jint*>(ids));
    return array;
}

MAROVIA_NATIVE(jint, getDefaultKeyId)(JNIEnv* env, jobject self) {
    ISurface* surface = current_surface();
    return surface == nullptr ? kNoKeyId : surface->get_default_key_id();
}

MAROVIA_NATIVE(void, updateKey)(JNIEnv* env, jobject self, jint key_id, jobject info) {
    ISurface* surface = current_surface();
    ISoftKeyScript* key = surface == nullptr ? nullptr : surface->get_key(key_id);
    if (key == nullptr || info == nullptr || s_jKeyInfo_update == nullptr) return;
    const int flags = key->get_title_flags();
    jstring titles[4] = {};
    const int kinds[4] = {ISoftKeyScript::kMainTitle, ISoftKeyScript::kAltTitle,
                          ISoftKeyScript::kLeftTitle, ISoftKeyScript::kRightTitle};
    for (int i = 0; i < 4; ++i) {
        if (flags & kinds[i]) titles[i] = native_u16_result(env, key->get_title(kinds[i]));
    }
    env->CallVoidMethod(info, s_jKeyInfo_update, flags, titles[0], titles[1], titles[2], titles[3]);
    host_call_failed(env, "SoftKeyInfo.update");
    for (jstring title : titles) {
        if (title != nullptr) env->DeleteLocalRef(title);
    }
}

MAROVIA_NATIVE(jboolean, isUserWordMode)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    return driver != nullptr && driver->is_userword_mode() ? JNI_TRUE : JNI_FALSE;
}

MAROVIA_NATIVE(jint, getWordFilter)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    return driver == nullptr ? 0 : driver->get_word_filter();
}

MAROVIA_NATIVE(jint, getTriStatus)(JNIEnv* env, jobject self, jint index) {
    IDriver* driver = native_driver();
    return driver == nullptr ? 0 : driver->get_tri_status(index);
}

MAROVIA_NATIVE(jboolean, isBopomofoTone)(JNIEnv* env, jobject self, jint tone) {
    IDriver* driver = native_driver();
    return driver != nullptr && driver->is_bopomofo_tone(tone) ? JNI_TRUE : JNI_FALSE;
}

MAROVIA_NATIVE(jboolean, isHandwriteMaskVisible)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    return driver != nullptr && driver->is_handwrite_mask_visible() ? JNI_TRUE : JNI_FALSE;
}

MAROVIA_NATIVE(jint, getHandwriteEngineType)(JNIEnv* env, jobject self) {
    keyvane::IExternalEngine* engine =
        imeCoreHandle == nullptr ? nullptr : imeCoreHandle->get_handwrite_engine();
    return engine == nullptr ? 0 : engine->get_engine_type();
}

MAROVIA_NATIVE(jboolean, isWordContact)(JNIEnv* env, jobject self, jstring first, jstring second) {
    IDriver* driver = native_driver();
    if (driver == nullptr || first == nullptr || second == nullptr) return JNI_FALSE;
    const u16string first_word = host_u16_string(env, first);
    const u16string second_word = host_u16_string(env, second);
    return driver->is_word_contact(first_word, second_word) ? JNI_TRUE : JNI_FALSE;
}

MAROVIA_NATIVE(jobjectArray, queryChinesePronunciation)(JNIEnv* env, jobject self, jstring word) {
    IDriver* driver = native_driver();
    if (driver == nullptr || word == nullptr || s_jString == nullptr) return nullptr;
    const u16string text = host_u16_string(env, word);
    u16string readings[kPronunciationSlots];
    int n = driver->query_chinese_pronunciation(text, kPronunciationSlots, readings);
    if (n < 0) n = 0;
    if (n > kPronunciationSlots) n = kPronunciationSlots;
    jobjectArray array = env->NewObjectArray(n, s_jString, nullptr);
    if (array == nullptr || host_call_failed(env, "NewObjectArray")) return nullptr;
    for (int i = 0; i < n; ++i) {
        jstring element = native_u16_result(env, readings[i]);
        if (element == nullptr) break;
        env->SetObjectArrayElement(array, i, element);
        env->DeleteLocalRef(element);
    }
    return array;
}

static const ErrorRecord* error_record() {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : driver->get_error();
}

MAROVIA_NATIVE(jint, getErrorCode)(JNIEnv* env, jobject self) {
    const ErrorRecord* error = error_record();
    return error == nullptr ? 0 : error->code;
}

MAROVIA_NATIVE(jint, getInternalErrorCode)(JNIEnv* env, jobject self) {
    const ErrorRecord* error = error_record();
    return error == nullptr ? 0 : error->internal_code;
}

MAROVIA_NATIVE(jstring, getErrorMsg)(JNIEnv* env, jobject self) {
    const ErrorRecord* error = error_record();
    return error == nullptr ? nullptr : host_new_string(env, error->message);
}

MAROVIA_NATIVE(jstring, getErrorLanguageId)(JNIEnv* env, jobject self) {
    const ErrorRecord* error = error_record();
    return error == nullptr ? nullptr : host_new_string(env, error->language_id);
}

static const StatisticTable* statistic_table() {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : driver->get_statistic_data();
}

MAROVIA_NATIVE(jint, getStatisticDataCount)(JNIEnv* env, jobject self) {
    const StatisticTable* table = statistic_table();
    return table == nullptr ? 0 : table->get_count();
}

MAROVIA_NATIVE(jstring, getStatisticDataPath)(JNIEnv* env, jobject self, jint index) {
    const StatisticTable* table = statistic_table();
    return table == nullptr ? nullptr : host_new_string(env, table->get_name(index));
}

// A null name is answered as an unknown one.
MAROVIA_NATIVE(jstring, getStatisticDataValue)(JNIEnv* env, jobject self, jstring name) {
    const StatisticTable* table = statistic_table();
    if (table == nullptr) return nullptr;
    return host_new_string(env, name == nullptr ? std::string()
                                                : table->get_value(host_utf_string(env, name)));
}
