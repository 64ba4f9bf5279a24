// The Chinese user dictionary store: the phrases the user added or that were learned (and the
// phrases of a cell dictionary), held wholly in memory and written back to part 0 of a RAM
// image after every change. Lemmas are addressed through two sorted indexes of their offsets
// into the lemma area: A by codes, B by characters. A counter and an id in the file let open
// instances on the same file notice each other's changes.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct image_store;
struct ncd_image_context;
struct ncud_dictionary;
struct vq_ram;

enum {
    NCUD_MAX_CHARS = 10,         // characters of an added lemma
    NCUD_LEMMA_HEAD = 8,         // bytes before the codes
    NCUD_STORE_FIXED = 12,       // counter, id and the trailer
    NCUD_SPARE_SLOTS = 32,       // index entries free after each read
    NCUD_SPARE_BYTES = 1280,     // area bytes free after each read
    NCUD_RESULT_RECORDS = 3072,  // result records per store
    NCUD_RESULT_LIMIT = 3071,    // records a search fills at most
    NCUD_MAX_PRIORITY = 4095,    // 12 bits
    NCUD_EVIDENCE_ROOM = 128,    // spelled evidence of a lemma, terminator included
    NCUD_COUNTER_LIMIT = 65535,  // the counter runs 0..65,534
    NCUD_IMPORT_EVIDENCE_UNITS = 447,
};

enum : uint32_t {
    NCUD_LEMMA_HANDLE = 0x18000000u,  // bits 27-31 = 3: a user lemma; low 24 bits its offset
    NCUD_HANDLE_KIND_SHIFT = 27,
    NCUD_HANDLE_KIND_USER = 3,
    NCUD_HANDLE_KIND_CELL = 2,
    NCUD_HANDLE_OFFSET_MASK = 0xFFFFFFu,
    NCUD_CELL_TAG_BASE = 8192,  // a cell lemma's tag: 8192 + the cell id
};

// A candidate names a lemma by idx bits 28-31 = 1 and its offset in the low 24 bits. The zhuyin
// module's user idx carries the word length in bits 24-27, so bits 27-31 cannot tell user from
// cell lemmas: the tag does (a cell lemma's is 8192 + its cell id). The offset is outside
// input: readers check it (ncud_lemma_at).
inline bool ncud_idx_names_lemma(uint32_t idx) {
    return idx >> 28 == 1;
}
inline bool ncud_idx_names_cell_lemma(uint32_t idx, uint32_t tag) {
    return ncud_idx_names_lemma(idx) && tag >= NCUD_CELL_TAG_BASE;
}
inline bool ncud_idx_names_user_lemma(uint32_t idx, uint32_t tag) {
    return ncud_idx_names_lemma(idx) && tag < NCUD_CELL_TAG_BASE;
}

// Index modes of the functions that take a lemma position.
enum {
    NCUD_INDEX_A = 0,
    NCUD_INDEX_B = 1,
    NCUD_INDEX_OFFSET = 2,
};

// One search result (filled by the search, freed with the store).
struct ncud_result {
    uint32_t position;  // in index A, or in index B for an association record
    uint32_t priority;
    uint8_t tag;
    uint8_t match_flags;
    uint8_t separators;
    uint8_t end;
    uint8_t path_length;
    uint8_t* path;  // heap copy, replaced when the slot is reused
    uint8_t index_kind;
    uint8_t prefix_length;
    uint32_t corrections;
    uint32_t partial;
    uint8_t lattice_flags;
    uint16_t next;  // previous record of the same lemma, 0xFFFF at the end
};

struct ncud_dictionary {
    vq_ram* ram;
    uint32_t count;      // n
    uint32_t area_size;  // S
    uint8_t is_cell;
    uint32_t cell_index;
    uint16_t counter;
    uint16_t id;
    uint32_t* index_a;  // room for count + spare_slots
    uint32_t* index_b;
    uint8_t* area;  // room for area_size + spare_bytes
    uint32_t spare_slots;
    uint32_t spare_bytes;
    ncud_result* results;  // NCUD_RESULT_RECORDS
    uint32_t result_count;
    // Records at and past this one hold no path: a search clears only those below.
    uint32_t results_used;
    uint16_t* chain_heads;  // one per lemma during a search
};

// What the store needs of the module that owns it: the main image (readings, spelling table),
// the open cells by id, and where added words are announced (the gesture index).
struct ncud_context {
    const ncd_image_context* image;
    image_store* main_store;
    int zhuyin;
    ncud_dictionary* const* cells;
    const uint32_t* cell_ids;
    uint32_t cell_count;
    // Called after an add with the lemma's spelled text ("evidence#word") and its offset.
    void (*add_user_word)(void* target, const vqunicode_t* text, uint32_t offset);
    void* add_user_word_target;
};

// Null when the role is not a user or cell file, or the store does not read (allocation, or a
// part 0 whose sizes or index entries do not fit it).
ncud_dictionary* NCUD_load(dictionary_file* file, int is_cell, uint32_t cell_index);
void NCUD_close(ncud_dictionary* store);
// 1 when the RAM image at offset 32 has four parts.
int NCUD_check_image_match(dictionary_file* file);
// Reloads the store when another instance loaded or wrote the file since; 0. A store that does
// not re-read stays as it was. A null store answers 0.
int NCUD_check_reload(ncud_dictionary* store);
uint16_t NCUD_get_counter(const ncud_dictionary* store);
uint16_t NCUD_get_id(const ncud_dictionary* store);

// The lemma offset of a position (mode A, B or the offset itself): -1 when outside.
int64_t ncud_lemma_offset(const ncud_dictionary* store, uint32_t position, int mode);
// Fields of a lemma; a position outside reads 0 (removed reads 1).
uint32_t get_lemma_length(const ncud_dictionary* store, uint32_t position, int mode);
uint32_t get_lemma_priority(const ncud_dictionary* store, uint32_t position, int mode);
uint32_t ncud_get_priority(const ncud_dictionary* store, uint32_t position, int mode);
uint32_t get_lemma_tag(const ncud_dictionary* store, uint32_t position, int mode);
int is_lemma_removed(const ncud_dictionary* store, uint32_t position, int mode);
// The lemma at an area offset; null unless its whole record lies inside the area.
const uint8_t* ncud_lemma_at(const ncud_dictionary* store, uint32_t offset);
// Copies the lemma's L characters when the lemma lies inside the area; out is always
// terminated (room for L + 1).
void ncud_get_phrase(const ncud_dictionary* store, uint32_t offset, uint32_t length,
                     vqunicode_t* out);

// 0, or -1 when the position is outside or the write-back failed (the store then re-reads the
// file, so memory matches it).
int ncud_set_priority(ncud_dictionary* store, uint32_t position, int mode, int32_t priority);
// 0 removed, 2 nothing to remove, -1 when the write-back failed.
int NCUD_remove(ncud_dictionary* store, const candidate_item* item);
// Position in index A (mode 0) or B (mode 1), or -1.
int32_t NCUD_contains(const ncud_context* handle, ncud_dictionary* store,
                      const candidate_item* item, int tag_check, int mode, int lookup_option);
// The new lemma's offset, -2 when present, -1 on failure (no codes, bad length, allocation,
// failed write-back).
int32_t NCUD_add_word(const ncud_context* handle, ncud_dictionary** store_slot,
                      const candidate_item* item, const vqunicode_t* evidence, int raw_priority,
                      int spelled_match, int skip_existing_check, int32_t* out_position,
                      int out_in_b, int lookup_option);
// The lemma handle of a word, adding it when asked; -1 when absent (or the add fails).
int32_t ncud_get_dn(const ncud_context* handle, ncud_dictionary** store_slot,
                    const candidate_item* item, int add_if_missing, int lookup_option);

// The user-phrase source of the merge iterator walks nothing of its own.
int ncud_phrase_iter_next(void* iter);
void ncud_phrase_iter_close(void* iter);

// Shared with the upgrade: index orders over lemma records in an area.
int ncud_compare_codes(const uint8_t* area, uint32_t a, uint32_t b);
int ncud_compare_chars(const uint8_t* area, uint32_t a, uint32_t b);
// Inserts offset into a sorted index of count entries (before equal ones).
void ncud_index_insert(const uint8_t* area, uint32_t* index, uint32_t count, uint32_t offset,
                       int (*compare)(const uint8_t*, uint32_t, uint32_t));
// 1 when every entry names a lemma that lies wholly inside an area of `size` bytes.
int ncud_index_fits(const uint8_t* area, uint32_t size, const uint32_t* index, uint32_t count);
// A lemma record's removal test (bit 0 of byte 7, or a first code byte of 0).
inline int ncud_lemma_removed(const uint8_t* lemma) {
    return (lemma[7] & 1) != 0 || lemma[NCUD_LEMMA_HEAD] == 0;
}
inline uint32_t ncud_lemma_chars(const uint8_t* lemma) {
    return lemma[0] & 0x0F;
}
inline uint32_t ncud_lemma_size(uint32_t chars) {
    return NCUD_LEMMA_HEAD + 4 * chars;
}
// The lemma at index-A position i (the position is the caller's to check).
inline const uint8_t* ncud_lemma_a(const ncud_dictionary* store, int i) {
    return store->area + store->index_a[i];
}
// The code byte at ci, or -1 for a lemma too short to have it.
inline int ncud_code_at(const uint8_t* lemma, int ci) {
    if (ci >= static_cast<int>(2 * ncud_lemma_chars(lemma))) return -1;
    return lemma[NCUD_LEMMA_HEAD + ci];
}
inline uint32_t ncud_get_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void ncud_put_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
