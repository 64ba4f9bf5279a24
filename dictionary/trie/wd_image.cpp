/*
 * Opens a packed dictionary image and answers questions about a word's number (dn): its text, its
 * numeric fields and its attribute texts. wd_image_open reads the header, tags and trie blocks,
 * checks that they fit in the file and prepares lookup tables; on failure wd_image_close releases
 * whatever was built. The walks read bit-packed node values, where a jump lends a run of nodes
 * from elsewhere and a sibling's record tells how many words to skip. A separate list section maps
 * a dn to words of a second trie, each an attribute text with its number as the last byte.
 */
#include "dictionary/trie/wd_image.h"

#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/int_array.h"
#include "dictionary/trie/wd_search.h"

// Bounds that keep a damaged image from running a walk away.
static constexpr int kMaxJumpChain = 256;          // jumps followed before reaching a letter
static constexpr uint32_t kSizeBudget = 1u << 16;  // node reads of one subtree count
static constexpr uint32_t kMaxListValues = 4096;   // values of one dn's list
static constexpr uint32_t kMaxDnListWidth = 24;

static inline uint64_t load_le64(const uint8_t* p, uint32_t n) {
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// Reads width bits from an absolute bit position. In a memory image a position past the end gives
// 0, just like a stored zero, so a caller cannot tell the two apart. Bit 21 with width 5 starts in
// byte 2: the bytes from there are shifted right by 5 and masked with 31.
uint32_t wd_read_field_slow(const wd_trie* trie, uint64_t bit_pos, uint32_t width) {
    image_store* store = trie->store;
    const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
    if (trie->memory != nullptr) {
        // Near the end of a memory image: the bytes beyond it read as zero.
        const dictionary_file* file = trie->memory;
        const uint64_t byte = bit_pos / 8;
        if (file->data.bytes == nullptr || byte >= file->size) return 0;
        const uint64_t left = file->size - byte;
        const uint64_t covering =
            load_le64(file->data.bytes + byte, static_cast<uint32_t>(left < 8 ? left : 8));
        return static_cast<uint32_t>(covering >> (bit_pos & 7)) & mask;
    }
    if (bit_pos > UINT32_MAX) return 0;
    return store->read_bits(store, static_cast<uint32_t>(bit_pos), width);
}

// Inverts the mapping from node value to letter: for one letter it gives, per class, the half-open
// range lo..hi of values that carry it. Letter L lies between table[L - 1] and table[L], both
// counted from the class's base. With base 100, table[4] = 10 and table[5] = 14, letter 5 has the
// values 110 to 113, cut further by the class's own bounds. A range whose hi is not above lo is
// empty.
void wd_letter_ranges_of(const wd_trie* trie, uint32_t letter, wd_letter_ranges* out) {
    const uint32_t* t = trie->block + WD_W_THRESHOLD1;
    uint64_t class_floor = 0;  // classes are tested in order: class c needs v >= t1..tc
    for (int c = 0; c < WD_LETTER_TABLES; ++c) {
        const uint64_t base = c == 0 ? 0 : t[c - 1];
        if (base > class_floor) class_floor = base;
        const uint64_t ceiling = c == 5 ? UINT64_MAX : t[c];
        const uint32_t* table = trie->block + WD_W_LETTER_TABLES + 256 * c;
        const uint64_t lo = base + (letter == 0 ? 0 : table[letter - 1]);
        const uint64_t hi = letter >= 255 ? UINT64_MAX : base + table[letter];
        out->lo[c] = lo > class_floor ? lo : class_floor;
        out->hi[c] = hi < ceiling ? hi : ceiling;
    }
}

// Decodes a jump value into its target and the number of nodes it lends. The length is not stored:
// jump values are grouped by length, and the length is the count of bounds not above r. With
// bounds 3 and 7, r = 2 gives 0, r = 5 gives 1 and r = 7 gives 2. Length 0 is a move for good.
bool wd_jump(const wd_trie* trie, uint32_t v, uint32_t* out_target, uint32_t* out_length) {
    const uint32_t r = v - trie->block[WD_W_FIRST_JUMP];
    if (r >= trie->block[WD_W_JUMP_COUNT]) return false;
    *out_target = wd_read_field(
        trie, trie->jump_base + static_cast<uint64_t>(r) * trie->block[WD_W_JUMP_WIDTH],
        trie->block[WD_W_JUMP_WIDTH]);
    // Bounds are ascending: count those not greater than r.
    const uint32_t j = trie->block[WD_W_BOUND_COUNT];
    uint32_t lo = 0;
    uint32_t hi = j;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (trie->bounds[mid] <= r)
            lo = mid + 1;
        else
            hi = mid;
    }
    *out_length = lo;
    return true;
}

// In byte mode a character is its own letter; otherwise the alphabet must be ascending for the
// binary search. With no letters hi starts at -1 and the result is -1.
int wd_letter_of(const wd_trie* trie, uint32_t ch) {
    if (wd_byte_mode(trie)) return ch < 256 ? static_cast<int>(ch) : -1;
    int lo = 0;
    int hi = static_cast<int>(trie->letter_count) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const uint32_t a = trie->alphabet[mid];
        if (a == ch) return mid;
        if (a < ch)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Follows jumps from *node until it stands on a letter node and returns that node's value.
// remaining counts the nodes left in the current lent run, 0 meaning that no run limits the walk.
// After WD_BAD_NODE the stack and both outputs may already have changed, so the walk cannot be
// resumed.
uint32_t wd_resolve_jumps(const wd_trie* trie, wd_jump_stack* stack, uint32_t* node,
                          uint32_t* remaining) {
    for (int chain = 0; chain < kMaxJumpChain; ++chain) {
        const uint32_t v = wd_node_value(trie, *node);
        if (v == WD_BAD_NODE) return WD_BAD_NODE;
        if (!wd_is_jump(trie, v)) return v;
        uint32_t target;
        uint32_t k;
        if (!wd_jump(trie, v, &target, &k)) return WD_BAD_NODE;
        const uint32_t r = *remaining;
        // A return entry is needed only if the current run outlasts the lent one. With 10 nodes
        // left and k = 4, the entry keeps node + 1 with 6 left and the walk goes on with 4. With 3
        // left, the run ends inside the lent nodes, so nothing is pushed and 3 stays. An unlimited
        // list pushes 0.
        if (k > 0 && !(r > 0 && r <= k)) {
            if (stack->top >= WD_JUMP_STACK) return WD_BAD_NODE;
            stack->entries[stack->top].node = *node + 1;
            stack->entries[stack->top].remaining = r == 0 ? 0 : r - k;
            ++stack->top;
            *remaining = k;
        }
        *node = target;
    }
    return WD_BAD_NODE;
}

namespace {

struct size_walk {
    const wd_trie* trie;
    uint32_t budget;
    bool bad;
};

}  // namespace

static uint32_t size_of_node(size_walk* w, uint32_t node, uint32_t cap, int depth);

// Expanded nodes of the sibling list at `node`, counted up to cap.
static uint32_t size_of_list(size_walk* w, uint32_t node, uint32_t cap, int depth) {
    uint32_t total = 0;
    int chain = 0;
    while (total < cap && !w->bad) {
        if (w->budget-- == 0) {
            w->bad = true;
            break;
        }
        const uint32_t v = wd_node_value(w->trie, node);
        if (v == WD_BAD_NODE) {
            w->bad = true;
            break;
        }
        if (wd_is_jump(w->trie, v)) {
            uint32_t target;
            uint32_t k;
            if (!wd_jump(w->trie, v, &target, &k) || ++chain > kMaxJumpChain) {
                w->bad = true;
                break;
            }
            if (k > 0) return total + k < cap ? total + k : cap;
            node = target;  // the list goes on at the target for good
            continue;
        }
        chain = 0;
        total += size_of_node(w, node, cap - total, depth);
        if (!wd_has_record(w->trie, v)) break;
        const uint32_t d = wd_record_distance(w->trie, v);
        // A zero distance would count the same node again until the budget ran out, and a wrapped
        // one would lead backwards.
        if (d == 0 || node + d < node) break;
        node += d;
    }
    return total < cap ? total : cap;
}

// The node must be a letter node, with jumps already resolved. It counts itself, then the child
// list that starts right behind it; the cap is passed down less what is already counted, so the
// work stops once it is met.
static uint32_t size_of_node(size_walk* w, uint32_t node, uint32_t cap, int depth) {
    const uint32_t v = wd_node_value(w->trie, node);
    if (v == WD_BAD_NODE || depth >= WD_MAX_DEPTH) {
        w->bad = true;
        return cap;
    }
    if (!wd_has_children(w->trie, v) || cap <= 1) return 1;
    return 1 + size_of_list(w, node + 1, cap - 1, depth + 1);
}

// The result is exact only below cap; a result equal to cap means at least that many, so a subtree
// of 9 nodes with a cap of 5 gives 5. WD_BAD_NODE stands for damage or a spent budget.
uint32_t wd_subtree_size(const wd_trie* trie, uint32_t node, uint32_t cap) {
    size_walk w{trie, kSizeBudget, false};
    const uint32_t n = size_of_node(&w, node, cap, 0);
    return w.bad ? WD_BAD_NODE : n;
}

// Returns 1 after moving, 0 when there is no further sibling and -1 for a damaged image. Inside a
// lent run the record's distance may lead past the run's end, so the current subtree is counted
// first: with 5 nodes left, a subtree of 3 leaves 2 and the move goes ahead, while one of 5 uses
// up the run and gives 0.
int wd_next_sibling_in_run(const wd_trie* trie, uint32_t v, uint32_t* node, uint32_t* remaining,
                           uint32_t* dn) {
    if (!wd_has_record(trie, v)) return 0;
    uint32_t d;
    uint32_t skipped;
    wd_read_record(trie, v, &d, &skipped);
    if (d == 0) return 0;
    if (*remaining > 0) {
        const uint32_t size = wd_subtree_size(trie, *node, *remaining);
        if (size == WD_BAD_NODE) return -1;
        if (size >= *remaining) return 0;
        *remaining -= size;
    }
    // Both sums are made in 64 bits and checked before node or dn is written, so these two move
    // together or not at all; remaining has been reduced by then.
    const uint64_t next = static_cast<uint64_t>(*node) + d;
    if (next >= trie->node_limit) return -1;
    const uint64_t words = static_cast<uint64_t>(*dn) + skipped;
    if (words > UINT32_MAX) return -1;
    *dn = static_cast<uint32_t>(words);
    *node = static_cast<uint32_t>(next);
    return 1;
}

static int utf8_of(uint32_t ch, char* out) {
    if (ch < 0x80) {
        out[0] = static_cast<char>(ch);
        return 1;
    }
    if (ch < 0x800) {
        out[0] = static_cast<char>(0xC0 | (ch >> 6));
        out[1] = static_cast<char>(0x80 | (ch & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (ch >> 12));
    out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (ch & 0x3F));
    return 3;
}

int wd_letter_utf8(const wd_trie* trie, uint32_t letter, char* out) {
    if (wd_byte_mode(trie)) {
        out[0] = static_cast<char>(trie->alphabet[letter & 0xFF] & 0xFF);
        return 1;
    }
    return utf8_of(wd_letter_char(trie, letter), out);
}

// dn to word over either trie: the text is cut to size - 1 bytes and terminated.
static int trie_get_word(const wd_trie* trie, uint32_t dn, char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) return -1;
    wd_jump_stack stack;
    stack.top = 0;
    uint32_t node = 0;
    uint32_t remaining = 0;
    // The number of words that come before the current node in trie order. The dn is found when a
    // terminal node is reached with counter equal to it, so a word is numbered before the longer
    // words that continue it.
    uint32_t counter = 0;
    uint32_t used = 0;
    uint32_t v = wd_resolve(trie, &stack, &node, &remaining);
    uint32_t budget = WD_STEP_BUDGET;
    for (int depth = 0;; ++depth) {
        if (v == WD_BAD_NODE) break;
        if (depth > 0) {
            // The root carries no letter of the word.
            char bytes[3];
            const int n = wd_letter_utf8(trie, wd_node_letter(trie, v), bytes);
            for (int i = 0; i < n && used + 1 < size; ++i) buffer[used++] = bytes[i];
        }
        if (wd_is_terminal(trie, v)) {
            if (counter == dn) {
                buffer[used] = 0;
                return 0;
            }
            ++counter;
        }
        if (!wd_has_children(trie, v) || depth + 1 >= WD_MAX_DEPTH) break;
        uint32_t child;
        uint32_t child_remaining;
        if (!wd_first_child(trie, &stack, node, remaining, &child, &child_remaining)) break;
        uint32_t cv;
        for (;;) {
            cv = budget-- == 0 ? WD_BAD_NODE : wd_resolve(trie, &stack, &child, &child_remaining);
            // Siblings are passed while all their words lie before dn. With dn 7 and counter 3, a
            // child of 2 words is passed and counter becomes 5; the next, of 4 words, would reach
            // 9, so the walk descends into it. A child without a record is the last one and is
            // entered untested.
            if (cv == WD_BAD_NODE || !wd_has_record(trie, cv)) break;
            uint32_t d;
            uint32_t words;
            wd_read_record(trie, cv, &d, &words);
            if (d == 0 || static_cast<uint64_t>(counter) + words > dn) break;
            if (child_remaining != 0) {
                // Within a run the record alone is not enough, as the run may end inside this
                // subtree. By the word count dn lies further on, so anything but a completed move
                // means damage.
                if (wd_next_sibling_in_run(trie, cv, &child, &child_remaining, &counter) != 1) {
                    cv = WD_BAD_NODE;
                    break;
                }
                continue;
            }
            // Outside a run the record just read is the whole move; counter + words <= dn.
            if (static_cast<uint64_t>(child) + d >= trie->node_limit) {
                cv = WD_BAD_NODE;
                break;
            }
            child += d;
            counter += words;
        }
        node = child;
        remaining = child_remaining;
        v = cv;
    }
    buffer[0] = 0;
    return -1;
}

int wd_get_word(wd_image* image, uint32_t dn, char* buffer, uint32_t size) {
    if (image == nullptr) return -1;
    return trie_get_word(&image->first, dn, buffer, size);
}

// Image reading ----------------------------------------------------------------------------

static inline uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

static bool read_exact(image_store* store, void* dst, uint32_t length, uint64_t offset) {
    if (offset > UINT32_MAX) return false;
    if (length == 0) return true;
    return store->read(dst, length, static_cast<uint32_t>(offset), store) ==
           static_cast<int>(length);
}

static bool read_u32(image_store* store, uint64_t offset, uint32_t* out) {
    uint8_t b[4];
    if (!read_exact(store, b, 4, offset)) return false;
    *out = le32(b);
    return true;
}

// The smallest buckets of which 256 cover the table's last entry.
void wd_index_letter_tables(wd_trie* trie) {
    for (int c = 0; c < WD_LETTER_TABLES; ++c) {
        const uint32_t* table = trie->block + WD_W_LETTER_TABLES + 256 * c;
        bool ascending = true;
        for (int i = 0; i + 1 < 255; ++i) ascending = ascending && table[i] <= table[i + 1];
        if (!ascending) {
            trie->letter_shift[c] = 0;
            continue;
        }
        uint32_t shift = 0;
        while ((table[254] >> shift) > 255) ++shift;
        // The value 0 marks a table out of order, for which no index is built; hence the shift is
        // stored plus one.
        trie->letter_shift[c] = static_cast<uint8_t>(shift + 1);
        // letter_start holds, per bucket, the first entry not below the bucket's floor. With
        // table[254] = 1000 the shift is 2, since 1000 >> 2 is 250, and bucket 10 starts at the
        // first entry of at least 40. Floors rise with b, so i never has to go back and one pass
        // fills all buckets.
        uint32_t i = 0;
        for (uint32_t b = 0; b < 256; ++b) {
            const uint64_t floor = static_cast<uint64_t>(b) << shift;
            while (i < 255 && table[i] < floor) ++i;
            trie->letter_start[c][b] = static_cast<uint8_t>(i);
        }
    }
}

// Reads a trie block, its jump bounds and alphabet from byte `offset`; fills the derived
// fields. The returned offset is the byte after the alphabet, 0 on failure.
static uint64_t read_trie(image_store* store, uint64_t offset, wd_trie* trie) {
    // The parts lie one after another: block, bounds, alphabet, then as bit fields the records,
    // the jumps and the nodes. The bounds stay in trie on failure and are released by
    // wd_image_close.
    const uint64_t file_size = store->file->size;
    uint8_t* raw = static_cast<uint8_t*>(nerith_malloc(WD_TRIE_BLOCK_BYTES));
    if (raw == nullptr) return 0;
    const bool ok = read_exact(store, raw, WD_TRIE_BLOCK_BYTES, offset);
    if (ok) {
        for (int i = 0; i < WD_TRIE_BLOCK_WORDS; ++i) trie->block[i] = le32(raw + 4 * i);
    }
    nerith_free(raw);
    if (!ok) return 0;
    offset += WD_TRIE_BLOCK_BYTES;
    wd_index_letter_tables(trie);

    const uint32_t* w = trie->block;
    const uint64_t bound_count = static_cast<uint64_t>(w[WD_W_BOUND_COUNT]) + 1;
    if (bound_count * 4 > file_size || offset + bound_count * 4 > file_size) return 0;
    trie->bounds = static_cast<uint32_t*>(nerith_malloc(bound_count * 4));
    if (trie->bounds == nullptr) return 0;
    for (uint64_t i = 0; i < bound_count; ++i) {
        if (!read_u32(store, offset + 4 * i, &trie->bounds[i])) return 0;
    }
    offset += bound_count * 4;

    uint8_t alpha[WD_ALPHABET_BYTES];
    if (!read_exact(store, alpha, WD_ALPHABET_BYTES, offset)) return 0;
    trie->letter_count = le32(alpha);
    if (trie->letter_count > WD_ALPHABET_SIZE) return 0;
    for (int i = 0; i < WD_ALPHABET_SIZE; ++i) {
        trie->alphabet[i] = static_cast<vqunicode_t>(alpha[4 + 2 * i] | alpha[5 + 2 * i] << 8);
        // One bit per letter index, 64 to a word: letter 70 is bit 6 of word 1. Bits are only ever
        // set here, which relies on the image having been zeroed.
        if (trie->alphabet[i] == '#') trie->hash_letters[i >> 6] |= uint64_t{1} << (i & 63);
    }
    offset += WD_ALPHABET_BYTES;

    auto width_ok = [](uint32_t width) { return width >= 1 && width <= WD_MAX_FIELD_WIDTH; };
    if (!width_ok(w[WD_W_DISTANCE_WIDTH]) || !width_ok(w[WD_W_COUNT_WIDTH]) ||
        !width_ok(w[WD_W_NODE_WIDTH]))
        return 0;
    if (w[WD_W_JUMP_COUNT] > 0 && !width_ok(w[WD_W_JUMP_WIDTH])) return 0;
    // The number of records is the difference of these two and would wrap if they were out of
    // order.
    if (w[WD_W_FIRST_RECORD] > w[WD_W_FIRST_JUMP]) return 0;

    if (offset * 8 > UINT32_MAX) return 0;
    trie->base = static_cast<uint32_t>(offset * 8);
    trie->record_width = w[WD_W_DISTANCE_WIDTH] + w[WD_W_COUNT_WIDTH];
    trie->jump_base =
        offset * 8 +
        static_cast<uint64_t>(w[WD_W_FIRST_JUMP] - w[WD_W_FIRST_RECORD]) * trie->record_width;
    trie->node_base =
        trie->jump_base + static_cast<uint64_t>(w[WD_W_JUMP_COUNT]) * w[WD_W_JUMP_WIDTH];
    const uint64_t file_bits = file_size * 8;
    if (trie->node_base > file_bits) return 0;
    // The limit is not read from the image: it is how many node values fit between node_base and
    // the end of the file.
    const uint64_t nodes = (file_bits - trie->node_base) / w[WD_W_NODE_WIDTH];
    trie->node_limit = static_cast<uint32_t>(nodes >= UINT32_MAX ? UINT32_MAX - 1 : nodes);
    if (trie->node_limit == 0) return 0;
    trie->store = store;
    if (store->read_bits == store_memory_read_bits) trie->memory = store->file;
    if (trie->memory != nullptr && trie->memory->data.bytes != nullptr) {
        trie->node_bytes = trie->memory->data.bytes;
        // Node n's eight bytes start at byte (node_base + n * width) / 8.
        const uint64_t width = w[WD_W_NODE_WIDTH];
        // Nodes below this limit can be loaded as eight whole bytes without passing the end of the
        // file. For 100 bytes, node_base 600 and width 20 it is (736 - 600) / 20 + 1 = 7; node 6
        // starts at bit 720, so its load covers bytes 90 to 97.
        const uint64_t fast = file_size < 8 || trie->node_base > (file_size - 8) * 8
                                  ? 0
                                  : ((file_size - 8) * 8 - trie->node_base) / width + 1;
        trie->node_fast_limit =
            static_cast<uint32_t>(fast < trie->node_limit ? fast : trie->node_limit);
    }
    return offset;
}

// Decodes each value below the first jump once, for later lookup. False means only that memory ran
// out; an image that is a stream, has no such values or would exceed the budget goes without the
// table and still gives true.
bool wd_index_values(wd_trie* trie, uint64_t budget) {
    const uint32_t first_jump = trie->block[WD_W_FIRST_JUMP];
    const uint32_t first_record = trie->block[WD_W_FIRST_RECORD];  // not above the first jump
    // Records by value, the few values without one left zero: no offset on the hot path.
    const uint64_t records = uint64_t{first_jump} * 2;
    const uint64_t bytes = records * sizeof(uint32_t) + uint64_t{first_jump} * sizeof(uint16_t);
    // Only a memory image: a stream's page reads may fail, and a value decoded then would stay.
    if (trie->node_bytes == nullptr || first_jump == 0 || bytes > budget) return true;
    auto* block = static_cast<uint32_t*>(nerith_malloc(bytes));
    if (block == nullptr) return false;
    // The 16-bit entries lie behind the record pairs in the same allocation, ten bytes per value
    // in all, so freeing value_records frees both. The 32-bit part comes first to keep both
    // aligned.
    uint16_t* bits = reinterpret_cast<uint16_t*>(block + records);
    memset(block, 0, sizeof(uint32_t) * 2 * first_record);
    for (uint32_t v = 0; v < first_jump; ++v)
        bits[v] = static_cast<uint16_t>(wd_value_bits_of(trie, v));
    for (uint32_t v = first_record; v < first_jump; ++v)
        wd_read_record(trie, v, &block[2 * v], &block[2 * v + 1]);
    trie->value_records = block;
    trie->value_bits = bits;
    trie->decoded_limit = first_jump;
    const uint32_t* t = trie->block + WD_W_THRESHOLD1;
    bool ordered = true;
    for (int c = 0; c < WD_LETTER_TABLES; ++c) {
        ordered = ordered && trie->letter_shift[c] != 0;
        if (c + 1 < WD_LETTER_TABLES - 1) ordered = ordered && t[c] <= t[c + 1];
    }
    trie->letters_ordered = ordered;
    return true;
}

// The least b, from 1 up, with 2^b above v: 3 for v = 5, 4 for v = 8.
static uint32_t dn_list_b(uint32_t v) {
    uint32_t b = 1;
    while (b < 32 && (1ull << b) <= v) ++b;
    return b;
}

// The section's layout, from its six header words; false when it cannot lie in the file.
struct dn_list_layout {
    uint64_t buckets;
    uint64_t first_codes;
    uint64_t first_indexes;
    uint64_t symbols;
    uint64_t data;
    uint32_t b;
    int64_t m;
};

// Members other than b and m are bit positions in the file. A field of b + 1 bits holds a signed
// step with m added: for b = 3, m is 7, and 0 to 14 stand for -7 to 7. The width tests come first
// because the positions are built from l and b.
static bool dn_list_layout_of(const wd_image* image, dn_list_layout* out) {
    const uint32_t* h = image->dn_lists.header;
    const uint32_t nb = h[0], v = h[2], ns = h[3], lmin = h[4], l = h[5];
    const uint64_t file_bits = static_cast<uint64_t>(image->dn_lists.store->file->size) * 8;
    if (l > kMaxDnListWidth || lmin > l) return false;
    const uint32_t b = dn_list_b(v);
    if (b + 1 > WD_MAX_FIELD_WIDTH) return false;
    out->b = b;
    out->m = (int64_t{1} << b) - 1;
    out->buckets = static_cast<uint64_t>(image->dn_lists.offset) + 32 * WD_HEADER_WORDS;
    out->first_codes = out->buckets + static_cast<uint64_t>(nb) * 24;
    out->first_indexes = out->first_codes + static_cast<uint64_t>(l + 1) * l;
    out->symbols = out->first_indexes + static_cast<uint64_t>(l + 1) * (b + 1);
    out->data = out->symbols + static_cast<uint64_t>(ns) * (b + 1);
    return out->data <= file_bits;
}

// The values of dn's list in the dn-list section. 0, or -1 when the section is damaged.
static int dn_list_values(wd_image* image, uint32_t dn, int_array* out) {
    dn_list_layout lay;
    if (!dn_list_layout_of(image, &lay)) return -1;
    const uint32_t* h = image->dn_lists.header;
    const uint32_t nb = h[0], ns = h[3], lmin = h[4], l = h[5];
    // The bucket table leads to the first of WD_DN_BUCKET consecutive lists. The lists before dn's
    // must be decoded and not just passed over, because each value is a step from the one before
    // it, across list ends too; only the bucket's first value is stored in full.
    const uint32_t bucket = dn / WD_DN_BUCKET;
    if (bucket >= nb) return 0;
    const wd_trie* t = &image->first;  // any trie: they share the main store
    const uint64_t file_bits = static_cast<uint64_t>(image->dn_lists.store->file->size) * 8;
    uint64_t p = lay.data + wd_read_field(t, lay.buckets + static_cast<uint64_t>(bucket) * 24, 24);
    uint32_t to_skip = dn % WD_DN_BUCKET;
    int64_t value = 0;
    bool first = true;
    // Every entry takes two bits at least, so the data area bounds the scan.
    while (p < file_bits) {
        const uint32_t end = wd_read_field(t, p, 1);
        ++p;
        if (first) {
            value = static_cast<int64_t>(wd_read_field(t, p, lay.b + 1)) - lay.m;
            p += lay.b + 1;
            first = false;
        } else {
            int64_t code = wd_read_field(t, p, 1);
            ++p;
            uint32_t len = 1;
            // Reads a code of variable length: bits are added until the length reaches lmin and
            // the code is not above the table's entry for that length. That entry is the highest
            // code accepted there, and the index table gives its symbol number, so lower codes
            // count back from it: with entry 2 and index 5, code 1 selects symbol 4.
            while (len < lmin ||
                   code > static_cast<int64_t>(wd_read_field(
                              t, lay.first_codes + static_cast<uint64_t>(len) * l, l))) {
                if (len >= l || p >= file_bits) return -1;
                code = code << 1 | wd_read_field(t, p, 1);
                ++p;
                ++len;
            }
            const int64_t first_code =
                wd_read_field(t, lay.first_codes + static_cast<uint64_t>(len) * l, l);
            const int64_t index =
                static_cast<int64_t>(wd_read_field(
                    t, lay.first_indexes + static_cast<uint64_t>(len) * (lay.b + 1), lay.b + 1)) +
                code - first_code;
            if (index < 0 || index >= static_cast<int64_t>(ns)) return -1;
            const uint32_t symbol = wd_read_field(
                t, lay.symbols + static_cast<uint64_t>(index) * (lay.b + 1), lay.b + 1);
            value = value - lay.m + symbol;
        }
        // Each list has at least one entry, since its end bit sits in an entry; the value m is
        // never reported and so can stand for an empty list. Values that do not fit in 32 bits are
        // left out as well.
        if (to_skip == 0 && value != lay.m && value >= 0 && value <= UINT32_MAX) {
            if (int_array_count(out) >= kMaxListValues) return -1;
            if (int_array_push(out, static_cast<uint32_t>(value)) != 0) return -1;
        }
        if (end) {
            if (to_skip == 0) return 0;
            --to_skip;
        }
    }
    return -1;
}

// Attributes ---------------------------------------------------------------------------------

static bool selected(uint32_t mask, uint32_t number) {
    // Numbers 1 to 32 use bits 0 to 31, while 0 and everything above 32 share bit 31: number 5
    // asks for bit 4, number 200 for bit 31.
    const uint32_t bit = (number == 0 || number > 32) ? 31 : number - 1;
    return (mask >> bit) & 1;
}

// Takes over the attribute in either case: it is freed here when the list cannot grow, so the
// caller must not touch it after a failure. The item's old list stays valid then. The capacity
// goes 4, 8, 16 and so on.
static int push_attribute(wd_lookup_item* item, wd_attribute* a) {
    if (item->attribute_count >= item->attribute_capacity) {
        const uint32_t grown = item->attribute_capacity == 0 ? 4 : item->attribute_capacity * 2;
        auto* list = static_cast<wd_attribute**>(
            nerith_realloc(item->attributes, sizeof(wd_attribute*) * grown));
        if (list == nullptr) {
            wd_free_attribute(a);
            return -1;
        }
        item->attributes = list;
        item->attribute_capacity = grown;
    }
    item->attributes[item->attribute_count++] = a;
    return 0;
}

void wd_free_attribute(wd_attribute* attribute) {
    if (attribute == nullptr) return;
    if (attribute->kind == WD_ATTRIBUTE_TEXT) nerith_free(attribute->text);
    nerith_free(attribute);
}

// Appends the numeric fields of the item's dn first, then the texts its list names. A dn without a
// value in some field just lacks that attribute. On -1 the attributes appended earlier stay in the
// item and remain to be freed.
int wd_dn_attributes(wd_image* image, wd_lookup_item* item, uint32_t mask) {
    if (image == nullptr || item == nullptr) return -1;
    for (uint32_t k = 1; k <= image->field_count; ++k) {
        const uint32_t number = image->values[k - 1].attribute;
        if (!selected(mask, number)) continue;
        uint32_t value = 0;
        if (wd_read_dn_value(image, item->dn, k, &value) != 0) continue;
        auto* a = static_cast<wd_attribute*>(nerith_malloc(sizeof(wd_attribute)));
        if (a == nullptr) return -1;
        memset(a, 0, sizeof(*a));
        a->kind = WD_ATTRIBUTE_VALUE;
        a->number = number;
        a->value = value;
        if (push_attribute(item, a) != 0) return -1;
    }
    if (image->no_second_block) return 0;

    int_array* values = int_array_new();
    if (values == nullptr) return -1;
    int result = dn_list_values(image, item->dn, values);
    // Three bytes per level and the terminator, so no word is cut here; that matters because the
    // last byte carries the attribute number.
    char word[WD_MAX_DEPTH * 3 + 1];
    for (uint32_t i = 0; result == 0 && i < int_array_count(values); ++i) {
        if (trie_get_word(&image->second, int_array_get(values, i), word, sizeof(word)) != 0)
            continue;
        const uint32_t length = static_cast<uint32_t>(strlen(word));
        if (length == 0) continue;
        // The last byte is the attribute number and the rest is the text: "abc" followed by byte 5
        // gives number 5, text "abc" and length 3. The copy needs length bytes, as the terminator
        // takes the number's place.
        const uint32_t number = static_cast<uint8_t>(word[length - 1]);
        if (!selected(mask, number)) continue;
        auto* a = static_cast<wd_attribute*>(nerith_malloc(sizeof(wd_attribute)));
        char* text = static_cast<char*>(nerith_malloc(length));
        if (a == nullptr || text == nullptr) {
            nerith_free(a);
            nerith_free(text);
            result = -1;
            break;
        }
        memcpy(text, word, length - 1);
        text[length - 1] = 0;
        memset(a, 0, sizeof(*a));
        a->kind = WD_ATTRIBUTE_TEXT;
        a->number = number;
        a->length = length - 1;
        a->text = text;
        if (push_attribute(item, a) != 0) result = -1;
    }
    int_array_free(values);
    return result;
}

// Value fields -------------------------------------------------------------------------------

static const wd_value_table* field_table(const wd_image* image, uint32_t field) {
    if (image == nullptr || field == 0 || field > image->field_count) return nullptr;
    const wd_value_table* t = &image->values[field - 1];
    return t->store != nullptr ? t : nullptr;
}

// Fields are counted from 1. On failure *out becomes 0 and out may be null; on success out must
// point to storage.
int wd_read_dn_value(wd_image* image, uint32_t dn, uint32_t field, uint32_t* out) {
    const wd_value_table* t = field_table(image, field);
    uint32_t pos;
    if (t == nullptr || !wd_field_position(t, dn, &pos)) {
        if (out != nullptr) *out = 0;
        return -1;
    }
    out[0] = wd_field_read(t, pos);
    return 0;
}

// Overwrites the dn's field with pair[1]; pair[0] is not looked at. A store that cannot write
// gives -1.
int wd_write_dn_value(wd_image* image, uint32_t dn, uint32_t field, const uint32_t* pair) {
    const wd_value_table* t = field_table(image, field);
    uint32_t pos;
    if (t == nullptr || pair == nullptr || t->store->write_bits == nullptr ||
        !wd_field_position(t, dn, &pos))
        return -1;
    // The store does not mask: a wide value would spill into the next dn's field.
    const uint32_t mask = t->width >= 32 ? 0xFFFFFFFFu : ((1u << t->width) - 1);
    return t->store->write_bits(t->store, pos, t->width, pair[1] & mask) == 0 ? 0 : -1;
}

// Open and close -----------------------------------------------------------------------------

static int field_width(uint8_t c) {
    if (c == 'n') return 3;
    if (c >= '1' && c <= '9') return c - '0';
    return -1;
}

// Field k is the k-th tag that begins with "fw", and its data are in files[k], files[0] being the
// image itself. With tags starting "fw4", "ab1" and "fw8", fields 1 and 2 come from files[1] and
// files[2]. A missing file or an unknown width fails the whole open.
static bool open_fields(wd_image* image, dictionary_file** files, const uint32_t* offsets,
                        uint32_t count) {
    if (image->tag_count == 0) return true;
    image->values =
        static_cast<wd_value_table*>(nerith_malloc(sizeof(wd_value_table) * image->tag_count));
    if (image->values == nullptr) return false;
    // Entries that get no field keep a null store, which is how wd_image_close knows what to
    // close.
    memset(image->values, 0, sizeof(wd_value_table) * image->tag_count);
    uint32_t k = 0;
    for (uint32_t i = 0; i < image->tag_count; ++i) {
        const uint8_t* tag = image->tags + 4 * i;
        if (tag[0] != 'f' || tag[1] != 'w') continue;
        ++k;
        const int width = field_width(tag[2]);
        if (width < 0 || k >= count || files[k] == nullptr) return false;
        wd_value_table* t = &image->values[k - 1];
        t->store = store_open(files[k], offsets[k], 0);
        if (t->store == nullptr) return false;
        t->width = static_cast<uint32_t>(width);
        t->base = offsets[k];
        t->attribute = tag[3];
        image->field_count = k;
    }
    return true;
}

// Reads the parts in file order, as the offset of each follows from the length of the one before,
// and stops at the first failure. The caller then closes the half-built image, so whatever is
// opened or allocated must be hung into image at once.
static bool open_image(wd_image* image, dictionary_file** files, const uint32_t* offsets,
                       uint32_t count) {
    const uint64_t base = offsets[0];
    image_store* store = store_open(files[0], offsets[0], 1);
    if (store == nullptr) return false;
    image->first.store = store;
    const uint64_t file_size = files[0]->size;
    if (base + 28 > file_size) return false;

    uint8_t head[4 * WD_HEADER_WORDS];
    if (!read_exact(store, head, sizeof(head), base)) return false;
    for (int i = 0; i < WD_HEADER_WORDS; ++i) {
        // Header words are bit positions from the image's start; adding the base makes them
        // positions in the file. With the image at byte 100, a word of 2400 becomes 3200, which is
        // byte 400.
        const uint64_t h = static_cast<uint64_t>(le32(head + 4 * i)) + base * 8;
        if (h > UINT32_MAX) return false;
        image->header[i] = static_cast<uint32_t>(h);
    }

    uint64_t offset = base + 4 * WD_HEADER_WORDS;
    if (!read_u32(store, offset, &image->tag_count)) return false;
    offset += 4;
    if (static_cast<uint64_t>(image->tag_count) * 4 > file_size - offset) return false;
    if (image->tag_count > 0) {
        image->tags = static_cast<uint8_t*>(nerith_malloc(4 * image->tag_count));
        if (image->tags == nullptr) return false;
        if (!read_exact(store, image->tags, 4 * image->tag_count, offset)) return false;
    }
    offset += 4ull * image->tag_count;
    uint8_t k;
    if (!read_exact(store, &k, 1, offset)) return false;
    if (k > WD_MAX_TEXT) return false;
    image->text_length = k;
    if (!read_exact(store, image->text, k, offset + 1)) return false;
    image->text[k] = 0;
    offset += 1 + k;

    image->first.offset = image->header[1];
    if (read_trie(store, offset, &image->first) == 0) return false;
    // Half the image's size bounds the decoded values (the other prepared indexes take a few
    // kilobytes), so a damaged block cannot make the open take much memory.
    if (!wd_index_values(&image->first, (file_size - base) / 2)) return false;
    // The sibling index takes what is left of the image's own size.
    const uint64_t decoded = uint64_t{image->first.decoded_limit} * 10;
    // Ten bytes is the size of one decoded value in wd_index_values, and all of them take at most
    // half the image, so the subtraction cannot wrap.
    if (!wd_index_siblings(&image->first, file_size - base - decoded)) return false;

    const uint32_t base_bits = static_cast<uint32_t>(base * 8);
    // A position equal to the base means that the stored word was 0. The lists name words of the
    // second trie, so if either section is absent both are left out.
    if (image->header[2] > base_bits && image->header[3] > base_bits) {
        image->second.offset = image->header[2];
        if (read_trie(store, image->header[2] / 8, &image->second) == 0) return false;
        image->dn_lists.store = store;
        image->dn_lists.offset = image->header[3];
        uint8_t dh[4 * WD_HEADER_WORDS];
        if (!read_exact(store, dh, sizeof(dh), image->header[3] / 8)) return false;
        for (int i = 0; i < WD_HEADER_WORDS; ++i) image->dn_lists.header[i] = le32(dh + 4 * i);
        dn_list_layout lay;
        if (!dn_list_layout_of(image, &lay)) return false;
    } else {
        image->no_second_block = 1;
    }

    image->slots =
        static_cast<wd_search_slot*>(nerith_malloc(sizeof(wd_search_slot) * WD_CONTEXT_SLOTS));
    if (image->slots == nullptr) return false;
    memset(image->slots, 0, sizeof(wd_search_slot) * WD_CONTEXT_SLOTS);
    wd_index_root_steps(image);
    return open_fields(image, files, offsets, count);
}

wd_image* wd_image_open(dictionary_file** files, const uint32_t* offsets, uint32_t count) {
    if (files == nullptr || offsets == nullptr || count == 0 || files[0] == nullptr) return nullptr;
    auto* image = static_cast<wd_image*>(nerith_malloc(sizeof(wd_image)));
    if (image == nullptr) return nullptr;
    // The zeroes let wd_image_close work on an image given up at any step.
    memset(image, 0, sizeof(*image));
    if (!open_image(image, files, offsets, count)) {
        wd_image_close(image);
        return nullptr;
    }
    return image;
}

void wd_image_close(wd_image* image) {
    if (image == nullptr) return;
    if (image->slots != nullptr) {
        wd_search_free_slots(image);
        nerith_free(image->slots);
    }
    if (image->values != nullptr) {
        for (uint32_t i = 0; i < image->tag_count; ++i) {
            if (image->values[i].store != nullptr) store_close(image->values[i].store);
        }
        nerith_free(image->values);
    }
    nerith_free(image->tags);
    nerith_free(image->first.bounds);
    nerith_free(image->first.value_records);
    wd_free_sibling_index(&image->first);
    nerith_free(image->second.bounds);
    // The second trie and the list section hold the same store pointer, so it is closed once,
    // through the first trie.
    if (image->first.store != nullptr) store_close(image->first.store);
    nerith_free(image);
}
