#include <gtest/gtest.h>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/nwd_handle.h"
#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/trie/user_image_builder.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

const std::vector<WesternWord> kWords = {
    {"hello", 6, 3}, {"help", 5, 3},     {"hell", 3, 3},  {"dont#don't", 5, 3},
    {"the", 7, 1},   {"quick", 4, 3},    {"fox", 4, 3},   {"brown", 5, 3},
    {"brows", 1, 3}, {"world", 5, 3},
};

class WesternSuggestionsTest : public ::testing::Test {
protected:
    WesternSuggestionsTest() : files_(build_western_files(kWords)), dict_(files_) {
        EXPECT_NE(dict_.open(), nullptr);
    }
    std::vector<std::string> suggest(const std::string& text, int32_t position,
                                     uint32_t max = 5) {
        const std::vector<vqunicode_t> u = units(text);
        page_ = Page(max);
        result_ = VQ_GetSpellCheckSuggestions(dict_.handle(), u.data(), position,
                                              static_cast<int32_t>(max), &begin_, &end_,
                                              &page_.page, 0);
        return page_.words();
    }
    WesternFiles files_;
    WesternDictionary dict_;
    Page page_;
    int result_ = 0;
    int32_t begin_ = 0;
    int32_t end_ = 0;
};

TEST_F(WesternSuggestionsTest, WordsOneEditAwayByPriority) {
    struct Row {
        std::string text;
        int32_t position;
        std::vector<std::string> expected;
        int32_t begin, end;
    };
    const Row rows[] = {
        {"helo", 2, {"hello", "help", "hell"}, 0, 3},
        {"say helo there", 7, {"hello", "help", "hell"}, 4, 7},  // the cursor on the space after
        {"HELO", 0, {"HELLO", "HELP", "HELL"}, 0, 3},             // capitals stay capitals
        {"Helo", 0, {"Hello", "Help", "Hell"}, 0, 3},
        {"dont", 1, {"don't"}, 0, 3},                              // the missing apostrophe
        {"wrold", 1, {"world"}, 0, 4},                             // letters swapped
        {"zzzz", 1, {}, -1, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(suggest(row.text, row.position), row.expected) << row.text;
        EXPECT_EQ(result_, 0);
        EXPECT_EQ(begin_, row.begin) << row.text;
        EXPECT_EQ(end_, row.end) << row.text;
    }
    suggest("helo", 0);
    EXPECT_EQ(narrow(page_.page.items[0].evidence), "helo");
    EXPECT_EQ(page_.page.items[0].source, dict_.handle());
}

TEST_F(WesternSuggestionsTest, NoWordOrTooLongWordGivesMinusOne) {
    EXPECT_TRUE(suggest("  ", 1).empty());
    EXPECT_EQ(result_, -1);
    EXPECT_EQ(begin_, -1);
    EXPECT_TRUE(suggest(std::string(17, 'a'), 3).empty());
    EXPECT_EQ(result_, -1);
    EXPECT_EQ(begin_, -1);
    EXPECT_EQ(end_, -1);
    suggest(std::string(16, 'a'), 3);
    EXPECT_EQ(result_, 0);
}

TEST_F(WesternSuggestionsTest, LearnedFollowersTwoEditsAway) {
    const std::vector<vqunicode_t> text = units("the quick brown fox");
    ASSERT_EQ(VQ_LearnText(dict_.handle(), text.data(), 19, 0), 0);
    // "brwn" is one edit from brown (edits) and from brows; "bron" too; "brn" is two edits
    // from brown: only the follower of "the quick" reaches it.
    EXPECT_EQ(suggest("the quick brn", 11), std::vector<std::string>{"brown"});
    EXPECT_EQ(page_.page.items[0].item.tag & 0xFFu, NWD_KIND_FOLLOWER);
    EXPECT_EQ(begin_, 10);
    EXPECT_EQ(end_, 12);
}

TEST(WesternSuggestionsCapTest, ApostropheFormsCountedApartFromAFullCollection) {
    // Eight words one substitution away in the first two units fill the eight candidates of
    // two results before the apostrophe positions are tried.
    std::vector<WesternWord> words = {{"font", 5, 3}, {"dont#don't", 4, 3}};
    for (const char* w : {"bont", "cont", "mont", "pont", "wont", "dant", "dent"}) {
        words.push_back({w, 3, 3});
    }
    const WesternFiles files = build_western_files(words);
    WesternDictionary dict(files);
    ASSERT_NE(dict.open(), nullptr);
    struct Row {
        std::string text;
        uint32_t max;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"dont", 2, {"font", "don't"}},  // ranked by priority among the rest
        {"dont", 1, {"font"}},
        {"DONT", 2, {"FONT", "DON'T"}},
    };
    for (const Row& row : rows) {
        const std::vector<vqunicode_t> u = units(row.text);
        Page page(row.max);
        int32_t begin = 0;
        int32_t end = 0;
        ASSERT_EQ(
            VQ_GetSpellCheckSuggestions(dict.handle(), u.data(), 0, static_cast<int32_t>(row.max),
                                        &begin, &end, &page.page, 0),
            0);
        EXPECT_EQ(page.words(), row.expected) << row.text << " " << row.max;
    }
}

}  // namespace
}  // namespace kvtest
