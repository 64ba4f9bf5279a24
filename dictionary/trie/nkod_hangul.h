// Hangul for the Korean dictionary: the 2-set key letter of each compatibility jamo, syllable
// decomposition, the 2-set composition automaton and the stored form (keys, '#', word) under
// which the Korean image and user dictionary file words.
#pragma once

#include "dictionary/dictionary_records.h"

// Key letters of a stored form, at most.
constexpr int NKOD_MAX_KEYS = 63;
// Jamo of one decomposed syllable, at most.
constexpr int NKOD_MAX_SYLLABLE_JAMO = 5;

// The 2-set key letter of a compatibility jamo, or 0 when it has none.
char nkod_jamo_key(vqunicode_t jamo);
// A precomposed syllable U+AC00..U+D7A3 (the code points after it are no syllables).
bool nkod_is_syllable(vqunicode_t c);
// Writes the syllable's jamo (compound vowels and finals split) and returns their number (2 to
// 5), or 0 when `syllable` is not one.
int nkod_decompose_syllable(vqunicode_t syllable, vqunicode_t* out_jamo);
// Composes `count` jamo into syllables and lone jamo; `out` needs count + 1 units. Returns the
// number of units written (zero-terminated).
int nkod_compose_jamo(const vqunicode_t* jamo, int count, vqunicode_t* out);
// The key letters of a word (syllables and keyed jamo), zero-terminated: their number, or -1
// when the word holds anything else or more than NKOD_MAX_KEYS keys. `out_keys` needs
// NKOD_MAX_KEYS + 1 units.
int nkod_word_keys(const vqunicode_t* word, vqunicode_t* out_keys);
// Keys, '#', word; `out` needs NKOD_MAX_KEYS + 2 + the word's length units. Returns the length,
// or -1 as nkod_word_keys or when `capacity` is short.
int nkod_make_stored_form(const vqunicode_t* word, vqunicode_t* out, int capacity);
