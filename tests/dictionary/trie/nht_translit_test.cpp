#include "dictionary/trie/nht_translit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using U16 = std::u16string;

U16 transliterate(const nhd_map* map, const std::string& typed) {
    std::vector<vqunicode_t> letters(typed.begin(), typed.end());
    std::vector<vqunicode_t> out(NHT_UNITS_PER_LETTER * typed.size() + 1);
    const int n = nht_transliterate(map, letters.data(), static_cast<int>(letters.size()),
                                    out.data(), static_cast<int>(out.size()));
    if (n < 0) return u"<fail>";
    return U16(reinterpret_cast<const char16_t*>(out.data()), static_cast<size_t>(n));
}

TEST(HindiTransliteration, TypedLettersBecomeDevanagari) {
    nhd_map* map = nhd_map_init();
    ASSERT_NE(map, nullptr);
    struct Row {
        const char* typed;
        U16 expected;
    };
    const Row rows[] = {
        {"namaste", u"\u0928\u092E\u0938\u094D\u0924\u0947"},
        {"kk", u"\u0915\u094D\u0915"},
        {"kak", u"\u0915\u0915"},  // the inherent vowel writes nothing and stops the virama
        {"ki", u"\u093F\u0915"},   // the short i sign goes first
        {"ksh", u"\u0915\u094D\u0937"},
        {"a", u"\u0905"},
        {"i", u"\u0907"},
        {"ai", u"\u0910"},
        {"OM", u"\u0950"},
        {"k1", u"\u0915\u0967"},
        {"x", u"x"},
        {"ii", u"\u0908"},
        {"kii", u"\u0940\u0915"},
        {"aMk", u"\u0905\u0902\u094D\u0915"},  // only M or H after it is exempt from the virama
        {"X", u"X"},                           // looked up lower-cased, unmapped: as typed
        {"B", u"\u092C"},                      // a capital without a key of its own
        {"kti", u"\u0915\u093F\u094D\u0924"},  // the sign trades places with the whole piece
        {"", u""},
    };
    for (const Row& r : rows) EXPECT_EQ(transliterate(map, r.typed), r.expected) << r.typed;

    const U16 long_run = transliterate(map, std::string(63, 'k'));
    EXPECT_EQ(long_run.size(), 125u);
    EXPECT_EQ(long_run.substr(0, 3), u"\u0915\u094D\u0915");
    nhd_map_free(map);
}

TEST(HindiTransliteration, RefusesAShortOutput) {
    nhd_map* map = nhd_map_init();
    const vqunicode_t letters[] = {'k', 'k'};
    vqunicode_t out[8];
    EXPECT_EQ(nht_transliterate(map, letters, 2, out, 8), -1);
    EXPECT_EQ(nht_transliterate(map, letters, 2, out, 9), 3);
    nhd_map_free(map);
}

}  // namespace
