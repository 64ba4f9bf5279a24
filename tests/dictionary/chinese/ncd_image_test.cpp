/*
 * Builds small Chinese dictionary images in memory, opens them and checks what the loaded tables,
 * node readers and phrase iterators give back. A spec describes the image, and the builder turns
 * it into bytes plus a map from token path to node position that supplies the expected positions.
 * Phrase iteration starts from a result_set, filled by hand or by the collector; the iterator is
 * stepped while it returns 1 and then freed. The bigram table tests open a store over a file
 * record, initialise the tables from it, and free them before closing the store.
 */
#include "dictionary/chinese/ncd_image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/chinese/ncd_bigram.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/image_store.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/dictionary/image_fixture.h"

namespace {

using kvtest::ChineseImageSpec;
using kvtest::OpenedChineseImage;

// Two of the four phrases share the path of zhong, so one node holds several texts; the other two
// lie on longer paths that begin with zhong. Paths are computed from plan.tokens, so the spec has
// to exist before its phrases can be filled in.
ChineseImageSpec small_pinyin() {
    ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
    auto path = [&](const char* s) { return kvtest::pinyin_path(plan.tokens, s); };
    plan.phrases = {
        {u"\u4E2D", path("zhong"), 200},
        {u"\u949F", path("zhong"), 150},
        {u"\u4E2D\u56FD", path("zhong guo"), 180},
        {u"\u4E2D\u5348", path("zhong wu"), 90},
    };
    plan.fixed_phrases = {u"\u4E2D\u56FD"};
    return plan;
}

// The spec is taken by value, so setting the version leaves the caller's copy alone and one spec
// can be built at several versions. Tests that need node positions call build_chinese_image
// themselves, because only the bytes survive here.
std::vector<uint8_t> built(ChineseImageSpec plan, const char* version) {
    plan.struct_version = version;
    return kvtest::build_chinese_image(plan).bytes;
}

TEST(NcdImageTest, BothStructureVersionsLoadTheSameTablesOnlyTheNewerAFixedPhraseTable) {
    OpenedChineseImage older(built(small_pinyin(), "5.008"), NCD_IMAGE_PINYIN, "5.008");
    OpenedChineseImage newer(built(small_pinyin(), "5.009"), NCD_IMAGE_PINYIN, "5.009");
    ASSERT_EQ(older.load_result(), 0);
    ASSERT_EQ(newer.load_result(), 0);
    for (int s = 0; s < NCD_SECTION_COUNT; ++s) {
        if (s == NCD_E_FIXED_PHRASES) continue;
        SCOPED_TRACE(s);
        // Fatal because the memcmp below applies the older length to both buffers; with unequal
        // lengths it could run past the end of the newer one.
        ASSERT_EQ(older.context()->lengths[s], newer.context()->lengths[s]);
        EXPECT_EQ(older.context()->offsets[s], newer.context()->offsets[s]);
        // A section can be without a buffer, as the stroke table is in the next test, and memcmp
        // must not be given null.
        if (older.context()->buffers[s] != nullptr) {
            EXPECT_EQ(std::memcmp(older.context()->buffers[s], newer.context()->buffers[s],
                                  older.context()->lengths[s]),
                      0);
        }
    }
    EXPECT_EQ(older.context()->buffers[NCD_E_FIXED_PHRASES], nullptr);
    // One fixed phrase of two characters gives 20 bytes, and the first little-endian unit is its
    // first character.
    ASSERT_EQ(newer.context()->lengths[NCD_E_FIXED_PHRASES], 20u);
    EXPECT_EQ(ncd_le16(newer.context()->buffers[NCD_E_FIXED_PHRASES]), 0x4E2Du);
    EXPECT_EQ(older.context()->token_count, 63u);
    EXPECT_EQ(older.context()->dfa26.size_word, 660u);
    EXPECT_EQ(older.context()->dfa9.kind, NCD_DFA_KIND_9);
    // Pointers are compared, not contents: both automata use one state array, so a change made
    // through one is seen through the other.
    EXPECT_EQ(older.context()->dfa_26_v.states, older.context()->dfa26.states);
}

// The last constructor argument says whether a stroke image is present. The section's offset is
// recorded either way, so a null buffer does not mean that the file lacks the section.
TEST(NcdImageTest, StrokeTableIsCopiedOnlyWithAStrokeImage) {
    std::vector<uint8_t> bytes = built(small_pinyin(), "5.008");
    OpenedChineseImage plain(bytes, NCD_IMAGE_PINYIN, "5.008", 0);
    OpenedChineseImage with_strokes(bytes, NCD_IMAGE_PINYIN, "5.008", 1);
    ASSERT_EQ(plain.load_result(), 0);
    ASSERT_EQ(with_strokes.load_result(), 0);
    EXPECT_EQ(plain.context()->buffers[NCD_S3_STROKES], nullptr);
    EXPECT_NE(with_strokes.context()->buffers[NCD_S3_STROKES], nullptr);
    EXPECT_EQ(plain.context()->offsets[NCD_S3_STROKES],
              with_strokes.context()->offsets[NCD_S3_STROKES]);
}

// Offsets from the end of a 5.008 pinyin image: final word, then S1's length.
TEST(NcdImageTest, LengthsThatDoNotFitTheFileOrTheReadersFailTheLoad) {
    const std::vector<uint8_t> good = built(small_pinyin(), "5.008");
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Stores v low byte first in the four bytes that begin back bytes before the end. With back 8
    // that is S1's length, and the final word stays as it was.
    auto length_at_end = [](std::vector<uint8_t>& b, size_t back, uint32_t v) {
        size_t at = b.size() - back;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // 0x7FFFFFF0 is still positive as a signed 32-bit number, so it has to fail for its size and
    // not for its sign. The 35-byte case leaves 3 bytes after the 32-byte header, less than one
    // length word.
    const Case cases[] = {
        {"S1 length beyond the file",
         [&](std::vector<uint8_t>& b) { length_at_end(b, 8, 0x7FFFFFF0); }},
        {"only the header", [](std::vector<uint8_t>& b) { b.resize(32); }},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
        {"three bytes of data", [](std::vector<uint8_t>& b) { b.resize(35); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so no case inherits the damage of the one before.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        OpenedChineseImage image(bytes, NCD_IMAGE_PINYIN, "5.008");
        EXPECT_EQ(image.load_result(), -1);
    }
    // A zhuyin image read as pinyin finds no automata where they should be.
    ChineseImageSpec zhuyin = kvtest::zhuyin_spec();
    // Loading these bytes as zhuyin first shows that the image itself is usable, so the failure
    // below comes from the kind alone.
    OpenedChineseImage as_zhuyin(built(zhuyin, "5.008"), NCD_IMAGE_ZHUYIN, "5.008");
    EXPECT_EQ(as_zhuyin.load_result(), 0);
    EXPECT_EQ(as_zhuyin.context()->token_count, 246u);
    OpenedChineseImage as_pinyin(built(zhuyin, "5.008"), NCD_IMAGE_PINYIN, "5.008");
    EXPECT_EQ(as_pinyin.load_result(), -1);
}

TEST(NcdImageTest, ReadingAndCostTablesOfTheWrongSizeAreRefused) {
    // A reading table one record short: the image is rebuilt with R's length word changed and
    // one record dropped.
    ChineseImageSpec plan = small_pinyin();
    std::vector<uint8_t> bytes = built(plan, "5.008");
    OpenedChineseImage image(bytes, NCD_IMAGE_PINYIN, "5.008");
    ASSERT_EQ(image.load_result(), 0);
    uint32_t r_at = image.context()->offsets[NCD_R_READINGS];
    // Everything before the table, then everything from its second record on: the first 6-byte
    // record is left out. 128958 bytes are 21493 records, so 21492 remain.
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + r_at);
    shorter.insert(shorter.end(), bytes.begin() + r_at + 6, bytes.end());
    // The length word follows the section's data, so it has moved down by 6 too. It is rewritten
    // to 128952, stored as B8 F7 01 00, to agree with the shortened data; only the table's size is
    // then wrong.
    uint32_t len_at = r_at + 128958 - 6;
    uint32_t short_length = 128958 - 6;
    for (int i = 0; i < 4; ++i) shorter[len_at + i] = static_cast<uint8_t>(short_length >> (8 * i));
    OpenedChineseImage short_readings(shorter, NCD_IMAGE_PINYIN, "5.008");
    EXPECT_EQ(short_readings.load_result(), -1);

    plan.costs.assign(256, 7);
    OpenedChineseImage costs(built(plan, "5.008"), NCD_IMAGE_PINYIN, "5.008");
    ASSERT_EQ(costs.load_result(), 0);
    // 256 four-byte costs fill 1024 bytes, and the entry at byte 1020 is the last one.
    EXPECT_EQ(ncd_le32(costs.context()->buffers[NCD_S4_COSTS] + 4 * 255), 7u);
}

// The kind selects the spec and the reader functions the test calls; the name becomes part of the
// test's name.
struct NodeCase {
    uint32_t kind;
    const char* name;
};

class NcdNodeLayoutTest : public ::testing::TestWithParam<NodeCase> {};

// 300 phrases of one node: count low byte 44, bits 6-7 of the next byte 01.
TEST_P(NcdNodeLayoutTest, ANodeOfThreeHundredPhrasesYieldsThemAll) {
    const bool zhuyin = GetParam().kind == NCD_IMAGE_ZHUYIN;
    ChineseImageSpec plan = zhuyin ? kvtest::zhuyin_spec() : small_pinyin();
    plan.phrases.clear();
    // The texts run from U+4E00 to U+4F2B without repeats. Priorities run from 0 to 255 and then
    // from 0 to 44 again, so the order check below has to accept equal neighbours.
    for (int i = 0; i < 300; ++i) {
        plan.phrases.push_back({std::u16string(1, static_cast<char16_t>(0x4E00 + i)),
                                {5, 9},
                                static_cast<uint8_t>(i % 256)});
    }
    kvtest::BuiltChineseImage image = kvtest::build_chinese_image(plan);
    OpenedChineseImage opened(image.bytes, GetParam().kind, "5.008");
    ASSERT_EQ(opened.load_result(), 0);
    uint32_t node = image.nodes.at({5, 9});
    image_store* store = opened.store();
    uint32_t h = zhuyin ? ncps_img_read_header(store, node) : ncd_img_read_header(store, node);
    // The count occupies the two bytes just before the text area: 300 = 1 * 256 + 44. The shift by
    // 6 drops the other bits of the second byte.
    uint32_t counts = ncd_node_text_area(node, h, zhuyin) - 2;
    EXPECT_EQ(ncd_img_read_bytes(store, counts, 1), 44u);
    EXPECT_EQ(ncd_img_read_bytes(store, counts + 1, 1) >> 6, 1u);
    EXPECT_EQ(
        zhuyin ? ncps_img_read_num_phrase(store, node, h) : ncd_img_read_num_phrase(store, node, h),
        300);

    result_set record;
    std::memset(&record, 0, sizeof(record));
    record.node_position = node;
    record.node_header = static_cast<uint16_t>(h);
    ncd_phrase_iter iter;
    // Only the initialisation differs by kind; stepping and freeing use the same functions for
    // both.
    if (zhuyin) {
        ncps_phrase_iter_init(store, &iter, &record);
    } else {
        ncd_phrase_iter_init(store, &iter, &record);
    }
    // 256 is above every 8-bit priority, so the first phrase passes the order check.
    int produced = 0, last_priority = 256;
    bool falling = true;
    while (ncd_phrase_iter_next(&iter, 0) == 1) {
        ++produced;
        falling = falling && iter.priority <= last_priority;
        last_priority = iter.priority;
    }
    ncd_phrase_iter_free(&iter);
    EXPECT_EQ(produced, 300);
    EXPECT_TRUE(falling);  // row order is phrase-number order, highest priority first
}

INSTANTIATE_TEST_SUITE_P(Layouts, NcdNodeLayoutTest,
                         ::testing::Values(NodeCase{NCD_IMAGE_PINYIN, "pinyin"},
                                           NodeCase{NCD_IMAGE_ZHUYIN, "zhuyin"}),
                         [](const ::testing::TestParamInfo<NodeCase>& info) {
                             // GoogleTest needs these names to be unique and free of spaces or
                             // punctuation, which a new NodeCase has to respect.
                             return std::string(info.param.name);
                         });

// One node holds three two-character texts, in rows 0 to 2. The first two share their first
// character, so a prefix search can return more than one row; the last two share a priority, so
// the order of ties shows. record_ points at that node, and a test adds a mode and range where it
// needs them.
class NcdRangeTest : public ::testing::Test {
protected:
    // Each member is derived from the one before: spec, image, opened image, record. If the load
    // fails, the fatal check leaves SetUp and GoogleTest skips the test body, so no test uses a
    // half-filled record.
    void SetUp() override {
        spec_ = small_pinyin();
        spec_.phrases = {
            {u"\u4E2D\u56FD", {23, 47, 7, 58}, 5},  // 中国
            {u"\u4E2D\u570B", {23, 47, 7, 58}, 9},  // 中國
            {u"\u7A2E\u679C", {23, 47, 7, 58}, 9},  // 種果
        };
        image_ = kvtest::build_chinese_image(spec_);
        opened_.reset(new OpenedChineseImage(image_.bytes, NCD_IMAGE_PINYIN, "5.008"));
        ASSERT_EQ(opened_->load_result(), 0);
        std::memset(&record_, 0, sizeof(record_));
        record_.node_position = image_.nodes.at({23, 47, 7, 58});
        record_.node_header =
            static_cast<uint16_t>(ncd_img_read_header(opened_->store(), record_.node_position));
    }
    ChineseImageSpec spec_;
    kvtest::BuiltChineseImage image_;
    std::unique_ptr<OpenedChineseImage> opened_;
    result_set record_;
};

TEST_F(NcdRangeTest, WholeLengthTextsMatchOnlyExactly) {
    const vqunicode_t zhongguo[] = {0x4E2D, 0x56FD, 0};
    int first, end;
    // The argument after the length decides whether a text as long as the node's own texts may
    // match. With 0 the two-character text finds nothing and both bounds are -1; with 1 it finds
    // its own row as the half-open range from 0 to 1.
    ncd_find_phrase_range(opened_->store(), zhongguo, 2, 0, &record_, &first, &end);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(end, -1);
    ncd_find_phrase_range(opened_->store(), zhongguo, 2, 1, &record_, &first, &end);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 1);
    const vqunicode_t zhong[] = {0x4E2D, 0};
    ncd_find_phrase_range(opened_->store(), zhong, 1, 0, &record_, &first, &end);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 2);
    const vqunicode_t absent[] = {0x4E00, 0};
    ncd_find_phrase_range(opened_->store(), absent, 1, 0, &record_, &first, &end);
    // 0x4E00 sorts below all three texts. The range has to be empty, but where it lies is left
    // open.
    EXPECT_EQ(end - first, 0);
}

TEST_F(NcdRangeTest, RangeIterationRunsInFallingPriorityLaterTextsFirstOnTies) {
    // Texts in unit order: 中国 (5), 中國 (9), 種果 (9).
    record_.mode = NCD_RESULT_TEXT_RANGE;
    // The range covers all three rows with one character already matched, so iter.text starts at
    // the second character.
    record_.range_first = 0;
    record_.range_end = 3;
    record_.matched = 1;
    ncd_phrase_iter iter;
    ncd_phrase_iter_init(opened_->store(), &iter, &record_);
    std::vector<std::pair<vqunicode_t, int>> seen;
    while (ncd_phrase_iter_next(&iter, 0) == 1) {
        seen.push_back({iter.text[0], iter.priority});
        EXPECT_EQ(iter.text[1], 0);  // L - k units after the matched one
    }
    ncd_phrase_iter_free(&iter);
    const std::vector<std::pair<vqunicode_t, int>> expected = {
        {0x679C, 9}, {0x570B, 9}, {0x56FD, 5}};
    EXPECT_EQ(seen, expected);
}

TEST_F(NcdRangeTest, ChildEdgesAreFoundByLabelAndMustLieAfterTheirParent) {
    image_store* store = opened_->store();
    // Position 0 is the root. All three phrases share one path, so the root has a single child,
    // label 23 at index 0.
    uint32_t h = ncd_img_read_header(store, 0);
    int index = -1;
    int32_t child = ncd_find_child_edge(store, 0, 23, h, &index);
    EXPECT_EQ(child, static_cast<int32_t>(image_.nodes.at({23})));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ncd_find_child_edge(store, 0, 22, h, &index), -1);
    uint32_t leaf = record_.node_position;
    EXPECT_EQ(ncd_find_child_edge(store, leaf, 23, ncd_img_read_header(store, leaf), &index), -1);
}

TEST(NcpsCollectTest, SubtreeNodesWithLongerTextsBeginningWithTheTextAreCollected) {
    // The texts at {15, 200} are no longer than the search text, so that node is not collected
    // although it holds 中 itself. Each of the two nodes below it has a text that continues 中.
    ChineseImageSpec plan = kvtest::zhuyin_spec();
    plan.phrases = {
        {u"\u4E2D", {15, 200}, 5},
        {u"\u9418", {15, 200}, 4},
        {u"\u4E2D\u570B", {15, 200, 10, 60}, 9},
        {u"\u4E2D\u6587", {15, 200, 20, 61}, 3},
        {u"\u9418\u9336", {15, 200, 20, 61}, 2},
    };
    kvtest::BuiltChineseImage image = kvtest::build_chinese_image(plan);
    OpenedChineseImage opened(image.bytes, NCD_IMAGE_ZHUYIN, "5.008");
    ASSERT_EQ(opened.load_result(), 0);
    const vqunicode_t zhong[] = {0x4E2D, 0};
    // The array starts uninitialised, so only entries below the returned count may be read; the
    // fatal check on count guards the lines after it.
    result_set sets[4];
    int count =
        ncps_collect_phrase_nodes(opened.context(), opened.store(), zhong, 1, sets, 0, 4, 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(sets[0].node_position, image.nodes.at({15, 200, 10, 60}));
    EXPECT_EQ(sets[1].node_position, image.nodes.at({15, 200, 20, 61}));
    // This node holds 中文 in row 0 and 鐘錶 in row 1, since 0x4E2D sorts before 0x9418. Only row 0
    // begins with 中.
    EXPECT_EQ(sets[1].range_first, 0);
    EXPECT_EQ(sets[1].range_end, 1);
    EXPECT_EQ(sets[1].mode, NCD_RESULT_TEXT_RANGE);
    // This call writes to the same array and must leave sets[1] alone, because the iterator below
    // starts from it.
    EXPECT_EQ(ncps_collect_phrase_nodes(opened.context(), opened.store(), zhong, 1, sets, 0, 1, 0),
              1);  // the caller's room
    ncd_phrase_iter iter;
    ncps_phrase_iter_init(opened.store(), &iter, &sets[1]);
    ASSERT_EQ(ncps_phrase_iter_next(&iter, 1), 1);
    EXPECT_EQ(iter.text[0], 0x6587);  // the next character only
    EXPECT_EQ(ncps_phrase_iter_next(&iter, 1), 0);
    ncd_phrase_iter_free(&iter);
}

TEST(NcdPhraseCompareTest, AWordSortsBeforeItsOneCharacterExtension) {
    const vqunicode_t word[] = {0x4E2D, 0x56FD};
    EXPECT_EQ(ncd_cmp_phrase_unicode(word, 1, word, 2), -1);
    EXPECT_EQ(ncd_cmp_phrase_unicode(word, 2, word, 2), 0);
    const vqunicode_t other[] = {0x4E2D, 0x56FE};
    EXPECT_LT(ncd_cmp_phrase_unicode(word, 2, other, 2), 0);
}

class NcdBigramTest : public ::testing::Test {
protected:
    // The 4 by 4 matrix holds indexes into bigrams, not the values themselves. Classes (1, 2)
    // select element 1 * 4 + 2 = 6, which holds 3, and bigrams[3] is 33. Only the data version
    // varies between callers.
    std::vector<uint8_t> bigram(const std::string& data_version) {
        kvtest::BigramSpec plan;
        plan.data_version = data_version;
        plan.word_classes = {{10, {33, 34}}, {40, {99}}};
        plan.class_count = 4;
        plan.matrix.assign(16, 0);
        plan.matrix[1 * 4 + 2] = 3;
        plan.bigrams = {0, 11, 22, 33};
        plan.unigrams = {100, 200};
        plan.backoffs = {300, 400};
        plan.word_in_class = {7, 8};
        plan.class_table = {{0, 1}, {1, 0}};
        return kvtest::build_bigram_image(plan);
    }
};

TEST_F(NcdBigramTest, WordClassesOfListedNodesAndNoneForOthers) {
    std::vector<uint8_t> bytes = bigram("1.0");
    dictionary_file file = kvtest::memory_record(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                 VQ_MEMORY_HOST, VQ_BigramFile);
    image_store* store = store_open(&file, VQ_IMAGE_HEADER_SIZE, 0);
    ncd_bigram_tables tables;
    ASSERT_EQ(ncd_init_bigram(&tables, store), 0);
    EXPECT_EQ(ncd_img_read_bigram(&tables, 10, 0), 33u);
    EXPECT_EQ(ncd_img_read_bigram(&tables, 10, 1), 34u);
    EXPECT_EQ(ncd_img_read_bigram(&tables, 40, 0), 99u);
    // 65535 is the answer for no word class, here because node 11 is not listed.
    EXPECT_EQ(ncd_img_read_bigram(&tables, 11, 0), 65535u);
    EXPECT_EQ(ncd_img_read_bigram(&tables, 40, 5000), 65535u);  // beyond the id area
    EXPECT_EQ(ncd_get_class_bi(&tables, 1, 2), 3u);
    EXPECT_EQ(ncd_get_bi_prob(&tables, ncd_get_class_bi(&tables, 1, 2)), 33u);
    EXPECT_EQ(ncd_get_class_uni(&tables, 1), 200u);
    EXPECT_EQ(ncd_get_class_bow(&tables, 0), 400u);
    // Only two unigrams were built, so class 2 is past the end; the answer is 0, not the 65535
    // used for word classes.
    EXPECT_EQ(ncd_get_class_uni(&tables, 2), 0u);  // no such class
    EXPECT_EQ(ncd_get_wic(&tables, 1), 8u);
    // 0x45 is 2 * 32 + 5, which gives class 2 and index 5.
    EXPECT_EQ(ncd_get_class(0x45), 2u);
    EXPECT_EQ(ncd_get_wic_index(0x45), 5u);
    ncd_free_bigram(&tables);
    // Lookups on freed tables still have to answer, so ncd_free_bigram must leave them in an empty
    // state and not with stale pointers.
    EXPECT_EQ(ncd_img_read_bigram(&tables, 10, 0), 65535u);
    store_close(store);
}

TEST_F(NcdBigramTest, AnImageOfAnotherDataVersionDoesNotMatch) {
    std::vector<uint8_t> same = bigram("1.0"), other = bigram("2.0");
    std::vector<uint8_t> main_image = built(small_pinyin(), "5.008");
    // The vector is taken by reference because a by-value parameter would hand out a pointer into
    // a copy that dies when the lambda returns.
    auto record = [](std::vector<uint8_t>& b) {
        return kvtest::memory_record(b.data(), static_cast<uint32_t>(b.size()), VQ_MEMORY_HOST);
    };
    dictionary_file main_file = record(main_image), same_file = record(same),
                    other_file = record(other);
    // small_pinyin sets no data version of its own, so this relies on the base spec carrying one
    // that matches 1.0.
    EXPECT_EQ(ncd_bigram_version_matches(&same_file, &main_file), 1);
    EXPECT_EQ(ncd_bigram_version_matches(&other_file, &main_file), 0);
}

TEST_F(NcdBigramTest, AMatrixLargerThanItsSectionIsRefused) {
    std::vector<uint8_t> bytes = bigram("1.0");
    // K is the last word of section 0, just before its length.
    size_t k_at = bytes.size() - 8;
    // Overwrites the low byte of K. A matrix of 200 * 200 = 40000 cells cannot fit a section built
    // for 16.
    bytes[k_at] = 200;
    dictionary_file file =
        kvtest::memory_record(bytes.data(), static_cast<uint32_t>(bytes.size()), VQ_MEMORY_HOST);
    image_store* store = store_open(&file, VQ_IMAGE_HEADER_SIZE, 0);
    ncd_bigram_tables tables;
    EXPECT_EQ(ncd_init_bigram(&tables, store), -1);
    // The tables are freed even after the failed call, so ncd_init_bigram must leave them in a
    // state that ncd_free_bigram accepts.
    ncd_free_bigram(&tables);
    store_close(store);
}

}  // namespace
