// The Korean dictionary over hunspell-ko's words, built at test time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/nkod_handle.h"
#include "dictionary/trie/nkod_hangul.h"
#include "support/dictionary/hunspell_words.h"
#include "support/trie/korean_dictionary_builder.h"
#include "support/trie/letter_input.h"

namespace {

using U16 = std::u16string;

// The dictionary's words written in syllables only, each once.
std::vector<U16> korean_words() {
    // Two raw words can compose to the same syllables, and the set keeps one of them. It also
    // sorts the words, so the fixed stride used below picks the same samples on every run over one
    // word list.
    std::set<U16> out;
    for (const U16& raw : kvtest::hunspell_words("ko")) {
        const U16 word = kvtest::compose_conjoining_hangul(raw);
        // Starting from the emptiness test keeps an empty word out, since the loop below would not
        // run for it. One unit that is no syllable then rejects the whole word.
        bool syllables = !word.empty();
        for (char16_t c : word) syllables = syllables && nkod_is_syllable(c);
        if (syllables) out.insert(word);
    }
    return {out.begin(), out.end()};
}

// The jamo typed for a word, compound vowels and finals split as on the 2-set keyboard.
U16 typed_jamo(const U16& word) {
    U16 out;
    for (char16_t c : word) {
        vqunicode_t jamo[NKOD_MAX_SYLLABLE_JAMO];
        // The count is used as a length without a check, so callers must pass syllables only,
        // which korean_words ensures. A syllable such as 닭 gives four jamo here, ㄷㅏㄹㄱ, because its
        // final is split in two.
        const int n = nkod_decompose_syllable(c, jamo);
        out.append(reinterpret_cast<const char16_t*>(jamo), static_cast<size_t>(n));
    }
    return out;
}

U16 compose(const U16& jamo) {
    // The extra unit gives the call storage even when the jamo string is empty. The result is cut
    // by the returned count, not by searching for a terminator.
    std::vector<vqunicode_t> out(jamo.size() + 1);
    const int n = nkod_compose_jamo(reinterpret_cast<const vqunicode_t*>(jamo.data()),
                                    static_cast<int>(jamo.size()), out.data());
    return U16(reinterpret_cast<const char16_t*>(out.data()), static_cast<size_t>(n));
}

std::string keys_of(const U16& word) {
    vqunicode_t keys[NKOD_MAX_KEYS + 1];
    // A word that has no keys gives a negative answer and becomes an empty string here. Otherwise
    // the letters are read up to the terminating zero, for which the buffer has one unit more than
    // the longest key string.
    if (nkod_word_keys(reinterpret_cast<const vqunicode_t*>(word.c_str()), keys) < 0) return "";
    std::string out;
    for (const vqunicode_t* k = keys; *k != 0; ++k) out += static_cast<char>(*k);
    return out;
}

TEST(HunspellKorean, EveryWordTypedOnTheTwoSetKeysComposesBackButByOneRule) {
    const std::vector<U16> words = korean_words();
    if (words.empty()) GTEST_SKIP() << "hunspell-ko not installed";
    EXPECT_GT(words.size(), 50000u);
    size_t differ = 0;
    for (const U16& word : words) {
        const bool same = compose(typed_jamo(word)) == word;
        differ += same ? 0 : 1;
        // Checked in both directions: a word that does not come back must fall under the rule, and
        // a word under the rule must not come back. For 닭살 the typed ㄷㅏㄹㄱㅅㅏㄹ composes to 달ㄱ살, so
        // same is false and the helper has to say true.
        EXPECT_EQ(same, !kvtest::final_part_joins_next_consonant(keys_of(word)))
            << kvtest::utf8(word) << " " << kvtest::utf8(compose(typed_jamo(word)));
    }
    EXPECT_LE(differ, 10u);  // 닭살 and the forms of 늙수그레하다
}

TEST(HunspellKorean, TypedWordsComeFirstComposedThenFromTheImage) {
    const std::vector<U16> words = korean_words();
    if (words.empty()) GTEST_SKIP() << "hunspell-ko not installed";
    std::vector<kvtest::KoreanWord> entries;
    // The same number goes with each word, so it gives none of them an advantage in the ranking.
    for (const U16& w : words) entries.push_back({w, 3});
    kvtest::KoreanDictionary dict(entries);
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    size_t checked = 0;
    // Sampling keeps the number of searches small: 50001 words would give 125 of them, which
    // leaves room for skipped words above the 100 demanded at the end.
    for (size_t i = 0; i < words.size(); i += 401) {
        const U16 jamo = typed_jamo(words[i]);
        // A word too long for the input is left out rather than cut, since a cut word would
        // compose to something else.
        if (jamo.size() > VQ_MAX_INPUT_CODES) continue;
        kvtest::WidePage page;
        dictionary_input in = kvtest::letters_input(jamo);
        ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0) << kvtest::utf8(words[i]);
        // The checks below read the first two items, so a shorter page has to end the test here.
        ASSERT_GE(page.page.count, 2);
        EXPECT_EQ(page.word(0), words[i]);
        EXPECT_EQ(page.items[0].item.tag, NKOD_KIND_COMPOSED);
        // The same text is expected twice. The composed candidate does not suppress the image
        // word, and only the tag tells them apart.
        EXPECT_EQ(page.word(1), words[i]) << kvtest::utf8(words[i]);
        EXPECT_EQ(page.items[1].item.tag, NKOD_KIND_IMAGE);
        candidate_item item = kvtest::wide_item(words[i]);
        EXPECT_EQ(VQ_IsWordExists(h, &item), 1);
        ++checked;
    }
    EXPECT_GT(checked, 100u);
}

}  // namespace
