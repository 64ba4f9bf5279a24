// Association and next-phrase searches of the pinyin module.
#pragma once

#include <cstdint>

#include "dictionary/chinese/ncd_module.h"

// Appends the association records of one context text (at most 15 characters) after `count`;
// the new count, never above the record capacity.
int ncd_dict_find_association(ncd_module_state* state, const vqunicode_t* text, int length,
                              int count);
// 0, or 1 / 2 when the user or a cell's marks cannot be allocated.
int ncd_search_association_with_bihua(ncd_module_state* state, const word_history* history,
                                      uint32_t request_size, result_page* page, uint32_t mask_low,
                                      uint32_t mask_high, int stroke_count, int fill_page,
                                      int stroke_module, int with_symbols);
int ncd_search_association(dictionary_handle* handle, const word_history* history,
                           uint32_t request_size, result_page* page);
// The follower callback of the learned-succession search: 1 taken, -1 refused.
int ncd_add_adaptive_learning_results(void* context, uint32_t id);
// The number of learned followers.
int ncd_dict_next_phrase(ncd_module_state* state, const word_history* history,
                         int32_t request_size, result_page* page, int zhuyin);
int ncd_next_phrase(dictionary_handle* handle, const word_history* history, uint32_t ignored,
                    int32_t request_size, result_page* page);
void ncd_free_learned_units(ncd_module_state* state);
