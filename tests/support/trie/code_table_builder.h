// Builds the rom and ram of a code-table dictionary ("<kind>.rom": header, a byte-mode trie of
// "code#word" entries and, for Wubi, the character code table at the end; "<kind>.ram": the
// priorities) and holds them in memory, opened through the public API.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dictionary_records.h"

namespace kvtest {

struct CodeEntry {
    std::string code;
    std::u16string word;
    uint32_t priority = 0;
};

// The rom and the ram of a code-table dictionary; kind "cj", "scj" or "wb". Wubi gets a table
// of the given (character, 4-byte code) rows.
struct CodeTableFiles {
    std::vector<uint8_t> rom;
    std::vector<uint8_t> ram;
};
CodeTableFiles build_code_table_files(
    const std::string& kind, const std::vector<CodeEntry>& entries,
    const std::vector<std::pair<char16_t, std::string>>& wubi_codes = {});

class CodeTableDictionary {
public:
    CodeTableDictionary(const std::string& kind, const std::vector<CodeEntry>& entries,
                        const std::vector<std::pair<char16_t, std::string>>& wubi_codes = {});
    ~CodeTableDictionary();
    CodeTableDictionary(const CodeTableDictionary&) = delete;
    CodeTableDictionary& operator=(const CodeTableDictionary&) = delete;

    // `beside`: more files of the same dictionary (the Chinese word store's images).
    dictionary_handle* open(const std::vector<dictionary_file*>& beside = {});
    void close();

private:
    std::vector<uint8_t> rom_;
    dictionary_file records_[2];
    dictionary_handle* handle_ = nullptr;
};

}  // namespace kvtest
