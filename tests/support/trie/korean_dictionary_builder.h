// Builds the files of a Korean dictionary ("kr.rom": header then a byte-mode trie of
// "keys#word" entries; "kr.ram": the priorities and the learning parts; "kr" user file) and
// holds them in memory, opened through the public API.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "support/dictionary/text_units.h"

namespace kvtest {

struct KoreanWord {
    std::u16string word;  // Hangul; its stored form is made from it
    uint32_t priority = 0;
};

class KoreanDictionary {
public:
    explicit KoreanDictionary(const std::vector<KoreanWord>& words);
    ~KoreanDictionary();
    KoreanDictionary(const KoreanDictionary&) = delete;
    KoreanDictionary& operator=(const KoreanDictionary&) = delete;

    dictionary_handle* open();
    void close();
    dictionary_handle* handle() const { return handle_; }
    const std::vector<std::string>& words_by_dn() const { return words_by_dn_; }

private:
    std::vector<uint8_t> rom_;
    dictionary_file records_[3];
    std::vector<std::string> words_by_dn_;
    dictionary_handle* handle_ = nullptr;
};

// Key sequences the 2-set composition does not type back as their word: a failed step is
// retried from a lone unit of the last jamo, so ㄱ or ㅂ leaves a final ㄺ or ㄼ to make ㄳ or
// ㅄ with a following ㅅ (the automaton's own example: ㄱㅏㄹㄱㅅ gives 갈ㄳ; 닭살 types as 달ㄱ살).
inline bool final_part_joins_next_consonant(const std::string& keys) {
    return keys.find("frt") != std::string::npos || keys.find("fqt") != std::string::npos;
}

}  // namespace kvtest
