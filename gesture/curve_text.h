// The line reader and the value scanners of the gesture configuration's text sections. Every
// scan is bounded by the image size (a memory image has no terminator after its end) and reads
// numbers without the process locale (a host may set one with a decimal comma).
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the next non-blank line of `buffer` (`size` bytes) from *position into `line` (room for
// `max` bytes, at most max - 1 characters), leaves *position after the line and the blanks
// that follow it, and returns the line's length. Returns 0 without touching `line` when
// *position >= size or max is 0.
int read_line(const uint8_t* buffer, uint32_t size, uint32_t* position, char* line, int max);

// Scanners over a terminated line, in the manner of the "%d", "%f" and "%s" conversions: each
// skips leading white space, converts one value, advances *cursor past it and returns true, or
// returns false and leaves *cursor alone.
bool curve_scan_int(const char** cursor, int32_t* out);
bool curve_scan_float(const char** cursor, float* out);
// A word of non-blank characters; the first `capacity - 1` are kept, terminated, the rest of it
// is passed over.
bool curve_scan_word(const char** cursor, char* out, size_t capacity);
