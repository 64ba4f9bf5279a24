// The matcher's arithmetic: the ideal-length range, the banded warping distance, the key
// alignment, the promotion of a full match and the pinyin evidence.
#include "gesture/curve_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "gesture/curve_result.h"
#include "support/gesture/curve_config_builder.h"

namespace {

TEST(GestureMatch, LengthRangeByRowsAndStraightness) {
    const float lo = 0.6f, hi = 1.6f;
    struct Case {
        float t;
        int rows;
        int straight;
        int32_t low, high;
    } cases[] = {
        {450, 4, 0, static_cast<int32_t>(static_cast<int32_t>(450 * lo) * 0.8),
         static_cast<int32_t>(static_cast<int32_t>(450 * hi) * 1.4)},
        {450, 3, 0, static_cast<int32_t>(450 * lo), static_cast<int32_t>(450 * hi)},
        {350, 3, 0, static_cast<int32_t>(350 * lo),
         static_cast<int32_t>(static_cast<int32_t>(350 * hi) * 1.2)},
        {350, 3, 1, static_cast<int32_t>(350 * lo), static_cast<int32_t>(350 * hi)},
        {500, 4, 0, static_cast<int32_t>(500 * lo), static_cast<int32_t>(500 * hi)},
    };
    for (const Case& c : cases) {
        int32_t low = 0, high = 0;
        curve_length_range(c.t, c.rows, c.straight, lo, hi, &low, &high);
        EXPECT_EQ(low, c.low) << c.t << " " << c.rows;
        EXPECT_EQ(high, c.high) << c.t << " " << c.rows;
    }
    int32_t low = 0, high = 0;
    curve_length_range(450, 4, 0, lo, hi, &low, &high);
    EXPECT_EQ(low, 216);    // 270 x 0.8
    EXPECT_EQ(high, 1007);  // 720 x 1.4 in double lies just below 1008
}

// The whole matrix, as the band keeps it.
float full_dtw(const std::vector<curve_point>& a, const std::vector<curve_point>& b,
               const curve_dtw_weights& w) {
    const int n = static_cast<int>(a.size()), k = static_cast<int>(b.size());
    std::vector<std::vector<float>> M(n + 1, std::vector<float>(k + 1, CURVE_DTW_UNREACHED));
    M[0][0] = 0;
    for (int i = 1; i <= n && i <= 999; ++i) {
        for (int j = std::max(1, i - 9); j <= std::min(k, i + 9); ++j) {
            float cost = curve_distance(&a[i - 1], &b[j - 1]) - w.key_radius;
            if (cost < 0) cost = 0;
            if (n != 1) {
                if (i == 1 || i == n) cost *= w.w[0];
                if (n > 3 && (i == 2 || i == n - 1)) cost *= w.w[1];
                if (n > 5 && (i == 3 || i == n - 2)) cost *= w.w[2];
                if (n > 7 && (i == 4 || i == n - 3)) cost *= w.w[3];
            }
            M[i][j] = curve_minimum(M[i - 1][j], M[i][j - 1], M[i - 1][j - 1]) + cost;
        }
    }
    const float v = M[n][k];
    return v == 0 ? -10.0f : static_cast<float>(std::log(static_cast<double>(v)));
}

TEST(GestureMatch, BandedDtwMatchesTheWholeMatrix) {
    const curve_dtw_weights w{{2.0f, 1.5f, 1.25f, 1.125f}, 20.0f};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(0, 479);
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + round * 7 % 60, k = std::max(1, n + static_cast<int>(random() % 25) - 12);
        std::vector<curve_point> a(n), b(k);
        for (auto& p : a)
            p = {static_cast<uint16_t>(coord(random)), static_cast<uint16_t>(coord(random) % 324),
                 0};
        for (auto& p : b)
            p = {static_cast<uint16_t>(coord(random)), static_cast<uint16_t>(coord(random) % 324),
                 0};
        EXPECT_EQ(curve_dtw(a.data(), n, b.data(), k, w), full_dtw(a, b, w)) << n << " x " << k;
    }
    // Identical paths within the key radius: exactly 0, which becomes -10.
    std::vector<curve_point> same = {{10, 10, 0}, {40, 10, 0}, {80, 30, 0}};
    EXPECT_EQ(curve_dtw(same.data(), 3, same.data(), 3, w), -10.0f);
    // Counts more than nine apart never reach the last cell.
    std::vector<curve_point> longer(20, curve_point{100, 100, 0});
    EXPECT_NEAR(curve_dtw(longer.data(), 20, same.data(), 3, w), std::log(100000.0), 1e-5);
    // The 1,000th row is never filled.
    std::vector<curve_point> thousand(1000, curve_point{100, 100, 0});
    EXPECT_NEAR(curve_dtw(thousand.data(), 1000, thousand.data(), 1000, w), std::log(100000.0),
                1e-5);
}

struct Table {
    kvtest::LoadedCurveConfig config{kvtest::qwerty_config_image()};
    criticalPointTable* table = criticalPointTable_init(config.layout());
    ~Table() { criticalPointTable_deinit(table); }
    // c points, every key `far` away except those set afterwards.
    void fill(int c, float far, int32_t near) {
        table->used = 0;
        table->count = 0;
        table->row_count = 0;
        for (int i = 0; i < c; ++i) {
            curve_point p{static_cast<uint16_t>(10 + i), 10, 'q'};
            ASSERT_EQ(
                criticalPointTable_add(
                    config.layout(), table, &p,
                    i == 0 ? CURVE_POINT_START : (i + 1 == c ? CURVE_POINT_END : CURVE_POINT_TURN),
                    i, 0, 1.0f),
                0);
            for (int k = 0; k < table->key_count; ++k) {
                table->points[i].dist[k] = far;
                table->points[i].near[k] = near;
                table->points[i].near_index[k] = -1;
            }
        }
    }
};

TEST(GestureMatch, OneKeyPathFactor) {
    Table t;
    const curve_align_parameters a{60.0f, 30.0f, 1.5f, 1.0f, 2};
    const int32_t key[1] = {3};
    for (int c : {1, 2, 3, 6}) {
        t.fill(c, 60.0f, 30);
        t.table->points[0].dist[3] = 12.5f;
        const float expected =
            c == 1 ? 12.5f : (3 * 12.5f + (c - 2) * 1.5f * 30.0f) / (3 + 0.5f * (c - 2) + 2);
        EXPECT_FLOAT_EQ(curve_path_factor(t.table, t.config.layout(), key, 1, a), expected) << c;
    }
    // No misses allowed: a failed alignment.
    const curve_align_parameters none{60.0f, 30.0f, 1.5f, 1.0f, 0};
    EXPECT_EQ(curve_path_factor(t.table, t.config.layout(), key, 1, none), CURVE_FAILED_PATH);
}

TEST(GestureMatch, AlignmentPastSixtyFourPointsAndKeys) {
    // Every key lies on every point: keys and points advance together far past 64.
    Table t;
    t.fill(300, 0.0f, 0);
    std::vector<int32_t> keys(200);
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<int32_t>(i % 2 ? 1 : 2);
    const curve_align_parameters a{60.0f, 30.0f, 1.5f, 1.0f, 2};
    const float pf = curve_path_factor(t.table, t.config.layout(), keys.data(), 200, a);
    EXPECT_LT(pf, CURVE_FAILED_PATH);
    // An alignment that uses every point ends at the end point.
    t.fill(200, 0.0f, 0);
    EXPECT_FLOAT_EQ(curve_path_factor(t.table, t.config.layout(), keys.data(), 200, a), 0.0f);
}

curve_candidate record(bool predict, float dtw) {
    curve_candidate c{};
    c.is_predict = predict ? 1 : 0;
    c.dtw_value = dtw;
    return c;
}

TEST(GestureMatch, AFullMatchIsPromotedBelowPointTwo) {
    struct Case {
        std::vector<curve_candidate> records;
        bool swapped;
    } cases[] = {
        {{record(true, 0.0f), record(false, 0.19f)}, true},
        {{record(true, 0.0f), record(false, 0.2f)}, false},
        {{record(false, 0.5f), record(false, 0.0f)}, false},
        {{record(true, 0.0f), record(true, 0.1f), record(false, 0.1f)}, true},
    };
    for (const Case& c : cases) {
        curve_result* heap = curve_init_result(8);
        for (size_t i = 0; i < c.records.size(); ++i) {
            heap->records[i] = c.records[i];
            heap->records[i].dn = static_cast<uint32_t>(i);
        }
        heap->count = static_cast<int32_t>(c.records.size());
        curve_promote_full_match(heap);
        EXPECT_EQ(heap->records[0].dn, c.swapped ? 1u : 0u);
        if (c.records.size() == 3) {
            EXPECT_EQ(heap->records[2].dn, 2u);  // the third stays
        }
        heap->count = 0;
        curve_deinit_result(heap);
    }
}

TEST(GestureMatch, PinyinEvidenceIsAListOfSyllables) {
    const std::u16string reading = u"zhong`guo";
    std::vector<vqunicode_t> in(reading.begin(), reading.end());
    in.push_back(0);
    vqunicode_t out[VQ_EVIDENCE_SIZE];
    curve_evidence_from_reading(in.data(), out, VQ_EVIDENCE_SIZE);
    const std::u16string expected(u"zhong\0guo\0\0", 11);
    EXPECT_EQ(std::u16string(out, out + 11), expected);
    // A reading of 128 units keeps 126 and both terminators inside the evidence.
    std::vector<vqunicode_t> longer(128, 'a');
    longer.push_back(0);
    std::vector<vqunicode_t> room(VQ_EVIDENCE_SIZE + 4, 0x7777);
    curve_evidence_from_reading(longer.data(), room.data(), VQ_EVIDENCE_SIZE);
    EXPECT_EQ(room[125], 'a');
    EXPECT_EQ(room[126], 0);
    EXPECT_EQ(room[127], 0);
    EXPECT_EQ(room[128], 0x7777);
}

}  // namespace
