// The filter spelling list of a pinyin search: the syllables the host offers for fixing the
// reading of the first keys, each marked exact when it agrees with the keys typed.
#include <cstring>

#include "dictionary/chinese/ncd_module.h"
#include "dictionary/chinese/ncd_shuangpin.h"
#include "dictionary/sort_search.h"

namespace {

// True when the typed letters from position from on begin with the spelling. An untyped position
// holds 0 and differs from any letter, so a spelling longer than the typed text fails; an empty
// spelling agrees.
bool typed_begin_with(const ncd_module_state* state, const vqunicode_t* spelling, int from) {
    for (int i = 0; spelling[i] != 0; ++i) {
        if (from + i >= NCD_KEY_POSITIONS || state->typed_letters[from + i] != spelling[i]) {
            return false;
        }
    }
    return true;
}

bool any_typed(const ncd_module_state* state) {
    for (int i = 0; i < NCD_KEY_POSITIONS; ++i) {
        if (state->typed_letters[i] != 0) return true;
    }
    return false;
}

// Tests a spelling against the letters each key could mean, for when the exact letters are
// unknown. If key 0 offers a, b, c and key 1 offers d, e, f, then "be" passes and "ba" fails. A
// spelling longer than the keys fails too.
bool cells_offer(const ncd_module_state* state, const vqunicode_t* spelling) {
    for (int i = 0; spelling[i] != 0; ++i) {
        if (i >= state->key_positions) return false;
        const key_context_cell& cell = state->key_cells[i];
        bool found = false;
        for (int j = 0; j < cell.count && j < NCD_KEY_CELL_LETTERS; ++j) {
            found |= cell.letters[j] == spelling[i];
        }
        if (!found) return false;
    }
    return true;
}

// Orders by code unit, with a prefix before its extensions: "an" comes before "ang" because the
// terminating 0 is smaller than any letter.
int compare_spelling(const void* a, const void* b) {
    const auto* x = static_cast<const filter_spelling*>(a);
    const auto* y = static_cast<const filter_spelling*>(b);
    for (int i = 0; i < VQ_SPELLING_SIZE; ++i) {
        if (x->spelling[i] != y->spelling[i]) return x->spelling[i] < y->spelling[i] ? -1 : 1;
        if (x->spelling[i] == 0) break;
    }
    return 0;
}

// Looks for a record with the filter's exact spelling that depends on no option. All
// VQ_SPELLING_SIZE units are compared, so the filter must be zero-padded after its end, as
// put_filter_entry leaves it.
bool filter_is_syllable(const ncd_module_state* state, const vqunicode_t* filter) {
    for (uint32_t i = 0; i < state->image.syllable_count; ++i) {
        ncd_syllable_record record;
        if (ncd_read_syllable_record(&state->image, i, &record) != 0) break;
        if (record.option_mask == 0 &&
            memcmp(record.spelling, filter, VQ_SPELLING_SIZE * sizeof(vqunicode_t)) == 0) {
            return true;
        }
    }
    return false;
}

// Spells an (initial, final) pair; false when it does not fit an entry.
bool spell_pair(const ncd_module_state* state, int first, int second, vqunicode_t* out) {
    vqunicode_t a[NCD_TOKEN_UNITS + 1] = {}, b[NCD_TOKEN_UNITS + 1] = {};
    const int n = ncd_token_spelling(&state->image, static_cast<uint32_t>(first), a);
    // A negative second token means that the first stands alone and adds no letters.
    const int m = second >= 0 ? ncd_token_spelling(&state->image, static_cast<uint32_t>(second), b)
                              : 0;
    // One unit is kept free for the terminating 0, on which the comparisons here depend.
    if (n + m > VQ_SPELLING_SIZE - 1 || n + m == 0) return false;
    memset(out, 0, VQ_SPELLING_SIZE * sizeof(vqunicode_t));
    memcpy(out, a, static_cast<size_t>(n) * sizeof(vqunicode_t));
    memcpy(out + n, b, static_cast<size_t>(m) * sizeof(vqunicode_t));
    return true;
}

// The filter as the list's single entry, exact when the typed letters agree with it.
const filter_spelling* put_filter_entry(const ncd_module_state* state, filter_spelling_list* list,
                                        bool typed) {
    filter_spelling* entry = &list->entries[0];
    memset(entry, 0, sizeof(*entry));
    // A filter that is too long is cut so that the last unit stays 0.
    for (int i = 0; i < state->filter_length && i < VQ_SPELLING_SIZE - 1; ++i) {
        entry->spelling[i] = static_cast<vqunicode_t>(state->letters[i]);
    }
    // With no letter typed there is nothing to contradict the filter, so it counts as exact.
    entry->exact = !typed || typed_begin_with(state, entry->spelling, 0) ? 1 : 0;
    list->count = 1;
    return entry;
}

// The keys of a syllable in the scheme: its initial's (the zero-initial key without one), then
// its final's when it has one. False when it does not split or a token has no key.
bool scheme_keys(const ncd_module_state* state, const vqunicode_t* spelling, int length,
                 vqunicode_t* out_keys) {
    int initial = -1, final = -1;
    if (ncd_sp_split_filter(&state->image, spelling, length, &initial, &final) != 0) return false;
    out_keys[0] = initial < 0 ? state->scheme.zero_char
                              : shuang_key_to_char(&state->scheme, static_cast<uint32_t>(initial));
    if (out_keys[0] == 0) return false;
    // Without a final the second key is left untouched. The caller's zeroed array then ends after
    // one key, and just that key is compared.
    if (final >= 0) {
        out_keys[1] = shuang_key_to_char(&state->scheme, static_cast<uint32_t>(final));
        if (out_keys[1] == 0) return false;
    }
    return true;
}

bool listed(const filter_spelling_list* list, vqunicode_t letter) {
    for (int i = 0; i < list->count; ++i) {
        if (list->entries[i].spelling[0] == letter && list->entries[i].spelling[1] == 0) return true;
    }
    return false;
}

// A single key may start a Latin word: its letters (only the typed one when known) are offered
// on their own too.
void add_key_letters(const ncd_module_state* state, filter_spelling_list* list) {
    const key_context_cell& cell = state->key_cells[0];
    const vqunicode_t typed = state->typed_letters[state->filter_length];
    for (int j = 0; j < cell.count && j < NCD_KEY_CELL_LETTERS; ++j) {
        const vqunicode_t letter = cell.letters[j];
        // With a known typed letter at most that one is offered; otherwise each lower-case Latin
        // letter of the key is.
        if (letter < 'a' || letter > 'z' || (typed != 0 && letter != typed)) continue;
        if (list->count >= VQ_SPELLING_LIST_SIZE) return;
        // A syllable of one letter may already be in the list, and a key cell may repeat a letter.
        if (listed(list, letter)) continue;
        filter_spelling* entry = &list->entries[list->count++];
        memset(entry, 0, sizeof(*entry));
        entry->spelling[0] = letter;
        entry->exact = 1;
    }
}

}  // namespace

// Builds the pinyin list. A filter already set gives at most itself; otherwise the first syllables
// of the results are made distinct, spelled, sorted and checked against the keys. The order
// matters: single key letters come after the sorted syllables, so that they can be tested against
// them for duplicates.
void ncd_fill_filter_list(ncd_module_state* state, filter_spelling_list* list) {
    list->count = 0;
    const bool typed = any_typed(state);
    if (state->filter_length > 0) {
        const filter_spelling* entry = put_filter_entry(state, list, typed);
        // A filter that contradicts the typed letters survives if it is a syllable of its own;
        // otherwise the list is left empty.
        if (!entry->exact && !filter_is_syllable(state, entry->spelling)) list->count = 0;
        return;
    }
    // Distinct (initial, final) pairs of the records' first syllables.
    int pairs[VQ_SPELLING_LIST_SIZE][2];
    int pair_count = 0;
    for (int r = 0; r < state->result_count && pair_count < VQ_SPELLING_LIST_SIZE; ++r) {
        const result_set& record = state->results[r];
        if (record.token_path == nullptr || record.path_length == 0) continue;
        int first = record.token_path[0];
        int second = record.path_length > 1 ? record.token_path[1] : -1;
        if (first == 253) continue;
        // A leading 254 is passed over and the next token stands alone: the path 254, 60 gives the
        // pair (60, -1). A lone 254 gives first -1, which the test for first <= 0 drops.
        if (first == 254) {
            first = second;
            second = -1;
        } else if (second == 254 || (second >= 0 && second < NCD_FIRST_FINAL_TOKEN) ||
                   first >= NCD_FIRST_FINAL_TOKEN ||
                   (second >= 0 && !ncd_token_is_final(&state->image, static_cast<uint32_t>(second)))) {
            // The second token stays just when it is a final following a token below
            // NCD_FIRST_FINAL_TOKEN; otherwise it belongs to no pair with the first.
            second = -1;
        }
        if (first <= 0) continue;
        bool seen = false;
        for (int i = 0; i < pair_count; ++i) seen |= pairs[i][0] == first && pairs[i][1] == second;
        if (seen) continue;
        pairs[pair_count][0] = first;
        pairs[pair_count][1] = second;
        ++pair_count;
    }
    filter_spelling spelled[VQ_SPELLING_LIST_SIZE];
    int spelled_count = 0;
    for (int i = 0; i < pair_count; ++i) {
        memset(&spelled[spelled_count], 0, sizeof(filter_spelling));
        // A pair that cannot be spelled leaves the count alone, so the next one reuses the slot.
        if (spell_pair(state, pairs[i][0], pairs[i][1], spelled[spelled_count].spelling)) {
            ++spelled_count;
        }
    }
    vq_qsort(spelled, static_cast<uint32_t>(spelled_count), sizeof(filter_spelling),
             compare_spelling);
    for (int i = 0; i < spelled_count; ++i) {
        filter_spelling entry = spelled[i];
        int length = 0;
        while (length < VQ_SPELLING_SIZE && entry.spelling[length] != 0) ++length;
        // Double pinyin compares the spelling's two scheme keys with the keys typed.
        vqunicode_t keys[3] = {};
        // What is held against the keys: the letters in full pinyin, the scheme's one or two keys
        // in double pinyin. The third unit of keys stays 0 and ends the comparison.
        const vqunicode_t* compared = entry.spelling;
        if (state->shuangpin) {
            if (!scheme_keys(state, entry.spelling, length, keys)) continue;
            compared = keys;
        } else if (length > state->key_positions) {
            continue;
        }
        // Entries that disagree stay in the list with exact 0. With no typed letters, exact means
        // that the keys could produce the spelling.
        entry.exact = typed ? typed_begin_with(state, compared, 0) : cells_offer(state, compared);
        // Needs no capacity test, since there are at most VQ_SPELLING_LIST_SIZE pairs and each
        // adds one entry or none.
        list->entries[list->count++] = entry;
    }
    if (state->western_search && state->key_positions == 1) add_key_letters(state, list);
}

namespace {

// A syllable record the zhuyin list may offer: it fits the keys, its mask suits the options,
// each letter is offered by the key at its place and no lone tone mark follows it.
bool zhuyin_record_fits(const ncd_module_state* state, const ncd_syllable_record& record) {
    int length = 0;
    while (length < NCD_SYLLABLE_SPELLING_UNITS && record.spelling[length] != 0) ++length;
    if (length == 0 || length > state->key_positions || length > VQ_SPELLING_SIZE - 1) {
        return false;
    }
    // Bit 0x400 is set whatever the options say, so a record carrying it is always allowed. A
    // record with mask 0 needs no option.
    const uint32_t masks = (state->py_options & 0xbffu) | 0x400u;
    if (record.option_mask != 0 && (record.option_mask & masks) == 0) return false;
    if (!cells_offer(state, record.spelling)) return false;
    if (length < state->key_positions) {
        const key_context_cell& next = state->key_cells[length];
        // These are the zhuyin tone marks. When the key after the spelling offers a tone mark
        // alone, the mark belongs to this syllable, so a record that stops before it is refused.
        const uint16_t c = next.letters[0];
        const bool tone = c == 0x02C9 || c == 0x02CA || c == 0x02C7 || c == 0x02CB || c == 0x02D9;
        if (next.count == 1 && tone) return false;
    }
    return true;
}

bool begins_with(const vqunicode_t* text, const vqunicode_t* prefix) {
    for (int i = 0; prefix[i] != 0; ++i) {
        if (i >= VQ_SPELLING_SIZE || text[i] != prefix[i]) return false;
    }
    return true;
}

}  // namespace

// Builds the zhuyin list. The results merely vouch for syllables here: the entries come from the
// syllable table and keep its order, with no sort afterwards.
void ncps_fill_filter_list(ncd_module_state* state, filter_spelling_list* list) {
    list->count = 0;
    const bool typed = any_typed(state);
    if (state->filter_length > 0) {
        // No syllable-record fallback: a filter the typed letters contradict offers nothing.
        list->count = put_filter_entry(state, list, typed)->exact;
        return;
    }
    // The first one or two tokens of each record, spelled.
    filter_spelling spelled[VQ_SPELLING_LIST_SIZE];
    int pairs[VQ_SPELLING_LIST_SIZE][2];
    int count = 0;
    for (int r = 0; r < state->result_count && count < VQ_SPELLING_LIST_SIZE; ++r) {
        const result_set& record = state->results[r];
        if (record.token_path == nullptr || record.path_length == 0) continue;
        const int first = record.token_path[0];
        const int second = record.path_length > 1 ? record.token_path[1] : -1;
        bool seen = false;
        for (int i = 0; i < count; ++i) seen |= pairs[i][0] == first && pairs[i][1] == second;
        if (seen) continue;
        memset(&spelled[count], 0, sizeof(filter_spelling));
        // Neither the spelling nor the pair is recorded on failure, so both arrays stay parallel
        // and the slot is reused.
        if (!spell_pair(state, first, second, spelled[count].spelling)) continue;
        pairs[count][0] = first;
        pairs[count][1] = second;
        ++count;
    }
    for (uint32_t i = 0; i < state->image.syllable_count && list->count < VQ_SPELLING_LIST_SIZE;
         ++i) {
        ncd_syllable_record record;
        if (ncd_read_syllable_record(&state->image, i, &record) != 0) break;
        if (!zhuyin_record_fits(state, record)) continue;
        bool collected = false;
        for (int k = 0; k < count && !collected; ++k) {
            // Some result must begin with the record's whole spelling: a result spelled "abc"
            // supports the record "ab" but not "abcd".
            collected = begins_with(spelled[k].spelling, record.spelling);
        }
        if (!collected) continue;
        filter_spelling* entry = &list->entries[list->count++];
        memset(entry, 0, sizeof(*entry));
        // The last unit is not copied and keeps the 0 from the memset, so the entry is always
        // terminated.
        memcpy(entry->spelling, record.spelling,
               static_cast<size_t>(VQ_SPELLING_SIZE - 1) * sizeof(vqunicode_t));
        entry->exact = !typed || typed_begin_with(state, entry->spelling, 0) ? 1 : 0;
    }
}
