// A trace reduced to its critical points (start, end, sharp turns, row excursions between
// turns), with each point's distance from every key and how close the trace came to every key
// since the previous point; and the trace's per-point boxes, rows, directions and straightness.
// One table per gesture context, refilled by every search.
#pragma once

#include <cstdint>

#include "gesture/curve_geometry.h"
#include "gesture/curve_layout.h"

enum {
    CURVE_POINT_START = 0,
    CURVE_POINT_END = 1,
    CURVE_POINT_ROW_EXCURSION = 2,
    CURVE_POINT_TURN = 3,
    CURVE_POINT_SINGLE = 4,  // a trace that never leaves its first key
};

enum {
    CURVE_MAX_TRACE_POINTS = 1000,  // of a densified trace; the table's boxes hold this many
    CURVE_MAX_TRACE_ROWS = 8,
};

struct critical_point {
    uint16_t x;
    uint16_t y;
    uint16_t key;
    int32_t type;
    int32_t index;  // in the smoothed trace
    int32_t row;
    float turn_ratio;
    float* dist;          // per key: distance to the key's centre, capped at pointMaxDistance
    int32_t* near;        // per key: closest approach since the previous point (or the cap)
    int32_t* near_index;  // per key: the trace point of that approach, or -1
};

struct criticalPointTable {
    int32_t count;  // critical points other than row excursions
    int32_t used;
    int32_t capacity;
    critical_point* points;
    float trace_length;  // set by the search
    int32_t start_direction;
    int32_t end_direction;
    uint16_t max_x[CURVE_MAX_TRACE_POINTS];  // of densified points i - 2 .. i + 1
    uint16_t min_x[CURVE_MAX_TRACE_POINTS];
    uint16_t max_y[CURVE_MAX_TRACE_POINTS];
    uint16_t min_y[CURVE_MAX_TRACE_POINTS];
    int32_t point_count;
    uint32_t straight;                  // never reverses direction, or at most two points
    int8_t rows[CURVE_MAX_TRACE_ROWS];  // rows visited in order
    int8_t row_count;
    int32_t key_count;  // length of every record's per-key arrays
};

// Null when memory runs out.
criticalPointTable* criticalPointTable_init(const curve_layout* layout);
void criticalPointTable_deinit(criticalPointTable* table);
// Fills the table from one trace given before (`densified`) and after smoothing, n points each
// (at most CURVE_MAX_TRACE_POINTS are read), their key fields set.
void criticalPoints_doExtract(criticalPointTable* table, const curve_layout* layout,
                              const curve_point* densified, const curve_point* smoothed, int n,
                              int32_t point_max_distance, int32_t path_max_distance);
// Appends a record, doubling the room when full; -1 when memory runs out.
int criticalPointTable_add(const curve_layout* layout, criticalPointTable* table,
                           const curve_point* at, int32_t type, int32_t index, int32_t row,
                           float turn_ratio);
float curve_turn_ratio(const curve_point* p, const curve_point* q, const curve_point* r);
float curve_point_turn_ratio(const curve_layout* layout, const curve_point* trace, int n, int i);
int curve_is_turn(float ratio);
