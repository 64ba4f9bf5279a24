/*
 * Checks a fixed-size bit set through its get, set and range calls and through its raw bytes.
 * Reading the bits back one by one shows the logical result, and the byte checks fix the layout:
 * bit 8 is the lowest bit of the second byte.
 */
#include "dictionary/trie/bitset.h"

#include <gtest/gtest.h>

namespace {

// Bit 0 is the leftmost character, the reverse of how a binary number is written.
std::string bits_of(const bitset* s) {
    std::string out;
    for (uint32_t i = 0; i < s->bit_count; ++i) out.push_back(bitset_get(s, i) ? '1' : '0');
    return out;
}

TEST(Bitset, RangesSetExactlyTheirBits) {
    struct Row {
        uint32_t size, start, length;
        int value;
        const char* expected;
    };
    // The ranges cover part of two bytes (bits 3 to 12), one whole byte, the inside of one byte,
    // and a span with a full byte in the middle (bits 2 to 18). For 12 + 10 = 22 the range stops
    // at bit 15.
    const Row rows[] = {
        {16, 3, 10, 1, "0001111111111000"},     {16, 8, 8, 1, "0000000011111111"},
        {16, 5, 2, 1, "0000011000000000"},      {16, 0, 16, 1, "1111111111111111"},
        {16, 12, 10, 1, "0000000000001111"},  // clipped at the size
        {20, 2, 17, 1, "00111111111111111110"},
    };
    for (const Row& r : rows) {
        bitset* s = bitset_new(r.size);
        bitset_set_range(s, r.start, r.length, r.value);
        EXPECT_EQ(bits_of(s), r.expected) << r.start << "+" << r.length;
        // Clearing the same range from a full set must give the exact inverse, so a clear that
        // touches a neighbouring bit shows up.
        bitset_set_range(s, 0, r.size, 1);
        bitset_set_range(s, r.start, r.length, 0);
        std::string inverted = r.expected;
        for (char& c : inverted) c = c == '1' ? '0' : '1';
        EXPECT_EQ(bits_of(s), inverted);
        bitset_free(s);
    }
    bitset* s = bitset_new(16);
    bitset_set_range(s, 8, 8, 1);
    EXPECT_EQ(s->bytes[1], 0xFF);
    EXPECT_EQ(s->bytes[0], 0);
    bitset_free(s);
}

TEST(Bitset, SizeAndBounds) {
    bitset* s = bitset_new(9);
    ASSERT_NE(s, nullptr);
    bitset_set(s, 8, 1);
    EXPECT_EQ(s->bytes[1], 1);
    bitset_set(s, 9, 1);  // beyond the size: ignored
    bitset_set(s, 100000, 1);
    // Bit 9 would lie in this same byte, so a write past the size would change its value from 1.
    EXPECT_EQ(s->bytes[1], 1);
    EXPECT_EQ(bitset_get(s, 9), 0);
    // The largest index checks that the bound test does not wrap round.
    EXPECT_EQ(bitset_get(s, 0xFFFFFFFFu), 0);
    bitset_set_range(s, 9, 100, 1);
    EXPECT_EQ(s->bytes[1], 1);
    bitset_set(s, 8, 0);
    EXPECT_EQ(bitset_get(s, 8), 0);
    bitset_set(s, 3, 1);
    bitset_clear(s);
    EXPECT_EQ(bitset_get(s, 3), 0);
    bitset_free(s);

    // A size of zero still gives an object that must be freed; it merely holds no bits.
    bitset* empty = bitset_new(0);
    ASSERT_NE(empty, nullptr);
    bitset_set(empty, 0, 1);
    EXPECT_EQ(bitset_get(empty, 0), 0);
    bitset_free(empty);
}

}  // namespace
