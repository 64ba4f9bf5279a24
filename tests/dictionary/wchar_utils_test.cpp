/*
 * Checks the helpers for zero-terminated strings of vqunicode_t: comparing, searching, editing in
 * place, reading numbers and converting to and from UTF-8. Inputs are written as u"" literals,
 * turned into writable arrays by w(), and results come back through text() for comparison. Many
 * rows pin down edge behaviour that callers could come to rely on, such as null arguments, empty
 * strings and output left untouched on failure.
 */
#include "dictionary/wchar_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Adds the terminator that the functions look for. The result is a vector, so the editing
// functions can write through data(); it has to stay alive as long as that pointer is used.
std::vector<vqunicode_t> w(const std::u16string& s) {
    std::vector<vqunicode_t> units(s.begin(), s.end());
    units.push_back(0);
    return units;
}

// Stops at the first zero unit, so it shows what a reader of the string would see and not what
// lies behind the terminator.
std::u16string text(const vqunicode_t* s) {
    std::u16string out;
    for (; *s != 0; ++s) out.push_back(static_cast<char16_t>(*s));
    return out;
}

TEST(WcharUtilsTest, ComparisonsTreatUnitsAsUnsigned) {
    auto a = w(u"ab");
    auto b = w(u"a\xFF00");
    auto ab = w(u"ab");
    auto abc = w(u"abc");
    // 0xFF00 read as a signed 16-bit value would be negative and sort before 'b'.
    EXPECT_LT(wchar_cmp(a.data(), b.data()), 0);
    EXPECT_EQ(wchar_cmp(a.data(), ab.data()), 0);
    // The result is the difference of the first units that differ, here 'c' minus the terminator,
    // and not just a sign.
    EXPECT_EQ(wchar_cmp(abc.data(), ab.data()), 'c');
    EXPECT_EQ(wchar_ncmp(abc.data(), ab.data(), 2), 0);
    EXPECT_EQ(wchar_ncmp(abc.data(), b.data(), 0), 0);
    // A null string sorts before a real one, and two nulls are equal.
    EXPECT_EQ(wchar_ncmp(nullptr, ab.data(), 3), -1);
    EXPECT_EQ(wchar_ncmp(ab.data(), nullptr, 3), 1);
    EXPECT_EQ(wchar_ncmp(nullptr, nullptr, 3), 0);
}

TEST(WcharUtilsTest, StrstrAndIndexEdges) {
    auto empty = w(u"");
    auto hay = w(u"abcabd");
    auto abd = w(u"abd");
    auto none = w(u"abe");
    // An empty needle is found at the start of a non-empty string, but an empty haystack gives
    // null even for an empty needle.
    EXPECT_EQ(wchar_strstr(empty.data(), empty.data()), nullptr);
    EXPECT_EQ(wchar_strstr(hay.data(), empty.data()), hay.data());
    EXPECT_EQ(wchar_strstr(hay.data(), abd.data()), hay.data() + 3);
    EXPECT_EQ(wchar_strstr(hay.data(), none.data()), nullptr);
    EXPECT_EQ(wchar_index(hay.data(), 'c'), hay.data() + 2);
    // The terminator counts as part of the string, so looking for 0 gives a pointer to the end and
    // not null.
    EXPECT_EQ(wchar_index(hay.data(), 0), hay.data() + 6);
    EXPECT_EQ(wchar_index(hay.data(), 'z'), nullptr);
}

TEST(WcharUtilsTest, InPlaceEdits) {
    auto runs = w(u"aabbba");
    // Each run of equal units shrinks to one, and the new length is returned. Only neighbours are
    // merged: the last a stays, as the b run separates it from the first.
    EXPECT_EQ(wchar_union(runs.data()), 3);
    EXPECT_EQ(text(runs.data()), u"aba");
    auto one = w(u"q");
    EXPECT_EQ(wchar_union(one.data()), 1);
    auto rev = w(u"abcd");
    // Reverses the first three units and leaves the d where it is; the full reverse below then
    // turns cbad into dabc.
    wchar_nreverse(rev.data(), 3);
    EXPECT_EQ(text(rev.data()), u"cbad");
    wchar_reverse(rev.data());
    EXPECT_EQ(text(rev.data()), u"dabc");
    auto mixed = w(u"aZ1\x00E9");
    // Only ASCII letters change case. The accented letter and the digit pass through in both
    // directions.
    to_upper_word(mixed.data());
    EXPECT_EQ(text(mixed.data()), u"AZ1\x00E9");
    to_lower_word(mixed.data());
    EXPECT_EQ(text(mixed.data()), u"az1\x00E9");

    vqunicode_t buffer[16] = {};
    auto head = w(u"ab");
    auto tail = w(u"cd");
    wchar_cpy(buffer, head.data());
    wchar_cat(buffer, tail.data());
    EXPECT_EQ(text(buffer), u"abcd");
    EXPECT_EQ(wchar_len(buffer), 4);
    wchar_ncpy(buffer, tail.data(), 1);
    EXPECT_EQ(text(buffer), u"cbcd");  // no terminator added
}

// Digits must fill the whole string and the value must fit in 31 bits. Leading zeros are fine, an
// empty string is not. 21474836470 would wrap to -10 in 32 bits, so overflow has to be noticed
// while the digits are read.
TEST(WcharUtilsTest, ToInt32AtItsLimits) {
    struct Row {
        std::u16string in;
        int result;
        int32_t value;
    };
    const std::vector<Row> rows = {
        {u"2147483647", 0, 2147483647}, {u"0", 0, 0},    {u"0042", 0, 42}, {u"2147483648", -1, 0},
        {u"21474836470", -1, 0},        {u"12a", -1, 0}, {u"", -1, 0},
    };
    for (const Row& r : rows) {
        // A value that no row expects, so it shows that a failed conversion leaves the output
        // alone.
        int32_t value = -7;
        auto in = w(r.in);
        EXPECT_EQ(wchar_to_vqint32(&value, in.data()), r.result);
        if (r.result == 0) {
            EXPECT_EQ(value, r.value);
        } else {
            EXPECT_EQ(value, -7);
        }
    }
}

TEST(WcharUtilsTest, Utf8ToUtf16) {
    struct Row {
        const char* in;
        std::u16string out;
    };
    // In the four-byte row, 9F 98 gives (0x1F << 6) | 0x18 = 0x7D8, and 80 then takes the letter b
    // as its second byte: 0x62 & 0x3F = 0x22, a double quote. The b is a literal of its own
    // because it would otherwise be read as another hex digit of the escape before it.
    const std::vector<Row> rows = {
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\x00E9t\x00E9"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\x4E2D\x6587"},
        // A four-byte lead is skipped; its continuation bytes then decode as two-byte pairs.
        {"a\xF0\x9F\x98\x80"
         "b",
         u"a\x07D8\""},
        {"x\xE4\xB8", u"x"},  // cut short by the end
    };
    for (const Row& r : rows) {
        // A unit uses up at least one input byte, so the byte length plus one is enough room. The
        // nonzero fill means that the terminator has to come from the conversion.
        std::vector<vqunicode_t> out(std::strlen(r.in) + 1, 0xFFFF);
        str_to_wstr(out.data(), r.in);
        EXPECT_EQ(text(out.data()), r.out) << r.in;
    }
}

TEST(WcharUtilsTest, Utf16ToUtf8NeedsRoomForTheTerminator) {
    char out[8];
    auto abc = w(u"abc");
    auto abcd = w(u"abcd");
    auto cjk = w(u"\x4E2D");
    auto two = w(u"\x00E9");
    // The last argument is the size of the output in bytes, terminator included: three letters fit
    // in 4 and four do not. The CJK character takes three bytes of UTF-8 and so also needs 4,
    // while the accented letter takes two and needs 3.
    EXPECT_EQ(wstr_to_str(out, abc.data(), 4), 0);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(wstr_to_str(out, abcd.data(), 4), -1);
    EXPECT_EQ(wstr_to_str(out, cjk.data(), 4), 0);
    EXPECT_STREQ(out, "\xE4\xB8\xAD");
    EXPECT_EQ(wstr_to_str(out, cjk.data(), 3), -1);
    EXPECT_EQ(wstr_to_str(out, two.data(), 3), 0);
    EXPECT_STREQ(out, "\xC3\xA9");
}

TEST(WcharUtilsTest, CharacterTests) {
    EXPECT_EQ(vq_lower_case('Q'), 'q');
    EXPECT_EQ(vq_upper_case('q'), 'Q');
    EXPECT_EQ(vq_lower_case(0xC9), 0xC9);
    for (vqunicode_t c : {'\r', ' ', '\t', '\n'}) EXPECT_TRUE(is_white_space(c));
    EXPECT_FALSE(is_white_space('\v'));
    EXPECT_TRUE(isAlphaNum('7'));
    EXPECT_FALSE(is_alpha('7'));
    auto upper = w(u"AB1");
    auto lower = w(u"ab1");
    auto empty = w(u"");
    // A word counts as upper case when it has no lower-case letter, so digits do no harm and an
    // empty word passes.
    EXPECT_TRUE(is_upper_word(upper.data()));
    EXPECT_FALSE(is_upper_word(lower.data()));
    EXPECT_TRUE(is_upper_word(empty.data()));
    EXPECT_TRUE(is_lower_word(lower.data()));
    int punctuation = 0;
    // Adds up the return values, so the total of 32, the number of ASCII punctuation characters,
    // is reached only if the function returns exactly 1 for each of them.
    for (vqunicode_t c = 0; c < 0x80; ++c) punctuation += isPunctuation(c);
    EXPECT_EQ(punctuation, 32);
    EXPECT_TRUE(isPunctuation('!'));
    EXPECT_TRUE(isPunctuation('~'));
    EXPECT_FALSE(isPunctuation('a'));
    EXPECT_FALSE(isPunctuation(0x3001));
}

}  // namespace
