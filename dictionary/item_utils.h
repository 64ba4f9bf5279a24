// The two priority scales (0..255 inside the modules, 0..7 on result pages) and small functions
// over result items and requests.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

int32_t convert_pri255_to_pri7(int32_t priority);
int32_t convert_pri7_to_pri255(int32_t priority);

// Non-zero units before the first two consecutive zero units (within the 128 units of an
// evidence); 0 for null.
uint32_t calculate_evidence_count(const vqunicode_t* evidence);

// For each input code, the first unit of its precise letters in U+0060..U+007A (0 when none),
// then a terminator. `out` holds `capacity` units, at least input_codes_size + 1. 0, or -1 when
// the callback fails, is missing, or out is too small.
int get_qwerty_precise_string(const dictionary_input* input, vqunicode_t* out, uint32_t capacity);
