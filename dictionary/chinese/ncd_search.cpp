// The pinyin search: keys read into cells, the automaton chosen, the keys cut into syllable
// tokens, the image, user and cell dictionaries searched, and the merge set up for paging.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dictionary/chinese/ncd_association.h"
#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/chinese/ncd_module.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_search_guess.h"
#include "dictionary/chinese/ncd_sources.h"
#include "dictionary/chinese/ncd_tokenizer.h"
#include "dictionary/chinese/ncud_search.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/nwd_handle.h"

namespace {

enum : uint32_t {
    // Double pinyin, as a bit of py_options.
    OPTION_SHUANGPIN = 1u << 26,
};

bool is_lower(uint32_t c) {
    return c >= 'a' && c <= 'z';
}

// The backquote counts as a key letter because it serves as the syllable separator; ncd_read_keys
// also puts one between the filter and the remaining keys.
bool is_key_letter(uint32_t c) {
    return is_lower(c) || c == 0x60;
}

char keypad_digit(uint32_t c) {
    // One digit for each letter from a to z, as on a phone keypad: p gives 7. Characters that are
    // not lower-case letters pass through unchanged.
    static const char kDigits[] = "22233344455566677778889999";
    return is_lower(c) ? kDigits[c - 'a'] : static_cast<char>(c);
}

// 0 added or present, -1 when the cell is full.
int ncd_key_cell_add_letter(key_context_cell* cell, uint16_t letter) {
    // A letter already present counts as success, so one that is reported both as precise and as a
    // correction takes a single place.
    for (int i = 0; i < cell->count; ++i) {
        if (cell->letters[i] == letter) return 0;
    }
    if (cell->count >= NCD_KEY_CELL_LETTERS) return -1;
    cell->letters[cell->count++] = letter;
    return 0;
}

// The count comes from the key callback and is held to the size of the array before anything is
// read.
uint32_t clamp_count(const key_letters& letters) {
    return std::min<uint32_t>(letters.count, VQ_KEY_LETTERS_SIZE);
}

// Relies on the order made by order_cell, since only the first letters are looked at. The
// three-letter test reads them as a base-26 number: a, b, c gives 0 * 676 + 1 * 26 + 2 = 28, the
// first group.
uint32_t key_class_of(const key_context_cell& cell) {
    if (cell.count > 0 && cell.letters[0] == 0x60) return NCD_KEYS_KEYPAD;
    if (cell.count >= 3 && is_lower(cell.letters[0]) && is_lower(cell.letters[1]) &&
        is_lower(cell.letters[2])) {
        const uint32_t value = (cell.letters[0] - 'a') * 676u + (cell.letters[1] - 'a') * 26u +
                               (cell.letters[2] - 'a');
        static const uint32_t kGroups[] = {28, 2137, 4246, 6355, 8464, 10573, 13385, 15494};
        for (uint32_t group : kGroups) {
            if (value == group) return NCD_KEYS_KEYPAD;
        }
    }
    if (cell.count == 1 && is_lower(cell.letters[0])) return NCD_KEYS_SINGLE;
    return NCD_KEYS_SEVERAL;
}

// Lower-case letters first in ascending order, the others after them in their order.
void order_cell(key_context_cell* cell, bool plain) {
    uint16_t* first = cell->letters;
    uint16_t* last = cell->letters + cell->count;
    // The backquote sorts before the letter a, so a plain sort puts it first. The other branch
    // keeps it behind the letters, and a cell holding both is then not classed as a keypad cell by
    // its first entry.
    if (plain) {
        std::sort(first, last);
        return;
    }
    uint16_t* mid = std::stable_partition(first, last, [](uint16_t c) { return is_lower(c); });
    std::sort(first, mid);
}

bool is_tone_mark(uint32_t c) {
    return c == 0x02C9 || c == 0x02CA || c == 0x02C7 || c == 0x02CB || c == 0x02D9;
}

bool is_zhuyin_key(uint32_t c) {
    return (c >= 0x3105 && c <= 0x3129) || is_tone_mark(c) || c == 0x60;
}

}  // namespace

// Cells are numbered from the first key read, while typed letters keep the position in the whole
// input: with from = 3, the key at position 3 fills cell 0 and typed letter 3. Returns -1 as soon
// as a key cannot be read, leaving the earlier cells filled.
int ncd_read_key_cells(ncd_module_state* state, const dictionary_input* input, int from,
                       uint32_t keys_kind) {
    const bool sp = keys_kind == NCD_KEY_CELLS_SHUANGPIN;
    const bool zhuyin = keys_kind == NCD_KEY_CELLS_ZHUYIN;
    const uint16_t extra = sp ? state->scheme.extra_char : 0;
    auto accepted = [&](uint32_t c) {
        if (zhuyin) return is_zhuyin_key(c);
        // A scheme without an extra character has 0 here, which must not make a zero letter
        // acceptable.
        return is_key_letter(c) || (sp && c == extra && c != 0);
    };
    const int size = static_cast<int>(input->input_codes_size);
    int keys = size - from;
    // Keys past the last position are dropped without an error, which keeps both the cell index
    // and the typed-letter index inside their arrays.
    if (keys > NCD_KEY_POSITIONS - from) keys = NCD_KEY_POSITIONS - from;
    if (keys < 0) keys = 0;
    for (int k = 0; k < keys; ++k) {
        const int p = from + k;
        key_context_cell* cell = &state->key_cells[k];
        memset(cell, 0, sizeof(*cell));
        key_letters precise = {}, correction = {}, symbols = {};
        if (input->key_callback == nullptr ||
            input->key_callback(input->input_codes[p], input->key_callback_context, &precise,
                                &correction, &symbols) != 0) {
            return -1;
        }
        int full = 0;
        // Only the first acceptable precise letter is taken. It becomes the typed letter against
        // which ncd_count_token_errors later compares the spellings.
        for (uint32_t i = 0; i < clamp_count(precise); ++i) {
            if (!accepted(precise.letters[i])) continue;
            state->typed_letters[p] = precise.letters[i];
            full |= ncd_key_cell_add_letter(cell, precise.letters[i]);
            break;
        }
        for (uint32_t i = 0; i < clamp_count(correction); ++i) {
            if (accepted(correction.letters[i])) {
                full |= ncd_key_cell_add_letter(cell, correction.letters[i]);
            }
        }
        // Symbols are added without the letter test, so outside double pinyin a cell can hold
        // characters that are not key letters.
        if (!sp) {
            for (uint32_t i = 0; i < clamp_count(symbols); ++i) {
                full |= ncd_key_cell_add_letter(cell, symbols.letters[i]);
            }
        }
        // A cell that overflowed or got nothing fails the whole read, since a position without
        // letters could not be matched.
        if (full != 0 || cell->count == 0) return -1;
        order_cell(cell, sp || zhuyin);
    }
    return 0;
}

namespace {

// Keeps one path through the filter's lattice: the first entry at each position reached, with
// the others no shorter than it.
void force_filter_path(token_lattice* lattice, int filter_end) {
    // Entries are numbered from 1, and the first one decides how far the step goes. If it spans 3
    // and the others span 2 and 4, the spans 3 and 4 stay, positions 1 and 2 are emptied and the
    // walk continues at 3.
    int p = 0;
    while (p < filter_end && p < NCD_LATTICE_POSITIONS) {
        const int n = lattice->entry_count[p];
        if (n <= 0) {
            ++p;
            continue;
        }
        token_entry* cell = lattice->cells[p];
        const uint8_t span = cell[1].span;
        int kept = 1;
        for (int i = 2; i <= n; ++i) {
            // Compacts in place; the write index never passes the read index.
            if (cell[i].span >= span) cell[++kept] = cell[i];
        }
        lattice->entry_count[p] = static_cast<int8_t>(kept);
        // A span of 0 still moves on by one, otherwise the loop would not end.
        const int end = p + std::max<int>(span, 1);
        for (int q = p + 1; q < end && q < NCD_LATTICE_POSITIONS; ++q) lattice->entry_count[q] = 0;
        p = end;
    }
}

}  // namespace

// Sets the corrections of each entry to the number of units in its spelling that differ from the
// typed letters at the same place. A spelling of five letters with one typed differently gets 1.
int ncd_count_token_errors(ncd_module_state* state, int stored_filter_length) {
    token_lattice* lattice = &state->lattice;
    for (int p = 0; p < NCD_LATTICE_POSITIONS && p < lattice->count; ++p) {
        // This position holds the separator stored after the filter, which has no key of its own.
        if (stored_filter_length > 0 && p == stored_filter_length - 1) continue;
        // Behind that separator the lattice runs one ahead of the typed letters: with three filter
        // letters, lattice position 4 belongs to key 3.
        const int shift = stored_filter_length > 0 && p >= stored_filter_length ? 1 : 0;
        for (int i = 1; i <= lattice->entry_count[p]; ++i) {
            token_entry* e = &lattice->cells[p][i];
            // This value is a mark and not a count, so it must not be overwritten.
            if (e->corrections == NCD_EXPANSION_CORRECTION) continue;
            vqunicode_t spelling[NCD_TOKEN_UNITS + 1] = {};
            const int n = ncd_token_spelling(&state->image, e->typed_token, spelling);
            int errors = 0;
            int at = p - shift;
            for (int j = 0; j < n; ++j) {
                const vqunicode_t typed = at >= 0 && at < NCD_KEY_POSITIONS
                                              ? state->typed_letters[at] : 0;
                // A tone that was not typed is no error and uses up no key, so the next unit is
                // compared with the same typed letter.
                if (is_tone_mark(spelling[j]) && !is_tone_mark(typed)) continue;
                if (spelling[j] != typed) ++errors;
                ++at;
            }
            e->corrections = static_cast<uint8_t>(errors);
        }
    }
    return 0;
}

// Brings the state back to empty before a new search. Options and lengths are not touched here;
// ncd_begin_search and ncd_read_keys set them again.
void ncd_reset_search_state(ncd_module_state* state) {
    // The merge goes first because its units point at the result records, whose paths are released
    // below. It also closes the guess and the western unit, so those are only cleared here and
    // must not be closed a second time.
    ncd_merge_iter_close(state->merge);
    state->merge = nullptr;
    ncd_free_learned_units(state);
    state->search_mode = NCD_SEARCH_NORMAL;
    for (int32_t i = 0; i < state->result_count; ++i) ncd_free_result_path(&state->results[i]);
    state->result_count = 0;
    ncd_lattice_reset(&state->lattice);
    memset(state->key_cells, 0, sizeof(state->key_cells));
    state->key_positions = 0;
    memset(state->typed_letters, 0, sizeof(state->typed_letters));
    memset(state->letters, 0, sizeof(state->letters));
    state->guess = nullptr;  // the merge owned it
    state->guess_context = NCD_GUESS_CONTEXT_NONE;
    state->guess_cost = 0;
    ncd_key_word_reset(&state->key_word_merged);
    ncd_key_word_reset(&state->key_word_bound);
    memset(&state->symbols, 0, sizeof(state->symbols));
    memset(&state->western, 0, sizeof(state->western));  // the merge closed it
    state->western_search = 0;
    state->scoring_options = 0;
    state->emitted = 0;
}

// Splits the input into the filter, whose letters are already fixed, and the keys still open. With
// six codes and a two-letter filter, filter_length is 2, stored_filter_length 3, total_length 7,
// and the letters of the open keys start at index 3. On -1 the lengths and the automaton are set
// all the same, because ncd_search goes on with them in full pinyin.
int ncd_read_keys(ncd_module_state* state, const dictionary_input* input) {
    const bool sp = (state->py_options & OPTION_SHUANGPIN) != 0;
    const chinese_info* info = input->chinese;
    const int size = static_cast<int>(input->input_codes_size);
    int filter = 0;
    int failed = 0;
    if (info != nullptr && !sp) {
        while (filter < VQ_FILTER_SIZE - 1 && info->filter[filter] != 0) ++filter;
        // A filter needs one input code for each of its letters.
        if (filter > size) {
            filter = 0;
            failed = 1;
        }
        for (int i = 0; i < filter && !failed; ++i) {
            if (!is_lower(info->filter[i])) failed = 1;
            state->letters[i] = info->filter[i];
            key_letters precise = {}, correction = {}, symbols = {};
            if (input->key_callback == nullptr ||
                input->key_callback(input->input_codes[i], input->key_callback_context, &precise,
                                    &correction, &symbols) != 0) {
                failed = 1;
                break;
            }
            // The fixed letter comes from the filter, but the typed letter is still the one the
            // key reports, so a filter that differs from the typing shows up as corrections.
            for (uint32_t j = 0; j < clamp_count(precise); ++j) {
                if (is_key_letter(precise.letters[j])) {
                    state->typed_letters[i] = precise.letters[j];
                    break;
                }
            }
        }
    }
    // A rejected filter is dropped whole, and every key is then read as an open one from position
    // 0.
    state->filter_length = failed ? 0 : filter;
    state->non_filter_length = size - state->filter_length;
    state->stored_filter_length = state->filter_length > 0 ? state->filter_length + 1 : 0;
    // The filter is cut by itself with the single-letter automaton, whatever automaton the open
    // keys need, and then reduced to one path so that the search cannot divide it differently. The
    // separator is included in the range.
    if (state->filter_length > 0) {
        state->letters[filter] = 0x60;
        ncd_cut_pinyin_tokens(&state->image, state->py_options | NCD_OPTION_WALK,
                              state->py_options, &state->image.dfa26, NCD_DFA_KIND_26, nullptr,
                              state->letters, filter + 1, &state->lattice, 0, 0);
        force_filter_path(&state->lattice, filter + 1);
    }
    const int from = state->filter_length;
    if (ncd_read_key_cells(state, input, from,
                           sp ? NCD_KEY_CELLS_SHUANGPIN : NCD_KEY_CELLS_PINYIN) != 0) {
        failed = 1;
    }
    int keys = std::min(state->non_filter_length, NCD_KEY_POSITIONS - from);
    state->key_positions = std::max(keys, 0);
    state->total_length = state->filter_length > 0 ? size + 1 : size;
    // The automaton class: the first cell's, several-letter as soon as two differ.
    uint32_t klass = NCD_KEYS_NONE;
    // After a failed read the class stays at none, which selects the single-letter automaton
    // below.
    for (int k = 0; k < state->key_positions && !failed; ++k) {
        const uint32_t c = key_class_of(state->key_cells[k]);
        klass = klass == NCD_KEYS_NONE || klass == c ? c : NCD_KEYS_SEVERAL;
    }
    uint32_t* key_letters_out = state->letters + state->stored_filter_length;
    state->key_class = klass;
    if (sp) {
        // Letters are passed on only if every cell has exactly one. Otherwise all of them are 0
        // and the choice is left in the cells.
        bool single = true;
        for (int k = 0; k < state->key_positions; ++k) single &= state->key_cells[k].count == 1;
        for (int k = 0; k < state->key_positions; ++k) {
            key_letters_out[k] = single ? state->key_cells[k].letters[0] : 0;
        }
        state->automaton = &state->image.dfa26;
        return failed ? -1 : 0;
    }
    switch (klass) {
    case NCD_KEYS_KEYPAD:
        state->automaton = &state->image.dfa9;
        // The keypad automaton runs on digits, so the first letter of each cell is turned into the
        // digit of its key.
        for (int k = 0; k < state->key_positions; ++k) {
            key_letters_out[k] = static_cast<uint32_t>(keypad_digit(state->key_cells[k].letters[0]));
        }
        break;
    // The letters stay 0 from the reset, since no single letter stands for such a cell; the
    // tokenizer also receives the cells themselves.
    case NCD_KEYS_SEVERAL:
        state->automaton = &state->image.dfa_26_v;
        break;
    default:
        state->automaton = &state->image.dfa26;
        for (int k = 0; k < state->key_positions; ++k) {
            key_letters_out[k] = state->key_cells[k].letters[0];
        }
        break;
    }
    return failed ? -1 : 0;
}

namespace {

// Derived from the pointer that ncd_read_keys stored, so it is meaningful only after that call.
uint32_t automaton_kind(const ncd_module_state* state) {
    if (state->automaton == &state->image.dfa9) return NCD_DFA_KIND_9;
    if (state->automaton == &state->image.dfa_26_v) return NCD_DFA_KIND_26_V;
    return NCD_DFA_KIND_26;
}

bool has_typed_letters(const ncd_module_state* state) {
    for (int i = 0; i < NCD_KEY_POSITIONS; ++i) {
        if (state->typed_letters[i] != 0) return true;
    }
    return false;
}

}  // namespace

// Copies the input's shape into the search handle, then searches the image, the user dictionary
// and the cells with the same lattice and summary. Image results land in the state, while the user
// and cell dictionaries keep their own lists, which ncd_add_sources reads later.
void ncd_find_results(ncd_module_state* state, bool typed, int asking_cells,
                      ncd_guess_summary* summary) {
    ncd_search_handle* h = &state->search;
    h->shuangpin = state->shuangpin;
    h->py_options = state->py_options;
    h->filter_length = state->stored_filter_length;
    h->total_length = state->total_length;
    // Zero tells ncd_phrase_score that no letters were typed, which moves corrected full matches
    // down a class.
    h->typed_letter_count = typed ? state->total_length : 0;
    h->lattice = &state->lattice;
    h->results = state->results;
    h->strokes_present = state->strokes.count > 0 ? 1 : 0;
    state->result_count = ncd_is_zhuyin(state)
                              ? ncps_dict_find_result_dfs_entry(h, &state->lattice, summary)
                              : ncd_dict_find_result_dfs_entry(h, &state->lattice, summary);
    if (state->user != nullptr) {
        ncud_dict_find_result(h, state->user, &state->lattice, summary,
                              state->stored_filter_length, !(state->py_options & (1u << 21)));
    }
    // Only the first asking_cells dictionaries get the last argument set.
    for (int32_t i = 0; i < state->cell_count; ++i) {
        ncud_dict_find_result(h, state->cells[i], &state->lattice, summary,
                              state->stored_filter_length, i < asking_cells ? 1 : 0);
    }
}

// Needs an existing merge and finished searches. The score context is built once, so the image,
// user and cell phrases are measured against the same guess, except for zhuyin image results,
// which are added without it.
void ncd_add_sources(ncd_module_state* state, result_page* page) {
    const ncd_score_context context = ncd_search_score_context(state);
    if (ncd_is_zhuyin(state)) {
        ncps_merge_iter_add(state->merge, state->store, state->results, state->result_count,
                            NCD_MERGE_NORMAL, 0);
    } else {
        ncd_merge_iter_add(&state->search, &context, state->merge, state->store, state->results,
                           state->result_count, NCD_MERGE_NORMAL, 0);
    }
    if (state->user != nullptr) {
        // The user dictionary passes two separate priorities; a cell passes its single one twice.
        ncd_merge_iter_add_ncud_result_nodes(
            &state->search, state->user, state->merge, state->user->results,
            static_cast<int>(state->user->result_count), state->priorities[1],
            state->priorities[2], 0, state->scoring_options, &context);
    }
    for (int32_t i = 0; i < state->cell_count; ++i) {
        ncd_merge_iter_add_ncud_result_nodes(
            &state->search, state->cells[i], state->merge, state->cells[i]->results,
            static_cast<int>(state->cells[i]->result_count), state->cell_priorities[i],
            state->cell_priorities[i], 0, state->scoring_options, &context);
    }
    page->cloud_flag = state->search.cloud_flag;
}

// Sorts the entries of each position by span and then by token, in place and starting at index 1.
// Span and token pairs (2,9), (1,5), (2,3) become (1,5), (2,3), (2,9).
void ncd_order_entries(token_lattice* lattice, int sp) {
    for (int p = 0; p < NCD_LATTICE_POSITIONS; ++p) {
        token_entry* cell = lattice->cells[p];
        const int n = lattice->entry_count[p];
        for (int pass = 0; pass < n; ++pass) {
            for (int i = 1; i < n; ++i) {
                token_entry& a = cell[i];
                token_entry& b = cell[i + 1];
                // In double pinyin an entry with no token but a typed one is never moved ahead of
                // the entry before it.
                if (sp && b.token == 0 && b.typed_token != 0) continue;
                if (b.span < a.span || (b.span == a.span && b.token < a.token)) std::swap(a, b);
            }
        }
    }
}

namespace {

// Adds the open keys to the lattice behind the filter, settles corrections and order, then runs
// the dictionary searches. The filter's entries must already be there from ncd_read_keys.
void search_candidates(ncd_module_state* state, const dictionary_input* input,
                       ncd_guess_summary* summary) {
    const bool sp = state->shuangpin != 0;
    ncd_search_handle* h = &state->search;
    h->cloud_flag = state->non_filter_length > 0;
    const uint32_t* key_letters_in = state->letters + state->stored_filter_length;
    if (sp) {
        ncd_cut_sp_tokens(&state->scheme, &state->image, state->py_options | NCD_OPTION_WALK,
                          state->py_options, state->key_cells, key_letters_in,
                          state->key_positions, &state->lattice, state->stored_filter_length,
                          state->typed_letters + state->filter_length);
    } else {
        ncd_cut_pinyin_tokens(&state->image, state->py_options | NCD_OPTION_WALK,
                              state->py_options, state->automaton, automaton_kind(state),
                              state->key_cells, key_letters_in, state->key_positions,
                              &state->lattice, state->stored_filter_length, 1);
        bool any = false;
        for (int p = state->stored_filter_length; p < state->total_length && p < NCD_LATTICE_POSITIONS;
             ++p) {
            any |= state->lattice.entry_count[p] > 0;
        }
        // If none of the open keys starts a syllable, the filter's entries are removed too;
        // otherwise the search could return phrases for the filter alone.
        if (!any) {
            for (int p = 0; p < state->stored_filter_length; ++p) state->lattice.entry_count[p] = 0;
        }
    }
    const bool typed = has_typed_letters(state);
    if (typed && !sp) ncd_count_token_errors(state, state->stored_filter_length);
    ncd_order_entries(&state->lattice, sp ? 1 : 0);
    // With no typed letters there is nothing to compare spellings with, so entries with flag bit 0
    // are charged two more corrections instead.
    if (!typed) {
        for (int p = 0; p < NCD_LATTICE_POSITIONS; ++p) {
            for (int i = 1; i <= state->lattice.entry_count[p]; ++i) {
                token_entry* e = &state->lattice.cells[p][i];
                if (e->flags & 1) e->corrections = static_cast<uint8_t>(e->corrections + 2);
            }
        }
    }
    ncd_find_results(state, typed, 2, summary);
    (void)input;
}

// A unit that matches the whole input exactly (not as a prediction, no partial syllable).
bool covers_exactly(const unit_iter* unit, int need) {
    if (unit->kind == NCD_UNIT_PHRASE) {
        // The cast depends on the unit's kind, which must be tested first. Among kinds 0 to 9 the
        // bit tests accept 4, 5, 8 and 9: bit 1 rules out 6 and 7, and the lower kinds have
        // neither bit 2 nor bit 3.
        const result_set* r = reinterpret_cast<const ncd_phrase_iter*>(unit)->record;
        return r != nullptr && r->matched >= need && !(r->match_kind & 2) &&
               (r->match_kind & 12) != 0 && r->partial_count == 0;
    }
    if (unit->kind == NCD_UNIT_USER || unit->kind == NCD_UNIT_CELL) {
        const ncud_result* r = reinterpret_cast<const ncud_unit*>(unit)->record;
        return r != nullptr && r->end >= need && !(r->match_flags & NCUD_MATCH_LONG_PREFIX) &&
               (r->match_flags & (NCUD_MATCH_WHOLE | NCUD_MATCH_BUT_LAST_FINAL)) != 0 &&
               r->partial == 0;
    }
    return false;
}

}  // namespace

// Takes units off the heap in order until one covers the whole input, and puts that one back at
// the head of its source. Ranking between sources is left alone because the top byte of the key is
// kept.
void ncd_first_place_pass(merge_iter* iter, int need, int lower_best) {
    ncd_binary_heap* heap = iter->heap;
    // The heap shrinks during the loop, so its size is taken beforehand.
    const int n = heap->count;
    if (n <= 0) return;
    // Units far down cannot share the top score byte with the best: the pass looks at a bounded
    // number of them, in a buffer on the stack.
    ncd_binary_heap_entry kept[NCD_FIRST_PLACE_UNITS];
    int kept_count = 0;
    bool marked = false;
    for (int i = 0; i < n && kept_count < NCD_FIRST_PLACE_UNITS; ++i) {
        int32_t key = 0;
        auto* unit = static_cast<unit_iter*>(ncd_binary_heap_remove_first(heap, &key));
        if (unit == nullptr) break;
        const bool words = unit->kind == NCD_UNIT_PHRASE || unit->kind == NCD_UNIT_USER ||
                           unit->kind == NCD_UNIT_CELL;
        if (words && covers_exactly(unit, need)) {
            // With source 2 the new key is 0x02FFFFFE, just above the 0x02FFFFFC given below to
            // the first word unit that does not cover the input.
            ncd_binary_heap_insert(heap, static_cast<int32_t>(static_cast<uint32_t>(key) | 0xFFFFFFu) - 1,
                                   unit);
            break;
        }
        // Only the first such unit is changed; the later ones return with the keys they had.
        if (words && !marked && lower_best) {
            key = static_cast<int32_t>(static_cast<uint32_t>(key) | 0xFFFFFFu) - 3;
            marked = true;
        }
        kept[kept_count++] = {key, unit};
    }
    // The units taken off must all go back, or their candidates would be lost from the merge.
    for (int i = 0; i < kept_count; ++i) ncd_binary_heap_insert(heap, kept[i].key, kept[i].value);
}

// Clears the previous search and the page before checking the size, so a refused input leaves an
// empty page and not old results.
bool ncd_begin_search(ncd_module_state* state, const dictionary_input* input, result_page* page) {
    ncd_reset_search_state(state);
    // Runs after the reset, when no unit of the previous merge is left pointing at the user
    // dictionary's records.
    NCUD_check_reload(state->user);
    if (page->spelling_list != nullptr) page->spelling_list->count = 0;
    page->count = 0;
    // More codes than the record holds is refused like an empty input.
    if (input->input_codes_size == 0 || input->input_codes_size > VQ_MAX_INPUT_CODES) return false;
    // Only the pointer is kept here, not a copy of the structure.
    state->chinese = input->chinese;
    state->input_options = input->options;
    state->py_options = input->chinese != nullptr ? input->chinese->py_options : 0;
    const bool unbounded = (state->py_options & NCD_PY_OPTION_NO_LIMITS) != 0;
    state->search.result_limit = unbounded ? 0x7fffffff : NCD_RESULT_LIMIT;
    state->search.node_limit = unbounded ? 0x7fffffff : NCD_NODE_LIMIT;
    state->search.limit_reached = 0;
    return true;
}

// Also sizes the merge, so it must run after the searches and before the merge is created.
int ncd_user_result_count(const ncd_module_state* state) {
    int count = state->user != nullptr ? static_cast<int>(state->user->result_count) : 0;
    for (int32_t i = 0; i < state->cell_count; ++i) {
        count += static_cast<int>(state->cells[i]->result_count);
    }
    return count;
}

// Runs one search from the raw keys to the first page. The return value is 0 on every path, so a
// caller learns the outcome from the page and not from the result.
int ncd_search(dictionary_handle* handle, const dictionary_input* input, result_page* page) {
    if (handle == nullptr || input == nullptr || page == nullptr) return 0;
    ncd_module_state* state = ncd_state(handle);
    if (!ncd_begin_search(state, input, page)) return 0;
    state->shuangpin = (state->py_options & OPTION_SHUANGPIN) ? 1 : 0;
    ncd_set_scoring_options(&state->scoring_options, 2, 0);
    ncd_set_bihua_mask(&state->strokes, input);
    const int keys = ncd_read_keys(state, input);
    // Double pinyin stops here with an empty page. Full pinyin goes on without the dictionary
    // search, since the guess and the western words may still give candidates.
    if (keys != 0 && state->shuangpin) return 0;
    state->main_search = keys == 0 ? 1 : 0;
    ncd_set_scoring_options(&state->scoring_options, 1,
                            state->automaton == &state->image.dfa9 ? 1 : 0);
    bool single_letters = true;
    for (int k = 0; k < state->key_positions; ++k) single_letters &= state->key_cells[k].count == 1;
    ncd_set_scoring_options(&state->scoring_options, 3, single_letters ? 1 : 0);

    // The stored filter length includes the separator, so at most 2 means no filter or a filter of
    // one letter.
    state->western_search = state->secondary != nullptr && input->chinese != nullptr &&
                            input->chinese->bihua_input_codes_size == 0 && !state->shuangpin &&
                            state->stored_filter_length <= 2;
    ncd_guess_summary summary = {};
    int user_results = 0;
    if (state->main_search) {
        search_candidates(state, input, &summary);
        user_results = ncd_user_result_count(state);
    }
    if (state->main_search) ncd_search_guess(state, input, &summary);
    if (state->western_search && state->western_words != nullptr) {
        // The split defaults to the whole input. One filter letter puts it at 1, a separator as
        // the first key at 0, and otherwise the first later separator decides: with a separator as
        // the third key, it is 2.
        int split = static_cast<int>(input->input_codes_size);
        if (state->stored_filter_length == 2) {
            split = 1;
        } else if (state->key_positions > 0 && state->key_cells[0].letters[0] == 0x60) {
            split = 0;
        } else {
            for (int k = 1; k < state->key_positions; ++k) {
                if (state->key_cells[k].letters[0] == 0x60) {
                    split = k;
                    break;
                }
            }
        }
        nwd_candidate_buffer_empty(state->western_words);
        nwd_search_forward_for_pinyin(reinterpret_cast<nwd_handle*>(state->secondary), input,
                                      state->western_words, split);
        state->western.split = static_cast<uint8_t>(split);
        state->western.secondary_priority = state->priorities[3];
        state->search.limit_reached = 1;
    }
    const bool western_words = state->western_search && state->western_words != nullptr &&
                               state->western_words->count > 0;
    // One place for every unit that may be given to the merge below. A new kind of unit has to be
    // counted here as well.
    const int capacity =
        (state->main_search ? state->result_count + user_results : 0) + NCD_KEYWORD_SLOTS +
        (state->guess != nullptr ? 1 : 0) + (western_words ? 1 : 0);
    state->merge = ncd_merge_iter_init(NCD_MERGE_NORMAL, state->scoring_options, capacity,
                                       state->result_count, user_results, 0, sizeof(ncud_unit),
                                       0, 0);
    if (state->main_search && state->result_count > 0 && page->spelling_list != nullptr) {
        ncd_fill_filter_list(state, page->spelling_list);
    }
    if (state->merge != nullptr && state->main_search) ncd_add_sources(state, page);
    if (western_words) ncd_merge_iter_add_western(state, state->merge);
    if (state->guess != nullptr) {
        unit_iter* unit = reinterpret_cast<unit_iter*>(state->guess);
        // Once it has a slot the guess belongs to the merge, which closes it on reset. If there is
        // no merge or no slot, it is closed here and the pointer cleared, so that the tests below
        // do not use it.
        if (state->merge == nullptr || ncd_merge_iter_slot(state->merge, unit) != 0) {
            ncd_guess_iter_close(state->guess);
            // The pointer is cleared at once because the code below reads the guess's state.
            state->guess = nullptr;
        } else if (state->guess->state == 0) {
            // Only a guess in state 0 enters the ranking, at the top score; in other states it
            // just holds its slot.
            ncd_merge_iter_push(state->merge, unit, ncd_guess_iter_scoring_func());
        }
    }
    const bool guess_first = state->guess != nullptr && state->guess->state == 0;
    const bool guess_skips = state->guess != nullptr && state->guess->state > 1;
    // With a guess already in front, or one whose state is above 1, the order of the heap is left
    // as scored.
    if (state->merge != nullptr && state->main_search && !guess_first && !guess_skips) {
        ncd_first_place_pass(state->merge, state->filter_length + state->key_positions, 1);
    }
    if (keys == 0 && !state->shuangpin && state->key_positions > 0) {
        vqunicode_t buffer[VQ_WORD_SIZE] = {};
        // The key words are built behind the fixed letters, so the buffer starts with the filter
        // and the enumeration continues at its end.
        for (int i = 0; i < state->filter_length; ++i) {
            buffer[i] = static_cast<vqunicode_t>(state->letters[i]);
        }
        ncd_enum_match_key_cells(state, buffer, state->filter_length, 0);
        // The bound key words take a slot only when there are rows to show, and they are not
        // pushed into the ranking here.
        if (state->key_word_bound.row_count > 0 && state->merge != nullptr) {
            ncd_merge_iter_slot(state->merge, reinterpret_cast<unit_iter*>(&state->key_word_bound));
        }
    }
    // The merge stays in the state after this page and is closed by the reset at the start of the
    // next search.
    ncd_retrieve_next_page(handle, input->request_size, page);
    return 0;
}
