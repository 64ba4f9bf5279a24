// The search of the western user dictionary: walks every code subtree with the typed letters
// position by position, optionally allowing one typing error per word, and appends the words
// found to a candidate buffer.
#pragma once

#include <cstdint>

#include "dictionary/trie/nwud_store.h"

#ifndef KV_NWUD_STEP_BUDGET
#define KV_NWUD_STEP_BUDGET (1u << 22)  // the fuzzer builds with less, to run more inputs
#endif
// Nodes one search may visit and children it may look at: far beyond any real dictionary, it
// ends the walk of a damaged image whose links join into a graph.
constexpr uint32_t NWUD_STEP_BUDGET = KV_NWUD_STEP_BUDGET;

// Records the input (its position count, choices and choice counts are read) and whether "#"
// and word ends are followed past letters that do not match: 0, or -1 without a store or RAM
// image. The input stays the caller's and must outlive the searches.
int nwud_prepare_search(const wd_input* input, nwud_store* store, uint32_t open_ends);
// Appends the words whose walk ends at a depth from min_depth to max_depth (a word of L units
// ends at depth L + 1); edit_mode takes NWUD_EDIT_* bits. 0, or 1 without a store or RAM image.
// Candidates carry dn, tag as kind, the stored priority and CANDIDATE_FLAG_CORRECTED for an
// edited match; "#" splits the typed form (its spaces shown as "#") from the shown form.
int nwud_search(candidate_buffer* buffer, int32_t min_depth, int32_t max_depth, uint32_t edit_mode,
                nwud_store* store);
