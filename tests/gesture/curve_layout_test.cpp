#include "gesture/curve_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gesture/curve_config_builder.h"

namespace {

using kvtest::CurveLayoutSpec;
using kvtest::LoadedCurveConfig;

std::vector<vqunicode_t> w(const char* s) {
    std::vector<vqunicode_t> out;
    for (; *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
    out.push_back(0);
    return out;
}

std::string narrow(const vqunicode_t* s) {
    std::string out;
    for (; *s != 0; ++s) out += static_cast<char>(*s);
    return out;
}

curve_point at(int x, int y) {
    return {static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0};
}

curve_point centre(char letter) {
    const auto c = kvtest::qwerty_centre(letter);
    return {static_cast<uint16_t>(c.first), static_cast<uint16_t>(c.second),
            static_cast<uint16_t>(letter)};
}

// Two rows with gaps between the keys and a neighbour letter that is no key.
CurveLayoutSpec gapped_layout() {
    CurveLayoutSpec layout;
    layout.keys = {{"a", 10, 0, 40, 50, "a#b"},
                   {"b", 60, 0, 90, 50, "ba"},
                   {"c", 110, 0, 140, 50, "c"},
                   {"d", 20, 60, 80, 100, "d"},
                   {"e", 100, 60, 130, 100, "e"}};
    layout.aliases = {{"A", "a"}, {"X", "y"}};  // y is no key
    layout.rows = {{0, 50}, {60, 100}};
    return layout;
}

TEST(CurveLayout, PointToKeyTable) {
    LoadedCurveConfig c(
        kvtest::curve_config_image({gapped_layout()}, kvtest::curve_parameter_lines()));
    ASSERT_TRUE(c.ok());
    const curve_layout* l = c.layout();
    struct Row {
        int x, y;
        char key;
        const char* where;
    } rows[] = {
        {0, 20, 'a', "left of the row's first key"},
        {25, 20, 'a', "on the first key"},
        {50, 20, 'b', "in a gap: the key on the right"},
        {89, 20, 'b', "at the right edge, inside"},
        {90, 20, 'c', "on a right edge: the next key"},
        {300, 20, 'c', "past the last key"},
        {10, 80, 'd', "second row"},
        {90, 80, 'e', "gap in the second row"},
        {50, 55, 'd', "between the rows: the last row"},
        {120, 400, 'e', "below every row: the last row"},
    };
    for (const Row& r : rows) {
        const curve_point p = at(r.x, r.y);
        EXPECT_EQ(curve_point2key(l, &p), r.key) << r.where;
    }
}

TEST(CurveLayout, LayoutWithoutRowsMapsNoPoint) {
    // The reader refuses such a layout; a hand-made one must not index row -1 either.
    curve_point first[1] = {{0, 0, 'a'}};
    curve_point second[1] = {{10, 10, 0}};
    curve_layout bare{};
    bare.first_corners = first;
    bare.second_corners = second;
    bare.key_count = 1;
    const curve_point p = at(5, 5);
    EXPECT_EQ(curve_get_row(&bare, &p), -1);
    EXPECT_EQ(curve_point2key(&bare, &p), 0);
    bare.key_count = 0;
    EXPECT_EQ(curve_is_same_key(&bare, &p, &p), 0);
}

TEST(CurveLayout, CharactersAliasesAndCentres) {
    LoadedCurveConfig c(
        kvtest::curve_config_image({gapped_layout()}, kvtest::curve_parameter_lines()));
    ASSERT_TRUE(c.ok());
    const curve_layout* l = c.layout();
    EXPECT_EQ(curve_get_key_number(l), 5);
    EXPECT_EQ(curve_index_by_key(l, 'c'), 2);
    EXPECT_EQ(curve_index_by_key(l, 'A'), 0);
    EXPECT_EQ(curve_index_by_key(l, 'X'), -1);  // its alias names no key
    EXPECT_EQ(curve_alpha_to_key(l, 'A'), 'a');
    EXPECT_EQ(curve_alpha_to_key(l, 'z'), 0);
    curve_point p = {1, 2, 3};
    ASSERT_EQ(curve_key_center(&p, l, 'A'), 0);
    EXPECT_EQ(p.x, 25);
    EXPECT_EQ(p.y, 25);
    EXPECT_EQ(p.key, 'A');
    p = {1, 2, 3};
    EXPECT_EQ(curve_key_center(&p, l, '#'), -1);
    EXPECT_EQ(p.x, 1);
    curve_key_by_index(&p, l, 3);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 80);
    EXPECT_EQ(p.key, 'd');
    for (int32_t bad : {5, -1}) {
        curve_key_by_index(&p, l, bad);
        EXPECT_EQ(p.x + p.y + p.key, 0);
    }
}

TEST(CurveLayout, UnionKeysAndIdealPoints) {
    LoadedCurveConfig c(kvtest::qwerty_config_image());
    ASSERT_TRUE(c.ok());
    const curve_layout* l = c.layout();
    vqunicode_t out[16];
    EXPECT_EQ(curve_union_key(l, w("hello").data(), out, 16), 4);
    EXPECT_EQ(narrow(out), "helo");
    EXPECT_EQ(curve_union_key(l, w("He-llo").data(), out, 16), 4);  // aliases map, others drop
    EXPECT_EQ(narrow(out), "helo");
    EXPECT_EQ(curve_union_key(l, w("hello").data(), out, 3), 2);  // cut at the room
    EXPECT_EQ(narrow(out), "he");
    EXPECT_EQ(curve_union_key(l, w("12-!").data(), out, 16), 0);

    curve_point points[8];
    ASSERT_EQ(curve_generate_points(l, w("hello").data(), points, 8), 4);
    const char keys[] = "helo";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(points[i].x, centre(keys[i]).x) << i;
        EXPECT_EQ(points[i].y, centre(keys[i]).y) << i;
        EXPECT_EQ(points[i].key, keys[i]) << i;
    }
    EXPECT_EQ(curve_generate_points(l, w("hello").data(), points, 2), 2);
    EXPECT_EQ(curve_generate_points(l, w("12").data(), points, 8), 0);

    const curve_point h = centre('h'), e = centre('e'), ll = centre('l'), o = centre('o');
    const float length = curve_distance(&h, &e) + curve_distance(&e, &ll) + curve_distance(&ll, &o);
    EXPECT_EQ(curve_get_tl(l, w("hello").data()), static_cast<uint32_t>(length + 0.4f));
    EXPECT_EQ(curve_get_tl(l, w("h").data()), 0u);
}

TEST(CurveLayout, NeighboursWithinTheLimit) {
    LoadedCurveConfig c(kvtest::qwerty_config_image());
    ASSERT_TRUE(c.ok());
    const curve_layout* l = c.layout();
    vqunicode_t out[CURVE_NEIGHBOR_SIZE];
    const curve_point g = centre('g');
    EXPECT_EQ(curve_get_neighbor(l, &g, 1, out), 1);  // all beyond: the own key
    EXPECT_EQ(narrow(out), "g");
    EXPECT_EQ(curve_get_neighbor(l, &g, 51, out), 3);  // 48 measures a little over 48
    EXPECT_EQ(narrow(out), "gfh");
    EXPECT_EQ(curve_get_neighbor(l, &g, 100, out), 6);
    EXPECT_EQ(narrow(out), "gfhvty");
    const curve_point unkeyed = at(g.x, g.y);  // key field 0: looked up
    EXPECT_EQ(curve_get_neighbor(l, &unkeyed, 1, out), 1);
    EXPECT_EQ(narrow(out), "g");

    LoadedCurveConfig gapped(
        kvtest::curve_config_image({gapped_layout()}, kvtest::curve_parameter_lines()));
    const curve_point a = at(25, 25);
    EXPECT_EQ(curve_get_neighbor(gapped.layout(), &a, 100, out), 2);  // '#' is no key
    EXPECT_EQ(narrow(out), "ab");
}

TEST(CurveLayout, SameKeyWithinKeyZerosSize) {
    LoadedCurveConfig c(kvtest::qwerty_config_image());
    ASSERT_TRUE(c.ok());
    const curve_layout* l = c.layout();
    struct Row {
        curve_point a, b;
        int same;
        const char* what;
    } rows[] = {
        {at(130, 300), at(178, 300), 1, "one key width apart on the wide key"},
        {at(130, 300), at(179, 300), 0, "farther apart on the wide key"},
        {at(70, 100), at(80, 100), 0, "close but on two keys"},
        {at(5, 10), at(5, 80), 1, "one key height apart"},
    };
    for (const Row& r : rows) EXPECT_EQ(curve_is_same_key(l, &r.a, &r.b), r.same) << r.what;
}

TEST(CurveLayout, ExpectedCornerCounts) {
    LoadedCurveConfig c(kvtest::qwerty_config_image());
    ASSERT_TRUE(c.ok());
    struct Row {
        const char* keys;
        int count;
        std::vector<int32_t> corners;
    } rows[] = {
        {"", 0, {0, -1, 0}},          {"q", 1, {0, 0, 0}},
        {"qp", 2, {0, 1, 0}},         {"qwe", 2, {0, 2, 0}},  // straight on
        {"qpq", 3, {0, 1, 2, 0}},                             // turns back at p
        {"qpqp", 4, {0, 1, 2, 3, 0}},                         //
        {"qpa", 3, {0, 1, 2, 0}},  // back and down: still beyond 135 degrees
        {"qtg", 2, {0, 2, 0}},     // a right angle is no corner
    };
    for (const Row& r : rows) {
        int32_t out[8];
        EXPECT_EQ(curve_get_expect_count(c.layout(), w(r.keys).data(), out, 8), r.count) << r.keys;
        EXPECT_EQ(std::vector<int32_t>(out, out + r.corners.size()), r.corners) << r.keys;
    }
    int32_t small[2] = {7, 7};
    EXPECT_EQ(curve_get_expect_count(c.layout(), w("qpqp").data(), small, 2), 4);
    EXPECT_EQ(small[1], 1);
}

TEST(CurveLayout, PrefixBestFittingALength) {
    LoadedCurveConfig c(kvtest::qwerty_config_image());
    ASSERT_TRUE(c.ok());
    vqunicode_t prefix[16], keys[16];
    // Keys 48 apart: 100 lies nearest the third key (96).
    EXPECT_EQ(
        curve_prefix_by_trace_length(c.layout(), w("qwerty").data(), 100.0f, prefix, keys, 16), 3);
    EXPECT_EQ(narrow(prefix), "qwe");
    EXPECT_EQ(narrow(keys), "qwerty");
    EXPECT_EQ(curve_prefix_by_trace_length(c.layout(), w("Qw-e").data(), 1000.0f, prefix, keys, 16),
              3);
    EXPECT_EQ(narrow(prefix), "qwe");
    EXPECT_EQ(narrow(keys), "Qwe");
    EXPECT_EQ(curve_prefix_by_trace_length(c.layout(), w("q").data(), 50.0f, prefix, keys, 16), 1);
    EXPECT_EQ(narrow(prefix), "q");
    EXPECT_EQ(curve_prefix_by_trace_length(c.layout(), w("--").data(), 50.0f, prefix, keys, 16), 0);
}

}  // namespace
