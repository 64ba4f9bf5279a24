// A node reached by a graph search: the phrases of that node (or a text range of them) with
// the token path that led there.
#pragma once

#include <cstdint>

enum : uint8_t {
    NCD_RESULT_ALL_PHRASES = 0,
    NCD_RESULT_TEXT_RANGE = 1,
};

struct result_set {
    uint8_t mode;
    uint8_t path_length;
    uint16_t node_header;
    uint32_t node_position;
    uint8_t matched;  // input positions the path covers; in a text range the units matched
    uint8_t match_kind;
    uint8_t partial_count;
    int8_t separator_count;
    uint16_t range_first;
    uint16_t range_end;
    uint8_t* token_path;  // owned
    uint8_t final_flag;
    uint8_t entry_flags;
    uint16_t reserved;
    uint32_t error_count;
};

// Replaces the record's token path by a copy of `path`: 0, or -1 when memory runs out (the
// record then has no path).
int ncd_copy_result_path(result_set* record, const uint8_t* path, uint8_t length);
void ncd_free_result_path(result_set* record);
