/*
 * Checks how typed keys become a lattice of pinyin tokens, and how that lattice behaves at its
 * limits. cut() turns a string into key cells, clears the fixture's single lattice, walks the
 * automaton that belongs to the keyboard kind and returns the lattice; lattice_entries then copies
 * it into a set that tests can search. Since each cut overwrites the same lattice, direct looks at
 * lattice_ always concern the latest one, while the sets stay valid. Some tests skip the walk and
 * append entries by hand to reach full cells or unusual combinations.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_tokenizer.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/lattice_entries.h"

namespace {

using kvtest::ChineseImageSpec;
using kvtest::OpenedChineseImage;

// The fields are start position, token, token as typed, number of keys covered, and a last value
// that is 30 for entries added by expansion at the end of the input. Token and typed token differ
// for fuzzy matches, as in (0, 22, 23, 2, 0).
typedef kvtest::LatticeEntry Entry;
using kvtest::lattice_entries;

class NcdPinyinTokenizerTest : public ::testing::Test {
protected:
    // Also called from a test body to replace the image made by SetUp. The assertion leaves only
    // this helper, so a test that calls it goes on after a failure to load.
    void open(ChineseImageSpec plan) {
        opened_.reset(new OpenedChineseImage(kvtest::build_chinese_image(plan).bytes,
                                             NCD_IMAGE_PINYIN, "5.008"));
        ASSERT_EQ(opened_->load_result(), 0);
    }
    void SetUp() override { open(kvtest::pinyin_spec(kvtest::standard_pinyin_syllables())); }

    // Gives each key one cell with exactly one letter and runs the cut over all keys. The result
    // is a reference to lattice_, which the next call overwrites.
    token_lattice& cut(const std::string& keys, uint32_t py_options = 0, int expand_end = 0,
                       uint32_t kind = NCD_DFA_KIND_26, int filter_length = 0) {
        std::vector<uint32_t> letters(keys.begin(), keys.end());
        std::vector<key_context_cell> cells(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            cells[i].count = 1;
            cells[i].letters[0] = static_cast<uint16_t>(keys[i]);
        }
        const ncd_image_context* c = opened_->context();
        // The automaton and the kind passed along must agree, so the kind picks the table;
        // anything other than the nine-key and the v kind gets the plain 26-key one.
        const ncd_automaton* dfa = kind == NCD_DFA_KIND_9      ? &c->dfa9
                                   : kind == NCD_DFA_KIND_26_V ? &c->dfa_26_v
                                                               : &c->dfa26;
        // Cells collect entries, so without clearing them the tokens of the previous input would
        // still be found.
        ncd_lattice_clear(&lattice_);
        ncd_cut_pinyin_tokens(c, py_options | NCD_OPTION_WALK, py_options, dfa, kind, cells.data(),
                              letters.data(), static_cast<int>(keys.size()), &lattice_,
                              filter_length, expand_end);
        return lattice_;
    }

    std::unique_ptr<OpenedChineseImage> opened_;
    token_lattice lattice_;
};

TEST_F(NcdPinyinTokenizerTest, XianCutsBothWays) {
    std::set<Entry> got = lattice_entries(cut("xian"));
    // x + ian (xian), x + i (xi) then a / an, x + ia (xia) then n.
    for (const Entry& e : {Entry(0, 20, 20, 1, 0), Entry(1, 37, 37, 3, 0), Entry(1, 35, 35, 1, 0),
                           Entry(2, 26, 26, 2, 0), Entry(2, 24, 24, 1, 0)}) {
        EXPECT_EQ(got.count(e), 1u) << std::get<0>(e) << " " << std::get<1>(e);
    }
    // The count is the furthest position reached by an entry, not the number of entries: "ian"
    // starts at 1 and covers 3 keys, 1 + 3 = 4.
    EXPECT_EQ(lattice_.count, 4);
}

TEST_F(NcdPinyinTokenizerTest, ASeparatorRestartsTheAutomaton) {
    std::set<Entry> got = lattice_entries(cut("xi`an"));
    EXPECT_EQ(got.count(Entry(2, 0, 0, 1, 0)), 1u);
    EXPECT_TRUE(is_spliter(&lattice_, 2));
    // The separator takes position 2 itself, so "an" begins at 3 and the walk that began before it
    // cannot continue into it.
    EXPECT_EQ(got.count(Entry(1, 37, 37, 3, 0)), 0u);  // no "ian" across the separator
    EXPECT_EQ(got.count(Entry(1, 35, 35, 1, 0)), 1u);
    EXPECT_EQ(got.count(Entry(3, 26, 26, 2, 0)), 1u);
}

TEST_F(NcdPinyinTokenizerTest, FilterPositionsShiftTheKeys) {
    std::set<Entry> got = lattice_entries(cut("an", 0, 0, NCD_DFA_KIND_26, 3));
    EXPECT_EQ(got.count(Entry(3, 26, 26, 2, 0)), 1u);
    // Three filter positions come first, so "an" starts at 3 and ends at 3 + 2 = 5.
    EXPECT_EQ(lattice_.count, 5);
}

TEST_F(NcdPinyinTokenizerTest, EndOfInputExpansions) {
    struct Case {
        const char* keys;
        std::vector<Entry> expected;
    };
    // An expansion covers only the keys really typed: token 43 has span 2 after "xio" and span 3
    // after "xion", though it stands for the same final.
    const Case cases[] = {
        {"zhe",
         {Entry(2, 31, 31, 1, 30), Entry(2, 32, 32, 1, 30), Entry(2, 33, 33, 1, 30),
          Entry(2, 34, 34, 1, 30)}},
        {"hen", {Entry(1, 33, 33, 2, 30)}},  // "en" may still become "eng"
        {"xio", {Entry(1, 43, 43, 2, 30)}},
        {"xion", {Entry(1, 43, 43, 3, 30)}},
        {"lv", {Entry(1, 61, 61, 1, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::set<Entry> got = lattice_entries(cut(c.keys, 0, 1));
        for (const Entry& e : c.expected) EXPECT_EQ(got.count(e), 1u) << std::get<1>(e);
        // The same keys without expansion must give none of these entries. The last field is part
        // of the comparison, so a token that is also cut normally, with 0 there, does not count as
        // a match.
        std::set<Entry> plain = lattice_entries(cut(c.keys, 0, 0));
        for (const Entry& e : c.expected) EXPECT_EQ(plain.count(e), 0u);
    }
    // One key: the rows that look two or three back find nothing there.
    std::set<Entry> got = lattice_entries(cut("e", 0, 1));
    EXPECT_EQ(got.count(Entry(0, 31, 31, 1, 30)), 1u);
}

TEST_F(NcdPinyinTokenizerTest, UanAlsoEntersVanOnce) {
    std::set<Entry> got = lattice_entries(cut("juan"));
    EXPECT_EQ(got.count(Entry(1, 52, 52, 3, 0)), 1u);
    EXPECT_EQ(got.count(Entry(1, 60, 52, 3, 0)), 1u);
    // Offers token 52 to the lattice once more by a direct call, to show that the companion entry
    // 60 is not added a second time.
    ncd_lattice_add(opened_->context(), 0, 1, 52, &lattice_, 0);
    int vans = 0;
    // Entries are numbered from 1, so the loop includes entry_count itself and leaves out slot 0.
    for (int i = 1; i <= lattice_.entry_count[1]; ++i) vans += lattice_.cells[1][i].token == 60;
    EXPECT_EQ(vans, 1);
}

TEST_F(NcdPinyinTokenizerTest, FuzzyRulesApplyOnlyUnderTheirOptionsOncePerSpan) {
    ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
    // The first two rules lead from zh to the same token 22, which sets up the duplicate; the
    // third needs bit 1 of the options. Option word 0 switches off all of them, also the rule
    // whose mask is 0.
    plan.fuzzy = {{u"zh", 22, 1}, {u"zh", 22, 0}, {u"an", 27, 2}};
    open(plan);
    std::set<Entry> without = lattice_entries(cut("zha", 0));
    EXPECT_EQ(without.count(Entry(0, 22, 23, 2, 0)), 0u);
    std::set<Entry> with = lattice_entries(cut("zha", 1));
    EXPECT_EQ(with.count(Entry(0, 22, 23, 2, 0)), 1u);
    int z = 0;
    for (int i = 1; i <= lattice_.entry_count[0]; ++i) {
        // The span is part of the test so that only a z standing for both keys of "zh" is counted.
        z += lattice_.cells[0][i].token == 22 && lattice_.cells[0][i].span == 2;
    }
    EXPECT_EQ(z, 1);  // two rules apply, one entry per span
    // The rule's mask is 2: options 1 & 2 give 0 and the rule is skipped, while 3 & 2 give 2 and
    // it applies.
    EXPECT_EQ(lattice_entries(cut("an", 1)).count(Entry(0, 27, 26, 2, 0)), 0u);  // mask bit 1 unset
    EXPECT_EQ(lattice_entries(cut("an", 3)).count(Entry(0, 27, 26, 2, 0)), 1u);
}

TEST_F(NcdPinyinTokenizerTest, AFullCellDropsTheSixtyFifthEntry) {
    ncd_lattice_clear(&lattice_);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(ncd_lattice_append(&lattice_, 5, static_cast<uint8_t>(i), 0, 1, 0, 0), 0);
    }
    EXPECT_EQ(ncd_lattice_append(&lattice_, 5, 7, 0, 1, 0, 0), -1);
    EXPECT_EQ(lattice_.entry_count[5], 64);
    // Slots run from 1 to 64, so the last accepted token, 63, sits in slot 64. The refused append
    // has neither overwritten it nor raised the entry count.
    EXPECT_EQ(lattice_.cells[5][64].token, 63);
    // Positions end at 63. The refused append leaves the count at 5 + 1 = 6, the end of the
    // entries in cell 5.
    EXPECT_EQ(ncd_lattice_append(&lattice_, 64, 1, 1, 1, 0, 0), -1);
    EXPECT_EQ(lattice_.count, 6);
}

TEST_F(NcdPinyinTokenizerTest, NineKeyAndSeveralLetterWalks) {
    // 9-4-2-6 spells xian among others.
    std::set<Entry> nine = lattice_entries(cut("9426", 0, 0, NCD_DFA_KIND_9));
    EXPECT_EQ(nine.count(Entry(0, 20, 20, 1, 0)), 1u);
    EXPECT_EQ(nine.count(Entry(1, 37, 37, 3, 0)), 1u);
    EXPECT_EQ(nine.count(Entry(0, 21, 21, 1, 0)), 1u);  // y on the same key

    std::vector<key_context_cell> cells(2);
    // Each key offers two letters here, which cut() cannot express. The letters argument is null,
    // so the walk has only the cells to go by.
    cells[0] = {2, {'b', 'p'}};
    cells[1] = {2, {'a', 'o'}};
    const ncd_image_context* c = opened_->context();
    ncd_lattice_clear(&lattice_);
    ncd_cut_pinyin_tokens(c, NCD_OPTION_WALK, 0, &c->dfa_26_v, NCD_DFA_KIND_26_V, cells.data(),
                          nullptr, 2, &lattice_, 0, 0);
    std::set<Entry> got = lattice_entries(lattice_);
    for (int initial : {1, 14}) {
        EXPECT_EQ(got.count(Entry(0, initial, initial, 1, 0)), 1u) << initial;
    }
    EXPECT_EQ(got.count(Entry(1, 24, 24, 1, 0)), 1u);
    EXPECT_EQ(got.count(Entry(1, 46, 46, 1, 0)), 1u);
}

TEST_F(NcdPinyinTokenizerTest, BestPathKeepsTheLongestSyllables) {
    std::set<Entry> got = lattice_entries(cut("xian", NCD_PY_OPTION_BEST_PATH));
    EXPECT_EQ(got.count(Entry(0, 20, 20, 1, 0)), 1u);
    EXPECT_EQ(got.count(Entry(1, 37, 37, 3, 0)), 1u);
    // The plain cut of "xian" does contain this "an" at position 2; the option removes it because
    // "ian" reaches the end as one longer final.
    EXPECT_EQ(got.count(Entry(2, 26, 26, 2, 0)), 0u);
    std::set<Entry> split = lattice_entries(cut("xi`an", NCD_PY_OPTION_BEST_PATH));
    EXPECT_EQ(split.count(Entry(2, 0, 0, 1, 0)), 1u);
    EXPECT_EQ(split.count(Entry(3, 26, 26, 2, 0)), 1u);
}

TEST_F(NcdPinyinTokenizerTest, OnlyALoneTypedSeparatorIsASplitter) {
    ncd_lattice_clear(&lattice_);
    // Token 0 alone does not make a splitter. The typed token must be 0 as well, and the entry
    // must be the only one in its cell; empty cells and negative positions answer 0.
    ncd_lattice_append(&lattice_, 0, 0, 46, 1, 0, 0);  // the zero-initial marker
    ncd_lattice_append(&lattice_, 1, 0, 0, 1, 0, 0);
    ncd_lattice_append(&lattice_, 2, 0, 0, 1, 0, 0);
    ncd_lattice_append(&lattice_, 2, 24, 24, 1, 0, 0);
    EXPECT_EQ(is_spliter(&lattice_, 0), 0);
    EXPECT_EQ(is_spliter(&lattice_, 1), 1);
    EXPECT_EQ(is_spliter(&lattice_, 2), 0);
    EXPECT_EQ(is_spliter(&lattice_, 3), 0);
    EXPECT_EQ(is_spliter(&lattice_, -1), 0);
}

TEST_F(NcdPinyinTokenizerTest, LettersWithoutEdgesAndLongInputStayInsideTheLattice) {
    std::set<Entry> got = lattice_entries(cut("xA9an"));
    EXPECT_EQ(got.count(Entry(3, 26, 26, 2, 0)), 1u);
    EXPECT_EQ(got.count(Entry(0, 20, 20, 1, 0)), 0u);  // x opens no syllable before "A"
    // 20 filter positions and 80 keys would reach 100, so the cut has to stop at the lattice's 64
    // positions, with the expansion at the end also switched on.
    cut(std::string(80, 'a'), 0, 1, NCD_DFA_KIND_26, 20);
    EXPECT_EQ(lattice_.count, 64);
}

TEST_F(NcdPinyinTokenizerTest, SpecialExpansionsAreFoundOneOrTwoCellsBack) {
    cut("ha", 0, 1);  // "a" at 1 expands to ai, an, ang, ao
    EXPECT_EQ(is_special_expanded(&lattice_, 2, 26), 1);
    // Cells 2 to 4 hold nothing, so the search goes back from 5 to the expanded "a" in cell 1.
    // From position 1 it would see only the "h" in cell 0.
    EXPECT_EQ(is_special_expanded(&lattice_, 5, 26), 1);  // empty cells are passed over
    EXPECT_EQ(is_special_expanded(&lattice_, 2, 25), 0);  // not one of the four tokens
    EXPECT_EQ(is_special_expanded(&lattice_, 1, 26), 0);
    cut("ha", 0, 0);
    EXPECT_EQ(is_special_expanded(&lattice_, 2, 26), 0);
}

}  // namespace
