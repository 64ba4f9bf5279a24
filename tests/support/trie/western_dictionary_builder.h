// Builds the files of a western dictionary: the rom (header, offsets, trie image, dn index,
// part-of-speech data) and the ram whose part 0 holds the priorities, from a word list.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dictionary_records.h"

namespace kvtest {

struct WesternWord {
    WesternWord() = default;
    WesternWord(std::string w, uint32_t p = 0, uint32_t t = 0, std::vector<std::string> l = {})
        : word(std::move(w)), priority(p), pos_tag(t), links(std::move(l)) {}

    std::string word;  // UTF-8; "key#shown" files a word under a typed key
    uint32_t priority = 0;
    uint32_t pos_tag = 0;
    // Linked words: each text ends in the byte of its attribute number. With any links the
    // image gets a second trie of them; the lists must fall in dn order, as the format keeps them.
    std::vector<std::string> links;
};

struct WesternBuildOptions {
    std::string language = "en";
    std::string struct_version = "5.003";
    std::string data_version = "1";
    // Part-of-speech data (struct 5.003): tags of pos_bits bits per word id.
    uint32_t pos_count = 14;
    uint32_t pos_bits = 8;
    uint32_t start_pos = 1;
    uint32_t default_pos = 2;
    // Row t: the usual followers (word ids) of tag t, at most 20.
    std::vector<std::vector<uint32_t>> pos_next_words;
};

struct WesternFiles {
    std::vector<uint8_t> rom;
    std::vector<uint8_t> ram;
    std::vector<std::string> words_by_dn;
};

WesternFiles build_western_files(const std::vector<WesternWord>& words,
                                 const WesternBuildOptions& options = {});

// An empty user dictionary file of the western type ("western_<language>.usr").
std::vector<uint8_t> western_user_file(const std::string& language = "en",
                                       const std::string& struct_version = "5.003");

// The files of a western dictionary held in memory (rom as a host buffer, ram and usr on the
// heap, so that writes may grow them), opened and reopened through the public API.
class WesternDictionary {
public:
    explicit WesternDictionary(const WesternFiles& files, bool with_user = true);
    ~WesternDictionary();
    WesternDictionary(const WesternDictionary&) = delete;
    WesternDictionary& operator=(const WesternDictionary&) = delete;

    // Null when the open fails. `extra`: further files opened with these (gesture files).
    dictionary_handle* open(const std::vector<dictionary_file*>& extra = {});
    void close();
    dictionary_handle* handle() const { return handle_; }
    dictionary_file* rom() { return &records_[0]; }
    dictionary_file* ram() { return &records_[1]; }
    dictionary_file* usr() { return &records_[2]; }

private:
    std::vector<uint8_t> rom_;
    dictionary_file records_[3];
    bool with_user_;
    dictionary_handle* handle_ = nullptr;
};

}  // namespace kvtest
