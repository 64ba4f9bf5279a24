// The Hindi dictionary over hunspell-hi's words, built at test time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "support/dictionary/hunspell_words.h"
#include "support/trie/hindi_dictionary_builder.h"
#include "support/trie/korean_dictionary_builder.h"
#include "support/trie/letter_input.h"

namespace {

using U16 = std::u16string;

// Accepts only units from U+0900 to U+097F. The empty word is refused as well, since the loop
// would let it through.
bool devanagari(const U16& word) {
    for (char16_t c : word) {
        if (c < 0x0900 || c > 0x097F) return false;
    }
    return !word.empty();
}

TEST(HunspellHindi, TypedLettersPageTheWordThenLongerOnesByLengthEachOnce) {
    // The set removes duplicates and sorts, so the "each once" check below is fair and sampling by
    // position is repeatable.
    std::set<U16> unique;
    for (const U16& w : kvtest::hunspell_words("hi_IN")) {
        if (devanagari(w)) unique.insert(w);
    }
    if (unique.empty()) GTEST_SKIP() << "hunspell-hi not installed";
    const std::vector<U16> words(unique.begin(), unique.end());
    EXPECT_GT(words.size(), 15000u);
    std::vector<kvtest::HindiWord> entries;
    // Equal priorities leave length as the order to be tested.
    for (const U16& w : words) entries.push_back({w, 3});
    kvtest::HindiDictionary dict(
        kvtest::build_hindi_files(entries, {{u"\u0928\u092E\u0938\u094D\u0924\u0947", 1}}));
    dictionary_handle* h = dict.open(VQ_DICTIONARY_TYPE_HINDI);
    ASSERT_NE(h, nullptr);
    size_t checked = 0;
    // More than 15000 words give at least 284 samples at this step. Up to 33 of them can be
    // skipped for their length before the required 251 are missed.
    for (size_t i = 0; i < words.size(); i += 53) {
        const U16& word = words[i];
        if (word.size() > 20) continue;
        kvtest::WidePage page;
        dictionary_input in = kvtest::letters_input(word);
        ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0) << kvtest::utf8(word);
        std::vector<U16> paged;
        // Reads five pages at most, so for a prefix with many words only the start of the results
        // is checked.
        for (int p = 0; p < 5 && page.page.count > 0; ++p) {
            for (const U16& w : page.words()) paged.push_back(w);
            if (VQ_RetrieveNextPage(h, 10, &page.page) != 0) break;
        }
        ASSERT_FALSE(paged.empty()) << kvtest::utf8(word);
        // A result of the same length that begins with the typed word can only be that word, so it
        // has to lead the shorter-first order.
        EXPECT_EQ(paged[0], word);
        EXPECT_EQ(std::set<U16>(paged.begin(), paged.end()).size(), paged.size())
            << kvtest::utf8(word);
        for (size_t k = 0; k < paged.size(); ++k) {
            EXPECT_EQ(paged[k].compare(0, word.size(), word), 0) << kvtest::utf8(paged[k]);
            if (k > 0) {
                // Equal lengths may follow each other; only a step back to a shorter word fails.
                EXPECT_LE(paged[k - 1].size(), paged[k].size()) << kvtest::utf8(paged[k]);
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 250u);
}

}  // namespace
