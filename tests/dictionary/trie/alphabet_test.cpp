/*
 * Checks the alphabets built from two-letter language codes: their letter lists, the case rules
 * and the mapping between long and short language names. A guard object fills an alphabet when
 * constructed and releases it when destroyed, so the tests read its fields and call the case
 * functions in between. One test gathers the letters of all the languages and compares them with
 * what the case functions report over the whole code range. Turkish has its own rows because its
 * two kinds of i pair differently.
 */
#include "dictionary/trie/alphabet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Widens byte by byte and adds the terminating zero, so it suits the ASCII codes used here but
// does not decode UTF-8.
std::vector<vqunicode_t> u16(const std::string& s) {
    std::vector<vqunicode_t> out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

// Reads up to the zero and cuts each unit to a char, which is lossless for ASCII names.
std::string narrow(const vqunicode_t* s) {
    std::string out;
    for (; *s; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

// Ties alph_init to alph_deinit. It should not be copied, since the copy would run alph_deinit on
// the same field values a second time. The temporary code string lives until alph_init has
// returned. A failed init is reported with EXPECT because ASSERT cannot be used in a constructor.
struct Filled {
    alphabet a{};
    explicit Filled(const char* code) { EXPECT_EQ(alph_init(&a, u16(code).data()), 0) << code; }
    ~Filled() { alph_deinit(&a); }
};

// The first and last fields go by position in the letter list, not by code value: Russian starts
// with 0x451 and ends with the smaller 0x44F.
struct LanguageRow {
    const char* code;
    uint32_t index;
    int32_t count;
    vqunicode_t first;
    vqunicode_t last;
};

TEST(Alphabet, EveryLanguageHasItsIndexCountAndOrder) {
    const std::vector<LanguageRow> rows = {
        {"tr", 0, 32, 'a', 0x15F},      {"ar", 1, 44, 0x621, 0x652},
        {"de", 2, 30, 'a', 0xDF},       {"en", 3, 26, 'a', 'z'},
        {"es", 4, 33, 'a', 0xFC},       {"fr", 5, 45, 'a', 0xFF},
        {"he", 6, 27, 0x5D0, 0x5EA},    {"hi", 7, 88, 0x900, 0x963},
        {"id", 8, 26, 'a', 'z'},        {"it", 9, 36, 'a', 0xFA},
        {"mi", 10, 31, 'a', 0x16B},     {"nl", 11, 35, 'a', 0xFC},
        {"pl", 12, 35, 'a', 0x17C},     {"pt", 13, 38, 'a', 0xFA},
        {"pb", 14, 39, 'a', 0xFC},      {"ru", 15, 33, 0x451, 0x44F},
        {"sv", 16, 40, 'a', 0xFC},      {"th", 17, 73, 0xE01, 0xE4E},
        {"sq", 18, 28, 'a', 0xEB},      {"eu", 19, 28, 'a', 0xF1},
        {"bn", 20, 70, 0x981, 0x9E3},   {"bg", 21, 30, 0x430, 0x44F},
        {"ca", 22, 36, 'a', 0xFC},      {"hr", 23, 27, 'a', 0x17E},
        {"cs", 24, 41, 'a', 0x17E},     {"da", 25, 30, 'a', 0xF8},
        {"et", 26, 32, 'a', 0x17E},     {"fa", 27, 53, 0x621, 0x6CC},
        {"fi", 28, 31, 'a', 0x17E},     {"gl", 29, 39, 'a', 0xFA},
        {"el", 30, 36, 0x3AC, 0x3C2},   {"hu", 31, 35, 'a', 0x171},
        {"is", 32, 36, 'a', 0xFE},      {"kk", 33, 42, 0x451, 0x4E9},
        {"lv", 34, 33, 'a', 0x17E},     {"lt", 35, 32, 'a', 0x17E},
        {"mk", 36, 34, 0x450, 0x448},   {"ms", 37, 26, 'a', 'z'},
        {"mg", 38, 26, 'a', 'z'},       {"no", 39, 39, 'a', 0xFC},
        {"ro", 40, 33, 'a', 0x21B},     {"ry", 41, 30, 0x452, 0x448},
        {"ra", 42, 27, 'a', 0x17E},     {"sk", 43, 43, 'a', 0x17E},
        {"sl", 44, 35, 'a', 0x17E},     {"tl", 45, 27, 'a', 0xF1},
        {"uk", 46, 33, 0x454, 0x491},   {"ur", 47, 65, 0x621, 0x6D3},
        {"vi", 48, 93, 'a', 0x1EF9},    {"km", 49, 84, 0x1780, 0x17D7},
        {"ta", 50, 48, 0xB83, 0xBCD},   {"te", 51, 75, 0xC01, 0xC63},
        {"bo", 52, 118, 0xF40, 0xFBC},  {"ug", 53, 33, 0x626, 0x6D5},
        {"my", 54, 74, 0x1000, 0x1049}, {"mr", 55, 107, 0x900, 0x97A},
        {"lo", 56, 65, 0xE81, 0xEDD},   {"sa", 57, 27, 'a', 0x17E},
        {"bs", 58, 30, 0x430, 0x44F},
    };
    ASSERT_EQ(rows.size(), 59u);
    std::set<vqunicode_t> distinct;
    for (const LanguageRow& r : rows) {
        Filled f(r.code);
        EXPECT_EQ(f.a.language, r.index) << r.code;
        // ASSERT, because the count is used below to index the last letter and to bound the range
        // that is inserted.
        ASSERT_EQ(f.a.letter_count, r.count) << r.code;
        EXPECT_EQ(f.a.letters[0], r.first) << r.code;
        EXPECT_EQ(f.a.letters[r.count - 1], r.last) << r.code;
        EXPECT_EQ(f.a.highest_code, ALPH_HIGHEST_CODE);
        EXPECT_EQ(f.a.special_count, 0);
        distinct.insert(f.a.letters, f.a.letters + r.count);
    }
    // Letters shared between languages count once, so this total changes when a list gains or
    // loses a letter that no other list has.
    EXPECT_EQ(distinct.size(), 1061u);
}

// The case map follows the letter lists: every listed letter is a lower-case or caseless letter
// whose capital points back to it, and nothing else is a letter.
TEST(Alphabet, CaseMapCoversExactlyTheListedLettersAndTheirCapitals) {
    // The same 59 codes as in the table above. If a language were missing here, letters found in
    // its list alone would turn up in the scan below but not in the expected set.
    static const char* const kCodes[] = {
        "tr", "ar", "de", "en", "es", "fr", "he", "hi", "id", "it", "mi", "nl", "pl", "pt", "pb",
        "ru", "sv", "th", "sq", "eu", "bn", "bg", "ca", "hr", "cs", "da", "et", "fa", "fi", "gl",
        "el", "hu", "is", "kk", "lv", "lt", "mk", "ms", "mg", "no", "ro", "ry", "ra", "sk", "sl",
        "tl", "uk", "ur", "vi", "km", "ta", "te", "bo", "ug", "my", "mr", "lo", "sa", "bs"};
    // Letters from all the languages are tested against this one English alphabet, which shows
    // that the case map does not depend on the letter list of the language in use.
    Filled en("en");
    std::set<int32_t> letters;
    for (const char* code : kCodes) {
        Filled f(code);
        letters.insert(f.a.letters, f.a.letters + f.a.letter_count);
    }
    std::set<int32_t> expected;
    for (int32_t c : letters) {
        if (c == 0x131) continue;  // a letter through the Turkish rules only
        expected.insert(c);
        EXPECT_TRUE(alph_is_lower(&en.a, c) || alph_is_same(&en.a, c)) << c;
        // Caseless letters have no partner, so they are expected on their own.
        if (!alph_is_lower(&en.a, c)) continue;
        // The pairing must hold both ways: a capital that led back to another letter would change
        // a word on a round trip through upper and lower case.
        const int32_t capital = alph_other_case(&en.a, c);
        EXPECT_TRUE(alph_is_upper(&en.a, capital)) << c;
        EXPECT_EQ(alph_other_case(&en.a, capital), c) << c;
        expected.insert(capital);
    }
    std::set<int32_t> alpha;
    // The scan includes the highest code itself. Comparing whole sets catches a missing letter as
    // well as an extra one.
    for (int32_t c = 0; c <= ALPH_HIGHEST_CODE; ++c)
        if (alph_is_alpha(&en.a, c)) alpha.insert(c);
    EXPECT_EQ(alpha, expected);
    // Final sigma counts as caseless, since the capital 0x3A3 pairs with the ordinary sigma 0x3C3.
    EXPECT_EQ(alph_is_same(&en.a, 0x3C2), 1);
    EXPECT_EQ(alph_other_case(&en.a, 0x49), 0x69);
}

TEST(Alphabet, TurkishStoresDotlessIAfterH) {
    Filled tr("tr");
    // The plain i is not next to the dotless one: it sits at index 30, the last but one of 32
    // letters. Code that relies on letter positions cannot assume alphabetical order.
    EXPECT_EQ(tr.a.letters[8], 0x131);
    EXPECT_EQ(tr.a.letters[30], 'i');
}

TEST(Alphabet, AliasesAndUnknownCodes) {
    // These three codes share the English index and letter list.
    for (const char* code : {"gb", "us", "cn"}) {
        Filled f(code);
        EXPECT_EQ(f.a.language, 3u);
        EXPECT_EQ(f.a.letter_count, 26);
    }
    Filled de("de");
    // A failed init on a filled alphabet must leave the old contents in place, because the
    // destructor still releases them.
    EXPECT_EQ(alph_init(&de.a, u16("xx").data()), -1);
    EXPECT_EQ(de.a.language, 2u);  // untouched
    EXPECT_EQ(de.a.letter_count, 30);
    alphabet empty{};
    // The string begins with a known code, so cutting it to fit would wrongly find English.
    EXPECT_EQ(alph_init(&empty, u16("enenenenenenenenen").data()), -1);  // above 15 bytes
}

// The lower and upper fields hold the expected results for the input c; both equal c when the
// character has no other case.
struct CaseRow {
    const char* code;
    int32_t c;
    int32_t lower;
    int32_t upper;
    int32_t is_alpha;
};

TEST(Alphabet, CaseRulesIncludingTurkish) {
    // Under Turkish rules 0x49 pairs with 0x131 and 0x130 with 0x69. Under English rules 0x49
    // pairs with 0x69, while 0x130 and 0x131 are not letters and come back unchanged. 7930 is the
    // code right after 0x1EF9, the last Vietnamese letter.
    const std::vector<CaseRow> rows = {
        {"tr", 0x49, 0x131, 0x49, 1},      {"tr", 0x130, 0x69, 0x130, 1},
        {"tr", 0x69, 0x69, 0x130, 1},      {"tr", 0x131, 0x131, 0x49, 1},
        {"en", 0x69, 0x69, 0x49, 1},       {"en", 0x49, 0x69, 0x49, 1},
        {"en", 0x131, 0x131, 0x131, 0},    {"en", 0x130, 0x130, 0x130, 0},
        {"de", 0xDF, 0xDF, 0xDF, 1},       {"el", 0x3C2, 0x3C2, 0x3C2, 1},
        {"el", 0x3C3, 0x3C3, 0x3A3, 1},    {"el", 0x3A3, 0x3C3, 0x3A3, 1},
        {"en", 0xE9, 0xE9, 0xC9, 1},       {"en", '5', '5', '5', 0},
        {"ru", 0x401, 0x451, 0x401, 1},    {"en", 7930, 7930, 7930, 0},
        {"vi", 0x1EF9, 0x1EF9, 0x1EF8, 1},
    };
    for (const CaseRow& r : rows) {
        Filled f(r.code);
        EXPECT_EQ(alph_to_lower(&f.a, r.c), r.lower) << r.code << " " << r.c;
        EXPECT_EQ(alph_to_upper(&f.a, r.c), r.upper) << r.code << " " << r.c;
        EXPECT_EQ(alph_is_alpha(&f.a, r.c), r.is_alpha) << r.code << " " << r.c;
    }
    Filled de("de");
    EXPECT_EQ(alph_is_same(&de.a, 0xDF), 1);
    EXPECT_EQ(alph_is_same(&de.a, 'a'), 0);
    for (const char* code : {"en", "tr", "th"}) {
        Filled f(code);
        // The ten codes just past the last Vietnamese letter are not letters under any of the
        // three alphabets.
        for (int32_t c = 7930; c < 7940; ++c) EXPECT_EQ(alph_is_alpha(&f.a, c), 0);
    }
}

TEST(Alphabet, WordsAndCharMap) {
    Filled tr("tr");
    std::vector<vqunicode_t> w = {'I', 's', 't', 'a', 'n', 'b', 'u', 'l', 0};
    alph_to_lower_word(&tr.a, w.data());
    EXPECT_EQ(w[0], 0x131);
    alph_to_upper_word(&tr.a, w.data());
    EXPECT_EQ(w[0], 'I');
    EXPECT_EQ(w[7], 'L');

    Filled en("en");
    vqunicode_t out = 0;
    // A result of 1 means a letter was written to out: the capital 0xC9 arrives as the lower-case
    // 0xE9.
    EXPECT_EQ(alph_char_map(&en.a, &out, 0xC9), 1);
    EXPECT_EQ(out, 0xE9);
    // Cleared so that the 0xE9 from the call above cannot be mistaken for output of the next one.
    out = 0;
    EXPECT_EQ(alph_char_map(&en.a, &out, '7'), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(alph_special_char_map(&en.a, &out, 'a'), 0);
    // A zeroed alphabet that was never initialised maps nothing.
    alphabet empty{};
    EXPECT_EQ(alph_char_map(&empty, &out, 'a'), 0);
}

TEST(ShortNames, FivePairsBothWays) {
    // Long name first, short name second. "bs" is the short form of "bs_cy", while "sa" stands for
    // "bs_la".
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"sr_cy", "ry"}, {"sr_la", "ra"}, {"pt_br", "pb"}, {"bs_la", "sa"}, {"bs_cy", "bs"}};
    vqunicode_t out[32];
    for (const auto& p : pairs) {
        short_name_map(out, u16(p.first).data());
        EXPECT_EQ(narrow(out), p.second);
        short_name_map_inverse(out, u16(p.second).data());
        EXPECT_EQ(narrow(out), p.first);
    }
    // A name that is already short passes through unchanged, as does one without a pair; the
    // inverse likewise leaves a long name alone.
    short_name_map(out, u16("bs").data());
    EXPECT_EQ(narrow(out), "bs");
    short_name_map(out, u16("de").data());
    EXPECT_EQ(narrow(out), "de");
    short_name_map_inverse(out, u16("sr_cy").data());
    EXPECT_EQ(narrow(out), "sr_cy");
}

}  // namespace
