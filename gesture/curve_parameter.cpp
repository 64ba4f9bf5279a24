#include "gesture/curve_parameter.h"

#include <cstring>

#include "dictionary/nerith_memory.h"
#include "gesture/curve_text.h"
#include "gesture/curve_trace.h"

namespace {

enum value_kind { FLOATS, INTS };

struct parameter_line {
    const char* name;
    value_kind kind;
    int values;
    int first_word;
};

// The parameter lines in file order; each holds only its values.
const parameter_line kLines[] = {
    {"minPathFactor", FLOATS, 2, 0},       // ideal length lower bound factor
    {"maxPathFactor", FLOATS, 2, 2},       // ideal length upper bound factor
    {"pointLooseFactor", INTS, 2, 4},      // corners beyond the critical points
    {"pointMaxDistance", INTS, 2, 6},      // neighbour radius, key distance cap
    {"pathMaxDistance", INTS, 2, 8},       // radius of keys passed between critical points
    {"missMatchingPoint", INTS, 2, 10},    // misses the key alignment allows
    {"pathFactorLoose", FLOATS, 2, 12},    // weight of a missed key
    {"pathFactorPunish", FLOATS, 2, 14},   // weight of a key passed on the way
    {"matchMetricFactor", FLOATS, 1, 16},  // kept, not read by the matcher
    {"wordLenThreshold", FLOATS, 1, 17},   // trace length choosing a pair's value
    {"maxWordFreq", FLOATS, 1, 18},        // kept, not read by the matcher
    {"wordFreqFactor", FLOATS, 1, 19},     // kept, not read by the matcher
    {"pathLenFactor", FLOATS, 1, 20},      // kept, not read by the matcher
    {"prefixWordFactor", FLOATS, 1, 21},   // kept, not read by the matcher
    {"dtwweight", FLOATS, 4, 22},          // DTW weights of the four points from either end
    {"keyRadius", FLOATS, 1, 26},          // distance allowance of a DTW cell
};
// The closing line must be present; its content is not read.
const char kLastLineName[] = "keyboard size";
constexpr int kLineBytes = 128;

enum {
    WORD_MIN_PATH = 0,
    WORD_MAX_PATH = 2,
    WORD_POINT_LOOSE = 4,
    WORD_POINT_MAX_DISTANCE = 6,
    WORD_PATH_MAX_DISTANCE = 8,
    WORD_MISS_MATCHING = 10,
    WORD_PATH_LOOSE = 12,
    WORD_PATH_PUNISH = 14,
    WORD_MATCH_METRIC = 16,
    WORD_LENGTH_THRESHOLD = 17,
    WORD_MAX_FREQ = 18,
    WORD_FREQ_FACTOR = 19,
    WORD_PATH_LENGTH = 20,
    WORD_PREFIX = 21,
    WORD_DTW_WEIGHTS = 22,
    WORD_KEY_RADIUS = 26,
};

// Converts up to the line's values; returns how many were converted.
int parse_values(const char* text, const parameter_line& line, curve_parameter* block) {
    int converted = 0;
    for (; converted < line.values; ++converted) {
        curve_parameter_word* word = &block->words[line.first_word + converted];
        const bool ok = line.kind == FLOATS ? curve_scan_float(&text, &word->f)
                                            : curve_scan_int(&text, &word->i);
        if (!ok) break;
    }
    return converted;
}

int pair_index(const curve_parameter* block, int first, float trace_length) {
    return block->words[WORD_LENGTH_THRESHOLD].f > trace_length ? first : first + 1;
}

float pair_float(const curve_parameter* block, int first, float trace_length) {
    return block->words[pair_index(block, first, trace_length)].f;
}

int32_t pair_int(const curve_parameter* block, int first, float trace_length) {
    return block->words[pair_index(block, first, trace_length)].i;
}

}  // namespace

curve_parameter* curve_init_parameter(const uint8_t* buffer, uint32_t size, uint32_t* position) {
    curve_parameter* block = static_cast<curve_parameter*>(nerith_malloc(sizeof(curve_parameter)));
    if (block == nullptr) return nullptr;
    memset(block, 0, sizeof(*block));
    char text[kLineBytes];
    for (const parameter_line& line : kLines) {
        if (read_line(buffer, size, position, text, kLineBytes) == 0) {
            curve_trace("read parameter file failed! %s\n", line.name);
            nerith_free(block);
            return nullptr;
        }
        if (parse_values(text, line, block) == 0) {
            curve_trace("parse parameter file failed! %s\n", line.name);
            nerith_free(block);
            return nullptr;
        }
    }
    if (read_line(buffer, size, position, text, kLineBytes) == 0) {
        curve_trace("read parameter file failed! %s\n", kLastLineName);
        nerith_free(block);
        return nullptr;
    }
    return block;
}

int curve_deinit_parameter(curve_parameter* block) {
    nerith_free(block);
    return 0;
}

float curve_min_path_factor(const curve_parameter* block, float trace_length) {
    return pair_float(block, WORD_MIN_PATH, trace_length);
}

float curve_max_path_factor(const curve_parameter* block, float trace_length) {
    return pair_float(block, WORD_MAX_PATH, trace_length);
}

int32_t curve_point_loose_factor(const curve_parameter* block, float trace_length) {
    return pair_int(block, WORD_POINT_LOOSE, trace_length);
}

int32_t curve_point_max_distance(const curve_parameter* block, float trace_length) {
    return pair_int(block, WORD_POINT_MAX_DISTANCE, trace_length);
}

int32_t curve_path_max_distance(const curve_parameter* block, float trace_length) {
    return pair_int(block, WORD_PATH_MAX_DISTANCE, trace_length);
}

int32_t curve_miss_matching_point(const curve_parameter* block, float trace_length) {
    return pair_int(block, WORD_MISS_MATCHING, trace_length);
}

float curve_path_factor_loose(const curve_parameter* block, float trace_length) {
    return pair_float(block, WORD_PATH_LOOSE, trace_length);
}

float curve_path_factor_punish(const curve_parameter* block, float trace_length) {
    return pair_float(block, WORD_PATH_PUNISH, trace_length);
}

float curve_match_metric_factor(const curve_parameter* block) {
    return block->words[WORD_MATCH_METRIC].f;
}

float curve_word_len_threshold(const curve_parameter* block) {
    return block->words[WORD_LENGTH_THRESHOLD].f;
}

float curve_max_word_freq(const curve_parameter* block) {
    return block->words[WORD_MAX_FREQ].f;
}

float curve_word_freq_factor(const curve_parameter* block) {
    return block->words[WORD_FREQ_FACTOR].f;
}

float curve_path_len_factor(const curve_parameter* block) {
    return block->words[WORD_PATH_LENGTH].f;
}

float curve_prefix_word_factor(const curve_parameter* block) {
    return block->words[WORD_PREFIX].f;
}

float curve_key_radius(const curve_parameter* block) {
    return block->words[WORD_KEY_RADIUS].f;
}

float curve_dtw_weight(const curve_parameter* block, int i) {
    if (i < 0 || i > 3) return 0.0f;
    return block->words[WORD_DTW_WEIGHTS + i].f;
}
