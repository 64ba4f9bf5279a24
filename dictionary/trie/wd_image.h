// The western-type dictionary image: a compressed letter trie whose words are numbered by the
// preorder rank of their terminal nodes (the dn), per-word value fields kept in attached files,
// and optionally a second trie with a per-word list of references into it. Nodes and records
// are read bit by bit from the file when they are needed; the trie blocks, jump bounds and
// alphabets are held in memory, and for a memory image the first trie's node values decoded
// (a table of at most half the image's size). An image read from outside is checked before it is
// trusted: every index taken from it is tested against the image, so a damaged file fails to open
// or ends a walk with an error instead of reaching outside its buffers.
#pragma once

#include <cstdint>
#include <cstring>

#include "dictionary/dictionary_records.h"
#include "dictionary/image_store.h"

struct wd_search_slot;

enum {
    WD_TRIE_BLOCK_WORDS = 1555,
    WD_TRIE_BLOCK_BYTES = WD_TRIE_BLOCK_WORDS * 4,
    WD_ALPHABET_SIZE = 256,
    WD_ALPHABET_BYTES = 4 + WD_ALPHABET_SIZE * 2,
    WD_MAX_TEXT = 80,
    WD_HEADER_WORDS = 6,
    WD_CONTEXT_SLOTS = 6,
    WD_MAX_DEPTH = 256,  // letters of one word
    WD_JUMP_STACK = 16,  // nested jumps a walk may follow
    WD_LETTER_TABLES = 6,
    WD_MAX_FIELD_WIDTH = 25,  // what the cached bit reader serves at any bit offset
    WD_DN_BUCKET = 50,        // dns per bucket of the dn-list section
};

// Node visits one call may spend. Jumps can make a damaged trie cyclic, so every walk counts
// its steps; a real image needs a small part of this even for a search of every word.
#ifndef KV_WD_STEP_BUDGET
#define KV_WD_STEP_BUDGET (1u << 23)  // the fuzzer builds with less, to run more inputs
#endif
constexpr uint32_t WD_STEP_BUDGET = KV_WD_STEP_BUDGET;

// Words of the trie block.
enum {
    WD_W_DISTANCE_WIDTH = 2,
    WD_W_JUMP_WIDTH = 3,
    WD_W_NODE_WIDTH = 7,
    WD_W_FIRST_JUMP = 8,
    WD_W_JUMP_COUNT = 9,
    WD_W_FIRST_RECORD = 10,
    WD_W_COUNT_WIDTH = 11,
    WD_W_THRESHOLD1 = 12,  // t1..t5 at 12..16
    WD_W_TERMINAL_LIMIT = 17,
    WD_W_LETTER_TABLES = 18,  // six tables of 256 words
    WD_W_BOUND_COUNT = 1554,  // J
};

// The sibling lists of at least a few letters in a memory image's first trie, each walked once
// at open, so that a walk looking for some letters in a long list finds the first sibling with
// one without reading the others. Lists are known by their first node; an indexed list's
// siblings are all letter nodes read in place, with sound records.
struct wd_sibling_index {
    uint32_t list_count;        // 0: nothing indexed
    uint32_t mask_words;        // 64-bit words of each list's letter mask
    const uint64_t* starts;     // a bit per node read in place: the first node of a list
    const uint32_t* ranks;      // lists whose first node lies before each word of `starts`
    const uint32_t* first;      // per list, and one more: the list's first entry
    const uint64_t* present;    // per list, mask_words words: the letters its siblings have
    const uint8_t* letter;      // per entry (sibling), in list order
    const uint32_t* node;       // per entry
    const uint32_t* words;      // per entry: words of the siblings before it in the list
    void* block;                // the one allocation holding the arrays
};

struct wd_trie {
    image_store* store;  // the main store, shared by both tries
    uint32_t offset;     // h1 or h2 (kept; the node data position is what is read)
    uint32_t base;       // P: bit position of the branch records
    uint32_t block[WD_TRIE_BLOCK_WORDS];
    uint32_t* bounds;       // J + 1 jump bounds
    uint32_t letter_count;  // A; 256 means byte mode
    vqunicode_t alphabet[WD_ALPHABET_SIZE];
    // Derived at open from the block and the file's size.
    uint32_t record_width;          // w2 + w11
    uint64_t jump_base;             // bit position of jump record 0
    uint64_t node_base;             // bit position of node 0
    uint32_t node_limit;            // nodes that lie inside the file
    const dictionary_file* memory;  // set when the store reads a memory image in place
    // Letter decoding by class: where a table ascends, its entries below each of 256 value
    // buckets of 2^shift, and shift + 1; 0 for a table out of order (or not indexed).
    uint8_t letter_shift[WD_LETTER_TABLES];
    uint8_t letter_start[WD_LETTER_TABLES][256];
    uint64_t hash_letters[4];  // letter codes whose character is '#'
    // Every value below the first jump of a memory image decoded once at open, where the tables
    // fit in half the image's size (the walk meets each value thousands of times): letter and
    // kind bits per value, and the two fields of each value's branch record.
    const uint8_t* node_bytes;  // a memory image's bytes, read in place for nodes below:
    uint32_t node_fast_limit;   // nodes whose eight bytes around them lie in the image
    uint32_t decoded_limit;     // values covered: the first jump value, or 0 when not decoded
    uint16_t* value_bits;       // decoded_limit entries, as wd_value_bits_of gives them
    uint32_t* value_records;    // per value: distance, words (0 for a value without a record)
    // Classes and letter tables ascend, as a sound image's do: a decoded letter then says what
    // the letter ranges of wd_letter_ranges_of say.
    bool letters_ordered;
    wd_sibling_index siblings;
};

struct wd_value_table {
    image_store* store;  // over the attached file, uncached; null for a slot without a field
    uint32_t width;
    uint32_t base;       // Bk, byte offset in the attached file
    uint32_t attribute;  // the tag's attribute number
};

inline uint64_t wd_le64(uint64_t raw) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap64(raw);
#else
    return raw;
#endif
}

// Bit position of dn's value in the table; false beyond what the store addresses.
inline bool wd_field_position(const wd_value_table* t, uint32_t dn, uint32_t* out) {
    const uint64_t pos = static_cast<uint64_t>(t->base) * 8 + static_cast<uint64_t>(dn) * t->width;
    if (pos + t->width > UINT32_MAX) return false;
    *out = static_cast<uint32_t>(pos);
    return true;
}

// The value at a bit position of the table; a memory file is read in place (the search reads
// one for every word it finds).
inline uint32_t wd_field_read(const wd_value_table* t, uint32_t pos) {
    image_store* store = t->store;
    const dictionary_file* file = store->file;
    if (store->read_bits == store_memory_read_bits && file->data.bytes != nullptr &&
        pos / 8 + 8 <= file->size && t->width >= 1 && t->width <= WD_MAX_FIELD_WIDTH) {
        uint64_t covering;
        memcpy(&covering, file->data.bytes + pos / 8, 8);
        return static_cast<uint32_t>(wd_le64(covering) >> (pos & 7)) & ((1u << t->width) - 1);
    }
    return store->read_bits(store, pos, t->width);
}

struct wd_dn_list_section {
    image_store* store;
    uint32_t offset;                   // h3
    uint32_t header[WD_HEADER_WORDS];  // NB, (unused), V, NS, LMIN, L
};

// The exact search's step from the root for one letter code, taken once at open where the
// first trie is a memory image whose root list holds only letter nodes.
enum : uint8_t { WD_ROOT_WALK = 0, WD_ROOT_FOUND = 1, WD_ROOT_MISSING = 2 };

struct wd_root_step {
    uint8_t state;   // WD_ROOT_WALK: not known, the walk takes the step itself
    uint32_t child;  // WD_ROOT_FOUND: the child with the letter, its value, the dn so far
    uint32_t value;
    uint32_t dn;
};

struct wd_image {
    uint32_t header[WD_HEADER_WORDS];  // h0..h5 with base x 8 added
    uint32_t tag_count;
    uint8_t* tags;  // 4 x tag_count bytes
    uint32_t text_length;
    char text[WD_MAX_TEXT + 1];
    wd_trie first;
    wd_trie second;
    wd_dn_list_section dn_lists;
    wd_value_table* values;  // tag_count slots; slot k - 1 holds field k
    uint32_t field_count;
    wd_search_slot* slots;  // WD_CONTEXT_SLOTS
    int no_second_block;
    wd_root_step root_steps[WD_ALPHABET_SIZE];
};

// A value or text attribute of a word (kind 0 or 1).
enum { WD_ATTRIBUTE_VALUE = 0, WD_ATTRIBUTE_TEXT = 1 };

struct wd_attribute {
    uint32_t kind;
    uint32_t number;  // attribute number of the tag, or the last byte of a linked word
    uint32_t value;   // kind 0
    uint32_t length;  // kind 1: bytes of text
    char* text;       // kind 1: owned, terminated
};

// A result of wd_lookup, with the attributes the lookup's mask selected.
struct wd_lookup_item {
    char text[256];
    uint32_t dn;
    wd_attribute** attributes;  // owned, attribute_count entries
    uint32_t attribute_count;
    uint32_t attribute_capacity;
};

// files[0]/offsets[0] is the image and its base byte offset; files[k]/offsets[k] the attached
// file of the k-th "fw" tag. Null when the image is damaged, a tag names a file beyond `count`,
// or memory runs out (nothing is left allocated then).
wd_image* wd_image_open(dictionary_file** files, const uint32_t* offsets, uint32_t count);
void wd_image_close(wd_image* image);

// 0, or -1 for a field the image does not have or a dn outside the field's reach.
int wd_read_dn_value(wd_image* image, uint32_t dn, uint32_t field, uint32_t* out);
// Writes pair[1], masked to the field's width, as the field's value of dn. 0 or -1.
int wd_write_dn_value(wd_image* image, uint32_t dn, uint32_t field, const uint32_t* pair);
// The UTF-8 text (bytes in byte mode) of the first trie's word dn, cut to size - 1 bytes and
// terminated: 0, or -1 when no word has that dn.
int wd_get_word(wd_image* image, uint32_t dn, char* buffer, uint32_t size);
// Appends to the item's attribute list the attributes of its dn selected by mask. 0, or -1
// when memory runs out or the dn-list section is damaged (what was appended stays).
int wd_dn_attributes(wd_image* image, wd_lookup_item* item, uint32_t mask);
void wd_free_attribute(wd_attribute* attribute);

// Node accessors over one trie. Node values come straight from the file.

// Error marker of wd_node_value: no node value reaches it (widths are at most 25 bits).
constexpr uint32_t WD_BAD_NODE = 0xFFFFFFFFu;

uint32_t wd_read_field_slow(const wd_trie* trie, uint64_t bit_pos, uint32_t width);

// A memory image is read in place: the trie is on every keystroke.
inline uint32_t wd_read_field(const wd_trie* trie, uint64_t bit_pos, uint32_t width) {
    const dictionary_file* file = trie->memory;
    if (file != nullptr && file->data.bytes != nullptr && (bit_pos >> 3) + 8 <= file->size) {
        uint64_t covering;
        memcpy(&covering, file->data.bytes + (bit_pos >> 3), 8);
        covering = wd_le64(covering);
        return static_cast<uint32_t>(covering >> (bit_pos & 7)) & ((1u << width) - 1);
    }
    return wd_read_field_slow(trie, bit_pos, width);
}

// Both fields of a branch record in one read where the image is in memory.
inline void wd_read_record(const wd_trie* trie, uint32_t v, uint32_t* out_distance,
                           uint32_t* out_words);

inline uint32_t wd_node_value(const wd_trie* trie, uint32_t node) {
    const uint32_t width = trie->block[WD_W_NODE_WIDTH];
    if (node < trie->node_fast_limit) {
        const uint64_t pos = trie->node_base + static_cast<uint64_t>(node) * width;
        uint64_t covering;
        memcpy(&covering, trie->node_bytes + (pos >> 3), 8);
        return static_cast<uint32_t>(wd_le64(covering) >> (pos & 7)) & ((1u << width) - 1);
    }
    if (node >= trie->node_limit) return WD_BAD_NODE;
    return wd_read_field(
        trie, trie->node_base + static_cast<uint64_t>(node) * trie->block[WD_W_NODE_WIDTH],
        trie->block[WD_W_NODE_WIDTH]);
}

inline bool wd_is_jump(const wd_trie* trie, uint32_t v) {
    return v >= trie->block[WD_W_FIRST_JUMP];
}

inline int wd_node_class(const wd_trie* trie, uint32_t v) {
    const uint32_t* t = trie->block + WD_W_THRESHOLD1;
    if (v < t[0]) return 0;
    if (v < t[1]) return 1;
    if (v < t[2]) return 2;
    if (v < t[3]) return 3;
    if (v < t[4]) return 4;
    return 5;
}

// Fills the letter index of the trie's block (the open calls it).
void wd_index_letter_tables(wd_trie* trie);

// Letter code 0..255 of a letter node value: entries of the class's table among its first 255
// not greater than v'. An ascending table is entered at v''s bucket; one out of order (a
// damaged image) gets the eight probes of a binary search over 255 entries, the answer the
// image has always had, without branches.
inline uint32_t wd_node_letter(const wd_trie* trie, uint32_t v) {
    const int c = wd_node_class(trie, v);
    const uint32_t vp = c == 0 ? v : v - trie->block[WD_W_THRESHOLD1 + c - 1];
    const uint32_t* table = trie->block + WD_W_LETTER_TABLES + 256 * c;
    uint32_t lo = 0;
    if (trie->letter_shift[c] != 0) {
        const uint32_t bucket = vp >> (trie->letter_shift[c] - 1);
        if (bucket > 255) return 255;  // beyond the last entry
        lo = trie->letter_start[c][bucket];
        while (lo < 255 && table[lo] <= vp) ++lo;
        return lo;
    }
    for (uint32_t half = 127;; half /= 2) {
        if (table[lo + half] <= vp) lo += half + 1;
        if (half == 0) break;
    }
    return lo;
}

inline bool wd_is_terminal(const wd_trie* trie, uint32_t v) {
    const uint32_t* t = trie->block + WD_W_THRESHOLD1;
    return (v >= t[0] && v < t[2]) || (v >= t[3] && v < trie->block[WD_W_TERMINAL_LIMIT]);
}

inline bool wd_has_children(const wd_trie* trie, uint32_t v) {
    const int c = wd_node_class(trie, v);
    return c != 1 && c != 4;
}

inline bool wd_has_record(const wd_trie* trie, uint32_t v) {
    return v >= trie->block[WD_W_FIRST_RECORD] && v < trie->block[WD_W_FIRST_JUMP];
}

// Letter code and kinds of a letter node value, in one word.
constexpr uint32_t WD_VALUE_LETTER = 0xFF;
constexpr uint32_t WD_VALUE_TERMINAL = 1u << 8;
constexpr uint32_t WD_VALUE_CHILDREN = 1u << 9;
constexpr uint32_t WD_VALUE_RECORD = 1u << 10;

inline uint32_t wd_value_bits_of(const wd_trie* trie, uint32_t v) {
    return wd_node_letter(trie, v) | (wd_is_terminal(trie, v) ? WD_VALUE_TERMINAL : 0) |
           (wd_has_children(trie, v) ? WD_VALUE_CHILDREN : 0) |
           (wd_has_record(trie, v) ? WD_VALUE_RECORD : 0);
}

inline uint32_t wd_value_bits(const wd_trie* trie, uint32_t v) {
    if (v < trie->decoded_limit) return trie->value_bits[v];
    return wd_value_bits_of(trie, v);
}

inline bool wd_is_hash_letter(const wd_trie* trie, uint32_t letter) {
    return (trie->hash_letters[(letter >> 6) & 3] >> (letter & 63)) & 1;
}

// Decodes the first trie's values (the open calls it); false when memory runs out.
bool wd_index_values(wd_trie* trie, uint64_t budget);
// Indexes the longer sibling lists of a trie with decoded values in at most `budget` bytes
// (the open calls it after wd_index_values); false when memory runs out.
bool wd_index_siblings(wd_trie* trie, uint64_t budget);
void wd_free_sibling_index(wd_trie* trie);

constexpr uint32_t WD_NO_LIST = 0xFFFFFFFFu;

// The indexed list whose first node is `node`, or WD_NO_LIST.
// Set bits of a word. Baseline x86-64 has no popcount instruction and the builtin becomes a
// libgcc call there; the shift-and-add form is shorter than that call.
inline uint32_t wd_popcount64(uint64_t x) {
#if defined(__POPCNT__) || defined(__aarch64__) || defined(__ARM_NEON)
    return static_cast<uint32_t>(__builtin_popcountll(x));
#else
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<uint32_t>((x * 0x0101010101010101ull) >> 56);
#endif
}

inline uint32_t wd_sibling_list(const wd_trie* trie, uint32_t node) {
    const wd_sibling_index& x = trie->siblings;
    if (x.list_count == 0 || node >= trie->node_fast_limit) return WD_NO_LIST;
    const uint64_t word = x.starts[node >> 6];
    const uint64_t bit = uint64_t{1} << (node & 63);
    if (!(word & bit)) return WD_NO_LIST;
    return x.ranks[node >> 6] + wd_popcount64(word & (bit - 1));
}

// Branch record of a value with one: distance to the next sibling and words of the subtree.
inline uint32_t wd_record_distance(const wd_trie* trie, uint32_t v) {
    const uint64_t r = v - trie->block[WD_W_FIRST_RECORD];
    if (v < trie->decoded_limit) return trie->value_records[2 * v];
    return wd_read_field(trie, trie->base + r * trie->record_width,
                         trie->block[WD_W_DISTANCE_WIDTH]);
}

inline uint32_t wd_record_words(const wd_trie* trie, uint32_t v) {
    const uint64_t r = v - trie->block[WD_W_FIRST_RECORD];
    if (v < trie->decoded_limit) return trie->value_records[2 * v + 1];
    return wd_read_field(trie,
                         trie->base + r * trie->record_width + trie->block[WD_W_DISTANCE_WIDTH],
                         trie->block[WD_W_COUNT_WIDTH]);
}

inline void wd_read_record(const wd_trie* trie, uint32_t v, uint32_t* out_distance,
                           uint32_t* out_words) {
    const uint32_t first_record = trie->block[WD_W_FIRST_RECORD];
    if (v < trie->decoded_limit) {
        *out_distance = trie->value_records[2 * v];
        *out_words = trie->value_records[2 * v + 1];
        return;
    }
    const uint32_t dw = trie->block[WD_W_DISTANCE_WIDTH];
    const uint32_t cw = trie->block[WD_W_COUNT_WIDTH];
    const uint64_t pos = trie->base + static_cast<uint64_t>(v - first_record) * trie->record_width;
    const dictionary_file* file = trie->memory;
    if (file != nullptr && file->data.bytes != nullptr && (pos >> 3) + 8 <= file->size &&
        (pos & 7) + dw + cw <= 64) {
        uint64_t covering;
        memcpy(&covering, file->data.bytes + (pos >> 3), 8);
        covering = wd_le64(covering) >> (pos & 7);
        *out_distance = static_cast<uint32_t>(covering) & ((1u << dw) - 1);
        *out_words = static_cast<uint32_t>(covering >> dw) & ((1u << cw) - 1);
        return;
    }
    *out_distance = wd_read_field_slow(trie, pos, dw);
    *out_words = wd_read_field_slow(trie, pos + dw, cw);
}

// The node values that decode to one letter, one range per class: a walk that looks for one
// letter tests values against them instead of decoding every sibling.
struct wd_letter_ranges {
    uint64_t lo[WD_LETTER_TABLES];
    uint64_t hi[WD_LETTER_TABLES];
};

void wd_letter_ranges_of(const wd_trie* trie, uint32_t letter, wd_letter_ranges* out);

inline bool wd_value_has_letter(const wd_letter_ranges& r, uint32_t v) {
    for (int c = 0; c < WD_LETTER_TABLES; ++c) {
        if (v >= r.lo[c] && v < r.hi[c]) return true;
    }
    return false;
}

// Target node and run length of a jump value; false for a record beyond the jump records.
bool wd_jump(const wd_trie* trie, uint32_t v, uint32_t* out_target, uint32_t* out_length);

inline vqunicode_t wd_letter_char(const wd_trie* trie, uint32_t letter) {
    return trie->alphabet[letter & 0xFF];
}

inline bool wd_byte_mode(const wd_trie* trie) {
    return trie->letter_count == WD_ALPHABET_SIZE;
}

// Letter code of a character, -1 when the alphabet lacks it (byte mode: the byte itself).
int wd_letter_of(const wd_trie* trie, uint32_t ch);

// The walk's jump state: return points of the runs being followed.
struct wd_jump_entry {
    uint32_t node;
    uint32_t remaining;
};

struct wd_jump_stack {
    wd_jump_entry entries[WD_JUMP_STACK];
    int32_t top;
};

// Follows jump nodes from `node` until a letter node, pushing return points as runs begin.
// Returns the letter node's value (its index in *node, the run count in *remaining), or
// WD_BAD_NODE when the image is damaged or the jumps nest too deep.
uint32_t wd_resolve_jumps(const wd_trie* trie, wd_jump_stack* stack, uint32_t* node,
                          uint32_t* remaining);

inline uint32_t wd_resolve(const wd_trie* trie, wd_jump_stack* stack, uint32_t* node,
                           uint32_t* remaining) {
    const uint32_t v = wd_node_value(trie, *node);
    if (v != WD_BAD_NODE && !wd_is_jump(trie, v)) return v;
    return wd_resolve_jumps(trie, stack, node, remaining);
}
// First child of letter node `node` (value v, run count remaining): false when the image is
// damaged (a run that ends on a node with children but has nowhere to return to).
inline bool wd_first_child(const wd_trie* trie, wd_jump_stack* stack, uint32_t node,
                           uint32_t remaining, uint32_t* out_child, uint32_t* out_remaining) {
    if (remaining == 1) {
        // The run ends on this node: its children follow the jump that started the run.
        if (stack->top <= 0) return false;
        --stack->top;
        *out_child = stack->entries[stack->top].node;
        *out_remaining = stack->entries[stack->top].remaining;
        return true;
    }
    if (node + 1 == 0) return false;
    *out_child = node + 1;
    *out_remaining = remaining == 0 ? 0 : remaining - 1;
    return true;
}
// Nodes of the expanded subtree of `node`, counted up to `cap`; WD_BAD_NODE when damaged.
uint32_t wd_subtree_size(const wd_trie* trie, uint32_t node, uint32_t cap);
// Moves from letter node *node (value v) to its next sibling, adding the words skipped to *dn
// and shrinking a run count. 1 moved, 0 the list ends, -1 damaged.
int wd_next_sibling_in_run(const wd_trie* trie, uint32_t v, uint32_t* node, uint32_t* remaining,
                           uint32_t* dn);

inline int wd_next_sibling(const wd_trie* trie, uint32_t v, uint32_t* node, uint32_t* remaining,
                           uint32_t* dn) {
    if (*remaining != 0) return wd_next_sibling_in_run(trie, v, node, remaining, dn);
    if (!wd_has_record(trie, v)) return 0;
    uint32_t d;
    uint32_t skipped;
    wd_read_record(trie, v, &d, &skipped);
    if (d == 0) return 0;
    const uint64_t next = static_cast<uint64_t>(*node) + d;
    const uint64_t words = static_cast<uint64_t>(*dn) + skipped;
    if (next >= trie->node_limit || words > UINT32_MAX) return -1;
    *dn = static_cast<uint32_t>(words);
    *node = static_cast<uint32_t>(next);
    return 1;
}

// UTF-8 of one letter (one byte in byte mode); returns the bytes written (1..3).
int wd_letter_utf8(const wd_trie* trie, uint32_t letter, char* out);
