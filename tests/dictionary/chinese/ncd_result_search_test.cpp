/*
 * Checks the depth-first search that matches a token lattice against the phrase graph. Records
 * that use the whole input grow upwards from the start of a fixed array, those that end earlier
 * ("nonfull") grow downwards from its end, and a final move joins them into one run, which is why
 * the return value covers both. The fixture cuts keys, searches and reads records back from the
 * handle, whose counters still tell the two groups apart. Other tests call the move and the
 * subtree collection directly, or hand the search a prepared lattice to reach the record limit and
 * double pinyin.
 */
#include "dictionary/chinese/ncd_result_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "support/chinese/graph_search_fixture.h"

namespace {

using kvtest::GraphSearchImage;

// (node, kind, partial count, matched) of the records.
typedef std::tuple<uint32_t, int, int, int> Found;

// Reduces the first count records to the fields the tests compare. Equal records collapse in the
// set, so a set as large as count also proves that there are no duplicates.
std::set<Found> found(GraphSearchImage& image, int count) {
    std::set<Found> out;
    for (const result_set* r : image.records(count)) {
        out.insert(Found(r->node_position, r->match_kind, r->partial_count, r->matched));
    }
    return out;
}

class NcdResultSearchTest : public ::testing::Test {
protected:
    NcdResultSearchTest()
        : image_({{"中", "zhong", 200},
                  {"中国", "zhong guo", 230},
                  {"中共", "zhong gong", 120},
                  {"国", "guo", 180},
                  {"你", "ni", 200},
                  {"你好", "ni hao", 220}}) {}
    // Runs cut and search on the shared image and fills summary_. The handle and its records
    // belong to the latest search only, so they must be read before the next one.
    int search(const char* keys) {
        image_.cut(keys);
        return ncd_dict_find_result_dfs_entry(image_.handle(), image_.lattice(), &summary_);
    }
    GraphSearchImage image_;
    ncd_guess_summary summary_;
};

TEST_F(NcdResultSearchTest, ExactPhraseGivesKindFiveAndNonfullKindFour) {
    int n = search("zhongguo");
    std::set<Found> got = found(image_, n);
    // The last number is the count of keys used: 8 for the whole of "zhongguo", and 5 for "zhong",
    // which stops before the end.
    EXPECT_EQ(got.count(Found(image_.node("zhong guo"), NCD_MATCH_EXACT, 0, 8)), 1u);
    EXPECT_EQ(got.count(Found(image_.node("zhong"), NCD_MATCH_BEFORE_END, 0, 5)), 1u);
    EXPECT_EQ(image_.handle()->result_count, 1);
    // Inner partial syllables: "zh" and "zhong g" taken as whole syllables before the end.
    EXPECT_EQ(got.count(Found(image_.node("zhong"), NCD_MATCH_PARTIAL_BEFORE_END, 1, 2)), 1u);
    EXPECT_EQ(got.count(Found(image_.node("zhong guo"), NCD_MATCH_PARTIAL_BEFORE_END, 1, 6)), 1u);
    // The nonfull records moved right behind the result.
    EXPECT_EQ(n, 1 + image_.handle()->nonfull_count);
    // No two records agree in all four fields, so nothing was lost when they were collected in the
    // set.
    EXPECT_EQ(got.size(), static_cast<size_t>(n));
    EXPECT_EQ(summary_.longest, 8);
    EXPECT_EQ(summary_.kind, NCD_MATCH_EXACT);
    // Results come before nonfull records, and there is just one, so the exact match is the first
    // record. Its path has two tokens for each syllable: zh, ong, g, uo.
    const result_set* exact = image_.records(1)[0];
    ASSERT_EQ(exact->path_length, 4);
    EXPECT_EQ(exact->token_path[0], image_.token("zh"));
    EXPECT_EQ(exact->final_flag, 1);
}

TEST_F(NcdResultSearchTest, AnInitialAloneAtTheEndExtendsIntoEveryFinal) {
    int n = search("zhongg");
    std::set<Found> got = found(image_, n);
    // Both two-character phrases below "zhong g", one partial token, one character beyond.
    EXPECT_EQ(got.count(Found(image_.node("zhong guo"), NCD_MATCH_ONE_BEYOND, 1, 6)), 1u);
    EXPECT_EQ(got.count(Found(image_.node("zhong gong"), NCD_MATCH_ONE_BEYOND, 1, 6)), 1u);
    EXPECT_EQ(summary_.kind, NCD_MATCH_ONE_BEYOND);
    for (const result_set* r : image_.records(image_.handle()->result_count)) {
        ASSERT_EQ(r->path_length, 4);
        EXPECT_EQ(r->token_path[3], 255);  // the partial step
    }
}

TEST_F(NcdResultSearchTest, InnerPartialSyllableGivesKindZeroBeforeTheEnd) {
    // "zh" + "guo": ong assumed after zh.
    int n = search("zhguo");
    std::set<Found> got = found(image_, n);
    EXPECT_EQ(got.count(Found(image_.node("zhong"), NCD_MATCH_PARTIAL_BEFORE_END, 1, 2)), 1u);
    // The phrase uses all 5 keys, 2 for "zh" and 3 for "guo", but the final missing inside still
    // keeps it from being exact.
    EXPECT_EQ(got.count(Found(image_.node("zhong guo"), NCD_MATCH_ONE_BEYOND, 1, 5)), 1u);
    EXPECT_GE(image_.handle()->epsilon_count, 1);
}

TEST_F(NcdResultSearchTest, LongerInputThanAnyPhraseGivesOnlyNonfullRecords) {
    int n = search("zhongguonihao");
    std::set<Found> got = found(image_, n);
    // No phrase has four syllables, so nothing uses all 13 keys. The two prefixes are kept as
    // nonfull records, and these do not raise summary_.longest, which stays 0.
    EXPECT_EQ(image_.handle()->result_count, 0);
    EXPECT_EQ(got.count(Found(image_.node("zhong"), NCD_MATCH_BEFORE_END, 0, 5)), 1u);
    EXPECT_EQ(got.count(Found(image_.node("zhong guo"), NCD_MATCH_BEFORE_END, 0, 8)), 1u);
    EXPECT_EQ(summary_.longest, 0);
}

// Nonfull records from index 3071 down move behind the results without loss or doubling,
// also when the two ranges overlap.
TEST(NcdMoveNonfullTest, ReversesInPlace) {
    // Four rows add up to 3072, the full array: there the nonfull records already occupy the slots
    // they must go to and only their order has to be turned round. The others cover a gap in
    // between, no results, and nothing to move.
    struct Row {
        int results, nonfull;
    } rows[] = {{0, 5}, {3, 2}, {1500, 1572}, {2000, 1072}, {3000, 72}, {3070, 2}, {10, 0}};
    for (const Row& row : rows) {
        std::vector<result_set> records(NCD_RESULT_CAPACITY);
        std::memset(records.data(), 0, sizeof(result_set) * records.size());
        for (int i = 0; i < row.results; ++i) records[i].node_position = 100000 + i;
        for (int k = 0; k < row.nonfull; ++k) {
            // The k-th nonfull record lies k places below the last index, so record 0 is at 3071
            // and record 1 at 3070.
            records[NCD_RESULT_CAPACITY - 1 - k].node_position = 200000 + k;
            records[NCD_RESULT_CAPACITY - 1 - k].mode = 7;
        }
        int n = ncd_move_nonfull_records(records.data(), row.results, row.nonfull);
        ASSERT_EQ(n, row.results + row.nonfull);
        for (int i = 0; i < row.results; ++i) ASSERT_EQ(records[i].node_position, 100000u + i);
        for (int k = 0; k < row.nonfull; ++k) {
            // The move restores the order in which the records were added. In row {3070, 2} the
            // records at 3071 and 3070 change places.
            ASSERT_EQ(records[row.results + k].node_position, 200000u + k) << row.results;
            // The records went in with mode 7 and must come out with 0: the move clears this
            // field.
            ASSERT_EQ(records[row.results + k].mode, 0);
        }
    }
}

TEST(NcdCollectSubtreeTest, PredictionRules) {
    GraphSearchImage image({{"中", "zhong", 200},
                            {"中国", "zhong guo", 230},
                            {"中华人民共和", "zhong hua ren min gong he", 100}});
    const uint32_t six = image.node("zhong hua ren min gong he");
    const uint32_t two = image.node("zhong guo");
    const uint32_t one = image.node("zhong");
    // A row gives a phrase node, how many characters count as matched, and three switches. The
    // kind follows from how far the phrase goes beyond the match: six over three is held back
    // unless f3 is set, six over four is taken, and two over one is one character beyond.
    struct Row {
        uint32_t node;
        int f1, match, f2, f3;
        int expected_kind;  // -1: not added
    } rows[] = {
        {six, 0, 3, 0, 0, -1},  // six over three: only with F3
        {six, 0, 3, 0, 1, NCD_MATCH_PREDICTION},
        {six, 0, 4, 0, 0, NCD_MATCH_PREDICTION},  // over four: always
        {six, 1, 4, 0, 0, NCD_MATCH_PREDICTION},
        {two, 0, 1, 0, 0, NCD_MATCH_ONE_BEYOND},
        {two, 1, 1, 0, 0, -1},  // with a filter only through F2
        {two, 1, 1, 1, 0, NCD_MATCH_PARTIAL_AT_END},
        {one, 0, 1, 0, 0, -1},
        {one, 0, 1, 1, 0, NCD_MATCH_PARTIAL_AT_END},
    };
    std::vector<result_set> sets(4);
    std::memset(sets.data(), 0, sizeof(result_set) * sets.size());
    const uint8_t path[2] = {1, 2};
    for (const Row& r : rows) {
        ncd_walk_frame frame;
        std::memset(&frame, 0, sizeof(frame));
        frame.node = r.node;
        frame.matched = 5;
        frame.path = path;
        frame.path_length = 2;
        // The 0 is the number of records already present and the 4 is the room, so each row writes
        // its record to slot 0. The return value is the new total, not the number added.
        int n = ncd_collect_subtree(image.handle()->context, image.handle()->store, &frame,
                                    sets.data(), 0, 4, r.f1, r.match, r.f2, r.f3);
        if (r.expected_kind < 0) {
            EXPECT_EQ(n, 0) << r.node << " " << r.match;
            continue;
        }
        ASSERT_EQ(n, 1) << r.node << " " << r.match;
        EXPECT_EQ(sets[0].match_kind, r.expected_kind);
        EXPECT_EQ(sets[0].partial_count, 1);
        EXPECT_EQ(sets[0].final_flag, 1);
        EXPECT_EQ(sets[0].path_length, 2);
    }
    // Full: nothing added.
    ncd_walk_frame frame;
    std::memset(&frame, 0, sizeof(frame));
    frame.node = two;
    // Four records in room for four: the total comes back unchanged, although the same node would
    // be accepted at count 0 with these switches.
    EXPECT_EQ(ncd_collect_subtree(image.handle()->context, image.handle()->store, &frame,
                                  sets.data(), 4, 4, 0, 1, 0, 0),
              4);
    for (result_set& s : sets) ncd_free_result_path(&s);
}

}  // namespace

namespace {

// Every syllable a character and each with eight two-syllable words: more phrase nodes than
// records, all reached before the end of a lattice offering every token at every position.
TEST(NcdResultSearchLimitTest, AddingStopsAtTheRecordLimit) {
    const std::vector<std::string>& syllables = kvtest::standard_pinyin_syllables();
    kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(syllables);
    // Each phrase takes fresh characters from this counter, one for a single syllable and two for
    // a pair, so no two phrases share a text.
    char16_t next = 0x4E00;
    for (size_t i = 0; i < syllables.size(); ++i) {
        plan.phrases.push_back(
            {std::u16string(1, next++), kvtest::pinyin_path(plan.tokens, syllables[i]), 100});
        for (size_t j = 0; j < 8; ++j) {
            std::vector<uint8_t> path =
                kvtest::pinyin_path(plan.tokens, syllables[i] + " " + syllables[j]);
            // Some syllable pairs have no token path; they are skipped and use up no characters.
            if (path.empty()) continue;
            plan.phrases.push_back(
                {std::u16string{next, static_cast<char16_t>(next + 1)}, path, 90});
            next = static_cast<char16_t>(next + 2);
        }
    }
    GraphSearchImage image(plan, NCD_IMAGE_PINYIN);
    ASSERT_EQ(image.load_result(), 0);
    std::vector<std::pair<int, int>> every;
    // Starts at 1 because token 0 is a separator or marker and not part of a syllable.
    for (int t = 1; t < NCD_PINYIN_TOKEN_COUNT; ++t) every.push_back({t, 1});
    // Six positions with one-key tokens are more than the four tokens of a two-syllable phrase, so
    // each phrase ends before the input does and is recorded as nonfull.
    image.lattice_of(std::vector<std::vector<std::pair<int, int>>>(6, every));
    ncd_guess_summary summary;
    int n = ncd_dict_find_result_dfs_entry(image.handle(), image.lattice(), &summary);
    EXPECT_EQ(n, NCD_RESULT_CAPACITY);
    EXPECT_EQ(image.handle()->limit_reached, 1u);
    // Both groups share one array, so the limit applies to their sum; going past it would let the
    // two ends write over each other.
    EXPECT_EQ(image.handle()->result_count + image.handle()->nonfull_count, NCD_RESULT_CAPACITY);
    // No record overwritten: every one is a distinct (node, path) with its own path copy.
    std::set<std::pair<uint32_t, std::vector<uint8_t>>> seen;
    // The path belongs to the key because one node can be reached along different paths, and these
    // count as separate records.
    for (const result_set* r : image.records(n)) {
        ASSERT_NE(r->token_path, nullptr);
        seen.insert({r->node_position,
                     std::vector<uint8_t>(r->token_path, r->token_path + r->path_length)});
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(n));
}

}  // namespace

namespace {

// Double pinyin: the zero-initial marker (token 0 typed as 46) is taken from the same node and
// leaves 254 in the typed path.
TEST(NcdResultSearchDoublePinyinTest, ZeroInitialMarker) {
    GraphSearchImage image({{"爱", "ai", 200}, {"爱你", "ai ni", 180}});
    const int ai = image.token("ai");
    token_lattice* lattice = image.lattice();
    ncd_lattice_clear(lattice);
    ncd_lattice_append(lattice, 0, 0, 46, 1, 30, 0);
    ncd_lattice_append(lattice, 1, static_cast<uint8_t>(ai), static_cast<uint8_t>(ai), 1, 0, 0);
    lattice->count = 2;
    // No cut is run here, so the lattice, its length and the double pinyin flag have to be put
    // into the handle by hand before the search.
    image.handle()->lattice = lattice;
    image.handle()->total_length = 2;
    image.handle()->shuangpin = 1;
    ncd_guess_summary summary;
    int n = ncd_dict_find_result_dfs_entry(image.handle(), lattice, &summary);
    ASSERT_GE(n, 1);
    const result_set* r = image.records(1)[0];
    EXPECT_EQ(r->node_position, image.node("ai"));
    EXPECT_EQ(r->match_kind, NCD_MATCH_EXACT);
    ASSERT_EQ(r->path_length, 2);
    // The marker uses up a key and a place in the path but does not move through the graph: both
    // path entries together lead to the node that "ai" reaches alone.
    EXPECT_EQ(r->token_path[0], 254);
    EXPECT_EQ(r->token_path[1], ai);
    // Full pinyin takes no marker: nothing is reached from the root at position 0.
    image.handle()->shuangpin = 0;
    EXPECT_EQ(ncd_dict_find_result_dfs_entry(image.handle(), lattice, &summary), 0);
}

}  // namespace
