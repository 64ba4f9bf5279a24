// Builds western-type trie images exactly as the image reader reads them, from a word list with
// priorities (the real path for every western test and benchmark) or from a hand-written list of
// physical nodes (to make small tries with jump nodes). Fields stay within what the cached bit
// reader serves (25 bits at most).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"

struct wd_image;

namespace kvtest {

class MemoryHostFile;

// One node of the stored trie, in physical (preorder) order. Node 0 is the root.
struct PhysNode {
    bool jump = false;
    // Letter node.
    uint32_t letter = 0;  // letter code
    bool terminal = false;
    bool children = false;
    uint32_t distance = 0;  // to the next sibling; 0 for the last of its siblings
    uint32_t words = 0;     // words of the subtree (only stored with a distance)
    // Jump node.
    uint32_t target = 0;
    uint32_t length = 0;  // 0: the list goes on at the target for good

    static PhysNode letter_node(uint32_t letter, bool terminal, bool children,
                                uint32_t distance = 0, uint32_t words = 0) {
        PhysNode n;
        n.letter = letter;
        n.terminal = terminal;
        n.children = children;
        n.distance = distance;
        n.words = words;
        return n;
    }
    static PhysNode jump_node(uint32_t target, uint32_t length) {
        PhysNode n;
        n.jump = true;
        n.target = target;
        n.length = length;
        return n;
    }
};

// A trie as stored: block words, jump bounds, alphabet and the three bit arrays.
struct RawTrie {
    std::vector<uint32_t> block = std::vector<uint32_t>(1555, 0);
    std::vector<uint32_t> bounds = {0};
    uint32_t letter_count = 256;
    std::vector<vqunicode_t> alphabet = std::vector<vqunicode_t>(256, 0);
    std::vector<std::pair<uint32_t, uint32_t>> records;  // (distance, words)
    std::vector<uint32_t> jumps;                         // targets
    std::vector<uint32_t> nodes;                         // values
};

// Assigns node values, branch records, jump records and letter tables for physical nodes.
// `alphabet` of fewer than 256 letters selects alphabet mode; empty means byte mode.
RawTrie assemble_trie(const std::vector<PhysNode>& nodes,
                      const std::vector<vqunicode_t>& alphabet = {});

// A value-field tag: "fw", the width character ('1'..'9', 'n' = 3), the attribute number.
struct FieldTag {
    char width = '8';
    uint8_t attribute = 1;
};

struct RawImage {
    std::vector<std::string> tags;  // 4 bytes each
    std::string text;
    RawTrie first;
    bool has_second = false;
    RawTrie second;
    std::vector<uint8_t> dn_lists;  // the dn-list section, byte-aligned
    uint32_t h0 = 0, h4 = 0, h5 = 0;
};

// The image's bytes, counted from its base.
std::vector<uint8_t> write_image(const RawImage& image);

// `values` packed at `width` bits per dn, least significant bit first.
std::vector<uint8_t> pack_values(const std::vector<uint32_t>& values, uint32_t width);

struct WordEntry {
    std::string word;  // UTF-8
    uint32_t priority = 0;
};

struct BuildOptions {
    bool byte_mode = true;                        // false: letters are the code points of the words
    std::vector<FieldTag> fields = {FieldTag{}};  // field 1 holds the priorities
    std::string text = "test";
    // Siblings with more words first (a shorter scan for most look-ups); otherwise in letter
    // order. The dn order is the preorder either way.
    bool largest_first = false;
};

struct BuiltImage {
    std::vector<uint8_t> image;
    std::vector<uint8_t> values;  // the attached file of field 1
    std::vector<std::string> words_by_dn;
    uint32_t node_count = 0;
};

// Words may repeat (the last priority wins) and come in any order.
BuiltImage build_image(const std::vector<WordEntry>& words, const BuildOptions& options = {});

// The letter nodes of a word list (sorted, unique), in preorder, with records; for use with
// assemble_trie. Letters are bytes, or indexes into `alphabet` when it is given. The words in
// dn order go to words_in_preorder when it is given.
std::vector<PhysNode> trie_nodes(const std::vector<std::string>& sorted_words,
                                 const std::vector<vqunicode_t>& alphabet,
                                 bool largest_first = false,
                                 std::vector<std::string>* words_in_preorder = nullptr);

// The dn-list section for the lists of each dn (values are dns of the second trie). Values run
// on across a bucket's lists and may only fall, as the format stores them; false when a list
// set cannot be stored so.
bool build_dn_lists(const std::vector<std::vector<uint32_t>>& lists, std::vector<uint8_t>* out);

// The field-1 values as part 0 of a western RAM image ("w_<language>.ram": part 0 the values,
// parts 1 to 3 for learned data, empty). Returns the file; *out_part0 is the absolute byte
// offset of part 0's data, the offset to open the field at.
std::vector<uint8_t> values_ram_image(const std::vector<uint8_t>& values,
                                      const std::string& language, uint32_t* out_part0);

// An opened image over memory files, closed with the fixture.
class OpenImage {
public:
    // `base` zero bytes are put before the image; field files get `value_base` likewise.
    // `stream` hands the image over as a host file, read through the page cache.
    OpenImage(std::vector<uint8_t> image, std::vector<std::vector<uint8_t>> fields,
              uint32_t base = 0, uint32_t value_base = 0, bool stream = false);
    // Field files opened at the given byte offsets, with nothing put before them.
    static std::unique_ptr<OpenImage> at_offsets(std::vector<uint8_t> image,
                                                 std::vector<std::vector<uint8_t>> fields,
                                                 const std::vector<uint32_t>& field_offsets);
    ~OpenImage();
    OpenImage(const OpenImage&) = delete;
    OpenImage& operator=(const OpenImage&) = delete;

    wd_image* get() const { return image_; }
    // The bytes of field k's file (1-based) as they are now.
    std::vector<uint8_t> field_bytes(size_t k) const;
    // The record of field k's file (1-based).
    dictionary_file* field_file(size_t k) { return &files_.at(k); }

private:
    OpenImage() = default;
    void open(uint32_t base, const std::vector<uint32_t>& field_offsets, bool stream);

    std::vector<std::vector<uint8_t>> bytes_;  // image first, then the field files
    std::vector<dictionary_file> files_;
    std::unique_ptr<MemoryHostFile> host_;
    wd_image* image_ = nullptr;
};

}  // namespace kvtest
