// Import of user dictionaries of the version-4 generation: a text of words for a western
// dictionary, a tree of Chinese words for a pinyin dictionary. Every word is added through the
// public API, so the module's own rules for adding words apply. The files have no image header.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct image_store;

enum {
    VQ_V4_MAX_LINE_BYTES = 1023,
    VQ_V4_MAX_TREE_DEPTH = 64,
};

// Lines of UTF-8 text, each "word" or "key word" (further tokens ignored), separated by CR or
// LF. Lines over 1023 bytes and tokens over 63 units are passed over, as are words the
// dictionary already has. 0, or -1 when the file cannot be read whole.
int nwd_import_v4_user_dictionary(dictionary_handle* handle, dictionary_file* file);

// A tree whose nodes at depth d hold the Chinese words of d characters. 0, or -1 when the size
// field does not match the file or the tree is damaged (a node too deep, an offset outside the
// file, a link that loops, a unit outside U+4E00..U+9FA5); words added before the damage stay.
int ncd_import_v4_user_dictionary(dictionary_handle* handle, dictionary_file* file);

// Walks one node and its subtree, adding its words; sets *error to -1 on damage. `budget`
// counts down the nodes and word records a file of its size can hold, so a looping link ends
// the walk.
void ncd_import_v4_node(image_store* store, uint32_t node, uint32_t depth,
                        dictionary_handle* handle, int* error, uint32_t* budget);
