// Searches over a western-type image: the tolerant prefix search (one typing error corrected at
// most, and completions beyond the typed letters), the lookup that finds words with their
// attributes round by round, the exact search of a word's dn, and the retrieval of words by dn.
// A search runs in a context kept in one of the image's six slots, so that a later call with the
// same input id continues from the frontier the previous run saved.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/wd_image.h"

enum {
    WD_MAX_POSITIONS = 256,
    WD_MAX_SPECIALS = 64,
    WD_SAVE_AREA = 1024,  // jump-stack entries saved across the branches of a walk
    WD_FRONTIER = 128,    // frontier states kept for the next run
    WD_LOOKUP_MAX = 640,
    WD_LOOKUP_TEXT = 256,
};

// Receives the words a lookup finds in wildcard mode.
typedef void (*wd_lookup_callback)(void* data, const char* text, uint32_t dn);

struct wd_input {
    int32_t position_count;  // P, at most 256
    const vqunicode_t* choices[WD_MAX_POSITIONS];
    uint8_t choice_counts[WD_MAX_POSITIONS];
    uint32_t attribute_mask;   // lookup
    int32_t wanted;            // lookup
    int32_t length_filter;     // lookup: keep results whose key part fits the input
    int32_t keep_states;       // save frontier states for the next run
    int32_t correction_level;  // 0 none, 1, or 2 (also a wrong key)
    uint32_t input_id;         // a context is reused only for the same id
    vqunicode_t wildcard;      // lookup: the character that does not match in wildcard mode
    uint32_t reserved;
    vqunicode_t specials[WD_MAX_SPECIALS];  // match without using a position
    int32_t special_count;
    void* callback_data;
    wd_lookup_callback callback;
};

struct wd_lookup_output {
    int32_t count;
    wd_lookup_item* items;  // the caller's, room for `wanted` items
};

struct wd_search_context;

struct wd_search_slot {
    int32_t in_use;
    uint32_t input_id;
    wd_search_context* context;
};

// Appends the words found to buffer. 0, or -1 for a bad input or when the walk met a damaged
// image (the words found before stay in the buffer).
int wd_search(wd_image* image, const wd_input* input, candidate_buffer* buffer, int32_t min_length,
              int32_t horizon);
// Fills output with up to input->wanted items; the rest are kept for the next lookup with the
// same input id. 0 or -1. Release each item with wd_free_lookup_item.
int wd_lookup(wd_image* image, const wd_input* input, wd_lookup_output* output);
// dn of a UTF-8 word, or -1.
int32_t wd_dn_of_word(wd_image* image, const char* word);
// Takes the exact search's root step for every letter code ahead (the image's open calls it).
void wd_index_root_steps(wd_image* image);
// The texts of the ascending dns, each followed by a 0 byte; the number written.
int32_t wd_curve_search(wd_image* image, const uint32_t* dns, int32_t count, char* buffer,
                        uint32_t capacity);

// Called with two elements of the array (the pointers themselves).
typedef int (*wd_compare)(const void* a, const void* b);
void wd_sort_candidates(int32_t count, void** array, wd_compare compare);

void wd_free_result(local_candidate_item* item);
// Releases the attributes of one output item; the item's storage stays the caller's.
void wd_free_lookup_item(wd_lookup_item* item);

// Frees the contexts of the image's slots (the image's close calls it).
void wd_search_free_slots(wd_image* image);
