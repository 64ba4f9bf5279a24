#include "core/stroke_tools.h"

static bool is_marker(const uint16_t* pair) {
    return (pair[0] == kPenUpMarker && pair[1] == kPenUpMarker) ||
           (pair[0] == kEndMarker && pair[1] == kEndMarker);
}

// About hi + 3/8 lo: a Euclidean length without a square root.
static int approximate_length(int dx, int dy) {
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    const int lo = dx < dy ? dx : dy;
    const int hi = dx < dy ? dy : dx;
    return hi + lo + (lo >> 3) - (lo >> 2) - (lo >> 1);
}

static int coordinate(const uint16_t* pairs, uint32_t pair, int axis) {
    return static_cast<int16_t>(pairs[2 * pair + axis]);
}

uint32_t fill_stroke_gaps(uint16_t* pairs, uint32_t count, StrokePoint separator, StrokePoint end) {
    uint32_t target = 0;
    bool ended = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t* pair = pairs + 2 * i;
        if (pair[0] == kPenUpMarker && pair[1] == kPenUpMarker) {
            pair[0] = separator.x;
            pair[1] = separator.y;
            target = i + 1;
        } else if (pair[0] == kEndMarker && pair[1] == kEndMarker) {
            ended = true;
            break;
        }
    }
    if (ended) {
        pairs[2 * target] = end.x;
        pairs[2 * target + 1] = end.y;
    }
    // A list whose last pair is a pen lift has nothing after it to read.
    return target + 1 < count ? target + 1 : count;
}

void normalise_pen_up(uint16_t* pairs, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i) {
        uint16_t* pair = pairs + 2 * i;
        if (is_marker(pair)) {
            pair[0] = pair[-2];
            pair[1] = pair[-1];
        }
    }
}

bool stroke_has_points(const uint16_t* pairs, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (!is_marker(pairs + 2 * i)) return true;
    }
    return false;
}

int classify_stroke(const uint16_t* pairs, uint32_t count) {
    if (count == 0) return kStrokeNone;
    const int x0 = coordinate(pairs, 0, 0);
    const int y0 = coordinate(pairs, 0, 1);
    const int x1 = coordinate(pairs, count - 1, 0);
    const int y1 = coordinate(pairs, count - 1, 1);
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int dy = y1 > y0 ? y1 - y0 : y0 - y1;

    // Short strokes are too coarse to tell a bend from jitter.
    if (count >= 8) {
        const int straight = approximate_length(dx, dy);
        const int limit = straight + straight / 3;
        int drawn = 0;
        for (uint32_t i = 1; i < count; ++i) {
            drawn += approximate_length(coordinate(pairs, i, 0) - coordinate(pairs, i - 1, 0),
                                        coordinate(pairs, i, 1) - coordinate(pairs, i - 1, 1));
            if (drawn > limit) return kStrokeOther;
        }
    }
    if (x1 > x0 && 3 * dy < dx) return kStrokeHorizontal;
    if (y1 > y0 && 3 * dx < dy) return kStrokeVertical;
    if (x1 <= x0) return y1 > y0 ? kStrokeFallLeft : kStrokeOther;
    return y1 > y0 && 3 * dy > dx ? kStrokeFallRight : kStrokeHorizontal;
}

int stroke_code_from_points(uint16_t* pairs, uint32_t count) {
    if (!stroke_has_points(pairs, count)) return kStrokeNone;
    normalise_pen_up(pairs, count);
    return classify_stroke(pairs, count);
}
