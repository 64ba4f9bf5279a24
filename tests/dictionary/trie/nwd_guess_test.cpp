/*
 * Checks how the western dictionary splits letters typed without spaces into a sentence of known
 * words. The fixture builds and opens a dictionary from a few words, and search() runs a typed
 * string with given option bits and keeps the page for further checks. Two option bits steer the
 * outcome, and a guess is made only when no word matches. The last test calls guess_sentence
 * directly to see its refusal of long input.
 */
#include <gtest/gtest.h>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/nwd_handle.h"
#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/trie/user_image_builder.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

const std::vector<WesternWord> kWords = {
    {"thank", 5, 3}, {"you", 6, 3}, {"a", 1, 3}, {"see", 5, 3}, {"seat", 2, 3}, {"tree", 4, 3},
};

class WesternGuessTest : public ::testing::Test {
protected:
    WesternGuessTest() : files_(build_western_files(kWords)), dict_(files_) {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // opening is recorded here and the test still goes on.
        EXPECT_NE(dict_.open(), nullptr);
    }
    std::vector<std::string> search(const std::string& typed, uint32_t options) {
        dictionary_input in = typed_input(typed, &keys_, options, 10);
        // The page is a member so that a test can look at the tags after the words are returned.
        // Each search replaces it.
        page_ = Page(10);
        EXPECT_EQ(VQ_SearchDictionary(dict_.handle(), &in, &page_.page), 0);
        return page_.words();
    }
    WesternFiles files_;
    WesternDictionary dict_;
    TypedKeys keys_;
    Page page_;
};

TEST_F(WesternGuessTest, RunTogetherWordsAreSplit) {
    struct Row {
        const char* typed;
        uint32_t options;
        std::vector<std::string> expected;
    };
    // The "thankyou" rows cover the two bits: 0x080 gives the split sentence, 0x100 alone gives
    // back the letters as typed, both together give the split, and neither gives nothing.
    const Row rows[] = {
        {"thankyou", 0x180, {"thank you"}},
        {"thankyou", 0x100, {"thankyou"}},
        {"thankyou", 0x080, {"thank you"}},
        {"thankyou", 0x000, {}},  // guessing off
        {"youthank", 0x180, {"you thank"}},
        {"seeatree", 0x180, {}},  // "a" of priority 1 never takes part
        {"thank", 0x180, {"thank"}},  // a word matches: no guess
    };
    for (const Row& row : rows) {
        EXPECT_EQ(search(row.typed, row.options), row.expected) << row.typed << " " << row.options;
        // The tag is checked only for results with a space. "thankyou" given back as typed and the
        // plain word "thank" are no guessed sentences.
        if (!row.expected.empty() && row.expected[0].find(' ') != std::string::npos) {
            EXPECT_EQ(page_.page.items[0].item.tag & 0xFFu, 1u) << "a guessed sentence";
        }
    }
}

TEST_F(WesternGuessTest, IncompleteLastWordIsCompleted) {
    // "yo" is no word, but it begins "you", so the last part of a split may be completed where the
    // parts before it are whole words.
    EXPECT_EQ(search("thankyo", 0x180), std::vector<std::string>{"thank you"});
}

TEST_F(WesternGuessTest, LongInputIsNotGuessed) {
    TypedKeys keys;
    const std::string typed(33, 'y');
    dictionary_input in = typed_input(typed, &keys, 0x180, 10);
    // Zeroed items make it visible that the refusal leaves them untouched: the word pointer must
    // still be null after the call.
    local_candidate_item items[5] = {};
    EXPECT_EQ(guess_sentence(reinterpret_cast<nwd_handle*>(dict_.handle()), &in, 1, items, 0x180),
              -1);
    EXPECT_EQ(items[0].word, nullptr);
}

}  // namespace
}  // namespace kvtest
