// The gesture decoder: one trace cleaned, densified and reduced to critical points, the word
// sources asked for the words it may stand for, and every candidate compared with the trace by
// banded dynamic time warping and by aligning its keys with the critical points, then scored and
// ordered in the context's result heap.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"
#include "gesture/critical_points.h"

struct curve_owner;
struct curve_result;

enum {
    CURVE_IDEAL_POINTS = 65,
    CURVE_DTW_BAND = 9,  // cells each side of the diagonal
    CURVE_MAX_ALIGN_KEYS = 1024,
    CURVE_MAX_HINT_UNITS = VQ_SPELLING_SIZE - 1,
};

constexpr float CURVE_DTW_UNREACHED = 100000.0f;
constexpr float CURVE_FAILED_PATH = 100.0f;

// Runs one search for the owner's dictionary (western or pinyin): the number of candidates left
// in the context's heap, 0 when none (also for a request without points).
int curve_search_result(curve_owner* owner, const curve_input* input);

// The ideal-length range of a trace of length t (its table's row count and straight flag).
void curve_length_range(float t, int row_count, int straight, float min_factor, float max_factor,
                        int32_t* low, int32_t* high);

struct curve_dtw_weights {
    float w[4];
    float key_radius;
};
// The warping distance of the densified trace (n points) and the resampled ideal path (k
// points) within the band, as its logarithm (-10 for exactly 0).
float curve_dtw(const curve_point* trace, int n, const curve_point* ideal, int k,
                const curve_dtw_weights& weights);

struct curve_align_parameters {
    float point_max_distance;
    float path_max_distance;
    float loose;
    float punish;
    int32_t miss_limit;
};
// The path factor of aligning the union keys (u key indices) with the table's critical points:
// smaller is better, CURVE_FAILED_PATH when they do not align.
float curve_path_factor(const criticalPointTable* table, const curve_layout* layout,
                        const int32_t* keys, int u, const curve_align_parameters& parameters);

// After ordering: when the best candidate is a prediction or an abbreviation and the first
// full match after it has a normalised DTW value below 0.2, the first two change places.
void curve_promote_full_match(curve_result* heap);
// "zhong`guo" as the list "zhong", "guo", "" (at most `room` units, the last two 0).
void curve_evidence_from_reading(const vqunicode_t* reading, vqunicode_t* out, int room);
