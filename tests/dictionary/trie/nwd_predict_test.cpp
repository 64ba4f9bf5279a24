/*
 * Exercises next-word prediction: text is fed in with VQ_LearnText, a word history is passed to
 * VQ_RetrieveNextWordCandidates, and the order and tags of the returned page are checked. The
 * fixture owns the image, the open dictionary and the last page, so a test can look at tags after
 * comparing words. Learned pairs build up in the handle during a test, which is why the order of
 * the learn calls matters. Other tests combine the learned followers with typed letters, continue
 * them over several pages, or add followers chosen by part of speech.
 */
#include <gtest/gtest.h>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/bitset.h"
#include "dictionary/trie/nwd_handle.h"
#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

// "bill" and "bill#Bill" are two entries, which gives the capitalised form a word id of its own.
// "qqq" must stay out of the list, because a test uses it as an unknown word.
const std::vector<WesternWord> kWords = {
    {"bill", 4, 3}, {"bill#Bill", 4, 3}, {"cat", 5, 3},  {"is", 6, 4},  {"mat", 4, 3},
    {"on", 6, 5},   {"sat", 5, 6},       {"saw", 5, 6}, {"the", 7, 1}, {"was", 6, 6},
};

// Widens one char to one unit and adds a terminating zero, which suits the ASCII text used here.
std::vector<uint16_t> units_of(const std::string& s) {
    std::vector<uint16_t> out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

// Newest word first.
word_history history(const std::vector<std::string>& words) {
    // The first string lands at index 0 as the newest word, so history({"the", "on"}) stands for
    // the text "on the". The size is not checked against the array, so callers keep lists short.
    word_history h = {};
    for (const std::string& w : words) h.history_items[h.history_size++] = word_item(w, 2, 4);
    return h;
}

// Returns 0xFFFFFFFF when the word is absent. Callers use the result unchecked, so they must ask
// for words in kWords.
uint32_t dn_of(const WesternFiles& files, const std::string& word) {
    for (uint32_t i = 0; i < files.words_by_dn.size(); ++i) {
        if (files.words_by_dn[i] == word) return i;
    }
    return 0xFFFFFFFFu;
}

class WesternPredictionTest : public ::testing::Test {
protected:
    explicit WesternPredictionTest(const WesternBuildOptions& options = {})
        : files_(build_western_files(kWords, options)), dict_(files_) {
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_NE(dict_.open(), nullptr);
    }
    nwd_handle* h() { return reinterpret_cast<nwd_handle*>(dict_.handle()); }
    void learn(const std::string& text) {
        const auto u = units_of(text);
        // The length passed leaves out the terminating zero that units_of adds. A failing ASSERT
        // leaves only this helper, and the test goes on.
        ASSERT_EQ(VQ_LearnText(dict_.handle(), u.data(), static_cast<int32_t>(text.size()), 0), 0);
    }
    std::vector<std::string> next(const std::vector<std::string>& words, uint32_t size = 10) {
        const word_history hist = history(words);
        last_ = Page(size);
        EXPECT_EQ(VQ_RetrieveNextWordCandidates(dict_.handle(), &hist, size, &last_.page), 0);
        return last_.words();
    }
    // Must stay declared before dict_: members are initialised in declaration order, and dict_ is
    // built from files_.
    WesternFiles files_;
    WesternDictionary dict_;
    Page last_;
};

TEST_F(WesternPredictionTest, LearnedTextPredictsTheNextWord) {
    // The learned pairs are the-cat, cat-sat, sat-on, on-the and the-mat, so "the" has two
    // followers and "mat", the last word, has none.
    learn("the cat sat on the mat");
    EXPECT_EQ(next({"cat"}), (std::vector<std::string>{"sat"}));
    EXPECT_EQ(next({"the"}), (std::vector<std::string>{"cat", "mat"}))
        << "followers of one word in the store's order";
    // Two words of context: the follower learned after both comes first, tagged as such.
    EXPECT_EQ(next({"the", "on"}), (std::vector<std::string>{"mat", "cat"}));
    // The mask tests two bits at once: 0x400 for a two-word match and 0x1000, which accompanies
    // it. "cat" followed "the" but not "on the", so it has neither.
    EXPECT_EQ(last_.page.items[0].item.tag & 0x1400u, 0x1400u);
    EXPECT_EQ(last_.page.items[1].item.tag & 0x1400u, 0u);
    EXPECT_EQ(last_.page.items[0].item.tag & 0xFFu, 9u) << "a learned follower of kind 5";
    EXPECT_TRUE(next({"mat"}).empty()) << "the first word of the text and the last have none";
}

TEST_F(WesternPredictionTest, UnknownWordBreaksTheChain) {
    learn("the qqq cat sat");
    // The unknown word cuts the text in two: "the" gains no follower, but learning resumes at
    // "cat", so cat-sat is still stored.
    EXPECT_TRUE(next({"the"}).empty());
    EXPECT_TRUE(next({"qqq", "the"}).empty());
    EXPECT_EQ(next({"sat", "cat"}).size(), 0u);
    EXPECT_EQ(next({"cat"}), (std::vector<std::string>{"sat"}));
    // Punctuation around a known word is trimmed; a capitalised token is found lower-cased.
    learn("The, cat... was");
    EXPECT_EQ(next({"the"}), (std::vector<std::string>{"cat"}));
    EXPECT_EQ(next({"cat"}), (std::vector<std::string>{"sat", "was"}));
}

TEST_F(WesternPredictionTest, CapitalisedWordFollowersComeBeforeTheLowerCaseWords) {
    learn("Bill is");
    learn("bill was");
    const candidate_item upper = word_item("Bill");
    const candidate_item lower = word_item("bill");
    // The order checks below mean nothing unless the two spellings have different ids, so that is
    // asserted first.
    ASSERT_NE(nwd_get_dn(h(), &upper, 0, 1), nwd_get_dn(h(), &lower, 0, 1));
    // A capitalised word falls back to the followers of its lower-case form after its own; the
    // lower-case word does not borrow in the other direction.
    EXPECT_EQ(next({"Bill"}), (std::vector<std::string>{"is", "was"}));
    EXPECT_EQ(next({"bill"}), (std::vector<std::string>{"was"}));
}

TEST_F(WesternPredictionTest, LaterPagesContinueThePrediction) {
    learn("the cat the mat the sat the on");
    EXPECT_EQ(next({"the"}, 2), (std::vector<std::string>{"cat", "mat"}));
    // A new Page shows that the position is kept in the handle and not in the page. Four followers
    // at two a page use up two pages, and the third call still returns 0 with an empty page.
    Page page(2);
    ASSERT_EQ(VQ_RetrieveNextPage(dict_.handle(), 2, &page.page), 0);
    EXPECT_EQ(page.words(), (std::vector<std::string>{"sat", "on"}));
    ASSERT_EQ(VQ_RetrieveNextPage(dict_.handle(), 2, &page.page), 0);
    EXPECT_TRUE(page.words().empty());
}

TEST_F(WesternPredictionTest, TypedLettersFilterThePredictedFollowers) {
    learn("the cat the mat the sat the saw");
    TypedKeys keys;
    dictionary_input in = typed_input("s", &keys, 0, 10);
    // The history is added to the input after it is built. "the" has four learned followers, and
    // the typed "s" leaves "sat" and "saw".
    in.history = history({"the"});
    Page page;
    ASSERT_EQ(VQ_SearchDictionary(dict_.handle(), &in, &page.page), 0);
    const std::vector<std::string> words = page.words();
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], "sat");
    EXPECT_EQ(words[1], "saw");
    EXPECT_EQ(page.page.items[0].item.tag & 0x1100u, 0x1100u) << "a follower that fits";
    for (const std::string& w : words) EXPECT_NE(w, "cat");

    // Without history the same letters give the words by their priorities alone.
    in.options = NWD_OPTION_NO_HISTORY;
    ASSERT_EQ(VQ_SearchDictionary(dict_.handle(), &in, &page.page), 0);
    EXPECT_EQ(page.page.items[0].item.tag & 0x100u, 0u);
}

TEST_F(WesternPredictionTest, FollowerIdsBeyondTheBitMapNeitherSetNorReadABit) {
    nwd_collector collector = {h(), &h()->input, 1, nullptr, 0};
    // The map is cleared first so that the bits read at the end come from the calls in this test.
    bitset_clear(h()->dn_bit_map);
    EXPECT_EQ(nwd_add_dn_candidate_item(&collector, h()->dn_bit_map->bit_count + 5), -1);
    // The result is 1 with a null history as well as with a usable one, so the bits checked below,
    // not the return value, show whether a follower was marked.
    EXPECT_EQ(nwd_get_phrase_dn(dict_.handle(), nullptr, 5), 1);
    learn("the cat");
    const word_history hist = history({"the"});
    EXPECT_EQ(nwd_get_phrase_dn(dict_.handle(), &hist, 5), 1);
    EXPECT_EQ(bitset_get(h()->dn_bit_map, dn_of(files_, "cat")), 1);
    EXPECT_EQ(bitset_get(h()->dn_bit_map, dn_of(files_, "mat")), 0);
}

WesternBuildOptions with_pos_rows() {
    // This first build serves only to look up word ids. The fixture builds the same word list
    // again with the rows filled in, and the ids must come out the same for the rows to name the
    // intended words.
    const WesternFiles plain = build_western_files(kWords);
    WesternBuildOptions o;
    // Rows are indexed by the tag of the preceding word: "cat" has tag 3 and "the" has tag 1.
    o.pos_next_words.resize(14);
    o.pos_next_words[3] = {dn_of(plain, "on"), dn_of(plain, "is")};  // after a noun
    o.pos_next_words[1] = {dn_of(plain, "cat")};                     // after an article
    return o;
}

class WesternPosPredictionTest : public WesternPredictionTest {
protected:
    WesternPosPredictionTest() : WesternPredictionTest(with_pos_rows()) {}
};

TEST_F(WesternPosPredictionTest, PartOfSpeechFollowersComeAfterTheLearnedOnes) {
    learn("cat sat");
    // "sat" was learned and comes first; "on" and "is" follow in the order of row 3. "the" has no
    // learned follower, so its row alone supplies "cat".
    EXPECT_EQ(next({"cat"}), (std::vector<std::string>{"sat", "on", "is"}));
    EXPECT_EQ(last_.page.items[1].item.tag & 0x1200u, 0x1200u);
    EXPECT_EQ(next({"the"}), (std::vector<std::string>{"cat"}));
    // Switching the flag on the open handle is enough to drop the part-of-speech followers, while
    // the learned one remains.
    h()->legacy = 1;
    EXPECT_EQ(next({"cat"}), (std::vector<std::string>{"sat"})) << "legacy images have none";
}

}  // namespace
}  // namespace kvtest
