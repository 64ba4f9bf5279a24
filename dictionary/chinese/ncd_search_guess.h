// The guess step of the pinyin search and the scoring context it leaves behind.
#pragma once

#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/dictionary_records.h"

struct ncd_module_state;
struct ncd_guess_summary;

// Which buffer holds the last guess's partial results for the context scores.
enum : uint32_t {
    NCD_GUESS_CONTEXT_NONE = 0,
    NCD_GUESS_CONTEXT_SPANS = 1,  // the span guess matrix
    NCD_GUESS_CONTEXT_NGRAM = 2,  // the class bigram guess's sentences
};

// Decides from the summary whether the whole input needs a sentence (its need-full word) and
// builds the guess unit into state->guess: the class bigram guess with a bigram image, the
// span guess without. A guess the input does not need is made without text (state 1).
void ncd_search_guess(ncd_module_state* state, const dictionary_input* input,
                      ncd_guess_summary* summary);
// The scorers' context of the current search: the last guess's buffer and cost.
ncd_score_context ncd_search_score_context(const ncd_module_state* state);
