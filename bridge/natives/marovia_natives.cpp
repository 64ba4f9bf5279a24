// Registration of the Marovia natives, start-up and shut-down of the engine, and the natives that
// answer constants.
#include "bridge/natives/marovia_natives.h"

#include <android/log.h>
#include <jni.h>

#include "bridge/adapters/host_call.h"
#include "bridge/engine.h"
#include "bridge/natives/native_support.h"

static const char kOnLoadTag[] = "JNI_OnLoad";
static const char kMaroviaClass[] = "com/quenlo/inkwarden5/engine/Marovia";

// JNINativeMethod takes non-const strings; the table's strings are never written.
#define KV_NATIVE(name, signature, symbol)                     \
    {                                                          \
        const_cast<char*>(name), const_cast<char*>(signature), \
            reinterpret_cast<void*>(&MAROVIA_SYMBOL(symbol))   \
    }

static const JNINativeMethod kMaroviaMethods[] = {
    KV_NATIVE("initialImeCore",
              "(Lcom/quenlo/inkwarden5/engine/Settings;Lcom/quenlo/inkwarden5/engine/Storage;Lcom/"
              "quenlo/inkwarden5/engine/Config;Lcom/quenlo/inkwarden5/engine/OS;)V",
              initialImeCore),
    KV_NATIVE("unInitialImeCore", "()V", unInitialImeCore),
    KV_NATIVE("processEvent", "()V", processEvent),
    KV_NATIVE("fireStartInputOperation", "(II)V", fireStartInputOperation),
    KV_NATIVE("fireStartInputViewOperation", "(II)V", fireStartInputViewOperation),
    KV_NATIVE("fireFinishInputViewOperation", "()V", fireFinishInputViewOperation),
    KV_NATIVE("fireFinishInputOperation", "()V", fireFinishInputOperation),
    KV_NATIVE("fireCleanupOperation", "()V", fireCleanupOperation),
    KV_NATIVE("fireUpdateSelectionOperation", "(IIIIIII)V", fireUpdateSelectionOperation),
    KV_NATIVE("fireConfigChangeOperation", "()V", fireConfigChangeOperation),
    KV_NATIVE("fireKeyOperation", "(III)V", fireKeyOperation),
    KV_NATIVE("fireSlipOperation", "(I)V", fireSlipOperation),
    KV_NATIVE("fireSettingsChangedOperation", "(I)V", fireSettingsChangedOperation),
    KV_NATIVE("fireTimeOperation", "(II)V", fireTimeOperation),
    KV_NATIVE("fireSelectCandidateOperation", "(I)V", fireSelectCandidateOperation),
    KV_NATIVE("fireSetDefaultCandidateOperation", "(I)V", fireSetDefaultCandidateOperation),
    KV_NATIVE("fireAddCandidateOperation", "(Ljava/lang/String;)V", fireAddCandidateOperation),
    KV_NATIVE("fireAddCandidateEndOperation", "()V", fireAddCandidateEndOperation),
    KV_NATIVE("fireSelectFilterOperation", "(I)V", fireSelectFilterOperation),
    KV_NATIVE("fireSelectMistypeCorrectOperation", "(I)V", fireSelectMistypeCorrectOperation),
    KV_NATIVE("fireCandidateEndOperation", "(I)V", fireCandidateEndOperation),
    KV_NATIVE("fireSelectDialectOperation", "(I)V", fireSelectDialectOperation),
    KV_NATIVE("fireSelectUserwordOperation", "(I)V", fireSelectUserwordOperation),
    KV_NATIVE("getCurrentLanguageShortName", "()Ljava/lang/String;", getCurrentLanguageShortName),
    KV_NATIVE("getPreUsedLanguageShortName", "()Ljava/lang/String;", getPreUsedLanguageShortName),
    KV_NATIVE("getCurrentLanguageId", "()Ljava/lang/String;", getCurrentLanguageId),
    KV_NATIVE("getLanguageCategory", "(Ljava/lang/String;I)Ljava/lang/String;",
              getLanguageCategory),
    KV_NATIVE("isCurrentLanguageSupportCurve", "()Z", isCurrentLanguageSupportCurve),
    KV_NATIVE("getEnabledLanguageCount", "()I", getEnabledLanguageCount),
    KV_NATIVE("getEnabledLanguageFullName", "(I)Ljava/lang/String;", getEnabledLanguageFullName),
    KV_NATIVE("getEnabledLanguageId", "(I)Ljava/lang/String;", getEnabledLanguageId),
    KV_NATIVE("hasCandidate", "()Z", hasCandidate),
    KV_NATIVE("getCandidateFirstIndex", "()I", getCandidateFirstIndex),
    KV_NATIVE("getCandidateItem",
              "(ILcom/quenlo/inkwarden5/engine/CandidateItem;)Lcom/quenlo/inkwarden5/engine/"
              "CandidateItem;",
              getCandidateItem),
    KV_NATIVE("getCandidateItemPredictText", "(I)Ljava/lang/String;", getCandidateItemPredictText),
    KV_NATIVE("getCandidateItemSource", "(I)I", getCandidateItemSource),
    KV_NATIVE("getCandidateItemPriority", "(I)I", getCandidateItemPriority),
    KV_NATIVE("getFilterSize", "()I", getFilterSize),
    KV_NATIVE(
        "getFilterItem",
        "(ILcom/quenlo/inkwarden5/engine/FilterItem;)Lcom/quenlo/inkwarden5/engine/FilterItem;",
        getFilterItem),
    KV_NATIVE("getFilterType", "()I", getFilterType),
    KV_NATIVE(
        "getActiveFilterItem",
        "(Lcom/quenlo/inkwarden5/engine/FilterItem;)Lcom/quenlo/inkwarden5/engine/FilterItem;",
        getActiveFilterItem),
    KV_NATIVE("getInlineText", "()Ljava/lang/String;", getInlineText),
    KV_NATIVE(
        "getInlineInfo",
        "(Lcom/quenlo/inkwarden5/engine/ExplicitInfo;)Lcom/quenlo/inkwarden5/engine/ExplicitInfo;",
        getInlineInfo),
    KV_NATIVE("getEraseCountBeforeCursor", "()I", getEraseCountBeforeCursor),
    KV_NATIVE("getEraseCountAfterCursor", "()I", getEraseCountAfterCursor),
    KV_NATIVE("getExplicitText", "()Ljava/lang/String;", getExplicitText),
    KV_NATIVE(
        "getExplicitInfo",
        "(Lcom/quenlo/inkwarden5/engine/ExplicitInfo;)Lcom/quenlo/inkwarden5/engine/ExplicitInfo;",
        getExplicitInfo),
    KV_NATIVE("getCommitCount", "()I", getCommitCount),
    KV_NATIVE("getCommitType", "(I)I", getCommitType),
    KV_NATIVE("getCommitMode", "(I)I", getCommitMode),
    KV_NATIVE("getCommitText", "(I)Ljava/lang/String;", getCommitText),
    KV_NATIVE("getCommitEvidence", "(I)Ljava/lang/String;", getCommitEvidence),
    KV_NATIVE("getCommitKeyEvent", "(I)I", getCommitKeyEvent),
    KV_NATIVE("getSurfaceTemplate", "()Ljava/lang/String;", getSurfaceTemplate),
    KV_NATIVE("getSurfaceSupportedOperation", "()I", getSurfaceSupportedOperation),
    KV_NATIVE("getSurfaceSupportedMode", "()I", getSurfaceSupportedMode),
    KV_NATIVE("getSurfaceExtraElementsCount", "()I", getSurfaceExtraElementsCount),
    KV_NATIVE("getSurfaceExtraElement", "(I)Ljava/lang/String;", getSurfaceExtraElement),
    KV_NATIVE("getSurfaceType", "()I", getSurfaceType),
    KV_NATIVE("getSurfaceSubType", "()I", getSurfaceSubType),
    KV_NATIVE("getKeySupportedOperation", "(I)I", getKeySupportedOperation),
    KV_NATIVE("getTriStatus", "(I)I", getTriStatus),
    KV_NATIVE("getKeyId", "(Ljava/lang/String;)I", getKeyId),
    KV_NATIVE("getAllKeyId", "()[I", getAllKeyId),
    KV_NATIVE("updateKey", "(ILcom/quenlo/inkwarden5/ui/SoftKeyInfo;)V", updateKey),
    KV_NATIVE("getPreviewText", "(II)Ljava/lang/String;", getPreviewText),
    KV_NATIVE("getShortcutList", "()[Ljava/lang/String;", getShortcutList),
    KV_NATIVE("hasUserword", "()Z", hasUserword),
    KV_NATIVE("getUserWordItem",
              "(ILcom/quenlo/inkwarden5/engine/CandidateItem;)Lcom/quenlo/inkwarden5/engine/"
              "CandidateItem;",
              getUserWordItem),
    KV_NATIVE("hasDialect", "()Z", hasDialect),
    KV_NATIVE("getDialectItem",
              "(ILcom/quenlo/inkwarden5/engine/CandidateItem;)Lcom/quenlo/inkwarden5/engine/"
              "CandidateItem;",
              getDialectItem),
    KV_NATIVE("isUserWordMode", "()Z", isUserWordMode),
    KV_NATIVE("getErrorCode", "()I", getErrorCode),
    KV_NATIVE("getInternalErrorCode", "()I", getInternalErrorCode),
    KV_NATIVE("getErrorMsg", "()Ljava/lang/String;", getErrorMsg),
    KV_NATIVE("getErrorLanguageId", "()Ljava/lang/String;", getErrorLanguageId),
    KV_NATIVE("fireHandwriteOperation", "(Lcom/quenlo/inkwarden5/engine/MoveContrail;)V",
              fireHandwriteOperation),
    KV_NATIVE("cloudHandwriteUpdate",
              "(Lcom/quenlo/inkwarden5/func/CloudHandwriteUpdateListener;)V", cloudHandwriteUpdate),
    KV_NATIVE("fireDeleteUserWordOperation", "(IZ)V", fireDeleteUserWordOperation__IZ),
    KV_NATIVE("fireDeleteUserWordOperation", "(Ljava/lang/String;Ljava/lang/String;IZ)V",
              fireDeleteUserWordOperation__Ljava_lang_String_2Ljava_lang_String_2IZ),
    KV_NATIVE("fireAdjustWordpriorityOperation", "(Ljava/lang/String;III)V",
              fireAdjustWordpriorityOperation__Ljava_lang_String_2III),
    KV_NATIVE("fireAdjustWordpriorityOperation", "(III)V", fireAdjustWordpriorityOperation__III),
    KV_NATIVE("fireCommitOperation", "(Ljava/lang/String;II)V",
              fireCommitOperation__Ljava_lang_String_2II),
    KV_NATIVE("fireCommitOperation", "(Ljava/lang/String;)V",
              fireCommitOperation__Ljava_lang_String_2),
    KV_NATIVE("fireCommitOperation", "(I)V", fireCommitOperation__I),
    KV_NATIVE("fireImportUserDataOperation", "()V", fireImportUserDataOperation),
    KV_NATIVE("fireAddUserwordOperation", "(Ljava/lang/String;Ljava/lang/String;I)V",
              fireAddUserwordOperation),
    KV_NATIVE("fireHardKeyOperation", "(III)V", fireHardKeyOperation),
    KV_NATIVE("fireInputMultiOperation", "(Ljava/lang/String;Z)V", fireInputMultiOperation),
    KV_NATIVE("fireLearnTextOperation", "(Ljava/lang/String;I)V", fireLearnTextOperation),
    KV_NATIVE("fireTransactionOperation", "(I)V", fireTransactionOperation),
    KV_NATIVE("getStatisticDataCount", "()I", getStatisticDataCount),
    KV_NATIVE("getStatisticDataPath", "(I)Ljava/lang/String;", getStatisticDataPath),
    KV_NATIVE("getStatisticDataValue", "(Ljava/lang/String;)Ljava/lang/String;",
              getStatisticDataValue),
    KV_NATIVE("printPerformanceData", "(J)V", printPerformanceData),
    KV_NATIVE("getWordFilter", "()I", getWordFilter),
    KV_NATIVE("isBopomofoTone", "(I)Z", isBopomofoTone),
    KV_NATIVE("isClickTransMode", "()Z", isClickTransMode),
    KV_NATIVE("setClickTransMode", "(Z)V", setClickTransMode),
    KV_NATIVE("getDefaultKeyId", "()I", getDefaultKeyId),
    KV_NATIVE("fireDeleteAdOperation", "(Ljava/lang/String;)V", fireDeleteAdOperation),
    KV_NATIVE("fireAddAdOperation", "(Ljava/lang/String;)V", fireAddAdOperation),
    KV_NATIVE("isWordContact", "(Ljava/lang/String;Ljava/lang/String;)Z", isWordContact),
    KV_NATIVE("getHandwriteEngineType", "()I", getHandwriteEngineType),
    KV_NATIVE("isHandwriteMaskVisible", "()Z", isHandwriteMaskVisible),
    KV_NATIVE("reloadHandwriteEngine", "()V", reloadHandwriteEngine),
    KV_NATIVE("getMaroviaTicks", "()I", getMaroviaTicks),
    KV_NATIVE("getNerithTicks", "()I", getNerithTicks),
    KV_NATIVE("getCallbackTicks", "()I", getCallbackTicks),
    KV_NATIVE("queryChinesePronunciation", "(Ljava/lang/String;)[Ljava/lang/String;",
              queryChinesePronunciation),
    KV_NATIVE("hasCloudCandidate", "()Z", hasCloudCandidate),
    KV_NATIVE("getCloudCandidateItemPredictText", "(I)Ljava/lang/String;",
              getCloudCandidateItemPredictText),
    KV_NATIVE("getCloudCandidateItem",
              "(ILcom/quenlo/inkwarden5/engine/CandidateItem;)Lcom/quenlo/inkwarden5/engine/"
              "CandidateItem;",
              getCloudCandidateItem),
    KV_NATIVE("getCloudFeedback",
              "(Lcom/quenlo/inkwarden5/engine/skyrel/CloudFeedback;)Lcom/quenlo/inkwarden5/engine/"
              "skyrel/CloudFeedback;",
              getCloudFeedback),
    KV_NATIVE("getCloudParameters",
              "(Ljava/lang/String;Lcom/quenlo/inkwarden5/engine/skyrel/CloudParameters;)Lcom/"
              "quenlo/inkwarden5/engine/skyrel/CloudParameters;",
              getCloudParameters),
    KV_NATIVE("fireCloudResultOperation",
              "(Ljava/lang/String;[Lcom/quenlo/inkwarden5/engine/skyrel/CloudResult;)V",
              fireCloudResultOperation),
    KV_NATIVE("fireCloudCandidateOperation", "(I)V", fireCloudCandidateOperation),
    KV_NATIVE("getLanguageSupportSubType", "(Ljava/lang/String;)I", getLanguageSupportSubType),
    KV_NATIVE("getLanguageSupportLayout", "(Ljava/lang/String;)I", getLanguageSupportLayout),
    KV_NATIVE("fireLuaCallOperation", "(Ljava/lang/String;)V", fireLuaCallOperation),
    KV_NATIVE("fireCheckImageOperation", "()V", fireCheckImageOperation),
    KV_NATIVE("getAccessibilityString", "()Ljava/lang/String;", getAccessibilityString),
};

static constexpr jint kMaroviaMethodCount = 122;
static_assert(sizeof kMaroviaMethods / sizeof kMaroviaMethods[0] == kMaroviaMethodCount,
              "the host class declares 122 natives");

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        __android_log_print(ANDROID_LOG_ERROR, kOnLoadTag, "GetEnv failed.");
        return -1;
    }
    jclass marovia = env->FindClass(kMaroviaClass);
    if (marovia == nullptr ||
        env->RegisterNatives(marovia, kMaroviaMethods, kMaroviaMethodCount) < 0) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        __android_log_print(ANDROID_LOG_ERROR, kOnLoadTag,
                            "jni marovia native registration failed.");
        if (marovia != nullptr) env->DeleteLocalRef(marovia);
        return -1;
    }
    env->DeleteLocalRef(marovia);
    return JNI_VERSION_1_4;
}

MAROVIA_NATIVE(void, initialImeCore)
(JNIEnv* env, jobject self, jobject settings, jobject storage, jobject config, jobject os) {
    if (settings == nullptr || storage == nullptr || config == nullptr || os == nullptr) return;
    // A second start without a shut-down replaces the running engine. Called from one of the
    // engine's own callbacks, the old engine goes once its drain ends; the natives reach the
    // new one from now on.
    Engine* previous = imeCoreHandle;
    imeCoreHandle = nullptr;
    Engine::retire(previous);
    native_cache_methods(env);
    Engine* engine = new Engine(env, self, settings, storage, config, os);
    imeCoreHandle = engine;
    // May end with the engine gone, when the host shuts it down from a start-up callback.
    engine->init_engine(env);
}

MAROVIA_NATIVE(void, unInitialImeCore)(JNIEnv* env, jobject self) {
    native_release_methods(env);
    // Until a draining engine is gone the natives answer as without one.
    Engine* engine = imeCoreHandle;
    imeCoreHandle = nullptr;
    Engine::retire(engine);
}

MAROVIA_NATIVE(void, printPerformanceData)(JNIEnv* env, jobject self, jlong a0) {}

MAROVIA_NATIVE(jint, getMaroviaTicks)(JNIEnv* env, jobject self) {
    return 0;
}

MAROVIA_NATIVE(jint, getNerithTicks)(JNIEnv* env, jobject self) {
    return 0;
}

MAROVIA_NATIVE(jint, getCallbackTicks)(JNIEnv* env, jobject self) {
    return 0;
}
