// Readers of the phrase graph of the pinyin (ncd_) and zhuyin (ncps_) main images: node headers,
// child labels and positions, phrase texts and rows, the child-edge lookup and the phrase range
// search. Positions are relative to the image data start; the readers add the store's base.
// A read outside the file gives 0.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"
#include "dictionary/image_store.h"

struct image_store;
struct ncd_image_context;
struct result_set;

enum : uint32_t {
    NCD_NODE_PHRASES = 2,  // node type of a node holding phrases
    NCD_NODE_INNER = 1,    // child positions follow the header, without labels
    NCD_MAX_PHRASE_COUNT = 1023,
    NCD_ROW_SIZE = 5,
};

// Raw reads. n (1 to 4) little-endian bytes; inline, as every node read of a search comes here:
// a memory store's bytes are read in place, with the same bounds as its reader.
uint32_t ncd_img_read_bytes_through(image_store* store, uint32_t offset, int n);
// The n bytes at the offset in place, or null unless the store is in memory and holds them all.
inline const uint8_t* ncd_img_bytes_at(const image_store* store, uint32_t offset, int n) {
    if (store->read != store_memory_read || n < 0) return nullptr;
    const dictionary_file* file = store->file;
    const uint32_t at = store->base + offset;
    const uint32_t length = static_cast<uint32_t>(n);
    if (file->data.bytes == nullptr || at > file->size || length > file->size - at) return nullptr;
    return file->data.bytes + at;
}
inline uint32_t ncd_img_read_bytes(image_store* store, uint32_t offset, int n) {
    if (store->read != store_memory_read) return ncd_img_read_bytes_through(store, offset, n);
    const dictionary_file* file = store->file;
    const uint32_t at = store->base + offset;
    const uint32_t length = static_cast<uint32_t>(n);
    if (n < 1 || n > 4 || file->data.bytes == nullptr || at > file->size ||
        length > file->size - at) {
        return 0;
    }
    const uint8_t* p = file->data.bytes + at;
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}
void ncd_img_read_labels(image_store* store, uint32_t node, int n, uint8_t* out);
void ncd_img_read_edges(image_store* store, uint32_t node, int n, uint32_t* out);
void ncd_img_read_meta_edges(image_store* store, uint32_t position, int n, uint32_t* out);
const uint8_t* ncd_find_label(const uint8_t* labels, int count, uint8_t label);
// n units from the offset, zero-terminated (out has room for n + 1).
void ncd_img_read_phrase(image_store* store, vqunicode_t* out, uint32_t offset, int n);
int ncd_cmp_phrase_unicode(const vqunicode_t* a, int length_a, const vqunicode_t* b, int length_b);

// Node header fields; h is the header as read.
inline int ncd_node_child_count(uint32_t h, int zhuyin) {
    return zhuyin ? static_cast<int>((h >> 8) & 0xFF) : static_cast<int>(h & 0x3F);
}
int ncd_node_type(uint32_t h, int zhuyin);
// The position of the text area.
uint32_t ncd_node_text_area(uint32_t node, uint32_t h, int zhuyin);
// 1 when a child position lies after its parent and inside the graph area, so walks always
// move forward and stay inside the image.
int ncd_child_in_graph(const ncd_image_context* context, uint32_t parent, uint32_t child);

// Pinyin nodes (one header byte).
uint32_t ncd_img_read_header(image_store* store, uint32_t node);
inline uint32_t ncd_img_read_label(image_store* store, uint32_t node, uint32_t, int i) {
    return ncd_img_read_bytes(store, node + 1 + static_cast<uint32_t>(i), 1);
}
inline uint32_t ncd_img_read_edge(image_store* store, uint32_t node, uint32_t h, int i) {
    return ncd_img_read_bytes(
        store, node + 1 + static_cast<uint32_t>(ncd_node_child_count(h, 0) + 3 * i), 3);
}
uint32_t ncd_img_read_meta_edge(image_store* store, uint32_t node, uint32_t h, int i);
int ncd_img_read_num_phrase(image_store* store, uint32_t node, uint32_t h);
int ncd_img_read_phrase_length(image_store* store, uint32_t node, uint32_t h);
int ncd_img_read_priority(image_store* store, int r, uint32_t node, uint32_t h);
int ncd_img_read_unicode_pos(image_store* store, int r, uint32_t node, uint32_t h);
int ncd_img_read_priority_pos(image_store* store, int r, uint32_t node, uint32_t h);
void ncd_img_read_priority_and_phrase_length(image_store* store, int r, uint32_t node, uint32_t h,
                                             int* out_priority, int* out_length);
void ncd_img_read_priority_and_unicode_pos(image_store* store, int r, uint32_t node, uint32_t h,
                                           int* out_priority, int* out_text_index);
// The priority of the phrase whose text index is r.
int ncd_dict_get_priority(image_store* store, uint32_t node, int r);
// The text of row r (its text index read from the row), L units, zero-terminated into out
// (room for L + 1).
void ncd_get_phrase(image_store* store, uint32_t node, int r, int length, vqunicode_t* out);
// The child position for the label with its index in out_index; -1 without such a child or
// when the position does not lie after the node.
int32_t ncd_find_child_edge(image_store* store, uint32_t node, uint32_t label, uint32_t h,
                            int* out_index);
// [first, end) of the node's texts that begin with the k units of text; both -1 when the
// node's length does not suit (exact: L == k; else L > k).
void ncd_find_phrase_range(image_store* store, const vqunicode_t* text, int k, int exact,
                           const result_set* record, int* out_first, int* out_end);

// Zhuyin nodes (u16 header: high byte child count, low byte node type).
uint32_t ncps_img_read_header(image_store* store, uint32_t node);
uint32_t ncps_img_read_label(image_store* store, uint32_t node, uint32_t h, int i);
uint32_t ncps_img_read_edge(image_store* store, uint32_t node, uint32_t h, int i);
uint32_t ncps_img_read_meta_edge(image_store* store, uint32_t node, uint32_t h, int i);
int ncps_img_read_num_phrase(image_store* store, uint32_t node, uint32_t h);
int ncps_img_read_phrase_length(image_store* store, uint32_t node, uint32_t h);
int ncps_img_read_priority(image_store* store, int r, uint32_t node, uint32_t h);
int ncps_img_read_unicode_pos(image_store* store, int r, uint32_t node, uint32_t h);
int ncps_img_read_priority_pos(image_store* store, int r, uint32_t node, uint32_t h);
int ncps_dict_get_priority(image_store* store, uint32_t node, int r);
void ncps_get_phrase(image_store* store, uint32_t node, int r, int length, vqunicode_t* out);
int32_t ncps_find_child_edge(image_store* store, uint32_t node, uint32_t label, uint32_t h,
                             int* out_index);
void ncps_find_phrase_range(image_store* store, const vqunicode_t* text, int k, int exact,
                            const result_set* record, int* out_first, int* out_end);

// Appends, for every node of the subtree that holds texts beginning with the k units of text,
// a text-range record; returns the new count. Stops at `capacity` records; children must lie
// after their parent inside the graph area.
int ncps_collect_phrase_nodes(const ncd_image_context* context, image_store* store,
                              const vqunicode_t* text, int k, result_set* sets, int count,
                              int capacity, uint32_t node);
