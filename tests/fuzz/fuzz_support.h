// Helpers of the fuzz targets and their seed writers (built outside CMake, so header only).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/trie/wd_search.h"

namespace kvfuzz {

inline void write_seed(const std::string& dir, const std::string& name,
                       const std::vector<uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A seed behind the mode byte its fuzzer reads first.
inline void write_mode_seed(const std::string& dir, const std::string& name, uint8_t mode,
                            const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> seed(1, mode);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    write_seed(dir, name, seed);
}

// Typed letters from the input's last bytes (up to 12), then `extra`, two choices a position.
// `letters` holds the choices the input points into. The position count.
inline int typed_input(const uint8_t* data, size_t size, const std::vector<vqunicode_t>& extra,
                       std::vector<vqunicode_t>* letters, wd_input* input) {
    letters->clear();
    for (size_t i = 0; i < 12 && i < size; ++i) letters->push_back(data[size - 1 - i] % 128);
    letters->insert(letters->end(), extra.begin(), extra.end());
    memset(input, 0, sizeof(*input));
    const int positions = static_cast<int>(letters->size() / 2);
    input->position_count = positions;
    for (int i = 0; i < positions; ++i) {
        input->choices[i] = &(*letters)[2 * i];
        input->choice_counts[i] = 2;
    }
    return positions;
}

}  // namespace kvfuzz
