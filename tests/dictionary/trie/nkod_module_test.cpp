/*
 * Runs the Korean dictionary through its public VQ_ calls, on a small dictionary that each test
 * builds from the same sample words and opens for itself. Typed jamo yield a composed candidate
 * first and then stored words whose keys begin with the typed ones. A word history drives the
 * association, the learning of new words and the prediction of followers, with the latest word in
 * slot 0. Words added by selection, batch or import land in the user dictionary, where later
 * searches and lookups on the same handle find them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/nkod_handle.h"
#include "dictionary/trie/nwud_store.h"
#include "support/trie/korean_dictionary_builder.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/trie/letter_input.h"
#include "support/trie/user_image_builder.h"

namespace {

using kvtest::KoreanDictionary;
using U16 = std::u16string;
using Page = kvtest::WidePage;

candidate_item item_of(const U16& word) { return kvtest::wide_item(word); }
dictionary_input jamo_input(const U16& jamo) { return kvtest::letters_input(jamo); }

// The first four words share the keys "rk", so typing ㄱㅏ reaches them all. 한국, 한국어 and 국가 overlap
// so that an association can continue either a whole word or its last syllable.
std::vector<kvtest::KoreanWord> sample_words() {
    return {
        {u"\uAC00", 3},               // 가 rk
        {u"\uAC04", 2},               // 간 rks
        {u"\uAC12", 1},               // 값 rkqt
        {u"\uAC00\uB098\uB2E4", 2},   // 가나다 rkskek
        {u"\uD55C\uAE00", 5},         // 한글
        {u"\uD55C\uAD6D", 5},         // 한국
        {u"\uD55C\uAD6D\uC5B4", 4},   // 한국어
        {u"\uAD6D\uAC00", 4},         // 국가
    };
}

TEST(KoreanDictionary, SearchOffersTheComposedJamoThenWordsByKeys) {
    KoreanDictionary dict(sample_words());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    Page page;
    dictionary_input in = jamo_input(u"\u3131\u314F");
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0);
    const std::vector<U16> words = page.words();
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], u"\uAC00");  // composed, priority 7 + 8
    EXPECT_EQ(page.items[0].item.tag, NKOD_KIND_COMPOSED);
    // A composed candidate is made from the typed jamo and stands for no stored entry, so its
    // index is all ones.
    EXPECT_EQ(page.items[0].item.idx, 0xFFFFFFFFu);
    EXPECT_EQ(words[1], u"\uAC00");  // the image word of the same keys, with the length bonus
    EXPECT_EQ(page.items[1].item.tag, NKOD_KIND_IMAGE);
    // The order of the longer words is not part of the check, so they are sorted before the
    // comparison. It also proves that no word with other keys slipped in.
    std::vector<U16> rest(words.begin() + 2, words.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<U16>{u"\uAC00\uB098\uB2E4", u"\uAC04", u"\uAC12"}));
}

TEST(KoreanDictionary, EvidenceCoversTheTypedJamo) {
    KoreanDictionary dict(sample_words());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    Page page;
    dictionary_input in = jamo_input(u"\u3131\u314F\u3134");
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0);
    bool seen = false;
    for (uint16_t i = 0; i < page.page.count; ++i) {
        if (U16(reinterpret_cast<const char16_t*>(page.items[i].item.word)) != u"\uAC00\uB098\uB2E4") continue;
        // The evidence follows the syllables of the candidate and not those of the typed text. ㄱㅏㄴ
        // alone composes to 간, but in 가나다 the ㄴ opens the second syllable, so the evidence reads
        // 가ㄴ.
        EXPECT_EQ(U16(reinterpret_cast<const char16_t*>(page.items[i].evidence)), u"\uAC00\u3134");
        seen = true;
    }
    // Without the flag the test would pass when 가나다 is not offered at all, because the loop would
    // skip every item.
    EXPECT_TRUE(seen);
    EXPECT_EQ(page.words().at(0), u"\uAC04");  // composed 간 first
}

TEST(KoreanDictionary, RefusesInputThatIsNoTwoSetJamo) {
    KoreanDictionary dict(sample_words());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    Page page;
    // A Latin letter, a compound vowel and a compound final are refused, since on the 2-set keys
    // the compounds are typed as two jamo. The last row shows that one bad jamo fails the input
    // even after a good one.
    for (const U16& typed : {U16(u"a"), U16(u"\u3158"), U16(u"\u3131\u3133")}) {
        dictionary_input in = jamo_input(typed);
        EXPECT_EQ(VQ_SearchDictionary(h, &in, &page.page), -1);
    }
}

TEST(KoreanDictionary, AssociationCompletesTheWholeWordAndItsLastSyllable) {
    KoreanDictionary dict(sample_words());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    word_history history = {};
    history.history_size = 1;
    history.history_items[0] = item_of(u"\uD55C\uAD6D");
    Page page;
    ASSERT_EQ(VQ_RetrieveNextWordCandidates(h, &history, 10, &page.page), 0);
    std::vector<U16> words = page.words();
    std::sort(words.begin(), words.end());
    // Only the part that is still missing is offered. 한국 is the start of 한국어 and leaves 어, and its
    // last syllable 국 is the start of 국가 and leaves 가.
    EXPECT_EQ(words, (std::vector<U16>{u"\uAC00", u"\uC5B4"}));  // 국가 - 국, 한국어 - 한국
    // The count is looked at first because the comparison above does not stop the test, and an
    // empty page has no first tag to read.
    EXPECT_EQ(page.page.count > 0 ? page.items[0].item.tag : 0u, NKOD_KIND_ASSOCIATION);
    EXPECT_EQ(page.words().at(0), u"\uC5B4");  // the longer match scores higher
}

TEST(KoreanDictionary, SelectedUnknownWordJoinsTheUserDictionaryAndIsLearned) {
    KoreanDictionary dict(sample_words());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    candidate_item fresh = item_of(u"\uC0C8\uB9D0");  // 새말, not in the image
    EXPECT_EQ(VQ_IsWordExists(h, &fresh), 0);
    word_history history = {};
    history.history_size = 2;
    // Slot 0 holds the word just selected and slot 1 the one before it, so this call teaches that
    // 새말 follows 한글.
    history.history_items[0] = fresh;
    history.history_items[1] = item_of(u"\uD55C\uAE00");
    EXPECT_EQ(VQ_AfterWordSelected(h, &history), 0);
    EXPECT_EQ(VQ_IsWordExists(h, &fresh), 1);
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &fresh), 1);
    // The public calls do not return the stored priority, so the handle is viewed as its Korean
    // type to reach the user dictionary directly.
    auto* k = reinterpret_cast<nkod_handle*>(h);
    // A stored form is the key letters, a '#', the syllables and a closing zero. For 새말 the keys
    // are "to" for 새 and "akf" for 말.
    const vqunicode_t form[] = {'t', 'o', 'a', 'k', 'f', '#', 0xC0C8, 0xB9D0, 0};
    EXPECT_EQ(nwud_get_priority(form, k->code, k->user_dict), 4);

    // Asks with 한글 as the latest word. The only follower learned so far is 새말, so the page must
    // hold exactly that word with the follower tag.
    word_history previous = {};
    previous.history_size = 1;
    previous.history_items[0] = item_of(u"\uD55C\uAE00");
    Page page;
    ASSERT_EQ(VQ_RetrieveNextPhraseCandidates(h, &previous, 0, 5, &page.page), 0);
    EXPECT_EQ(page.words(), (std::vector<U16>{u"\uC0C8\uB9D0"}));
    EXPECT_EQ(page.items[0].item.tag, NKOD_TAG_FOLLOWER);
}

TEST(KoreanDictionary, PriorityChangesAndRefusals) {
    KoreanDictionary dict(sample_words());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    candidate_item word = item_of(u"\uD55C\uAE00");
    // A priority of 8 is refused and 6 is taken for the same word, so the refusal comes from the
    // value and not from the word.
    EXPECT_EQ(VQ_AdjustWordPriority(h, &word, 1, 8), -1);
    EXPECT_EQ(VQ_AdjustWordPriority(h, &word, 1, 6), 0);
    candidate_item missing = item_of(u"\uC0C8\uB9D0");
    // The value 3 would do, but the word is in neither the image nor the user dictionary, and
    // adjusting does not add it.
    EXPECT_EQ(VQ_AdjustWordPriority(h, &missing, 1, 3), -1);
    candidate_item latin = item_of(u"abc");
    // Entries are stored under their keys, and a word without Hangul has none. The lookup after it
    // answers a plain 0 and no error.
    EXPECT_EQ(VQ_AddWordToDictionary(h, &latin, nullptr), -1);
    EXPECT_EQ(VQ_IsWordExists(h, &latin), 0);
}

TEST(KoreanDictionary, BatchAddStoresTheHangulWordsAndCountsThem) {
    KoreanDictionary dict(sample_words());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    candidate_item items[] = {item_of(u"\uC0C8\uB9D0"),   // 새말
                              item_of(u"abc"),            // no Hangul: refused
                              item_of(u"\uB9D0\uC528"),   // 말씨
                              item_of(u"\uC0C8\uB9D0")};  // again
    // A refused item does not stop the batch. Of the four items "abc" is refused and the second 새말
    // is already there, which leaves two added.
    EXPECT_EQ(VQ_BatchAddWord(h, items, nullptr, 4), 2);  // the repeat is not added again
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &items[0]), 1);
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &items[2]), 1);
    // For a word without Hangul this call answers -1, where VQ_IsWordExists answers 0 for the same
    // word, so callers cannot treat the two results alike.
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &items[1]), -1);
    Page page;
    dictionary_input in = jamo_input(u"\u3141\u314F\u3139\u3146\u3163");  // ㅁㅏㄹㅆㅣ
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0);
    const std::vector<U16> words = page.words();
    // The word comes once from composing the jamo and once from the user dictionary, which shows
    // that a batch word can be searched at once.
    EXPECT_EQ(std::count(words.begin(), words.end(), U16(u"\uB9D0\uC528")), 2);  // composed, user
    EXPECT_EQ(VQ_BatchAddWord(h, nullptr, nullptr, 1), -1);
}

// The user words written out by one dictionary and read by another.
TEST(KoreanDictionary, ExportedUserWordsImportIntoAnotherDictionary) {
    KoreanDictionary source(sample_words());
    dictionary_handle* from = source.open();
    ASSERT_NE(from, nullptr);
    candidate_item words[] = {item_of(u"\uC0C8\uB9D0"), item_of(u"\uB9D0\uC528")};
    ASSERT_EQ(VQ_BatchAddWord(from, words, nullptr, 2), 2);
    kvtest::FaultyHostFile out({}, 3);
    dictionary_file written = kvtest::stream_record(&out, VQ_SchemeTextFile);
    EXPECT_EQ(VQ_ExportUserDictionary(from, &written), 2);
    const U16 text = kvtest::from_utf16le(out.contents());
    // An exported line starts with the tag "kr", then the key letters, then the syllables, parted
    // by spaces. The space at the end of the searched text makes sure the word stops there and is
    // not the start of a longer one.
    EXPECT_NE(text.find(u"kr toakf \uC0C8\uB9D0 "), U16::npos) << kvtest::utf8(text);

    KoreanDictionary target(sample_words());
    dictionary_handle* to = target.open();
    ASSERT_NE(to, nullptr);
    // The added line has the tag but no word. Import must pass over it and still count the two
    // good lines.
    std::vector<uint8_t> bytes = kvtest::utf16le(text + u"kr\n");  // a line without a word
    dictionary_file read = kvtest::memory_record(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                 VQ_MEMORY_HOST, VQ_SchemeTextFile);
    EXPECT_EQ(VQ_ImportUserDictionary(to, &read), 2);
    for (candidate_item& w : words) EXPECT_EQ(VQ_IsUserDefinedWord(to, &w), 1);
    Page page;
    dictionary_input in = jamo_input(u"\u3145\u3150\u3141\u314F\u3139");  // ㅅㅐㅁㅏㄹ
    // The jamo of 새말 must find it twice, once composed and once as an imported word. The target's
    // image does not hold it, so the second can only come from the import.
    ASSERT_EQ(VQ_SearchDictionary(to, &in, &page.page), 0);
    const std::vector<U16> found = page.words();
    EXPECT_EQ(std::count(found.begin(), found.end(), U16(u"\uC0C8\uB9D0")), 2);
    EXPECT_EQ(VQ_ImportUserDictionary(to, nullptr), -1);
    EXPECT_EQ(VQ_ExportUserDictionary(to, nullptr), -1);
}

}  // namespace
