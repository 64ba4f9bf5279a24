/*
 * Splits a bounded byte buffer into lines and converts the values in a line one at a time. The
 * line reader moves a position through the buffer and adds the terminator that the scanners rely
 * on to stop. A scanner works on its own copy of the cursor and stores it back on success, so
 * after a failed conversion the same text can be tried as another type.
 */
#include "gesture/curve_text.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace {

// The blanks that read_line passes over.
bool is_line_blank(uint8_t c) {
    // A carriage return is not a blank here, so it stays in the line, where the scanners pass it
    // as white space.
    return c == '\t' || c == '\n' || c == ' ';
}

// White space of the scanners (the C locale's).
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* skip_space(const char* p) {
    while (is_space(*p)) ++p;
    return p;
}

}  // namespace

int read_line(const uint8_t* buffer, uint32_t size, uint32_t* position, char* line, int max) {
    uint32_t p = *position;
    if (p >= size || max <= 0) return 0;
    while (p < size && is_line_blank(buffer[p])) ++p;
    int length = 0;
    if (max > 1) {
        // A longer line is continued by the next call: with max 4, "abcdef" is read as "abc" and
        // then "def".
        while (p < size && buffer[p] != 0 && buffer[p] != '\n' && length < max - 1) {
            line[length++] = static_cast<char>(buffer[p++]);
        }
    }
    line[length] = 0;
    if (p < size && is_line_blank(buffer[p])) {
        while (p < size && is_line_blank(buffer[p])) ++p;
    }
    *position = p;
    return length;
}

bool curve_scan_int(const char** cursor, int32_t* out) {
    const char* p = skip_space(*cursor);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    int64_t value = 0;
    // Digits past the guard are still consumed, so "99999999999" stores 2147483647 and leaves the
    // cursor after the number.
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Saturate: an out-of-range number must not overflow.
        if (value <= INT64_C(1) << 32) value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    *out = static_cast<int32_t>(value);
    *cursor = p;
    return true;
}

bool curve_scan_float(const char** cursor, float* out) {
    const char* p = skip_space(*cursor);
    // from_chars takes no plus sign; its decimal point is always the C locale's.
    if (*p == '+' && p[1] != '-' && p[1] != '+') ++p;
    float value = 0.0f;
    const std::from_chars_result r = std::from_chars(p, p + strlen(p), value);
    // A value beyond single precision is refused rather than guessed.
    if (r.ptr == p || r.ec != std::errc()) return false;
    *out = value;
    *cursor = r.ptr;
    return true;
}

bool curve_scan_word(const char** cursor, char* out, size_t capacity) {
    const char* p = skip_space(*cursor);
    if (*p == 0) return false;
    size_t n = 0;
    for (; *p != 0 && !is_space(*p); ++p) {
        // Written as n + 1 because capacity - 1 would wrap round for a capacity of 0.
        if (n + 1 < capacity) out[n++] = *p;
    }
    if (capacity > 0) out[n] = 0;
    *cursor = p;
    return true;
}
