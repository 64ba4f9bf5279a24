// What one gesture search asks of its word sources: the keys the trace starts and ends near,
// the range of ideal trace lengths and corner counts a word may have, and the judge that
// pre-scores every word offered before it enters the result heap.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"
#include "gesture/curve_layout.h"

struct curve_candidate;
struct curve_context;

enum {
    CURVE_START_KEYS = CURVE_NEIGHBOR_SIZE,
    CURVE_END_KEYS = CURVE_NEIGHBOR_SIZE + 1,  // one more key may be appended
    CURVE_MAX_STROKES = 16,                    // 4 bits each in the 64-bit stroke filter
    CURVE_BUCKETS = 16,                        // corner counts 0..15 of the word indexes
};

// 1 keeps the candidate (its score then holds the preliminary metric), 0 drops it.
typedef int (*curve_judge)(curve_context* context, curve_candidate* candidate);

struct curve_query {
    vqunicode_t first_key;
    vqunicode_t start_keys[CURVE_START_KEYS];
    vqunicode_t end_keys[CURVE_END_KEYS];
    int32_t low_length;
    int32_t high_length;
    int32_t low_turns;
    int32_t high_turns;
    int32_t low_priority;
    int32_t high_priority;
    int32_t minimum_keys;
    uint32_t need_predict;
    uint32_t options;
    curve_judge judge;
    curve_context* judge_data;
    const chinese_info* chinese;
    uint32_t stroke_filter_low;
    uint32_t stroke_filter_high;
    int32_t stroke_count;
};

// Query option bits.
enum : uint32_t {
    CURVE_OPTION_NO_HISTORY = 0x4,
    CURVE_OPTION_NO_IMAGE_WORDS = 0x8,
    CURVE_OPTION_NO_ABBREVIATIONS = 0x200000,
};

// 1 when c is one of the zero-terminated keys (at most `max` read).
inline int curve_key_listed(const vqunicode_t* keys, int max, vqunicode_t c) {
    for (int i = 0; i < max && keys[i] != 0; ++i) {
        if (keys[i] == c) return 1;
    }
    return 0;
}
