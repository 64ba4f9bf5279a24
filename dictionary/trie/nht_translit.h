// Latin letters to Devanagari for the Hindi transliteration dictionary, over the map of
// nhd_map.h: the longest key of up to three letters wins, consonant clusters get a virama, and a
// short i sign trades places with the piece before it.
#pragma once

#include "dictionary/dictionary_records.h"
#include "dictionary/trie/nhd_map.h"

// Each typed letter writes at most this many units (virama plus a three-unit value).
constexpr int NHT_UNITS_PER_LETTER = 4;

// Lower-cases the ASCII capitals of a zero-terminated string in place.
void nht_to_lower_case(vqunicode_t* text);
// Transliterates `count` letters into `out` (room for NHT_UNITS_PER_LETTER * count + 1 units),
// zero-terminated; returns the number of units, or -1 when `out` is too small.
int nht_transliterate(const nhd_map* map, const vqunicode_t* letters, int count, vqunicode_t* out,
                      int out_capacity);
