// Point lists of handwriting as the host sends them: flat (x, y) pairs of 16-bit units, with
// marker pairs for a pen lift between strokes and for the end of the writing.
#pragma once

#include <cstdint>

constexpr uint16_t kPenUpMarker = 0xFFFF;
constexpr uint16_t kEndMarker = 0xFFFE;

// Basic stroke shapes, as code points of the CJK Strokes block.
constexpr int kStrokeFallRight = 0x31CF;
constexpr int kStrokeHorizontal = 0x31D0;
constexpr int kStrokeVertical = 0x31D1;
constexpr int kStrokeFallLeft = 0x31D3;
constexpr int kStrokeOther = 0x31D5;
// The answer for a list without a drawn point.
constexpr int kStrokeNone = 0;

struct StrokePoint {
    uint16_t x;
    uint16_t y;
};

// Overwrites every pen-lift pair with separator and, when an end pair closes the list, the pair
// after the last pen-lift pair with end. Answers the number of pairs the recogniser should read,
// never more than count.
uint32_t fill_stroke_gaps(uint16_t* pairs, uint32_t count, StrokePoint separator, StrokePoint end);

// Every marker pair but the first pair repeats the point before it.
void normalise_pen_up(uint16_t* pairs, uint32_t count);

// True when some pair of the list is a drawn point rather than a marker.
bool stroke_has_points(const uint16_t* pairs, uint32_t count);

// The shape of one stroke from its first and last point and the length of its path;
// kStrokeNone for an empty list.
int classify_stroke(const uint16_t* pairs, uint32_t count);

// The stroke code of a drawing as stroke input reads it: markers normalised in place, then
// classified; kStrokeNone when nothing was drawn.
int stroke_code_from_points(uint16_t* pairs, uint32_t count);
