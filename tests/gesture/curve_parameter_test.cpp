#include "gesture/curve_parameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gesture/curve_config_builder.h"

namespace {

struct ParameterDeleter {
    void operator()(curve_parameter* p) const { curve_deinit_parameter(p); }
};
using Parameters = std::unique_ptr<curve_parameter, ParameterDeleter>;

Parameters read(const std::string& text, uint32_t* out_position = nullptr) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    uint32_t position = 0;
    Parameters p(
        curve_init_parameter(bytes.data(), static_cast<uint32_t>(bytes.size()), &position));
    if (out_position != nullptr) *out_position = position;
    return p;
}

std::string lines_with(int line, const std::string& replacement) {
    std::vector<std::string> lines = kvtest::curve_parameter_lines();
    lines[line] = replacement;
    return kvtest::curve_parameter_text(lines);
}

TEST(CurveParameter, ReadsEveryLineInOrder) {
    uint32_t position = 0;
    const std::string text = kvtest::curve_parameter_text(kvtest::curve_parameter_lines());
    Parameters p = read(text, &position);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(position, text.size());
    EXPECT_FLOAT_EQ(curve_min_path_factor(p.get(), 100.0f), 0.6f);
    EXPECT_FLOAT_EQ(curve_max_path_factor(p.get(), 100.0f), 1.6f);
    EXPECT_EQ(curve_point_loose_factor(p.get(), 100.0f), 3);
    EXPECT_EQ(curve_point_max_distance(p.get(), 100.0f), 60);
    EXPECT_EQ(curve_path_max_distance(p.get(), 100.0f), 30);
    EXPECT_EQ(curve_miss_matching_point(p.get(), 100.0f), 2);
    EXPECT_FLOAT_EQ(curve_path_factor_loose(p.get(), 100.0f), 1.5f);
    EXPECT_FLOAT_EQ(curve_path_factor_punish(p.get(), 100.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve_word_len_threshold(p.get()), 500.0f);
    EXPECT_FLOAT_EQ(curve_max_word_freq(p.get()), 255.0f);
    EXPECT_FLOAT_EQ(curve_dtw_weight(p.get(), 0), 2.0f);
    EXPECT_FLOAT_EQ(curve_dtw_weight(p.get(), 3), 1.125f);
    EXPECT_EQ(curve_dtw_weight(p.get(), 4), 0.0f);
    EXPECT_FLOAT_EQ(curve_key_radius(p.get()), 20.0f);
}

TEST(CurveParameter, TraceLengthAtTheThresholdTakesSecondValues) {
    Parameters p = read(kvtest::curve_parameter_text(kvtest::curve_parameter_lines()));
    ASSERT_NE(p, nullptr);
    struct Row {
        float length;
        float min_path;
        int32_t loose, max_distance, path_distance, misses;
        float path_loose, punish, max_path;
    } rows[] = {
        {499.9f, 0.6f, 3, 60, 30, 2, 1.5f, 1.0f, 1.6f},
        {500.0f, 0.7f, 4, 70, 35, 3, 1.25f, 0.75f, 1.4f},
        {900.0f, 0.7f, 4, 70, 35, 3, 1.25f, 0.75f, 1.4f},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(curve_min_path_factor(p.get(), r.length), r.min_path) << r.length;
        EXPECT_EQ(curve_max_path_factor(p.get(), r.length), r.max_path) << r.length;
        EXPECT_EQ(curve_point_loose_factor(p.get(), r.length), r.loose) << r.length;
        EXPECT_EQ(curve_point_max_distance(p.get(), r.length), r.max_distance) << r.length;
        EXPECT_EQ(curve_path_max_distance(p.get(), r.length), r.path_distance) << r.length;
        EXPECT_EQ(curve_miss_matching_point(p.get(), r.length), r.misses) << r.length;
        EXPECT_EQ(curve_path_factor_loose(p.get(), r.length), r.path_loose) << r.length;
        EXPECT_EQ(curve_path_factor_punish(p.get(), r.length), r.punish) << r.length;
    }
}

TEST(CurveParameter, OneValueOfAPairSetsOnlyItsWord) {
    Parameters p = read(lines_with(0, "0.9"));
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->words[0].f, 0.9f);
    EXPECT_EQ(p->words[1].f, 0.0f);  // the block starts cleared
}

TEST(CurveParameter, LinesTheConversionsAccept) {
    // Leading blanks, empty lines and a carriage return after the values are all read.
    Parameters p = read(lines_with(2, "\n\n \t12 34\r"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->words[4].i, 12);
    EXPECT_EQ(p->words[5].i, 34);
}

TEST(CurveParameter, MissingOrUnparsableLinesFail) {
    std::vector<std::string> sixteen = kvtest::curve_parameter_lines();
    sixteen.pop_back();
    EXPECT_EQ(read(kvtest::curve_parameter_text(sixteen)), nullptr);  // "keyboard size" missing
    sixteen.pop_back();
    EXPECT_EQ(read(kvtest::curve_parameter_text(sixteen)), nullptr);
    EXPECT_EQ(read(lines_with(3, "sixty seventy")), nullptr);
    EXPECT_EQ(read(lines_with(14, "x 1.5")), nullptr);
    EXPECT_NE(read(lines_with(16, "anything")), nullptr);  // the last line is not parsed
}

}  // namespace
