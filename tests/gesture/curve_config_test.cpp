#include "gesture/curve_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gesture/curve_config_builder.h"

namespace {

using kvtest::CurveLayoutSpec;
using kvtest::LoadedCurveConfig;

std::string parameters() {
    return kvtest::curve_parameter_text(kvtest::curve_parameter_lines());
}

// A one-row layout of three keys.
CurveLayoutSpec small_layout() {
    CurveLayoutSpec layout;
    layout.keys = {{"a", 0, 0, 40, 50, ""}, {"b", 40, 0, 80, 50, ""}, {"c", 80, 0, 120, 50, ""}};
    layout.rows = {{0, 50}};
    return layout;
}

TEST(CurveConfig, ReadsTheQwerty) {
    LoadedCurveConfig c(kvtest::qwerty_config_image());
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.config().layouts->count, 1u);
    curve_layout* q = c.layout();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->key_count, 27);
    EXPECT_EQ(q->entry_count, 53);
    EXPECT_EQ(q->row_count, 4);
    const int32_t starts[] = {0, 10, 19, 26, 27};
    for (int r = 0; r <= 4; ++r) EXPECT_EQ(q->row_starts[r], starts[r]) << r;
    EXPECT_EQ(q->row_ranges[1].x, 81);
    EXPECT_EQ(q->row_ranges[1].y, 162);
    EXPECT_EQ(curve_alpha_to_key(q, 'H'), 'h');
    EXPECT_EQ(c.config().word_buffer_position, 0u);
    EXPECT_EQ(curve_get_layout(c.config().layouts, 1), nullptr);
    EXPECT_EQ(curve_get_layout(c.config().layouts, -1), nullptr);
    EXPECT_FLOAT_EQ(curve_key_radius(c.config().parameters), 20.0f);
}

TEST(CurveConfig, WordBufferStartsAtTheNextMultipleOfFourAfterTheParameters) {
    std::string text = kvtest::curve_layout_text(small_layout()) + parameters();
    // Make the parameters end off a multiple of 4 (trailing blanks belong to the last line).
    while ((36 + text.size()) % 4 == 0) text += " ";
    std::vector<uint8_t> exact = kvtest::curve_config_bytes(1, text);
    LoadedCurveConfig none(exact);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.config().word_buffer_position, 0u);

    std::vector<uint8_t> longer = exact;
    longer.push_back('W');
    LoadedCurveConfig one(longer);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.config().word_buffer_position, (exact.size() + 3) / 4 * 4);
}

TEST(CurveConfig, TwoLayoutsFollowEachOther) {
    LoadedCurveConfig c(kvtest::curve_config_image({small_layout(), kvtest::qwerty_layout()},
                                                   kvtest::curve_parameter_lines()));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.layout(0)->key_count, 3);
    EXPECT_EQ(c.layout(1)->key_count, 27);
}

// Layout sections that must not read: each gives no configuration at all.
TEST(CurveConfig, UnusableLayoutSectionsAreRefused) {
    const std::string good = kvtest::curve_layout_text(small_layout());
    CurveLayoutSpec eight_rows;
    for (int r = 0; r < 8; ++r) {
        eight_rows.keys.push_back(
            {std::string(1, static_cast<char>('a' + r)), 0, r * 10, 10, r * 10 + 10, ""});
        eight_rows.rows.push_back({r * 10, r * 10 + 10});
    }
    CurveLayoutSpec seven_rows = eight_rows;
    seven_rows.keys.pop_back();
    seven_rows.rows.pop_back();
    std::string seven_said_eight = kvtest::curve_layout_text(eight_rows);
    seven_said_eight.replace(0, 5, "8 8 7");            // seven rows announced, eight rows of keys
    std::string cut = good.substr(0, good.size() - 2);  // last neighbour line gone
    cut = cut.substr(0, cut.rfind('\n') + 1);
    struct Row {
        const char* what;
        uint32_t count;
        std::string text;
    } rows[] = {
        {"no keys", 1, "0 0 1\n0 50\n"},
        {"eight rows", 1, kvtest::curve_layout_text(eight_rows)},
        {"row lines short of the keys' rows", 1, seven_said_eight},
        {"rows disagree", 1,
         "3 3 2\na 0 0 40 50\nb 40 0 80 50\nc 80 0 120 50\n0 50\n50 60\na\nb\nc\n"},
        {"cut short", 1, cut},
        {"key line unparsable", 1,
         "3 3 1\na 0 0 40 50\nb 40 x 80 50\nc 80 0 120 50\n0 50\na\nb\nc\n"},
        {"alias line with one word", 1,
         "4 3 1\na 0 0 40 50\nb 40 0 80 50\nc 80 0 120 50\nA\n0 50\na\nb\nc\n"},
        {"fewer entries than keys", 1,
         "2 3 1\na 0 0 40 50\nb 40 0 80 50\nc 80 0 120 50\n0 50\na\nb\nc\n"},
        {"counts beyond the data", 1, "99999999 99999999 1\na 0 0 40 50\n"},
        {"layout count beyond the data", 0xFFFFFFFFu, good},
        {"no layouts", 0, good},
        {"second layout missing", 2, good},
    };
    for (const Row& r : rows) {
        LoadedCurveConfig c(kvtest::curve_config_bytes(r.count, r.text + parameters()));
        EXPECT_FALSE(c.ok()) << r.what;
    }
    LoadedCurveConfig seven(
        kvtest::curve_config_image({seven_rows}, kvtest::curve_parameter_lines()));
    ASSERT_TRUE(seven.ok());
    EXPECT_EQ(seven.layout()->row_count, 7);
    EXPECT_EQ(seven.layout()->row_starts[7], 7);
}

TEST(CurveConfig, ImageTooShortForTheCountFails) {
    for (size_t size : {0u, 31u, 35u}) {
        std::vector<uint8_t> bytes = kvtest::qwerty_config_image();
        bytes.resize(size);
        LoadedCurveConfig c(bytes);
        EXPECT_FALSE(c.ok()) << size;
    }
}

TEST(CurveConfig, LongLabelsAndNeighbourLinesAreBounded) {
    CurveLayoutSpec layout = small_layout();
    layout.keys[0].label = "a" + std::string(60, 'z');
    layout.keys[1].neighbors = "bacbacbacbacbacbacbac";
    LoadedCurveConfig c(kvtest::curve_config_image({layout}, kvtest::curve_parameter_lines()));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.layout()->first_corners[0].key, 'a');
    const vqunicode_t* n = c.layout()->neighbor_letters[1];
    int length = 0;
    while (n[length] != 0) ++length;
    EXPECT_EQ(length, 10);
    EXPECT_EQ(n[9], 'b');  // "bacbacbacb"

    // A key line longer than the line room does not parse.
    layout.keys[0].label = "a" + std::string(200, 'z');
    LoadedCurveConfig too_long(
        kvtest::curve_config_image({layout}, kvtest::curve_parameter_lines()));
    EXPECT_FALSE(too_long.ok());
}

TEST(CurveConfig, ParametersFailWithoutTheirLastLine) {
    std::vector<std::string> lines = kvtest::curve_parameter_lines();
    lines.pop_back();
    LoadedCurveConfig c(kvtest::curve_config_image({small_layout()}, lines));
    EXPECT_FALSE(c.ok());
}

}  // namespace
