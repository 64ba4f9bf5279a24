// Code tables from the system's rime data (rime-data-wubi's wubi86, rime-data-cangjie5,
// rime-data-quick5), read at test time for the code-table dictionary. Empty when a file is not
// installed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/trie/code_table_builder.h"

namespace kvtest {

struct RimeCodeTable {
    std::vector<CodeEntry> entries;  // words of BMP units under codes of key letters a..y
    // Wubi: the longest code of each character U+4E00..U+9FA5 (the first listed of that length).
    std::vector<std::pair<char16_t, std::string>> character_codes;
};

// Priorities follow the listed weights (1..255, so none is dropped as zero).
RimeCodeTable rime_wubi86();
RimeCodeTable rime_cangjie5();
// Codes of three letters or more cut to their first and last letter, as the schema derives them.
RimeCodeTable rime_quick5();

}  // namespace kvtest
