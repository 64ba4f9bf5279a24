// The candidates of one gesture search. While the word sources fill it, a bounded heap keeping
// the candidates with the smallest preliminary metric (the largest at the root, the first to be
// displaced); after scoring the array is sorted best first and paging pops from the root.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

// One candidate word as the sources offer it and the search scores it.
struct curve_candidate {
    vqunicode_t* key_string;  // the keys the word is matched by ("`" between pinyin syllables)
    uint32_t dn;
    vqunicode_t* word;  // shown to the user; may be the key string itself
    uint8_t length;     // units of `word`
    uint8_t priority;   // 0..255
    uint8_t phrase_index;
    uint8_t phrase_count;
    uint32_t node_position;
    uint32_t tag;
    uint32_t ideal_length : 27;  // curve_get_tl of the key string
    uint32_t short_cut : 1;      // a pinyin user word found under an initials abbreviation
    uint32_t user_word : 1;
    uint32_t is_predict : 1;  // only a prefix of the word was traced
    uint32_t env_word : 1;    // predicted from the history
    uint32_t short_word : 1;  // a straight trace and a straight ideal path
    float score;              // preliminary metric (smaller better), then final score (larger)
    float path_factor;
    float dtw_value;
    float start_angle_difference;
    float end_angle_difference;
};

struct curve_result {
    curve_candidate* records;  // capacity + 1
    int32_t count;
    int32_t size_limit;
    int32_t capacity;
    filter_spelling_list hints;  // syllable hints of the last pinyin search
};

// Null when memory runs out.
curve_result* curve_init_result(int32_t capacity);
int curve_deinit_result(curve_result* heap);
// The limit is kept within 0..capacity.
int curve_result_set_size(curve_result* heap, int32_t size_limit);
int curve_result_full(const curve_result* heap);
// The root's score (0 for an empty heap).
float curve_result_max_value(const curve_result* heap);
void curve_result_empty(curve_result* heap);
// Offers a copy of `record` (its strings are copied): 0 added, 1 displaced the root, -1 refused
// (a full heap and a metric not below the root's, or no memory for the copies).
int curve_result_push(curve_result* heap, const curve_candidate* record);
// Removes the root. With `out`, copies its word into out->word (room for `word_capacity` units)
// and its key string into out->key_string (`key_capacity` units), cutting what does not fit,
// and every other field. 0, or -1 for an empty heap (`out` untouched).
int curve_result_pop(curve_result* heap, curve_candidate* out, uint32_t word_capacity,
                     uint32_t key_capacity);
// Sorts the array best score first; the sorted array is itself a valid heap.
void curve_result_reshape(curve_result* heap);
// Negative when a ranks before b: score (beyond 0.00001), priority, short cut, user word, word.
int curve_candidate_compare(const void* a, const void* b);
// Frees the key string, and the word when it is a string of its own, and clears both.
void curve_candidate_release(curve_candidate* record);
void curve_free_candidate(curve_candidate* record);
void curve_candidate_swap(curve_candidate* a, curve_candidate* b);
void curve_result_sift_down(curve_result* heap);
