// The stroke-prefix filter: typed strokes must begin a single character's stroke sequence, or
// give the first strokes of a word's successive characters.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct image_store;
struct ncd_image_context;

enum {
    NCD_MAX_STROKES = 16,  // stroke i in bits 4i..4i+3 of 64
};

struct ncd_bihua_mask {
    uint32_t low;
    uint32_t high;
    uint8_t count;
};

// The stroke sequence of character index c - U+4E00; 0 outside the table. Read from the copied
// stroke section, or through the store without a stroke image.
uint64_t get_bihua(const ncd_image_context* context, image_store* store, int index);
// The stroke sequence of any character: from the table for U+4E00..U+9FA5, else from the extra
// table; 0 when the character has no record there.
int ncd_char_bihua(const ncd_image_context* context, image_store* store, vqunicode_t c,
                   uint64_t* out);
// The extra table's records: record i's character, its sequence into *out (i below the count).
uint32_t ncd_extra_bihua_count(const ncd_image_context* context);
vqunicode_t ncd_extra_bihua_at(const ncd_image_context* context, uint32_t i, uint64_t* out);
// 1 keep, 0 drop.
int ncd_check_bihua(const ncd_image_context* context, image_store* store, uint32_t mask_low,
                    uint32_t mask_high, int count, const vqunicode_t* word);
// From the input's chinese_info; a zero mask without it.
void ncd_set_bihua_mask(ncd_bihua_mask* out, const dictionary_input* input);
