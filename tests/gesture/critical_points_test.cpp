#include "gesture/critical_points.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_trace_builder.h"

namespace {

using kvtest::LoadedCurveConfig;

constexpr int32_t kPointMaxDistance = 60;
constexpr int32_t kPathMaxDistance = 30;

struct TableDeleter {
    void operator()(criticalPointTable* t) const { criticalPointTable_deinit(t); }
};

class CriticalPoints : public ::testing::Test {
protected:
    CriticalPoints() : config_(kvtest::qwerty_config_image()) {}

    void SetUp() override {
        ASSERT_TRUE(config_.ok());
        table_.reset(criticalPointTable_init(layout()));
        ASSERT_NE(table_, nullptr);
    }

    const curve_layout* layout() { return config_.layout(); }

    // The trace as both the densified and the smoothed trace.
    void extract(const std::vector<curve_point>& trace) { extract(trace, trace); }
    void extract(const std::vector<curve_point>& densified,
                 const std::vector<curve_point>& smoothed) {
        criticalPoints_doExtract(table_.get(), layout(), densified.data(), smoothed.data(),
                                 static_cast<int>(smoothed.size()), kPointMaxDistance,
                                 kPathMaxDistance);
    }
    std::vector<curve_point> through(const std::vector<std::pair<int, int>>& waypoints) {
        return kvtest::curve_trace_through(layout(), waypoints, 8.0f);
    }
    std::vector<int32_t> types() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < table_->used; ++i) out.push_back(table_->points[i].type);
        return out;
    }
    int32_t key(char c) { return curve_index_by_key(layout(), c); }

    LoadedCurveConfig config_;
    std::unique_ptr<criticalPointTable, TableDeleter> table_;
};

TEST_F(CriticalPoints, OnePointOrOneKeyGivesOneSinglePoint) {
    // A longer trace first, so that nothing of it may be left for the single ones.
    extract(through({{24, 40}, {456, 40}, {24, 120}}));
    ASSERT_GT(table_->point_count, 50);

    const std::vector<std::vector<curve_point>> traces = {
        through({{240, 121}}), through({{222, 100}, {258, 140}, {230, 125}}),  // never leaves g
    };
    for (const auto& trace : traces) {
        extract(trace);
        EXPECT_EQ(table_->count, 1);
        EXPECT_EQ(table_->used, 1);
        EXPECT_EQ(types(), std::vector<int32_t>{CURVE_POINT_SINGLE});
        EXPECT_EQ(table_->point_count, static_cast<int32_t>(trace.size()));
        EXPECT_EQ(table_->max_x[0],
                  std::max(trace[0].x, trace.size() > 1 ? trace[1].x : trace[0].x));
        EXPECT_LT(table_->points[0].dist[key('g')], 40.0f);
        EXPECT_EQ(table_->points[0].dist[key('p')], static_cast<float>(kPointMaxDistance));
        EXPECT_EQ(table_->points[0].near[key('g')], 1000);
    }
    extract(through({{240, 121}}));
    EXPECT_EQ(table_->start_direction, 0);
    EXPECT_EQ(table_->end_direction, 0);
}

TEST_F(CriticalPoints, StraightSwipeAndOneThatComesBack) {
    extract(through({{24, 40}, {456, 40}}));
    EXPECT_EQ(table_->straight, 1u);
    EXPECT_EQ(types(), (std::vector<int32_t>{CURVE_POINT_START, CURVE_POINT_END}));
    EXPECT_EQ(table_->row_count, 1);
    EXPECT_EQ(table_->start_direction, 0);
    EXPECT_EQ(table_->end_direction, 0);

    extract(through({{24, 40}, {456, 40}, {200, 40}}));
    EXPECT_EQ(table_->straight, 0u);
    EXPECT_EQ(table_->end_direction, 180);

    // Across rows both coordinates must keep their direction.
    extract(through({{24, 40}, {240, 200}}));
    EXPECT_EQ(table_->straight, 1u);
    EXPECT_GT(table_->row_count, 1);
    extract(through({{24, 40}, {240, 200}, {300, 40}}));
    EXPECT_EQ(table_->straight, 0u);
}

TEST_F(CriticalPoints, PerKeyDistancesAndClosestApproach) {
    const auto trace = through({{24, 40}, {456, 40}});
    extract(trace);
    ASSERT_EQ(table_->used, 2);
    const critical_point& first = table_->points[0];
    const critical_point& end = table_->points[1];
    EXPECT_EQ(first.near[key('e')], 1000);
    EXPECT_EQ(first.near_index[key('e')], -1);
    EXPECT_LT(first.dist[key('q')], 5.0f);
    EXPECT_EQ(first.dist[key('m')], static_cast<float>(kPointMaxDistance));
    // The swipe passes over e between the two points; it never comes near m.
    EXPECT_LT(end.near[key('e')], 5);
    EXPECT_GT(end.near_index[key('e')], 0);
    EXPECT_LT(end.near_index[key('e')], end.index);
    EXPECT_EQ(end.near[key('m')], kPathMaxDistance);
    EXPECT_EQ(end.near_index[key('m')], -1);
    // Boxes span points i - 2 .. i + 1 of the densified trace.
    EXPECT_EQ(table_->min_x[5], trace[3].x);
    EXPECT_EQ(table_->max_x[5], trace[6].x);
    EXPECT_EQ(table_->min_y[5], 40);
    EXPECT_EQ(table_->point_count, static_cast<int32_t>(trace.size()));
}

TEST_F(CriticalPoints, TurnsTenPointsApartGiveOne) {
    // Reversals at points 30 and 40.
    const auto trace = through({{24, 40}, {264, 40}, {184, 40}, {424, 40}});
    extract(trace);
    EXPECT_EQ(types(),
              (std::vector<int32_t>{CURVE_POINT_START, CURVE_POINT_TURN, CURVE_POINT_END}));
    ASSERT_EQ(table_->used, 3);
    EXPECT_EQ(table_->points[1].index, 30);
    EXPECT_EQ(table_->count, 3);

    // Twenty points apart both count.
    extract(through({{24, 40}, {264, 40}, {104, 40}, {424, 40}}));
    EXPECT_EQ(table_->count, 4);
}

TEST_F(CriticalPoints, RowExcursionBetweenTwoTurns) {
    // Right along the middle row, back left on a gentle arc dipping into the bottom row (no
    // turn of its own), and right again.
    auto path = [this](int dip) {
        std::vector<curve_point> trace;
        for (int x = 48; x <= 432; x += 8) trace.push_back({static_cast<uint16_t>(x), 121, 0});
        for (int x = 424; x >= 48; x -= 8) {
            const double u = (x - 240) / 192.0;
            trace.push_back(
                {static_cast<uint16_t>(x), static_cast<uint16_t>(121 + dip * (1 - u * u)), 0});
        }
        for (int x = 56; x <= 248; x += 8) trace.push_back({static_cast<uint16_t>(x), 121, 0});
        kvtest::curve_set_keys(layout(), &trace);
        return trace;
    };
    extract(path(50));
    EXPECT_EQ(types(),
              (std::vector<int32_t>{CURVE_POINT_START, CURVE_POINT_TURN, CURVE_POINT_ROW_EXCURSION,
                                    CURVE_POINT_TURN, CURVE_POINT_END}));
    EXPECT_EQ(table_->count, 4);
    EXPECT_EQ(table_->used, 5);
    ASSERT_EQ(table_->used, 5);
    const critical_point& dip = table_->points[2];
    EXPECT_EQ(dip.row, 2);
    EXPECT_NEAR(dip.x, 240, 81);
    EXPECT_GE(dip.y, 162);
    EXPECT_EQ(table_->points[1].row, 1);
    EXPECT_EQ(table_->points[3].row, 1);
    ASSERT_EQ(table_->row_count, 3);
    EXPECT_EQ(std::vector<int>(table_->rows, table_->rows + 3), (std::vector<int>{1, 2, 1}));

    // The same path staying in the middle row has no excursion.
    extract(path(30));
    EXPECT_EQ(table_->count, 4);
    EXPECT_EQ(table_->used, 4);
}

TEST_F(CriticalPoints, WobbleWithinAKeyIsJudgedOverTheWiderNeighbours) {
    std::vector<curve_point> trace = {{100, 121, 0}, {150, 121, 0}, {236, 121, 0}, {240, 110, 0},
                                      {244, 121, 0}, {330, 121, 0}, {400, 121, 0}};
    kvtest::curve_set_keys(layout(), &trace);
    EXPECT_EQ(curve_point_turn_ratio(layout(), trace.data(), 7, 3),
              curve_turn_ratio(&trace[1], &trace[3], &trace[5]));
    EXPECT_NE(curve_point_turn_ratio(layout(), trace.data(), 7, 3),
              curve_turn_ratio(&trace[2], &trace[3], &trace[4]));
    // Too near the start for the wider points.
    EXPECT_EQ(curve_point_turn_ratio(layout(), trace.data(), 7, 2),
              curve_turn_ratio(&trace[1], &trace[2], &trace[3]));
    EXPECT_EQ(curve_point_turn_ratio(layout(), trace.data(), 7, 0), 0.0f);
    EXPECT_EQ(curve_point_turn_ratio(layout(), trace.data(), 7, 6), 0.0f);
    EXPECT_TRUE(curve_is_turn(0.41f));
    EXPECT_FALSE(curve_is_turn(0.4f));
}

TEST_F(CriticalPoints, DirectionsStayInsideATraceThatNeverLeavesItsKey) {
    // The densified trace stays on g while the smoothed one leaves it.
    std::vector<curve_point> densified = {{230, 110, 0}, {240, 121, 0}, {250, 130, 0}};
    std::vector<curve_point> smoothed = {{240, 121, 0}, {300, 121, 0}, {360, 121, 0}};
    kvtest::curve_set_keys(layout(), &densified);
    kvtest::curve_set_keys(layout(), &smoothed);
    extract(densified, smoothed);
    EXPECT_EQ(table_->start_direction, curve_vector_angle(20, 20));
    EXPECT_EQ(table_->end_direction, curve_vector_angle(20, 20));
}

TEST_F(CriticalPoints, ManyTurnsGrowTheTable) {
    std::vector<std::pair<int, int>> zigzag;
    for (int i = 0; i < 12; ++i) zigzag.push_back({i % 2 == 0 ? 24 : 456, 40});
    extract(through(zigzag));
    EXPECT_EQ(table_->count, 12);
    EXPECT_GE(table_->capacity, 12);
    EXPECT_EQ(table_->points[11].type, CURVE_POINT_END);
}

}  // namespace
