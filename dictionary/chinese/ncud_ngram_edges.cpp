// The user dictionary's lemmas as path words of the sentence lattice or as guess states: index A
// walked along the token lattice from every start position.
#include <cstring>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_ngram.h"
#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "dictionary/chinese/ncud_search.h"

namespace {

const int32_t kCorrectionCost = 25000;
const int32_t kPenalty = 100000;  // an odd matched code length, corrections, flagged entries
const uint32_t kCorrectionLimit = 9;

struct edge_walk {
    ncd_search_handle* handle;
    const ncud_dictionary* store;
    ncd_path_word_matrix* matrix;  // one of the two sinks
    ncd_guess_matrix* guess;
    int32_t* largest_cost;
    const token_lattice* lattice;
    int start;
    int allow_partial;
    int reached_end;
    uint8_t path[NCD_PATH_CAPACITY];
};

int32_t extra_cost(uint32_t corrections, int matched, uint8_t flags) {
    if (corrections > kCorrectionLimit) return NCD_UNUSABLE_COST;
    int32_t cost = kCorrectionCost * static_cast<int32_t>(corrections);
    if (matched % 2 == 1) cost += kPenalty;
    if (corrections > 0) cost += kPenalty;
    if (flags != 0) cost += kPenalty;
    return cost;
}

void hand_to_lattice(edge_walk* w, const uint8_t* lemma, int position_in_a, int end, int matched,
                     int path_length, uint32_t corrections, uint8_t flags) {
    const int chars = static_cast<int>(ncud_lemma_chars(lemma));
    const int priority = (lemma[0] >> 4) << 8 | lemma[1];
    path_word word;
    std::memset(&word, 0, sizeof(word));
    word.source = 0;
    word.index = static_cast<uint32_t>(position_in_a);
    word.length = static_cast<uint32_t>(chars);
    word.word_class = ncd_user_word_class(lemma[2] == 4, chars);
    word.class_weight =
        w->handle->bigram != nullptr ? ncd_user_class_weight(w->handle->bigram, priority) : 0;
    std::memcpy(word.path, w->path, path_length);
    word.path_length = static_cast<uint32_t>(path_length);
    word.user_flag = 1;
    word.corrections = corrections;
    word.extra_cost = static_cast<uint32_t>(extra_cost(corrections, matched, flags));
    // Spans are stored by their last position, as the image's path words are.
    ncd_ngram_add_path_word(w->handle, w->matrix, w->start, end - 1, &word);
}

void hand_to_guess(edge_walk* w, const uint8_t* lemma, int end, int matched, int path_length) {
    const int column = end - 1;
    if (column < w->start || column >= NCD_GUESS_SIZE || w->start >= NCD_GUESS_SIZE) return;
    ncd_guess_candidate c;
    std::memset(&c, 0, sizeof(c));
    c.priority = (lemma[0] >> 4) << 8 | lemma[1];
    c.source = static_cast<uint32_t>(lemma - w->store->area) | NCD_GUESS_SOURCE_MARKS;
    c.letter_count = end - w->start;
    c.length = static_cast<int>(ncud_lemma_chars(lemma));
    c.path = w->path;
    c.path_length = path_length;
    c.last_row = w->start == w->handle->total_length - 1;
    c.partial_count = matched % 2 == 1 ? 1 : 0;
    c.cell_flag = w->store->is_cell;
    c.cell_index = w->store->cell_index;
    ncd_guess_fresh_state(w->handle, &w->guess->cells[w->start][column], w->largest_cost, &c);
}

void hand_over(edge_walk* w, int position_in_a, int end, int ci, int path_length,
               uint32_t corrections, uint8_t flags) {
    const uint8_t* lemma = ncud_lemma_a(w->store, position_in_a);
    const uint8_t tag = lemma[2];
    if (ncud_lemma_removed(lemma) || (tag != 3 && tag != 4 && tag != 7)) return;
    int matched = ci;
    if (matched % 2 == 1 && ncud_code_at(lemma, matched) == 0) ++matched;
    if (w->matrix != nullptr) {
        hand_to_lattice(w, lemma, position_in_a, end, matched, path_length, corrections, flags);
    } else {
        hand_to_guess(w, lemma, end, matched, path_length);
    }
    if (w->start == 0 && end >= w->handle->total_length) w->reached_end = 1;
}

bool before_filter(const edge_walk* w, int position) {
    return w->handle->filter_length > 0 && position < w->handle->filter_length;
}

void walk(edge_walk* w, int path_length, uint32_t corrections, uint8_t flags, int position, int ci,
          int lo, int hi) {
    if (path_length >= NCD_PATH_CAPACITY - 1 || ci > 2 * NCUD_MAX_CHARS) return;
    const int total = w->handle->total_length;
    for (int i = lo; i <= hi; ++i) {
        const int code_length = static_cast<int>(2 * ncud_lemma_chars(ncud_lemma_a(w->store, i)));
        if (code_length == ci) {
            hand_over(w, i, position, ci, path_length, corrections, flags);
        } else if (code_length == ci + 1 && w->allow_partial && position >= total) {
            hand_over(w, i, position, ci, path_length, corrections, flags);
        } else if (code_length > ci + 1) {
            break;
        }
    }
    if (position >= total || position >= NCD_LATTICE_POSITIONS) return;
    if (ci % 2 == 1) {
        int first, last;
        if (ncud_code_range(w->store, 0, ci, lo, hi, &first, &last) > 0) {
            walk(w, path_length, corrections, flags, position, ci + 1, first, last);
            lo = last + 1;
            if (lo > hi) return;
        }
    }
    const int count = w->lattice->entry_count[position];
    for (int e = 1; e <= count; ++e) {
        const token_entry* entry = &w->lattice->cells[position][e];
        const int next = position + (entry->span == 0 ? 1 : entry->span);
        if (entry->token == NCD_SEPARATOR_TOKEN) {
            const bool after_mark =
                path_length > 0 && w->path[path_length - 1] == NCUD_PATH_SEPARATOR;
            if (w->handle->shuangpin && after_mark) continue;
            w->path[path_length] = before_filter(w, position) ? NCUD_PATH_FILTER_SEPARATOR
                                   : entry->typed_token == 0  ? NCUD_PATH_LONE_SEPARATOR
                                                              : NCUD_PATH_SEPARATOR;
            walk(w, path_length + 1, corrections, flags, next, ci, lo, hi);
            // The split word lacks its last key: offered only where partial words are.
            if (w->allow_partial && ncud_may_split_last(w->handle, entry, position, next, ci)) {
                int from = lo, first, last;
                while (ncud_next_final_run(w->store, w->handle->context, ci, &from, hi, &first,
                                           &last)) {
                    w->path[path_length] = NCUD_PATH_SPLIT;
                    walk(w, path_length + 1, corrections + entry->corrections,
                         flags | entry->flags, next, ci + 1, first, last);
                }
            }
            continue;
        }
        int first, last;
        if (ncud_code_range(w->store, entry->token, ci, lo, hi, &first, &last) == 0) continue;
        w->path[path_length] = entry->typed_token;
        walk(w, path_length + 1, corrections + entry->corrections, flags | entry->flags, next,
             ci + 1, first, last);
    }
}

}  // namespace

static int search_edges(edge_walk* w, int positions) {
    const int last = static_cast<int>(w->store->count) - 1;
    for (int start = 0; start < positions && start < NCD_LATTICE_POSITIONS; ++start) {
        if (is_spliter(w->lattice, start)) continue;
        w->start = start;
        walk(w, 0, 0, 0, start, 0, 0, last);
        if (start == 0 && w->reached_end) return 1;
    }
    return 0;
}

int ncud_search_ngram_edges(const token_lattice* lattice, ncd_search_handle* handle,
                            const ncud_dictionary* store, ncd_path_word_matrix* matrix,
                            int positions, int allow_partial) {
    if (lattice == nullptr || store == nullptr || matrix == nullptr || store->count == 0) return 0;
    edge_walk w;
    std::memset(&w, 0, sizeof(w));
    w.handle = handle;
    w.store = store;
    w.matrix = matrix;
    w.lattice = lattice;
    w.allow_partial = allow_partial;
    return search_edges(&w, positions);
}

int ncud_search_edges(ncd_guess_matrix* guess, int32_t* largest_cost, ncd_search_handle* handle,
                      const ncud_dictionary* store, const token_lattice* lattice, int positions,
                      int allow_partial) {
    if (lattice == nullptr || store == nullptr || guess == nullptr || store->count == 0) return 0;
    edge_walk w;
    std::memset(&w, 0, sizeof(w));
    w.handle = handle;
    w.store = store;
    w.guess = guess;
    w.largest_cost = largest_cost;
    w.lattice = lattice;
    w.allow_partial = allow_partial;
    return search_edges(&w, positions);
}
