// The gesture matcher's geometric toolkit: an approximate square root and distances in single
// precision, polyline length, turn cosines, whole-degree directions, densifying a polyline to a
// fixed step and the five-point smoothing filters. Every rounding step is fixed so that ranks
// come out the same on every build: this library is compiled without contraction to fused
// multiply-add.
#pragma once

#include <cstdint>

// A trace point, an ideal path point or a key centre. `key` holds a key character (0 for points
// made up by densifying).
struct curve_point {
    uint16_t x;
    uint16_t y;
    uint16_t key;
};

// Smoothing methods of curve_set_smooth_method; any other value runs the average, then the
// quadratic filter.
enum {
    CURVE_SMOOTH_AVERAGE = 0,
    CURVE_SMOOTH_QUADRATIC = 1,
    CURVE_SMOOTH_BINOMIAL = 2,
    CURVE_SMOOTH_AVERAGE_QUADRATIC = 3,  // the start-up method
    CURVE_SMOOTH_AVERAGE_BINOMIAL = 4,
};

// Approximate square root of a non-negative value (a few per cent off; a tiny positive value
// for 0).
float curve_sqrt(float v);
float curve_distance(const curve_point* a, const curve_point* b);
// Sum of the distances of consecutive points, in order; 0 for fewer than 2 points.
float curve_trace_length(const curve_point* points, int n);
// Cosine of the angle at b between b - a and b - c: -1 for a straight continuation, +1 for a
// full reversal.
float curve_trace_angle(const curve_point* a, const curve_point* b, const curve_point* c);
// The least of three values; a value is replaced only by a strictly smaller one.
float curve_minimum(float a, float b, float c);
// Direction of an integer vector in whole degrees 0..359, y growing downwards (so (0, 1) is
// 270); 0 for the zero vector.
int curve_vector_angle(int dx, int dy);
// Densifies `in` so that consecutive points lie at most `step` apart, into at most `max`
// points of `out`; returns the number written (0 when there is no input or no room).
int curve_insert_points(const curve_point* in, int n, curve_point* out, int max, float step);
// The points curve_insert_points would write, one at a time, for callers that may stop early.
struct curve_resampler {
    const curve_point* in;
    int n;
    int max;
    float step;
    int i;      // the segment from in[i] to in[i + 1]
    int count;  // points given so far
    int made;   // points made inside the segment
    curve_point at;
    int state;
};
void curve_resampler_start(curve_resampler* r, const curve_point* in, int n, int max, float step);
// The next point into *out: false after the last.
bool curve_resampler_next(curve_resampler* r, curve_point* out);

// Smooths n points of `in` into `out` (which must not overlap `in`) by the global method.
void curve_path_smooth(const curve_point* in, curve_point* out, int n);
void curve_set_smooth_method(int method);
void curve_smooth_average(const curve_point* in, curve_point* out, int n);
void curve_smooth_quadratic(const curve_point* in, curve_point* out, int n);
void curve_smooth_binomial(const curve_point* in, curve_point* out, int n);
