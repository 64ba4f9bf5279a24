// The gesture index of a dictionary's user words: per first key and expected corner count a
// chain of entries with each word's id and ideal trace length. Built when the gesture context
// is made, extended by every word the user adds, searched after the main index.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"
#include "gesture/curve_query.h"

struct curve_owner;
struct curve_result;

enum {
    CURVE_USER_FIRST_ROOM = 4000,
    CURVE_USER_GROWTH = 100,
    CURVE_USER_MAX_ENTRIES = (1 << 17) - 1,  // the next field has 17 bits
    CURVE_USER_MAX_LENGTH = 16383,
    CURVE_USER_ABBREVIATION = 1 << 24,  // a pinyin word indexed under its initials
};

struct curve_user_entry {
    uint32_t id;
    uint32_t packed;  // bits 0-13 ideal length, 14 long word, 15-31 next entry
};

struct curve_user_slot {
    int32_t first;
    int32_t end;
};

struct curve_user_dict {
    uint32_t kind;
    curve_user_slot* buckets;  // key count x 16
    curve_user_entry* entries;
    int32_t capacity;
    int32_t count;
    int32_t key_count;
};

// The source over the owner's user words (null without an owner or memory).
curve_user_dict* curve_init_user_dict(curve_owner* owner, const curve_layout* layout);
int curve_deinit_user_dict(curve_user_dict* source);
// Indexes a western word ("keys#shown" or the word) of user id `id`: 1 indexed, 0 not (fewer
// than two keys, the index full, or no memory).
int curve_user_index_word(curve_user_dict* source, const curve_layout* layout,
                          const vqunicode_t* text, uint32_t id);
// Indexes a pinyin user word "reading#word" under its reading (fewer than 5 characters) and, of
// more than one character, under its abbreviations.
int curve_user_index_pinyin(curve_user_dict* source, const curve_layout* layout,
                            const vqunicode_t* text, uint32_t id);
int curve_search_user_dict(curve_user_dict* source, curve_owner* owner, const curve_layout* layout,
                           const curve_query* query, curve_result* heap);
// 1 when a pinyin candidate passes the query's first-syllable filter and stroke filter.
int check_py_bihua(const curve_owner* owner, const curve_query* query, const vqunicode_t* reading,
                   const vqunicode_t* word);
// The index of the last character of `string` that belongs to a key (its key character into
// *key), or -1.
int curve_last_key_of_word(const curve_layout* layout, const vqunicode_t* string, vqunicode_t* key);
