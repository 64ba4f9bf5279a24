// Per-language letter lists and the case rules of the alphabetic dictionaries, and the map
// between the language short names of the language files and the two-letter dictionary codes.
// All case knowledge is one shared table; Turkish is the one language with rules of its own.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

enum {
    ALPH_HIGHEST_CODE = 7929,  // U+1EF9, the last code the case map covers
    ALPH_LANGUAGE_TURKISH = 0,
    ALPH_LANGUAGE_ENGLISH = 3,
};

// Entry of alph_case_map: bits 15-14 the class, bits 13-0 the code of the other case.
enum : uint16_t {
    ALPH_CLASS_NONE = 0,
    ALPH_CLASS_CASELESS = 1,
    ALPH_CLASS_LOWER = 2,
    ALPH_CLASS_UPPER = 3,
};

extern const uint16_t alph_case_map[ALPH_HIGHEST_CODE + 1];

// Zero it before the first alph_init; one per open western dictionary.
struct alphabet {
    uint32_t language;  // alph_language index; 0 is Turkish
    int32_t letter_count;
    vqunicode_t* letters;  // owned, in the language's stored order
    int32_t highest_code;  // 7929 once filled, 0 while empty
    const uint16_t* case_map;
    int32_t special_count;      // always 0 here: only alph_init writes it
    vqunicode_t* special_from;  // owned, ascending
    vqunicode_t* special_to;    // owned, parallel to special_from
};

// 0, or -1 for an unknown code (or when the letter array cannot be allocated), leaving the
// alphabet as it was.
int32_t alph_init(alphabet* alpha, const vqunicode_t* code);
int32_t alph_deinit(alphabet* alpha);

int32_t alph_is_alpha(const alphabet* alpha, int32_t c);
int32_t alph_is_upper(const alphabet* alpha, int32_t c);
int32_t alph_is_lower(const alphabet* alpha, int32_t c);
int32_t alph_is_same(const alphabet* alpha, int32_t c);
// Only meaningful for a code alph_is_upper or alph_is_lower accepted.
int32_t alph_other_case(const alphabet* alpha, int32_t c);
int32_t alph_to_lower(const alphabet* alpha, int32_t c);
int32_t alph_to_upper(const alphabet* alpha, int32_t c);
int32_t alph_to_lower_word(const alphabet* alpha, vqunicode_t* word);
int32_t alph_to_upper_word(const alphabet* alpha, vqunicode_t* word);
// 1 and the lower-case form of a letter in out; 0 for a non-letter or an empty alphabet.
int32_t alph_char_map(const alphabet* alpha, vqunicode_t* out, int32_t c);
int32_t alph_special_char_map(const alphabet* alpha, vqunicode_t* out, int32_t c);

// `out` must hold the longer of the input and 6 units.
void short_name_map(vqunicode_t* out, const vqunicode_t* name);
void short_name_map_inverse(vqunicode_t* out, const vqunicode_t* code);
