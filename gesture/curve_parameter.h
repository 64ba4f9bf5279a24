// The matcher's tuning parameters, read from the parameter lines of the gesture configuration.
// Most come in pairs: the first value serves traces shorter than wordLenThreshold, the second
// the others.
#pragma once

#include <cstdint>

enum { CURVE_PARAMETER_WORDS = 27 };

union curve_parameter_word {
    float f;    // "%f" values
    int32_t i;  // "%d" values
};

struct curve_parameter {
    curve_parameter_word words[CURVE_PARAMETER_WORDS];
};

// Reads the 17 parameter lines from *position (advancing it past them); null on the first
// missing or unparsable line. Words a short line leaves unset are 0.
curve_parameter* curve_init_parameter(const uint8_t* buffer, uint32_t size, uint32_t* position);
int curve_deinit_parameter(curve_parameter* block);

// Pair accessors: the first value when wordLenThreshold > trace_length, else the second.
float curve_min_path_factor(const curve_parameter* block, float trace_length);
float curve_max_path_factor(const curve_parameter* block, float trace_length);
int32_t curve_point_loose_factor(const curve_parameter* block, float trace_length);
int32_t curve_point_max_distance(const curve_parameter* block, float trace_length);
int32_t curve_path_max_distance(const curve_parameter* block, float trace_length);
int32_t curve_miss_matching_point(const curve_parameter* block, float trace_length);
float curve_path_factor_loose(const curve_parameter* block, float trace_length);
float curve_path_factor_punish(const curve_parameter* block, float trace_length);

float curve_match_metric_factor(const curve_parameter* block);
float curve_word_len_threshold(const curve_parameter* block);
float curve_max_word_freq(const curve_parameter* block);
float curve_word_freq_factor(const curve_parameter* block);
float curve_path_len_factor(const curve_parameter* block);
float curve_prefix_word_factor(const curve_parameter* block);
float curve_key_radius(const curve_parameter* block);
// DTW weight of the (i + 1)-th point from either end, i = 0..3 (0 outside).
float curve_dtw_weight(const curve_parameter* block, int i);
