package com.quenlo.inkwarden5.engine;

/**
 * The host class the engine serves: the engine's callbacks and its native methods. When the
 * engine reports a commit, the committed items go into the editor.
 */
public class Marovia {
    private static final int CHANGED_COMMIT = 0x400;
    private static final int COMMIT_TEXT = 1;
    private static final int COMMIT_KEY = 2;
    private static final int KEY_DELETE_BEFORE = 0x20008;

    private final Editor editor;

    public Marovia(Editor editor) { this.editor = editor; }

    // Callbacks of the engine.

    public Editor getEditor() { return editor; }

    public void updateResult(int flags, int source) {
        if ((flags & CHANGED_COMMIT) == 0) return;
        for (int i = 0; i < getCommitCount(); i++) {
            int type = getCommitType(i);
            if (type == COMMIT_TEXT) {
                String text = getCommitText(i);
                if (text != null) editor.insert(text);
            } else if (type == COMMIT_KEY && getCommitKeyEvent(i) == KEY_DELETE_BEFORE) {
                editor.deleteBefore();
            }
        }
    }

    public void onManualOperation() {}

    // Natives, in the order of the engine's registration table.

    public native void initialImeCore(Settings a0, Storage a1, Config a2, OS a3);
    public native void unInitialImeCore();
    public native void processEvent();
    public native void fireStartInputOperation(int a0, int a1);
    public native void fireStartInputViewOperation(int a0, int a1);
    public native void fireFinishInputViewOperation();
    public native void fireFinishInputOperation();
    public native void fireCleanupOperation();
    public native void fireUpdateSelectionOperation(int a0, int a1, int a2, int a3, int a4, int a5, int a6);
    public native void fireConfigChangeOperation();
    public native void fireKeyOperation(int a0, int a1, int a2);
    public native void fireSlipOperation(int a0);
    public native void fireSettingsChangedOperation(int a0);
    public native void fireTimeOperation(int a0, int a1);
    public native void fireSelectCandidateOperation(int a0);
    public native void fireSetDefaultCandidateOperation(int a0);
    public native void fireAddCandidateOperation(String a0);
    public native void fireAddCandidateEndOperation();
    public native void fireSelectFilterOperation(int a0);
    public native void fireSelectMistypeCorrectOperation(int a0);
    public native void fireCandidateEndOperation(int a0);
    public native void fireSelectDialectOperation(int a0);
    public native void fireSelectUserwordOperation(int a0);
    public native String getCurrentLanguageShortName();
    public native String getPreUsedLanguageShortName();
    public native String getCurrentLanguageId();
    public native String getLanguageCategory(String a0, int a1);
    public native boolean isCurrentLanguageSupportCurve();
    public native int getEnabledLanguageCount();
    public native String getEnabledLanguageFullName(int a0);
    public native String getEnabledLanguageId(int a0);
    public native boolean hasCandidate();
    public native int getCandidateFirstIndex();
    public native CandidateItem getCandidateItem(int a0, CandidateItem a1);
    public native String getCandidateItemPredictText(int a0);
    public native int getCandidateItemSource(int a0);
    public native int getCandidateItemPriority(int a0);
    public native int getFilterSize();
    public native FilterItem getFilterItem(int a0, FilterItem a1);
    public native int getFilterType();
    public native FilterItem getActiveFilterItem(FilterItem a0);
    public native String getInlineText();
    public native ExplicitInfo getInlineInfo(ExplicitInfo a0);
    public native int getEraseCountBeforeCursor();
    public native int getEraseCountAfterCursor();
    public native String getExplicitText();
    public native ExplicitInfo getExplicitInfo(ExplicitInfo a0);
    public native int getCommitCount();
    public native int getCommitType(int a0);
    public native int getCommitMode(int a0);
    public native String getCommitText(int a0);
    public native String getCommitEvidence(int a0);
    public native int getCommitKeyEvent(int a0);
    public native String getSurfaceTemplate();
    public native int getSurfaceSupportedOperation();
    public native int getSurfaceSupportedMode();
    public native int getSurfaceExtraElementsCount();
    public native String getSurfaceExtraElement(int a0);
    public native int getSurfaceType();
    public native int getSurfaceSubType();
    public native int getKeySupportedOperation(int a0);
    public native int getTriStatus(int a0);
    public native int getKeyId(String a0);
    public native int[] getAllKeyId();
    public native void updateKey(int a0, com.quenlo.inkwarden5.ui.SoftKeyInfo a1);
    public native String getPreviewText(int a0, int a1);
    public native String[] getShortcutList();
    public native boolean hasUserword();
    public native CandidateItem getUserWordItem(int a0, CandidateItem a1);
    public native boolean hasDialect();
    public native CandidateItem getDialectItem(int a0, CandidateItem a1);
    public native boolean isUserWordMode();
    public native int getErrorCode();
    public native int getInternalErrorCode();
    public native String getErrorMsg();
    public native String getErrorLanguageId();
    public native void fireHandwriteOperation(MoveContrail a0);
    public native void cloudHandwriteUpdate(com.quenlo.inkwarden5.func.CloudHandwriteUpdateListener a0);
    public native void fireDeleteUserWordOperation(int a0, boolean a1);
    public native void fireDeleteUserWordOperation(String a0, String a1, int a2, boolean a3);
    public native void fireAdjustWordpriorityOperation(String a0, int a1, int a2, int a3);
    public native void fireAdjustWordpriorityOperation(int a0, int a1, int a2);
    public native void fireCommitOperation(String a0, int a1, int a2);
    public native void fireCommitOperation(String a0);
    public native void fireCommitOperation(int a0);
    public native void fireImportUserDataOperation();
    public native void fireAddUserwordOperation(String a0, String a1, int a2);
    public native void fireHardKeyOperation(int a0, int a1, int a2);
    public native void fireInputMultiOperation(String a0, boolean a1);
    public native void fireLearnTextOperation(String a0, int a1);
    public native void fireTransactionOperation(int a0);
    public native int getStatisticDataCount();
    public native String getStatisticDataPath(int a0);
    public native String getStatisticDataValue(String a0);
    public native void printPerformanceData(long a0);
    public native int getWordFilter();
    public native boolean isBopomofoTone(int a0);
    public native boolean isClickTransMode();
    public native void setClickTransMode(boolean a0);
    public native int getDefaultKeyId();
    public native void fireDeleteAdOperation(String a0);
    public native void fireAddAdOperation(String a0);
    public native boolean isWordContact(String a0, String a1);
    public native int getHandwriteEngineType();
    public native boolean isHandwriteMaskVisible();
    public native void reloadHandwriteEngine();
    public native int getMaroviaTicks();
    public native int getNerithTicks();
    public native int getCallbackTicks();
    public native String[] queryChinesePronunciation(String a0);
    public native boolean hasCloudCandidate();
    public native String getCloudCandidateItemPredictText(int a0);
    public native CandidateItem getCloudCandidateItem(int a0, CandidateItem a1);
    public native com.quenlo.inkwarden5.engine.skyrel.CloudFeedback getCloudFeedback(com.quenlo.inkwarden5.engine.skyrel.CloudFeedback a0);
    public native com.quenlo.inkwarden5.engine.skyrel.CloudParameters getCloudParameters(String a0, com.quenlo.inkwarden5.engine.skyrel.CloudParameters a1);
    public native void fireCloudResultOperation(String a0, com.quenlo.inkwarden5.engine.skyrel.CloudResult[] a1);
    public native void fireCloudCandidateOperation(int a0);
    public native int getLanguageSupportSubType(String a0);
    public native int getLanguageSupportLayout(String a0);
    public native void fireLuaCallOperation(String a0);
    public native void fireCheckImageOperation();
    public native String getAccessibilityString();
}
