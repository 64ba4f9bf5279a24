/*
 * Checks how configuration text is split into lines and then into numbers and words. Reading a
 * line advances a byte position held by the caller, and the scanners advance a caller's pointer
 * past what they consumed, so repeated calls walk through the input. The tests fix where each
 * stops: at the stated size, at the room given, or at text that does not convert.
 */
#include "gesture/curve_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

struct Reader {
    std::string bytes;
    uint32_t size;
    uint32_t position = 0;
    char line[128];

    // Members are initialised in declaration order, so bytes already holds the moved string when
    // size is taken from it. UINT32_MAX means the whole string; a smaller value leaves bytes
    // beyond the image.
    explicit Reader(std::string b, uint32_t data_size = UINT32_MAX)
        : bytes(std::move(b)), size(data_size == UINT32_MAX ? bytes.size() : data_size) {}
    // max must not exceed the 128 chars of line. The returned count sets the string's length, so
    // stale text in line does not leak in.
    std::string next(int max = 128) {
        const int n =
            read_line(reinterpret_cast<const uint8_t*>(bytes.data()), size, &position, line, max);
        return std::string(line, n);
    }
};

TEST(CurveText, LeadingBlanksAndEmptyLinesAreSkipped) {
    Reader r(" \t\n\n  12 34\r\n\t\n5 6");
    EXPECT_EQ(r.next(), "12 34\r");  // a carriage return is an ordinary character
    EXPECT_EQ(r.position, 15u);      // after the line and the blanks that follow it
    EXPECT_EQ(r.next(), "5 6");
    EXPECT_EQ(r.position, r.size);
}

TEST(CurveText, EndOfDataLeavesTheLineUntouched) {
    Reader r("ab");
    r.position = 2;
    r.line[0] = 'Z';
    EXPECT_EQ(r.next(), "");
    EXPECT_EQ(r.line[0], 'Z');
}

TEST(CurveText, ScanStopsAtTheImageSizeWithoutATerminator) {
    // A memory image ends where its size says; the bytes after it are not the image's.
    Reader r("a 1 2XYZ", 5);
    EXPECT_EQ(r.next(), "a 1 2");
    EXPECT_EQ(r.position, 5u);
    // Skipping blanks obeys the size too: it stops at 6 and never reaches the X.
    Reader blanks("   \t  XYZ", 6);
    EXPECT_EQ(blanks.next(), "");
    EXPECT_EQ(blanks.position, 6u);
}

TEST(CurveText, LongLineIsCutAtTheRoom) {
    Reader r("abcdefgh\nnext");
    EXPECT_EQ(r.next(4), "abc");
    EXPECT_EQ(r.position, 3u);  // the rest of the line is read next
    // Room for one char holds just the terminator.
    EXPECT_EQ(r.next(1), "");
}

TEST(CurveText, ScannersFollowTheConversions) {
    const char* p = "  12 -34\r";
    int32_t a = 0, b = 0;
    ASSERT_TRUE(curve_scan_int(&p, &a));
    ASSERT_TRUE(curve_scan_int(&p, &b));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -34);
    EXPECT_EQ(std::string(p), "\r");
    int32_t c = 0;
    EXPECT_FALSE(curve_scan_int(&p, &c));

    const char* big = "99999999999 -99999999999";
    // Values that do not fit 32 bits are clamped to the nearest limit, not wrapped.
    curve_scan_int(&big, &a);
    curve_scan_int(&big, &b);
    EXPECT_EQ(a, INT32_MAX);
    EXPECT_EQ(b, INT32_MIN);

    const char* floats = "0.9 +1.5e2 -.25 x";
    float f[3];
    for (float& v : f) ASSERT_TRUE(curve_scan_float(&floats, &v));
    EXPECT_FLOAT_EQ(f[0], 0.9f);
    EXPECT_FLOAT_EQ(f[1], 150.0f);
    EXPECT_FLOAT_EQ(f[2], -0.25f);
    EXPECT_FALSE(curve_scan_float(&floats, &f[0]));
    const char* huge = "1e999";
    // A float too large to represent is refused, unlike an integer, which is clamped.
    EXPECT_FALSE(curve_scan_float(&huge, &f[0]));

    const char* words = " label-that-is-long rest";
    char word[6];
    // Six chars hold "label" and the terminator. The rest of the long word is consumed as well, so
    // the next scan yields "rest", whereas a cut line is continued by the next read.
    ASSERT_TRUE(curve_scan_word(&words, word, sizeof(word)));
    EXPECT_EQ(std::string(word), "label");
    ASSERT_TRUE(curve_scan_word(&words, word, sizeof(word)));
    EXPECT_EQ(std::string(word), "rest");
    EXPECT_FALSE(curve_scan_word(&words, word, sizeof(word)));
}

TEST(CurveText, DecimalPointIgnoresTheProcessLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    // Copied into a string because later setlocale calls may overwrite the storage returned here.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    const char* set = nullptr;
    for (const char* name : names) {
        if ((set = setlocale(LC_NUMERIC, name)) != nullptr) break;
    }
    // A locale may be installed without using a comma, which would prove nothing. The old locale
    // is restored first because the skip leaves the test.
    if (set == nullptr || localeconv()->decimal_point[0] != ',') {
        setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const char* p = "0.9";
    float v = 0.0f;
    const bool ok = curve_scan_float(&p, &v);
    // Restored before the assertion, since a failed ASSERT returns and would leave the changed
    // locale to later tests.
    setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(ok);
    EXPECT_FLOAT_EQ(v, 0.9f);
}

}  // namespace
