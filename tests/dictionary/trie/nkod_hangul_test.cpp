#include "dictionary/trie/nkod_hangul.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using U16 = std::u16string;

U16 compose(const U16& jamo) {
    std::vector<vqunicode_t> out(jamo.size() + 1);
    const int n = nkod_compose_jamo(reinterpret_cast<const vqunicode_t*>(jamo.data()),
                                    static_cast<int>(jamo.size()), out.data());
    return U16(reinterpret_cast<const char16_t*>(out.data()), static_cast<size_t>(n));
}

TEST(KoreanHangul, ComposesTwoSetSequences) {
    struct Row {
        U16 typed, composed;
    };
    const Row rows[] = {
        {u"\u3131\u314F\u3139\u3131\u314F", u"\uAC08\uAC00"},  // a compound final gives up its part
        {u"\u3131\u3157\u314F", u"\uACFC"},                    // compound vowel
        {u"\u3131\u3145", u"\u3133"},                          // lone compound consonant
        {u"\u3131\u3145\u314F", u"\u3131\uC0AC"},              // ... gives its second part away
        {u"\u3131\u314F\u3139\u3131\u3145", u"\uAC08\u3133"},
        {u"\u314F\u3131", u"\u314F\u3131"},                    // a vowel opens nothing
        {u"\u3157\u314F\u314F", u"\u3158\u314F"},
        {u"\u3131\u314F\u3138", u"\uAC00\u3138"},              // a double consonant is no final
        {u"\u3131\u314F\u3138\u314F", u"\uAC00\uB530"},
        {u"\u3131\u314F\u3134\u3134\u314F", u"\uAC04\uB098"},  // final moves to the next vowel
        {u"\u3131", u"\u3131"},
    };
    for (const Row& r : rows) EXPECT_EQ(compose(r.typed), r.composed);
}

U16 stored(const U16& word) {
    vqunicode_t out[NKOD_MAX_KEYS + 80];
    const int n = nkod_make_stored_form(reinterpret_cast<const vqunicode_t*>(word.c_str()), out,
                                        static_cast<int>(sizeof out / sizeof out[0]));
    if (n < 0) return u"<fail>";
    return U16(reinterpret_cast<const char16_t*>(out), static_cast<size_t>(n));
}

TEST(KoreanHangul, StoredFormIsKeysHashWord) {
    struct Row {
        U16 word, form;
    };
    const Row rows[] = {
        {u"\uD55C\uAE00", u"gksrmf#\uD55C\uAE00"},
        {u"\uAC12", u"rkqt#\uAC12"},  // compound final split
        {u"", u"#"},
        {u"\uC758", u"dml#\uC758"},   // compound vowel split
        {u"\u3131\uAC00", u"rrk#\u3131\uAC00"},
        {u"\u3158", u"<fail>"},       // a compound vowel has no key of its own
        {u"\uD7A4", u"<fail>"},       // past the last syllable
        {u"\uD7A3", u"glg#\uD7A3"},   // the last syllable: initial 18, vowel 20, final 27
        {u"a", u"<fail>"},
    };
    for (const Row& r : rows) EXPECT_EQ(stored(r.word), r.form);

    U16 word31(31, u'\uAC00');
    EXPECT_EQ(stored(word31).size(), 62u + 1 + 31);
    EXPECT_EQ(stored(word31 + u"\u3131").size(), 63u + 1 + 32);  // 63 keys fit
    EXPECT_EQ(stored(U16(32, u'\uAC00')), u"<fail>");  // 64 keys
}

TEST(KoreanHangul, DecomposesOnlyTrueSyllables) {
    vqunicode_t jamo[NKOD_MAX_SYLLABLE_JAMO];
    EXPECT_EQ(nkod_decompose_syllable(0xAC00, jamo), 2);
    EXPECT_EQ(nkod_decompose_syllable(0xAC12, jamo), 4);
    EXPECT_EQ(nkod_decompose_syllable(0xACFF, jamo), 5);  // compound vowel and final
    EXPECT_EQ(nkod_decompose_syllable(0xD7A4, jamo), 0);
    EXPECT_EQ(nkod_decompose_syllable(0xD7AF, jamo), 0);
    EXPECT_EQ(nkod_jamo_key(0x3133), 0);
    EXPECT_EQ(nkod_jamo_key(0x3163), 'l');
    EXPECT_EQ(nkod_jamo_key(0x3164), 0);
}

}  // namespace
