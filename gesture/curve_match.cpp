/*
 * Turns a finger trace into ranked word candidates. curve_search_result drives it: the trace is
 * cleaned, resampled and smoothed, its critical points are extracted, and a query built from them
 * is put to the main and user word sources, which fill the context's result heap. Each candidate
 * is then measured twice against the trace, by curve_dtw on sampled points and by
 * curve_path_factor on its keys and the critical points, before scoring and reordering. The
 * parameters, layout, critical points and heap belong to the owner's context, so a search
 * overwrites the results of the one before it.
 */
#include "gesture/curve_match.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dictionary/chinese/nbd_stroke_code.h"
#include "dictionary/trie/bitset.h"
#include "dictionary/wchar_utils.h"
#include "gesture/curve_main_dict.h"
#include "gesture/curve_parameter.h"
#include "gesture/curve_pinyin.h"
#include "gesture/curve_query.h"
#include "gesture/curve_result.h"
#include "gesture/curve_score.h"
#include "gesture/curve_user_dict.h"
#include "gesture/nerith_curve.h"

namespace {

constexpr float kDensifyStep = 32.0f;
constexpr float kLeastIdealStep = 4.0f;
constexpr float kStraightKeyRadius = 5.0f;
constexpr int32_t kHistoryPredictions = 100;
constexpr float kFullMatchDtw = 0.2f;
constexpr vqunicode_t kSeparator = '`';

// Weight of a matched critical point in curve_path_factor's average. A type without a case gets 0,
// so matching it adds neither cost nor weight.
float type_weight(int32_t type) {
    switch (type) {
        case CURVE_POINT_START:
            return 3.0f;
        case CURVE_POINT_END:
            return 2.0f;
        case CURVE_POINT_ROW_EXCURSION:
            return 1.5f;
        case CURVE_POINT_TURN:
            return 2.0f;
        default:
            return 0.0f;
    }
}

// Marks a key accepted as merely passed over. path_key asks for travel order only when the key
// before carries this mark.
constexpr int8_t kPathKeyMark = 6;

// Working arrays of one search, kept per thread. The candidate loop overwrites smoothed, so
// whatever needs the smoothed trace (first key, end keys, critical points) has to be taken before
// that loop starts.
struct search_buffers {
    curve_point cleaned[CURVE_MAX_TRACE_POINTS];
    curve_point densified[CURVE_MAX_TRACE_POINTS];
    curve_point smoothed[CURVE_MAX_TRACE_POINTS];  // later the resampled ideal path
};

// True when no two successive steps point in opposite directions on either axis. A zero step gives
// a product of 0 and does not count as a reversal; fewer than three points are always monotone.
bool monotone(const curve_point* p, int m) {
    for (int i = 0; i + 2 < m; ++i) {
        const int64_t ax = p[i + 1].x - p[i].x, bx = p[i + 2].x - p[i + 1].x;
        const int64_t ay = p[i + 1].y - p[i].y, by = p[i + 2].y - p[i + 1].y;
        if (ax * bx < 0 || ay * by < 0) return false;
    }
    return true;
}

int angle_between(const curve_point& from, const curve_point& to) {
    return curve_vector_angle(static_cast<int>(to.x) - from.x, static_cast<int>(to.y) - from.y);
}

// Fills the spelling hints shown with pinyin results. An active filter becomes the only hint;
// otherwise the distinct first syllables of the candidates are taken in record order until the
// list is full, so this has to run after the final reordering.
void fill_hints(curve_result* heap, const curve_input* input) {
    filter_spelling_list& hints = heap->hints;
    // The filter copy below writes no terminator and relies on this clearing.
    memset(&hints, 0, sizeof(hints));
    if (input->chinese != nullptr && input->chinese->filter[0] != 0) {
        // A hint holds six units: a longer filter is cut.
        int n = 0;
        while (n < CURVE_MAX_HINT_UNITS && input->chinese->filter[n] != 0) {
            hints.entries[0].spelling[n] = input->chinese->filter[n];
            ++n;
        }
        hints.entries[0].exact = 1;
        hints.count = 1;
        return;
    }
    for (int32_t i = 0; i < heap->count && hints.count < VQ_SPELLING_LIST_SIZE; ++i) {
        const curve_candidate& c = heap->records[i];
        if (c.key_string == nullptr) continue;
        vqunicode_t first[VQ_SPELLING_SIZE];
        const int more = get_first_yin(c.key_string, first, VQ_SPELLING_SIZE);
        // A prediction gives a hint only when get_first_yin returned nonzero; a full match gives
        // one either way.
        if (c.is_predict && !more) continue;
        bool seen = false;
        for (int h = 0; h < hints.count && !seen; ++h)
            seen = wchar_cmp(hints.entries[h].spelling, first) == 0;
        if (seen) continue;
        wchar_cpy(hints.entries[hints.count].spelling, first);
        hints.entries[hints.count].exact = 1;
        ++hints.count;
    }
}

}  // namespace

// Range of ideal word lengths worth searching for a trace of length t. Short traces get a wider
// range, and only one of the two widenings applies. With factors 0.5 and 2, t = 400 over four rows
// gives 200..800, widened to 160..1120; t = 300 over two rows and not straight gives 150..600, of
// which only the top grows, to 720.
void curve_length_range(float t, int row_count, int straight, float min_factor, float max_factor,
                        int32_t* low, int32_t* high) {
    int32_t lo = static_cast<int32_t>(t * min_factor);
    int32_t hi = static_cast<int32_t>(t * max_factor);
    if (t < 500.0f && row_count > 3) {
        lo = static_cast<int32_t>(lo * 0.8);
        hi = static_cast<int32_t>(hi * 1.4);
    } else if (t < 400.0f && !straight) {
        hi = static_cast<int32_t>(hi * 1.2);
    }
    *low = lo;
    *high = hi;
}

// Time-warping distance between the n trace points and the k ideal points, returned as a natural
// logarithm: a total of 1 gives 0 and smaller totals are negative. When the counts differ by more
// than the band, the result is the logarithm of the unreached value.
float curve_dtw(const curve_point* trace, int n, const curve_point* ideal, int k,
                const curve_dtw_weights& weights) {
    // Two rows of the matrix: a cell outside the band keeps the unreached value, so only the
    // band and the cell left of it are ever written.
    float rows[2][CURVE_MAX_TRACE_POINTS + 1];
    if (k > CURVE_MAX_TRACE_POINTS) k = CURVE_MAX_TRACE_POINTS;
    for (int j = 0; j <= k; ++j) rows[0][j] = rows[1][j] = CURVE_DTW_UNREACHED;
    rows[0][0] = 0.0f;
    const int last_row = n < CURVE_MAX_TRACE_POINTS - 1 ? n : CURVE_MAX_TRACE_POINTS - 1;
    for (int i = 1; i <= last_row; ++i) {
        float* prev = rows[(i - 1) & 1];
        float* cur = rows[i & 1];
        const int lo = i - CURVE_DTW_BAND > 1 ? i - CURVE_DTW_BAND : 1;
        const int hi = i + CURVE_DTW_BAND < k ? i + CURVE_DTW_BAND : k;
        // The row buffer still holds the row from two steps back. Without this reset, row 2 would
        // see the 0 that row 0 keeps in cell 0 and could start a path there for free. The right
        // edge needs no reset, because the band only moves right and the cell beyond it has never
        // been written.
        cur[lo - 1] = CURVE_DTW_UNREACHED;
        for (int j = lo; j <= hi; ++j) {
            // Distance inside the key radius is free: with a radius of 5, a point 30 away costs 25
            // and one 4 away costs 0.
            float cost = curve_distance(&trace[i - 1], &ideal[j - 1]) - weights.key_radius;
            if (cost < 0.0f) cost = 0.0f;
            if (n != 1) {
                // Points near both ends of the trace are weighted in pairs. The limits on n keep
                // the pairs apart: with n = 8, points 1 and 8 take w[0], 2 and 7 w[1], 3 and 6
                // w[2], 4 and 5 w[3]; with n = 3 the middle point stays unweighted.
                if (i == 1 || i == n) cost *= weights.w[0];
                if (n > 3 && (i == 2 || i == n - 1)) cost *= weights.w[1];
                if (n > 5 && (i == 3 || i == n - 2)) cost *= weights.w[2];
                if (n > 7 && (i == 4 || i == n - 3)) cost *= weights.w[3];
            }
            cur[j] = curve_minimum(prev[j], cur[j - 1], prev[j - 1]) + cost;
        }
    }
    float value = CURVE_DTW_UNREACHED;
    // The band test matters for reading too: with k far below n, cell k would still hold a value
    // from an earlier row.
    if (n >= 1 && n <= last_row && std::abs(k - n) <= CURVE_DTW_BAND) value = rows[n & 1][k];
    if (value == 0.0f) return -10.0f;
    return static_cast<float>(std::log(static_cast<double>(value)));
}

// Aligns the candidate's u keys (layout indexes K) with the c critical points in one forward walk,
// j over keys and k over points, without backtracking. S gathers cost and W weight; the result is
// S / W, lower being better, or CURVE_FAILED_PATH. Two keys on two points at distances 10 and 20
// give (3 * 10 + 2 * 20) / 5 = 14.
float curve_path_factor(const criticalPointTable* table, const curve_layout* layout,
                        const int32_t* K, int u, const curve_align_parameters& a) {
    const int c = table->used;
    if (u < 1 || c < 1) return CURVE_FAILED_PATH;
    for (int j = 0; j < u; ++j) {
        // curve_index_by_key can yield a negative index for a key the layout lacks; it has to be
        // refused before it indexes the distance arrays.
        if (K[j] < 0 || K[j] >= table->key_count) return CURVE_FAILED_PATH;
    }
    const critical_point* Q = table->points;
    const float PMD = a.point_max_distance;
    const float PaMD = a.path_max_distance;
    int8_t mark[CURVE_MAX_ALIGN_KEYS + 1];  // by key index and by critical-point index
    memset(mark, 0, sizeof(mark));
    // The first key is always paired with the first point, at weight 3, so the walk starts at
    // index 1 on both sides.
    float S = 3.0f * Q[0].dist[K[0]];
    float W = 3.0f;
    int misses = 0;
    int skips = 0;
    int j = 1;
    int k = 1;
    if (a.miss_limit <= 0) return CURVE_FAILED_PATH;
    if (u > CURVE_MAX_ALIGN_KEYS) return CURVE_FAILED_PATH;
    // A key passed between critical points, or a miss when it comes out of order.
    auto path_key = [&](float e) {
        if (e < PaMD) {
            // Order is judged by the keys' nearest positions recorded at point k: both must exist,
            // and this key's may not come before the previous key's.
            const bool in_order = Q[k].near_index[K[j]] != -1 && Q[k].near_index[K[j - 1]] != -1 &&
                                  Q[k].near_index[K[j]] >= Q[k].near_index[K[j - 1]];
            if (mark[j - 1] != kPathKeyMark || in_order) {
                S += a.punish * e * 0.5f;
                mark[j] = kPathKeyMark;
                W += 0.5f;
            } else {
                S += a.loose * PaMD;
                ++misses;
            }
        } else {
            S += a.loose * e;
            ++misses;
        }
        ++j;
    };
    if (u > 1 && c > 1) {
        for (;;) {
            const float d = Q[k].dist[K[j]];
            // With no next key, PMD stands in for its distance, so the current key cannot lose the
            // comparison below.
            const float dn = j + 1 < u ? Q[k].dist[K[j + 1]] : PMD;
            // The last key and the last point are paired however far apart they are; the distance
            // is simply charged at weight 2.
            if (j + 1 == u && k + 1 == c) {
                S += 2.0f * d;
                mark[j] = 1;
                W += 2.0f;
                j = u;
                k = c;
                break;
            }
            // A distance equal to PMD counts as no match. Otherwise the point goes to the current
            // key only if the next key is not closer to it.
            if (d != PMD && d <= dn) {
                // Keys are used up while points remain. k stays where it is, so the tail of the
                // function charges the points left over.
                if (j + 1 >= u) {
                    ++j;
                    break;
                }
                // Only the last point remains but more keys follow: this key passes without cost
                // and the point is kept for the last key.
                if (k + 1 >= c) {
                    ++j;
                } else if (Q[k + 1].dist[K[j + 1]] < PMD ||
                           static_cast<float>(Q[k + 1].near[K[j + 1]]) < PaMD) {
                    // The point is used up only because the next key also fits the next point.
                    // Otherwise the key is treated as passed over and the point stays available
                    // for a later key.
                    const float w = type_weight(Q[k].type);
                    S += d * w;
                    mark[k] = static_cast<int8_t>(Q[k].type);
                    W += w;
                    ++j;
                    ++k;
                } else {
                    path_key(static_cast<float>(Q[k].near[K[j]]));
                }
            } else {
                const float e = static_cast<float>(Q[k].near[K[j]]);
                curve_point mid{};
                if (e >= PaMD) {
                    curve_point p;
                    curve_point q;
                    curve_key_by_index(&p, layout, K[j - 1]);
                    curve_key_by_index(&q, layout, K[j]);
                    mid.x = static_cast<uint16_t>(p.x / 2 + q.x / 2);
                    mid.y = static_cast<uint16_t>(p.y / 2 + q.y / 2);
                }
                curve_point here{Q[k].x, Q[k].y, 0};
                if (e < PaMD) {
                    path_key(e);
                } else if (k + 1 < c && Q[k].type == CURVE_POINT_ROW_EXCURSION &&
                           static_cast<float>(Q[k + 1].near[K[j]]) < PMD) {
                    // An excursion point is stepped over when the key lies near the next point.
                    // The cost rises but W does not, so the whole charge weighs on the average.
                    S += PaMD;
                    ++k;
                } else if (k + 1 < c &&
                           (Q[k + 1].dist[K[j]] < PMD ||
                            static_cast<float>(Q[k + 1].near[K[j]]) < PaMD) &&
                           curve_distance(&mid, &here) < 30.0f && skips <= 1 &&
                           Q[k].turn_ratio < 0.5f) {
                    // The point is taken as a stray bend between two keys: the key fits the next
                    // point, this one lies within 30 of the midpoint between the keys, and its
                    // turn ratio is low. At most two points per candidate are skipped this way.
                    curve_point next{Q[k + 1].x, Q[k + 1].y, 0};
                    S += a.punish * curve_distance(&mid, &next) * 0.5f;
                    ++skips;
                    ++k;
                } else {
                    S += a.loose * e;
                    ++misses;
                    ++j;
                }
            }
            // Besides ending the walk, the limit on k keeps the writes to mark inside its array.
            if (j >= u || k > CURVE_MAX_ALIGN_KEYS - 1 || k >= c) break;
            if (misses >= a.miss_limit) return CURVE_FAILED_PATH;
        }
        // Repeated because the breaks above leave the loop before its own miss check.
        if (misses >= a.miss_limit) return CURVE_FAILED_PATH;
    }
    // A trace that stays on one row rules out words with a key more than one row away: a trace on
    // row 1 accepts rows 0 to 2.
    if (table->row_count == 1) {
        for (int i = 0; i < u; ++i) {
            curve_point centre;
            curve_key_by_index(&centre, layout, K[i]);
            if (std::abs(curve_get_row(layout, &centre) - table->rows[0]) > 1)
                return CURVE_FAILED_PATH;
        }
    }
    // Every key has to be consumed; leftover points are only charged. With k = 2 and c = 4, point
    // 2 adds loose * PaMD at weight 0.5, and the last point adds weight 2 without cost. A single
    // key against several points ends up here as well, since it skips the walk.
    if (j != u) return CURVE_FAILED_PATH;
    if (k == c) return S / W;
    for (int i = k; i <= c - 2; ++i) {
        S += a.loose * PaMD;
        W += 0.5f;
    }
    W += 2.0f;
    return S / W;
}

void curve_promote_full_match(curve_result* heap) {
    curve_candidate* r = heap->records;
    // Nothing is reordered when the top record is already a full match.
    if (heap->count < 2 || !(r[0].is_predict || r[0].short_cut)) return;
    for (int32_t i = 1; i < heap->count; ++i) {
        if (r[i].is_predict || r[i].short_cut) continue;
        if (r[i].dtw_value < kFullMatchDtw) curve_candidate_swap(&r[0], &r[1]);
        return;
    }
}

// Splits a reading into zero-terminated syllables closed by an extra zero: "ni`hao" becomes ni, 0,
// hao, 0, 0. A reading too long for `room` units is cut: with room 6, only "ni`h" is copied before
// the two zeros. With room below 2 nothing is written.
void curve_evidence_from_reading(const vqunicode_t* reading, vqunicode_t* out, int room) {
    // Room for the last syllable's terminator and the closing one.
    int n = 0;
    for (; reading[n] != 0 && n + 2 < room; ++n) out[n] = reading[n] == kSeparator ? 0 : reading[n];
    if (room >= 2) {
        out[n] = 0;
        out[n + 1] = 0;
    }
}

// Runs one search and returns the number of candidates left in the context's heap, 0 when the
// trace is empty or no word fits. The order of the steps matters: the query needs the critical
// points, and scoring needs the ranges over all candidates.
int curve_search_result(curve_owner* owner, const curve_input* input) {
    curve_context* ctx = owner->context;
    curve_result* heap = ctx->results;
    const curve_layout* L = ctx->current_layout;
    const curve_parameter* P = ctx->parameters;
    criticalPointTable* T = ctx->critical_points;
    const uint32_t type = owner->handle->dictionary_type;
    // Results and history marks are cleared before the empty-input return, so an empty trace does
    // not leave the previous search's candidates behind.
    curve_result_empty(heap);
    ctx->history_marks = 0;
    if (ctx->user_word_marks != nullptr) bitset_clear(ctx->user_word_marks);
    if (input->points == nullptr || input->point_count == 0) return 0;

    static thread_local search_buffers b;
    // 1-2: clean, densify, smooth, key every point.
    int cleaned = 0;
    for (uint32_t i = 0; i < input->point_count && cleaned < CURVE_MAX_TRACE_POINTS; ++i) {
        const curve_trace_point& p = input->points[i];
        // Only successive repeats are dropped: (5,5), (5,5), (7,5) leaves two points, while a
        // later return to (5,5) is kept.
        if (cleaned > 0 && b.cleaned[cleaned - 1].x == p.x && b.cleaned[cleaned - 1].y == p.y)
            continue;
        b.cleaned[cleaned++] = curve_point{p.x, p.y, 0};
    }
    const int n =
        curve_insert_points(b.cleaned, cleaned, b.densified, CURVE_MAX_TRACE_POINTS, kDensifyStep);
    if (n <= 0) return 0;
    memset(b.smoothed, 0, sizeof(b.smoothed));
    curve_path_smooth(b.densified, b.smoothed, n);
    for (int i = 0; i < n; ++i) {
        b.densified[i].key = curve_point2key(L, &b.densified[i]);
        b.smoothed[i].key = curve_point2key(L, &b.smoothed[i]);
    }
    // 3: the last three keys walked over.
    vqunicode_t last_keys[3];
    int last_count = 0;
    for (int i = n - 1; i >= 0 && last_count < 3; --i) {
        // Collected from the end backwards, so last_keys[0] is the final key. A path over q, q, w,
        // e, e, r gives r, e, w.
        if (last_count == 0 || b.smoothed[i].key != last_keys[last_count - 1])
            last_keys[last_count++] = b.smoothed[i].key;
    }
    // 4-5: length, parameters for it, critical points.
    const float t = static_cast<float>(static_cast<int32_t>(curve_trace_length(b.densified, n)));
    // These limits are looked up by trace length, so t has to be measured on the densified trace
    // first.
    const int32_t loose_points = curve_point_loose_factor(P, t);
    const int32_t pmd = curve_point_max_distance(P, t);
    const int32_t pamd = curve_path_max_distance(P, t);
    // Reads the keys just set on both point arrays. The corner count, row count and straight flag
    // it leaves in T shape the query below.
    criticalPoints_doExtract(T, L, b.densified, b.smoothed, n, pmd, pamd);
    T->trace_length = t;
    // 6-8: the query.
    curve_query q;
    memset(&q, 0, sizeof(q));
    q.first_key = b.smoothed[0].key;
    curve_get_neighbor(L, &b.smoothed[0], pmd, q.start_keys);
    // The end of the trace is searched with twice the radius of the start, admitting more last
    // keys.
    const int ends = curve_get_neighbor(L, &b.smoothed[n - 1], 2 * pmd, q.end_keys);
    // The third key from the end is also accepted as a last key, which covers a trace that ran
    // past its target. The room check leaves a slot for the closing 0, at which
    // curve_for_each_bucket stops.
    if (last_count == 3 && !curve_key_listed(q.end_keys, CURVE_END_KEYS, last_keys[2]) &&
        ends < CURVE_END_KEYS - 1) {
        q.end_keys[ends] = last_keys[2];
        q.end_keys[ends + 1] = 0;
    }
    curve_length_range(t, T->row_count, T->straight, curve_min_path_factor(P, t),
                       curve_max_path_factor(P, t), &q.low_length, &q.high_length);
    q.low_turns = 2;
    // With 4 critical points and a loose factor of 3, corner buckets 2 to 7 are searched;
    // curve_for_each_bucket clamps the top to the last bucket.
    q.high_turns = loose_points + T->count;
    q.low_priority = 0;
    q.high_priority = 7;
    q.minimum_keys = T->count;
    // A straight trace asks for no predictions, whatever the caller wanted.
    q.need_predict = T->straight ? 0 : input->need_predict;
    q.options = input->options;
    q.judge = curve_judge_candidate;
    q.judge_data = ctx;
    q.chinese = input->chinese;
    if (type == VQ_DICTIONARY_TYPE_PINYIN && input->chinese != nullptr) {
        uint32_t strokes = input->chinese->bihua_input_codes_size;
        if (strokes > CURVE_MAX_STROKES) strokes = CURVE_MAX_STROKES;  // 4 bits each in 64
        uint64_t filter = 0;
        for (uint32_t i = 0; i < strokes; ++i) {
            const uint64_t code = static_cast<uint64_t>(
                nbd_convert_u2binary(input->chinese->bihua_input_codes[i]) & 0xF);
            // Stroke i takes bits 4i to 4i + 3, so codes 1, 2, 3 pack to 0x321 and the ninth
            // stroke starts the high word. The code is widened to 64 bits first because shifts
            // reach past 32.
            filter |= code << (4 * i);
        }
        q.stroke_filter_low = static_cast<uint32_t>(filter);
        q.stroke_filter_high = static_cast<uint32_t>(filter >> 32);
        q.stroke_count = static_cast<int32_t>(strokes);
    }
    // 9: candidates.
    curve_result_set_size(heap, CURVE_RESULT_CAPACITY);
    // Both sources offer into the same heap and compete for its places.
    if (ctx->main_source != nullptr) curve_search_main_dict(ctx->main_source, owner, L, &q, heap);
    if (ctx->user_source != nullptr) curve_search_user_dict(ctx->user_source, owner, L, &q, heap);
    if (heap->count == 0) return 0;
    // 10-11.
    curve_dtw_weights weights;
    for (int i = 0; i < 4; ++i) weights.w[i] = curve_dtw_weight(P, i);
    weights.key_radius = T->straight ? kStraightKeyRadius : curve_key_radius(P);
    // History marks are gathered only for western dictionaries, and before scoring. The flag goes
    // up once mark_history has run, so marks that were not refreshed are never announced as
    // present.
    if (type == VQ_DICTIONARY_TYPE_WESTERN && (input->options & CURVE_OPTION_NO_HISTORY) == 0 &&
        owner->mark_history != nullptr) {
        if (owner->dn_marks != nullptr) bitset_clear(owner->dn_marks);
        owner->mark_history(owner->module, &input->history, kHistoryPredictions,
                            ctx->user_word_marks);
        ctx->history_marks = 1;
    }
    curve_align_parameters align{static_cast<float>(pmd), static_cast<float>(pamd),
                                 curve_path_factor_loose(P, t), curve_path_factor_punish(P, t),
                                 curve_miss_matching_point(P, t)};
    // 12: every candidate against the trace.
    curve_ranges ranges{1000.0f, 0.0f, 1000.0f, 0.0f, 360.0f, 0.0f, 360.0f, 0.0f};
    curve_point ideal[CURVE_IDEAL_POINTS];
    for (int32_t c = 0; c < heap->count; ++c) {
        curve_candidate& cand = heap->records[c];
        const int m = curve_generate_points(L, cand.key_string, ideal, CURVE_IDEAL_POINTS);
        cand.short_word = T->straight && (m <= 2 || monotone(ideal, m)) ? 1 : 0;
        // Spaces the ideal path so that it gets about as many points as the trace, which keeps
        // curve_dtw within its band. A length of 600 against 40 trace points gives a step of 15; a
        // length of 100 would give 2.5 and is raised to 4.
        float step = static_cast<float>(cand.ideal_length) / static_cast<float>(n);
        if (step < kLeastIdealStep) step = kLeastIdealStep;
        const int k = curve_insert_points(ideal, m, b.smoothed, CURVE_MAX_TRACE_POINTS, step);
        cand.dtw_value = curve_dtw(b.densified, n, b.smoothed, k, weights);
        int32_t keys[CURVE_MAX_ALIGN_KEYS];
        vqunicode_t unions[CURVE_MAX_ALIGN_KEYS];
        // curve_path_factor works on this merged key list, not on the raw key string. Keys missing
        // from the layout are left for it to reject.
        const int u = curve_union_key(L, cand.key_string, unions, CURVE_MAX_ALIGN_KEYS);
        for (int i = 0; i < u; ++i) keys[i] = curve_index_by_key(L, unions[i]);
        cand.path_factor = curve_path_factor(T, L, keys, u, align);
        // A single ideal point has no direction to compare.
        int start_difference = 0;
        int end_difference = 0;
        if (m >= 2) {
            start_difference = std::abs(T->start_direction - angle_between(ideal[0], ideal[1]));
            end_difference = std::abs(T->end_direction - angle_between(ideal[m - 2], ideal[m - 1]));
        }
        cand.start_angle_difference = static_cast<float>(start_difference);
        cand.end_angle_difference = static_cast<float>(end_difference);
        if (cand.dtw_value < ranges.dtw_low) ranges.dtw_low = cand.dtw_value;
        if (cand.dtw_value > ranges.dtw_high) ranges.dtw_high = cand.dtw_value;
        if (cand.path_factor < ranges.path_low) ranges.path_low = cand.path_factor;
        if (cand.path_factor > ranges.path_high) ranges.path_high = cand.path_factor;
        if (start_difference < ranges.start_low)
            ranges.start_low = static_cast<float>(start_difference);
        if (start_difference > ranges.start_high)
            ranges.start_high = static_cast<float>(start_difference);
        if (end_difference < ranges.end_low) ranges.end_low = static_cast<float>(end_difference);
        if (end_difference > ranges.end_high) ranges.end_high = static_cast<float>(end_difference);
    }
    // 13-15.
    for (int32_t c = 0; c < heap->count; ++c)
        curve_normalise_and_score(owner, ranges, &heap->records[c]);
    // Promotion looks at the top records and the hints follow record order, so both come after the
    // reshaping.
    curve_result_reshape(heap);
    curve_promote_full_match(heap);
    if (type == VQ_DICTIONARY_TYPE_PINYIN) fill_hints(heap, input);
    return heap->count;
}
