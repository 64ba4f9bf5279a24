// The zhuyin walks: the edge walk of the guess and the subtree collector of the result search.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/nerith_memory.h"
#include "support/chinese/graph_search_fixture.h"

namespace {

using kvtest::GraphSearchImage;

// Looks a token up by its spelling, so the tests can name letters and do not depend on how the
// table is numbered.
int zy(const char16_t* spelling) {
    return kvtest::token_number(kvtest::zhuyin_tokens(), kvtest::utf8(spelling));
}

// One byte per token, in path order: the form in which a phrase is entered in the image and its
// node looked up again.
std::vector<uint8_t> labels(std::initializer_list<const char16_t*> spellings) {
    std::vector<uint8_t> out;
    for (const char16_t* s : spellings) out.push_back(static_cast<uint8_t>(zy(s)));
    return out;
}

// All the phrases start with ㄇ ㄚ, so the node of 媽 lies on the path to each of the others. The
// weights matter too: 220 against 150 decides which child of ㄇ ㄚ ㄇ wins in the edge walk.
kvtest::ChineseImageSpec zhuyin_phrases() {
    kvtest::ChineseImageSpec plan = kvtest::zhuyin_spec();
    plan.phrases = {
        {u"媽", labels({u"ㄇ", u"ㄚ"}), 200},
        {u"媽媽", labels({u"ㄇ", u"ㄚ", u"ㄇ", u"ㄚ"}), 220},
        {u"媽咪", labels({u"ㄇ", u"ㄚ", u"ㄇ", u"ㄧ"}), 150},
        {u"馬上", labels({u"ㄇ", u"ㄚ", u"ㄕ", u"ㄤ"}), 180},
        {u"麻煩死了你嗎",
         labels(
             {u"ㄇ", u"ㄚ", u"ㄈ", u"ㄢ", u"ㄙ", u"ㄧ", u"ㄌ", u"ㄜ", u"ㄋ", u"ㄧ", u"ㄇ", u"ㄚ"}),
         90},
    };
    return plan;
}

class NcpsGraphWalkTest : public ::testing::Test {
protected:
    // The matrix is too large a piece of state to rebuild by hand in each test, so it is allocated
    // here and cleared before the first walk; ncps_search_edges expects its empty cells to hold
    // NCD_GUESS_EMPTY.
    NcpsGraphWalkTest() : image_(zhuyin_phrases(), NCD_IMAGE_ZHUYIN) {
        image_.handle()->zhuyin = 1;
        matrix_ = static_cast<ncd_guess_matrix*>(nerith_malloc(sizeof(ncd_guess_matrix)));
        ncd_guess_clear_matrix(matrix_, NCD_GUESS_SIZE);
    }
    // The contents of the cells are released first, since the block freed after them is what holds
    // the pointers to them.
    ~NcpsGraphWalkTest() override {
        ncd_guess_free_matrix(matrix_, NCD_GUESS_SIZE);
        nerith_free(matrix_);
    }
    GraphSearchImage image_;
    ncd_guess_matrix* matrix_;
};

TEST_F(NcpsGraphWalkTest, EndingAfterAnInitialExtendsIntoEveryChild) {
    ASSERT_EQ(image_.load_result(), 0);
    // ㄇ ㄚ ㄇ: the input ends after the initial of the second syllable.
    const token_lattice* lattice =
        image_.lattice_of({{{zy(u"ㄇ"), 1}}, {{zy(u"ㄚ"), 1}}, {{zy(u"ㄇ"), 1}}});
    // Shared by both walks below and not reset between them; the expectations rest on the cells
    // and the return values only.
    int32_t largest = 0;
    EXPECT_EQ(ncps_search_edges(image_.handle(), matrix_, &largest, lattice, 3, 1), 1);
    // Cells are addressed by first and last position, both inclusive: [0][2] covers ㄇ ㄚ ㄇ, while
    // [0][1] covers the ㄇ ㄚ of 媽.
    const ncd_guess_cell& cell = matrix_->cells[0][2];
    ASSERT_NE(cell.cost, NCD_GUESS_EMPTY);
    EXPECT_EQ(cell.partial_count, 1);
    // The best of the children: 媽媽 (220 >> 1) beats 媽咪 (150 >> 1).
    EXPECT_EQ(cell.source,
              image_.node(labels({u"ㄇ", u"ㄚ", u"ㄇ", u"ㄚ"})) | NCD_GUESS_IMAGE_SOURCE);
    // The first syllable fills its own cell.
    EXPECT_EQ(matrix_->cells[0][1].source,
              image_.node(labels({u"ㄇ", u"ㄚ"})) | NCD_GUESS_IMAGE_SOURCE);
    // Without partial matches the last initial reaches nothing.
    ncd_guess_free_matrix(matrix_, NCD_GUESS_SIZE);
    // Cleared again after the free, or cell [0][2] would still hold the partial match of the first
    // walk and the last check would say nothing about the second.
    ncd_guess_clear_matrix(matrix_, NCD_GUESS_SIZE);
    EXPECT_EQ(ncps_search_edges(image_.handle(), matrix_, &largest, lattice, 3, 0), 0);
    EXPECT_EQ(matrix_->cells[0][2].cost, NCD_GUESS_EMPTY);
}

TEST_F(NcpsGraphWalkTest, GuessOverTwoPhrases) {
    // ㄇㄚ ㄇㄚ ㄕㄤ -> 媽媽 + ... no phrase covers all six positions.
    const token_lattice* lattice = image_.lattice_of({{{zy(u"ㄇ"), 1}},
                                                      {{zy(u"ㄚ"), 1}},
                                                      {{zy(u"ㄇ"), 1}},
                                                      {{zy(u"ㄚ"), 1}},
                                                      {{zy(u"ㄇ"), 1}},
                                                      {{zy(u"ㄚ"), 1}}});
    // The input is ㄇ ㄚ three times. The longest phrase along it is 媽媽 with four positions, so a
    // text for all six has to be joined from several phrases, which gives three characters.
    ncd_guess_unit* unit = ncps_guess(image_.handle(), lattice, 6, 0, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(kvtest::text_of(unit->text), u"媽媽媽");
    EXPECT_EQ(unit->length, 3);
    // The caller owns the returned unit and closes it; the second call below returns null, so
    // there is nothing to close there.
    ncd_guess_iter_close(unit);
    // A phrase reaching the end exactly: no guess.
    lattice =
        image_.lattice_of({{{zy(u"ㄇ"), 1}}, {{zy(u"ㄚ"), 1}}, {{zy(u"ㄕ"), 1}}, {{zy(u"ㄤ"), 1}}});
    EXPECT_EQ(ncps_guess(image_.handle(), lattice, 4, 0, nullptr), nullptr);
}

// What decides a row is how far the phrase runs beyond the matched characters: 媽媽 with one matched
// is one beyond, 麻煩死了你嗎 with four matched is two beyond, and 媽 with one matched is none beyond.
// The last row shows that bit 8 is gone once f1 and f2 are set.
TEST_F(NcpsGraphWalkTest, CollectorFlagsPerCase) {
    const uint32_t six = image_.node(labels(
        {u"ㄇ", u"ㄚ", u"ㄈ", u"ㄢ", u"ㄙ", u"ㄧ", u"ㄌ", u"ㄜ", u"ㄋ", u"ㄧ", u"ㄇ", u"ㄚ"}));
    const uint32_t two = image_.node(labels({u"ㄇ", u"ㄚ", u"ㄇ", u"ㄚ"}));
    const uint32_t one = image_.node(labels({u"ㄇ", u"ㄚ"}));
    struct Row {
        uint32_t node;
        int f1, match, f2, f3;
        int expected;  // flags, -1 not added
    } rows[] = {
        {two, 0, 1, 0, 0, 1 | 8},      // one character beyond
        {six, 0, 4, 0, 0, 1 | 2 | 4},  // long prediction without the filter flag
        {six, 1, 4, 0, 0, 1 | 2},      // with it
        {six, 0, 3, 0, 0, -1},         // three matched: only with F3
        {six, 0, 3, 0, 1, 1 | 2 | 4}, {one, 0, 1, 1, 0, 1},  // not longer: only with F2
        {one, 0, 1, 0, 0, -1},        {two, 1, 1, 1, 0, 1},
    };
    // The sets start zeroed and are reused by all the rows, each call writing from index 0;
    // whatever paths they hold at the end are freed once, after the loop.
    std::vector<result_set> sets(2);
    std::memset(sets.data(), 0, sizeof(result_set) * sets.size());
    const uint8_t path[1] = {7};
    for (const Row& r : rows) {
        // Only the node and a one-byte path are filled in. The path byte is arbitrary, as no
        // expectation depends on it.
        ncd_walk_frame frame;
        std::memset(&frame, 0, sizeof(frame));
        frame.node = r.node;
        frame.path = path;
        frame.path_length = 1;
        int n = ncps_collect_subtree(image_.handle()->context, image_.handle()->store, &frame,
                                     sets.data(), 0, 2, r.f1, r.match, r.f2, r.f3);
        // A row that adds nothing stops here, because sets[0] may still hold the record of an
        // earlier row.
        if (r.expected < 0) {
            EXPECT_EQ(n, 0) << r.match;
            continue;
        }
        ASSERT_EQ(n, 1) << r.match;
        EXPECT_EQ(sets[0].match_kind, r.expected) << r.match << " " << r.f1;
    }
    for (result_set& s : sets) ncd_free_result_path(&s);
}

TEST_F(NcpsGraphWalkTest, ResultSearchOverTheZhuyinLayout) {
    // The return value is not needed: the search below gets the same lattice through
    // image_.lattice().
    image_.lattice_of({{{zy(u"ㄇ"), 1}}, {{zy(u"ㄚ"), 1}}, {{zy(u"ㄇ"), 1}}, {{zy(u"ㄚ"), 1}}});
    ncd_guess_summary summary;
    int n = ncps_dict_find_result_dfs_entry(image_.handle(), image_.lattice(), &summary);
    ASSERT_GE(n, 2);
    const result_set* exact = image_.records(1)[0];
    EXPECT_EQ(exact->node_position, image_.node(labels({u"ㄇ", u"ㄚ", u"ㄇ", u"ㄚ"})));
    EXPECT_EQ(exact->match_kind, NCD_MATCH_EXACT);
    EXPECT_EQ(summary.kind, NCD_MATCH_EXACT);
    // Counted in lattice positions and not in characters: 媽媽 has two characters but four letters.
    EXPECT_EQ(summary.longest, 4);
}

}  // namespace
