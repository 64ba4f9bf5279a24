#include "core/stroke_tools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pairs = std::vector<uint16_t>;

constexpr uint16_t U = kPenUpMarker;
constexpr uint16_t E = kEndMarker;

uint32_t pair_count(const Pairs& pairs) {
    return static_cast<uint32_t>(pairs.size() / 2);
}

// A straight stroke from (x0, y0) to (x1, y1) drawn as `steps` even steps.
Pairs line(int x0, int y0, int x1, int y1, int steps) {
    Pairs pairs;
    for (int i = 0; i <= steps; ++i) {
        pairs.push_back(static_cast<uint16_t>(x0 + (x1 - x0) * i / steps));
        pairs.push_back(static_cast<uint16_t>(y0 + (y1 - y0) * i / steps));
    }
    return pairs;
}

struct ClassifyRow {
    const char* name;
    Pairs pairs;
    int code;
};

TEST(StrokeToolsTest, ClassifiesDrawnStrokes) {
    const std::vector<ClassifyRow> rows = {
        {"right", {0, 0, 100, 10}, kStrokeHorizontal},
        {"down", {0, 0, 10, 100}, kStrokeVertical},
        {"down-left", {100, 0, 0, 100}, kStrokeFallLeft},
        {"down-right", {0, 0, 100, 100}, kStrokeFallRight},
        {"up-right", {0, 100, 100, 0}, kStrokeHorizontal},
        {"up-left", {100, 100, 0, 0}, kStrokeOther},
        {"left", {100, 0, 0, 0}, kStrokeOther},
        {"straight right, many points", line(0, 0, 200, 20, 12), kStrokeHorizontal},
        {"shallow down-right", {0, 0, 100, 30}, kStrokeHorizontal},
        // Out to the right and back near the start over eight points.
        {"hook of eight points",
         {0, 0, 40, 0, 80, 0, 120, 0, 120, 40, 80, 40, 40, 40, 10, 40},
         kStrokeOther},
        {"negative coordinates", {0xFFF6, 0xFFF6, 90, 0xFFF6}, kStrokeHorizontal},
        {"empty", {}, kStrokeNone},
    };
    for (const ClassifyRow& row : rows) {
        EXPECT_EQ(classify_stroke(row.pairs.data(), pair_count(row.pairs)), row.code) << row.name;
    }
}

TEST(StrokeToolsTest, SevenPointsAreNeverRejectedAsBent) {
    // Ends down and to the right of its start after a long detour.
    const Pairs seven = {0, 0, 300, 0, 300, 300, 0, 300, 0, 150, 50, 150, 100, 100};
    EXPECT_EQ(classify_stroke(seven.data(), 7), kStrokeFallRight);
    Pairs eight = seven;
    eight.insert(eight.end() - 2, {90, 110});
    EXPECT_EQ(classify_stroke(eight.data(), 8), kStrokeOther);
}

TEST(StrokeToolsTest, NormalisePenUpRepeatsThePreviousPoint) {
    Pairs pairs = {U, U, 5, 6, U, U, E, E, 7, 8, E, E};
    normalise_pen_up(pairs.data(), pair_count(pairs));
    EXPECT_EQ(pairs, (Pairs{U, U, 5, 6, 5, 6, 5, 6, 7, 8, 7, 8}));
}

TEST(StrokeToolsTest, StrokeCodeIgnoresMarkersAndEmptyDrawings) {
    Pairs drawn = {0, 0, 50, 5, 100, 10, U, U, E, E};
    EXPECT_EQ(stroke_code_from_points(drawn.data(), pair_count(drawn)), kStrokeHorizontal);
    EXPECT_EQ(drawn[8], 100);  // rewritten in place

    Pairs markers_only = {U, U, E, E};
    EXPECT_EQ(stroke_code_from_points(markers_only.data(), 2), kStrokeNone);
    EXPECT_EQ(stroke_code_from_points(nullptr, 0), kStrokeNone);
}

struct GapRow {
    const char* name;
    Pairs before;
    Pairs after;
    uint32_t count;
};

TEST(StrokeToolsTest, FillsGapsForTheRecogniser) {
    const StrokePoint a = {0xAAAA, 0xAAAA};
    const StrokePoint b = {0xBBBB, 0xBBBB};
    const uint16_t A = 0xAAAA, B = 0xBBBB;
    const std::vector<GapRow> rows = {
        {"closed last stroke", {1, 1, U, U, 2, 2, U, U, E, E}, {1, 1, A, A, 2, 2, A, A, B, B}, 5},
        {"open last stroke is cut",
         {1, 1, U, U, 2, 2, 3, 3, E, E},
         {1, 1, A, A, B, B, 3, 3, E, E},
         3},
        {"no pen lift", {1, 1, 2, 2, E, E}, {B, B, 2, 2, E, E}, 1},
        {"no end pair", {1, 1, U, U, 2, 2}, {1, 1, A, A, 2, 2}, 3},
        {"pen lift last, no end", {1, 1, U, U}, {1, 1, A, A}, 2},
    };
    for (const GapRow& row : rows) {
        Pairs pairs = row.before;
        EXPECT_EQ(fill_stroke_gaps(pairs.data(), pair_count(pairs), a, b), row.count) << row.name;
        EXPECT_EQ(pairs, row.after) << row.name;
    }
}

}  // namespace
