// Word learning and priority changes of the pinyin and zhuyin modules. zhuyin (0 or 1) is the
// user dictionary's lookup option.
#pragma once

#include <cstdint>

#include "dictionary/chinese/ncd_module.h"

// The user dictionary's add result, or -1 (no user dictionary, a guess or other tag, a word
// from outside already there, a cell word the cell does not hold).
int32_t ncd_learn_selected_word(ncd_module_state* state, candidate_item* item, int zhuyin);
// The learned-succession store's result, or -1.
int ncd_dict_adaptive_learning_learn(ncd_module_state* state, const word_history* history,
                                     int zhuyin);
// A user lemma handle, else the fixed-phrase index, else -1.
int32_t ncd_dict_learn_word_id(ncd_module_state* state, const candidate_item* item, int zhuyin);
int ncd_dict_learn_text(ncd_module_state* state, const vqunicode_t* text, int32_t length,
                        int zhuyin);
// mode: 1 set to a 0..7 value, 2 move by value steps, 3 back to the base, other raise.
int ncd_dict_adjust_priority(ncd_module_state* state, candidate_item* item, int mode,
                             int32_t value, int zhuyin);
// The number of reading combinations added, at most `maximum`.
int ncd_add_multi_sound_phrase(ncd_module_state* state, candidate_item* item, int maximum,
                               int zhuyin);
