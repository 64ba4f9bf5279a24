// Scoring functions of the candidate merge.
#include <cstring>

#include "dictionary/chinese/ncd_bigram.h"
#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_ngram.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/item_utils.h"

namespace {

// Class byte by match kind and whether the phrase has two characters or more.
struct ClassRow {
    uint8_t single, several;
};
// Rows are indexed by match kind. Kinds 2, 6, 7 and 8 hold zeros, and because the class byte sits
// above the 16-bit total in the score, a phrase of class 0 stays below every phrase of the same
// source with another class, however large its total.
const ClassRow kDoublePinyinClasses[10] = {
    {46, 47}, {47, 48}, {0, 0}, {0, 45}, {56, 56}, {100, 98}, {0, 0}, {0, 0}, {0, 0}, {98, 99},
};
const ClassRow kFullPinyinClasses[10] = {
    {46, 47}, {47, 48}, {0, 0}, {0, 45}, {56, 56}, {98, 98}, {0, 0}, {0, 0}, {0, 0}, {97, 98},
};

// Weights of the scorers.
const int kLengthWeight = 50;    // per character of a phrase met before the end
const int kBaseBonus = 50;       // every phrase
const int kFewErrorsBonus = 50;  // at most kFewErrors corrections
const int kFewErrors = 9;
const int kManyErrors = 30;            // more: scored as a partial phrase before the end
const int kExactPenalty = 10;          // an exact kind-1 phrase without corrections
const int kSingleCharacterBonus = 30;  // single characters of option 1 / option 2
const int kErrorCost = 8;              // per correction
const int kLongMatchBonus = 60;        // option 1, kind 5 over two positions or more
const int kLongMatchSingleBonus = 15;
const int kPartialRunBonus = 15;
const int kPrefixPenalty = 30;     // kind 9 without option 1
const int kCorrectedPenalty = 70;  // corrected full matches without typed letters
// Fills the class byte and the total together, so the result is above any score built from the
// class tables with the same source byte.
const int kScoreMaskPrediction = 0xfffffc;
const uint32_t kCorrectedClass = 0x610000;
const uint32_t kMixedClass = 0x620000;
const uint32_t kMixedSingleClass = 0x2f0000;
const int32_t kMixedSingleLetter = 0xfffffb;
const int kMixedBase = 100;
const int kCostCeiling = 32766;  // context costs are halved down to this
const int kUserAssociationBase = 150;
const int kUserAssociationStep = 20;
const int kUserAssociationWeights[10] = {0, 1, 3, 5, 7, 7, 7, 7, 7, 7};

// A kind outside 0 to 9 gets a row of zeros, so the tables are never read past their ends.
const ClassRow& class_row(const ClassRow* table, int k) {
    static const ClassRow none = {0, 0};
    return k >= 0 && k <= 9 ? table[k] : none;
}

int class_of(const ClassRow* table, int k, int length) {
    const ClassRow& row = class_row(table, k);
    return length >= 2 ? row.several : row.single;
}

// Without a cost table the level itself serves as the cost. Otherwise it is held to 0 to 255
// first, because it becomes an offset into a table of four-byte entries.
int level_cost(const ncd_search_handle* handle, int level) {
    if (handle == nullptr || handle->context == nullptr) return level;
    const uint8_t* costs = handle->context->buffers[NCD_S4_COSTS];
    if (costs == nullptr) return level;
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    return static_cast<int32_t>(ncd_le32(costs + 4 * level));
}

// The total is held to 16 bits so that it cannot spill into the class byte. Source 2, class 98 and
// total 300 give 0x0262012C.
int32_t compose(uint32_t src, uint32_t cls, int total) {
    if (total < 0) total = 0;
    if (total > 0xffff) total = 0xffff;
    return static_cast<int32_t>(src << 24 | cls << 16 | static_cast<uint32_t>(total));
}

}  // namespace

// Grows slowly at first and stops at 120 from nine positions on. A negative count comes back
// unchanged and so lowers the total.
int ncd_length_bonus(int n) {
    static const int kBonus[] = {0, 0, 5, 10, 20, 40, 60, 80, 100};
    if (n >= 9) return 120;
    if (n <= 1) return n;
    return kBonus[n];
}

// Measures how much cheaper the input becomes when it starts with this phrase, compared with the
// cost of the guess. The n-gram entries are used when they reach the end of the input, the guess
// matrix otherwise. Having nothing to compare with gives 0.
int32_t ncd_context_score(ncd_search_handle* handle, const ncd_phrase_score_input* in,
                          const ncd_score_context* context) {
    if (context == nullptr) return 0;
    // The caller has taken the separators out of the matched count. One that ends the path is
    // added back here, because the position looked up lies behind it.
    int q = in->matched + (in->path_ends_with_separator ? 1 : 0);
    int d = context->guess_cost;
    int value = 0;
    const ncd_ngram_work* a = context->ngram;
    int total_length = handle != nullptr ? handle->total_length : 0;
    if (a != nullptr && total_length >= 0 && total_length < NCD_NGRAM_POSITIONS &&
        a->counts[total_length] != 0) {
        if (q < 0 || q >= NCD_NGRAM_POSITIONS || a->counts[q] == 0) return 0;
        path_word word;
        std::memset(&word, 0, sizeof(word));
        const ncd_bigram_tables* tables = handle->bigram;
        // A phrase of the image takes its class and weight from the bigram tables, and the word
        // stays zeroed when the class is not usable. User phrases have no bigram id, so their
        // class comes from the tag or the length and their weight from the priority.
        if (in->user == 0) {
            uint32_t id = ncd_img_read_bigram(tables, in->node, in->text_index);
            if (ncd_class_usable(ncd_get_class(id))) {
                word.word_class = ncd_get_class(id);
                word.class_weight = ncd_get_wic(tables, ncd_get_wic_index(id));
            }
        } else {
            word.word_class = in->user == NCD_UNIT_USER && in->tag4
                                  ? static_cast<uint32_t>(NCD_CLASS_USER_TAG4)
                                  : ncd_user_word_class(0, in->length);
            word.class_weight = ncd_user_class_weight(tables, in->priority);
        }
        // The best cost starts at the guess's own, so entries that cost more add nothing. With a
        // guess cost of 1000 and a cheapest entry of 2400, the value is 3000 - 2400 = 600.
        int64_t three_d = 3 * static_cast<int64_t>(d);
        int64_t best = three_d;
        int entries = a->counts[q] > static_cast<int>(NCD_NGRAM_ENTRIES)
                          ? static_cast<int>(NCD_NGRAM_ENTRIES)
                          : a->counts[q];
        for (int m = 0; m < entries; ++m) {
            const sentence_entry* entry = &a->entries[q][m];
            int64_t c = (calculate_prob(handle, entry, &word) >> 1) + entry->cost;
            if (c < best) best = c;
        }
        // Both costs are halved together, which keeps their proportion while the value is brought
        // into range. Costs of 100000 and 80000 become 25000 and 20000 after two rounds, giving
        // 5000.
        while (three_d > kCostCeiling) {
            three_d >>= 1;
            best >>= 1;
        }
        value = three_d >= best ? static_cast<int>(three_d - best) : 0;
    } else {
        const ncd_guess_matrix* b = context->matrix;
        int c = context->last_position;
        if (b == nullptr || q < 0 || q >= NCD_GUESS_SIZE || c < 0 || c >= NCD_GUESS_SIZE) return 0;
        const ncd_guess_cell& cell = b->cells[q][c];
        if (cell.cost == NCD_GUESS_EMPTY) return 0;
        int64_t cost0 = static_cast<int64_t>(d) + level_cost(handle, 0);
        int pc = level_cost(handle, in->priority);
        // The two shifts take off five eighths of the priority's cost. With a guess cost of 1000,
        // a level 0 cost of 200, a cell cost of 500 and a priority cost of 80, this is 1200 - 500
        // - 40 - 10 = 650.
        int64_t v = cost0 - cell.cost - (pc >> 1) - (pc >> 3);
        while (cost0 > kCostCeiling) {
            cost0 >>= 1;
            v >>= 1;
        }
        value = static_cast<int>(v);
    }
    // Longer phrases return here, possibly with a negative value from the matrix branch; the
    // caller adds it to the total, which is held at zero when the score is composed.
    if (in->length != 1) return value;
    int p = in->priority;
    // Rare single characters lose much of the value and common ones gain a thirty-second. From
    // 800, priority 0 leaves 300, priority 9 leaves 750 and priority 100 gives 825; priorities 10
    // to 99 change nothing.
    if (p <= 9) {
        value -= ((value >> 3) * (10 - p)) >> 1;
    } else if (p > 99) {
        value += value >> 5;
    }
    return value < 0 ? 0 : value;
}

// Chooses a class and a base from the match kind, then applies corrections, length and option
// bonuses, and packs the result. The class outweighs every bonus, so a change of class moves a
// phrase further than any change of base.
int32_t ncd_phrase_score(ncd_search_handle* handle, const ncd_phrase_score_input* in,
                         uint32_t options, const ncd_score_context* context) {
    const bool shuangpin = handle != nullptr && handle->shuangpin != 0;
    const ClassRow* table = shuangpin ? kDoublePinyinClasses : kFullPinyinClasses;
    const bool o1 = (options & 1) != 0;
    // Option 2 has no effect on double pinyin.
    const bool o2 = !shuangpin && (options & 2) != 0;
    int k = in->kind, L = in->length, s = in->matched, P = in->priority, e = in->errors;
    int pc = in->partial_count;
    uint32_t src = in->source & 0xFF;
    int bonus = 0, lenflag = 0, base = 0, cls = 0;

    if (!o1 && e == 0 && k == 1) {
        if (pc >= 2 && L >= pc) bonus = 1;
    } else if (e > kManyErrors) {
        // Past the limit the phrase is treated as kind 0 whatever its real kind, which also keeps
        // it from getting a context score. Priority 200 with two characters and 31 corrections
        // starts at 300, is capped to 255, loses 248 and ends with a base of 1.
        cls = class_of(table, 0, L);
        k = 0;
        base = P + kLengthWeight * L;
        goto step6;
    }
    cls = class_of(table, k, L);
    if (k == 7) return static_cast<int32_t>(src << 24 | kScoreMaskPrediction);
    lenflag = k & 4;
    // A long kind 3 match rises from class 45 to 52, above kinds 0 and 1 of the tables but still
    // below kind 4.
    if (k == 3 && s >= 13 && L > 4) {
        base = P;
        cls += 7;
        goto step6;
    }
    if (k == 1 && !o1 && !o2) {
        base = P;
        if (e == 0) {
            base -= kExactPenalty;
            cls = 98;
        }
    } else if (k == 0) {
        base = P + kLengthWeight * L;
        goto step6;
    } else {
        base = P;
    }
    if (k != 5) goto step6;
    if (shuangpin) {
        if (s >= 2 && convert_pri255_to_pri7(base) > 2) goto step7;
        lenflag = 4;
        goto step6;
    }
    // This goes past step6 on purpose: with option 1 also set, the rule there would add the
    // single-character bonus again and drop the class to 47.
    if (o2) {
        if (L == 1) {
            base += kSingleCharacterBonus;
            cls = 98;
        }
        goto step7;
    }
    if (s < 2 || convert_pri255_to_pri7(base) < 3) {
        lenflag = 4;
        goto step6;
    }
    goto step7;

step6:
    if (o1 && (k == 4 || k == 5) && L == 1 && s == 1) {
        base += kSingleCharacterBonus;
        cls = 47;
    }
step7:
    // The cap at 255 comes before the cost, so a high base cannot absorb the corrections. With
    // base 200 and two corrections t is 184: a longer kind 5 phrase keeps 92 and other kinds keep
    // 46. A single character of kind 5 also gets 46, which is then pinned to 11, or to 1 in double
    // pinyin.
    if (e > 0) {
        int t = (base < 255 ? base : 255) - kErrorCost * e;
        if (k == 5) base = t >> 1;
        if (k != 5 || L == 1) base = t >> 2;
        if (k == 5 && L == 1 && base > 10) base = shuangpin ? 1 : 11;
    }
    if (lenflag) {
        // For kind 4 in full pinyin, eight positions and three characters add 16 + 24 = 40.
        if (!shuangpin && s > 1) base += 2 * s;
        if (k % 2 == 0) base += 8 * L;
    }
    if (o1 && s >= 2 && k == 5) {
        base += kLongMatchBonus;
        if (L == 1 && P <= 239) base += kLongMatchSingleBonus;
    } else if (k == 9) {
        // High priorities escape the penalty, except for user units in full pinyin, which are
        // affected at any priority.
        bool affected = shuangpin ? P < 200 : (P <= 199 || in->user == NCD_UNIT_USER);
        if (affected) {
            if (o1) {
                cls = 97;
            } else {
                base -= kPrefixPenalty;
            }
        }
    }
    if (bonus) base += kPartialRunBonus;

    int total = ncd_length_bonus(s) + base + kBaseBonus + (e <= kFewErrors ? kFewErrorsBonus : 0);
    if (total < 0) total = 0;
    if (k == 4) total += ncd_context_score(handle, in, context);
    int typed = handle != nullptr ? handle->typed_letter_count : 0;
    // Without typed letters to confirm the correction, the phrase drops from class 98 to 97 and so
    // falls behind all uncorrected phrases of class 98 from the same source.
    if (!shuangpin && !(options & 2) && e != 0 && e != kManyErrors && cls == 98 && typed == 0) {
        int reduced = total - kCorrectedPenalty;
        return static_cast<int32_t>(src << 24 | kCorrectedClass |
                                    static_cast<uint32_t>(reduced > 0 ? reduced : 0));
    }
    return compose(src, static_cast<uint32_t>(cls), total);
}

int32_t ncd_phrase_scoring_func(ncd_search_handle* handle, const ncd_phrase_iter* unit,
                                uint32_t options, const ncd_score_context* context) {
    const result_set* record = unit->record;
    ncd_phrase_score_input in;
    // The user and tag fields stay zero, so the context score reads the word from the image.
    std::memset(&in, 0, sizeof(in));
    in.kind = record->match_kind;
    in.length = unit->length;
    // Separators are not letters and must not earn a length bonus.
    in.matched = record->matched - record->separator_count;
    in.priority = unit->priority;
    in.errors = static_cast<int>(record->error_count);
    in.source = unit->source_priority;
    in.partial_count = record->partial_count;
    in.path_ends_with_separator = record->path_length > 0 && record->token_path != nullptr &&
                                  record->token_path[record->path_length - 1] == 0;
    in.node = record->node_position;
    // The row of the current phrase: the one last produced, or row 0 before the first step.
    int row = unit->current > 0 ? unit->current - 1 : 0;
    if (unit->store != nullptr) {
        in.text_index = static_cast<uint32_t>(
            ncd_img_read_unicode_pos(unit->store, row, record->node_position, unit->node_header));
    }
    return ncd_phrase_score(handle, &in, options, context);
}

// The priority sits above the low byte, so length only decides between equal priorities, where the
// shorter phrase wins. Priority 10 and length 3 give 10 * 256 + 252 = 2812.
int32_t ncd_association_phrase_scoring_func(const ncd_phrase_iter* unit) {
    return static_cast<int32_t>((255u - unit->length) | static_cast<uint32_t>(unit->priority) << 8);
}

int32_t ncud_association_score(int length, int priority, int cell) {
    if (length < 1) length = 1;
    // The length also indexes the ten weights, so it must stay within 1 to 10.
    if (length > 10) length = 10;
    // Cell phrases keep their priority, while user phrases gain 150 at length 1, 90 at length 3
    // and only 10 from length 5 on.
    int p = cell ? priority
                 : priority + kUserAssociationBase -
                       kUserAssociationStep * kUserAssociationWeights[length - 1];
    return static_cast<int32_t>((255u - static_cast<uint32_t>(length)) | static_cast<uint32_t>(p)
                                                                             << 8);
}

// Compares n with m: equal counts earn the length bonus and 150, a larger n loses the difference
// and gets 100, and a smaller n scores 0 without even the source byte. With q at 200, n = m = 4
// gives 370 and n = 6, m = 4 gives 298, both in class 98.
int32_t ncd_mixed_language_scoring_func(int n, int p, int m, uint32_t s, uint32_t options) {
    int q = convert_pri7_to_pri255(p) + kMixedBase;
    int v = n == m ? q + ncd_length_bonus(n) : q - (n - m);
    uint32_t src = (s & 0xFF) << 24;
    if (n == 1) {
        if (options & 1) {
            return m == 1 ? static_cast<int32_t>(
                                (static_cast<uint32_t>(v + 150) | kMixedSingleClass) | src)
                          : static_cast<int32_t>(src);
        }
        // One below the prediction score of the same source.
        return static_cast<int32_t>(static_cast<uint32_t>(kMixedSingleLetter) | src);
    }
    if (n > m) return static_cast<int32_t>(kMixedClass | src | static_cast<uint32_t>(v + 100));
    if (n == m) return static_cast<int32_t>(kMixedClass | src | static_cast<uint32_t>(v + 150));
    return 0;
}

int32_t ncd_guess_iter_scoring_func(void) {
    return NCD_SCORE_TOP;
}
