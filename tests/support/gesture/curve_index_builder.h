// Builder of the gesture word index of a western dictionary (file role 6) and of the word
// buffer that follows the configuration's parameter lines, from the dictionary's words in dn
// order, with the library's own ideal lengths and corner counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gesture/curve_layout.h"

namespace kvtest {

struct CurveIndexEntry {
    uint32_t dn;
    uint32_t length;  // ideal trace length, 0..4095
};

struct WesternIndexSpec {
    uint32_t layout = 0;
    std::vector<vqunicode_t> group_letters;
    std::vector<uint32_t> group_first_dn;
    uint32_t rows = 0;  // M
    // rows x 16 buckets, each ascending by length.
    std::vector<std::vector<std::vector<CurveIndexEntry>>> buckets;
};

// Groups by first letter, and each word (of at least one key) in the bucket of its last key
// and expected corner count, as the layout gives them.
WesternIndexSpec western_index_spec(const curve_layout* layout,
                                    const std::vector<std::string>& words_by_dn);
std::vector<uint8_t> western_index_bytes(const WesternIndexSpec& plan);

struct CurveBufferWord {
    uint32_t dn;
    std::string text;  // the stored form ("keys#shown" or the word)
    bool predict = false;
};

// The western word buffer for the index's groups (words in any order; sorted by dn here).
std::vector<uint8_t> western_word_buffer(const WesternIndexSpec& plan,
                                         std::vector<CurveBufferWord> words);

struct PinyinIndexEntry {
    uint32_t node;           // image position of a pinyin node
    std::string key_string;  // its reading ("zhong`guo`") or an abbreviation of it
    bool abbreviation = false;
};

// The pinyin index: one group per layout key (its character), and each entry in the bucket of
// its key string's last key and corner count.
std::vector<uint8_t> pinyin_index_bytes(const curve_layout* layout,
                                        const std::vector<PinyinIndexEntry>& entries);

// The union keys of a UTF-8 ASCII word, as UTF-16.
std::vector<vqunicode_t> curve_units(const std::string& text);

}  // namespace kvtest
