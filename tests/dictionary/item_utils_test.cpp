/*
 * Checks small conversions for dictionary items: priorities between the scales 0 to 255 and 0 to
 * 7, the count of evidence units, and the letter string built from key codes through a callback.
 * The cases are independent; the key test alone carries state, a call counter passed as the
 * callback context.
 */
#include "dictionary/item_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ItemUtilsTest, Priority255To7AtItsThresholds) {
    struct Row {
        int32_t in;
        int32_t out;
    };
    const std::vector<Row> rows = {
        {-5, 0}, {0, 0},  {3, 0},  {4, 1},  {7, 1},  {8, 2},   {11, 2},  {12, 3},  {15, 3},
        {16, 4}, {18, 4}, {19, 5}, {21, 5}, {22, 6}, {209, 6}, {210, 7}, {255, 7},
    };
    for (Row r : rows) EXPECT_EQ(convert_pri255_to_pri7(r.in), r.out) << r.in;
}

// Each level gives a value inside its own band, so going there and back keeps the level: 3 gives
// 14, which lies in 12 to 15. The other way loses detail: 255 gives 7, and 7 gives 210.
TEST(ItemUtilsTest, Priority7To255RoundTrips) {
    const int32_t expected[] = {0, 6, 10, 14, 17, 20, 26, 210};
    for (int32_t level = 0; level <= 7; ++level) {
        EXPECT_EQ(convert_pri7_to_pri255(level), expected[level]);
        EXPECT_EQ(convert_pri255_to_pri7(convert_pri7_to_pri255(level)), level);
    }
    EXPECT_EQ(convert_pri7_to_pri255(8), 0);
    EXPECT_EQ(convert_pri7_to_pri255(-1), 0);
}

// The single zero after b is passed over without being counted. The pair after c ends the list, so
// d does not count.
TEST(ItemUtilsTest, EvidenceCountStopsAtTwoZeros) {
    const vqunicode_t list[] = {'a', 'b', 0, 'c', 0, 0, 'd'};
    EXPECT_EQ(calculate_evidence_count(list), 3u);
    EXPECT_EQ(calculate_evidence_count(nullptr), 0u);
    // A full evidence without a closing pair stops at its 128 units.
    std::vector<vqunicode_t> full(VQ_EVIDENCE_SIZE, 'x');
    EXPECT_EQ(calculate_evidence_count(full.data()), 128u);
}

// Key i gives its letters as the precise result: code 1 stands for "A", "b"; 2 for "1" only;
// 3 for "`"; 99 fails.
int letters_of(uint32_t code, void* context, key_letters* precise, key_letters*, key_letters*) {
    ++*static_cast<int*>(context);
    switch (code) {
        case 1:
            precise->letters[0] = 'A';
            precise->letters[1] = 'b';
            precise->count = 2;
            return 0;
        case 2:
            precise->letters[0] = '1';
            precise->count = 1;
            return 0;
        case 3:
            precise->letters[0] = '`';
            precise->count = 1;
            return 0;
        default:
            return 1;
    }
}

TEST(ItemUtilsTest, QwertyPreciseStringTakesTheFirstLowerLetterOfEachKey) {
    int calls = 0;
    dictionary_input input = {};
    input.key_callback = letters_of;
    input.key_callback_context = &calls;
    input.input_codes_size = 3;
    input.input_codes[0] = 1;
    input.input_codes[1] = 2;
    input.input_codes[2] = 3;
    vqunicode_t out[6];
    for (vqunicode_t& u : out) u = 0xFFFF;
    ASSERT_EQ(get_qwerty_precise_string(&input, out, 6), 0);
    // A key without a lower letter keeps its place as 0, so a zero is not the end of the string.
    // The backquote is accepted like a letter, and the unused units lose their 0xFFFF fill.
    const vqunicode_t expected[] = {'b', 0, '`', 0, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(calls, 3);

    EXPECT_EQ(get_qwerty_precise_string(&input, out, 3), -1);  // no room for the terminator
    input.input_codes[1] = 99;
    EXPECT_EQ(get_qwerty_precise_string(&input, out, 6), -1);
}

}  // namespace
