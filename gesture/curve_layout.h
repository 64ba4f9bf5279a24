// Keyboards as the gesture matcher sees them: key rectangles in rows, each key's character and
// the extra characters that belong to it, and each key's neighbour letters; and the geometric
// questions about them (the key under a point, key centres, neighbour keys, a word's ideal path,
// its length and its corners).
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"
#include "gesture/curve_geometry.h"

enum {
    CURVE_MAX_ROWS = 7,  // a row table entry also ends the last row
    CURVE_ROW_ENTRIES = CURVE_MAX_ROWS + 1,
    CURVE_NEIGHBOR_LETTERS = 10,
    CURVE_NEIGHBOR_SIZE = CURVE_NEIGHBOR_LETTERS + 1,  // with the terminator
    CURVE_INDEX_CHAINS = 256,                          // chosen by character & 255
};

struct curve_layout_index_node {
    vqunicode_t character;
    int32_t key_index;
    curve_layout_index_node* next;
};

struct curve_layout {
    curve_point* first_corners;   // x1, y1 and the key's character
    curve_point* second_corners;  // x2, y2 (key unused)
    vqunicode_t (*neighbor_letters)[CURVE_NEIGHBOR_SIZE];
    curve_layout_index_node* index[CURVE_INDEX_CHAINS];  // a character's first entry wins
    curve_point row_ranges[CURVE_ROW_ENTRIES];           // top, bottom (key unused)
    int32_t row_starts[CURVE_ROW_ENTRIES];  // row r: keys row_starts[r] .. row_starts[r + 1] - 1
    int32_t row_count;
    int32_t key_count;
    int32_t entry_count;  // keys and aliases
};

struct curve_layout_set {
    curve_layout* layouts;
    uint32_t count;
};

// Reads the layout count (u32 at *position) and every layout from the configuration's layout
// lines, leaving *position after the last one. Null when the section is cut short, a line does
// not parse, or a layout is unusable (no keys, more than 7 rows, row lines that disagree with the
// rows of the keys); nothing is kept then.
curve_layout_set* curve_init_layout(const uint8_t* buffer, uint32_t size, uint32_t* position);
int curve_deinit_layout(curve_layout_set* set);
// Layout i, or null when the set has no such layout.
curve_layout* curve_get_layout(curve_layout_set* set, int32_t i);
// Appends (character, key index) to its chain; -1 when memory runs out.
int curve_layout_index_add(curve_layout* layout, vqunicode_t character, int32_t key_index);

int32_t curve_get_key_number(const curve_layout* layout);
// The key index of character c, or -1.
int32_t curve_index_by_key(const curve_layout* layout, vqunicode_t c);
// The character of the key c belongs to, or 0.
vqunicode_t curve_alpha_to_key(const curve_layout* layout, vqunicode_t c);
// out = (centre x, centre y, c) of the key c belongs to: 0, or -1 (out untouched) when c belongs
// to no key.
int curve_key_center(curve_point* out, const curve_layout* layout, vqunicode_t c);
// out = (centre x, centre y, key character) of key i; a zero point for an index out of range.
void curve_key_by_index(curve_point* out, const curve_layout* layout, int32_t i);
// The first row whose top <= y < bottom, else the last row.
int32_t curve_get_row(const curve_layout* layout, const curve_point* point);
// The character of the key under a point: the first key of its row whose right edge lies beyond
// it (a gap belongs to the key on its right, a point past the row's end to its last key).
vqunicode_t curve_point2key(const curve_layout* layout, const curve_point* point);
// 1 when the points lie within key 0's width and height of each other and map to one key.
int curve_is_same_key(const curve_layout* layout, const curve_point* a, const curve_point* b);
// The key characters of `string`'s characters that belong to a key, adjacent repeats merged,
// into `out` (room for `capacity` units, terminated); returns the length.
int curve_union_key(const curve_layout* layout, const vqunicode_t* string, vqunicode_t* out,
                    int capacity);
// The key centres of `string`'s union keys into at most `max` points; returns their number.
int curve_generate_points(const curve_layout* layout, const vqunicode_t* string, curve_point* out,
                          int max);
// Ideal trace length of `string`: the length of its ideal path plus 0.4, truncated.
uint32_t curve_get_tl(const curve_layout* layout, const vqunicode_t* string);
// Expected corner count of a union string: its first two keys and every key where the path
// turns back by 135 degrees or more. `out` (room for `out_capacity` entries, may be null)
// receives 0, the turning positions, the last position and 0.
int curve_get_expect_count(const curve_layout* layout, const vqunicode_t* keys, int32_t* out,
                           int out_capacity);
// The point's neighbour keys (those of its key's neighbour letters whose centre lies closer than
// `limit`) into `out` (room for CURVE_NEIGHBOR_SIZE units, terminated); just the point's own key
// when none is close. Returns their number.
int curve_get_neighbor(const curve_layout* layout, const curve_point* point, int32_t limit,
                       vqunicode_t* out);
// The prefix of `word`'s key path whose length best fits `length`: its key characters into
// `prefix` and the word's characters that belong to a key into `keys` (room for `capacity`
// units each, terminated). Returns the prefix length.
int curve_prefix_by_trace_length(const curve_layout* layout, const vqunicode_t* word, float length,
                                 vqunicode_t* prefix, vqunicode_t* keys, int capacity);
