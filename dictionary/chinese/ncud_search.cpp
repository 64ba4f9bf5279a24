#include "dictionary/chinese/ncud_search.h"

#include <cstring>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/chinese/ncd_shuangpin.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "dictionary/chinese/ncud_store.h"
#include "dictionary/nerith_memory.h"

static const uint16_t kNoRecord = 0xFFFF;
static const int kPathRoom = 128;
static const uint32_t kSummaryCorrectionLimit = 30;  // records with more never lead the summary
static const int kAssociationExtra = 5;              // characters beyond the committed text

int ncud_code_range(const ncud_dictionary* store, uint8_t value, int code_index, int lo, int hi,
                    int* out_first, int* out_last) {
    *out_first = *out_last = -1;
    if (lo < 0 || hi >= static_cast<int>(store->count) || lo > hi) return 0;
    // Within the range the byte at code_index ascends, a missing byte (-1) first.
    int a = lo, b = hi + 1;
    while (a < b) {
        int mid = a + (b - a) / 2;
        if (ncud_code_at(ncud_lemma_a(store, mid), code_index) < value) {
            a = mid + 1;
        } else {
            b = mid;
        }
    }
    int first = a;
    b = hi + 1;
    while (a < b) {
        int mid = a + (b - a) / 2;
        if (ncud_code_at(ncud_lemma_a(store, mid), code_index) <= value) {
            a = mid + 1;
        } else {
            b = mid;
        }
    }
    if (a == first) return 0;
    *out_first = first;
    *out_last = a - 1;
    return a - first;
}

int ncud_begin_results(ncud_dictionary* store) {
    for (uint32_t i = 0; i < store->result_count; ++i) store->results[i].next = kNoRecord;
    store->result_count = 0;
    nerith_free(store->chain_heads);
    store->chain_heads =
        static_cast<uint16_t*>(nerith_malloc(sizeof(uint16_t) * (store->count + 1)));
    if (store->chain_heads == nullptr) return -1;
    for (uint32_t i = 0; i <= store->count; ++i) store->chain_heads[i] = kNoRecord;
    return 0;
}

void ncud_end_results(ncud_dictionary* store) {
    nerith_free(store->chain_heads);
    store->chain_heads = nullptr;
}

static uint8_t match_flags(const ncud_match* m, uint32_t chars, int input_end, int* out_partial) {
    const int matched = m->code_index;
    const int k = m->initials_alone;
    const int partial = matched % 2 == 1 ? 1 + k : 0;
    *out_partial = partial;
    uint8_t flags = m->end >= input_end ? NCUD_MATCH_TO_END : 0;
    const int l = static_cast<int>(chars);
    if (matched + partial >= 8 && (matched + partial) / 2 < l) {
        flags |= NCUD_MATCH_LONG_PREFIX;
    } else if (k == 0 && l >= 2 && 2 * l == matched + 1 && (flags & NCUD_MATCH_TO_END)) {
        flags |= NCUD_MATCH_BUT_LAST_FINAL;
    }
    if (k == 0 && !(flags & NCUD_MATCH_BUT_LAST_FINAL) &&
        (matched / 2 == l || (flags & NCUD_MATCH_LONG_PREFIX))) {
        flags |= NCUD_MATCH_WHOLE;
    }
    return flags;
}

static int input_end(const ncd_search_handle* handle) {
    return handle->total_length + (handle->filter_length > 0 ? 1 : 0);
}

int ncud_add_result(ncd_search_handle* handle, ncud_dictionary* store, const ncud_match* match) {
    if (match->position >= store->count || store->chain_heads == nullptr) return 0;
    const uint8_t* lemma = ncud_lemma_a(store, static_cast<int>(match->position));
    const uint32_t chars = ncud_lemma_chars(lemma);
    if (ncud_lemma_removed(lemma)) return 0;
    if (handle->lattice != nullptr && match->end >= 0 && match->end < NCD_LATTICE_POSITIONS &&
        handle->lattice->removal[match->end] != 0) {
        return 0;
    }
    if (store->result_count >= NCUD_RESULT_LIMIT) return 0;
    if (handle->shuangpin && handle->context != nullptr &&
        shuangpin_valid_tokens_input(handle->context, match->path, match->path_length, 0) != 0) {
        return 0;
    }
    if (chars == 1 && (handle->py_options & NCUD_OPTION_NO_SINGLE_CHARS)) return 0;
    if (chars >= 2 && (handle->py_options & NCUD_OPTION_NO_WORDS)) return 0;
    for (uint16_t r = store->chain_heads[match->position]; r != kNoRecord;
         r = store->results[r].next) {
        if (store->results[r].index_kind == 0 && store->results[r].end == match->end) return 0;
    }
    uint8_t* path = static_cast<uint8_t*>(nerith_malloc(match->path_length + 1));
    if (path == nullptr) return 0;
    std::memcpy(path, match->path, match->path_length);
    ncud_result* out = &store->results[store->result_count];
    nerith_free(out->path);
    std::memset(out, 0, sizeof(*out));
    int partial;
    ncud_match counted = *match;
    // A following 0 code byte (a syllable without a final) counts as matched.
    if (counted.code_index % 2 == 1 && ncud_code_at(lemma, counted.code_index) == 0)
        ++counted.code_index;
    out->match_flags = match_flags(&counted, chars, input_end(handle), &partial);
    out->partial = static_cast<uint32_t>(partial);
    out->position = match->position;
    out->priority = static_cast<uint32_t>(lemma[0] >> 4) << 8 | lemma[1];
    out->tag = lemma[2];
    out->separators = static_cast<uint8_t>(match->separators);
    out->end = static_cast<uint8_t>(match->end);
    out->path_length = static_cast<uint8_t>(match->path_length);
    out->path = path;
    out->corrections = match->corrections;
    out->lattice_flags = match->lattice_flags;
    out->next = store->chain_heads[match->position];
    store->chain_heads[match->position] = static_cast<uint16_t>(store->result_count);
    ++store->result_count;
    if (store->result_count > store->results_used) store->results_used = store->result_count;
    return 1;
}

namespace {

struct walk_state {
    ncd_search_handle* handle;
    ncud_dictionary* store;
    const token_lattice* lattice;
    ncd_guess_summary* summary;
    uint8_t path[kPathRoom];
};

}  // namespace

// The cloud decision keeps the handle's flag at 1 only while every record asks for cloud
// candidates; then the record may become the summary's longest match.
static void judge_record(ncd_search_handle* handle, ncd_guess_summary* summary,
                         const ncud_result* r) {
    const int ask = check_do_skyrel(
        r->match_flags, static_cast<int>(r->partial), handle->shuangpin ? 2 : 1,
        r->path_length >= 2 ? r->path : nullptr, static_cast<int>(r->corrections),
        handle->filter_length > 0, handle->total_length == handle->filter_length,
        static_cast<int>(handle->strokes_present), static_cast<int>(handle->cloud_flag));
    if (!ask) handle->cloud_flag = 0;
    if (summary == nullptr) return;
    if (r->lattice_flags != 0 || r->corrections >= kSummaryCorrectionLimit ||
        r->end < summary->longest) {
        return;
    }
    bool take = false;
    if (r->match_flags == 5) {
        take = true;
    } else if (r->match_flags & NCUD_MATCH_BUT_LAST_FINAL) {
        take = summary->kind != 5 && (summary->kind != 9 || summary->errors != 0);
    }
    if (!take) return;
    summary->longest = r->end;
    summary->kind = r->match_flags;
    summary->errors = r->corrections;
}

static bool filter_in_force(const walk_state* w, int position) {
    return w->handle->filter_length > 0 && position < w->handle->filter_length;
}

static void find_walk(walk_state* w, int path_length, uint32_t corrections, uint8_t flags,
                      int position, int ci, int lo, int hi, int separators);

int ncud_may_split_last(const ncd_search_handle* handle, const token_entry* entry, int position,
                        int next, int ci) {
    const bool filter = handle->filter_length > 0 && position < handle->filter_length;
    return handle->shuangpin && handle->context != nullptr &&
           entry->token == NCD_SEPARATOR_TOKEN && entry->typed_token != 0 && ci % 2 == 0 &&
           ci >= 2 && next >= handle->total_length && !filter;
}

int ncud_next_final_run(const ncud_dictionary* store, const ncd_image_context* context, int ci,
                        int* io_from, int hi, int* out_first, int* out_last) {
    for (int i = *io_from; i <= hi;) {
        const int code = ncud_code_at(ncud_lemma_a(store, i), ci);
        if (code < 0) {
            ++i;
            continue;
        }
        ncud_code_range(store, static_cast<uint8_t>(code), ci, i, hi, out_first, out_last);
        if (*out_first < 0) break;
        i = *out_last + 1;
        if (ncd_token_is_final(context, static_cast<uint32_t>(code))) {
            *io_from = i;
            return 1;
        }
    }
    *io_from = hi + 1;
    return 0;
}

// Walks on with every run of the range whose code byte at ci is a final.
static void split_walk(walk_state* w, const token_entry* entry, int path_length,
                       uint32_t corrections, uint8_t flags, int next, int ci, int lo, int hi,
                       int separators) {
    int first, last;
    while (ncud_next_final_run(w->store, w->handle->context, ci, &lo, hi, &first, &last)) {
        w->path[path_length] = NCUD_PATH_SPLIT;
        find_walk(w, path_length + 1, corrections + entry->corrections, flags | entry->flags,
                  next, ci + 1, first, last, separators);
    }
}

static void find_walk(walk_state* w, int path_length, uint32_t corrections, uint8_t flags,
                      int position, int ci, int lo, int hi, int separators) {
    ncud_dictionary* store = w->store;
    if (path_length >= kPathRoom - NCD_LATTICE_SLOTS || ci > 2 * NCUD_MAX_CHARS) return;
    const int count = position < NCD_LATTICE_POSITIONS ? w->lattice->entry_count[position] : 0;
    // Lemmas whose codes end here (or lack only the last final).
    for (int i = lo; i <= hi; ++i) {
        const int code_length = static_cast<int>(2 * ncud_lemma_chars(ncud_lemma_a(store, i)));
        if (code_length != ci && code_length != ci + 1) break;
        int length = path_length;
        int passed = separators;
        for (int e = 1; e <= count; ++e) {
            if (w->lattice->cells[position][e].token != NCD_SEPARATOR_TOKEN) continue;
            w->path[length++] = filter_in_force(w, position) ? NCUD_PATH_FILTER_SEPARATOR
                                                             : NCUD_PATH_LONE_SEPARATOR;
            ++passed;
        }
        ncud_match m = {
            static_cast<uint32_t>(i), w->path, length, position, passed, ci, 0, corrections, flags};
        if (ncud_add_result(w->handle, store, &m)) {
            judge_record(w->handle, w->summary, &store->results[store->result_count - 1]);
        }
    }
    if (position >= w->handle->total_length) return;
    if (ci % 2 == 1) {
        int first, last;
        if (ncud_code_range(store, 0, ci, lo, hi, &first, &last) > 0) {
            find_walk(w, path_length, corrections, flags, position, ci + 1, first, last,
                      separators);
            lo = last + 1;
            if (lo > hi) return;
        } else if (path_length > 0 && (w->path[path_length - 1] == NCUD_PATH_LONE_SEPARATOR ||
                                       w->path[path_length - 1] == NCUD_PATH_FILTER_SEPARATOR)) {
            return;
        }
    }
    for (int e = 1; e <= count; ++e) {
        const token_entry* entry = &w->lattice->cells[position][e];
        const int next = position + (entry->span == 0 ? 1 : entry->span);
        if (entry->token == NCD_SEPARATOR_TOKEN) {
            if (ci % 2 == 1 && w->handle->shuangpin) continue;
            uint8_t mark = filter_in_force(w, position)              ? NCUD_PATH_FILTER_SEPARATOR
                           : (count == 1 && entry->typed_token == 0) ? NCUD_PATH_LONE_SEPARATOR
                                                                     : NCUD_PATH_SEPARATOR;
            w->path[path_length] = mark;
            find_walk(w, path_length + 1, corrections, flags, next, ci, lo, hi, separators + 1);
            if (ncud_may_split_last(w->handle, entry, position, next, ci)) {
                split_walk(w, entry, path_length, corrections, flags, next, ci, lo, hi,
                           separators);
            }
            continue;
        }
        int first, last;
        if (ncud_code_range(store, entry->token, ci, lo, hi, &first, &last) == 0) continue;
        w->path[path_length] = entry->typed_token;
        find_walk(w, path_length + 1, corrections + entry->corrections, flags | entry->flags, next,
                  ci + 1, first, last, separators);
    }
}

// Every lemma whose first code byte is `token` goes through the per-lemma matcher.
static void match_range(ncd_search_handle* handle, ncud_dictionary* store,
                        const token_lattice* lattice, uint8_t token) {
    int first, last;
    if (ncud_code_range(store, token, 0, 0, static_cast<int>(store->count) - 1, &first, &last) ==
        0) {
        return;
    }
    for (int i = first; i <= last; ++i) {
        ncud_match_lemma(handle, store, lattice, static_cast<uint32_t>(i), 1);
    }
}

static void match_each_lemma(ncd_search_handle* handle, ncud_dictionary* store,
                             const token_lattice* lattice) {
    bool bare_separator = false;
    const int count = lattice->entry_count[0];
    for (int e = 1; e <= count; ++e) {
        const token_entry* entry = &lattice->cells[0][e];
        if (entry->token == NCD_SEPARATOR_TOKEN) {
            if (entry->typed_token != 0 && entry->corrections == 0) bare_separator = true;
            continue;
        }
        match_range(handle, store, lattice, entry->token);
        if (ncud_fuzzy_initial(handle, entry->token, entry->token + 1u)) {
            match_range(handle, store, lattice, static_cast<uint8_t>(entry->token + 1));
        }
    }
    if (!bare_separator || handle->context == nullptr) return;
    for (uint32_t token = 1; token < handle->context->token_count && token < 256; ++token) {
        if (ncd_token_is_final(handle->context, token)) {
            match_range(handle, store, lattice, static_cast<uint8_t>(token));
        }
    }
}

int ncud_dict_find_result(ncd_search_handle* handle, ncud_dictionary* store,
                          const token_lattice* lattice, ncd_guess_summary* summary,
                          int filter_length, int per_lemma) {
    if (store == nullptr || lattice == nullptr) return 0;
    const uint32_t used = store->results_used < NCUD_RESULT_RECORDS ? store->results_used
                                                                     : NCUD_RESULT_RECORDS;
    for (uint32_t i = 0; i < used; ++i) {
        nerith_free(store->results[i].path);
        store->results[i].path = nullptr;
        store->results[i].next = kNoRecord;
    }
    store->results_used = 0;
    store->result_count = 0;
    // Allocation failure leaves the table empty (the trace writes nothing).
    if (ncud_begin_results(store) != 0) return 0;
    const int saved_filter = handle->filter_length;
    const token_lattice* saved_lattice = handle->lattice;
    handle->filter_length = filter_length;
    handle->lattice = lattice;
    if (store->count > 0 && !per_lemma) {
        walk_state w = {handle, store, lattice, summary, {0}};
        find_walk(&w, 0, 0, 0, 0, 0, 0, static_cast<int>(store->count) - 1, 0);
    } else if (store->count > 0) {
        match_each_lemma(handle, store, lattice);
        for (uint32_t i = 0; i < store->result_count; ++i) {
            judge_record(handle, summary, &store->results[i]);
        }
    }
    handle->filter_length = saved_filter;
    handle->lattice = saved_lattice;
    ncud_end_results(store);
    return 0;
}

// Characters of a lemma against the first t units of text.
static int compare_prefix(const uint8_t* lemma, const vqunicode_t* text, uint32_t t) {
    const uint32_t chars = ncud_lemma_chars(lemma);
    const uint32_t n = chars < t ? chars : t;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = lemma + NCUD_LEMMA_HEAD + 2 * chars + 2 * i;
        vqunicode_t u = static_cast<vqunicode_t>(p[0] | p[1] << 8);
        if (u != text[i]) return u < text[i] ? -1 : 1;
    }
    return chars < t ? -1 : 0;
}

int ncud_search_association(ncud_dictionary* store, const vqunicode_t* text) {
    if (store == nullptr || text == nullptr || store->chain_heads == nullptr) return 0;
    uint32_t t = 0;
    while (t < NCUD_MAX_CHARS && text[t] != 0) ++t;
    if (t == 0 || text[t] != 0) return 0;
    uint32_t lo = 0, hi = store->count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (compare_prefix(store->area + store->index_b[mid], text, t) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    for (uint32_t i = lo; i < store->count; ++i) {
        const uint8_t* lemma = store->area + store->index_b[i];
        if (compare_prefix(lemma, text, t) != 0) break;
        const uint32_t chars = ncud_lemma_chars(lemma);
        if (ncud_lemma_removed(lemma) || chars <= t || chars > t + kAssociationExtra) continue;
        if (store->result_count >= NCUD_RESULT_LIMIT) break;
        bool seen = false;
        for (uint16_t r = store->chain_heads[i]; r != kNoRecord; r = store->results[r].next) {
            if (store->results[r].index_kind == 1 && store->results[r].prefix_length == t) {
                seen = true;
            }
        }
        if (seen) continue;
        ncud_result* out = &store->results[store->result_count];
        nerith_free(out->path);
        std::memset(out, 0, sizeof(*out));
        out->position = i;
        out->priority = static_cast<uint32_t>(lemma[0] >> 4) << 8 | lemma[1];
        out->tag = lemma[2];
        out->match_flags = 1;
        out->end = static_cast<uint8_t>(t);
        out->prefix_length = static_cast<uint8_t>(t);
        out->index_kind = 1;
        // Association chains are kept by index-B position (the array has one head per lemma).
        out->next = store->chain_heads[i];
        store->chain_heads[i] = static_cast<uint16_t>(store->result_count);
        ++store->result_count;
        if (store->result_count > store->results_used) store->results_used = store->result_count;
    }
    return 0;
}

int32_t ncud_phrase_scoring_func(ncd_search_handle* handle, const ncud_unit* unit, uint32_t options,
                                 const ncd_score_context* context) {
    const ncud_result* r = unit->record;
    ncd_phrase_score_input in;
    std::memset(&in, 0, sizeof(in));
    in.kind = r->match_flags;
    in.length = static_cast<int>(unit->length);
    in.matched = static_cast<int>(unit->end) - r->separators;
    in.priority = static_cast<int>(unit->priority);
    in.errors = static_cast<int>(r->corrections);
    in.source = unit->source_priority;
    in.partial_count = static_cast<int>(r->partial);
    in.user = unit->base.kind;
    in.tag4 = unit->tag == 4;
    in.path_ends_with_separator =
        r->path_length > 0 && (r->path[r->path_length - 1] == NCUD_PATH_LONE_SEPARATOR ||
                               r->path[r->path_length - 1] >= NCUD_PATH_SEPARATOR);
    return ncd_phrase_score(handle, &in, options, context);
}

int32_t ncud_association_phrase_scoring_func(const ncud_unit* unit, int length) {
    return ncud_association_score(length, static_cast<int>(unit->priority), unit->cell);
}

void ncd_merge_iter_add_ncud_result_nodes(ncd_search_handle* handle, ncud_dictionary* store,
                                          merge_iter* iter, const ncud_result* records, int count,
                                          uint8_t priority_3, uint8_t priority_4,
                                          int association_one, uint32_t options,
                                          const ncd_score_context* context) {
    if (store == nullptr || iter == nullptr || iter->user_unit_size < sizeof(ncud_unit)) return;
    for (int i = 0; i < count; ++i) {
        const ncud_result* r = &records[i];
        int64_t offset = ncud_lemma_offset(store, r->position, r->index_kind);
        if (offset < 0) continue;
        ncud_unit* unit = static_cast<ncud_unit*>(ncd_merge_iter_take_user_unit(iter));
        if (unit == nullptr) return;
        const uint8_t* lemma = store->area + offset;
        unit->base.kind = store->is_cell ? NCD_UNIT_CELL : NCD_UNIT_USER;
        unit->cell = store->is_cell;
        unit->cell_index = store->is_cell ? static_cast<int32_t>(store->cell_index) : -1;
        unit->length = ncud_lemma_chars(lemma);
        unit->chars = lemma + NCUD_LEMMA_HEAD + 2 * unit->length;
        unit->priority = r->priority & 0xFFFF;
        unit->tag = r->tag;
        unit->end = r->end;
        unit->record = r;
        unit->source_priority = r->tag == 3 ? priority_3 : r->tag == 4 ? priority_4 : 0;
        int32_t score;
        if (r->index_kind == 1) {
            int length = association_one ? 1 : static_cast<int>(unit->length) - r->prefix_length;
            score = static_cast<int32_t>(
                (static_cast<uint32_t>(ncud_association_phrase_scoring_func(unit, length)) &
                 0x00FFFFFFu) |
                static_cast<uint32_t>(r->end) << 24);
        } else {
            score = ncud_phrase_scoring_func(handle, unit, options, context);
        }
        if (ncd_merge_iter_slot(iter, &unit->base) != 0) return;
        ncd_merge_iter_push(iter, &unit->base, score);
    }
}
