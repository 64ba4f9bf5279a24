// The Marovia natives called through the JVM over a scripted core.
#include <gtest/gtest.h>

#include "bridge/natives/native_support.h"
#include "core/operations/cloud_result_operation.h"
#include "core/operations/handwrite_operation.h"
#include "core/operations/operations.h"
#include "bridge_host.h"
#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

using kvtest::call_int;
using kvtest::call_object;
using kvtest::call_void;
using kvtest::jni_env;
using kvtest::recorded_calls;
using kvtest::string_of;
using Calls = std::vector<std::string>;

namespace {

const char kExplicitInfoSig[] =
    "(Lcom/quenlo/inkwarden5/engine/ExplicitInfo;)Lcom/quenlo/inkwarden5/engine/ExplicitInfo;";
const char kCandidateSig[] =
    "(ILcom/quenlo/inkwarden5/engine/CandidateItem;)Lcom/quenlo/inkwarden5/engine/CandidateItem;";
const char kFilterSig[] =
    "(ILcom/quenlo/inkwarden5/engine/FilterItem;)Lcom/quenlo/inkwarden5/engine/FilterItem;";
const char kActiveFilterSig[] =
    "(Lcom/quenlo/inkwarden5/engine/FilterItem;)Lcom/quenlo/inkwarden5/engine/FilterItem;";
const char kCloudParametersSig[] =
    "(Ljava/lang/String;Lcom/quenlo/inkwarden5/engine/skyrel/CloudParameters;)Lcom/quenlo/"
    "inkwarden5/engine/skyrel/CloudParameters;";

jintArray int_array(const std::vector<int>& values) {
    jintArray array = jni_env()->NewIntArray(static_cast<jsize>(values.size()));
    jni_env()->SetIntArrayRegion(array, 0, static_cast<jsize>(values.size()),
                                 reinterpret_cast<const jint*>(values.data()));
    return array;
}

std::vector<int> ints_of(jobject array) {
    auto* ints = static_cast<jintArray>(array);
    std::vector<int> out(static_cast<size_t>(jni_env()->GetArrayLength(ints)));
    jni_env()->GetIntArrayRegion(ints, 0, static_cast<jsize>(out.size()),
                                 reinterpret_cast<jint*>(out.data()));
    return out;
}

std::vector<std::string> strings_of(jobject array) {
    auto* strings = static_cast<jobjectArray>(array);
    std::vector<std::string> out;
    for (jsize i = 0; i < jni_env()->GetArrayLength(strings); ++i) {
        out.push_back(string_of(jni_env()->GetObjectArrayElement(strings, i)));
    }
    return out;
}

jobject new_contrail(int width, int height, const std::vector<int>& xs, const std::vector<int>& ys,
                     const std::vector<int>& actions) {
    jclass cls = kvtest::find_class("com/quenlo/inkwarden5/engine/MoveContrail");
    jmethodID init = jni_env()->GetMethodID(cls, "<init>", "(II[I[I[I)V");
    return jni_env()->NewObject(cls, init, width, height, int_array(xs), int_array(ys),
                                int_array(actions));
}

jobjectArray cloud_results(int n) {
    jclass cls = kvtest::find_class("com/quenlo/inkwarden5/engine/skyrel/CloudResult");
    jmethodID init = jni_env()->GetMethodID(
        cls, "<init>", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    jobjectArray array = jni_env()->NewObjectArray(n, cls, nullptr);
    for (int i = 0; i < n; ++i) {
        std::string k = std::to_string(i);
        jobject result =
            jni_env()->NewObject(cls, init, kvtest::java_string("c" + k),
                                 kvtest::java_string("e" + k), kvtest::java_string("t" + k));
        jni_env()->SetObjectArrayElement(array, i, result);
    }
    return array;
}

Calls spans(BridgeHost& host, const std::vector<TextRange>& ranges) {
    host.driver->inline_text.clear();
    for (const TextRange& range : ranges) host.driver->inline_text.add_range(range);
    jobject info = kvtest::new_object("com/quenlo/inkwarden5/engine/ExplicitInfo");
    jobject answer = call_object(host.marovia, "getInlineInfo", kExplicitInfoSig, info);
    EXPECT_TRUE(jni_env()->IsSameObject(info, answer));
    return recorded_calls(info);
}

}  // namespace

TEST(NativesTest, SpansOfEqualStyleMerge) {
    struct Row {
        const char* name;
        std::vector<TextRange> ranges;
        Calls expected;
    };
    const std::vector<Row> rows = {
        {"no ranges", {}, {"reset()"}},
        {"gap between equal styles",
         {{0, 2, 1}, {5, 7, 1}, {7, 9, 3}},
         {"reset()", "setData(1, 0, 7)", "setData(3, 7, 9)"}},
        {"three of one style", {{0, 1, 2}, {1, 3, 2}, {4, 6, 2}}, {"reset()", "setData(2, 0, 6)"}},
        {"alternating",
         {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}},
         {"reset()", "setData(1, 0, 1)", "setData(2, 1, 2)", "setData(1, 2, 3)"}},
    };
    BridgeHost host;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, spans(host, row.ranges));
    }
}

TEST(NativesTest, TextsAndEraseCounts) {
    BridgeHost host;
    host.driver->inline_text.set_text(u16(u"ni"));
    host.driver->inline_text.set_erase_before(2);
    host.driver->inline_text.set_erase_after(1);
    EXPECT_EQ("ni", string_of(call_object(host.marovia, "getInlineText", "()Ljava/lang/String;")));
    EXPECT_EQ("", string_of(call_object(host.marovia, "getExplicitText", "()Ljava/lang/String;")));
    EXPECT_EQ(2, call_int(host.marovia, "getEraseCountBeforeCursor", "()I"));
    EXPECT_EQ(1, call_int(host.marovia, "getEraseCountAfterCursor", "()I"));
}

TEST(NativesTest, CommitItemsByTypeWithIndexesChecked) {
    BridgeHost host;
    host.driver->commits.add_text(u16string(), 0);
    host.driver->commits.add_key(0x20080);
    jobject m = host.marovia;
    EXPECT_EQ(2, call_int(m, "getCommitCount", "()I"));
    EXPECT_EQ(1, call_int(m, "getCommitType", "(I)I", 0));
    EXPECT_EQ(2, call_int(m, "getCommitType", "(I)I", 1));
    EXPECT_EQ("", string_of(call_object(m, "getCommitText", "(I)Ljava/lang/String;", 0)));
    EXPECT_EQ(0x20080, call_int(m, "getCommitKeyEvent", "(I)I", 1));
    // Outside the list, or the wrong kind of item: the "none" answers.
    for (int index : {-1, 2, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(0, call_int(m, "getCommitType", "(I)I", index));
        EXPECT_EQ(0, call_int(m, "getCommitMode", "(I)I", index));
        EXPECT_EQ(nullptr, call_object(m, "getCommitText", "(I)Ljava/lang/String;", index));
        EXPECT_EQ(0, call_int(m, "getCommitKeyEvent", "(I)I", index));
    }
    EXPECT_EQ(nullptr, call_object(m, "getCommitText", "(I)Ljava/lang/String;", 1));
    EXPECT_EQ(nullptr, call_object(m, "getCommitEvidence", "(I)Ljava/lang/String;", 1));
    EXPECT_EQ(0, call_int(m, "getCommitKeyEvent", "(I)I", 0));
}

TEST(NativesTest, PreviewTextJoinsSideTitles) {
    struct Row {
        uint32_t flags;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {0x1, "main"},   {0x1 | 0x4 | 0x8, "main"}, {0x4 | 0x8, "left right"},
        {0x4, "<null>"}, {0x8, "<null>"},           {0, "<null>"},
    };
    BridgeHost host;
    FakeSurface surface;
    surface.add_keys(3);
    host.driver->surface = &surface;
    host.driver->preview.text1 = u16(u"main");
    host.driver->preview.text3 = u16(u"left");
    host.driver->preview.text4 = u16(u"right");
    for (Row row : rows) {
        SCOPED_TRACE(row.flags);
        host.driver->preview.flags = row.flags;
        EXPECT_EQ(row.expected, string_of(call_object(host.marovia, "getPreviewText",
                                                      "(II)Ljava/lang/String;", 2, 0)));
    }
    host.driver->preview.flags = 0x1;
    EXPECT_EQ(nullptr, call_object(host.marovia, "getPreviewText", "(II)Ljava/lang/String;", 3, 0));
    host.driver->surface = nullptr;
    EXPECT_EQ(nullptr, call_object(host.marovia, "getPreviewText", "(II)Ljava/lang/String;", 0, 0));
}

TEST(NativesTest, CandidateRecordsCarryAnnotationAndNoneValues) {
    BridgeHost host;
    CandidateItem* annotated = host.driver->candidates.add_item(u16(u"ni"), 0, 0);
    annotated->set_annotation(u16(u"you"));
    annotated->set_flag2(1);
    annotated->set_priority(7);
    annotated->set_prediction(u16(u"hao"));
    host.driver->candidates.add_item(u16(u"plain"), 0, 1);
    CandidateItem* cloud = host.driver->cloud_candidates.add_item(u16(u"yun"), 0, 0);
    cloud->set_annotation(u16(u"x"));
    cloud->set_flag1(1);
    jobject m = host.marovia;
    jobject record = kvtest::new_object("com/quenlo/inkwarden5/engine/CandidateItem");

    EXPECT_TRUE(jni_env()->IsSameObject(
        record, call_object(m, "getCandidateItem", kCandidateSig, 0, record)));
    call_object(m, "getCandidateItem", kCandidateSig, 1, record);
    call_object(m, "getCloudCandidateItem", kCandidateSig, 0, record);
    EXPECT_EQ(nullptr, call_object(m, "getCandidateItem", kCandidateSig, 2, record));
    EXPECT_EQ(nullptr, call_object(m, "getCandidateItem", kCandidateSig, -1, record));
    EXPECT_EQ(nullptr, call_object(m, "getUserWordItem", kCandidateSig, 0, record));
    EXPECT_EQ(nullptr, call_object(m, "getCandidateItem", kCandidateSig, 0, nullptr));
    EXPECT_EQ((Calls{"setData(0, ni(you), 0, false, true, false)",
                     "setData(1, plain, 0, false, false, false)",
                     "setData(0, yun, 0, false, false, false)"}),
              recorded_calls(record));

    EXPECT_EQ("hao",
              string_of(call_object(m, "getCandidateItemPredictText", "(I)Ljava/lang/String;", 0)));
    EXPECT_EQ(7, call_int(m, "getCandidateItemPriority", "(I)I", 0));
    EXPECT_EQ(nullptr, call_object(m, "getCandidateItemPredictText", "(I)Ljava/lang/String;", 9));
    EXPECT_EQ(9, call_int(m, "getCandidateItemSource", "(I)I", 9));
    EXPECT_EQ(0, call_int(m, "getCandidateItemPriority", "(I)I", 9));
}

TEST(NativesTest, ActiveFilterItemReportsIndexMinusOne) {
    BridgeHost host;
    host.driver->filters.add_unique(u16(u"a"));
    host.driver->filters.add_unique(u16(u"b"));
    jobject record = kvtest::new_object("com/quenlo/inkwarden5/engine/FilterItem");
    EXPECT_EQ(nullptr, call_object(host.marovia, "getActiveFilterItem", kActiveFilterSig, record));
    host.driver->filters.set_active_index(1);
    call_object(host.marovia, "getActiveFilterItem", kActiveFilterSig, record);
    call_object(host.marovia, "getFilterItem", kFilterSig, 0, record);
    EXPECT_EQ(nullptr, call_object(host.marovia, "getFilterItem", kFilterSig, 2, record));
    EXPECT_EQ((Calls{"setData(-1, b, 1)", "setData(0, a, 0)"}), recorded_calls(record));
    EXPECT_EQ(2, call_int(host.marovia, "getFilterSize", "()I"));
    EXPECT_EQ(1, call_int(host.marovia, "getFilterType", "()I"));
}

TEST(NativesTest, CloudParametersNeedKeyCodes) {
    BridgeHost host;
    jobject record = kvtest::new_object("com/quenlo/inkwarden5/engine/skyrel/CloudParameters");
    jstring request = kvtest::java_string("req");
    EXPECT_EQ(nullptr, call_object(host.marovia, "getCloudParameters", kCloudParametersSig, request,
                                   record));
    EXPECT_EQ(Calls{}, recorded_calls(record));
    CloudParameters& parameters = host.driver->cloud_parameters;
    for (int code : {5, 6, 7}) parameters.add_code(code);
    parameters.set_flags(0x10000);
    parameters.set_context(u16(u"ctx"));
    parameters.set_input(u16(u"in"));
    call_object(host.marovia, "getCloudParameters", kCloudParametersSig, request, record);
    EXPECT_EQ((Calls{"setData(65536, ctx, in, , , req, [5, 6, 7])"}), recorded_calls(record));
    jfieldID field =
        jni_env()->GetFieldID(jni_env()->GetObjectClass(record), "request", "Ljava/lang/String;");
    EXPECT_TRUE(jni_env()->IsSameObject(request, jni_env()->GetObjectField(record, field)));
}

TEST(NativesTest, AllKeyIdsAskTwiceForLargeSurfaces) {
    struct Row {
        int keys;
        int calls;
    };
    for (Row row : {Row{25, 2}, Row{4, 1}, Row{0, 1}}) {
        SCOPED_TRACE(row.keys);
        BridgeHost host;
        LanguageConfig language("en");
        FakeSurface surface;
        surface.add_keys(row.keys);
        host.driver->surface = &surface;
        EXPECT_EQ(nullptr, call_object(host.marovia, "getAllKeyId", "()[I"));
        host.driver->current_language = &language;
        std::vector<int> expected;
        for (int i = 0; i < row.keys; ++i) expected.push_back(i);
        EXPECT_EQ(expected, ints_of(call_object(host.marovia, "getAllKeyId", "()[I")));
        EXPECT_EQ(row.calls, surface.all_key_id_calls);
    }
}

TEST(NativesTest, KeysAndTitlesOfTheCurrentSurface) {
    BridgeHost host;
    LanguageConfig language("en");
    FakeSurface surface;
    surface.add_keys(3);
    surface.keys[0]->titles[ISoftKeyScript::kMainTitle] = u16(u"q");
    surface.keys[1]->titles[ISoftKeyScript::kShiftTitle] = u16string();
    surface.keys[1]->titles[ISoftKeyScript::kLeftTitle] = u16(u"left");
    surface.keys[1]->supported_operation = 6;
    host.driver->surface = &surface;
    jobject m = host.marovia;
    jobject info = kvtest::new_object("com/quenlo/inkwarden5/ui/SoftKeyInfo");
    const char sig[] = "(ILcom/quenlo/inkwarden5/ui/SoftKeyInfo;)V";
    call_void(m, "updateKey", sig, 0, info);
    call_void(m, "updateKey", sig, 1, info);
    call_void(m, "updateKey", sig, 3, info);
    EXPECT_EQ((Calls{"update(1, q, null, null, null)", "update(20, null, null, left, null)"}),
              recorded_calls(info));

    // Without a current language the surface questions answer "none".
    EXPECT_EQ(-1, call_int(m, "getKeyId", "(Ljava/lang/String;)I", kvtest::java_string("b")));
    EXPECT_EQ(0, call_int(m, "getKeySupportedOperation", "(I)I", 1));
    host.driver->current_language = &language;
    EXPECT_EQ(1, call_int(m, "getKeyId", "(Ljava/lang/String;)I", kvtest::java_string("b")));
    EXPECT_EQ(-1, call_int(m, "getKeyId", "(Ljava/lang/String;)I", kvtest::java_string("zz")));
    EXPECT_EQ(-1, call_int(m, "getKeyId", "(Ljava/lang/String;)I", nullptr));
    EXPECT_EQ(6, call_int(m, "getKeySupportedOperation", "(I)I", 1));
    EXPECT_EQ(nullptr, call_object(m, "getSurfaceExtraElement", "(I)Ljava/lang/String;", 0));
    EXPECT_EQ("qwerty", string_of(call_object(m, "getSurfaceTemplate", "()Ljava/lang/String;")));
}

TEST(NativesTest, LanguageQuestionsByIdAnswerNoneForNullOrUnknown) {
    BridgeHost host;
    LanguageConfig language("zh");
    host.driver->languages.push_back(&language);
    jobject m = host.marovia;
    const char sub[] = "(Ljava/lang/String;)I";
    EXPECT_EQ(0, call_int(m, "getLanguageSupportSubType", sub, nullptr));
    EXPECT_EQ(0, call_int(m, "getLanguageSupportLayout", sub, nullptr));
    EXPECT_EQ(0, call_int(m, "getLanguageSupportLayout", sub, kvtest::java_string("ja")));
    const char category[] = "(Ljava/lang/String;I)Ljava/lang/String;";
    EXPECT_EQ(nullptr, call_object(m, "getLanguageCategory", category, nullptr, 0));
    EXPECT_EQ(nullptr,
              call_object(m, "getLanguageCategory", category, kvtest::java_string("zh"), 12));
    EXPECT_NE(nullptr,
              call_object(m, "getLanguageCategory", category, kvtest::java_string("zh"), 3));
    EXPECT_EQ("zh", string_of(call_object(m, "getEnabledLanguageId", "(I)Ljava/lang/String;", 0)));
    EXPECT_EQ(nullptr, call_object(m, "getEnabledLanguageId", "(I)Ljava/lang/String;", -1));
    EXPECT_EQ(nullptr, call_object(m, "getCurrentLanguageId", "()Ljava/lang/String;"));
}

TEST(NativesTest, HandwritingKeepsEightThousandPairsAndMarksStrokes) {
    BridgeHost host;
    std::vector<int> xs(9000, 3), ys(9000, 4), actions(9000, 0);
    xs[0] = -5;
    actions[1] = 1;
    actions[2] = 10;
    jobject contrail = new_contrail(0x12345, 480, xs, ys, actions);
    const char sig[] = "(Lcom/quenlo/inkwarden5/engine/MoveContrail;)V";
    call_void(host.marovia, "fireHandwriteOperation", sig, contrail);
    jfieldID read = jni_env()->GetFieldID(jni_env()->GetObjectClass(contrail), "pointsRead", "I");
    EXPECT_EQ(8000, jni_env()->GetIntField(contrail, read));
    HandWriteOperation* op = host.engine->get_handwrite_operation();
    ASSERT_EQ(1u, host.engine->get_queue_size());
    EXPECT_EQ(op, host.engine->get_queued(0));
    const uint16_t* p = op->get_points();
    EXPECT_EQ((std::vector<uint16_t>{1, 4, 3, 4, 0xFFFF, 0xFFFF, 3, 4, 0xFFFE, 0xFFFE}),
              std::vector<uint16_t>(p, p + 10));
    EXPECT_EQ(HandWriteOperation::kBufferPairs, op->get_point_count());
    uint16_t width = 0, height = 0;
    op->get_canvas_size(width, height);
    EXPECT_EQ(0x2345, width);
    EXPECT_EQ(480, height);

    call_void(host.marovia, "fireHandwriteOperation", sig, new_contrail(1, 1, {}, {}, {}));
    EXPECT_EQ(2u, host.engine->get_queue_size());
    EXPECT_EQ(0u, op->get_point_count());
    call_void(host.marovia, "fireHandwriteOperation", sig, nullptr);
    EXPECT_EQ(2u, host.engine->get_queue_size());
}

TEST(NativesTest, CloudResultsReadAllKeepTwenty) {
    BridgeHost host;
    const char sig[] = "(Ljava/lang/String;[Lcom/quenlo/inkwarden5/engine/skyrel/CloudResult;)V";
    jstring text = kvtest::java_string("ni");
    call_void(host.marovia, "fireCloudResultOperation", sig, text, cloud_results(0));
    EXPECT_EQ(0u, host.engine->get_queue_size());
    jobjectArray results = cloud_results(25);
    call_void(host.marovia, "fireCloudResultOperation", sig, text, results);
    ASSERT_EQ(1u, host.engine->get_queue_size());
    CloudResultOperation* op = host.engine->get_cloud_result_operation();
    EXPECT_EQ(20u, op->get_result_count());
    EXPECT_EQ(u16(u"c19"), op->get_results()[19].candidate);
    EXPECT_EQ(u16(u"t3"), op->get_results()[3].tag);
    EXPECT_EQ(u16(u"ni"), op->get_text());
    jobject last = jni_env()->GetObjectArrayElement(results, 24);
    jfieldID reads = jni_env()->GetFieldID(jni_env()->GetObjectClass(last), "reads", "I");
    EXPECT_EQ(1, jni_env()->GetIntField(last, reads));
    call_void(host.marovia, "fireCloudResultOperation", sig, nullptr, results);
    EXPECT_EQ(1u, host.engine->get_queue_size());
}

TEST(NativesTest, ShortcutListAlternatesKeysAndPhrases) {
    BridgeHost host;
    host.driver->shortcuts.add_keyed_item(u16(u"bb"), u16(u"phrase b"), 0);
    host.driver->shortcuts.add_keyed_item(u16(u"aa"), u16(u"phrase a"), 0);
    EXPECT_EQ((Calls{"aa", "phrase a", "bb", "phrase b"}),
              strings_of(call_object(host.marovia, "getShortcutList", "()[Ljava/lang/String;")));
}

TEST(NativesTest, StringArgumentsKeepEmbeddedZeroAndNullQueuesNothing) {
    BridgeHost host;
    const jchar units[] = {'a', 0, 'b'};
    jstring text = jni_env()->NewString(units, 3);
    call_void(host.marovia, "fireCommitOperation", "(Ljava/lang/String;)V", text);
    call_void(host.marovia, "fireCommitOperation", "(Ljava/lang/String;)V", nullptr);
    call_void(host.marovia, "fireAddUserwordOperation", "(Ljava/lang/String;Ljava/lang/String;I)V",
              kvtest::java_string("code"), kvtest::java_string("word"), 4);
    ASSERT_EQ(2u, host.engine->get_queue_size());
    auto* commit = static_cast<const CommitOperation*>(host.engine->get_queued(0));
    EXPECT_EQ(3u, commit->text.size());
    EXPECT_EQ(CommitOperation::kText, commit->mode);
    auto* add = static_cast<const AddUserwordOperation*>(host.engine->get_queued(1));
    EXPECT_EQ(u16(u"word"), add->word);
    EXPECT_EQ(u16(u"code"), add->code);
}

TEST(NativesTest, WithoutAnEngineEveryNativeAnswersNone) {
    BridgeHost host;
    imeCoreHandle = nullptr;
    jobject m = host.marovia;
    EXPECT_EQ(nullptr, call_object(m, "getInlineText", "()Ljava/lang/String;"));
    EXPECT_EQ(9, call_int(m, "getCandidateItemSource", "(I)I", 0));
    EXPECT_EQ(-1, call_int(m, "getKeyId", "(Ljava/lang/String;)I", kvtest::java_string("a")));
    EXPECT_EQ(-1, call_int(m, "getDefaultKeyId", "()I"));
    EXPECT_FALSE(kvtest::call_bool(m, "isClickTransMode", "()Z"));
    EXPECT_EQ(0, call_int(m, "getMaroviaTicks", "()I"));
    EXPECT_EQ(0, call_int(m, "getCallbackTicks", "()I"));
    call_void(m, "fireCleanupOperation", "()V");
    call_void(m, "processEvent", "()V");
    call_void(m, "unInitialImeCore", "()V");
    call_void(m, "unInitialImeCore", "()V");
    imeCoreHandle = host.engine.get();
    EXPECT_EQ(0u, host.engine->get_queue_size());
}

TEST(NativesTest, UserWordNativesStoreWordCodeAndKind) {
    BridgeHost host;
    jobject m = host.marovia;
    call_void(m, "fireAddAdOperation", "(Ljava/lang/String;)V", kvtest::java_string("ad"));
    call_void(m, "fireDeleteAdOperation", "(Ljava/lang/String;)V", kvtest::java_string("old"));
    call_void(m, "fireDeleteUserWordOperation", "(Ljava/lang/String;Ljava/lang/String;IZ)V",
              kvtest::java_string("key"), kvtest::java_string("phrase"), 4, JNI_TRUE);
    call_void(m, "fireConfigChangeOperation", "()V");
    ASSERT_EQ(4u, host.engine->get_queue_size());
    auto* add = static_cast<const AddUserwordOperation*>(host.engine->get_queued(0));
    EXPECT_EQ(u16(u"ad"), add->word);
    EXPECT_TRUE(add->code.empty());
    EXPECT_EQ(7, add->kind);
    auto* remove_ad = static_cast<const DeleteUserwordOperation*>(host.engine->get_queued(1));
    EXPECT_EQ(u16(u"old"), remove_ad->word);
    EXPECT_TRUE(remove_ad->code.empty());
    EXPECT_EQ(7, remove_ad->kind);
    EXPECT_EQ(0, remove_ad->flag);
    auto* remove = static_cast<const DeleteUserwordOperation*>(host.engine->get_queued(2));
    EXPECT_EQ(u16(u"phrase"), remove->word);
    EXPECT_EQ(u16(u"key"), remove->code);
    EXPECT_EQ(4, remove->kind);
    EXPECT_EQ(1, remove->flag);
    EXPECT_EQ(1, static_cast<const ConfigChangedOperation*>(host.engine->get_queued(3))->value);
}

TEST(NativesTest, MissingSurfaceOrRecordAnswersNone) {
    BridgeHost host;
    LanguageConfig language("en");
    host.driver->current_language = &language;
    host.driver->filters.add_unique(u16(u"a"));
    host.driver->filters.set_active_index(0);
    host.driver->userwords.add_item(u16(u"w"), 0, 0);
    host.driver->cloud_parameters.add_code(5);
    jobject m = host.marovia;
    jobject info = kvtest::new_object("com/quenlo/inkwarden5/ui/SoftKeyInfo");
    const char key_sig[] = "(ILcom/quenlo/inkwarden5/ui/SoftKeyInfo;)V";

    // A language without a current surface.
    EXPECT_EQ(-1, call_int(m, "getDefaultKeyId", "()I"));
    EXPECT_EQ(-1, call_int(m, "getKeyId", "(Ljava/lang/String;)I", kvtest::java_string("a")));
    EXPECT_EQ(nullptr, call_object(m, "getAllKeyId", "()[I"));
    EXPECT_EQ(nullptr, call_object(m, "getSurfaceTemplate", "()Ljava/lang/String;"));
    EXPECT_EQ(0, call_int(m, "getSurfaceExtraElementsCount", "()I"));
    call_void(m, "updateKey", key_sig, 0, info);
    EXPECT_EQ(Calls{}, recorded_calls(info));

    // Null records are left alone and answer null.
    FakeSurface surface;
    surface.add_keys(1);
    surface.keys[0]->titles[ISoftKeyScript::kMainTitle] = u16string();
    host.driver->surface = &surface;
    call_void(m, "updateKey", key_sig, 0, nullptr);
    EXPECT_EQ(nullptr, call_object(m, "getInlineInfo", kExplicitInfoSig, nullptr));
    EXPECT_EQ(nullptr, call_object(m, "getExplicitInfo", kExplicitInfoSig, nullptr));
    EXPECT_EQ(nullptr, call_object(m, "getFilterItem", kFilterSig, 0, nullptr));
    EXPECT_EQ(nullptr, call_object(m, "getActiveFilterItem", kActiveFilterSig, nullptr));
    EXPECT_EQ(nullptr, call_object(m, "getUserWordItem", kCandidateSig, 0, nullptr));
    EXPECT_EQ(nullptr, call_object(m, "getCloudParameters", kCloudParametersSig,
                                   kvtest::java_string("req"), nullptr));
    EXPECT_EQ(nullptr,
              call_object(m, "getCloudFeedback",
                          "(Lcom/quenlo/inkwarden5/engine/skyrel/CloudFeedback;)Lcom/quenlo/"
                          "inkwarden5/engine/skyrel/CloudFeedback;",
                          nullptr));
}

TEST(NativesTest, ArrayAnswersAreEmptyNotNull) {
    BridgeHost host;
    jobject m = host.marovia;
    jobject shortcuts = call_object(m, "getShortcutList", "()[Ljava/lang/String;");
    ASSERT_NE(nullptr, shortcuts);
    EXPECT_EQ(Calls{}, strings_of(shortcuts));
    jobject readings =
        call_object(m, "queryChinesePronunciation", "(Ljava/lang/String;)[Ljava/lang/String;",
                    kvtest::java_string("zz"));
    ASSERT_NE(nullptr, readings);
    EXPECT_EQ(Calls{}, strings_of(readings));
    EXPECT_EQ(0, call_int(m, "getStatisticDataCount", "()I"));
    EXPECT_EQ("", string_of(call_object(m, "getStatisticDataPath", "(I)Ljava/lang/String;", 3)));
}

TEST(NativesTest, StatisticsAreReadFromTheTable) {
    BridgeHost host;
    jobject m = host.marovia;
    host.driver->statistics.add_value("en_total", 4);
    host.driver->statistics.increment_bucket("en_nc_length", 1);
    const char kValueSig[] = "(Ljava/lang/String;)Ljava/lang/String;";
    EXPECT_EQ(2, call_int(m, "getStatisticDataCount", "()I"));
    EXPECT_EQ("en_nc_length", string_of(call_object(m, "getStatisticDataPath", "(I)Ljava/lang/String;", 1)));
    EXPECT_EQ("", string_of(call_object(m, "getStatisticDataPath", "(I)Ljava/lang/String;", 2)));
    EXPECT_EQ("", string_of(call_object(m, "getStatisticDataPath", "(I)Ljava/lang/String;", -1)));
    EXPECT_EQ("4", string_of(call_object(m, "getStatisticDataValue", kValueSig,
                                         kvtest::java_string("en_total"))));
    EXPECT_EQ("", string_of(call_object(m, "getStatisticDataValue", kValueSig,
                                        kvtest::java_string("unknown"))));
    EXPECT_EQ("", string_of(call_object(m, "getStatisticDataValue", kValueSig, nullptr)));
}

// Past 32 live local references the VM warns, which fails the test: each loop over host
// elements has to release them one by one.
TEST(NativesTest, LoopsOverManyElementsReleaseTheirLocalReferences) {
    BridgeHost host;
    const char sig[] = "(Ljava/lang/String;[Lcom/quenlo/inkwarden5/engine/skyrel/CloudResult;)V";
    call_void(host.marovia, "fireCloudResultOperation", sig, kvtest::java_string("ni"),
              cloud_results(40));
    EXPECT_EQ(20u, host.engine->get_cloud_result_operation()->get_result_count());
    for (int i = 0; i < 40; ++i) {
        const std::string key = "k" + std::to_string(100 + i);
        const u16string text(key.begin(), key.end());
        host.driver->shortcuts.add_keyed_item(text, text + u16(u"!"), i);
    }
    EXPECT_EQ(
        80u,
        strings_of(call_object(host.marovia, "getShortcutList", "()[Ljava/lang/String;")).size());
}

TEST(NativesTest, EveryCachedHostMethodIsFound) {
    BridgeHost host;
    const jmethodID ids[] = {s_jKeyInfo_update,
                             s_jCandidateItem_setData,
                             s_jFilterItem_setData,
                             s_jExplicitInfo_reset,
                             s_jExplicitInfo_setData,
                             jmethodSize,
                             jmethodGetWidth,
                             jmethodGetHeight,
                             jmethodGetX,
                             jmethodGetY,
                             jmethodGetAction,
                             s_jCloudFeedback_setData,
                             s_jCloudParameters_setData,
                             jmethodGetCandidate,
                             jmethodGetEvidence,
                             jmethodGetTag};
    for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i) {
        EXPECT_NE(nullptr, ids[i]) << i;
    }
    EXPECT_NE(nullptr, s_jString);
}

TEST(NativesTest, CloudFeedbackFillsTheRecord) {
    BridgeHost host;
    host.driver->cloud_feedback.set(u16(u"first"), u16(u"second"));
    jobject record = kvtest::new_object("com/quenlo/inkwarden5/engine/skyrel/CloudFeedback");
    jobject answer = call_object(host.marovia, "getCloudFeedback",
                                 "(Lcom/quenlo/inkwarden5/engine/skyrel/CloudFeedback;)Lcom/quenlo/"
                                 "inkwarden5/engine/skyrel/CloudFeedback;",
                                 record);
    EXPECT_TRUE(jni_env()->IsSameObject(record, answer));
    EXPECT_EQ(Calls{"setData(first, second)"}, recorded_calls(record));
}
