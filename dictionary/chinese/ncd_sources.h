// The symbol and key-word candidate sources of the Chinese merge (their records live in the
// module state; the merge steps them through the functions here).
#pragma once

#include <cstdint>

#include "dictionary/chinese/ncd_module.h"

struct unit_iter;
struct merge_iter;

// {character, up to three symbols, 0}, or null outside the table.
const vqunicode_t* ncd_symbol_row(int row);
// Creates the symbol source when none exists and the text's last character has symbols. 0.
int ncd_search_symbol_results(ncd_module_state* state, const vqunicode_t* text, int length);
// Slots and pushes the symbol source with the top score: 0, or -1 without a source.
int ncd_merge_iter_add_symbol_results(ncd_module_state* state, merge_iter* iter);
int ncd_symbol_iter_next(unit_iter* unit);

// Adds a row to the merged (source 0) or position-bound (source 1) key-word source in kind
// order: 0, or -1 when it holds five rows.
int ncd_add_index_to_enum_iter(ncd_module_state* state, const key_word_row* row, int source);
// Exact lookup in the first (block 0) or second block: 1 when the row was added.
int ncd_enum_lookup_key(ncd_module_state* state, const vqunicode_t* key, int block, int source);
// Every combination of the key cells' letters (after `start` letters already in buffer, room
// VQ_WORD_SIZE) that spells a first-block key goes into the position-bound source.
void ncd_enum_match_key_cells(ncd_module_state* state, vqunicode_t* buffer, int start, int depth);
int ncd_enum_iter_next(unit_iter* unit);
// Slots (once) and pushes the merged key-word source: 0, or -1 without rows or room.
int ncd_merge_iter_add_enum_results(ncd_module_state* state, merge_iter* iter, int32_t score);
// The next text of the current row into out (room units); 1, or 0 when none is left.
int ncd_key_word_take(ncd_key_word_source* source, vqunicode_t* out, int room);
void ncd_key_word_reset(ncd_key_word_source* source);

// Western unit: the best remaining candidate becomes current (1), or none is left (0).
int ncd_mixed_language_iter_next(unit_iter* unit);
void ncd_mixed_language_iter_close(unit_iter* unit);
int32_t ncd_mixed_language_unit_score(const unit_iter* unit);
// Fills the western unit's heap from the candidate buffer and slots and pushes it: 0, or -1.
int ncd_merge_iter_add_western(ncd_module_state* state, merge_iter* iter);
