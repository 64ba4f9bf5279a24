// The built-in key-word table of the pinyin dictionary: keys (pinyin as typed, names of symbols
// and emoticons, names of pictographs) mapped to ready-made candidate texts. Built once when a
// pinyin dictionary opens and freed with it.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

enum {
    VQ_KEY_WORD_FIRST_BLOCK_ROWS = 99,  // 98 built-in rows and the start-up row
    VQ_KEY_WORD_SECOND_BLOCK_ROWS = 415,
    VQ_KEY_WORD_ROWS = VQ_KEY_WORD_FIRST_BLOCK_ROWS + VQ_KEY_WORD_SECOND_BLOCK_ROWS,
};

struct key_word_row {
    vqunicode_t key[VQ_WORD_SIZE];   // zero-terminated
    vqunicode_t word[VQ_WORD_SIZE];  // candidate texts, each ended by '#'
    // 1..5: the place on the first result page at which the word is offered.
    uint32_t kind;
};

// What the pinyin handle keeps of the table. Rows [0, first_block_count) are searched by
// typed letters, all rows by complete candidate words; each block is sorted by key
// (wchar_cmp order).
struct key_word_table {
    key_word_row* rows;
    uint32_t first_block_count;
    uint32_t total_count;
};

// Builds the table: 0, or -1 with the table left empty when memory runs out.
int ncd_enum_key_word_init(key_word_table* table);
// Frees the rows; an empty table is accepted.
void ncd_enum_key_word_free(key_word_table* table);
