// The search context of the western-type image searches and its parts, shared by the context
// selection and the walk.
#pragma once

#include <cstdint>

#include "dictionary/trie/wd_search.h"

enum wd_collector_kind { WD_COLLECT_SEARCH = 0, WD_COLLECT_LOOKUP = 1 };

struct wd_saved_state {
    uint8_t letters[WD_MAX_DEPTH];
    wd_jump_stack jumps;
    int32_t depth;
    int32_t position;
    uint32_t node;
    uint32_t dn;
    uint32_t remaining;
    uint8_t mode;
    int32_t edit_depth;
    uint8_t edit_letter;
};

struct wd_frontier {
    wd_saved_state* states;  // WD_FRONTIER
    int32_t count;           // all states met, stored or not
};

struct wd_code_mask {
    uint64_t bits[4];
};

inline bool wd_mask_has(const wd_code_mask& m, uint32_t c) {
    return (m.bits[c >> 6] >> (c & 63)) & 1;
}
inline void wd_mask_set(wd_code_mask& m, uint32_t c) {
    m.bits[c >> 6] |= uint64_t{1} << (c & 63);
}

struct wd_lookup_result {
    uint32_t dn;
    char* text;
};

struct wd_lookup_list {
    wd_lookup_result** items;
    int32_t count;
    int32_t capacity;
};

struct wd_search_context {
    wd_image* image;
    const wd_trie* trie;
    int kind;
    uint8_t letters[WD_MAX_DEPTH];
    wd_jump_stack jumps;
    wd_jump_entry save_area[WD_SAVE_AREA];
    int32_t save_top;
    int32_t min_length;
    int32_t horizon;
    int32_t correction_level;
    int32_t keep_states;
    wd_frontier cache[2];  // the current one and the one being replayed
    int32_t cache_valid;
    int32_t position_count;
    wd_code_mask positions[WD_MAX_POSITIONS];
    int32_t edit_depth;
    uint8_t edit_letter;
    int32_t wildcard;
    vqunicode_t wildcard_char;
    wd_code_mask not_wildcard;  // letter codes of other characters; built when a callback is set
    wd_code_mask matches[WD_MAX_POSITIONS];  // per typed position, what matches there this run
    wd_code_mask hits[WD_MAX_POSITIONS];     // the same with the special characters
    wd_code_mask all_letters;
    wd_code_mask no_letters;
    wd_code_mask hash_letters;  // letter codes of '#'
    void* callback_data;
    wd_lookup_callback callback;
    wd_code_mask specials;  // letter codes whose character is a special character
    vqunicode_t special_chars[WD_MAX_SPECIALS];  // the characters `specials` was built from
    int32_t special_count;
    int32_t specials_built;
    candidate_buffer* results;
    wd_lookup_list lookup;
    const wd_value_table* priorities;
    int32_t reached;
    int32_t lifted;
    int32_t matched_fast;  // this run may take the walk of matches only (walk_matches)
    int32_t error;
    uint32_t budget;  // node visits left to the current call
};

// Lookup results: one freed, one appended (a full list frees it), all freed.
void wd_lookup_result_free(wd_lookup_result* r);
void wd_lookup_list_add(wd_lookup_list* list, wd_lookup_result* r);
void wd_lookup_list_free(wd_lookup_list* list);

// The context of the input's id when the first slot in use holds it (*out_reused set), or one
// made for the input in the first free slot; null for a bad input or when memory runs out.
wd_search_context* wd_context_select(wd_image* image, const wd_input* input, int kind,
                                     bool* out_reused);
