#include "gesture/critical_points.h"

#include <cstdlib>
#include <cstring>

#include "dictionary/nerith_memory.h"

namespace {

// Turn ratio above which a point turns.
constexpr float kTurnRatio = 0.4f;
// A turn closer than this many points to the previous critical point is the same corner.
constexpr int32_t kMinTurnSpacing = 14;
constexpr int32_t kInitialCapacity = 8;
// near of the first critical point, which has no way behind it.
constexpr int32_t kNoApproach = 1000;
// Starting values of the boxes' maxima and minima.
constexpr uint16_t kBoxMinStart = 8000;

bool alloc_arrays(critical_point* p, int32_t keys) {
    const size_t n = keys > 0 ? static_cast<size_t>(keys) : 1;
    p->dist = static_cast<float*>(nerith_malloc(sizeof(float) * n));
    p->near = static_cast<int32_t*>(nerith_malloc(sizeof(int32_t) * n));
    p->near_index = static_cast<int32_t*>(nerith_malloc(sizeof(int32_t) * n));
    return p->dist != nullptr && p->near != nullptr && p->near_index != nullptr;
}

void free_arrays(critical_point* p) {
    nerith_free(p->dist);
    nerith_free(p->near);
    nerith_free(p->near_index);
}

bool grow(criticalPointTable* table) {
    const int32_t room = table->capacity * 2;
    void* grown = nerith_realloc(table->points, sizeof(critical_point) * room);
    if (grown == nullptr) return false;
    table->points = static_cast<critical_point*>(grown);
    for (int32_t i = table->capacity; i < room; ++i) {
        memset(&table->points[i], 0, sizeof(critical_point));
        if (!alloc_arrays(&table->points[i], table->key_count)) {
            // Keep the records whose arrays are complete; the failed one is freed.
            free_arrays(&table->points[i]);
            table->capacity = i;
            return false;
        }
    }
    table->capacity = room;
    return true;
}

// The point between `from` and `to` (inclusive) with the greatest ratio whose row is the one an
// excursion from row `last` to row `next` passes through; -1 when none.
int find_excursion(int32_t last, int32_t next, int from, int to, const float* ratios,
                   const int32_t* rows) {
    int32_t wanted;
    bool any_other;
    if (next == last) {
        any_other = true;
        wanted = last;
    } else if ((last == 1 && next == 2) || (last == 2 && next == 1)) {
        any_other = false;
        wanted = 0;
    } else if ((last == 0 && next == 1) || (last == 1 && next == 0)) {
        any_other = false;
        wanted = 2;
    } else {
        return -1;
    }
    int at = -1;
    float best = -1.0f;
    for (int i = from; i <= to; ++i) {
        const bool row_ok = any_other ? rows[i] != wanted : rows[i] == wanted;
        if (row_ok && ratios[i] > best) {
            best = ratios[i];
            at = i;
        }
    }
    return at;
}

void fill_key_distances(criticalPointTable* table, const curve_layout* layout,
                        const curve_point* smoothed, int32_t point_max_distance,
                        int32_t path_max_distance) {
    const int32_t keys =
        layout->key_count < table->key_count ? layout->key_count : table->key_count;
    const float cap = static_cast<float>(point_max_distance);
    for (int32_t c = 0; c < table->used; ++c) {
        critical_point* cp = &table->points[c];
        const curve_point at = {cp->x, cp->y, cp->key};
        const int32_t from = c > 0 ? table->points[c - 1].index + 1 : 0;
        for (int32_t k = 0; k < keys; ++k) {
            curve_point centre;
            curve_key_by_index(&centre, layout, k);
            const float d = curve_distance(&at, &centre);
            cp->dist[k] = d > cap ? cap : d;
            if (c == 0) {
                cp->near[k] = kNoApproach;
                cp->near_index[k] = -1;
                continue;
            }
            cp->near[k] = path_max_distance;
            cp->near_index[k] = -1;
            for (int32_t p = from; p < cp->index; ++p) {
                const int32_t d_p = static_cast<int32_t>(curve_distance(&smoothed[p], &centre));
                if (d_p < cp->near[k]) {
                    cp->near[k] = d_p;
                    cp->near_index[k] = p;
                }
            }
        }
    }
}

void fill_boxes(criticalPointTable* table, const curve_point* densified, int n) {
    for (int i = 0; i < n; ++i) {
        uint16_t max_x = 0, min_x = kBoxMinStart, max_y = 0, min_y = kBoxMinStart;
        const int last = i + 1 < n ? i + 1 : n - 1;
        for (int j = i >= 2 ? i - 2 : 0; j <= last; ++j) {
            if (densified[j].x > max_x) max_x = densified[j].x;
            if (densified[j].x < min_x) min_x = densified[j].x;
            if (densified[j].y > max_y) max_y = densified[j].y;
            if (densified[j].y < min_y) min_y = densified[j].y;
        }
        table->max_x[i] = max_x;
        table->min_x[i] = min_x;
        table->max_y[i] = max_y;
        table->min_y[i] = min_y;
    }
    table->point_count = n;
}

int direction(const curve_point* from, const curve_point* to) {
    return curve_vector_angle(static_cast<int>(to->x) - static_cast<int>(from->x),
                              static_cast<int>(to->y) - static_cast<int>(from->y));
}

// From the first point to the first one on another key, and from the last one on another key
// to the last point. A trace that never leaves a key measures its whole span.
void fill_directions(criticalPointTable* table, const curve_point* b, int n) {
    int k = 1;
    while (k < n - 1 && b[k].key == b[0].key) ++k;
    int m = n - 2;
    while (m > 0 && b[m].key == b[n - 1].key) --m;
    table->start_direction = n > 1 ? direction(&b[0], &b[k]) : 0;
    table->end_direction = n > 1 ? direction(&b[m], &b[n - 1]) : 0;
}

void find_rows(criticalPointTable* table, const curve_layout* layout, const curve_point* a, int n) {
    table->rows[0] = static_cast<int8_t>(curve_get_row(layout, &a[0]));
    table->row_count = 1;
    for (int i = 1; i < n && table->row_count < CURVE_MAX_TRACE_ROWS; ++i) {
        const int8_t r = static_cast<int8_t>(curve_get_row(layout, &a[i]));
        if (r != table->rows[table->row_count - 1]) table->rows[table->row_count++] = r;
    }
}

bool reverses(int d0, int d1) {
    return static_cast<int64_t>(d0) * d1 < 0;
}

uint32_t is_straight(const criticalPointTable* table, const curve_point* a, int n) {
    if (n <= 2) return 1;
    for (int i = 0; i + 2 < n; ++i) {
        if (reverses(a[i + 1].x - a[i].x, a[i + 2].x - a[i + 1].x)) return 0;
        if (table->row_count > 1 && reverses(a[i + 1].y - a[i].y, a[i + 2].y - a[i + 1].y)) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

criticalPointTable* criticalPointTable_init(const curve_layout* layout) {
    criticalPointTable* table =
        static_cast<criticalPointTable*>(nerith_malloc(sizeof(criticalPointTable)));
    if (table == nullptr) return nullptr;
    memset(table, 0, sizeof(*table));
    table->key_count = layout->key_count;
    table->points =
        static_cast<critical_point*>(nerith_malloc(sizeof(critical_point) * kInitialCapacity));
    if (table->points == nullptr) {
        nerith_free(table);
        return nullptr;
    }
    memset(table->points, 0, sizeof(critical_point) * kInitialCapacity);
    table->capacity = kInitialCapacity;
    for (int32_t i = 0; i < kInitialCapacity; ++i) {
        if (!alloc_arrays(&table->points[i], table->key_count)) {
            criticalPointTable_deinit(table);
            return nullptr;
        }
    }
    return table;
}

void criticalPointTable_deinit(criticalPointTable* table) {
    if (table == nullptr) return;
    for (int32_t i = 0; i < table->capacity; ++i) free_arrays(&table->points[i]);
    nerith_free(table->points);
    nerith_free(table);
}

int criticalPointTable_add(const curve_layout* layout, criticalPointTable* table,
                           const curve_point* at, int32_t type, int32_t index, int32_t row,
                           float turn_ratio) {
    (void)layout;  // the per-key arrays are sized by the table's own key count
    if (table->used == table->capacity && !grow(table)) return -1;
    critical_point* p = &table->points[table->used++];
    p->x = at->x;
    p->y = at->y;
    p->key = at->key;
    p->type = type;
    p->index = index;
    p->row = row;
    p->turn_ratio = turn_ratio;
    if (type != CURVE_POINT_ROW_EXCURSION) ++table->count;
    return 0;
}

float curve_turn_ratio(const curve_point* p, const curve_point* q, const curve_point* r) {
    const int bend = std::abs(p->x + r->x - 2 * q->x) + std::abs(p->y + r->y - 2 * q->y);
    const int span = std::abs(r->x - p->x) + std::abs(r->y - p->y);
    return static_cast<float>(bend) / static_cast<float>(span);
}

float curve_point_turn_ratio(const curve_layout* layout, const curve_point* trace, int n, int i) {
    if (i < 1 || i + 1 >= n) return 0.0f;
    // A wobble within one key is judged over the wider neighbours.
    if (i >= 3 && i + 2 < n && curve_is_same_key(layout, &trace[i - 1], &trace[i + 1]) &&
        curve_is_same_key(layout, &trace[i - 1], &trace[i])) {
        return curve_turn_ratio(&trace[i - 2], &trace[i], &trace[i + 2]);
    }
    return curve_turn_ratio(&trace[i - 1], &trace[i], &trace[i + 1]);
}

int curve_is_turn(float ratio) {
    return ratio > kTurnRatio ? 1 : 0;
}

void criticalPoints_doExtract(criticalPointTable* table, const curve_layout* layout,
                              const curve_point* densified, const curve_point* smoothed, int n,
                              int32_t point_max_distance, int32_t path_max_distance) {
    const curve_point* a = smoothed;
    if (n > CURVE_MAX_TRACE_POINTS) n = CURVE_MAX_TRACE_POINTS;
    table->count = 0;
    table->used = 0;
    table->trace_length = 0.0f;
    if (n <= 0) {
        table->point_count = 0;
        table->start_direction = 0;
        table->end_direction = 0;
        table->straight = 1;
        table->row_count = 0;
        return;
    }
    find_rows(table, layout, a, n);
    table->straight = is_straight(table, a, n);

    const int32_t start_row = curve_get_row(layout, &a[0]);
    int s = 1;
    while (s < n && a[s].key == a[0].key) ++s;
    if (s == n) {
        criticalPointTable_add(layout, table, &a[0], CURVE_POINT_SINGLE, 0, start_row, 0.0f);
    } else {
        int end_run = n - 1;
        while (end_run > 0 && a[end_run - 1].key == a[n - 1].key) --end_run;
        const int e = end_run - 1;
        float ratios[CURVE_MAX_TRACE_POINTS];
        int32_t rows[CURVE_MAX_TRACE_POINTS];
        for (int i = 0; i < n; ++i) {
            ratios[i] = 0.0f;
            rows[i] = start_row;
        }
        criticalPointTable_add(layout, table, &a[0], CURVE_POINT_START, 0, start_row, 0.0f);

        int32_t reference_row = start_row;
        bool row_changed = false;
        int i = s;
        while (i <= e) {
            const int32_t r = curve_get_row(layout, &a[i]);
            const float t = curve_point_turn_ratio(layout, a, n, i);
            ratios[i] = t;
            rows[i] = r;
            if (r != reference_row) row_changed = true;
            if (!(t > kTurnRatio && i > s)) {
                ++i;
                continue;
            }
            // A turn region: up to the first point past it that neither turns nor stays on
            // the key the turn started from.
            const vqunicode_t entry_key = a[i - 1].key;
            float best = t;
            int best_at = i;
            int32_t best_row = r;
            int region_end = i;
            int32_t previous_row = r;
            for (int j = i + 1; j < e; ++j) {
                rows[j] = previous_row;
                const float tj = curve_point_turn_ratio(layout, a, n, j);
                ratios[j] = tj;
                const int32_t rj = curve_get_row(layout, &a[j]);
                if (rj != reference_row) row_changed = true;
                previous_row = rj;
                if (tj > best) {
                    best = tj;
                    best_at = j;
                    best_row = rj;
                }
                region_end = j;
                if (!(tj > kTurnRatio) && a[j].key != entry_key) break;
            }
            const int32_t last_index = table->points[table->used - 1].index;
            const int32_t last_row = table->points[table->used - 1].row;
            if (best_at - last_index < kMinTurnSpacing) {
                row_changed = false;
                i = region_end + 1;
                continue;
            }
            reference_row = best_row;
            if (row_changed) {
                const int at =
                    find_excursion(last_row, best_row, last_index + 1, best_at - 1, ratios, rows);
                if (at >= 0) {
                    criticalPointTable_add(layout, table, &a[at], CURVE_POINT_ROW_EXCURSION, at,
                                           rows[at], ratios[at]);
                }
            }
            criticalPointTable_add(layout, table, &a[best_at], CURVE_POINT_TURN, best_at, best_row,
                                   best);
            row_changed = false;
            i = region_end + 1;
        }

        const int32_t last_index = table->points[table->used - 1].index;
        const int32_t last_row = table->points[table->used - 1].row;
        const int32_t end_row = curve_get_row(layout, &a[n - 1]);
        for (int j = last_index + 1; j <= e; ++j) {
            rows[j] = curve_get_row(layout, &a[j]);
            ratios[j] = curve_point_turn_ratio(layout, a, n, j);
        }
        const int at = find_excursion(last_row, end_row, last_index + 1, e, ratios, rows);
        if (at >= 0) {
            criticalPointTable_add(layout, table, &a[at], CURVE_POINT_ROW_EXCURSION, at, rows[at],
                                   ratios[at]);
        }
        criticalPointTable_add(layout, table, &a[n - 1], CURVE_POINT_END, n - 1, end_row, 0.0f);
    }
    fill_key_distances(table, layout, a, point_max_distance, path_max_distance);
    fill_boxes(table, densified, n);
    fill_directions(table, densified, n);
}
