// Ranking: the judge's cut of a predicted word, the envelope bound, the fixed scores worked by
// hand, and the priority weights.
#include "gesture/curve_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "dictionary/wchar_utils.h"
#include "gesture/nerith_curve.h"
#include "support/gesture/gesture_dictionary.h"

namespace {

using kvtest::curve_units;

std::string ascii(const vqunicode_t* s) {
    // Narrows each unit to a char, which is lossless for the ASCII keys used here.
    return std::string(s, s + wchar_len(s));
}

// A context after a real search, its table then set to end on key `z` with four points.
struct Judged {
    kvtest::GestureDictionary dict{{{"there", 3}, {"these", 3}}};
    Judged() {
        dict.search(kvtest::curve_word_trace(dict.layout(), "there"));
        criticalPointTable* t = dict.context()->critical_points;
        // The search has to run first, because it creates the table and fills the points; these
        // lines then overwrite the state the judge reads. Setting the last used point to 'e' makes
        // 'e' the key at which the cases below are cut.
        t->count = 4;
        t->points[t->used - 1].key = 'e';
    }
    // Runs the judge on a private copy of the keys and reports its verdict, the text it left and
    // the length it stored.
    int judge(const std::string& keys, std::string* cut, uint32_t* length) {
        std::vector<vqunicode_t> units = curve_units(keys);
        curve_candidate c{};
        c.key_string = units.data();
        c.is_predict = 1;
        // The judge shortens the word in place through key_string, so the cut is read from units
        // after the call.
        const int kept = curve_judge_candidate(dict.context(), &c);
        *cut = ascii(units.data());
        *length = c.ideal_length;
        return kept;
    }
};

// Positions count from 0, and the key has to stand between position 4 and len - 2. In "theeees"
// that allows 4 and 5, and the cut after 4 leaves "theee"; the "e" at position 2 of "thexxs" comes
// too early to count.
TEST(GestureJudge, PredictionsAreCutAtTheLastTracedKey) {
    Judged j;
    const curve_layout* layout = j.dict.layout();
    struct Case {
        const char* keys;
        int kept;
        const char* cut;
    } cases[] = {
        {"thexe", 0, ""},         // 5 units: len - 2 = 3
        {"thexes", 1, "thexe"},   // 6 units: only position 4
        {"thexxs", 0, ""},        // no "e" at position 4
        {"theeees", 1, "theee"},  // a run counts by its lowest position (4)
    };
    for (const Case& c : cases) {
        std::string cut;
        uint32_t length = 0;
        EXPECT_EQ(j.judge(c.keys, &cut, &length), c.kept) << c.keys;
        if (c.kept) {
            EXPECT_EQ(cut, c.cut);
            // The stored length belongs to the shortened word, not to the word passed in.
            EXPECT_EQ(length, curve_get_tl(layout, curve_units(c.cut).data()));
        }
    }
    // Three points or fewer: no prediction at all.
    j.dict.context()->critical_points->count = 3;
    std::string cut;
    uint32_t length;
    // The same keys were kept with four points, so the count alone causes the refusal.
    EXPECT_EQ(j.judge("thexes", &cut, &length), 0);
}

TEST(GestureJudge, EnvelopeResamplesIntoTheTracesPointsAndASlack) {
    Judged j;
    criticalPointTable* t = j.dict.context()->critical_points;
    t->point_count = CURVE_MAX_TRACE_POINTS;
    t->row_count = 2;
    // A long word at the least step needs far more than 1,000 points: the bound holds.
    const std::vector<vqunicode_t> word = curve_units("qpqpqpqpqpqpqpqpqpqpqpqpqpqpqp");
    EXPECT_GE(curve_envelope(j.dict.context(), t, word.data(), 1), 0);
    // Keys two rows away from a one-row trace are out of reach.
    t->row_count = 1;
    // The one traced row is row 0, while both keys of "zm" are on the bottom row of the layout.
    t->rows[0] = 0;
    EXPECT_EQ(curve_envelope(j.dict.context(), t, curve_units("zm").data(), 100),
              static_cast<int32_t>(CURVE_ENVELOPE_FAR));
}

TEST(GestureScore, WesternByHand) {
    criticalPointTable table{};
    table.trace_length = 250.0f;
    curve_candidate c{};
    c.dtw_value = 0.3f;
    c.priority = 5;
    c.is_predict = 1;
    c.short_word = 1;
    c.ideal_length = 200;
    // The expected value repeats the scorer's arithmetic term by term, narrowing to float after
    // each double step. The comparison is exact, so reordering the terms or rounding once at the
    // end could change the last bit and fail the test.
    float s = static_cast<float>(static_cast<double>(0.3f) * -5.5417075);
    s = s + 0.641806f;
    // This term and the next come from the two flags set above; both vanish in the second half,
    // where the flags are cleared.
    s = static_cast<float>(s - 0.19814026);
    s = static_cast<float>(s + 0.23444882);
    // The trace is 250 long and the ideal path 200, so the difference of 50 is weighed relative to
    // 200, adding about -0.069. The total is about -1.053.
    s = static_cast<float>(s + (50.0 * -0.27564868) / 200.0);
    EXPECT_EQ(curve_score_candidate(VQ_DICTIONARY_TYPE_WESTERN, &table, &c), s);
    // A user word's priority past 7 takes weight 7; the history bonus; a one-key word's length 0.
    c.priority = 200;
    c.is_predict = 0;
    c.short_word = 0;
    c.env_word = 1;
    c.ideal_length = 0;
    s = static_cast<float>(static_cast<double>(0.3f) * -5.5417075);
    s = s + 2.483528f;
    s = static_cast<float>(s + 1.9865601);
    // An ideal length of 0 is replaced by 1 as the divisor, so the whole trace length of 250
    // counts and pulls the score down to about -66.1.
    s = static_cast<float>(s + (250.0 * -0.27564868) / 1.0);
    EXPECT_EQ(curve_score_candidate(VQ_DICTIONARY_TYPE_WESTERN, &table, &c), s);
    // A stroke dictionary has no formula here and scores 0 whatever the candidate holds.
    EXPECT_EQ(curve_score_candidate(VQ_DICTIONARY_TYPE_STROKE, &table, &c), 0.0f);
}

TEST(GestureScore, PinyinByHand) {
    criticalPointTable table{};
    table.trace_length = 180.0f;
    curve_candidate c{};
    c.path_factor = 0.25f;
    c.dtw_value = 0.5f;
    c.is_predict = 1;
    c.short_word = 0;
    c.ideal_length = 160;
    c.start_angle_difference = 0.1f;
    c.end_angle_difference = 0.75f;
    c.priority = 1;
    float s = static_cast<float>(static_cast<double>(0.25f) * -1.681064);
    s = static_cast<float>(s + 0.5 * -4.6618924);
    // The flags act as factors: is_predict is 1 and keeps its term, short_word is 0 and cancels
    // the next one.
    s = static_cast<float>(s + 1.0 * -0.4571422);
    s = static_cast<float>(s + 0.0 * 0.094661854);
    // The trace of 180 exceeds the ideal 160 by 20, which adds about -0.122.
    s = static_cast<float>(s + (20.0 * -0.97975475) / 160.0);
    // 0.1f widened to double is not 0.1, so the cast has to stay; 0.5 and 0.75 are exact in both
    // types and can be written plainly.
    s = static_cast<float>(s + static_cast<double>(0.1f) * -0.43579268);
    s = static_cast<float>(s + 0.75 * -1.1347597);
    // The priority's weight is added last here, whereas the western sum adds it second. The total
    // is about -6.758.
    s = s + -2.5328784f;
    EXPECT_EQ(curve_score_candidate(VQ_DICTIONARY_TYPE_PINYIN, &table, &c), s);
}

TEST(GestureScore, PriorityWeights) {
    EXPECT_EQ(curve_priority_weight(0), -1.2146294f);
    EXPECT_EQ(curve_priority_weight(7), 2.483528f);
    // The weights do not rise steadily: 8 falls far below 7, so taking western priorities past 7
    // as 7 gives a different result from looking them up directly.
    EXPECT_EQ(curve_priority_weight(8), -3.687305f);
    EXPECT_EQ(curve_priority_weight(48), 0.10889f);
    EXPECT_EQ(curve_priority_weight(263), 0.91786534f);
    EXPECT_EQ(curve_priority_weight(260), 0.0f);
    EXPECT_EQ(curve_priority_weight(261), 1.2940779f);
    // The chosen ones lie between their given neighbours.
    for (int i = 13; i < 48; ++i) {
        EXPECT_GE(curve_priority_weight(i), curve_priority_weight(12)) << i;
        EXPECT_LE(curve_priority_weight(i), curve_priority_weight(48)) << i;
    }
    for (int i = 56; i < 248; ++i) {
        EXPECT_GE(curve_priority_weight(i), -0.3f) << i;
        EXPECT_LE(curve_priority_weight(i), 1.07f) << i;
    }
    // An index just past the last weight checked above, 263, yields 0.
    EXPECT_EQ(curve_priority_weight(264), 0.0f);
}

// Each value is mapped by (value - low) / (high - low). When low equals high that would divide by
// zero, and the result is 0 instead.
TEST(GestureScore, EqualValuesNormaliseToZero) {
    kvtest::GestureDictionary dict({{"there", 3}});
    curve_candidate c{};
    c.dtw_value = 4.5f;
    c.path_factor = 2.0f;
    // The initialiser is positional: the low and high of dtw_value come first, then those of
    // path_factor.
    const curve_ranges same{4.5f, 4.5f, 2.0f, 2.0f, 10.0f, 10.0f, 3.0f, 3.0f};
    curve_normalise_and_score(dict.owner(), same, &c);
    EXPECT_EQ(c.dtw_value, 0.0f);
    EXPECT_EQ(c.path_factor, 0.0f);
    const curve_ranges spread{4.0f, 5.0f, 0.0f, 4.0f, 0.0f, 10.0f, 0.0f, 3.0f};
    // The first call overwrote both fields with 0, so they are set again. 4.5 within 4 to 5 and 2
    // within 0 to 4 both give 0.5.
    c.dtw_value = 4.5f;
    c.path_factor = 2.0f;
    curve_normalise_and_score(dict.owner(), spread, &c);
    EXPECT_EQ(c.dtw_value, 0.5f);
    EXPECT_EQ(c.path_factor, 0.5f);
}

}  // namespace
