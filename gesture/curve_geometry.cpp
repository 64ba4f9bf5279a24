/*
 * Measures, densifies and smooths traces of integer points. Distances, lengths and turn cosines
 * all rest on one square-root estimate, so a change to it also moves the points that the resampler
 * makes. The resampler is a state machine that hands out one point per call, and
 * curve_insert_points drains it into an array. Smoothing runs a five-point integer filter over x
 * and y separately, in one or two passes chosen by a file-wide setting.
 */
#include "gesture/curve_geometry.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "dictionary/nerith_memory.h"
#include "gesture/curve_trace.h"

namespace {

// Square-root estimate: the inverse square root's magic start and the exponent-halving bias.
constexpr int32_t kInverseRootMagic = 0x5F3759DF;
constexpr int32_t kHalfExponentBias = 0x1FBCF800;
// Degrees per radian, with the single-precision value of pi the directions were tuned with.
constexpr double kDegreesPerHalfTurn = 180.0;
constexpr double kPi = 3.141592502593994;
// Intermediate points one segment may add.
constexpr int kMaxSegmentPoints = 128;
// Traces of the search are at most this long; the two-stage filters use the stack for them.
constexpr int kStackSmoothPoints = 1000;

int g_smooth_method = CURVE_SMOOTH_AVERAGE_QUADRATIC;

float float_of_bits(int32_t bits) {
    float f;
    memcpy(&f, &bits, sizeof(f));
    return f;
}

int32_t bits_of_float(float f) {
    int32_t bits;
    memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// Truncates a computed coordinate into the u16 range: a point past the screen edge stays at the
// edge instead of wrapping.
uint16_t to_coordinate(float v) {
    // The negated test also sends NaN to 0, since converting NaN to an integer is undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= 65535.0f) return 65535;
    return static_cast<uint16_t>(v);
}

uint16_t clamp_coordinate(int v) {
    if (v < 0) return 0;
    if (v > 65535) return 65535;
    return static_cast<uint16_t>(v);
}

int filter_average(int p0, int p1, int p2, int p3, int p4) {
    return (p0 + p1 + p2 + p3 + p4) / 5;
}

// The weights add up to 35, and the negative outer ones can push the result outside the range of
// its inputs: 100, 0, 0, 0, 100 gives -600 / 35 = -17, which clamp_coordinate turns into 0.
int filter_quadratic(int p0, int p1, int p2, int p3, int p4) {
    return (-3 * p0 + 12 * p1 + 17 * p2 + 12 * p3 - 3 * p4) / 35;
}

int filter_binomial(int p0, int p1, int p2, int p3, int p4) {
    return (p0 + 4 * p1 + 6 * p2 + 4 * p3 + p4) >> 4;
}

typedef int (*five_point_filter)(int, int, int, int, int);

// Keys are written only for fewer than five points, where whole points are copied; otherwise out
// keeps the keys it had.
void smooth_with(const curve_point* in, curve_point* out, int n, five_point_filter filter) {
    if (n < 5) {
        for (int i = 0; i < n; ++i) out[i] = in[i];
        return;
    }
    for (int i : {0, 1, n - 2, n - 1}) {
        out[i].x = in[i].x;
        out[i].y = in[i].y;
    }
    // Reads unsmoothed neighbours from in, which is why out must be a separate array. With n = 5
    // only point 2 is filtered.
    for (int i = 2; i < n - 2; ++i) {
        const curve_point* p = in + i - 2;
        out[i].x = clamp_coordinate(filter(p[0].x, p[1].x, p[2].x, p[3].x, p[4].x));
        out[i].y = clamp_coordinate(filter(p[0].y, p[1].y, p[2].y, p[3].y, p[4].y));
    }
}

void smooth_two_stage(const curve_point* in, curve_point* out, int n, five_point_filter second) {
    curve_point stack[kStackSmoothPoints];
    curve_point* middle = stack;
    if (n > kStackSmoothPoints) {
        middle = static_cast<curve_point*>(nerith_malloc(sizeof(curve_point) * n));
        if (middle == nullptr) {
            // Without memory for the middle trace, out still gets the first stage's result.
            smooth_with(in, out, n, filter_average);
            return;
        }
    }
    // smooth_with writes no keys from five points on, so this gives them a defined value. A
    // negative n counts as 0 instead of turning into a huge size.
    memset(middle, 0, sizeof(curve_point) * (n > 0 ? n : 0));
    smooth_with(in, middle, n, filter_average);
    smooth_with(middle, out, n, second);
    if (middle != stack) nerith_free(middle);
}

}  // namespace

// Averages two estimates made by halving the exponent in the float's bits: v times an inverse
// root, and a direct root. For v = 4 they are about 1.932 and 1.976, giving 1.954. For 0 the
// second stays slightly positive, so callers can divide by the result.
float curve_sqrt(float v) {
    const int32_t b = bits_of_float(v);
    const float e1 = v * float_of_bits(kInverseRootMagic - (b >> 1));
    const float e2 = float_of_bits((b >> 1) + kHalfExponentBias);
    return (e1 + e2) * 0.5f;
}

float curve_distance(const curve_point* a, const curve_point* b) {
    const float dx = static_cast<float>(static_cast<int>(a->x) - static_cast<int>(b->x));
    const float dy = static_cast<float>(static_cast<int>(a->y) - static_cast<int>(b->y));
    return curve_sqrt(dx * dx + dy * dy);
}

float curve_trace_length(const curve_point* points, int n) {
    float length = 0.0f;
    for (int i = 0; i + 1 < n; ++i) length += curve_distance(&points[i], &points[i + 1]);
    return length;
}

float curve_trace_angle(const curve_point* a, const curve_point* b, const curve_point* c) {
    const float ux = static_cast<float>(static_cast<int>(b->x) - static_cast<int>(a->x));
    const float uy = static_cast<float>(static_cast<int>(b->y) - static_cast<int>(a->y));
    const float vx = static_cast<float>(static_cast<int>(b->x) - static_cast<int>(c->x));
    const float vy = static_cast<float>(static_cast<int>(b->y) - static_cast<int>(c->y));
    const float dot = ux * vx + uy * vy;
    // An arm of length zero gives 0 over a tiny positive value, so 0 and not NaN. The estimated
    // root lets the result pass -1 slightly: straight arms of 1 and 2 give -2 / 1.954, about
    // -1.02.
    return dot / curve_sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
}

float curve_minimum(float a, float b, float c) {
    float least = a;
    if (b < least) least = b;
    if (c < least) least = c;
    return least;
}

int curve_vector_angle(int dx, int dy) {
    const int64_t square = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy;
    if (square == 0) return 0;
    const double cosine =
        static_cast<double>(static_cast<float>(dx)) / std::sqrt(static_cast<double>(square));
    // kPi lies just below pi, so a right angle comes out slightly above 90 and truncates to 90,
    // not 89.
    const int a = static_cast<int>(std::acos(cosine) * kDegreesPerHalfTurn / kPi);
    // acos covers only 0 to 180 degrees, so the sign of dy picks the half: (0, 1) has a = 90 and
    // returns 270.
    if (dy < 1) return a;
    // A vector just below the x axis rounds to 0 degrees, not 360.
    return a == 0 ? 0 : 360 - a;
}

// One step of `step` from p toward target, along an axis when they (nearly) share it.
static curve_point step_toward(curve_point p, const curve_point* target, float step) {
    if (std::abs(static_cast<int>(p.x) - static_cast<int>(target->x)) <= 1) {
        p.y = to_coordinate(p.y < target->y ? static_cast<float>(p.y) + step
                                            : static_cast<float>(p.y) - step);
    } else if (std::abs(static_cast<int>(p.y) - static_cast<int>(target->y)) <= 1) {
        p.x = to_coordinate(p.x < target->x ? static_cast<float>(p.x) + step
                                            : static_cast<float>(p.x) - step);
    } else {
        const float d = curve_distance(&p, target);
        const float px = static_cast<float>(p.x);
        const float py = static_cast<float>(p.y);
        const float tx = static_cast<float>(target->x);
        const float ty = static_cast<float>(target->y);
        p.x = to_coordinate(px + step * (tx - px) / d);
        p.y = to_coordinate(py + step * (ty - py) / d);
    }
    p.key = 0;
    return p;
}

enum { kResampleSegment = 0, kResampleInside = 1, kResampleLast = 2, kResampleDone = 3 };

void curve_resampler_start(curve_resampler* r, const curve_point* in, int n, int max, float step) {
    r->in = in;
    r->n = n;
    r->max = max;
    r->step = step;
    r->i = 0;
    r->count = 0;
    r->made = 0;
    r->at = curve_point{0, 0, 0};
    if (n < 1 || max < 1)
        r->state = kResampleDone;
    else
        r->state = n < 2 || max < 2 ? kResampleLast : kResampleSegment;
}

bool curve_resampler_next(curve_resampler* r, curve_point* out) {
    for (;;) {
        switch (r->state) {
            case kResampleSegment:
                // One slot of max is held back for the closing point that kResampleLast gives.
                if (!(r->i < r->n - 1 && r->count < r->max - 1)) {
                    r->state = kResampleLast;
                    continue;
                }
                *out = r->in[r->i];
                ++r->count;
                r->at = r->in[r->i];
                r->made = 0;
                // Along an axis, a segment from 0 to 100 with step 30 gives 0, 30, 60 and 90; the
                // remaining 10 is within the step, and 100 follows as the next point of the input.
                if (curve_distance(&r->in[r->i], &r->in[r->i + 1]) > r->step)
                    r->state = kResampleInside;
                else
                    ++r->i;
                return true;
            case kResampleInside:
                // Points made past the room are dropped, and the segment's end comes last.
                if (r->count < r->max - 1 && r->made < kMaxSegmentPoints &&
                    curve_distance(&r->at, &r->in[r->i + 1]) > r->step) {
                    r->at = step_toward(r->at, &r->in[r->i + 1], r->step);
                    // This count ends a segment even when truncation keeps the point in place:
                    // with step 1 from (0, 0) toward (10, 10), each move of about 0.7 truncates
                    // back to 0, and kMaxSegmentPoints stops the repetition.
                    ++r->made;
                    *out = r->at;
                    ++r->count;
                    return true;
                }
                ++r->i;
                r->state = kResampleSegment;
                continue;
            case kResampleLast:
                *out = r->in[r->i];
                ++r->count;
                r->state = kResampleDone;
                return true;
            default:
                return false;
        }
    }
}

int curve_insert_points(const curve_point* in, int n, curve_point* out, int max, float step) {
    curve_resampler r;
    curve_resampler_start(&r, in, n, max, step);
    int count = 0;
    while (curve_resampler_next(&r, &out[count])) ++count;
    // The resampler gives at most max points, so a full buffer shows only as count reaching max; a
    // trace that fits exactly logs the message too.
    if (count >= max) curve_trace("curve_insert_points error: inserted_points buffer explode\n");
    return count;
}

void curve_set_smooth_method(int method) {
    // Takes effect for later curve_path_smooth calls on any trace.
    g_smooth_method = method;
}

void curve_smooth_average(const curve_point* in, curve_point* out, int n) {
    smooth_with(in, out, n, filter_average);
}

void curve_smooth_quadratic(const curve_point* in, curve_point* out, int n) {
    smooth_with(in, out, n, filter_quadratic);
}

void curve_smooth_binomial(const curve_point* in, curve_point* out, int n) {
    smooth_with(in, out, n, filter_binomial);
}

void curve_path_smooth(const curve_point* in, curve_point* out, int n) {
    switch (g_smooth_method) {
        case CURVE_SMOOTH_AVERAGE:
            curve_smooth_average(in, out, n);
            return;
        case CURVE_SMOOTH_QUADRATIC:
            curve_smooth_quadratic(in, out, n);
            return;
        case CURVE_SMOOTH_BINOMIAL:
            curve_smooth_binomial(in, out, n);
            return;
        case CURVE_SMOOTH_AVERAGE_BINOMIAL:
            smooth_two_stage(in, out, n, filter_binomial);
            return;
        default:
            // CURVE_SMOOTH_AVERAGE_QUADRATIC has no case of its own and arrives here.
            smooth_two_stage(in, out, n, filter_quadratic);
            return;
    }
}
