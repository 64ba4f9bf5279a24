// Node records of the western user dictionary and the bounded walks over them, shared by the
// store, its search and its text import and export. Every index read from the image is checked
// against the node count and every walk is bounded, since the image is outside input.
#pragma once

#include <cstdint>

#include "dictionary/trie/nwud_store.h"

// A node record, bits numbered from the most significant bit of byte 0: 0-15 the character
// (big-endian; tag and priority in an end node), 16-35 back link, 36-55 next sibling, 56-75
// first child, 76 first-child mark, 77 end mark.
struct nwud_node {
    uint32_t ch;
    uint32_t back;  // the parent of a first child, else the previous sibling
    uint32_t next;
    uint32_t child;
    bool first_child;
    bool end;
};

inline uint32_t nwud_node_tag(const nwud_node& n) {
    return n.ch >> 8;
}
inline uint32_t nwud_node_priority(const nwud_node& n) {
    return n.ch & 0xFF;
}
// An end node compares as the terminator.
inline uint32_t nwud_node_char(const nwud_node& n) {
    return n.end ? 0 : n.ch;
}

void nwud_decode_node(const uint8_t* raw, nwud_node* out);
void nwud_encode_node(const nwud_node& node, uint8_t* raw);

// False for an index at or beyond the node count or a failed read.
bool nwud_read_node(nwud_store* store, uint32_t index, nwud_node* out);
bool nwud_write_node(nwud_store* store, uint32_t index, const nwud_node& node);
// The word list entry at `index` (an end node index), or NWUD_NO_NODE when invalid.
uint32_t nwud_word_list_entry(nwud_store* store, int32_t index);
// The word list position of an end node, or -1 when it is not listed.
int32_t nwud_word_index_of_node(nwud_store* store, uint32_t node);

// Steps through the children of a node: the first child, then its chain of next siblings. A
// link outside the nodes ends it, and so does the store's step budget, which every child
// looked at spends.
struct nwud_children {
    nwud_store* store;
    uint32_t next;
};
nwud_children nwud_children_of(nwud_store* store, const nwud_node& parent);
// True with the next child, or false at the end of the list.
bool nwud_next_child(nwud_children* it, uint32_t* out_index, nwud_node* out_node);

// Calls visit(data, index, node) for the second-level node of every code, in child order; a
// non-zero result stops and is returned.
typedef int (*nwud_code_visit)(void* data, uint32_t index, const nwud_node& node);
int nwud_for_each_code(nwud_store* store, nwud_code_visit visit, void* data);

// Calls visit(data, path, length, node index, node) for every end node below a code and at
// least one unit, depth first in child order; path holds `length` units (code included). At most
// one visit per node, paths up to NWUD_PATH_SIZE units. A non-zero result of visit stops the walk
// and is returned.
typedef int (*nwud_visit)(void* data, const vqunicode_t* path, int32_t length, uint32_t index,
                          const nwud_node& node);
int nwud_walk_words(nwud_store* store, nwud_visit visit, void* data);
