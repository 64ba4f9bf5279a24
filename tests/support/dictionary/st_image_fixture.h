// Builder of simplified/traditional table images ("st.rom") from word pairs, and a reader of
// OpenCC's text dictionaries as a source of real pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/dictionary/text_units.h"

namespace kvtest {

struct StPair {
    std::u16string source;
    std::u16string target;  // as many units as the source
};

// The header, the two bound tables and the sections of lengths 1..63 of each direction, each
// sorted by source (a source's variants keep their order). Pairs of unequal length or longer
// than 63 units are left out.
std::vector<uint8_t> st_image(const std::vector<StPair>& simp_to_trad,
                              const std::vector<StPair>& trad_to_simp);

// Lines "source<TAB>target target ..." in UTF-8, one pair per target. Empty when the file
// cannot be read.
std::vector<StPair> read_opencc_pairs(const std::string& path);

}  // namespace kvtest
