/*
 * Tests the Hindi transliteration dictionary, which takes Latin letters and offers Devanagari,
 * through the public calls. The first test checks the order of the results and what each carries
 * for a full word. The second attaches Western dictionaries, searches once and counts the results
 * that came from one of them. Attached dictionaries are separate objects reached by handle, so the
 * order in which they are closed matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "support/trie/hindi_dictionary_builder.h"
#include "support/trie/korean_dictionary_builder.h"
#include "support/trie/letter_input.h"
#include "support/trie/western_dictionary_builder.h"

namespace {

using U16 = std::u16string;

// Widens the text byte by byte, which is right for ASCII letters only.
dictionary_input typed(const std::string& text) {
    return kvtest::letters_input(U16(text.begin(), text.end()));
}

kvtest::HindiFiles sample_files() {
    return kvtest::build_hindi_files(
        {{u"\u0915", 3}, {u"\u0915\u0916", 5}},
        {{u"\u0915\u094D\u0915", 2}, {u"\u0928\u092E\u0938\u094D\u0924\u0947", 6}});
}

TEST(HindiTransliterationDictionary, OffersTheTransliterationAndTheTypedLetters) {
    kvtest::HindiDictionary dict(sample_files());
    dictionary_handle* h = dict.open(VQ_DICTIONARY_TYPE_HINDI_TRANSLIT);
    ASSERT_NE(h, nullptr);
    std::vector<result_item> items(10);
    result_page page = {};
    // The page only points into `items`, so the vector must outlive it and must not be resized.
    page.items = items.data();
    dictionary_input in = typed("namaste");
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page), 0);
    ASSERT_GE(page.count, 2);
    EXPECT_EQ(U16(reinterpret_cast<const char16_t*>(items[0].item.word)),
              u"\u0928\u092E\u0938\u094D\u0924\u0947");
    EXPECT_EQ(U16(reinterpret_cast<const char16_t*>(items[1].item.word)), u"namaste");
    EXPECT_EQ(items[1].item.idx, 0xFFFFFFFFu);
    // The evidence holds the letters as typed, not the Devanagari word they led to.
    EXPECT_EQ(U16(reinterpret_cast<const char16_t*>(items[0].evidence)), u"namaste");

    // The assignment yields `in` itself, so its address can be taken and the same input is used
    // again. Empty input is an error here, not an empty page.
    EXPECT_EQ(VQ_SearchDictionary(h, &(in = typed("")), &page), -1);
}

TEST(HindiTransliterationDictionary, AttachesUpToThreeWesternDictionaries) {
    kvtest::HindiDictionary dict(sample_files());
    dictionary_handle* h = dict.open(VQ_DICTIONARY_TYPE_HINDI_TRANSLIT);
    ASSERT_NE(h, nullptr);
    const kvtest::WesternFiles western = kvtest::build_western_files({{"kam", 3}, {"kit", 2}});
    // Four are opened, one more than can be attached. Holding them by pointer keeps each object in
    // place while the vector grows.
    std::vector<std::unique_ptr<kvtest::WesternDictionary>> secondaries;
    for (int i = 0; i < 4; ++i) {
        secondaries.push_back(std::make_unique<kvtest::WesternDictionary>(western));
        ASSERT_NE(secondaries.back()->open(), nullptr);
    }
    kvtest::KoreanDictionary korean({{u"\uAC00", 1}});
    ASSERT_NE(korean.open(), nullptr);
    // Tried while all places are still free, so the refusal is due to the kind of dictionary and
    // not to the limit.
    EXPECT_EQ(VQ_AttachSecondaryDictionary(h, korean.handle()), -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VQ_AttachSecondaryDictionary(h, secondaries[i]->handle()), 0);
    EXPECT_EQ(VQ_AttachSecondaryDictionary(h, secondaries[0]->handle()), -1);
    EXPECT_EQ(VQ_AttachSecondaryDictionary(h, secondaries[3]->handle()), -1);
    // Never attached, so there is nothing to detach.
    EXPECT_EQ(VQ_DetachSecondaryDictionary(h, secondaries[3]->handle()), -1);

    std::vector<result_item> items(10);
    result_page page = {};
    page.items = items.data();
    dictionary_input in = typed("k");
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page), 0);
    int western_words = 0;
    for (uint16_t i = 0; i < page.count; ++i) {
        // Each result names the handle it came from. All the Western dictionaries hold the same
        // two words, both beginning with "k", so only the source tells them apart.
        if (items[i].source == secondaries[0]->handle()) ++western_words;
    }
    EXPECT_GE(western_words, 1);
    EXPECT_EQ(VQ_DetachSecondaryDictionary(h, secondaries[1]->handle()), 0);
    EXPECT_EQ(VQ_DetachSecondaryDictionary(h, secondaries[1]->handle()), -1);
    // Locals are destroyed in reverse order, so `korean` and `secondaries` would go before `dict`,
    // leaving it with handles to closed dictionaries.
    dict.close();  // before the attached ones close
}

}  // namespace
