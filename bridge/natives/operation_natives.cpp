// The natives through which the host hands events to the engine: each builds one operation and
// queues it; processEvent drains the queue. A missing Engine, a null string or a null record
// queues nothing.
#include "bridge/adapters/host_call.h"
#include "bridge/engine.h"
#include "bridge/natives/marovia_natives.h"
#include "bridge/natives/native_support.h"
#include "core/operations/cloud_result_operation.h"
#include "core/operations/handwrite_operation.h"

// Actions of a candidate operation.
static constexpr int kSelect = 0;
static constexpr int kSetDefault = 1;
static constexpr int kAddText = 2;
static constexpr int kAddTextEnd = 3;
static constexpr int kCandidateEnd = 4;
// Pen-up and end-of-input markers of the handwriting buffer, by host action.
static constexpr int kActionStrokeEnd = 1;
static constexpr int kActionInputEnd = 10;
static constexpr short kMarkerStrokeEnd = static_cast<short>(0xFFFF);
static constexpr short kMarkerInputEnd = static_cast<short>(0xFFFE);

MAROVIA_NATIVE(void, processEvent)(JNIEnv* env, jobject self) {
    if (imeCoreHandle != nullptr) imeCoreHandle->process_event();
}

MAROVIA_NATIVE(void, setClickTransMode)(JNIEnv* env, jobject self, jboolean on) {
    if (imeCoreHandle != nullptr) imeCoreHandle->set_click_trans_mode(on != JNI_FALSE);
}

MAROVIA_NATIVE(jboolean, isClickTransMode)(JNIEnv* env, jobject self) {
    return imeCoreHandle != nullptr && imeCoreHandle->is_click_trans_mode() ? JNI_TRUE : JNI_FALSE;
}

MAROVIA_NATIVE(void, reloadHandwriteEngine)(JNIEnv* env, jobject self) {
    if (imeCoreHandle != nullptr) imeCoreHandle->reload_handwrite_engine();
}

MAROVIA_NATIVE(void, cloudHandwriteUpdate)(JNIEnv* env, jobject self, jobject listener) {
    if (imeCoreHandle != nullptr) imeCoreHandle->cloud_handwrite_update(listener);
}

MAROVIA_NATIVE(void, fireStartInputOperation)
(JNIEnv* env, jobject self, jint caps_mode, jint input_type) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_start_input_operation(caps_mode, input_type);
}

MAROVIA_NATIVE(void, fireStartInputViewOperation)
(JNIEnv* env, jobject self, jint caps_mode, jint input_type) {
    if (imeCoreHandle != nullptr) {
        imeCoreHandle->fire_start_input_view_operation(caps_mode, input_type);
    }
}

MAROVIA_NATIVE(void, fireFinishInputViewOperation)(JNIEnv* env, jobject self) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_finish_input_view_operation();
}

MAROVIA_NATIVE(void, fireFinishInputOperation)(JNIEnv* env, jobject self) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_finish_input_operation();
}

MAROVIA_NATIVE(void, fireCleanupOperation)(JNIEnv* env, jobject self) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_cleanup_operation();
}

MAROVIA_NATIVE(void, fireUpdateSelectionOperation)
(JNIEnv* env, jobject self, jint a0, jint a1, jint a2, jint a3, jint a4, jint a5, jint a6) {
    if (imeCoreHandle != nullptr) {
        imeCoreHandle->fire_update_selection_operation(a0, a1, a2, a3, a4, a5, a6);
    }
}

MAROVIA_NATIVE(void, fireConfigChangeOperation)(JNIEnv* env, jobject self) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_config_changed_operation(1);
}

MAROVIA_NATIVE(void, fireKeyOperation)
(JNIEnv* env, jobject self, jint key_id, jint action, jint extra) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_key_operation(key_id, action, extra);
}

MAROVIA_NATIVE(void, fireSlipOperation)(JNIEnv* env, jobject self, jint direction) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_slip_operation(direction);
}

MAROVIA_NATIVE(void, fireSettingsChangedOperation)(JNIEnv* env, jobject self, jint id) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_settings_changed_operation(id);
}

MAROVIA_NATIVE(void, fireTimeOperation)(JNIEnv* env, jobject self, jint first, jint second) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_timer_operation(first, second);
}

MAROVIA_NATIVE(void, fireHardKeyOperation)
(JNIEnv* env, jobject self, jint key_code, jint action, jint extra) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_hardkey_operation(key_code, action, extra);
}

MAROVIA_NATIVE(void, fireTransactionOperation)(JNIEnv* env, jobject self, jint value) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_transaction_operation(value);
}

MAROVIA_NATIVE(void, fireImportUserDataOperation)(JNIEnv* env, jobject self) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_import_userdata_operation();
}

MAROVIA_NATIVE(void, fireCheckImageOperation)(JNIEnv* env, jobject self) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_check_image_operation();
}

MAROVIA_NATIVE(void, fireCommitOperation__I)(JNIEnv* env, jobject self, jint index) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_commit_operation(static_cast<int>(index));
}

MAROVIA_NATIVE(void, fireAdjustWordpriorityOperation__III)
(JNIEnv* env, jobject self, jint index, jint value, jint mode) {
    if (imeCoreHandle != nullptr) {
        imeCoreHandle->fire_adjust_word_priority_operation(index, value, mode);
    }
}

MAROVIA_NATIVE(void, fireDeleteUserWordOperation__IZ)
(JNIEnv* env, jobject self, jint index, jboolean flag) {
    if (imeCoreHandle != nullptr) {
        imeCoreHandle->fire_delete_user_word_peration(static_cast<int>(index), flag != JNI_FALSE);
    }
}

MAROVIA_NATIVE(void, fireSelectCandidateOperation)(JNIEnv* env, jobject self, jint index) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_candidate_operation(index, kSelect);
}

MAROVIA_NATIVE(void, fireSetDefaultCandidateOperation)(JNIEnv* env, jobject self, jint index) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_candidate_operation(index, kSetDefault);
}

MAROVIA_NATIVE(void, fireCandidateEndOperation)(JNIEnv* env, jobject self, jint index) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_candidate_operation(index, kCandidateEnd);
}

MAROVIA_NATIVE(void, fireSelectUserwordOperation)(JNIEnv* env, jobject self, jint index) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_userword_operation(index, kSelect);
}

MAROVIA_NATIVE(void, fireSelectDialectOperation)(JNIEnv* env, jobject self, jint index) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_dialect_operation(index, kSelect);
}

MAROVIA_NATIVE(void, fireCloudCandidateOperation)(JNIEnv* env, jobject self, jint index) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_cloud_candidate_operation(index, kSelect);
}

MAROVIA_NATIVE(void, fireSelectFilterOperation)(JNIEnv* env, jobject self, jint index) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_filter_operation(index, kSelect);
}

MAROVIA_NATIVE(void, fireSelectMistypeCorrectOperation)(JNIEnv* env, jobject self, jint index) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_mistype_correct_operation(index, kSelect);
}

MAROVIA_NATIVE(void, fireAddCandidateEndOperation)(JNIEnv* env, jobject self) {
    if (imeCoreHandle != nullptr) imeCoreHandle->fire_add_candidate_operation(kAddTextEnd);
}

MAROVIA_NATIVE(void, fireAddCandidateOperation)(JNIEnv* env, jobject self, jstring text) {
    if (imeCoreHandle == nullptr || text == nullptr) return;
    imeCoreHandle->fire_add_candidate_operation(host_u16_string(env, text), kAddText);
}

MAROVIA_NATIVE(void, fireCommitOperation__Ljava_lang_String_2)
(JNIEnv* env, jobject self, jstring text) {
    if (imeCoreHandle == nullptr || text == nullptr) return;
    imeCoreHandle->fire_commit_operation(host_u16_string(env, text));
}

MAROVIA_NATIVE(void, fireCommitOperation__Ljava_lang_String_2II)
(JNIEnv* env, jobject self, jstring text, jint value, jint mode) {
    if (imeCoreHandle == nullptr || text == nullptr) return;
    imeCoreHandle->fire_commit_operation(host_u16_string(env, text), value, mode);
}

MAROVIA_NATIVE(void, fireLearnTextOperation)(JNIEnv* env, jobject self, jstring text, jint flag) {
    if (imeCoreHandle == nullptr || text == nullptr) return;
    imeCoreHandle->fire_learn_text_operation(host_u16_string(env, text), flag);
}

MAROVIA_NATIVE(void, fireInputMultiOperation)
(JNIEnv* env, jobject self, jstring text, jboolean flag) {
    if (imeCoreHandle == nullptr || text == nullptr) return;
    imeCoreHandle->fire_input_multi_operation(host_u16_string(env, text), flag != JNI_FALSE);
}

MAROVIA_NATIVE(void, fireAddUserwordOperation)
(JNIEnv* env, jobject self, jstring code, jstring word, jint kind) {
    if (imeCoreHandle == nullptr || code == nullptr || word == nullptr) return;
    const u16string code_text = host_u16_string(env, code);
    const u16string word_text = host_u16_string(env, word);
    imeCoreHandle->fire_add_userword_operation(code_text, word_text, kind);
}

MAROVIA_NATIVE(void, fireDeleteUserWordOperation__Ljava_lang_String_2Ljava_lang_String_2IZ)
(JNIEnv* env, jobject self, jstring code, jstring word, jint kind, jboolean flag) {
    if (imeCoreHandle == nullptr || code == nullptr || word == nullptr) return;
    const u16string code_text = host_u16_string(env, code);
    const u16string word_text = host_u16_string(env, word);
    imeCoreHandle->fire_delete_user_word_peration(code_text, word_text, kind, flag != JNI_FALSE);
}

MAROVIA_NATIVE(void, fireAdjustWordpriorityOperation__Ljava_lang_String_2III)
(JNIEnv* env, jobject self, jstring word, jint value, jint mode, jint index) {
    if (imeCoreHandle == nullptr || word == nullptr) return;
    imeCoreHandle->fire_adjust_word_priority_operation(host_u16_string(env, word), value, mode,
                                                       index);
}

MAROVIA_NATIVE(void, fireAddAdOperation)(JNIEnv* env, jobject self, jstring word) {
    if (imeCoreHandle == nullptr || word == nullptr) return;
    imeCoreHandle->fire_add_ad_operation(host_u16_string(env, word));
}

MAROVIA_NATIVE(void, fireDeleteAdOperation)(JNIEnv* env, jobject self, jstring word) {
    if (imeCoreHandle == nullptr || word == nullptr) return;
    imeCoreHandle->fire_delete_ad_operation(host_u16_string(env, word));
}

MAROVIA_NATIVE(void, fireLuaCallOperation)(JNIEnv* env, jobject self, jstring name) {
    if (imeCoreHandle == nullptr || name == nullptr) return;
    imeCoreHandle->fire_lua_call_operation(host_u16_string(env, name));
}

static jint call_int(JNIEnv* env, jobject target, jmethodID method, jint arg, const char* what) {
    jint value = env->CallIntMethod(target, method, arg);
    return host_call_failed(env, what) ? 0 : value;
}

static short low_16(jint value) {
    return static_cast<short>(static_cast<uint32_t>(value) & 0xFFFF);
}

static short coordinate(jint value) {
    return value < 0 ? 1 : low_16(value);
}

MAROVIA_NATIVE(void, fireHandwriteOperation)(JNIEnv* env, jobject self, jobject contrail) {
    if (imeCoreHandle == nullptr || contrail == nullptr || jmethodSize == nullptr ||
        jmethodGetWidth == nullptr || jmethodGetHeight == nullptr || jmethodGetX == nullptr ||
        jmethodGetY == nullptr || jmethodGetAction == nullptr) {
        return;
    }
    HandWriteOperation* op = imeCoreHandle->get_handwrite_operation();
    op->reset();
    jint n = env->CallIntMethod(contrail, jmethodSize);
    if (host_call_failed(env, "MoveContrail.size")) n = 0;
    if (n > static_cast<jint>(HandWriteOperation::kMaxPoints)) {
        n = static_cast<jint>(HandWriteOperation::kMaxPoints);
    }
    jint width = env->CallIntMethod(contrail, jmethodGetWidth);
    if (host_call_failed(env, "MoveContrail.getCanvasWidth")) width = 0;
    jint height = env->CallIntMethod(contrail, jmethodGetHeight);
    if (host_call_failed(env, "MoveContrail.getCanvasHeight")) height = 0;
    op->set_canvas_size(low_16(width), low_16(height));
    for (jint i = 0; i < n; ++i) {
        jint x = call_int(env, contrail, jmethodGetX, i, "MoveContrail.getX");
        jint y = call_int(env, contrail, jmethodGetY, i, "MoveContrail.getY");
        jint action = call_int(env, contrail, jmethodGetAction, i, "MoveContrail.getAction");
        short marker = 0;
        if (action == kActionStrokeEnd) marker = kMarkerStrokeEnd;
        if (action == kActionInputEnd) marker = kMarkerInputEnd;
        // A full buffer refuses the point; the rest are still read.
        op->add_point(coordinate(x), coordinate(y), marker);
    }
    imeCoreHandle->fire_handwrite_operation();
}

static u16string call_text(JNIEnv* env, jobject target, jmethodID method, const char* what) {
    jstring text = static_cast<jstring>(env->CallObjectMethod(target, method));
    if (host_call_failed(env, what)) return u16string();
    u16string out = host_u16_string(env, text);
    if (text != nullptr) env->DeleteLocalRef(text);
    return out;
}

MAROVIA_NATIVE(void, fireCloudResultOperation)
(JNIEnv* env, jobject self, jstring text, jobjectArray results) {
    if (imeCoreHandle == nullptr || text == nullptr || results == nullptr ||
        jmethodGetCandidate == nullptr || jmethodGetEvidence == nullptr ||
        jmethodGetTag == nullptr) {
        return;
    }
    CloudResultOperation* op = imeCoreHandle->get_cloud_result_operation();
    op->reset();
    const jsize n = env->GetArrayLength(results);
    if (n <= 0) return;
    op->set_text(host_u16_string(env, text));
    CloudResultRecord record;
    for (jsize i = 0; i < n; ++i) {
        jobject result = env->GetObjectArrayElement(results, i);
        if (result == nullptr) continue;
        record.candidate = call_text(env, result, jmethodGetCandidate, "CloudResult.getCandidate");
        record.evidence = call_text(env, result, jmethodGetEvidence, "CloudResult.getEvidence");
        record.tag = call_text(env, result, jmethodGetTag, "CloudResult.getTag");
        // Past the twentieth the record is refused; every result is still read.
        op->add_result(record);
        env->DeleteLocalRef(result);
    }
    imeCoreHandle->fire_cloud_result_operation();
}
