/*
 * Exercises the assembly of a sentence guess from dictionary spans, from single cells up to
 * finished text. A candidate's priority becomes a level and then a cost of 3000 - 10 * level, so a
 * lower cost is better. An edge search fills the matrix with the best span for each start and end
 * position, and the guess joins such spans into a unit that the caller must close. The rule table
 * behind check_do_skyrel and the clearing of a reused matrix are tested on their own.
 */
#include "dictionary/chinese/ncd_guess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "dictionary/nerith_memory.h"
#include "support/chinese/graph_search_fixture.h"

namespace {

using kvtest::GraphSearchImage;
using kvtest::text_of;

// Owns a matrix for one scope. All cells are marked empty before first use, and at the end what
// the cells hold is released before the matrix itself, since the cells are unreachable afterwards.
struct MatrixHolder {
    MatrixHolder() {
        matrix = static_cast<ncd_guess_matrix*>(nerith_malloc(sizeof(ncd_guess_matrix)));
        ncd_guess_clear_matrix(matrix, NCD_GUESS_SIZE);
    }
    ~MatrixHolder() {
        ncd_guess_free_matrix(matrix, NCD_GUESS_SIZE);
        nerith_free(matrix);
    }
    ncd_guess_matrix* matrix;
};

// The defaults describe a whole match of two letters and two characters in the last row, which
// keeps the reductions for partial and one-letter matches out of play unless a row asks for them.
ncd_guess_candidate candidate(int priority, uint32_t source, int partial = 0, int letters = 2,
                              int length = 2, int last_row = 1) {
    ncd_guess_candidate c;
    std::memset(&c, 0, sizeof(c));
    c.priority = priority;
    c.source = source;
    c.partial_count = partial;
    c.letter_count = letters;
    c.length = length;
    c.last_row = last_row;
    // The candidate keeps only a pointer to its path, so the array is static to outlive this call.
    static const uint8_t path[2] = {5, 30};
    c.path = path;
    c.path_length = 2;
    return c;
}

TEST(NcdGuessFreshStateTest, LevelsFromPriorities) {
    GraphSearchImage image({{"中", "zhong", 200}});
    ASSERT_EQ(image.load_result(), 0);
    const uint32_t kImage = NCD_GUESS_IMAGE_SOURCE | 10;
    const uint32_t kUser = NCD_GUESS_SOURCE_MARKS | 10;
    struct Row {
        const char* what;
        ncd_guess_candidate c;
        // Either flag pulls an image priority of 200 far down: W leaves level 20, S leaves 200 >>
        // 4 = 12. Under W a priority of 40 ends at 10, not at a tenth of itself.
        int flag_w, flag_s;
        // User priorities are compressed: 96 gives (96 - 6) / 30 + 6 = 9, a cost of 2910, and 270
        // gives 29. For 300 the same sum as for 270 would be 59, but the level stops at 36. Each
        // partial token halves an image level, 200 to 100 to 50, and thirty of them leave 0.
        int expected_level;
        // Among these rows only unflagged, whole image matches come out final, and 39 is already
        // too low. The one-letter row stays final although its level drops from 200 to 50.
        int expected_final;
    } rows[] = {
        {"image 200", candidate(200, kImage), 0, 0, 200, 1},
        {"user 96", candidate(96, kUser), 0, 0, (96 - 6) / 30 + 6, 0},
        {"user 255 caps at 36", candidate(1000, kUser), 0, 0, 36, 0},
        {"user 300", candidate(300, kUser), 0, 0, 36, 0},
        {"user 270", candidate(270, kUser), 0, 0, 270 - 249 + 8, 0},
        {"flag W", candidate(200, kImage), 1, 0, 20, 0},
        {"flag W small", candidate(40, kImage), 1, 0, 10, 0},
        {"partial 1", candidate(200, kImage, 1), 0, 0, 100, 0},
        {"partial 2", candidate(200, kImage, 2), 0, 0, 50, 0},
        {"partial 30", candidate(200, kImage, 30), 0, 0, 0, 0},
        {"flag S", candidate(200, kImage), 0, 1, 200 >> 4, 0},
        {"one letter, one character, not last row", candidate(200, kImage, 0, 1, 1, 0), 0, 0, 50,
         1},
        {"one letter, one character, last row", candidate(200, kImage, 0, 1, 1, 1), 0, 0, 200, 1},
        {"below 40 not final", candidate(39, kImage), 0, 0, 39, 0},
    };
    for (const Row& r : rows) {
        ncd_guess_cell cell;
        std::memset(&cell, 0, sizeof(cell));
        // A zeroed cost would look like the best possible one, so the empty marker has to be set
        // after the memset.
        cell.cost = NCD_GUESS_EMPTY;
        int32_t largest = 0;
        ncd_guess_candidate c = r.c;
        c.flag_w = r.flag_w;
        c.flag_s = r.flag_s;
        ncd_guess_fresh_state(image.handle(), &cell, &largest, &c);
        EXPECT_EQ(cell.cost, 3000 - 10 * r.expected_level) << r.what;
        EXPECT_EQ(largest, cell.cost) << r.what;
        EXPECT_EQ(cell.final_flag, r.expected_final) << r.what;
        ASSERT_EQ(cell.path_length, 2u) << r.what;
        // The cell has its own allocated copy of the path, as the candidate's static array could
        // not be freed; the test releases it because no matrix does so here.
        nerith_free(cell.path);
    }
}

TEST(NcdGuessFreshStateTest, ReplacementRules) {
    GraphSearchImage image({{"中", "zhong", 200}});
    const uint32_t kImage = NCD_GUESS_IMAGE_SOURCE | 10;
    struct Row {
        const char* what;
        int first_priority, first_partial;
        int second_priority, second_partial;
        // The level left in the cell after both candidates. Cost alone does not decide: 250 with
        // one partial gives 125, which beats 100 on cost yet may not displace the final 100. In
        // the other direction, 50 is dearer than that 125 but final, so it takes the cell, while
        // 30 is not final and stays out.
        int expected_cost_level;
    } rows[] = {
        {"cheaper replaces", 100, 0, 150, 0, 150},
        {"weak dearer stays out", 250, 1, 30, 0, 125},
        {"important dearer replaces a non-final cell", 250, 1, 50, 0, 50},
        {"partial never replaces a final cell", 100, 0, 250, 1, 100},
        {"dearer over a final cell stays out", 100, 0, 60, 0, 100},
    };
    for (const Row& r : rows) {
        ncd_guess_cell cell;
        std::memset(&cell, 0, sizeof(cell));
        cell.cost = NCD_GUESS_EMPTY;
        int32_t largest = 0;
        ncd_guess_candidate a = candidate(r.first_priority, kImage, r.first_partial);
        ncd_guess_candidate b = candidate(r.second_priority, kImage, r.second_partial);
        // Both candidates go into the same cell, and the order matters because the rules depend on
        // what the cell already holds.
        ncd_guess_fresh_state(image.handle(), &cell, &largest, &a);
        ncd_guess_fresh_state(image.handle(), &cell, &largest, &b);
        int level = r.expected_cost_level;
        EXPECT_EQ(cell.cost, 3000 - 10 * level) << r.what;
        nerith_free(cell.path);
    }
}

TEST(NcdCloudDecisionTest, Table) {
    // The two paths differ only in their second byte, which is what decides the kind 2 rows when
    // the count is 1.
    const uint8_t two[2] = {5, 1};
    const uint8_t zero[2] = {5, 0};
    struct Row {
        // Bits 0 and 3 matter here: 9 is 8 + 1 and sets both. With bit 3 set, the rows that
        // otherwise pass on kind or count give 0.
        uint32_t flags;
        int count, kind;
        const uint8_t* path;
        // A zero in `current` settles the first row as 0, although the same values with `current`
        // 1 give 1 further down.
        int corrections, filter, no_keys, strokes, current;
        int expected;
    } rows[] = {
        {1, 1, 5, two, 0, 0, 0, 0, 0, 0},   // current 0
        {1, 1, 1, two, 2, 0, 0, 0, 1, 1},   // corrections
        {1, 1, 1, two, 0, 0, 0, 1, 1, 1},   // strokes
        {1, 1, 1, two, 0, 1, 0, 0, 1, 1},   // filter with non-filter keys
        {0, 1, 1, two, 0, 0, 0, 0, 1, 1},   // flags bit 0 clear
        {1, 0, 5, two, 0, 0, 0, 0, 1, 0},   // count 0
        {1, 1, 5, two, 0, 0, 0, 0, 1, 1},   // other kind, bit 3 clear
        {9, 1, 5, two, 0, 0, 0, 0, 1, 0},   // other kind, bit 3 set
        {1, 1, 2, two, 0, 0, 0, 0, 1, 1},   // kind 2 with path[1]
        {1, 1, 2, zero, 0, 0, 0, 0, 1, 0},  // kind 2 without, count 1
        {1, 2, 1, two, 0, 0, 0, 0, 1, 1},   // kind 1, count 2
        {9, 2, 1, two, 0, 0, 0, 0, 1, 0},   // kind 1, count 2, bit 3 set
        {1, 1, 1, two, 0, 0, 0, 0, 1, 0},   // kind 1, count 1
    };
    int i = 0;
    for (const Row& r : rows) {
        EXPECT_EQ(check_do_skyrel(r.flags, r.count, r.kind, r.path, r.corrections, r.filter,
                                  r.no_keys, r.strokes, r.current),
                  r.expected)
            << "row " << i;
        ++i;
    }
}

// The vocabulary has 中国 and 你好 as phrases but neither 你很 nor 很好, so those texts can only come from
// joining separate spans.
class NcdGuessTest : public ::testing::Test {
protected:
    NcdGuessTest()
        : image_({{"中", "zhong", 200},
                  {"国", "guo", 180},
                  {"中国", "zhong guo", 230},
                  {"人", "ren", 190},
                  {"很", "hen", 150},
                  {"好", "hao", 210},
                  {"你", "ni", 200},
                  {"你好", "ni hao", 220}}) {}
    GraphSearchImage image_;
    MatrixHolder holder_;
};

TEST_F(NcdGuessTest, OnePhraseCoveringTheInputMeansNoGuess) {
    const token_lattice* lattice = image_.cut("zhongguo");
    int32_t largest = 0;
    // 中国 alone spans all eight letters, which is what the return value of 1 reports and why no
    // guess is needed.
    EXPECT_EQ(ncd_search_edges(image_.handle(), holder_.matrix, &largest, lattice, 8, 0, 1), 1);
    ncd_guess_free_matrix(holder_.matrix, 8);  // the guess clears the matrix it is given
    EXPECT_EQ(ncd_guess(image_.handle(), holder_.matrix, lattice, 8, 1, 0, 0, nullptr), nullptr);
    // Forced: a unit without text, state 1.
    ncd_guess_unit* unit = ncd_guess(image_.handle(), holder_.matrix, lattice, 8, 1, 1, 0, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->state, NCD_GUESS_STATE_COVERED);
    EXPECT_EQ(unit->text, nullptr);
    // A unit without text still belongs to the caller and has to be closed.
    ncd_guess_iter_close(unit);
}

TEST_F(NcdGuessTest, LongerInputIsAssembledFromTheBestSpans) {
    const token_lattice* lattice = image_.cut("zhongguorenhenhao");
    ncd_guess_unit* unit =
        ncd_guess(image_.handle(), holder_.matrix, lattice, 17, 1, 0, 0, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(text_of(unit->text), u"中国人很好");
    EXPECT_EQ(unit->length, 5);
    EXPECT_EQ(unit->state, 0u);
    // Positions are counted in typed letters, 5 + 3 + 3 + 3 + 3 = 17, while the length above
    // counts the five characters.
    EXPECT_EQ(unit->guessed_positions, 17);
    EXPECT_EQ(unit->first_length, 2u);
    // The first span is the phrase 中国, not the single character 中. Its node appears here without
    // the image mark that a matrix cell's source carries.
    EXPECT_EQ(unit->first_source, image_.node("zhong guo"));
    EXPECT_GT(unit->largest_cost, 0);
    // Tokens of every syllable: zh ong g uo r en h en h ao.
    EXPECT_EQ(unit->path_length, 10u);
    ncd_guess_iter_close(unit);
}

TEST_F(NcdGuessTest, TwoCharactersNeedFourPositionsWithoutPartials) {
    // "nihen": two characters over five positions: shown.
    ncd_guess_unit* unit =
        ncd_guess(image_.handle(), holder_.matrix, image_.cut("nihen"), 5, 1, 0, 0, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(text_of(unit->text), u"你很");
    ncd_guess_iter_close(unit);
    // "nir": "ni" + a partial "r": two characters with a partial token: suppressed.
    EXPECT_EQ(ncd_guess(image_.handle(), holder_.matrix, image_.cut("nir"), 3, 1, 0, 0, nullptr),
              nullptr);
    // Three positions with a filter of one: fewer than four guessed positions.
    const token_lattice* lattice = image_.cut("nih");
    EXPECT_EQ(ncd_guess(image_.handle(), holder_.matrix, lattice, 3, 1, 0, 0, nullptr), nullptr);
    // The same input as the line before; only the sixth argument changes, turning no result into a
    // unit without text.
    unit = ncd_guess(image_.handle(), holder_.matrix, lattice, 3, 1, 1, 0, nullptr);
    ASSERT_NE(unit, nullptr);  // forced: no text, state 1
    EXPECT_EQ(unit->text, nullptr);
    EXPECT_EQ(unit->state, NCD_GUESS_STATE_COVERED);
    ncd_guess_iter_close(unit);
}

TEST_F(NcdGuessTest, AnInitialAtTheEndExtendsIntoEveryChild) {
    // "zhongg": zh ong, then g alone: partial into the finals below "zhong g".
    const token_lattice* lattice = image_.cut("zhongg");
    int32_t largest = 0;
    EXPECT_EQ(ncd_search_edges(image_.handle(), holder_.matrix, &largest, lattice, 6, 0, 1), 1);
    // Cells are addressed by first and last position, so [0][5] is the span over all six letters
    // of "zhongg".
    const ncd_guess_cell& cell = holder_.matrix->cells[0][5];
    ASSERT_NE(cell.cost, NCD_GUESS_EMPTY);
    EXPECT_EQ(cell.source, image_.node("zhong guo") | NCD_GUESS_IMAGE_SOURCE);
    EXPECT_EQ(cell.partial_count, 1);
    // Without partial matches nothing spans the last key.
    MatrixHolder other;
    // A second matrix is used so that the span found above cannot be mistaken for a result of this
    // search. The last argument now forbids partial matches, and the lone g can no longer stand
    // for guo.
    EXPECT_EQ(ncd_search_edges(image_.handle(), other.matrix, &largest, lattice, 6, 0, 0), 0);
    EXPECT_EQ(other.matrix->cells[0][5].cost, NCD_GUESS_EMPTY);
}

TEST_F(NcdGuessTest, SeparatorJoinsTheSpans) {
    // The separator takes up a position of its own, which makes the input seven long, and it stays
    // in the path as a zero between the two syllables.
    const token_lattice* lattice = image_.cut("hen`hao");
    ncd_guess_unit* unit = ncd_guess(image_.handle(), holder_.matrix, lattice, 7, 1, 0, 0, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(text_of(unit->text), u"很好");
    // h en 0 h ao
    ASSERT_EQ(unit->path_length, 5u);
    EXPECT_EQ(unit->path[2], 0);
    ncd_guess_iter_close(unit);
}

}  // namespace

namespace {

// A matrix reused by smaller guesses reads as a freshly cleared one everywhere: the scoring
// reads the cell below the last column (row n), which a larger guess had marked empty.
TEST(NcdGuessMatrixTest, ClearingAfterALargerGuessLeavesWhatAFreshClearLeaves) {
    MatrixHolder reused;
    MatrixHolder fresh;
    ncd_guess_clear_matrix(reused.matrix, 6);
    // These marks lie outside the 3 by 3 block cleared next, so they show whether clearing reaches
    // beyond the new size. Paths are left alone because the holder releases them at the end.
    reused.matrix->cells[5][5].cost = 7;
    reused.matrix->cells[1][4].length = 3;
    // The sizes shrink, grow again and end at zero. After the clear for 3, cells[3][2], marked
    // empty by the clear for 6, must be back to cost 0.
    for (int n : {3, 1, 5, 0}) {
        ncd_guess_clear_matrix(reused.matrix, n);
        // The expected state is built by hand: everything zero, with the empty cost only inside
        // the n by n block.
        std::memset(fresh.matrix->cells, 0, sizeof(fresh.matrix->cells));
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) fresh.matrix->cells[i][j].cost = NCD_GUESS_EMPTY;
        }
        EXPECT_EQ(std::memcmp(reused.matrix->cells, fresh.matrix->cells, sizeof(fresh.matrix->cells)), 0)
            << n;
        // For n = 0 the column index would be -1, hence the guard.
        if (n > 0) EXPECT_EQ(reused.matrix->cells[n][n - 1].cost, 0) << n;
    }
}

}  // namespace
