// Builds western user dictionary images (a RAM image of a word list and a node part) from
// hand-written node records, and reads them back, with an encoder of its own so that the
// tests check the engine's records against the format rather than against themselves. Also
// UTF-16LE text for the import and export tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "dictionary/trie/nwud_store.h"
#include "support/dictionary/ram_image_fixture.h"

namespace kvtest {

constexpr uint32_t kUserNone = 0xFFFFF;

struct UserNode {
    uint32_t ch = 0;  // the character; in an end node tag << 8 | priority
    uint32_t back = kUserNone;
    uint32_t next = kUserNone;
    uint32_t child = kUserNone;
    bool first_child = false;
    bool end = false;
};

// The 10-byte record, bits from the most significant bit of byte 0.
std::vector<uint8_t> encode_user_node(const UserNode& node);
UserNode decode_user_node(const uint8_t* raw);

// RAM part 0: count and 3-byte entries; part 1: count and records. `node_count` and `word_count`
// override the counts written (to claim more than the parts hold); `slack` is extra capacity
// per part.
struct UserImageLayout {
    std::vector<UserNode> nodes;
    std::vector<uint32_t> word_list;
    int64_t node_count = -1;
    int64_t word_count = -1;
    uint32_t slack = 64;
};
std::vector<uint8_t> user_image(const UserImageLayout& layout);
// The root alone: what a new usr file holds.
std::vector<uint8_t> empty_user_image(uint32_t slack = 64);

// The parts as the file's table places them.
std::vector<UserNode> user_nodes(const std::vector<uint8_t>& file);
std::vector<uint32_t> user_word_list(const std::vector<uint8_t>& file);

std::u16string u16(const std::string& ascii);
// NUL-terminated units of an ASCII text.
std::vector<vqunicode_t> units(const std::string& ascii);
std::string ascii(const vqunicode_t* units);
// UTF-16LE bytes of the text, after a byte-order mark when asked.
std::vector<uint8_t> utf16le(const std::u16string& text, bool bom = false);
std::u16string from_utf16le(const std::vector<uint8_t>& bytes);

// A user dictionary store open on an image held in the chosen storage kind.
class UserDictionary {
public:
    explicit UserDictionary(const std::vector<uint8_t>& image,
                            RamStorage storage = RamStorage::kHeap);
    ~UserDictionary() { nwud_uninit(&store_); }
    UserDictionary(const UserDictionary&) = delete;
    UserDictionary& operator=(const UserDictionary&) = delete;

    nwud_store* store() { return store_; }
    RamFile& file() { return file_; }
    int add(const std::string& word, int32_t priority, uint32_t tag,
            const std::string& code = "en");
    int32_t dn(const std::string& word);
    // The stored word of a dn index without its code, or "<none>".
    std::string word_of(int32_t index);

private:
    RamFile file_;
    nwud_store* store_ = nullptr;
};

}  // namespace kvtest
