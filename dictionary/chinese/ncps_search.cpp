// The zhuyin search: bopomofo keys read into cells and cut into zhuyin tokens, the image, user
// and cell dictionaries searched, the guess, the merge set up for paging, and the tone marks
// that may follow the input.
#include <cstdlib>
#include <cstring>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_module.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_tokenizer.h"
#include "dictionary/chinese/ncud_search.h"

namespace {

// Carries one request from key codes to a filled first page, keeping its working data in the
// ncd_module_state behind the handle. read_keys has to run first, because it fixes the letters,
// cells and lengths that the later steps measure by. search_candidates then cuts the lattice and
// fills a summary, from which run_guess decides whether a guess is wanted. The merge is sized once
// the results and the guess are known. If the keys cannot be read, search and guess are skipped,
// yet the merge and the page are still set up.
enum : uint32_t {
    OPTION_FORCED_GUESS = (1u << 23) | (1u << 27),
    SUMMARY_ONE_BEYOND = 8,  // match kind bit 3 of the guess summary
    LIFTED_GUESS_PHRASE = 0x7ffffffe,
};

constexpr int kLongGuess = 3;  // characters from which the guess's own phrase follows it

// A mark's index here is also its index in page->tone_flags, so reordering the table changes what
// each flag means.
const vqunicode_t kToneMarks[5] = {0x02C9, 0x02CA, 0x02C7, 0x02CB, 0x02D9};

bool is_tone_mark(uint32_t c) {
    for (vqunicode_t mark : kToneMarks) {
        if (c == mark) return true;
    }
    return false;
}

bool is_zhuyin_letter(uint32_t c) {
    return (c >= 0x3105 && c <= 0x3129) || is_tone_mark(c);
}

// The filter letters (each a zhuyin letter) become the first tokenizer letters, closed by
// U+0060; false when the main search is off.
bool read_filter(ncd_module_state* state, const dictionary_input* input) {
    const chinese_info* info = input->chinese;
    state->filter_length = 0;
    // Without the chinese part there is no filter: the length stays 0 and this counts as success.
    if (info == nullptr) return true;
    const int size = static_cast<int>(input->input_codes_size);
    int filter = 0;
    while (filter < VQ_FILTER_SIZE - 1 && info->filter[filter] != 0) ++filter;
    // Each filter letter stands for one input code, so a filter longer than the input is refused.
    if (filter > size) return false;
    for (int i = 0; i < filter; ++i) {
        if (!is_zhuyin_letter(info->filter[i])) return false;
        state->letters[i] = info->filter[i];
        key_letters precise = {}, correction = {}, symbols = {};
        // A missing callback or a nonzero result ends the read with the arrays partly written;
        // read_keys clears them afterwards.
        if (input->key_callback == nullptr ||
            input->key_callback(input->input_codes[i], input->key_callback_context, &precise,
                                &correction, &symbols) != 0) {
            return false;
        }
        const uint32_t count = precise.count < VQ_KEY_LETTERS_SIZE
                                   ? precise.count
                                   : static_cast<uint32_t>(VQ_KEY_LETTERS_SIZE);
        // The first precise letter that is zhuyin or U+0060 wins. If none fits, this loop leaves
        // typed_letters[i] untouched.
        for (uint32_t j = 0; j < count; ++j) {
            if (is_zhuyin_letter(precise.letters[j]) || precise.letters[j] == 0x60) {
                state->typed_letters[i] = precise.letters[j];
                break;
            }
        }
    }
    state->filter_length = filter;
    return true;
}

// 0, or -1 when the main search is off.
int read_keys(ncd_module_state* state, const dictionary_input* input) {
    const int size = static_cast<int>(input->input_codes_size);
    int failed = read_filter(state, input) ? 0 : 1;
    // read_filter may have stored some letters before it gave up. Left in place, they would make
    // has_typed_letters report typed input.
    if (failed) {
        state->filter_length = 0;
        memset(state->letters, 0, sizeof(state->letters));
        memset(state->typed_letters, 0, sizeof(state->typed_letters));
    }
    const int filter = state->filter_length;
    state->non_filter_length = size - filter;
    // One place more than the letters, for the closing U+0060. With 5 codes and a filter of 2, the
    // stored length is 3, 3 keys remain and total_length becomes 6.
    state->stored_filter_length = filter > 0 ? filter + 1 : 0;
    if (filter > 0) {
        state->letters[filter] = 0x60;
        // Null cells make the tokenizer read the letters array. The filter fills the lattice from
        // position 0, and search_candidates later adds the other keys behind it in the same
        // lattice.
        ncps_cut_zhuyin_tokens(&state->image, NCD_OPTION_WALK, state->py_options, nullptr,
                               state->letters, state->stored_filter_length, &state->lattice, 0, 1);
    }
    // Read even after a failed filter, because key_positions and the single letter test in
    // ncps_search use the cells on that path too.
    if (ncd_read_key_cells(state, input, filter, NCD_KEY_CELLS_ZHUYIN) != 0) failed = 1;
    // Filter letters and keys together may not exceed NCD_KEY_POSITIONS; keys past that limit get
    // no position.
    const int keys = state->non_filter_length < NCD_KEY_POSITIONS - filter
                         ? state->non_filter_length
                         : NCD_KEY_POSITIONS - filter;
    state->key_positions = keys > 0 ? keys : 0;
    state->total_length = filter > 0 ? size + 1 : size;
    bool single = true;
    for (int k = 0; k < state->key_positions; ++k) single &= state->key_cells[k].count == 1;
    uint32_t* out = state->letters + state->stored_filter_length;
    // Plain letters are kept only if every cell holds exactly one. A single cell with several
    // letters, or none, turns them all to 0.
    for (int k = 0; k < state->key_positions; ++k) {
        out[k] = single ? state->key_cells[k].letters[0] : 0;
    }
    return failed ? -1 : 0;
}

bool has_typed_letters(const ncd_module_state* state) {
    for (int i = 0; i < NCD_KEY_POSITIONS; ++i) {
        if (state->typed_letters[i] != 0) return true;
    }
    return false;
}

void search_candidates(ncd_module_state* state, ncd_guess_summary* summary) {
    ncd_search_handle* h = &state->search;
    h->cloud_flag = state->non_filter_length > 0;
    // Because cells are passed, the letters argument is not read in this call. Positions start
    // behind the stored filter with its closing separator: after a filter of 2 the first key lands
    // at position 3.
    ncps_cut_zhuyin_tokens(&state->image, state->py_options | NCD_OPTION_WALK, state->py_options,
                           state->key_cells, state->letters + state->stored_filter_length,
                           state->key_positions, &state->lattice, state->stored_filter_length, 1);
    const bool typed = has_typed_letters(state);
    if (typed) ncd_count_token_errors(state, state->stored_filter_length);
    ncd_order_entries(&state->lattice, 0);
    ncd_find_results(state, typed, 0, summary);
}

ncd_guess_unit* run_guess(ncd_module_state* state, const ncd_guess_summary& summary) {
    // Either of the two option bits is enough to leave the guess out.
    if (state->py_options & OPTION_FORCED_GUESS) return nullptr;
    const int need = state->filter_length + state->key_positions;
    const bool one_beyond = (summary.kind & SUMMARY_ONE_BEYOND) != 0;
    // Stays -1 when no guess is wanted. With 6 letters needed and a longest match of 4, it becomes
    // 1, or 0 if the one-beyond bit is set. With 4 needed and 4 matched, a guess is made only if
    // that bit is set and errors is nonzero.
    int need_full = -1;
    if (need > summary.longest) {
        need_full = one_beyond ? 0 : 1;
    } else if (one_beyond && summary.errors != 0) {
        need_full = 0;
    }
    if (need_full < 0) return nullptr;
    return ncps_guess(&state->search, &state->lattice, state->total_length, need_full, nullptr);
}

// Whether the unit holds the word the guess begins with.
bool holds_guess_phrase(const ncd_module_state* state, const unit_iter* unit,
                        const ncd_guess_unit* guess) {
    // first_source carries mark bits beside the offset, so they are masked off before any
    // comparison.
    const uint32_t offset = guess->first_source & ~NCD_GUESS_SOURCE_MARKS;
    if (unit->kind == NCD_UNIT_PHRASE) {
        const result_set* record = reinterpret_cast<const ncd_phrase_iter*>(unit)->record;
        return guess->first_marks == NCD_GUESS_IMAGE_SOURCE && record != nullptr &&
               record->node_position == offset;
    }
    if (unit->kind != NCD_UNIT_USER && unit->kind != NCD_UNIT_CELL) return false;
    if (guess->first_marks != NCD_GUESS_USER_SOURCE) return false;
    const auto* user = reinterpret_cast<const ncud_unit*>(unit);
    ncud_dictionary* store = nullptr;
    if (unit->kind == NCD_UNIT_USER) {
        if (guess->first_cell_index >= 0) return false;
        store = state->user;
    } else {
        // Two numberings meet here: the unit's cell_index picks a slot in state->cells, while the
        // guess names a store by the store's own cell_index. Comparing the two directly would
        // confuse dictionaries whose slot and index differ.
        if (user->cell_index < 0 || user->cell_index >= state->cell_count) return false;
        store = state->cells[user->cell_index];
        if (guess->first_cell_index < 0 ||
            store->cell_index != static_cast<uint32_t>(guess->first_cell_index)) {
            return false;
        }
    }
    if (store == nullptr || user->record == nullptr) return false;
    const int64_t lemma =
        ncud_lemma_offset(store, user->record->position, user->record->index_kind);
    // A negative offset is refused before the cast, which would otherwise turn it into a large
    // positive one.
    return lemma >= 0 && static_cast<uint32_t>(lemma) == offset;
}

// A long guess is followed by its own first phrase: that unit is put back just below it.
void lift_guess_phrase(ncd_module_state* state, merge_iter* merge, const ncd_guess_unit* guess) {
    ncd_binary_heap* heap = merge->heap;
    ncd_binary_heap_entry kept[NCD_FIRST_PLACE_UNITS];
    int kept_count = 0;
    // The heap is only reachable from its top, so units are taken off until the match turns up,
    // the heap is empty or NCD_FIRST_PLACE_UNITS are out. With no match, all keep their old keys.
    while (kept_count < NCD_FIRST_PLACE_UNITS) {
        int32_t key = 0;
        auto* unit = static_cast<unit_iter*>(ncd_binary_heap_remove_first(heap, &key));
        if (unit == nullptr) break;
        if (holds_guess_phrase(state, unit, guess)) {
            // A phrase unit also takes over the guess's first_index when that is positive; user
            // and cell units only get the new key.
            if (unit->kind == NCD_UNIT_PHRASE && static_cast<int32_t>(guess->first_index) > 0) {
                reinterpret_cast<ncd_phrase_iter*>(unit)->first =
                    static_cast<int16_t>(guess->first_index);
            }
            key = LIFTED_GUESS_PHRASE;
            kept[kept_count++] = {key, unit};
            break;
        }
        kept[kept_count++] = {key, unit};
    }
    // Everything removed has to go back, or the results of those units would be missing from the
    // pages.
    for (int i = 0; i < kept_count; ++i) ncd_binary_heap_insert(heap, kept[i].key, kept[i].value);
}

// The number of characters of the guess's word.
int guess_length(const ncd_guess_unit* guess) {
    return guess->text != nullptr ? guess->length : 0;
}

// Each mark is tried after the input as typed: it may follow when a token ends on it.
void find_valid_tones(ncd_module_state* state, result_page* page) {
    const int filter = state->filter_length;
    const int n = filter + state->key_positions;
    // One free cell is needed behind the input for the mark. When there is none, or no input at
    // all, the flags stay at the zeros set by ncps_search.
    if (n > NCD_KEY_POSITIONS - 1 || n == 0) return;
    // Allocated on first use and kept in the state for later searches. A failed allocation just
    // leaves the flags at 0.
    if (state->tone_lattice == nullptr) {
        state->tone_lattice = static_cast<token_lattice*>(calloc(1, sizeof(token_lattice)));
        if (state->tone_lattice == nullptr) return;
    }
    key_context_cell cells[NCD_KEY_POSITIONS];
    memset(cells, 0, sizeof(cells));
    // The filter letters become cells of their own without the closing U+0060, so filter and keys
    // stand side by side here, unlike in the main lattice.
    for (int i = 0; i < filter; ++i) {
        cells[i].count = 1;
        cells[i].letters[0] = static_cast<uint16_t>(state->letters[i]);
    }
    memcpy(cells + filter, state->key_cells, sizeof(key_context_cell) * state->key_positions);
    for (int t = 0; t < 5; ++t) {
        cells[n].count = 1;
        cells[n].letters[0] = kToneMarks[t];
        token_lattice* lattice = state->tone_lattice;
        // Entries from the previous mark would otherwise set the flag for this one.
        ncd_lattice_clear(lattice);
        ncps_cut_zhuyin_tokens(&state->image, state->py_options | NCD_OPTION_WALK,
                               state->py_options, cells, nullptr, n + 1, lattice, 0, 1);
        uint32_t flag = 0;
        for (int p = 0; p <= n && !flag; ++p) {
            for (int k = 1; k <= lattice->entry_count[p]; ++k) {
                // The mark sits in cell n, so a token using it ends at n + 1. With n = 2, a token
                // at position 1 with span 2 ends at 3 and sets the flag.
                if (p + lattice->cells[p][k].span == n + 1) flag = 1;
            }
        }
        page->tone_flags[t] = flag;
    }
}

}  // namespace

int ncps_search(dictionary_handle* handle, const dictionary_input* input, result_page* page) {
    if (handle == nullptr || input == nullptr || page == nullptr) return 0;
    ncd_module_state* state = ncd_state(handle);
    // Cleared before ncd_begin_search, so that an early return leaves no flags from an earlier
    // page.
    memset(page->tone_flags, 0, sizeof(page->tone_flags));
    if (!ncd_begin_search(state, input, page)) return 0;
    state->shuangpin = 0;
    ncd_set_scoring_options(&state->scoring_options, 2, 1);
    state->main_search = read_keys(state, input) == 0 ? 1 : 0;
    bool single_letters = true;
    for (int k = 0; k < state->key_positions; ++k) single_letters &= state->key_cells[k].count == 1;
    ncd_set_scoring_options(&state->scoring_options, 3, single_letters ? 1 : 0);

    ncd_guess_summary summary = {};
    int user_results = 0;
    if (state->main_search) {
        search_candidates(state, &summary);
        user_results = ncd_user_result_count(state);
        state->guess = run_guess(state, summary);
    }
    // Counted after run_guess because the guess needs a slot too: 10 results, 4 user results and a
    // guess make 15, plus NCD_KEYWORD_SLOTS.
    const int capacity = (state->main_search ? state->result_count + user_results : 0) +
                         NCD_KEYWORD_SLOTS + (state->guess != nullptr ? 1 : 0);
    state->merge = ncd_merge_iter_init(NCD_MERGE_NORMAL, state->scoring_options, capacity,
                                       state->result_count, user_results, 0, sizeof(ncud_unit),
                                       0, 0);
    if (state->main_search && state->result_count > 0 && page->spelling_list != nullptr) {
        ncps_fill_filter_list(state, page->spelling_list);
    }
    // The sources have to be in the merge before lift_guess_phrase looks through its heap.
    if (state->merge != nullptr && state->main_search) ncd_add_sources(state, page);
    if (state->main_search) find_valid_tones(state, page);
    if (state->guess != nullptr) {
        unit_iter* unit = reinterpret_cast<unit_iter*>(state->guess);
        // Without a slot the guess cannot be merged, so it is closed here and the pointer cleared
        // to keep later code from using a closed guess.
        if (state->merge == nullptr || ncd_merge_iter_slot(state->merge, unit) != 0) {
            ncd_guess_iter_close(state->guess);
            state->guess = nullptr;
        } else {
            // Done before the guess is pushed, so the guess itself does not use up one of the
            // units that may be taken off.
            if (guess_length(state->guess) >= kLongGuess) {
                lift_guess_phrase(state, state->merge, state->guess);
            }
            ncd_merge_iter_push(state->merge, unit, NCD_SCORE_TOP);
        }
    } else if (state->merge != nullptr && state->main_search) {
        ncd_first_place_pass(state->merge, state->filter_length + state->key_positions, 0);
    }
    ncps_retrieve_next_page(handle, input->request_size, page);
    return 0;
}
