/*
 * Ranks candidate words in two steps: a cheap integer metric while words are collected, then a
 * weighted linear score for the survivors. The judge measures how far a word's ideal path strays
 * outside the boxes around the trace, and may stop counting at the score of a full heap's root.
 * Later the raw measurements are scaled by the ranges of the search and summed with fixed
 * coefficients and a priority weight. Paging pops the ordered heap and, for pinyin, pushes the
 * next homophone back with a score from the same scaled values, so scaling must come before
 * paging.
 */
#include "gesture/curve_score.h"

#include <cmath>
#include <cstring>

#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncud_spelling.h"
#include "dictionary/chinese/ncud_store.h"
#include "dictionary/item_utils.h"
#include "dictionary/trie/bitset.h"
#include "dictionary/wchar_utils.h"
#include "gesture/curve_main_dict.h"
#include "gesture/curve_match.h"
#include "gesture/nerith_curve.h"

namespace {

constexpr int kWesternWeights = 8;
// 8 western weights followed by 256 pinyin weights, so pinyin priority 255 lands on the last
// index, 263.
constexpr int kWeightCount = 264;
constexpr float kEnvWordPathFactor = 5.7038f;
constexpr float kLeastEnvelopeStep = 10.0f;
constexpr int kEnvelopeSlack = 100;

// Western score terms.
constexpr double kWesternDtw = -5.5417075;        // per unit of normalised DTW
constexpr double kWesternPredict = -0.19814026;   // only a prefix was traced
constexpr double kWesternEnvWord = 1.9865601;     // predicted from the history
constexpr double kWesternShortWord = 0.23444882;  // straight trace, straight word
constexpr double kWesternLengthError = -0.27564868;
// Pinyin score terms.
constexpr double kPinyinPathFactor = -1.681064;
constexpr double kPinyinDtw = -4.6618924;
constexpr double kPinyinPredict = -0.4571422;
constexpr double kPinyinShortWord = 0.094661854;
constexpr double kPinyinLengthError = -0.97975475;
constexpr double kPinyinStartAngle = -0.43579268;
constexpr double kPinyinEndAngle = -1.1347597;

// The western weights (priorities 0-7) and the pinyin weights (priorities 0-255). The pinyin
// weights for priorities 5-39 rise evenly from priority 4's to priority 40's, and those for
// 48-239 run evenly from priority 47's to priority 240's.
struct weight_table {
    float w[kWeightCount];
    weight_table() {
        static const float western[kWesternWeights] = {-1.2146294f, -2.0719383f, -0.9569226f,
                                                       -0.5325435f, 0.0998638f,  0.641806f,
                                                       1.5508356f,  2.483528f};
        static const float low[5] = {-3.687305f, -2.5328784f, -2.7183745f, -2.8799107f,
                                     -3.3654952f};
        static const float middle[8] = {0.10889f,  0.23105541f, 0.16202514f,  0.17817998f,
                                        0.422747f, 0.3940334f,  -0.24289571f, 0.06724952f};
        static const float high[16] = {1.067361f,  0.8799537f,  0.3898248f, 0.40580064f,
                                       0.5844593f, 0.2555684f,  1.0511357f, 0.01878679f,
                                       0.6558421f, 0.49629608f, 0.7414014f, 1.172883f,
                                       0.0f,       1.2940779f,  0.8647697f, 0.91786534f};
        memcpy(w, western, sizeof(western));
        memcpy(w + 8, low, sizeof(low));
        memcpy(w + 48, middle, sizeof(middle));
        memcpy(w + 248, high, sizeof(high));
        // The blocks copied above supply both ends of each gap, so they must be in place first.
        // Pinyin priority 22 is index 30, halfway from 12 to 48, and gets (-3.3654952 + 0.10889) /
        // 2, about -1.6283.
        fill(12, 48);
        fill(55, 248);
    }
    // Entries strictly between a and b on the straight line from w[a] to w[b].
    void fill(int a, int b) {
        for (int i = a + 1; i < b; ++i) {
            const double f = static_cast<double>(i - a) / (b - a);
            w[i] = static_cast<float>(w[a] + (w[b] - w[a]) * f);
        }
    }
};

const weight_table& weights() {
    static const weight_table table;
    return table;
}

// Maps low to 0 and high to 1, so 3 in the range 2 to 6 becomes 0.25. When the candidates share
// one value, returning 0 avoids a division by zero.
float normalise(float v, float low, float high) {
    return low == high ? 0.0f : (v - low) / (high - low);
}

// The relative length error, its coefficient applied: a one-key word's ideal length is 0.
double length_term(float t, uint32_t ideal_length, double coefficient) {
    const float ideal = static_cast<float>(ideal_length);
    const float difference = std::fabs(t - ideal);
    // A trace of 1200 against an ideal of 1000 gives 200 / 1000 = 0.2 times the coefficient; for
    // an ideal of 0 the divisor is 1.
    const double divisor = ideal_length < 1 ? 1.0 : static_cast<double>(ideal);
    return static_cast<double>(difference) * coefficient / divisor;
}

// The sum is formed in double precision and rounded to float after each term, so reordering the
// terms can change the last digits of a score.
float add(float s, double term) {
    return static_cast<float>(static_cast<double>(s) + term);
}

void fill_item(curve_owner* owner, const curve_candidate& c, result_item* item) {
    memset(item, 0, sizeof(*item));
    const bool western = owner->handle->dictionary_type == VQ_DICTIONARY_TYPE_WESTERN;
    // A user word carries the dn its module knows it by.
    if (western)
        item->item.idx = c.dn + (c.user_word ? CURVE_USER_DN_BASE : 0);
    else
        item->item.idx = c.user_word ? (c.dn & NCUD_HANDLE_OFFSET_MASK) | NCUD_LEMMA_HANDLE : c.dn;
    item->item.tag = c.tag;
    item->item.priority = western ? c.priority : convert_pri255_to_pri7(c.priority);
    if (c.word != nullptr) {
        int n = 0;
        for (; n < VQ_WORD_SIZE - 1 && c.word[n] != 0; ++n) item->item.word[n] = c.word[n];
    }
    item->source = owner->handle;
    if (!western) {
        // Spelled from the image phrase's position or the user lemma's codes; the key string
        // when neither spells.
        vqunicode_t reading[VQ_EVIDENCE_SIZE];
        const vqunicode_t* spelled = c.key_string;
        if (c.user_word) {
            if (owner->pinyin_user != nullptr &&
                ncud_get_evidence(owner->pinyin_user_context, owner->pinyin_user, c.dn,
                                  NCUD_INDEX_OFFSET, reading, VQ_EVIDENCE_SIZE) > 0)
                spelled = reading;
        } else if (owner->pinyin_store != nullptr &&
                   ncd_getpy_by_pos(owner->pinyin_context, owner->pinyin_store, c.dn, reading,
                                    VQ_EVIDENCE_SIZE, 1) > 0) {
            spelled = reading;
        }
        if (spelled != nullptr)
            curve_evidence_from_reading(spelled, item->evidence, VQ_EVIDENCE_SIZE);
    }
    item->evidence_count = calculate_evidence_count(item->evidence);
}

}  // namespace

float curve_priority_weight(int index) {
    if (index < 0 || index >= kWeightCount) return 0.0f;
    return weights().w[index];
}

// The envelope metric, or any value not below `bound` once the sum reaches it: a word whose
// metric is not below a full heap's root is refused whatever its exact value.
static int32_t bounded_envelope(curve_context* context, const criticalPointTable* table,
                                const vqunicode_t* key_string, uint32_t ideal_length, float bound) {
    const curve_layout* layout = context->current_layout;
    curve_point ideal[CURVE_IDEAL_POINTS];
    const int m = curve_generate_points(layout, key_string, ideal, CURVE_IDEAL_POINTS);
    // When the trace has a single row, one ideal point more than one row away settles the matter
    // without resampling.
    if (table->row_count == 1) {
        for (int i = 0; i < m; ++i) {
            if (std::abs(curve_get_row(layout, &ideal[i]) - table->rows[0]) > 1)
                return static_cast<int32_t>(CURVE_ENVELOPE_FAR);
        }
    }
    const int N = table->point_count;
    // The step spreads the ideal length over the N - 1 gaps: 900 over 31 points gives 30. A length
    // of 200 over 51 points would give 4 and is raised to 10. The negated test below also catches
    // a value that is not a number.
    float step = N > 1 ? static_cast<float>(ideal_length) / static_cast<float>(N - 1) : 0.0f;
    if (!(step >= kLeastEnvelopeStep)) step = kLeastEnvelopeStep;
    // Resampled into N + 100 points, of which the first N are compared.
    curve_resampler r;
    curve_resampler_start(&r, ideal, m, N + kEnvelopeSlack, step);
    int32_t metric = 0;
    curve_point p;
    // A point inside its box costs nothing; outside, it costs the distance on each axis. With x
    // from 100 to 140 and y from 50 to 80, the point (150, 45) adds 10 + 5.
    for (int i = 0; i < N && curve_resampler_next(&r, &p); ++i) {
        if (p.x > table->max_x[i])
            metric += p.x - table->max_x[i];
        else if (p.x < table->min_x[i])
            metric += table->min_x[i] - p.x;
        if (p.y > table->max_y[i])
            metric += p.y - table->max_y[i];
        else if (p.y < table->min_y[i])
            metric += table->min_y[i] - p.y;
        // No term is negative, so once the sum reaches the bound the full sum would be refused as
        // well; the test matches the refusal of equal scores in curve_result_push.
        if (static_cast<float>(metric) >= bound) break;
    }
    return metric;
}

int32_t curve_envelope(curve_context* context, const criticalPointTable* table,
                       const vqunicode_t* key_string, uint32_t ideal_length) {
    return bounded_envelope(context, table, key_string, ideal_length, INFINITY);
}

int curve_judge_candidate(curve_context* context, curve_candidate* candidate) {
    const criticalPointTable* table = context->critical_points;
    const curve_result* heap = context->results;
    // The early stop is valid only if the accepted candidate is then offered to this same heap.
    // While there is room, the bound is infinite and the metric is exact.
    const float bound = curve_result_full(heap) ? curve_result_max_value(heap) : INFINITY;
    if (candidate->is_predict) {
        if (table->count <= 3 || table->used < 1) return 0;
        const vqunicode_t z = table->points[table->used - 1].key;
        vqunicode_t* keys = candidate->key_string;
        const int len = wchar_len(keys);
        if (len - 2 <= 3) return 0;
        int best = -1;
        int32_t best_metric = static_cast<int32_t>(CURVE_ENVELOPE_FAR);
        vqunicode_t cut[CURVE_TEXT_BYTES];
        // Looks for the key of the last used critical point. The scan starts before the last key,
        // so only a true prefix qualifies, and stops at index 4, so at least five units remain.
        // For "keyboard" and the key "a" the prefix is "keyboa", cut after index 5.
        for (int p = len - 2; p >= 4; --p) {
            if (keys[p] != z) continue;
            while (p - 1 >= 4 && keys[p - 1] == z) --p;  // the lowest of a run
            if (p + 1 >= CURVE_TEXT_BYTES) continue;
            memcpy(cut, keys, sizeof(vqunicode_t) * (p + 1));
            cut[p + 1] = 0;
            const int32_t metric = bounded_envelope(
                context, table, cut, curve_get_tl(context->current_layout, cut), bound);
            // On equal metrics the longer prefix stays, as it was tried first. A sum broken off at
            // the bound cannot beat an exact one below the bound, so the choice is right whenever
            // the word can still enter the heap.
            if (metric < best_metric) {
                best_metric = metric;
                best = p;
            }
        }
        if (best <= 0) return 0;
        // Shortens the caller's key string in place, so the source must offer a writable buffer.
        // The ideal length is recomputed to match the shorter path and masked to its 27-bit field.
        keys[best + 1] = 0;
        candidate->ideal_length = curve_get_tl(context->current_layout, keys) & 0x7FFFFFF;
    }
    candidate->score = static_cast<float>(
        bounded_envelope(context, table, candidate->key_string, candidate->ideal_length, bound));
    return 1;
}

// Larger is better. The DTW value, and for pinyin the path factor and angles, must already be
// normalised. A western word of priority 7 with a DTW value of 0.2 starts at 0.2 * -5.5417075 +
// 2.483528, about 1.3752, before the flags and the length error.
float curve_score_candidate(uint32_t dictionary_type, const criticalPointTable* table,
                            const curve_candidate* c) {
    const float t = table->trace_length;
    if (dictionary_type == VQ_DICTIONARY_TYPE_WESTERN) {
        // A user word's priority runs to 255: only the weight's index is kept to the scale.
        const int index = c->priority > 7 ? 7 : c->priority;
        float s = static_cast<float>(static_cast<double>(c->dtw_value) * kWesternDtw);
        s = s + curve_priority_weight(index);
        if (c->is_predict) s = add(s, kWesternPredict);
        if (c->env_word) s = add(s, kWesternEnvWord);
        if (c->short_word) s = add(s, kWesternShortWord);
        return add(s, length_term(t, c->ideal_length, kWesternLengthError));
    }
    if (dictionary_type == VQ_DICTIONARY_TYPE_PINYIN) {
        float s = static_cast<float>(static_cast<double>(c->path_factor) * kPinyinPathFactor);
        s = add(s, static_cast<double>(c->dtw_value) * kPinyinDtw);
        s = add(s, (c->is_predict ? 1.0 : 0.0) * kPinyinPredict);
        s = add(s, (c->short_word ? 1.0 : 0.0) * kPinyinShortWord);
        s = add(s, length_term(t, c->ideal_length, kPinyinLengthError));
        s = add(s, static_cast<double>(c->start_angle_difference) * kPinyinStartAngle);
        s = add(s, static_cast<double>(c->end_angle_difference) * kPinyinEndAngle);
        return s + curve_priority_weight(kWesternWeights + c->priority);
    }
    return 0.0f;
}

// Changes the candidate's measurements in place, so it may run only once per candidate and search;
// a second call would scale values already scaled.
void curve_normalise_and_score(curve_owner* owner, const curve_ranges& r, curve_candidate* c) {
    curve_context* context = owner->context;
    c->env_word = 0;
    // Has to precede the normalisation below, since the threshold applies to the raw path factor.
    // A user word's dn is looked up in a mark set of its own, apart from the dictionary words.
    if (context->history_marks && c->path_factor < kEnvWordPathFactor) {
        const bitset* marks = c->user_word ? context->user_word_marks : owner->dn_marks;
        c->env_word = marks != nullptr && bitset_get(marks, c->dn) ? 1 : 0;
    }
    c->dtw_value = normalise(c->dtw_value, r.dtw_low, r.dtw_high);
    c->start_angle_difference = normalise(c->start_angle_difference, r.start_low, r.start_high);
    c->end_angle_difference = normalise(c->end_angle_difference, r.end_low, r.end_high);
    c->path_factor = normalise(c->path_factor, r.path_low, r.path_high);
    c->score = curve_score_candidate(owner->handle->dictionary_type, context->critical_points, c);
}

int curve_get_page(curve_owner* owner, uint32_t size, result_page* page) {
    const uint32_t type = owner->handle->dictionary_type;
    if (type != VQ_DICTIONARY_TYPE_WESTERN && type != VQ_DICTIONARY_TYPE_PINYIN) return -1;
    page->count = 0;
    if (owner->context == nullptr) return 1;
    curve_result* heap = owner->context->results;
    // A pinyin request for no items fetches just the syllable hints and pops nothing.
    if (type == VQ_DICTIONARY_TYPE_PINYIN && size < 1) {
        if (page->spelling_list != nullptr) *page->spelling_list = heap->hints;
        return 1;
    }
    vqunicode_t word[VQ_WORD_SIZE];
    vqunicode_t keys[CURVE_TEXT_BYTES];
    for (uint32_t i = 0; i < size; ++i) {
        curve_candidate c;
        memset(&c, 0, sizeof(c));
        c.word = word;
        c.key_string = keys;
        if (curve_result_pop(heap, &c, VQ_WORD_SIZE, CURVE_TEXT_BYTES) != 0) break;
        fill_item(owner, c, &page->items[page->count]);
        ++page->count;
        // The next homophone of the same reading goes back in, ranked by its own priority.
        if (type == VQ_DICTIONARY_TYPE_PINYIN && !c.user_word &&
            curve_word_iter_next(owner->context->main_source, owner, &c) == 1) {
            // The measurements in c are already normalised, so only the score is recomputed. The
            // homophone can still come out on this same page if it outranks the rest.
            c.score = curve_score_candidate(type, owner->context->critical_points, &c);
            curve_result_push(heap, &c);
        }
    }
    if (page->spelling_list != nullptr) {
        if (type == VQ_DICTIONARY_TYPE_PINYIN)
            *page->spelling_list = heap->hints;
        else
            page->spelling_list->count = 0;
    }
    return 1;
}
