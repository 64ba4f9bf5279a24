/*
 * Pins down how numeric tags are sorted into groups and which tags each predicate accepts. The
 * values sit on both sides of the limits, so a changed mask or comparison shows up as a failed
 * row.
 */
#include "core/word_tags.h"

#include <gtest/gtest.h>

TEST(WordTags, TagGroupTable) {
    struct Row {
        int tag;
        int group;
    };
    const Row rows[] = {
        {0x2005, 3}, {0x006A, 1}, {0x0074, 8}, {0x1000, 3}, {0x0000, 8}, {0x0001, 3},
        {0x0003, 4}, {0x0004, 2}, {0x0006, 4}, {0x000A, 4}, {0x000B, 8}, {0x100B, 3},
        {0x0067, 6}, {0x0069, 6}, {0x006B, 5}, {0x006F, 0}, {0x0070, 7}, {0x0073, 7},
        {0x0076, 3}, {0x0077, 3}, {0x0078, 7}, {0x0079, 8}, {0x0065, 3}, {0x000D, 3},
    };
    // The high bits count as well as the low byte: 0x000B is in group 8 but 0x100B in group 3.
    for (const Row& row : rows) EXPECT_EQ(tag_group(row.tag), row.group) << std::hex << row.tag;
}

TEST(WordTags, Predicates) {
    EXPECT_TRUE(is_tag_block_2000(0x2000));
    EXPECT_TRUE(is_tag_block_2000(0x2FFF));
    EXPECT_FALSE(is_tag_block_2000(0x3000));
    EXPECT_TRUE(is_tag_flag_1000(0x10FF));
    EXPECT_FALSE(is_tag_flag_1000(0x1100));
    EXPECT_TRUE(is_tag_flag_1100(0x1100));
    EXPECT_TRUE(is_tag_flag_1200(0x1201));
    EXPECT_TRUE(is_tag_low_102_or_119(0x0177));
    // The low byte 0x66 is 102, but the 0x2000 block rules the tag out; 0x0177 above passes with
    // low byte 119.
    EXPECT_FALSE(is_tag_low_102_or_119(0x2066));
    EXPECT_TRUE(is_tag_low_5_or_9(0x0009));
    EXPECT_TRUE(is_tag_low_106(0x006A));
    EXPECT_FALSE(is_tag_low_106(0x206A));
    const int letter_tags[] = {111, 112, 114, 115, 116};
    for (int tag : letter_tags) EXPECT_FALSE(is_tag_whole_word(tag)) << tag;
    EXPECT_TRUE(is_tag_whole_word(113));
    // The low byte is 112, which is refused as a plain tag but accepted inside the 0x2000 block.
    EXPECT_TRUE(is_tag_whole_word(0x2070));
    EXPECT_TRUE(is_tag_set_a(0x2000));
    EXPECT_TRUE(is_tag_set_a(0x1011));
    EXPECT_TRUE(is_tag_set_a(10));
    EXPECT_FALSE(is_tag_set_a(11));
    EXPECT_TRUE(is_tag_set_a(119));
    EXPECT_FALSE(is_tag_set_a(103));
}
