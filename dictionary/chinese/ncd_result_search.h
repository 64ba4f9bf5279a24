// The result search: the image graph walked depth-first along the token lattice, every node
// reached that holds phrases recorded as a result_set (front: reached at the end of the input;
// back: "nonfull", reached before it), and the subtree collectors for input ending inside
// longer phrases.
#pragma once

#include <cstdint>

#include "dictionary/chinese/ncd_search_handle.h"

struct image_store;
struct ncd_image_context;
struct result_set;

// Match kinds: bit 0 reached with tokens left to type or at the end, bit 1 prediction, bit 2
// the zhuyin prediction variant, bit 3 one character beyond the match.
enum : uint8_t {
    NCD_MATCH_PARTIAL_BEFORE_END = 0,
    NCD_MATCH_PARTIAL_AT_END = 1,
    NCD_MATCH_PREDICTION = 3,
    NCD_MATCH_BEFORE_END = 4,
    NCD_MATCH_EXACT = 5,
    NCD_MATCH_ZHUYIN_PREDICTION = 7,
    NCD_MATCH_ONE_BEYOND = 9,
};

// Filled by the result-search entry points for the search drivers.
struct ncd_guess_summary {
    int32_t longest;
    uint32_t kind;
    uint32_t errors;
    uint32_t need_full;
};

// The state a collector copies into its records.
struct ncd_walk_frame {
    uint32_t node;
    uint32_t header;
    uint8_t matched;  // input positions covered
    uint8_t partial_count;
    int8_t separator_count;
    uint8_t final_flag;
    uint8_t entry_flags;
    uint8_t first_token;
    uint8_t syllables;
    uint32_t error_count;
    const uint8_t* path;
    uint8_t path_length;
};

// Adds a record for every phrase node below the frame's node that the flags admit (F1 filter,
// F2 phrases not longer than the match, F3 a pending syllable counts towards the four of a long
// prediction); returns the new count, never above `capacity`.
int ncd_collect_subtree(const ncd_image_context* context, image_store* store,
                        const ncd_walk_frame* frame, result_set* sets, int count, int capacity,
                        int f1, int match, int f2, int f3);
int ncps_collect_subtree(const ncd_image_context* context, image_store* store,
                         const ncd_walk_frame* frame, result_set* sets, int count, int capacity,
                         int f1, int match, int f2, int f3);

// The number of records (results first, then the nonfull ones moved behind them); fills the
// summary. The pinyin entry also narrows the handle's cloud flag.
int ncd_dict_find_result_dfs_entry(ncd_search_handle* handle, const token_lattice* lattice,
                                   ncd_guess_summary* summary);
int ncps_dict_find_result_dfs_entry(ncd_search_handle* handle, const token_lattice* lattice,
                                    ncd_guess_summary* summary);
// Moves the nonfull records (from index 3071 down) right behind the results; the new count.
int ncd_move_nonfull_records(result_set* records, int results, int nonfull);
