// Shape codes of the code-table dictionary: the Wubi code of a character (a 4-byte record per
// character U+4E00..U+9FA5 at the end of the Wubi rom) and of a word, the radical names of the
// Cangjie keys, entry keys ("code#word") and the priority rules of its image.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct image_store;

enum {
    NCAD_WUBI_FIRST = 0x4E00,
    NCAD_WUBI_LAST = 0x9FA5,
    NCAD_WUBI_TABLE_SIZE = 83608,  // 20,902 records of 4 letters
    NCAD_CODE_LETTERS = 4,
    NCAD_ENTRY_KEY_SIZE = 137,  // 8-bit entry key bytes, terminator not counted
    NCAD_MAX_WORD = 64,
    NCAD_RADICALS = 25,
    NCAD_MAX_PRIORITY = 1023,
};

// File offset of the Wubi table, or -1 when the rom cannot hold its header and the table.
int64_t ncad_wubi_table_offset(uint32_t rom_size);
// The character's code letters into code[0..3] (a three-letter code ends with 0): 0, or -1
// outside U+4E00..U+9FA5 or on a short read.
int ncad_get_word_key(image_store* rom, uint32_t table_offset, vqunicode_t c, vqunicode_t* code);
// The 4-letter Wubi code of a word of 2..64 characters, terminated: 0 or -1.
int ncad_word_to_key(image_store* rom, uint32_t table_offset, const vqunicode_t* word,
                     int32_t length, vqunicode_t* code);
// Key letter and radical of entry `index` (0..24): 0, or -1 for another index.
int ncad_get_radical(int32_t index, vqunicode_t* out_letter, vqunicode_t* out_radical);
// The key letter named by a radical, or 0.
vqunicode_t ncad_radical_key(vqunicode_t radical);
// The radical of a key letter, or 0 (z has none).
vqunicode_t ncad_key_radical(vqunicode_t letter);
// The UTF-8 "code#word" into out (NCAD_ENTRY_KEY_SIZE + 1 bytes): its length, or -1 when it
// does not fit.
int ncad_make_entry_key(char* out, const vqunicode_t* code, int32_t code_length,
                        const vqunicode_t* word);
int32_t ncad_get_new_priority(int32_t p);
// The new 0..1023 priority for an adjustment, or `old` when the mode or value does not apply.
int32_t ncad_adjust_priority_value(int32_t mode, int32_t value, int32_t old);
// Sort key of a code-table candidate; each part is clamped to its 4-bit field.
int32_t ncad_candidate_score(int32_t mismatches, int32_t code_length, int32_t priority,
                             int32_t word_length);
