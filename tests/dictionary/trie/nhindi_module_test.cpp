/*
 * Runs the Hindi dictionary through its public calls, over a small image built in memory. The
 * sample words share a first letter and differ in length and priority, so one search shows prefix
 * matching and both sorting rules. Other tests damage the image before opening it, or report
 * chosen words and then ask for their followers. Each test opens its own dictionary, so learned
 * words do not reach the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/nerith_memory.h"
#include "support/dictionary/image_fixture.h"
#include "support/trie/hindi_dictionary_builder.h"
#include "support/trie/letter_input.h"

namespace {

using kvtest::HindiDictionary;
using U16 = std::u16string;
using Page = kvtest::WidePage;
using kvtest::letters_input;

candidate_item item_of(const U16& word) { return kvtest::wide_item(word); }

const U16 kKa = u"\u0915", kKaKha = u"\u0915\u0916", kKaGa = u"\u0915\u0917",
          kKaKhaGa = u"\u0915\u0916\u0917", kKhaGa = u"\u0916\u0917";

kvtest::HindiFiles sample_files() {
    // The single letter, two two-letter words and the three-letter word begin with `kKa`. `kKhaGa`
    // does not, and its priority of 6, the highest in the list, would make a wrong match stand
    // out.
    return kvtest::build_hindi_files(
        {{kKa, 3}, {kKaKha, 5}, {kKaGa, 1}, {kKaKhaGa, 4}, {kKhaGa, 6}},
        {{u"\u0915\u094D\u0915", 2}, {u"\u0928\u092E\u0938\u094D\u0924\u0947", 6}});
}

TEST(HindiDictionary, PagesExactLengthFirstThenLongerWordsOnce) {
    HindiDictionary dict(sample_files());
    dictionary_handle* h = dict.open(VQ_DICTIONARY_TYPE_HINDI);
    ASSERT_NE(h, nullptr);
    Page page;
    dictionary_input in = letters_input(kKa);
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0);
    // Each length once; within the exact length and the next, priority orders.
    EXPECT_EQ(page.words(), (std::vector<U16>{kKa, kKaKha, kKaGa, kKaKhaGa}));
    EXPECT_EQ(page.items[0].evidence[0], 0x0915);
    EXPECT_EQ(page.items[1].item.priority, 5);

    Page small(2);
    in = letters_input(kKa, 2);
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &small.page), 0);
    std::vector<U16> paged = small.words();
    // Four matches in pages of two take one further page; after that an empty page or a failed
    // call ends the loop. The joined pages must equal the single large page, with nothing lost or
    // repeated at the border.
    while (VQ_RetrieveNextPage(h, 2, &small.page) == 0 && small.page.count > 0) {
        for (const U16& w : small.words()) paged.push_back(w);
    }
    EXPECT_EQ(paged, (std::vector<U16>{kKa, kKaKha, kKaGa, kKaKhaGa}));
}

TEST(HindiDictionary, OpenRefusesOffsetsOutsideTheRom) {
    kvtest::HindiFiles files = sample_files();
    kvtest::HindiFiles cut = files;
    cut.rom.resize(34);  // the first offset cannot be read
    HindiDictionary short_rom(cut);
    EXPECT_EQ(short_rom.open(VQ_DICTIONARY_TYPE_HINDI), nullptr);

    kvtest::HindiFiles far = files;
    // Overwrites only bytes 36 to 39, the second offset. The first stays valid, so the outcome
    // depends on which image the opened type reads.
    for (int i = 0; i < 4; ++i) far.rom[36 + i] = 0xFF;  // second image at 32 + 0xFFFFFFFF
    HindiDictionary far_dict(far);
    EXPECT_NE(far_dict.open(VQ_DICTIONARY_TYPE_HINDI), nullptr);  // Hindi reads no second image
    EXPECT_EQ(far_dict.open(VQ_DICTIONARY_TYPE_HINDI_TRANSLIT), nullptr);
}

TEST(HindiDictionary, LearnsFollowersAndAddsUnknownWords) {
    HindiDictionary dict(sample_files());
    dictionary_handle* h = dict.open(VQ_DICTIONARY_TYPE_HINDI);
    ASSERT_NE(h, nullptr);
    word_history one = {};
    one.history_size = 1;
    one.history_items[0] = item_of(kKa);
    // A history of one word has no earlier word to follow, so nothing can be learned from it.
    EXPECT_EQ(VQ_AfterWordSelected(h, &one), -1);

    const U16 fresh = u"\u092E\u0948";  // not in the image
    word_history two = {};
    two.history_size = 2;
    // The newest word is at index 0 and the one before it at index 1: `fresh` is recorded as a
    // follower of `kKa`.
    two.history_items[0] = item_of(fresh);
    two.history_items[1] = item_of(kKa);
    EXPECT_EQ(VQ_AfterWordSelected(h, &two), 0);
    candidate_item fresh_item = item_of(fresh);
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &fresh_item), 1);
    Page typed;
    dictionary_input in = letters_input(u"\u092E");
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &typed.page), 0);
    // No sample word begins with this letter, so the result can only come from the word just
    // learned.
    EXPECT_EQ(typed.words(), (std::vector<U16>{fresh}));  // the user word, once
    two.history_items[0] = item_of(kKaKha);
    EXPECT_EQ(VQ_AfterWordSelected(h, &two), 0);

    Page page;
    ASSERT_EQ(VQ_RetrieveNextWordCandidates(h, &one, 10, &page.page), 0);
    std::vector<U16> followers = page.words();
    // Sorted first, because the test leaves the order of the two followers open.
    std::sort(followers.begin(), followers.end());
    EXPECT_EQ(followers, (std::vector<U16>{kKaKha, fresh}));

    EXPECT_EQ(VQ_AdjustWordPriority(h, &fresh_item, 1, 3), -1);  // only a user word
    candidate_item known = item_of(kKaGa);
    // 7 is the highest priority accepted for this word; 8 is refused.
    EXPECT_EQ(VQ_AdjustWordPriority(h, &known, 1, 8), -1);
    EXPECT_EQ(VQ_AdjustWordPriority(h, &known, 1, 7), 0);
    EXPECT_EQ(VQ_LearnText(h, fresh_item.word, 2, 0), -1);
}

}  // namespace
