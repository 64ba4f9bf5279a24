// The 2-set composition against libhangul's "2" keyboard on the same key sequences (test only).
#include <gtest/gtest.h>
#include <hangul.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "dictionary/trie/nkod_hangul.h"
#include "support/dictionary/hunspell_words.h"
#include "support/trie/korean_dictionary_builder.h"

namespace {

using U16 = std::u16string;

// The jamo of each 2-set key letter.
std::map<char, vqunicode_t> jamo_of_keys() {
    // Inverts nkod_jamo_key over the compatibility jamo from ㄱ to ㅣ. Jamo without a key of their
    // own answer 0 and stay out, so the map's keys are exactly the letters that can be typed.
    std::map<char, vqunicode_t> out;
    for (vqunicode_t j = 0x3131; j <= 0x3163; ++j) {
        if (nkod_jamo_key(j) != 0) out[nkod_jamo_key(j)] = j;
    }
    return out;
}

// Turns key letters into jamo and composes them with the dictionary's own function. The letters
// must be 2-set keys, because at() throws for one that is not in the map.
U16 ours(const std::string& keys) {
    // Built on the first call and kept, as the random test comes through here at least a hundred
    // thousand times.
    static const std::map<char, vqunicode_t> jamo = jamo_of_keys();
    std::vector<vqunicode_t> typed;
    for (char k : keys) typed.push_back(jamo.at(k));
    std::vector<vqunicode_t> out(typed.size() + 1);
    const int n = nkod_compose_jamo(typed.data(), static_cast<int>(typed.size()), out.data());
    return U16(reinterpret_cast<const char16_t*>(out.data()), static_cast<size_t>(n));
}

// Feeds the same letters to libhangul and joins the text it commits on the way with the text still
// being composed at the end.
U16 theirs(const std::string& keys) {
    HangulInputContext* ic = hangul_ic_new("2");
    U16 out;
    auto take = [&](const ucschar* s) {
        // libhangul's units are wider than char16_t, but the Hangul produced here lies in the
        // basic plane, so the narrowing loses nothing.
        for (; *s != 0; ++s) out += static_cast<char16_t>(*s);
    };
    for (char k : keys) {
        hangul_ic_process(ic, k);
        // The commit string belongs to the context and describes the last key only, so it has to
        // be copied before the next key is processed.
        take(hangul_ic_get_commit_string(ic));
    }
    // Without the flush the syllable still open after the last key would be missing. Its string is
    // also owned by the context, so it is copied before the context is deleted.
    take(hangul_ic_flush(ic));
    hangul_ic_delete(ic);
    return out;
}

// The one rule on which the two differ (kvtest::final_part_joins_next_consonant): libhangul
// keeps ㄺ or ㄼ and starts a following ㅅ anew.
TEST(KoreanAgainstLibhangul, SequencesComposeAlikeButWhereAFinalPartJoinsTheNextConsonant) {
    struct Row {
        const char* keys;
        U16 ours, theirs;
    };
    // The first eight rows expect one result from both sides, and the last three expect different
    // ones. For "rkfrt" ours closes 갈 and joins ㄱ and ㅅ to ㄳ, while libhangul keeps 갉 and leaves ㅅ
    // alone.
    const Row rows[] = {
        {"rkfrk", u"\uAC08\uAC00", u"\uAC08\uAC00"},  // 갈가: the final moves to the vowel
        {"rhk", u"\uACFC", u"\uACFC"},                // 과
        {"rt", u"\u3133", u"\u3133"},                 // ㄳ
        {"rtk", u"\u3131\uC0AC", u"\u3131\uC0AC"},    // ㄱ사
        {"kr", u"\u314F\u3131", u"\u314F\u3131"},     // a vowel opens nothing
        {"hkk", u"\u3158\u314F", u"\u3158\u314F"},    // ㅘㅏ
        {"rkE", u"\uAC00\u3138", u"\uAC00\u3138"},    // ㄸ is no final
        {"dml", u"\uC758", u"\uC758"},                // 의
        {"rkfrt", u"\uAC08\u3133", u"\uAC09\u3145"},  // 갈ㄳ / 갉ㅅ
        {"ekfrtkf", u"\uB2EC\u3131\uC0B4", u"\uB2ED\uC0B4"},  // 달ㄱ살 / 닭살
        {"dkfqtk", u"\uC54C\u3142\uC0AC", u"\uC54F\uC0AC"},   // 알ㅂ사 / 앏사
    };
    for (const Row& r : rows) {
        // Both sides are held against written results and not against each other, so a change that
        // hit both alike would still be noticed.
        EXPECT_EQ(ours(r.keys), r.ours) << r.keys;
        EXPECT_EQ(theirs(r.keys), r.theirs) << r.keys;
    }
}

TEST(KoreanAgainstLibhangul, RandomKeySequencesDifferOnlyByThatRule) {
    std::string keys;
    // The map is ordered and the generator has a fixed seed, so every run tries the same sequences
    // and a failure can be repeated.
    for (const auto& [k, j] : jamo_of_keys()) keys += k;
    std::mt19937 random(7);
    int differ = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string s;
        // Lengths run from 1 to 8 keys, enough for a final pair, the next consonant and a vowel to
        // meet in one sequence.
        const int n = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < n; ++k) s += keys[random() % keys.size()];
        const bool same = ours(s) == theirs(s);
        differ += same ? 0 : 1;
        EXPECT_EQ(same, !kvtest::final_part_joins_next_consonant(s))
            << s << ": " << kvtest::utf8(ours(s)) << " / " << kvtest::utf8(theirs(s));
    }
    // If the rule never came up, the comparison above would hold without having tested it, so at
    // least one difference is required.
    EXPECT_GT(differ, 0);
}

TEST(KoreanAgainstLibhangul, HunspellWordsDifferOnlyByThatRule) {
    const std::vector<U16> words = kvtest::hunspell_words("ko");
    if (words.empty()) GTEST_SKIP() << "hunspell-ko not installed";
    size_t checked = 0;
    for (const U16& raw : words) {
        const U16 word = kvtest::compose_conjoining_hangul(raw);
        vqunicode_t keys[NKOD_MAX_KEYS + 1];
        // Words without keys are skipped, both those refused with a negative answer and those that
        // yield an empty key string.
        if (nkod_word_keys(reinterpret_cast<const vqunicode_t*>(word.c_str()), keys) <= 0) continue;
        std::string typed;
        for (const vqunicode_t* k = keys; *k != 0; ++k) typed += static_cast<char>(*k);
        const bool same = ours(typed) == theirs(typed);
        EXPECT_EQ(same, !kvtest::final_part_joins_next_consonant(typed)) << kvtest::utf8(word);
        // libhangul has to give back the word itself. Where the two differ, it is therefore our
        // composition that departs from the written word.
        EXPECT_EQ(theirs(typed), word) << kvtest::utf8(word);
        ++checked;
    }
    EXPECT_GT(checked, 50000u);
}

}  // namespace
