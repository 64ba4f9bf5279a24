#include "core/text_conversions.h"

#include <gtest/gtest.h>

#include "platform/log_capture.h"

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(TextConversions, EncodeCodePoints) {
    const struct {
        uint32_t code_point;
        Bytes expected;
    } cases[] = {
        {0x41, {0x41}},
        {0xE9, {0xC3, 0xA9}},
        {0x4E2D, {0xE4, 0xB8, 0xAD}},
        {0xD83D, {0xED, 0xA0, 0xBD}},  // a surrogate is encoded like any other value
        {0x1F600, {0xF0, 0x9F, 0x98, 0x80}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    for (const auto& c : cases) {
        uint8_t out[4] = {};
        const int n = utf8_encode_char(c.code_point, out);
        EXPECT_EQ(Bytes(out, out + (n > 0 ? n : 0)), c.expected) << std::hex << c.code_point;
    }
    uint8_t untouched[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(utf8_encode_char(0x110000, untouched), -1);
    EXPECT_EQ(untouched[0], 0xAA);
}

TEST(TextConversions, SurrogatePairBecomesTwoThreeByteSequences) {
    const u16string pair = {0xD83D, 0xDE00};
    EXPECT_EQ(u16string_to_utf8(pair), "\xED\xA0\xBD\xED\xB8\x80");
}

TEST(TextConversions, DecodeOneCharacter) {
    const struct {
        Bytes input;  // NUL-terminated by the test
        int answer;
        uint16_t unit;
    } cases[] = {
        {{0x61}, 1, 0x61},
        {{0xC3, 0xA9}, 2, 0xE9},
        {{0xE4, 0xB8, 0xAD}, 3, 0x4E2D},
        {{0xC0, 0x80}, 2, 0x0000},          // modified UTF-8 for U+0000
        {{0xEF, 0xBF, 0xBF}, -1, 0xBEEF},   // U+FFFF is refused
        {{0xF0, 0x9F, 0x98, 0x80}, -1, 0xBEEF},
        {{0x80}, -1, 0xBEEF},               // stray continuation byte
        {{0xE4, 0xB8}, -1, 0xBEEF},         // cut short by the terminator
    };
    for (const auto& c : cases) {
        Bytes in = c.input;
        in.push_back(0);
        uint16_t unit = 0xBEEF;
        EXPECT_EQ(utf8_decode_char(in.data(), &unit), c.answer);
        EXPECT_EQ(unit, c.unit);
    }
}

TEST(TextConversions, RefusalsAreLogged) {
    const struct {
        Bytes input;
        const char* message;
    } cases[] = {
        {{0x80, 0}, "error in utf_to, src is 128"},
        {{0xEF, 0xBF, 0xBF, 0}, "can't support character more than 2 Bytes"},
        {{0xF0, 0x9F, 0x98, 0x80, 0}, "can't support character more than 2 Bytes"},
    };
    for (const auto& c : cases) {
        platform::LogCapture capture;
        uint16_t unit = 0;
        EXPECT_EQ(utf8_decode_char(c.input.data(), &unit), -1);
        EXPECT_EQ(capture.count("MAROVIA:", c.message), 1) << c.message;
    }
}

TEST(TextConversions, Utf8ToU16SkipsRefusedSequencesAndStopsAtTerminator) {
    EXPECT_EQ(utf8_to_u16string("a\xC3\xA9\xE4\xB8\xAD"), (u16string{0x61, 0xE9, 0x4E2D}));
    EXPECT_EQ(utf8_to_u16string("a\xF0\x9F\x98\x80" "b"), (u16string{0x61, 0x62}));
    EXPECT_EQ(utf8_to_u16string("a\x80" "b"), (u16string{0x61, 0x62}));
    // A three-byte lead cut short: nothing is read past the terminator.
    const char truncated[] = {'x', static_cast<char>(0xE4), 0, 'y', 0};
    EXPECT_EQ(utf8_to_u16string(truncated), (u16string{0x78}));
    EXPECT_EQ(utf8_to_u16string(""), u16string());
}

TEST(TextConversions, RoundTripOfBmpText) {
    const u16string text = {0x48, 0x4E2D, 0x6587, 0xE9, 0x20};
    EXPECT_EQ(utf8_to_u16string(u16string_to_utf8(text).c_str()), text);
}

TEST(TextConversions, UintToDecimal) {
    const struct {
        uint32_t value;
        const char* digits;
    } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {4294967295u, "4294967295"}};
    for (const auto& c : cases) {
        char out[11] = {};
        const int n = uint_to_decimal(c.value, out);
        out[n] = 0;
        EXPECT_STREQ(out, c.digits);
    }
}

struct Counted : SharedObject {
    explicit Counted(int* deleted) : deleted(deleted) {}
    ~Counted() override { ++*deleted; }
    int* deleted;
};

TEST(TextConversions, SharedReleaseDeletesOnLastReference) {
    int deleted = 0;
    SharedBlock* a = shared_create(new Counted(&deleted));
    SharedBlock* b = shared_retain(a);
    shared_release(&a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(deleted, 0);
    shared_release(&b);
    EXPECT_EQ(deleted, 1);

    SharedBlock* empty = shared_create(nullptr);
    shared_release(&empty);  // frees only the block (ASan checks the rest)
    EXPECT_EQ(empty, nullptr);
}

}  // namespace
