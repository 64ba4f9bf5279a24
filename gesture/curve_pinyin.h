// Pinyin readings as the gesture search uses them: syllables separated by "`", the first
// syllable, and the initials abbreviations ("z`g`" and "zh`g`" for "zhong`guo").
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

enum {
    CURVE_MAX_SYLLABLE = 6,   // units of one syllable
    CURVE_JIANPIN_ROOM = 32,  // two abbreviations of four syllables with their terminators
};

// Copies the reading up to its first "`" (at most `room` - 1 units) into `out`: 1 when a "`"
// ended the copy, else 0.
int get_first_yin(const vqunicode_t* reading, vqunicode_t* out, int room);
// The syllable count of a reading.
int curve_syllable_count(const vqunicode_t* reading);
// The initials abbreviations of a reading of 2 to 4 syllables, each terminated, the list closed
// by one more terminator, into `out` (room units): their number, 0 for other syllable counts or
// when they do not fit.
int generate_jianpin(const vqunicode_t* reading, int syllables, vqunicode_t* out, int room);
// The first-syllable filter of a pinyin query: 1 when the filter is empty or the reading has
// two syllables or more, the first being the filter.
int curve_first_syllable_passes(const chinese_info* chinese, const vqunicode_t* reading);
