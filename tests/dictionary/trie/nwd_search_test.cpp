/*
 * Checks how typed letters become a ranked page of words. The fixture tests run whole searches,
 * covering correction, completion, possessives, paging and rejected input, while the score and
 * fill tests build candidates by hand and call nwd_score and nwd_fill_result directly. In the fill
 * tests a candidate goes into a buffer, filling a page takes it out again, and the buffer is
 * released at the end. The last tests cover the forward search for pinyin, which ends paging, and
 * words joined from a secondary dictionary.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dictionary/dictionary_api.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nwd_handle.h"
#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

// The first number is the priority that reaches the page and the second the part-of-speech tag.
// Seven words begin with "t" and the paging test lists them in full, so a new one must be added
// there too.
const std::vector<WesternWord> kWords = {
    {"hello", 6, 3}, {"help", 5, 3},   {"helot", 1, 3}, {"held", 4, 3},  {"hell", 3, 3},
    {"helm", 2, 3},  {"dog", 6, 12},   {"dot", 3, 12},  {"dots", 2, 3},  {"doge", 2, 13},
    {"do", 7, 4},    {"cat", 5, 12},   {"the", 7, 1},   {"then", 6, 1},  {"there", 6, 1},
    {"these", 5, 1}, {"thesis", 2, 1}, {"theta", 1, 1}, {"thence", 1, 1}, {"a", 7, 9},
};

bool has(const std::vector<std::string>& words, const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// Builds a zeroed candidate whose structure and strings come from nerith_malloc. The caller must
// hand it to nwd_free_local_candidate_item or add it to a buffer that is later deinitialised. The
// source stays null, and so does the display unless one is given.
local_candidate_item* candidate(const char* word, uint32_t priority, uint8_t flags, uint8_t kind,
                                uint32_t dn = 1, const char* display = nullptr) {
    auto* c = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
    memset(c, 0, sizeof(*c));
    auto copy = [](const char* s) {
        const size_t n = strlen(s);
        auto* out = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (n + 1)));
        // Runs to i == n so that the terminating zero is copied too. The cast to an unsigned byte
        // keeps chars above 127 from being sign-extended into the wider unit.
        for (size_t i = 0; i <= n; ++i) out[i] = static_cast<uint8_t>(s[i]);
        return out;
    };
    c->word = copy(word);
    if (display != nullptr) c->display = copy(display);
    // The field holds more than the priority: callers place the miss count from bit 12 up, so
    // priority 6 with one miss arrives as 0x1006.
    c->priority = static_cast<uint16_t>(priority);
    c->flags = flags;
    c->kind = kind;
    c->dn = dn;
    // Measured on the word even when a display form is given, so the two may differ in length.
    c->length = static_cast<uint8_t>(strlen(word));
    return c;
}

class WesternSearchTest : public ::testing::Test {
protected:
    WesternSearchTest() : dict_(build_western_files(kWords)) { EXPECT_NE(dict_.open(), nullptr); }
    // The options argument replaces the default instead of adding to it, so passing 0 or another
    // option switches correction off.
    std::vector<std::string> search(const std::string& typed, uint32_t options = NWD_OPTION_CORRECTION,
                                    uint16_t request = 10) {
        dictionary_input in = typed_input(typed, &keys_, options, request);
        EXPECT_EQ(VQ_SearchDictionary(dict_.handle(), &in, &page_.page), 0);
        return page_.words();
    }
    nwd_handle* h() { return reinterpret_cast<nwd_handle*>(dict_.handle()); }
    WesternDictionary dict_;
    TypedKeys keys_;
    Page page_;
};

TEST_F(WesternSearchTest, MistypedWordIsCorrectedOnTheFirstPage) {
    // "helo" is not in the list, and "hello" can only be reached by correction. "helot" needs
    // none, being a plain completion.
    const std::vector<std::string> words = search("helo");
    EXPECT_TRUE(has(words, "hello"));
    EXPECT_TRUE(has(words, "helot"));
    // The corrected word carries the correction bit in its page tag.
    for (uint16_t i = 0; i < page_.page.count; ++i) {
        if (narrow(page_.page.items[i].item.word) != "hello") continue;
        EXPECT_EQ(page_.page.items[i].item.tag, 0x1000u | NWD_KIND_IMAGE);
        EXPECT_EQ(page_.page.items[i].source, dict_.handle());
        // The evidence is the word's own beginning cut to the typed length: four letters were
        // typed, so it reads "hell" and not "helo".
        EXPECT_EQ(narrow(page_.page.items[i].evidence), "hell");
    }
}

TEST_F(WesternSearchTest, ExactWordLeadsItsCompletions) {
    const std::vector<std::string> words = search("the");
    ASSERT_FALSE(words.empty());
    // "the" has priority 7 against 6 for "then" and "there", and it also matches the typed length.
    EXPECT_EQ(words[0], "the");
    EXPECT_TRUE(has(words, "then"));
    EXPECT_TRUE(has(words, "there"));
}

TEST_F(WesternSearchTest, EnglishPossessiveOfANounTag) {
    // "dogs" is not a listed word. The result comes from "dog", which has tag 12, plus the typed
    // s, and it carries its own kind in the tag instead of the image kind.
    const std::vector<std::string> words = search("dogs", 0);
    EXPECT_TRUE(has(words, "dog's"));
    for (uint16_t i = 0; i < page_.page.count; ++i) {
        const result_item& r = page_.page.items[i];
        if (narrow(r.item.word) != "dog's") continue;
        EXPECT_EQ(r.item.tag, NWD_KIND_POSSESSIVE);
        EXPECT_EQ(r.item.priority, 3);  // half of 6
    }
}

TEST_F(WesternSearchTest, NoPossessiveForOtherTags) {
    EXPECT_TRUE(has(search("cats", 0), "cat's"));
    // Tag 4 gets no possessive, although "do" is a listed word with a higher priority than "dog".
    EXPECT_FALSE(has(search("dos", 0), "do's"));  // "do" has tag 4
}

TEST(WesternSearchLanguageTest, NoPossessiveOutsideEnglish) {
    WesternBuildOptions options;
    // The words and typed letters are those that give "dog's" in the fixture's test, so the
    // language is what makes the difference.
    options.language = "de";
    WesternDictionary dict(build_western_files(kWords, options));
    ASSERT_NE(dict.open(), nullptr);
    TypedKeys keys;
    Page page;
    dictionary_input in = typed_input("dogs", &keys, 0);
    ASSERT_EQ(VQ_SearchDictionary(dict.handle(), &in, &page.page), 0);
    EXPECT_FALSE(has(page.words(), "dog's"));
}

TEST_F(WesternSearchTest, NoCompletionOptionKeepsWordsOfTheInputLength) {
    // "then", "there" and the longer words also match the prefix; the option removes them because
    // they are longer than the three typed letters.
    const std::vector<std::string> words = search("the", NWD_OPTION_NO_COMPLETION);
    EXPECT_EQ(words, std::vector<std::string>{"the"});
}

TEST_F(WesternSearchTest, PagesContinueWithoutRepeating) {
    std::vector<std::string> all = search("t", 0, 3);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(h()->page_mode, NWD_PAGE_SEARCH);
    // Seven words match, so the pages hold 3, 3 and 1. The two calls after that, and any later
    // ones, must still return 0 and add nothing.
    for (int i = 0; i < 5; ++i) {
        Page next;
        ASSERT_EQ(VQ_RetrieveNextPage(dict_.handle(), 3, &next.page), 0);
        for (const std::string& w : next.words()) all.push_back(w);
    }
    std::vector<std::string> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal words would be neighbours, so std::unique returning the end proves that
    // no page repeated a word.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"the", "then", "thence", "there", "these", "thesis",
                                               "theta"}));
}

TEST_F(WesternSearchTest, EmptyOrFailingInputClearsThePage) {
    // The count is set to a non-zero value before each failing call, so that the zero afterwards
    // shows that nwd_search cleared it.
    page_.page.count = 5;
    dictionary_input in = typed_input("", &keys_);
    EXPECT_EQ(nwd_search(dict_.handle(), &in, &page_.page), -1);
    EXPECT_EQ(page_.page.count, 0);
    in = typed_input("h\x80", &keys_);  // the callback refuses code 128
    page_.page.count = 5;
    EXPECT_EQ(nwd_search(dict_.handle(), &in, &page_.page), -1);
    EXPECT_EQ(page_.page.count, 0);
}

TEST(WesternScoreTest, ScoreTable) {
    // The inputs of one nwd_score call and its expected result. The misses are kept apart from the
    // priority here and packed together when the candidate is built.
    struct Row {
        uint32_t priority;
        uint32_t misses;
        uint8_t flags;
        const char* word;
        const char* display;
        int32_t n;
        int32_t k;
        uint32_t dn;
        int32_t score;
    };
    const uint8_t C = CANDIDATE_FLAG_CORRECTED, W = CANDIDATE_FLAG_INPUT_LENGTH,
                  F = CANDIDATE_FLAG_FITTING_FOLLOWER;
    // Expected scores are written as a base plus adjustments, so each row shows which rule it
    // covers. With "abcde", priority 5, two misses and n = 4, the score is 0x7000 + 5 - 1 - 4 =
    // 0x7000: one off for the extra letter and two for each miss. For "ab" with priority 5 and n =
    // 2, the score is 0x8069, and the fitting-follower flag lifts it by 100 to 0x80CD. In the
    // follower rows with a non-zero k, that k is subtracted.
    const Row rows[] = {
        {6, 0, C | W, "abcd", nullptr, 4, 0, 1, 0x7000 + 3},
        {4, 0, C | W, "abcd", nullptr, 4, 0, 1, 0x6000 + 4},
        {6, 1, C, "abcde", nullptr, 4, 0, 1, 0x6000 + 6},
        {0, 2, 0, "abcd", nullptr, 4, 0, 1, 0x7000 - 4},
        {7, 1, W | F, "abcd", nullptr, 4, 2, 1, 0x800A - 2},
        {5, 1, W | F, "abcd", nullptr, 4, 2, 1, 0x7500 - 1 - 2},
        {3, 1, W, "abcd", nullptr, 4, 0, 1, 0x7000 + 3 + 1 - 2},
        {6, 1, W, "abcd", nullptr, 4, 0, 1, 0x7FF9 + 6 - 1},
        {6, 3, W, "abcd", nullptr, 4, 0, 1, 0x7000 + 6 + 1 - 6},  // n >= 2 (n - M)
        {5, 1, F, "abcde", nullptr, 4, 3, 1, 0x7500 - 2 - 3},
        {5, 2, 0, "abcde", nullptr, 4, 0, 1, 0x7000 + 5 - 1 - 4},
        {5, 0, W, "a", nullptr, 1, 0, 1, 0x8500 + 5},
        {2, 0, W, "ab", nullptr, 2, 0, 240001, 0x8062},
        {2, 0, W, "ab", "AB", 2, 0, 1, 0x7000 + 4},
        {0, 0, W, "ab", nullptr, 2, 0, 1, 0x7000},
        {1, 0, W, "ab", nullptr, 2, 0, 1, 0x7FFE},
        {5, 0, W, "ab", nullptr, 2, 0, 1, 0x8064 + 5},
        {5, 0, W | F, "ab", nullptr, 2, 0, 1, 0x8064 + 5 + 100},
        {0, 0, W, "ab", "AB", 2, 4, 1, 0x7000 + 0},  // no W rule for P 0 with a display
        {3, 0, F, "abc", nullptr, 2, 4, 1, 0x8064 - 4},
        {2, 0, 0, "abcd", nullptr, 2, 0, 1, 0x7000 + 2},
        {6, 0, 0, "abcd", nullptr, 2, 0, 1, 0x7FF9 + 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.word << " P" << row.priority << " M"
                                          << row.misses << " F" << int(row.flags));
        // Three misses with priority 6 are packed as 0x3006, the form nwd_score has to take apart
        // again.
        local_candidate_item* c = candidate(row.word, row.priority | row.misses << 12, row.flags,
                                            NWD_KIND_IMAGE, row.dn, row.display);
        // EXPECT instead of ASSERT lets the candidate below be freed, and the remaining rows run,
        // even when a score is wrong.
        EXPECT_EQ(nwd_score(c, row.n, row.k), row.score);
        nwd_free_local_candidate_item(c);
    }
}

TEST(WesternFillTest, PageTagsAndOrBits) {
    struct Row {
        uint8_t kind;
        uint8_t flags;
        uint32_t tag;
    };
    // A follower is reported as kind 5, or as 9 when it has the input length. The flags add bits:
    // 0x100 for a fitting follower, 0x400 for two-word context and 0x200 for a part-of-speech
    // follower, each together with 0x1000. That makes 0x1000 + 0x400 + 0x100 + 5 = 0x1505. The
    // part-of-speech flag has no effect on an image word, which stays at 2.
    const Row rows[] = {
        {NWD_KIND_FOLLOWER, CANDIDATE_FLAG_INPUT_LENGTH, 9},
        {NWD_KIND_FOLLOWER, CANDIDATE_FLAG_TWO_WORD_CONTEXT | CANDIDATE_FLAG_FITTING_FOLLOWER,
         0x1505},
        {NWD_KIND_FOLLOWER, CANDIDATE_FLAG_POS_FOLLOWER, 0x1205},
        {NWD_KIND_IMAGE, CANDIDATE_FLAG_POS_FOLLOWER, 2},
        {NWD_KIND_IMAGE, CANDIDATE_FLAG_CORRECTED, 0x1002},
        {NWD_KIND_POSSESSIVE, 0, 13},
    };
    for (const Row& row : rows) {
        candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
        // The priority has bits above the lowest three set on purpose. Only those three reach the
        // page, so 0x3000 | 13 comes out as 5.
        candidate_buffer_add(buffer, candidate("word", 0x3000 | 13, row.flags, row.kind, 77));
        Page page;
        nwd_fill_result(buffer, 5, &page.page, 2);
        ASSERT_EQ(page.page.count, 1);
        EXPECT_EQ(page.page.items[0].item.tag, row.tag);
        EXPECT_EQ(page.page.items[0].item.priority, 13 & 7);
        EXPECT_EQ(page.page.items[0].item.idx, 77u);
        EXPECT_EQ(narrow(page.page.items[0].evidence), "wo");
        // Filling the page takes the item out of the buffer, so the deinit that follows has no
        // candidate left to release.
        EXPECT_EQ(buffer->count, 0);
        nwd_candidate_buffer_deinit(buffer);
    }
}

TEST(WesternFillTest, ShownFormsTooLongArePassedOverAndReleased) {
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    // 63 characters is the longest form that reaches a page, and 64 is already passed over.
    const std::string w63(63, 'a'), w64(64, 'b');
    candidate_buffer_add(buffer, candidate(w64.c_str(), 1, 0, 2));
    // The word "x" would fit, but the display form is what gets shown, so its length decides.
    candidate_buffer_add(buffer, candidate("x", 1, 0, 2, 1, w64.c_str()));
    candidate_buffer_add(buffer, candidate(w63.c_str(), 1, 0, 2));
    candidate_buffer_add(buffer, candidate("next", 1, 0, 2));
    Page page;
    // One item is requested. The two long candidates do not count towards it, so the third fills
    // the page and "next" stays in the buffer for a later page.
    nwd_fill_result(buffer, 1, &page.page, 3);
    EXPECT_EQ(page.words(), std::vector<std::string>{w63});
    ASSERT_EQ(buffer->count, 1);
    EXPECT_EQ(narrow(buffer->items[0]->word), "next");
    nwd_candidate_buffer_deinit(buffer);
}

TEST(WesternFillTest, ShortWordEvidenceTakesTheTypedLetters) {
    WesternDictionary dict(build_western_files(kWords));
    ASSERT_NE(dict.open(), nullptr);
    TypedKeys keys;
    Page page;
    dictionary_input in = typed_input("hxy", &keys, 0);
    // The search is run for its side effect: it leaves "hxy" in the handle as the current input,
    // which the evidence below is taken from.
    ASSERT_EQ(VQ_SearchDictionary(dict.handle(), &in, &page.page), 0);
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    local_candidate_item* c = candidate("h", 1, 0, 2);
    // The candidate is tied to the handle that ran the search. Its single letter is shorter than
    // the three typed, so the evidence becomes the typed "hxy" instead of a cut of the word.
    c->source = dict.handle();
    candidate_buffer_add(buffer, c);
    nwd_fill_result(buffer, 1, &page.page, 3);
    EXPECT_EQ(narrow(page.page.items[0].evidence), "hxy");
    nwd_candidate_buffer_deinit(buffer);
}

TEST_F(WesternSearchTest, PinyinForwardSearchEndsPaging) {
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    dictionary_input in = typed_input("the", &keys_, 0);
    // Results go into the caller's buffer instead of a page, and the handle's page mode is reset.
    // A later request for the next page then succeeds without doing anything.
    ASSERT_EQ(nwd_search_forward_for_pinyin(h(), &in, buffer, 3), 0);
    ASSERT_GE(buffer->count, 1);
    EXPECT_LE(buffer->count, 2);
    EXPECT_EQ(narrow(buffer->items[0]->word), "the");
    EXPECT_EQ(h()->page_mode, NWD_PAGE_NONE);
    // A count of 4 serves as a marker: any write by the next-page call, even clearing the page,
    // would change it.
    page_.page.count = 4;
    EXPECT_EQ(VQ_RetrieveNextPage(dict_.handle(), 5, &page_.page), 0);
    EXPECT_EQ(page_.page.count, 4) << "the page is not touched";
    nwd_candidate_buffer_deinit(buffer);
}

TEST(WesternSecondaryTest, SecondaryWordsJoinWithAPenalty) {
    WesternDictionary primary(build_western_files(kWords));
    // Neither word is in the primary's list, so a "hola" on the page can only come from this
    // dictionary.
    WesternDictionary secondary(build_western_files({{"hola", 6, 0}, {"holy", 2, 0}}, {}));
    ASSERT_NE(primary.open(), nullptr);
    ASSERT_NE(secondary.open(), nullptr);
    ASSERT_EQ(VQ_AttachSecondaryDictionary(primary.handle(), secondary.handle()), 0);
    TypedKeys keys;
    Page page;
    dictionary_input in = typed_input("hola", &keys, 0);
    ASSERT_EQ(VQ_SearchDictionary(primary.handle(), &in, &page.page), 0);
    ASSERT_TRUE(has(page.words(), "hola"));
    for (uint16_t i = 0; i < page.page.count; ++i) {
        if (narrow(page.page.items[i].item.word) != "hola") continue;
        // The source names the dictionary that holds the word, not the primary on which the search
        // was called.
        EXPECT_EQ(page.page.items[i].source, secondary.handle());
        EXPECT_EQ(page.page.items[i].item.priority, 3);  // 6 - 3
    }
    // The link is removed while both dictionaries are still alive, before they go out of scope at
    // the end of the test.
    EXPECT_EQ(VQ_DetachSecondaryDictionary(primary.handle(), secondary.handle()), 0);
}

}  // namespace
}  // namespace kvtest
