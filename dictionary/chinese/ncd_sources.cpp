// The small candidate sources of a Chinese search: punctuation offered after a sentence-final
// particle, and rows of the built-in key-word table found from typed letters (offered at the
// row's place on the page) or from a complete candidate (offered through the merge).
#include "dictionary/chinese/ncd_sources.h"

#include <cstring>

#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/item_utils.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/wchar_utils.h"

namespace {

// {character, up to three symbols, 0}
const vqunicode_t kSymbols[NCD_SYMBOL_ROWS][5] = {
    {0x567B, 0xFF01}, {0x6016, 0xFF01}, {0x4F10, 0xFF1F, 0xFF01}, {0x6C13, 0xFF01},
    {0x5594, 0xFF01, 0x7E, 0x2026}, {0x5417, 0xFF1F, 0xFF01}, {0x5416, 0xFF01, 0x2026, 0x7E},
    {0x561E, 0xFF01, 0x7E, 0xFF1F}, {0x54A7, 0xFF1F, 0xFF01}, {0x54A6, 0xFF1F}, {0x54A9, 0xFF1F},
    {0x54AF, 0xFF01, 0x7E, 0x2026}, {0x5676, 0xFF01}, {0x8036, 0xFF01, 0x7E},
    {0x55BD, 0xFF01, 0x7E, 0x2026}, {0x61BE, 0xFF01}, {0x5440, 0xFF01, 0x7E, 0xFF1F},
    {0x5443, 0x2026}, {0x54C9, 0xFF01}, {0x4E48, 0xFF1F}, {0x554A, 0xFF01, 0x7E, 0xFF1F},
    {0x634F, 0xFF1F}, {0x5C4E, 0xFF01}, {0x4F51, 0xFF01}, {0x5450, 0xFF01, 0x7E},
    {0x54D2, 0x7E, 0xFF01}, {0x5457, 0xFF01, 0x7E, 0xFF1F}, {0x565C, 0x7E, 0xFF01, 0x2026},
    {0x54DF, 0xFF01, 0x7E}, {0x5462, 0xFF1F, 0xFF01, 0x7E}, {0x5427, 0xFF01, 0xFF1F, 0x7E},
    {0x5466, 0xFF01, 0x7E}, {0x54E9, 0xFF01}, {0x9EBD, 0xFF1F}, {0x66F0, 0xFF1A},
    {0x55F2, 0xFF01}, {0x8BF6, 0xFF01, 0x7E, 0x2026}, {0x8279, 0xFF01}, {0x5478, 0xFF01},
    {0x53FB, 0xFF01}, {0x573E, 0xFF01}, {0x5514, 0x2026}, {0x55CE, 0xFF1F, 0xFF01},
};

ncd_key_word_source* source_of(ncd_module_state* state, int source) {
    return source == 0 ? &state->key_word_merged : &state->key_word_bound;
}

}  // namespace

const vqunicode_t* ncd_symbol_row(int row) {
    return row >= 0 && row < NCD_SYMBOL_ROWS ? kSymbols[row] : nullptr;
}

// The last character alone decides, and the first row that carries it wins. An existing source
// (kind not 0) is kept as it is, position included. The result is 0 either way, so a match shows
// in source->kind.
int ncd_search_symbol_results(ncd_module_state* state, const vqunicode_t* text, int length) {
    ncd_symbol_source* source = &state->symbols;
    if (source->kind != 0 || text == nullptr || length < 1) return 0;
    const vqunicode_t last = text[length - 1];
    for (int row = 0; row < NCD_SYMBOL_ROWS; ++row) {
        if (kSymbols[row][0] != last) continue;
        source->kind = NCD_UNIT_SYMBOL;
        source->priority = 0x0FFF;
        source->row = static_cast<uint16_t>(row);
        source->column = 1;
        return 0;
    }
    return 0;
}

int ncd_merge_iter_add_symbol_results(ncd_module_state* state, merge_iter* iter) {
    ncd_symbol_source* source = &state->symbols;
    if (source->kind == 0 || iter == nullptr) return -1;
    unit_iter* unit = reinterpret_cast<unit_iter*>(source);
    if (ncd_merge_iter_slot(iter, unit) != 0) return -1;
    return ncd_merge_iter_push(iter, unit, NCD_SCORE_TOP);
}

// Moves to the next symbol, or leaves the column on the last one. For {0x5417, 0xFF1F, 0xFF01} the
// column goes from 1 to 2; then column 3 reads 0 and the result is 0. The column stops at 3, the
// last place a symbol can have.
int ncd_symbol_iter_next(unit_iter* unit) {
    auto* source = reinterpret_cast<ncd_symbol_source*>(unit);
    if (source->column < 3 && kSymbols[source->row][source->column + 1] != 0) {
        ++source->column;
        return 1;
    }
    return 0;
}

// Keeps the waiting rows in ascending kind, a new row going ahead of its equals: with kinds 1, 2,
// 3 waiting and none taken, a row of kind 2 lands at index 1. The source stores the pointer, so
// the table must outlive it.
int ncd_add_index_to_enum_iter(ncd_module_state* state, const key_word_row* row, int source) {
    ncd_key_word_source* s = source_of(state, source);
    s->kind = NCD_UNIT_KEYWORD;
    if (s->row_count >= NCD_KEY_WORD_SOURCE_ROWS) return -1;
    int at = s->row_count;
    // Before the rows of the same kind, after those of a lower kind.
    while (at > s->row_index && s->rows[at - 1]->kind >= row->kind) --at;
    for (int i = s->row_count; i > at; --i) s->rows[i] = s->rows[i - 1];
    s->rows[at] = row;
    ++s->row_count;
    return 0;
}

// Binary search inside one block: rows below first_block_count for block 0, the rows from there to
// total_count otherwise. Both blocks must be sorted in wchar_cmp order. A key that is found still
// gives 0 when the source is full.
int ncd_enum_lookup_key(ncd_module_state* state, const vqunicode_t* key, int block, int source) {
    const key_word_table* table = &state->key_words;
    if (table->rows == nullptr || key == nullptr) return 0;
    int lo = block == 0 ? 0 : static_cast<int>(table->first_block_count);
    int hi = (block == 0 ? static_cast<int>(table->first_block_count)
                         : static_cast<int>(table->total_count)) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int cmp = wchar_cmp(key, table->rows[mid].key);
        if (cmp == 0) return ncd_add_index_to_enum_iter(state, &table->rows[mid], source) == 0;
        if (cmp < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return 0;
}

// 1 when some first-block key begins with the buffer's first n units.
static bool first_block_has_prefix(const key_word_table* table, const vqunicode_t* buffer, int n) {
    int lo = 0, hi = static_cast<int>(table->first_block_count) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int cmp = wchar_ncmp(buffer, table->rows[mid].key, n);
        if (cmp == 0) return true;
        if (cmp < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return false;
}

// Depth-first walk, begun at depth 0: `depth` keys are already spelled after the start letters,
// and at key_positions the finished text goes to the exact lookup. Two keys of three letters make
// up to nine texts. A text with no place left for its closing zero is dropped.
void ncd_enum_match_key_cells(ncd_module_state* state, vqunicode_t* buffer, int start, int depth) {
    if (state->key_words.rows == nullptr || start + depth >= VQ_WORD_SIZE) return;
    buffer[start + depth] = 0;
    if (depth == state->key_positions) {
        ncd_enum_lookup_key(state, buffer, 0, 1);
        return;
    }
    // Gives up a branch as soon as no first-block key begins with its letters, instead of spelling
    // out the remaining combinations below it.
    if (depth > 0 && !first_block_has_prefix(&state->key_words, buffer, start + depth)) return;
    const key_context_cell& cell = state->key_cells[depth];
    for (int i = 0; i < cell.count && i < NCD_KEY_CELL_LETTERS; ++i) {
        buffer[start + depth] = cell.letters[i];
        ncd_enum_match_key_cells(state, buffer, start, depth + 1);
    }
}

// Does not advance by itself: ncd_key_word_take moves row_index when a row's texts are used up.
// Once the rows run out, the source empties itself and clears in_merge, so rows added later can be
// pushed again.
int ncd_enum_iter_next(unit_iter* unit) {
    auto* source = reinterpret_cast<ncd_key_word_source*>(unit);
    if (source->row_index < source->row_count) return 1;
    source->row_index = 0;
    source->row_count = 0;
    source->in_merge = 0;
    return 0;
}

int ncd_merge_iter_add_enum_results(ncd_module_state* state, merge_iter* iter, int32_t score) {
    ncd_key_word_source* source = &state->key_word_merged;
    if (iter == nullptr || source->row_count == 0) return -1;
    if (source->in_merge) return 0;
    unit_iter* unit = reinterpret_cast<unit_iter*>(source);
    bool slotted = false;
    // A source that ran out and was filled again may still hold its slot, so the slots are
    // searched before a new one is taken.
    for (int i = 0; i < iter->capacity; ++i) slotted |= iter->slots[i] == unit;
    if (!slotted && ncd_merge_iter_slot(iter, unit) != 0) return -1;
    if (ncd_merge_iter_push(iter, unit, score) != 0) return -1;
    source->in_merge = 1;
    return 0;
}

// A word may hold several texts parted by '#', one handed out per call. For "ab#cd" the first call
// gives "ab" and sets char_position to 3; the second gives "cd", moves row_index on and returns
// char_position to 0. room must be at least 1 for the closing zero; a longer text is cut, but
// still skipped whole.
int ncd_key_word_take(ncd_key_word_source* source, vqunicode_t* out, int room) {
    if (source->row_index >= source->row_count) return 0;
    const key_word_row* row = source->rows[source->row_index];
    int p = source->char_position;
    int n = 0;
    while (p < VQ_WORD_SIZE && row->word[p] != 0 && row->word[p] != '#') {
        if (n < room - 1) out[n++] = row->word[p];
        ++p;
    }
    out[n] = 0;
    if (p < VQ_WORD_SIZE && row->word[p] == '#') ++p;
    // Testing after the '#' has been passed lets a trailing '#' end the row instead of leaving an
    // empty text for the next call.
    if (p >= VQ_WORD_SIZE || row->word[p] == 0) {
        ++source->row_index;
        source->char_position = 0;
    } else {
        source->char_position = p;
    }
    return n > 0 ? 1 : 0;
}

void ncd_key_word_reset(ncd_key_word_source* source) {
    source->row_count = 0;
    source->row_index = 0;
    source->char_position = 0;
    source->evidence_set = 0;
    source->in_merge = 0;
}

int ncd_mixed_language_iter_next(unit_iter* unit) {
    auto* western = reinterpret_cast<ncd_western_unit*>(unit);
    int32_t score = 0;
    void* best = western->heap != nullptr ? ncd_binary_heap_remove_first(western->heap, &score)
                                          : nullptr;
    western->current = static_cast<const local_candidate_item*>(best);
    western->current_score = score;
    return best != nullptr ? 1 : 0;
}

// With heap set to null, a later step returns 0 instead of reading the closed heap.
void ncd_mixed_language_iter_close(unit_iter* unit) {
    auto* western = reinterpret_cast<ncd_western_unit*>(unit);
    ncd_binary_heap_close(western->heap);
    western->heap = nullptr;
    western->current = nullptr;
}

int32_t ncd_mixed_language_unit_score(const unit_iter* unit) {
    return reinterpret_cast<const ncd_western_unit*>(unit)->current_score;
}

// The heap holds pointers to the buffer's items, so these must stay alive while the unit is
// stepped. split and secondary_priority are read from the unit and have to be set before this
// call.
int ncd_merge_iter_add_western(ncd_module_state* state, merge_iter* iter) {
    candidate_buffer* buffer = state->western_words;
    ncd_western_unit* western = &state->western;
    if (iter == nullptr || buffer == nullptr || buffer->count <= 0) return -1;
    western->kind = NCD_UNIT_WESTERN;
    western->heap = ncd_binary_heap_init(buffer->count);
    if (western->heap == nullptr) return -1;
    for (int32_t i = 0; i < buffer->count; ++i) {
        const local_candidate_item* c = buffer->items[i];
        if (c == nullptr) continue;
        const int typed = c->length;
        int shown = typed;
        if (c->display != nullptr) shown = wchar_len(c->display);
        const int32_t score = ncd_mixed_language_scoring_func(
            shown, convert_pri255_to_pri7(c->priority & 0xFFF), western->split,
            western->secondary_priority, state->scoring_options);
        ncd_binary_heap_insert(western->heap, score, const_cast<local_candidate_item*>(c));
    }
    unit_iter* unit = reinterpret_cast<unit_iter*>(western);
    // The first step comes before the push because it sets current_score, the score that is
    // pushed. If no candidate comes out or no slot is free, the heap is closed again.
    if (!ncd_mixed_language_iter_next(unit) || ncd_merge_iter_slot(iter, unit) != 0) {
        ncd_mixed_language_iter_close(unit);
        return -1;
    }
    return ncd_merge_iter_push(iter, unit, western->current_score);
}
