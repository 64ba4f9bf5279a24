// Simplified and traditional conversion through the "st.rom" table image: for each word length
// 1..63 and each direction, a section of entries (source word, target word) sorted by source,
// unit by unit; one source may have several entries, its variants in the order offered.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct image_store;

enum {
    VQ_ST_LENGTHS = 64,     // bound entries per direction
    VQ_ST_MAX_LENGTH = 63,  // longest convertible word, in units
    VQ_ST_SIMP_TO_TRAD = 0,
    VQ_ST_TRAD_TO_SIMP = 1,
};

struct nst_table {
    image_store* store;  // cached: a stream image is read through the page cache
    // File offsets: entry i starts the section of words of length i + 1, entry L ends the
    // section of length L.
    uint32_t simp_to_trad[VQ_ST_LENGTHS];
    uint32_t trad_to_simp[VQ_ST_LENGTHS];
};

// Null when the file is too small for the bound tables or memory runs out.
nst_table* nst_init(dictionary_file* file);
// Closes the store and frees the table; a null table is accepted. Answers 0.
int nst_deinit(nst_table* table);

// Converts `word` (length units) into `page`: the table's variants of the whole word (up to
// `max`), or else one item converted character by character. 0 when the whole word or its
// last character was found, -1 when not (the page still holds the converted word) or for a
// bad length or argument (page untouched), -2 for a direction other than 0 or 1.
int simp_trad_convert(nst_table* table, const vqunicode_t* word, result_page* page, int32_t length,
                      int32_t max, int32_t direction);

// The variants of `word` in the section [start, end) of words of `length` units: 0 with up to
// `max` of them on the page, -1 when the section is empty or damaged or holds no such word
// (page untouched).
int nst_lookup(image_store* store, uint32_t start, uint32_t end, const vqunicode_t* word,
               result_page* page, int32_t length, int32_t max);
