/*
 * Checks that an integer array doubles its room one value before it is full, keeps its contents
 * when it moves, and answers 0 for an index past the count.
 */
#include "dictionary/trie/int_array.h"

#include <gtest/gtest.h>

namespace {

TEST(IntArray, GrowsOneStepEarlyAndKeepsValues) {
    int_array* a = int_array_new();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->capacity, 20u);
    for (uint32_t i = 0; i < 19; ++i) ASSERT_EQ(int_array_push(a, i * 3), 0);
    EXPECT_EQ(a->capacity, 20u);
    ASSERT_EQ(int_array_push(a, 57), 0);  // the 20th value doubles first
    EXPECT_EQ(a->capacity, 40u);
    EXPECT_EQ(int_array_count(a), 20u);
    for (uint32_t i = 0; i < 19; ++i) EXPECT_EQ(int_array_get(a, i), i * 3);
    EXPECT_EQ(int_array_get(a, 19), 57u);
    EXPECT_EQ(int_array_get(a, 20), 0u);  // beyond the count
    for (uint32_t i = 0; i < 100; ++i) int_array_push(a, i);
    // 20 + 100 = 120 values, so the last pushed, 99, sits at index 119.
    EXPECT_EQ(int_array_count(a), 120u);
    EXPECT_EQ(int_array_get(a, 119), 99u);
    int_array_free(a);
}

}  // namespace
