// Builds the files of a Hindi dictionary ("hi.rom": header, the two image offsets, the main
// image of Devanagari words and the second image of the transliteration's words; "hi.ram":
// both images' priorities and the learning parts; "hi.usr") and holds them in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"

namespace kvtest {

struct HindiWord {
    std::u16string word;
    uint32_t priority = 0;
};

struct HindiFiles {
    std::vector<uint8_t> rom;
    std::vector<uint8_t> ram;
    std::vector<uint8_t> usr;
};

HindiFiles build_hindi_files(const std::vector<HindiWord>& main_words,
                             const std::vector<HindiWord>& second_words);

class HindiDictionary {
public:
    explicit HindiDictionary(const HindiFiles& files);
    ~HindiDictionary();
    HindiDictionary(const HindiDictionary&) = delete;
    HindiDictionary& operator=(const HindiDictionary&) = delete;

    // type 7 (Hindi) or 8 (transliteration); null when the open fails.
    dictionary_handle* open(uint32_t type);
    void close();

private:
    std::vector<uint8_t> rom_;
    dictionary_file records_[3];
    dictionary_handle* handle_ = nullptr;
};

}  // namespace kvtest
