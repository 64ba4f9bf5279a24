// Words of the system's hunspell dictionaries ("<name>.dic": a count line, then one word a
// line with optional "/flags"), read at test time. Empty when the file is not installed.
#pragma once

#include <string>
#include <vector>

namespace kvtest {

// The words of $KV_HUNSPELL_DATA/<name>.dic (or the system's folder), flags removed, as UTF-16.
std::vector<std::u16string> hunspell_words(const std::string& name);

// Hangul written as conjoining jamo (U+1100 initials, U+1161 vowels, U+11A8 finals) composed
// into precomposed syllables; other units are kept.
std::u16string compose_conjoining_hangul(const std::u16string& text);

}  // namespace kvtest
