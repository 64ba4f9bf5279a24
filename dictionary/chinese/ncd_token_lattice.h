// The token lattice the tokenizers fill: for every input position, every syllable token that
// can start there with the positions it covers.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct ncd_image_context;

enum {
    NCD_LATTICE_POSITIONS = 64,
    NCD_LATTICE_MAX_ENTRIES = 64,
    // Slot 0 of a cell is never used: 64 entries need 65 slots.
    NCD_LATTICE_SLOTS = NCD_LATTICE_MAX_ENTRIES + 1,
    NCD_KEY_CELL_LETTERS = 5,
    NCD_EXPANSION_CORRECTION = 30,  // correction count of an end-of-input expansion
    NCD_SEPARATOR_TOKEN = 0,
    NCD_FIRST_FINAL_TOKEN = 24,  // pinyin tokens below are initials
};

enum : uint8_t {
    NCD_ENTRY_BEYOND_SYLLABLES = 1,  // from an automaton record past the syllable records
};

struct token_entry {
    uint8_t token;
    uint8_t typed_token;
    uint8_t span;
    uint8_t corrections;
    uint8_t flags;
};

struct token_lattice {
    int8_t count;  // 1 + the highest position holding an entry
    token_entry cells[NCD_LATTICE_POSITIONS][NCD_LATTICE_SLOTS];
    int8_t entry_count[NCD_LATTICE_POSITIONS];
    uint8_t removal[NCD_LATTICE_POSITIONS];
    int8_t written;  // 1 + the highest position appended to since the last clear
};

// The letters one key offers.
struct key_context_cell {
    uint8_t count;
    uint16_t letters[NCD_KEY_CELL_LETTERS];
};

void ncd_lattice_clear(token_lattice* lattice);
// The same for a lattice cleared before and only appended to since: only the positions written
// are cleared (the search's reset, on every key).
void ncd_lattice_reset(token_lattice* lattice);
// Appends an entry; 0, or -1 when the position is outside the lattice or its cell is full.
int ncd_lattice_append(token_lattice* lattice, int position, uint8_t token, uint8_t typed,
                       uint8_t span, uint8_t corrections, uint8_t flags);
// 1 when the option mask applies: every bit of it is set in `options`.
inline int ncd_mask_applies(uint32_t mask, uint32_t options) {
    return (mask & ~options) == 0;
}

// Adds a full-pinyin token with its expansion (uan, ue, un -> van, ve, vn) and fuzzy
// replacements; nothing when an entry of that typed token is there already.
void ncd_lattice_add(const ncd_image_context* context, uint32_t py_options, int position,
                     uint32_t token, token_lattice* lattice, uint8_t flags);
// The double-pinyin add: span and correction count given; a duplicate has the same typed token
// and span.
void ncd_sp_lattice_add(const ncd_image_context* context, uint32_t py_options, int position,
                        uint32_t token, token_lattice* lattice, uint8_t corrections, uint8_t span);
// Appends the fuzzy replacements of `token` (typed `token`) at the position.
void ncd_lattice_add_fuzzy(const ncd_image_context* context, uint32_t py_options, int position,
                           uint32_t token, token_lattice* lattice, uint8_t span,
                           uint8_t corrections, uint8_t flags);

// 1 when the position holds exactly one entry, a typed separator.
int is_spliter(const token_lattice* lattice, int position);
// 1 when the token is 26, 32, 47 or 48 and an end-of-input expansion of it lies in the nearest
// non-empty cell before the position or the cell before that one.
int is_special_expanded(const token_lattice* lattice, int position, uint32_t token);
