#include "core/ranged_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/core_fakes/host_fakes.h"

static RangedText make(const char* text, std::vector<TextRange> ranges) {
    RangedText result;
    result.set_text(u16(text));
    for (const TextRange& range : ranges) result.add_range(range);
    return result;
}

static void expect_ranges(const RangedText& text, const std::vector<TextRange>& expected) {
    ASSERT_EQ(text.get_ranges().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(text.get_ranges()[i].start, expected[i].start) << i;
        EXPECT_EQ(text.get_ranges()[i].end, expected[i].end) << i;
        EXPECT_EQ(text.get_ranges()[i].style, expected[i].style) << i;
    }
}

TEST(RangedText, TruncateCases) {
    struct Row {
        const char* name;
        int n;
        const char* text;
        std::vector<TextRange> ranges;
    };
    const Row rows[] = {
        {"at length: unchanged", 5, "abcde", {{0, 2, 1}, {2, 5, 2}}},
        {"beyond: unchanged", 9, "abcde", {{0, 2, 1}, {2, 5, 2}}},
        {"negative: unchanged", -1, "abcde", {{0, 2, 1}, {2, 5, 2}}},
        {"inside the first range", 1, "a", {{0, 1, 1}}},
        {"inside the second range", 3, "abc", {{0, 2, 1}, {2, 3, 2}}},
        {"zero empties", 0, "", {}},
    };
    for (const Row& row : rows) {
        RangedText text = make("abcde", {{0, 2, 1}, {2, 5, 2}});
        text.set_erase_before(3);
        text.truncate(row.n);
        EXPECT_EQ(text.get_text(), u16(row.text)) << row.name;
        expect_ranges(text, row.ranges);
        EXPECT_EQ(text.get_erase_before(), 3) << row.name;
    }
}

TEST(RangedText, ErasingTheOnlyUnitOfARangeRemovesItAndMovesLaterRanges) {
    RangedText text = make("abcd", {{0, 1, 1}, {1, 2, 2}, {2, 4, 3}});
    text.erase_char(1);
    EXPECT_EQ(text.get_text(), u16("acd"));
    expect_ranges(text, {{0, 1, 1}, {1, 3, 3}});
    text.erase_char(7);  // outside the text: nothing
    EXPECT_EQ(text.get_text(), u16("acd"));
}

TEST(RangedText, ErasingOutsideEveryRangeChangesOnlyTheText) {
    RangedText text = make("abcd", {{0, 2, 1}});
    text.erase_char(3);
    EXPECT_EQ(text.get_text(), u16("abc"));
    expect_ranges(text, {{0, 2, 1}});
}

TEST(RangedText, KeepAllowed) {
    RangedText text = make("a1b2", {{0, 4, 1}});
    text.keep_allowed(u16(""));
    EXPECT_EQ(text.get_text(), u16("a1b2"));
    text.keep_allowed(u16("ab"));
    EXPECT_EQ(text.get_text(), u16("ab"));
    expect_ranges(text, {{0, 2, 1}});
}

TEST(RangedText, EqualityComparesErasesRangesAndText) {
    RangedText a = make("ab", {{0, 2, 5}});
    RangedText b = make("ab", {{0, 2, 5}});
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(a.equals(a));
    b.set_erase_after(1);
    EXPECT_TRUE(a.differs(b));
    RangedText c = make("ac", {{0, 2, 5}});
    EXPECT_TRUE(a.differs(c));
    RangedText d = make("ab", {{0, 2, 4}});
    EXPECT_TRUE(a.differs(d));
    RangedText copy(a);
    EXPECT_TRUE(copy.equals(a));
}

TEST(RangedText, GetRangeOutsideAnswersZeros) {
    RangedText text = make("ab", {{0, 2, 5}});
    int start = 9, end = 9, style = 9;
    text.get_range(0, start, end, style);
    EXPECT_EQ(style, 5);
    text.get_range(1, start, end, style);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(style, 0);
    text.get_range(-1, start, end, style);
    EXPECT_EQ(end, 0);
}

TEST(RangedText, ClearResetsEverything) {
    RangedText text = make("ab", {{0, 2, 5}});
    text.set_erase_before(1);
    text.set_erase_after(2);
    text.clear();
    EXPECT_TRUE(text.get_text().empty());
    EXPECT_EQ(text.get_range_count(), 0);
    EXPECT_EQ(text.get_erase_before(), 0);
    EXPECT_EQ(text.get_erase_after(), 0);
}

TEST(CountedWords, BeginAndEnd) {
    const uint32_t array[] = {3, 4, 5, 6};
    EXPECT_EQ(counted_begin(array), array + 1);
    EXPECT_EQ(counted_end(array) - counted_begin(array), 3);
    // A surface's default strategy list.
    const int strategy[] = {1, 0};
    EXPECT_EQ(counted_end(strategy) - counted_begin(strategy), 1);
    EXPECT_EQ(*counted_begin(strategy), 0);
    const int damaged[] = {-4};
    EXPECT_EQ(counted_end(damaged), counted_begin(damaged));
}
