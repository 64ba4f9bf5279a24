// The natives of the host class com.quenlo.inkwarden5.engine.Marovia, exported under their JNI
// names (overloads with their argument suffixes) and registered from one table at load time.
#pragma once

#include <jni.h>

#define MAROVIA_SYMBOL(name) Java_com_quenlo_inkwarden5_engine_Marovia_##name
#define MAROVIA_NATIVE(ret, name) \
    extern "C" JNIEXPORT ret JNICALL MAROVIA_SYMBOL(name)

// In the order of the registration table.
MAROVIA_NATIVE(void, initialImeCore)(JNIEnv* env, jobject self, jobject a0, jobject a1, jobject a2,
    jobject a3);
MAROVIA_NATIVE(void, unInitialImeCore)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, processEvent)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, fireStartInputOperation)(JNIEnv* env, jobject self, jint a0, jint a1);
MAROVIA_NATIVE(void, fireStartInputViewOperation)(JNIEnv* env, jobject self, jint a0, jint a1);
MAROVIA_NATIVE(void, fireFinishInputViewOperation)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, fireFinishInputOperation)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, fireCleanupOperation)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, fireUpdateSelectionOperation)(JNIEnv* env, jobject self, jint a0, jint a1,
    jint a2, jint a3, jint a4, jint a5, jint a6);
MAROVIA_NATIVE(void, fireConfigChangeOperation)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, fireKeyOperation)(JNIEnv* env, jobject self, jint a0, jint a1, jint a2);
MAROVIA_NATIVE(void, fireSlipOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(void, fireSettingsChangedOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(void, fireTimeOperation)(JNIEnv* env, jobject self, jint a0, jint a1);
MAROVIA_NATIVE(void, fireSelectCandidateOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(void, fireSetDefaultCandidateOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(void, fireAddCandidateOperation)(JNIEnv* env, jobject self, jstring a0);
MAROVIA_NATIVE(void, fireAddCandidateEndOperation)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, fireSelectFilterOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(void, fireSelectMistypeCorrectOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(void, fireCandidateEndOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(void, fireSelectDialectOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(void, fireSelectUserwordOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jstring, getCurrentLanguageShortName)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getPreUsedLanguageShortName)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getCurrentLanguageId)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getLanguageCategory)(JNIEnv* env, jobject self, jstring a0, jint a1);
MAROVIA_NATIVE(jboolean, isCurrentLanguageSupportCurve)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getEnabledLanguageCount)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getEnabledLanguageFullName)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jstring, getEnabledLanguageId)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jboolean, hasCandidate)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getCandidateFirstIndex)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jobject, getCandidateItem)(JNIEnv* env, jobject self, jint a0, jobject a1);
MAROVIA_NATIVE(jstring, getCandidateItemPredictText)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getCandidateItemSource)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getCandidateItemPriority)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getFilterSize)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jobject, getFilterItem)(JNIEnv* env, jobject self, jint a0, jobject a1);
MAROVIA_NATIVE(jint, getFilterType)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jobject, getActiveFilterItem)(JNIEnv* env, jobject self, jobject a0);
MAROVIA_NATIVE(jstring, getInlineText)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jobject, getInlineInfo)(JNIEnv* env, jobject self, jobject a0);
MAROVIA_NATIVE(jint, getEraseCountBeforeCursor)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getEraseCountAfterCursor)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getExplicitText)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jobject, getExplicitInfo)(JNIEnv* env, jobject self, jobject a0);
MAROVIA_NATIVE(jint, getCommitCount)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getCommitType)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getCommitMode)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jstring, getCommitText)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jstring, getCommitEvidence)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getCommitKeyEvent)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jstring, getSurfaceTemplate)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getSurfaceSupportedOperation)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getSurfaceSupportedMode)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getSurfaceExtraElementsCount)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getSurfaceExtraElement)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getSurfaceType)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getSurfaceSubType)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getKeySupportedOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getTriStatus)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getKeyId)(JNIEnv* env, jobject self, jstring a0);
MAROVIA_NATIVE(jintArray, getAllKeyId)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, updateKey)(JNIEnv* env, jobject self, jint a0, jobject a1);
MAROVIA_NATIVE(jstring, getPreviewText)(JNIEnv* env, jobject self, jint a0, jint a1);
MAROVIA_NATIVE(jobjectArray, getShortcutList)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jboolean, hasUserword)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jobject, getUserWordItem)(JNIEnv* env, jobject self, jint a0, jobject a1);
MAROVIA_NATIVE(jboolean, hasDialect)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jobject, getDialectItem)(JNIEnv* env, jobject self, jint a0, jobject a1);
MAROVIA_NATIVE(jboolean, isUserWordMode)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getErrorCode)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getInternalErrorCode)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getErrorMsg)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getErrorLanguageId)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, fireHandwriteOperation)(JNIEnv* env, jobject self, jobject a0);
MAROVIA_NATIVE(void, cloudHandwriteUpdate)(JNIEnv* env, jobject self, jobject a0);
MAROVIA_NATIVE(void, fireDeleteUserWordOperation__IZ)(JNIEnv* env, jobject self, jint a0,
    jboolean a1);
MAROVIA_NATIVE(void, fireDeleteUserWordOperation__Ljava_lang_String_2Ljava_lang_String_2IZ)(
    JNIEnv* env, jobject self, jstring a0, jstring a1, jint a2, jboolean a3);
MAROVIA_NATIVE(void, fireAdjustWordpriorityOperation__Ljava_lang_String_2III)(JNIEnv* env,
    jobject self, jstring a0, jint a1, jint a2, jint a3);
MAROVIA_NATIVE(void, fireAdjustWordpriorityOperation__III)(JNIEnv* env, jobject self, jint a0,
    jint a1, jint a2);
MAROVIA_NATIVE(void, fireCommitOperation__Ljava_lang_String_2II)(JNIEnv* env, jobject self,
    jstring a0, jint a1, jint a2);
MAROVIA_NATIVE(void, fireCommitOperation__Ljava_lang_String_2)(JNIEnv* env, jobject self,
    jstring a0);
MAROVIA_NATIVE(void, fireCommitOperation__I)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(void, fireImportUserDataOperation)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, fireAddUserwordOperation)(JNIEnv* env, jobject self, jstring a0, jstring a1,
    jint a2);
MAROVIA_NATIVE(void, fireHardKeyOperation)(JNIEnv* env, jobject self, jint a0, jint a1, jint a2);
MAROVIA_NATIVE(void, fireInputMultiOperation)(JNIEnv* env, jobject self, jstring a0, jboolean a1);
MAROVIA_NATIVE(void, fireLearnTextOperation)(JNIEnv* env, jobject self, jstring a0, jint a1);
MAROVIA_NATIVE(void, fireTransactionOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getStatisticDataCount)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getStatisticDataPath)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jstring, getStatisticDataValue)(JNIEnv* env, jobject self, jstring a0);
MAROVIA_NATIVE(void, printPerformanceData)(JNIEnv* env, jobject self, jlong a0);
MAROVIA_NATIVE(jint, getWordFilter)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jboolean, isBopomofoTone)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jboolean, isClickTransMode)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, setClickTransMode)(JNIEnv* env, jobject self, jboolean a0);
MAROVIA_NATIVE(jint, getDefaultKeyId)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, fireDeleteAdOperation)(JNIEnv* env, jobject self, jstring a0);
MAROVIA_NATIVE(void, fireAddAdOperation)(JNIEnv* env, jobject self, jstring a0);
MAROVIA_NATIVE(jboolean, isWordContact)(JNIEnv* env, jobject self, jstring a0, jstring a1);
MAROVIA_NATIVE(jint, getHandwriteEngineType)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jboolean, isHandwriteMaskVisible)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(void, reloadHandwriteEngine)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getMaroviaTicks)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getNerithTicks)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jint, getCallbackTicks)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jobjectArray, queryChinesePronunciation)(JNIEnv* env, jobject self, jstring a0);
MAROVIA_NATIVE(jboolean, hasCloudCandidate)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getCloudCandidateItemPredictText)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jobject, getCloudCandidateItem)(JNIEnv* env, jobject self, jint a0, jobject a1);
MAROVIA_NATIVE(jobject, getCloudFeedback)(JNIEnv* env, jobject self, jobject a0);
MAROVIA_NATIVE(jobject, getCloudParameters)(JNIEnv* env, jobject self, jstring a0, jobject a1);
MAROVIA_NATIVE(void, fireCloudResultOperation)(JNIEnv* env, jobject self, jstring a0,
    jobjectArray a1);
MAROVIA_NATIVE(void, fireCloudCandidateOperation)(JNIEnv* env, jobject self, jint a0);
MAROVIA_NATIVE(jint, getLanguageSupportSubType)(JNIEnv* env, jobject self, jstring a0);
MAROVIA_NATIVE(jint, getLanguageSupportLayout)(JNIEnv* env, jobject self, jstring a0);
MAROVIA_NATIVE(void, fireLuaCallOperation)(JNIEnv* env, jobject self, jstring a0);
MAROVIA_NATIVE(void, fireCheckImageOperation)(JNIEnv* env, jobject self);
MAROVIA_NATIVE(jstring, getAccessibilityString)(JNIEnv* env, jobject self);
