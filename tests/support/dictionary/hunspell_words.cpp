/*
 * Reads word lists for tests from installed dictionaries and composes Hangul jamo into syllables.
 * The two functions are independent and keep no state.
 */
#include "support/dictionary/hunspell_words.h"

#include <cstdlib>
#include <fstream>

#include "support/dictionary/text_units.h"

namespace kvtest {

std::vector<std::u16string> hunspell_words(const std::string& name) {
    const char* env = std::getenv("KV_HUNSPELL_DATA");
    std::ifstream in(std::string(env != nullptr ? env : "/usr/share/hunspell") + "/" + name +
                     ".dic");
    std::vector<std::u16string> out;
    std::string line;
    // A file that cannot be opened fails here too and gives an empty list.
    if (!std::getline(in, line)) return out;  // the count
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t slash = line.find('/');
        if (slash != std::string::npos) line.resize(slash);
        if (!line.empty()) out.push_back(utf16(line));
    }
    return out;
}

std::u16string compose_conjoining_hangul(const std::u16string& text) {
    constexpr char16_t kFirstInitial = 0x1100, kFirstVowel = 0x1161, kFirstFinal = 0x11A7;
    constexpr int kInitials = 19, kVowels = 21, kFinals = 28;
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const int l = text[i] - kFirstInitial;
        const int v = i + 1 < text.size() ? text[i + 1] - kFirstVowel : -1;
        if (l < 0 || l >= kInitials || v < 0 || v >= kVowels) {
            out += text[i];
            continue;
        }
        int t = i + 2 < text.size() ? text[i + 2] - kFirstFinal : 0;
        // kFirstFinal lies one below the first real final, so 0 means none; a unit that is no
        // final is left for the next round.
        if (t <= 0 || t >= kFinals) t = 0;
        // U+1112 U+1161 U+11AB gives l 18, v 0, t 4, hence 0xAC00 + 10588 = U+D55C.
        out += static_cast<char16_t>(0xAC00 + (l * kVowels + v) * kFinals + t);
        i += t != 0 ? 2 : 1;
    }
    return out;
}

}  // namespace kvtest
