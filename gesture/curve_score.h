// Ranking gesture candidates: the judge with its cheap envelope metric that decides which words
// enter the result heap, the fixed linear score of the survivors, and the pages taken from the
// ordered heap.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"
#include "gesture/critical_points.h"
#include "gesture/curve_result.h"

struct curve_context;
struct curve_owner;

constexpr float CURVE_ENVELOPE_FAR = 100000.0f;

// The least and greatest values of one search's candidates, for the normalisation.
struct curve_ranges {
    float dtw_low, dtw_high;
    float path_low, path_high;
    float start_low, start_high;
    float end_low, end_high;
};

int curve_judge_candidate(curve_context* context, curve_candidate* candidate);
// How far the key string's ideal path, resampled to the trace's point count, leaves the trace's
// per-point boxes: smaller is better.
int32_t curve_envelope(curve_context* context, const criticalPointTable* table,
                       const vqunicode_t* key_string, uint32_t ideal_length);
float curve_score_candidate(uint32_t dictionary_type, const criticalPointTable* table,
                            const curve_candidate* candidate);
float curve_priority_weight(int index);
// Normalises the candidate's values by the search's ranges and scores it.
void curve_normalise_and_score(curve_owner* owner, const curve_ranges& ranges,
                               curve_candidate* candidate);
// Moves up to `size` candidates from the heap into the page: 1, or -1 for a dictionary type
// other than western or pinyin.
int curve_get_page(curve_owner* owner, uint32_t size, result_page* page);
