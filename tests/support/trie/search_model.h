// What a tolerant search of a western-type image must report, worked out from the rules of each
// correction applied to the words themselves rather than to a trie: which positions each letter
// takes, where each correction may start and where the collected position must fall. Words are
// plain letters (no '#' forms, no special characters).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct ModelQuery {
    std::vector<std::string> choices;  // per position, the letters typed there
    int32_t min_length = 0;
    int32_t horizon = 0;
    int level = 0;  // correction level 0, 1 or 2
};

// Sorted, each word once as found exactly ("word") and once when found through a correction
// ("word*").
std::vector<std::string> model_search(const std::vector<std::string>& words, const ModelQuery& q);

}  // namespace kvtest
