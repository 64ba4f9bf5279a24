#include "dictionary/chinese/ncd_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_ngram.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/nerith_memory.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/graph_search_fixture.h"

namespace {

int tag(char c) {
    return c;
}

TEST(NcdBinaryHeapTest, FullHeapRefusesAndEmptyHeapGivesNothing) {
    ncd_binary_heap* heap = ncd_binary_heap_init(2);
    ASSERT_NE(heap, nullptr);
    int32_t key = 77;
    EXPECT_EQ(ncd_binary_heap_remove_first(heap, &key), nullptr);
    EXPECT_EQ(key, 77);  // untouched
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(ncd_binary_heap_insert(heap, 1, &a), 0);
    EXPECT_EQ(ncd_binary_heap_insert(heap, 2, &b), 0);
    EXPECT_EQ(ncd_binary_heap_insert(heap, 3, &c), -1);
    EXPECT_EQ(heap->count, 2);
    EXPECT_EQ(ncd_binary_heap_remove_first(heap, &key), &b);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(ncd_binary_heap_remove_first(heap, &key), &a);
    EXPECT_EQ(ncd_binary_heap_remove_first(heap, nullptr), nullptr);
    ncd_binary_heap_close(heap);
}

TEST(NcdBinaryHeapTest, EqualKeysStayBelowEarlierAndLeftChildWinsTies) {
    ncd_binary_heap* heap = ncd_binary_heap_init(8);
    int r = tag('r'), l = tag('l'), m = tag('m'), x = tag('x');
    ncd_binary_heap_insert(heap, 9, &r);
    ncd_binary_heap_insert(heap, 5, &l);
    ncd_binary_heap_insert(heap, 5, &m);  // equal to l: stays below it
    ncd_binary_heap_insert(heap, 1, &x);
    EXPECT_EQ(heap->entries[1].value, &l);
    EXPECT_EQ(heap->entries[2].value, &m);
    // After the root leaves, the two equal children tie: the left one rises.
    std::vector<int*> order;
    while (void* v = ncd_binary_heap_remove_first(heap, nullptr))
        order.push_back(static_cast<int*>(v));
    EXPECT_EQ(order, (std::vector<int*>{&r, &l, &m, &x}));
    ncd_binary_heap_close(heap);
}

TEST(NcdBinaryHeapTest, KeysCompareSigned) {
    ncd_binary_heap* heap = ncd_binary_heap_init(4);
    int neg = 0, pos = 0;
    ncd_binary_heap_insert(heap, static_cast<int32_t>(0x80000001u), &neg);  // source byte 128
    ncd_binary_heap_insert(heap, 1, &pos);
    EXPECT_EQ(ncd_binary_heap_remove_first(heap, nullptr), &pos);
    ncd_binary_heap_close(heap);
}

TEST(NcdScoringOptionsTest, OnlyZeroOrOneChangesABit) {
    struct Row {
        uint32_t before;
        int id, on;
        uint32_t after;
    } rows[] = {
        {0, 1, 1, 1}, {0, 2, 1, 2}, {0, 3, 1, 4}, {7, 2, 0, 5},
        {0, 1, 2, 0}, {5, 3, 2, 5}, {0, 4, 1, 0}, {0, 0, 1, 0},
    };
    for (const Row& row : rows) {
        uint32_t options = row.before;
        EXPECT_EQ(ncd_set_scoring_options(&options, row.id, row.on), 0);
        EXPECT_EQ(options, row.after) << row.id << " " << row.on;
    }
    EXPECT_EQ(ncd_get_scoring_options(4, 3), 1);
    EXPECT_EQ(ncd_get_scoring_options(4, 2), 0);
    EXPECT_EQ(ncd_get_scoring_options(0xff, 4), 0);
}

TEST(NcdScoringTest, UserAssociationScoresByLength) {
    const int p = 40;
    EXPECT_EQ(ncud_association_score(1, p, 0), 254 | (p + 150) << 8);
    EXPECT_EQ(ncud_association_score(2, p, 0), 253 | (p + 130) << 8);
    EXPECT_EQ(ncud_association_score(10, p, 0), 245 | (p + 10) << 8);
    EXPECT_EQ(ncud_association_score(3, p, 1), 252 | p << 8);  // a cell lemma keeps P
}

TEST(NcdScoringTest, LengthBonus) {
    const int expected[] = {0, 1, 5, 10, 20, 40, 60, 80, 100, 120, 120};
    for (int n = 0; n <= 10; ++n) EXPECT_EQ(ncd_length_bonus(n), expected[n]) << n;
}

TEST(NcdScoringTest, MixedLanguage) {
    // q = 210 + 100 for priority 7.
    struct Row {
        int n, p, m;
        uint32_t s, options;
        uint32_t expected;
    } rows[] = {
        {1, 7, 1, 3, 0, 0x03fffffbu},                    // single letter without option 1
        {1, 7, 1, 3, 1, 0x032f0000u | (310 + 1 + 150)},  // with option 1, m = 1
        {1, 7, 2, 3, 1, 0x03000000u},                    // with option 1, m > 1
        {4, 7, 4, 0, 0, 0x620000u | (310 + 20 + 150)},   // n = m
        {5, 7, 3, 0, 0, 0x620000u | (310 - 2 + 100)},    // n > m
        {2, 7, 3, 0, 0, 0},                              // n < m
    };
    for (const Row& r : rows) {
        EXPECT_EQ(
            static_cast<uint32_t>(ncd_mixed_language_scoring_func(r.n, r.p, r.m, r.s, r.options)),
            r.expected)
            << r.n << " " << r.m << " " << r.options;
    }
}

ncd_phrase_score_input input(int k, int length, int s, int p, int e = 0, int pc = 0) {
    ncd_phrase_score_input in;
    std::memset(&in, 0, sizeof(in));
    in.kind = k;
    in.length = length;
    in.matched = s;
    in.priority = p;
    in.errors = e;
    in.partial_count = pc;
    return in;
}

TEST(NcdScoringTest, PhraseScoresFullAndDoublePinyin) {
    ncd_search_handle sp;
    std::memset(&sp, 0, sizeof(sp));
    sp.shuangpin = 1;
    ncd_search_handle typed;
    std::memset(&typed, 0, sizeof(typed));
    typed.typed_letter_count = 3;
    struct Row {
        const char* what;
        ncd_phrase_score_input in;
        uint32_t options;
        ncd_search_handle* handle;
        uint32_t expected;
    } rows[] = {
        // k5 single character: class 98 full, 100 double; base P, lb(1) + 100.
        {"k5 L1 full", input(5, 1, 1, 200), 0, nullptr, 98u << 16 | (1 + 200 + 100)},
        {"k5 L1 double", input(5, 1, 1, 200), 0, &sp, 100u << 16 | (1 + 200 + 100)},
        // k5 over two positions: corrections straight away, then the length part: + 2s.
        {"k5 L2 full", input(5, 2, 4, 220), 0, nullptr, 98u << 16 | (20 + 220 + 8 + 100)},
        // option 1 with s >= 2: +60.
        {"k5 L2 o1", input(5, 2, 4, 220), 1, nullptr, 98u << 16 | (20 + 220 + 8 + 60 + 100)},
        // k9: full 98, double 99; P above 199 leaves an image phrase alone in full pinyin.
        {"k9 P220 full", input(9, 2, 3, 220), 0, nullptr, 98u << 16 | (10 + 220 + 100)},
        {"k9 P220 double", input(9, 2, 3, 220), 0, &sp, 99u << 16 | (10 + 220 + 100)},
        {"k9 P150 full", input(9, 2, 3, 150), 0, nullptr, 98u << 16 | (10 + 150 - 30 + 100)},
        {"k9 P150 o1", input(9, 2, 3, 150), 1, nullptr, 97u << 16 | (10 + 150 + 100)},
        // k1 exact without corrections: class 98, base P - 10.
        {"k1 exact", input(1, 2, 2, 100), 0, nullptr, 98u << 16 | (5 + 90 + 100)},
        // k1 with two partial tokens: the partial-run bonus.
        {"k1 partial run", input(1, 2, 2, 100, 0, 2), 0, nullptr, 98u << 16 | (5 + 90 + 15 + 100)},
        // k0: P + 50L, no length part.
        {"k0", input(0, 2, 3, 100), 0, nullptr, 47u << 16 | (10 + 200 + 100)},
        // k4 without context: lenflag: + 2s + 8L.
        {"k4", input(4, 2, 3, 100), 0, nullptr, 56u << 16 | (10 + 100 + 6 + 16 + 100)},
        // k4 single character with option 1 over one position: class 47, + 30.
        {"k4 o1 L1", input(4, 1, 1, 100), 1, nullptr, 47u << 16 | (1 + 130 + 8 + 100)},
        // k3 long prediction: class 45 + 7, base P.
        {"k3 long", input(3, 5, 13, 100), 0, nullptr, 52u << 16 | (120 + 100 + 100)},
        // Corrections: t = min(base, 255) - 8e, k5: t >> 1; corrected full match without typed
        // letters drops to class 0x61 less 70.
        {"k5 e2", input(5, 2, 4, 220, 2), 0, nullptr,
         0x610000u | (20 + ((220 - 16) >> 1) + 8 + 100 - 70)},
        {"k5 e2 typed", input(5, 2, 4, 220, 2), 0, &typed,
         98u << 16 | (20 + ((220 - 16) >> 1) + 8 + 100)},
        // More than 30 corrections: scored as k0 with P + 50L, fewer-errors bonus lost.
        {"e31", input(5, 1, 1, 100, 31), 0, nullptr,
         46u << 16 | (1 + ((100 + 50 - 248) >> 2) + 50)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(static_cast<uint32_t>(ncd_phrase_score(r.handle, &r.in, r.options, nullptr)),
                  r.expected)
            << r.what;
    }
}

TEST(NcdScoringTest, PredictionKindSevenIgnoresPriority) {
    for (int p : {0, 100, 255}) {
        ncd_phrase_score_input in = input(7, 3, 2, p);
        in.source = 5;
        EXPECT_EQ(static_cast<uint32_t>(ncd_phrase_score(nullptr, &in, 0, nullptr)), 0x05fffffcu);
    }
}

// The merge over image phrase units of a small image.
class NcdMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
        auto path = [&](const char* s) { return kvtest::pinyin_path(plan.tokens, s); };
        plan.phrases = {
            {u"中", path("zhong"), 200},
            {u"钟", path("zhong"), 120},
            {u"国", path("guo"), 180},
            {u"中国", path("zhong guo"), 230},
        };
        built_ = kvtest::build_chinese_image(plan);
        image_ =
            std::make_unique<kvtest::OpenedChineseImage>(built_.bytes, NCD_IMAGE_PINYIN, "5.008");
        ASSERT_EQ(image_->load_result(), 0);
        auto record = [&](const char* s, uint8_t kind, uint8_t matched) {
            result_set r;
            std::memset(&r, 0, sizeof(r));
            r.node_position = built_.nodes.at(path(s));
            r.node_header =
                static_cast<uint16_t>(ncd_img_read_header(image_->store(), r.node_position));
            r.match_kind = kind;
            r.matched = matched;
            return r;
        };
        records_ = {record("zhong", 4, 2), record("zhong guo", 5, 4), record("guo", 4, 2)};
    }
    kvtest::BuiltChineseImage built_;
    std::unique_ptr<kvtest::OpenedChineseImage> image_;
    std::vector<result_set> records_;
};

using kvtest::text_of;

TEST_F(NcdMergeTest, NormalModeTakesUnitsInScoreOrderAndStepsEach) {
    merge_iter* iter = ncd_merge_iter_init(NCD_MERGE_NORMAL, 0, 8, 3, 0, 0, 0, 0, 0);
    ASSERT_NE(iter, nullptr);
    ncd_merge_iter_add(nullptr, nullptr, iter, image_->store(), records_.data(), 3,
                       NCD_MERGE_NORMAL, 0);
    EXPECT_EQ(iter->heap->count, 3);
    std::vector<std::u16string> texts;
    while (ncd_merge_iter_next(nullptr, iter, nullptr)) {
        auto* unit = reinterpret_cast<ncd_phrase_iter*>(iter->current);
        // Paging fetches the current unit's text itself: one step per candidate.
        if (unit->text == nullptr || unit->current == 0) {
            ASSERT_EQ(ncd_phrase_iter_next(unit, 0), 1);
        }
        texts.push_back(text_of(unit->text));
        if (texts.size() > 10) break;
    }
    // The kind-5 unit ranks first; then the kind-4 units by their scores.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], u"中国");
    ncd_merge_iter_close(iter);
    EXPECT_EQ(ncd_merge_iter_next(nullptr, nullptr, nullptr), 0);
}

TEST_F(NcdMergeTest, AssociationModeScoresByMatchedLengthLengthAndPriority) {
    merge_iter* iter = ncd_merge_iter_init(NCD_MERGE_ASSOCIATION, 0, 8, 3, 0, 0, 0, 0, 0);
    ncd_merge_iter_add(nullptr, nullptr, iter, image_->store(), records_.data(), 3,
                       NCD_MERGE_ASSOCIATION, 0);
    ASSERT_EQ(iter->heap->count, 3);
    int32_t key = 0;
    auto* first = static_cast<ncd_phrase_iter*>(ncd_binary_heap_remove_first(iter->heap, &key));
    EXPECT_EQ(text_of(first->text), u"中国");
    EXPECT_EQ(static_cast<uint32_t>(key), 4u << 24 | 230u << 8 | 253u);
    ncd_merge_iter_close(iter);
}

TEST_F(NcdMergeTest, UnitsBeyondTheHeapCapacityAreDropped) {
    // Two slots beside the key-word slots; the third record finds no slot.
    merge_iter* iter = ncd_merge_iter_init(NCD_MERGE_NORMAL, 0, 4, 3, 0, 0, 0, 0, 0);
    ncd_merge_iter_add(nullptr, nullptr, iter, image_->store(), records_.data(), 3,
                       NCD_MERGE_NORMAL, 0);
    EXPECT_EQ(iter->heap->count, 2);
    ncd_merge_iter_close(iter);
}

}  // namespace

namespace {

// Kind-4 phrases before the end are ranked by how well the rest of the input continues from
// where they end: from the guess matrix, or from the sentence lattice's partial sentences.
class NcdContextScoreTest : public ::testing::Test {
protected:
    NcdContextScoreTest() : image_({{"中", "zhong", 200}}) {
        matrix_ = static_cast<ncd_guess_matrix*>(nerith_malloc(sizeof(ncd_guess_matrix)));
        ncd_guess_clear_matrix(matrix_, NCD_GUESS_SIZE);
        image_.handle()->total_length = 8;
    }
    ~NcdContextScoreTest() override { nerith_free(matrix_); }
    kvtest::GraphSearchImage image_;
    ncd_guess_matrix* matrix_;
};

TEST_F(NcdContextScoreTest, FromTheGuessMatrix) {
    matrix_->cells[3][7].cost = 1500;
    ncd_score_context context = {nullptr, matrix_, 7, 1000};
    // Levels cost 3000 - 10 i: cost0 = 1000 + 3000.
    struct Row {
        int length, priority, matched;
        int expected;
    } rows[] = {
        {2, 100, 3, 4000 - 1500 - 1000 - 250},
        {1, 100, 3, 1250 + (1250 >> 5)},           // above 99: a little more
        {1, 50, 3, 4000 - 1500 - 1250 - 312},      // 10..99: unchanged
        {1, 5, 3, 657 - (((657 >> 3) * 5) >> 1)},  // at most 9: less
        {2, 100, 2, 0},                            // cell [2][7] empty
    };
    for (const Row& r : rows) {
        ncd_phrase_score_input in = input(4, r.length, r.matched, r.priority);
        EXPECT_EQ(ncd_context_score(image_.handle(), &in, &context), r.expected)
            << r.length << " " << r.priority;
    }
    // A path ending with a separator continues one position further.
    matrix_->cells[4][7].cost = 1000;
    ncd_phrase_score_input in = input(4, 2, 3, 100);
    in.path_ends_with_separator = 1;
    EXPECT_EQ(ncd_context_score(image_.handle(), &in, &context), 4000 - 1000 - 1000 - 250);
    // The context score lands in the value bits of a kind-4 phrase score.
    ncd_phrase_score_input k4 = input(4, 2, 3, 100);
    EXPECT_EQ(static_cast<uint32_t>(ncd_phrase_score(image_.handle(), &k4, 0, &context)),
              56u << 16 | (10 + 100 + 6 + 16 + 100 + 1250));
}

TEST_F(NcdContextScoreTest, FromTheSentenceLattice) {
    auto* work = static_cast<ncd_ngram_work*>(nerith_malloc(sizeof(ncd_ngram_work)));
    std::memset(work, 0, sizeof(*work));
    path_word rest;
    std::memset(&rest, 0, sizeof(rest));
    work->counts[8] = 1;  // reach flag at the input length
    work->counts[3] = 2;
    work->entries[3][0] = {nullptr, &rest, 900};
    work->entries[3][1] = {nullptr, &rest, 700};
    ncd_score_context context = {work, matrix_, 7, 1000};
    // Without a model the cost of a word before an entry is the entry's cost: best = 700 / 2
    // + 700 against 3d = 3000.
    ncd_phrase_score_input in = input(4, 2, 3, 100);
    EXPECT_EQ(ncd_context_score(image_.handle(), &in, &context), 3000 - (350 + 700));
    // A position the lattice never reached scores 0.
    in.matched = 5;
    EXPECT_EQ(ncd_context_score(image_.handle(), &in, &context), 0);
    nerith_free(work);
}

}  // namespace
