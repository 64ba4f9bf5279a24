// A fixed-size bit set: the western dictionary's dn-index bitmap and the gesture search's word
// marks. Bit i is bit (i mod 8) of byte i / 8, least significant bit first. Every access is
// bounds-checked against the size it was made with: the size often comes from an image.
#pragma once

#include <cstdint>

struct bitset {
    uint8_t* bytes;  // ceil(bit_count / 8) bytes
    uint32_t bit_count;
};

// All bits 0; null when memory runs out.
bitset* bitset_new(uint32_t bit_count);
void bitset_free(bitset* set);
// A bit at or beyond the size is left alone.
void bitset_set(bitset* set, uint32_t i, int value);
// 0 for a bit at or beyond the size.
int bitset_get(const bitset* set, uint32_t i);
void bitset_clear(bitset* set);
// The part of the range beyond the size is ignored.
void bitset_set_range(bitset* set, uint32_t start, uint32_t length, int value);
