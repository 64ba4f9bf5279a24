// Read-back of the candidate lists, the shortcut entries, the active filter list and the cloud
// request into the host's records. Without an Engine, a list, an item or a record, each answers
// its "none" value and leaves the record untouched.
#include <vector>

#include "bridge/adapters/host_call.h"
#include "bridge/engine.h"
#include "bridge/natives/marovia_natives.h"
#include "bridge/natives/native_support.h"
#include "core/candidate_list.h"
#include "core/cloud_feedback.h"
#include "core/cloud_parameters.h"
#include "core/driver/driver.h"
#include "core/filter_list.h"

// A candidate's source category when there is no candidate.
static constexpr jint kNoSourceCategory = 9;
// The host's index for the active filter item.
static constexpr jint kActiveFilterIndex = -1;
// The code buffer of the cloud parameters holds at most this many codes.
static constexpr int kMaxCloudCodes = 64;

enum class ListKind { kMain, kUserword, kDialect, kCloud };

static ICandidateList* candidate_list(ListKind kind) {
    IDriver* driver = native_driver();
    if (driver == nullptr) return nullptr;
    switch (kind) {
        case ListKind::kMain:
            return driver->get_candidate_list();
        case ListKind::kUserword:
            return driver->get_userword_list();
        case ListKind::kDialect:
            return driver->get_dialect_list();
        case ListKind::kCloud:
            return driver->get_cloud_candidate_list();
    }
    return nullptr;
}

static ICandidateItem* candidate(ListKind kind, jint index) {
    ICandidateList* list = candidate_list(kind);
    return list == nullptr ? nullptr : list->get_item(index);
}

static jboolean list_visible(ListKind kind) {
    ICandidateList* list = candidate_list(kind);
    return list != nullptr && list->is_visible() ? JNI_TRUE : JNI_FALSE;
}

static jobject fill_candidate(JNIEnv* env, ListKind kind, jint index, jobject record) {
    if (record == nullptr || s_jCandidateItem_setData == nullptr) return nullptr;
    ICandidateItem* item = candidate(kind, index);
    if (item == nullptr) return nullptr;
    const bool cloud = kind == ListKind::kCloud;
    const jint state = item->get_state();
    jstring text;
    if (cloud || item->get_annotation().empty()) {
        text = native_u16_result(env, item->get_text());
    } else {
        u16string joined = item->get_text();
        joined.push_back(u'(');
        joined += item->get_annotation();
        joined.push_back(u')');
        text = native_u16_result(env, joined);
    }
    const jboolean flag1 = !cloud && item->get_flag1() ? JNI_TRUE : JNI_FALSE;
    const jboolean flag2 = !cloud && item->get_flag2() ? JNI_TRUE : JNI_FALSE;
    const jboolean flag3 = !cloud && item->get_flag3() ? JNI_TRUE : JNI_FALSE;
    env->CallVoidMethod(record, s_jCandidateItem_setData, cloud ? 0 : index, text, state, flag1,
                        flag2, flag3);
    host_call_failed(env, "CandidateItem.setData");
    if (text != nullptr) env->DeleteLocalRef(text);
    return record;
}

static jstring prediction_of(JNIEnv* env, ListKind kind, jint index) {
    ICandidateItem* item = candidate(kind, index);
    return item == nullptr ? nullptr : native_u16_result(env, item->get_prediction());
}

MAROVIA_NATIVE(jboolean, hasCandidate)(JNIEnv* env, jobject self) {
    return list_visible(ListKind::kMain);
}

MAROVIA_NATIVE(jint, getCandidateFirstIndex)(JNIEnv* env, jobject self) {
    ICandidateList* list = candidate_list(ListKind::kMain);
    return list == nullptr ? 0 : list->get_first_index();
}

MAROVIA_NATIVE(jobject, getCandidateItem)(JNIEnv* env, jobject self, jint index, jobject record) {
    return fill_candidate(env, ListKind::kMain, index, record);
}

MAROVIA_NATIVE(jstring, getCandidateItemPredictText)(JNIEnv* env, jobject self, jint index) {
    return prediction_of(env, ListKind::kMain, index);
}

MAROVIA_NATIVE(jint, getCandidateItemSource)(JNIEnv* env, jobject self, jint index) {
    ICandidateItem* item = candidate(ListKind::kMain, index);
    return item == nullptr ? kNoSourceCategory : item->get_source_category();
}

MAROVIA_NATIVE(jint, getCandidateItemPriority)(JNIEnv* env, jobject self, jint index) {
    ICandidateItem* item = candidate(ListKind::kMain, index);
    return item == nullptr ? 0 : item->get_priority();
}

MAROVIA_NATIVE(jboolean, hasUserword)(JNIEnv* env, jobject self) {
    return list_visible(ListKind::kUserword);
}

MAROVIA_NATIVE(jobject, getUserWordItem)(JNIEnv* env, jobject self, jint index, jobject record) {
    return fill_candidate(env, ListKind::kUserword, index, record);
}

MAROVIA_NATIVE(jboolean, hasDialect)(JNIEnv* env, jobject self) {
    return list_visible(ListKind::kDialect);
}

MAROVIA_NATIVE(jobject, getDialectItem)(JNIEnv* env, jobject self, jint index, jobject record) {
    return fill_candidate(env, ListKind::kDialect, index, record);
}

MAROVIA_NATIVE(jboolean, hasCloudCandidate)(JNIEnv* env, jobject self) {
    return list_visible(ListKind::kCloud);
}

MAROVIA_NATIVE(jobject, getCloudCandidateItem)
(JNIEnv* env, jobject self, jint index, jobject record) {
    return fill_candidate(env, ListKind::kCloud, index, record);
}

MAROVIA_NATIVE(jstring, getCloudCandidateItemPredictText)(JNIEnv* env, jobject self, jint index) {
    return prediction_of(env, ListKind::kCloud, index);
}

// Stores text at index of the array and drops the local reference at once.
static bool store_string(JNIEnv* env, jobjectArray array, jsize index, const u16string& text) {
    jstring element = native_u16_result(env, text);
    if (element == nullptr) return false;
    env->SetObjectArrayElement(array, index, element);
    env->DeleteLocalRef(element);
    return !host_call_failed(env, "SetObjectArrayElement");
}

MAROVIA_NATIVE(jobjectArray, getShortcutList)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    if (driver == nullptr || s_jString == nullptr) return nullptr;
    ICandidateList* list = driver->get_shortcut_list();
    std::vector<const ICandidateItem*> items;
    if (list != nullptr) {
        for (int i = list->get_first_index();; ++i) {
            const ICandidateItem* item = list->get_item(i);
            if (item == nullptr) break;
            items.push_back(item);
        }
    }
    const jsize count = static_cast<jsize>(items.size() * 2);
    jobjectArray array = env->NewObjectArray(count, s_jString, nullptr);
    if (array == nullptr || host_call_failed(env, "NewObjectArray")) return nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        const jsize at = static_cast<jsize>(2 * i);
        if (!store_string(env, array, at, items[i]->get_input()) ||
            !store_string(env, array, at + 1, items[i]->get_text())) {
            break;
        }
    }
    return array;
}

static IFilterList* filter_list() {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : driver->get_filter_list();
}

static jobject fill_filter(JNIEnv* env, const IFilterItem* item, jint index, jobject record) {
    if (item == nullptr || record == nullptr || s_jFilterItem_setData == nullptr) return nullptr;
    jstring text = native_u16_result(env, item->get_text());
    env->CallVoidMethod(record, s_jFilterItem_setData, index, text, item->get_state());
    host_call_failed(env, "FilterItem.setData");
    if (text != nullptr) env->DeleteLocalRef(text);
    return record;
}

MAROVIA_NATIVE(jint, getFilterSize)(JNIEnv* env, jobject self) {
    IFilterList* list = filter_list();
    return list == nullptr ? 0 : list->get_size();
}

MAROVIA_NATIVE(jint, getFilterType)(JNIEnv* env, jobject self) {
    IFilterList* list = filter_list();
    return list == nullptr ? 0 : list->get_type();
}

MAROVIA_NATIVE(jobject, getFilterItem)(JNIEnv* env, jobject self, jint index, jobject record) {
    IFilterList* list = filter_list();
    return list == nullptr ? nullptr : fill_filter(env, list->get_item(index), index, record);
}

MAROVIA_NATIVE(jobject, getActiveFilterItem)(JNIEnv* env, jobject self, jobject record) {
    IFilterList* list = filter_list();
    return list == nullptr ? nullptr
                           : fill_filter(env, list->get_active_item(), kActiveFilterIndex, record);
}

MAROVIA_NATIVE(jobject, getCloudParameters)
(JNIEnv* env, jobject self, jstring request, jobject record) {
    IDriver* driver = native_driver();
    if (driver == nullptr || record == nullptr || s_jCloudParameters_setData == nullptr) {
        return nullptr;
    }
    const ICloudParameters* parameters = driver->get_cloud_parameters();
    if (parameters == nullptr) return nullptr;
    const int* codes = parameters->get_codes();
    if (codes == nullptr || codes[0] == 0) return nullptr;
    jsize count = 0;
    while (count < kMaxCloudCodes && codes[count] != 0) ++count;
    jintArray code_array = env->NewIntArray(count);
    if (code_array == nullptr || host_call_failed(env, "NewIntArray")) return nullptr;
    static_assert(sizeof(jint) == sizeof(int), "codes copy as jint");
    env->SetIntArrayRegion(code_array, 0, count, reinterpret_cast<const jint*>(codes));
    jstring context = native_u16_result(env, parameters->get_context());
    jstring input = native_u16_result(env, parameters->get_input());
    jstring stroke_filter = native_u16_result(env, parameters->get_stroke_filter());
    jstring scheme_table = native_u16_result(env, parameters->get_scheme_table());
    env->CallVoidMethod(record, s_jCloudParameters_setData,
                        static_cast<jint>(parameters->get_flags()), context, input, stroke_filter,
                        scheme_table, request, code_array);
    host_call_failed(env, "CloudParameters.setData");
    for (jobject local : {static_cast<jobject>(context), static_cast<jobject>(input),
                          static_cast<jobject>(stroke_filter), static_cast<jobject>(scheme_table),
                          static_cast<jobject>(code_array)}) {
        if (local != nullptr) env->DeleteLocalRef(local);
    }
    return record;
}

MAROVIA_NATIVE(jobject, getCloudFeedback)(JNIEnv* env, jobject self, jobject record) {
    IDriver* driver = native_driver();
    if (driver == nullptr || record == nullptr || s_jCloudFeedback_setData == nullptr) {
        return nullptr;
    }
    const ICloudFeedback* feedback = driver->get_cloud_feedback();
    if (feedback == nullptr) return nullptr;
    jstring first = native_u16_result(env, feedback->get_first());
    jstring second = native_u16_result(env, feedback->get_second());
    env->CallVoidMethod(record, s_jCloudFeedback_setData, first, second);
    host_call_failed(env, "CloudFeedback.setData");
    if (first != nullptr) env->DeleteLocalRef(first);
    if (second != nullptr) env->DeleteLocalRef(second);
    return record;
}
