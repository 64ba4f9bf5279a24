#include "gesture/curve_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<curve_point> points(std::initializer_list<std::pair<int, int>> xy) {
    std::vector<curve_point> out;
    for (const auto& p : xy) {
        out.push_back({static_cast<uint16_t>(p.first), static_cast<uint16_t>(p.second), 7});
    }
    return out;
}

TEST(CurveGeometry, SquareRootIsTheFixedEstimate) {
    EXPECT_FLOAT_EQ(curve_sqrt(4.0f), 1.9543743f);
    EXPECT_FLOAT_EQ(curve_sqrt(100.0f), 10.190211f);
    EXPECT_FLOAT_EQ(curve_sqrt(10000.0f), 102.41713f);
    EXPECT_GT(curve_sqrt(0.0f), 0.0f);
    EXPECT_NEAR(curve_sqrt(0.0f), 4.0e-20f, 0.01e-20f);  // the value as given, to 3 digits
}

TEST(CurveGeometry, DirectionsInWholeDegreesWithYDownwards) {
    struct Row {
        int dx, dy, degrees;
    } rows[] = {
        {1, 0, 0},           {0, 1, 270},  {0, -1, 90}, {-1, 0, 180},
        {1, -1, 45},         {-1, 1, 225}, {0, 0, 0},  // zero vector: defined as 0
        {1000, 1, 0},                                  // just below the axis rounds to 0, not 360
        {40000, 40000, 315},                           // squares past 32 bits
    };
    for (const Row& r : rows) {
        EXPECT_EQ(curve_vector_angle(r.dx, r.dy), r.degrees) << r.dx << "," << r.dy;
    }
}

TEST(CurveGeometry, DistanceLengthAndTurnCosine) {
    const auto p = points({{0, 0}, {3, 4}, {6, 8}, {3, 4}});
    EXPECT_FLOAT_EQ(curve_distance(&p[0], &p[1]), curve_sqrt(25.0f));
    EXPECT_FLOAT_EQ(curve_trace_length(p.data(), 3), curve_sqrt(25.0f) + curve_sqrt(25.0f));
    EXPECT_EQ(curve_trace_length(p.data(), 1), 0.0f);
    // Straight on gives about -1, a full reversal about +1 (the root is approximate).
    EXPECT_LT(curve_trace_angle(&p[0], &p[1], &p[2]), -0.9f);
    EXPECT_GT(curve_trace_angle(&p[1], &p[2], &p[3]), 0.9f);
    EXPECT_EQ(curve_minimum(2.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(curve_minimum(3.0f, 2.0f, 1.0f), 1.0f);
}

TEST(CurveGeometry, DensifyingStepsAlongTheSegment) {
    const auto in = points({{0, 50}, {100, 50}});
    curve_point out[16];
    const int n = curve_insert_points(in.data(), 2, out, 16, 32.0f);
    ASSERT_EQ(n, 5);
    const int xs[] = {0, 32, 64, 96, 100};
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(out[i].x, xs[i]);
        EXPECT_EQ(out[i].y, 50);
    }
    // Input points keep their third field, made-up ones get 0.
    EXPECT_EQ(out[0].key, 7);
    EXPECT_EQ(out[1].key, 0);
    EXPECT_EQ(out[4].key, 7);
}

TEST(CurveGeometry, DensifyingAVerticalSegmentStepsInYOnly) {
    const auto in = points({{11, 100}, {10, 0}});
    curve_point out[16];
    const int n = curve_insert_points(in.data(), 2, out, 16, 32.0f);
    ASSERT_EQ(n, 5);
    const int ys[] = {100, 68, 36, 4, 0};
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i].y, ys[i]) << i;
    EXPECT_EQ(out[1].x, 11);
    EXPECT_EQ(out[4].x, 10);
}

TEST(CurveGeometry, DensifyingStopsAtTheOutputRoom) {
    const auto in = points({{0, 0}, {200, 0}, {400, 0}});
    curve_point out[4];
    // Three points and then the input point after the last handled segment.
    EXPECT_EQ(curve_insert_points(in.data(), 3, out, 4, 32.0f), 4);
    EXPECT_EQ(out[2].x, 64);
    EXPECT_EQ(out[3].x, 200);
    EXPECT_EQ(curve_insert_points(in.data(), 1, out, 4, 32.0f), 1);
    EXPECT_EQ(curve_insert_points(in.data(), 0, out, 4, 32.0f), 0);
}

TEST(CurveGeometry, OneAtATimeGivesTheDensifiedPointsInOrder) {
    const std::vector<curve_point> in = {
        {10, 10, 'a'}, {200, 40, 'b'}, {200, 300, 'c'}, {30, 31, 'd'}};
    for (int max : {1, 2, 3, 7, 20, 1000}) {
        std::vector<curve_point> out(max);
        const int n = curve_insert_points(in.data(), 4, out.data(), max, 12.5f);
        curve_resampler r;
        curve_resampler_start(&r, in.data(), 4, max, 12.5f);
        curve_point p;
        int k = 0;
        for (; curve_resampler_next(&r, &p); ++k) {
            ASSERT_LT(k, n) << max;
            EXPECT_EQ(p.x, out[k].x) << max << " " << k;
            EXPECT_EQ(p.y, out[k].y) << max << " " << k;
        }
        EXPECT_EQ(k, n) << max;
        // The last point is always the end of the segment the room ran out in.
        EXPECT_NE(out[n - 1].key, 0) << max;
    }
}

TEST(CurveGeometry, DensifyingNeverWrapsPastTheEdge) {
    // The approximate root makes 98 units look longer than a step of 100, so the step in y
    // overshoots 0; the made-up point stays at the edge.
    ASSERT_GT(curve_sqrt(1.0f + 98.0f * 98.0f), 100.0f);
    const auto in = points({{1, 98}, {0, 0}});
    curve_point out[16];
    const int n = curve_insert_points(in.data(), 2, out, 16, 100.0f);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(out[1].y, 0);
    EXPECT_EQ(out[1].x, 1);
}

class CurveSmoothing : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { curve_set_smooth_method(CURVE_SMOOTH_AVERAGE_QUADRATIC); }
};

TEST_P(CurveSmoothing, FourPointsAreCopiedFiveChangeOnlyTheMiddle) {
    curve_set_smooth_method(GetParam());
    const auto four = points({{0, 0}, {90, 10}, {20, 90}, {70, 30}});
    curve_point out[5] = {};
    curve_path_smooth(four.data(), out, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].x, four[i].x);
        EXPECT_EQ(out[i].y, four[i].y);
    }
    const auto five = points({{0, 0}, {10, 40}, {100, 100}, {30, 60}, {40, 0}});
    curve_path_smooth(five.data(), out, 5);
    for (int i : {0, 1, 3, 4}) {
        EXPECT_EQ(out[i].x, five[i].x);
        EXPECT_EQ(out[i].y, five[i].y);
    }
    EXPECT_NE(out[2].x, 100);
}

INSTANTIATE_TEST_SUITE_P(AllMethods, CurveSmoothing, ::testing::Values(0, 1, 2, 3, 4));

TEST(CurveGeometry, FiltersGiveTheirOwnMiddle) {
    const auto five = points({{0, 0}, {10, 40}, {100, 100}, {30, 60}, {40, 0}});
    curve_point out[5] = {};
    curve_smooth_average(five.data(), out, 5);
    EXPECT_EQ(out[2].x, 36);  // 180 / 5
    EXPECT_EQ(out[2].y, 40);
    curve_smooth_quadratic(five.data(), out, 5);
    EXPECT_EQ(out[2].x, (0 + 120 + 1700 + 360 - 120) / 35);
    curve_smooth_binomial(five.data(), out, 5);
    EXPECT_EQ(out[2].x, (0 + 40 + 600 + 120 + 40) >> 4);
}

TEST(CurveGeometry, FiltersStayInsideTheCoordinateRange) {
    // A spike towards 0 makes the quadratic filter undershoot; large coordinates overflow a
    // 16-bit sum.
    const auto dip = points({{100, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 0}});
    curve_point out[5] = {};
    curve_smooth_quadratic(dip.data(), out, 5);
    EXPECT_EQ(out[2].x, 0);
    const auto far = points({{60000, 0}, {60000, 0}, {60000, 0}, {60000, 0}, {60000, 0}});
    curve_smooth_average(far.data(), out, 5);
    EXPECT_EQ(out[2].x, 60000);
    curve_smooth_binomial(far.data(), out, 5);
    EXPECT_EQ(out[2].x, 60000);
}

}  // namespace
