// The western search: typed keys expanded into letter choices, walks of the image and the user
// dictionary, English possessives, mismatch counts, scores and the first page.
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/bitset.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_search.h"
#include "dictionary/wchar_utils.h"

namespace {

// Score bands: a corrected word, a word missing some positions, a completion, an exact word.
constexpr int32_t kCorrectedBand = 0x6000;
constexpr int32_t kBaseBand = 0x7000;
constexpr int32_t kFollowerBand = 0x7500;
constexpr int32_t kStrongBand = 0x7FF9;
constexpr int32_t kLoneLowBand = 0x7FFE;
constexpr int32_t kFollowerOneMiss = 0x800A;
constexpr int32_t kUserExact = 0x8062;
constexpr int32_t kExactBand = 0x8064;
constexpr int32_t kOneKeyBand = 0x8500;
constexpr int32_t kFittingBonus = 100;

constexpr int32_t kDepthTable[] = {3, 3, 5, 7, 10, 13};  // first walk depth by input codes
constexpr int32_t kUnboundedDepth = 255;

bool contains(const key_letters& k, vqunicode_t c) {
    const uint32_t n = k.count < uint32_t{VQ_KEY_LETTERS_SIZE} ? k.count : uint32_t{VQ_KEY_LETTERS_SIZE};
    for (uint32_t i = 0; i < n; ++i) {
        if (k.letters[i] == c) return true;
    }
    return false;
}

uint32_t letter_count(const key_letters& k) {
    return k.count < uint32_t{VQ_KEY_LETTERS_SIZE} ? k.count : uint32_t{VQ_KEY_LETTERS_SIZE};
}

int append_units(nerith_input* out, const vqunicode_t* units, uint32_t n, bool hash_to_space) {
    if (n == 0) return 0;
    const uint32_t total = out->choice_buffer_length + n;
    if (total > UINT16_MAX) return -1;
    auto* grown = static_cast<vqunicode_t*>(
        nerith_realloc(out->choice_buffer, sizeof(vqunicode_t) * total));
    if (grown == nullptr) return -1;
    for (uint32_t i = 0; i < n; ++i) {
        grown[out->choice_buffer_length + i] = hash_to_space && units[i] == '#' ? ' ' : units[i];
    }
    out->choice_buffer = grown;
    out->choice_buffer_length = static_cast<uint16_t>(total);
    return 0;
}

bool is_possessive_language(const vqunicode_t* code) {
    static const char* const kCodes[] = {"en", "us", "cn", "gb"};
    for (const char* c : kCodes) {
        if (code[0] == c[0] && code[1] == c[1] && code[2] == 0) return true;
    }
    return false;
}

vqunicode_t* join(const vqunicode_t* a, const char* tail) {
    const int n = wchar_len(a);
    const int t = static_cast<int>(strlen(tail));
    auto* out = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (n + t + 1)));
    if (out == nullptr) return nullptr;
    memcpy(out, a, sizeof(vqunicode_t) * n);
    for (int i = 0; i < t; ++i) out[n + i] = static_cast<uint8_t>(tail[i]);
    out[n + t] = 0;
    return out;
}

void new_walk_id(nwd_handle* h) {
    ++h->search_serial;
    h->input.wd.input_id = h->search_serial;
}

// "dog" of part-of-speech 12 or 13 also offers "dog's" for the typed d, o, g, s.
void add_possessives(nwd_handle* h, int32_t n) {
    wd_input& in = h->input.wd;
    if (!is_possessive_language(h->language_code) || n <= 0 || in.position_count <= 1) return;
    const int last = in.position_count - 1;
    bool s_typed = false;
    for (int i = 0; i < in.choice_counts[last]; ++i) s_typed |= in.choices[last][i] == 's';
    if (!s_typed) return;
    candidate_buffer* found = nwd_candidate_buffer_get_instance();
    if (found == nullptr) return;
    new_walk_id(h);
    --in.position_count;
    wd_search(h->image, &in, found, n - 1, n);
    ++in.position_count;
    new_walk_id(h);
    for (int32_t i = 0; i < found->count; ++i) {
        const local_candidate_item* f = found->items[i];
        if (f == nullptr) continue;
        const int32_t tag = nwd_pos_of(h, static_cast<int32_t>(f->dn));
        if (tag != 12 && tag != 13) continue;
        auto* item = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
        if (item == nullptr) break;
        memset(item, 0, sizeof(*item));
        item->dn = f->dn;
        item->word = join(f->word, "s");
        item->display = join(f->display != nullptr ? f->display : f->word, "'s");
        if (item->word == nullptr || item->display == nullptr) {
            nwd_free_local_candidate_item(item);
            break;
        }
        item->length = static_cast<uint8_t>(f->length < 255 ? f->length + 1 : 255);
        item->priority = static_cast<uint16_t>(nwd_priority_of(f) / 2);
        item->kind = NWD_KIND_POSSESSIVE;
        candidate_buffer_add(h->candidates, item);
    }
    nwd_candidate_buffer_deinit(found);
}

void finish_candidates(nwd_handle* h, int32_t from, int32_t n) {
    for (int32_t i = from; i < h->candidates->count; ++i) {
        local_candidate_item* item = h->candidates->items[i];
        if (item == nullptr) continue;
        item->source = &h->common;
        nwd_set_mismatch(h, item, n);
    }
}

void score_from(nwd_handle* h, int32_t from, int32_t n) {
    for (int32_t i = from; i < h->candidates->count; ++i) {
        local_candidate_item* item = h->candidates->items[i];
        if (item == nullptr) continue;
        if (item->flags & CANDIDATE_FLAG_FITTING_FOLLOWER) ++h->hit_count;
        item->score = nwd_score(item, n, h->hit_count);
    }
}

void drop_completions(candidate_buffer* buffer, int32_t n) {
    int32_t kept = 0;
    for (int32_t i = 0; i < buffer->count; ++i) {
        local_candidate_item* item = buffer->items[i];
        if (item != nullptr && item->length > n) {
            nwd_free_local_candidate_item(item);
            item = nullptr;
        }
        if (item != nullptr) buffer->items[kept++] = item;
    }
    for (int32_t i = kept; i < buffer->count; ++i) buffer->items[i] = nullptr;
    buffer->count = kept;
}

// The best split of an input no word matches joins the candidates.
void add_guess(nwd_handle* h, const dictionary_input* in) {
    constexpr int32_t kGuessItems = 5;
    local_candidate_item items[kGuessItems];
    memset(items, 0, sizeof(items));
    if (guess_sentence(h, in, 1, items, in->options) > 0) {
        auto* item = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
        if (item != nullptr) {
            *item = items[0];
            items[0] = local_candidate_item{};
            candidate_buffer_add(h->candidates, item);
        }
    }
    for (local_candidate_item& item : items) {
        if (item.display != item.word) nerith_free(item.display);
        nerith_free(item.word);
    }
}

void clear_page(result_page* page) {
    page->count = 0;
    if (page->spelling_list != nullptr) page->spelling_list->count = 0;
}

}  // namespace

void nwd_free_nerith_input(nerith_input* input) {
    nerith_free(input->choice_buffer);
    memset(input, 0, sizeof(*input));
}

int nwd_expand_nerith_input(nerith_input* out, const dictionary_input* in, int precise_only,
                            int with_symbols) {
    nwd_free_nerith_input(out);
    const uint32_t size = in->input_codes_size;
    if (size > VQ_MAX_INPUT_CODES + 1) return -1;
    uint16_t starts[VQ_MAX_INPUT_CODES + 1];
    uint32_t fixed = 0;
    if (in->chinese != nullptr) {
        while (fixed < VQ_FILTER_SIZE && fixed < size && in->chinese->filter[fixed] != 0) {
            starts[fixed] = out->choice_buffer_length;
            if (append_units(out, &in->chinese->filter[fixed], 1, false) != 0) return -1;
            out->wd.choice_counts[fixed] = 1;
            ++fixed;
        }
    }
    for (uint32_t i = fixed; i < size; ++i) {
        key_letters precise = {};
        key_letters correction = {};
        key_letters symbols = {};
        if (in->key_callback == nullptr ||
            in->key_callback(in->input_codes[i], in->key_callback_context, &precise, &correction,
                             &symbols) != 0) {
            return -1;
        }
        starts[i] = out->choice_buffer_length;
        const uint32_t np = letter_count(precise);
        const uint32_t nc = letter_count(correction);
        const uint32_t ns = letter_count(symbols);
        if (np != 0) {
            if (append_units(out, precise.letters, np, false) != 0) return -1;
            if (!precise_only && append_units(out, correction.letters, nc, false) != 0) return -1;
        } else if (append_units(out, correction.letters, nc, false) != 0) {
            return -1;
        }
        if (with_symbols) {
            if (append_units(out, symbols.letters, ns, true) != 0) return -1;
        } else if (out->choice_buffer_length == starts[i] && ns != 0) {
            return -1;
        }
        out->wd.choice_counts[i] = static_cast<uint8_t>(out->choice_buffer_length - starts[i]);
    }
    out->wd.position_count = static_cast<int32_t>(size);
    for (uint32_t i = 0; i < size; ++i) {
        out->wd.choices[i] = out->wd.choice_counts[i] != 0 ? out->choice_buffer + starts[i] : nullptr;
    }
    out->wd.wanted = in->request_size;
    return 0;
}

int32_t nwd_calc_min_des_depth(uint32_t input_codes_size) {
    if (input_codes_size < 6) return kDepthTable[input_codes_size];
    return kUnboundedDepth;
}

int nwd_compare_scores(const void* a, const void* b) {
    const auto* x = static_cast<const local_candidate_item*>(a);
    const auto* y = static_cast<const local_candidate_item*>(b);
    return y->score > x->score ? 1 : y->score < x->score ? -1 : 0;
}

void nwd_wd_sort_candidate(candidate_buffer* buffer) {
    wd_sort_candidates(buffer->count, reinterpret_cast<void**>(buffer->items), nwd_compare_scores);
}

int32_t nwd_walk(nwd_handle* h, int32_t a, int32_t b, uint8_t kind) {
    const int32_t before = h->candidates->count;
    wd_search(h->image, &h->input.wd, h->candidates, a, b);
    for (int32_t i = before; i < h->candidates->count; ++i) {
        if (h->candidates->items[i] != nullptr) h->candidates->items[i]->kind = kind;
    }
    return h->candidates->count - before;
}

void nwd_set_mismatch(nwd_handle* h, local_candidate_item* item, int32_t n) {
    if (item->length == n) item->flags |= CANDIDATE_FLAG_INPUT_LENGTH;
    const int32_t len = item->word != nullptr ? wchar_len(item->word) : 0;
    uint32_t misses = 0;
    for (int32_t i = 0; i < n && i <= VQ_MAX_INPUT_CODES; ++i) {
        if (i >= len) {
            ++misses;
            continue;
        }
        const vqunicode_t c = item->word[i];
        const key_letters& letters =
            h->has_precise ? h->precise_results[i] : h->correction_results[i];
        if (!contains(letters, c) && !contains(h->symbol_results[i], c)) ++misses;
    }
    if (misses == 0) h->exact_found = 1;
    item->priority = static_cast<uint16_t>((item->priority & 0x0FFF) | (misses & 0xF) << 12);
}

int32_t nwd_score(const local_candidate_item* item, int32_t n, int32_t k) {
    const int32_t p = nwd_priority_of(item);
    const int32_t m = nwd_mismatches_of(item);
    const uint8_t f = item->flags;
    const int32_t l = item->length;
    const bool whole = (f & CANDIDATE_FLAG_INPUT_LENGTH) != 0;
    const bool fits = (f & CANDIDATE_FLAG_FITTING_FOLLOWER) != 0;
    if (f & CANDIDATE_FLAG_CORRECTED) {
        return whole && p > 4 ? kBaseBand + p / 2 : kCorrectedBand + p;
    }
    if (m > 0) {
        if (p == 0) return kBaseBand - 2 * m;
        if (whole && fits) return m == 1 && p == 7 ? kFollowerOneMiss - k : kFollowerBand - m - k;
        if (whole) return p <= 4 || n >= 2 * (n - m) ? kBaseBand + p + 1 - 2 * m : kStrongBand + p - m;
        if (fits) return kFollowerBand - 2 * m - k;
        return kBaseBand + p - 1 - 2 * m;
    }
    if (whole && !(p == 0 && item->display != nullptr)) {
        int32_t score;
        if (n == 1) {
            score = kOneKeyBand + p;
        } else if (p <= 2) {
            score = item->dn >= NWD_USER_DN_BASE ? kUserExact
                    : item->display != nullptr   ? kBaseBand + 2 * p
                    : p == 0                     ? kBaseBand
                                                 : kLoneLowBand;
        } else {
            score = kExactBand + p;
        }
        return fits ? score + kFittingBonus : score;
    }
    if (fits) return kExactBand - k;
    return p - l + n <= 3 ? kBaseBand + p : kStrongBand + p;
}

int nwd_search(dictionary_handle* handle, const dictionary_input* in, result_page* page) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || in == nullptr || page == nullptr) return -1;
    memset(&h->precise_results[0], 0, sizeof(key_letters));
    memset(&h->correction_results[0], 0, sizeof(key_letters));
    memset(&h->symbol_results[0], 0, sizeof(key_letters));
    if (in->input_codes_size == 0 || nwd_expand_nerith_input(&h->input, in, 0, 1) != 0) {
        clear_page(page);
        return -1;
    }
    const int32_t n = static_cast<int32_t>(in->input_codes_size);
    for (int32_t i = 0; i < n; ++i) {
        if (in->key_callback(in->input_codes[i], in->key_callback_context, &h->precise_results[i],
                             &h->correction_results[i], &h->symbol_results[i]) != 0) {
            return -1;
        }
    }
    h->input_length = n;
    wd_input& wd = h->input.wd;
    new_walk_id(h);
    wd.attribute_mask = 1;
    wd.reserved = 1;
    wd.specials[0] = '\'';
    wd.specials[1] = '-';
    wd.special_count = 2;

    nwd_candidate_buffer_empty(h->candidates);
    bitset_clear(h->dn_bit_map);
    int32_t d = nwd_calc_min_des_depth(in->input_codes_size);
    h->exact_found = 0;
    h->has_precise = 0;
    bool symbol_only = false;
    for (int32_t i = 0; i < n; ++i) {
        if (h->precise_results[i].count != 0) h->has_precise = 1;
        if (h->precise_results[i].count == 0 && h->correction_results[i].count == 0 &&
            h->symbol_results[i].count != 0) {
            symbol_only = true;
        }
    }
    h->prediction.active = 0;
    // The dn ranges of the typed first letters bound the predicted followers.
    if (!(in->options & NWD_OPTION_NO_HISTORY)) {
        word_history converted;
        nwd_convert_history(&in->history, &converted);
        nwd_set_dn_index_bitmap(h);
        nwd_prediction_setup(h, &converted, &h->input);
        nwd_prediction_pass(h, in->request_size, nwd_add_dn_candidate_item);
    }

    const int32_t c0 = h->candidates->count;
    const bool prepared = h->user_dict != nullptr &&
                          nwud_prepare_search(&h->input.wd, h->user_dict, 0) == 0;
    if ((in->options & NWD_OPTION_CORRECTION) && !symbol_only) {
        const bool both = (in->options & NWD_OPTION_SUBSTITUTION) != 0;
        const uint32_t mode = both ? NWUD_EDIT_SHIFT | NWUD_EDIT_SUBSTITUTE : NWUD_EDIT_SHIFT;
        const int32_t level = both ? 2 : 1;
        if (prepared) nwud_search(h->candidates, n + 1, d + 1, mode, h->user_dict);
        const int32_t c1 = h->candidates->count;
        wd.correction_level = 0;
        wd_search(h->image, &wd, h->candidates, n, n);
        wd_search(h->image, &wd, h->candidates, n + 1, d);
        wd.correction_level = level;
        new_walk_id(h);
        wd_search(h->image, &wd, h->candidates, n, d);
        for (int32_t i = c1; i < h->candidates->count; ++i) {
            if (h->candidates->items[i] != nullptr) h->candidates->items[i]->kind = NWD_KIND_IMAGE;
        }
        wd.correction_level = 0;
    } else {
        nwd_walk(h, n, d, NWD_KIND_IMAGE);
        if (prepared) nwud_search(h->candidates, n + 1, d + 1, 0, h->user_dict);
    }
    add_possessives(h, n);
    finish_candidates(h, c0, n);

    for (int32_t s = 0; s < h->secondary_count; ++s) {
        const int32_t before = h->candidates->count;
        nwd_search_forward_with_buffer(h->secondaries[s], &h->input, h->candidates,
                                       h->secondary_penalties[s]);
        for (int32_t i = before; i < h->candidates->count; ++i) {
            if (h->candidates->items[i] != nullptr) nwd_set_mismatch(h, h->candidates->items[i], n);
        }
    }
    h->hit_count = 0;
    score_from(h, 0, n);

    const uint32_t wanted = in->request_size;
    while (static_cast<uint32_t>(h->candidates->count) < wanted &&
           h->candidates->count < CANDIDATE_BUFFER_MAX && d < NWD_MAX_DEPTH) {
        ++d;
        const int32_t before = h->candidates->count;
        nwd_walk(h, d, d, NWD_KIND_IMAGE);
        if (prepared) nwud_search(h->candidates, d + 1, d + 1, 0, h->user_dict);
        finish_candidates(h, before, n);
        score_from(h, before, n);
    }

    if ((in->options & NWD_OPTION_GUESS) != 0 && !h->exact_found && h->candidates->count == 0) {
        add_guess(h, in);
    }
    nwd_wd_sort_candidate(h->candidates);
    h->page_mode = NWD_PAGE_SEARCH;
    h->search_depth = d;
    if (in->options & NWD_OPTION_NO_COMPLETION) drop_completions(h->candidates, n);
    nwd_fill_result(h->candidates, in->request_size, page, n);
    return 0;
}
