/*
 * Keeps flags packed eight to a byte in a heap block whose bit count is fixed at creation. The set
 * and its byte array are two allocations owned together, so a set made by bitset_new goes back
 * through bitset_free. The single-bit and range calls test for null and compare with the stored
 * bit count before they touch a byte.
 */
#include "dictionary/trie/bitset.h"

#include <cstring>

#include "dictionary/nerith_memory.h"

// Rounds up by testing the remainder, since adding 7 first could wrap near the top of 32 bits: 9
// bits give 1 + 1 = 2 bytes.
static uint32_t byte_count(uint32_t bits) {
    return bits / 8 + (bits % 8 != 0);
}

bitset* bitset_new(uint32_t bit_count) {
    auto* set = static_cast<bitset*>(nerith_malloc(sizeof(bitset)));
    if (set == nullptr) return nullptr;
    const uint32_t n = byte_count(bit_count);
    // One byte at least, so that an empty set is not mistaken for a failed one.
    set->bytes = static_cast<uint8_t*>(nerith_malloc(n > 0 ? n : 1));
    if (set->bytes == nullptr) {
        nerith_free(set);
        return nullptr;
    }
    memset(set->bytes, 0, n > 0 ? n : 1);
    set->bit_count = bit_count;
    return set;
}

void bitset_free(bitset* set) {
    if (set == nullptr) return;
    nerith_free(set->bytes);
    nerith_free(set);
}

void bitset_set(bitset* set, uint32_t i, int value) {
    if (set == nullptr || i >= set->bit_count) return;
    const uint8_t mask = static_cast<uint8_t>(1u << (i % 8));
    if (value)
        set->bytes[i / 8] |= mask;
    else
        set->bytes[i / 8] &= static_cast<uint8_t>(~mask);
}

int bitset_get(const bitset* set, uint32_t i) {
    if (set == nullptr || i >= set->bit_count) return 0;
    return (set->bytes[i / 8] >> (i % 8)) & 1;
}

void bitset_clear(bitset* set) {
    if (set == nullptr) return;
    memset(set->bytes, 0, byte_count(set->bit_count));
}

// Works in three steps: a partial first byte, whole bytes by memset, a partial last byte. Start 5
// and length 14 give stop 19: bits 5-7 of byte 0, all of byte 1, then mask 0x07 on byte 2.
void bitset_set_range(bitset* set, uint32_t start, uint32_t length, int value) {
    if (set == nullptr || start >= set->bit_count || length == 0) return;
    // Summed in 64 bits, so that a huge length is cut to the set's size instead of wrapping to a
    // small end.
    uint64_t end = static_cast<uint64_t>(start) + length;  // exclusive
    if (end > set->bit_count) end = set->bit_count;
    const uint8_t fill = value ? 0xFF : 0;
    uint32_t i = start;
    const uint32_t stop = static_cast<uint32_t>(end);
    // First partial byte.
    if (i % 8 != 0) {
        const uint32_t byte_end = (i / 8 + 1) * 8;
        const uint32_t upto = stop < byte_end ? stop : byte_end;
        uint8_t mask = 0;
        for (uint32_t b = i; b < upto; ++b) mask = static_cast<uint8_t>(mask | (1u << (b % 8)));
        if (value)
            set->bytes[i / 8] |= mask;
        else
            set->bytes[i / 8] &= static_cast<uint8_t>(~mask);
        i = upto;
    }
    if (i + 8 <= stop) {
        const uint32_t whole = (stop - i) / 8;
        memset(set->bytes + i / 8, fill, whole);
        i += whole * 8;
    }
    // Last partial byte: its bits below stop mod 8.
    if (i < stop) {
        const uint8_t mask = static_cast<uint8_t>((1u << (stop - i)) - 1);
        if (value)
            set->bytes[i / 8] |= mask;
        else
            set->bytes[i / 8] &= static_cast<uint8_t>(~mask);
    }
}
