// UTF-16 string functions over zero-terminated vqunicode_t sequences (units compare as unsigned
// 16-bit values), the UTF-8 conversions and the ASCII character tests of the dictionary engine.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

int wchar_len(const vqunicode_t* s);
// Bytes before the terminator of an 8-bit string.
int CHARLEN(const char* s);
// a[i] - b[i] at the first differing position (the terminator counts as 0), 0 when equal.
int wchar_cmp(const vqunicode_t* a, const vqunicode_t* b);
// As wchar_cmp over at most n units; a null side sorts first, both null are equal.
int wchar_ncmp(const vqunicode_t* a, const vqunicode_t* b, int n);
vqunicode_t* wchar_cpy(vqunicode_t* dst, const vqunicode_t* src);
// Exactly n units, no terminator added.
vqunicode_t* wchar_ncpy(vqunicode_t* dst, const vqunicode_t* src, int n);
vqunicode_t* wchar_cat(vqunicode_t* dst, const vqunicode_t* src);
// Null when s is empty (even for an empty t); s itself when t is empty.
const vqunicode_t* wchar_strstr(const vqunicode_t* s, const vqunicode_t* t);
// The first unit equal to c; for c = 0 the terminator.
const vqunicode_t* wchar_index(const vqunicode_t* s, vqunicode_t c);
void wchar_nreverse(vqunicode_t* s, int n);
void wchar_reverse(vqunicode_t* s);
// Collapses runs of equal units to one, in place; returns the new length.
int wchar_union(vqunicode_t* s);
// Decimal digits to a value up to 2147483647: 0, or -1 for an empty string, a non-digit or a
// larger value.
int wchar_to_vqint32(int32_t* out, const vqunicode_t* s);
int to_upper_word(vqunicode_t* s);
int to_lower_word(vqunicode_t* s);

// UTF-8 (up to three-byte sequences) to UTF-16; dst needs one unit per input byte plus the
// terminator, which is always written. Returns the number of units.
int str_to_wstr(vqunicode_t* dst, const char* src);
// UTF-16 to UTF-8, each unit on its own: 0, or -1 when the next character and the terminator
// would not fit in capacity bytes (the output then stays unterminated).
int wstr_to_str(char* dst, const vqunicode_t* src, uint32_t capacity);

// ASCII-only character tests and case changes.
vqunicode_t vq_lower_case(vqunicode_t c);
vqunicode_t vq_upper_case(vqunicode_t c);
int is_white_space(vqunicode_t c);
int is_alpha(vqunicode_t c);
int is_lower(vqunicode_t c);
int is_upper(vqunicode_t c);
int isAlphaNum(vqunicode_t c);
// No unit is 'a'..'z' (an empty word answers 1).
int is_upper_word(const vqunicode_t* w);
// No unit is 'A'..'Z'.
int is_lower_word(const vqunicode_t* w);
// One of the 32 ASCII punctuation characters.
int isPunctuation(vqunicode_t c);
