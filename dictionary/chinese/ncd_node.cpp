/*
 * Reads dictionary nodes out of an image store and searches the phrases in them. A node is a
 * header, its child labels, 3-byte child positions, two count bytes, the phrase texts and then one
 * row per phrase, and readers find a part by adding up the sizes before it. The pinyin and zhuyin
 * layouts differ in header size and bit use, so shared static functions take a zhuyin flag and the
 * public ncd_ and ncps_ functions fix it. Callers read the header once and pass it on as h. Failed
 * reads mostly come back as zeros.
 */
#include "dictionary/chinese/ncd_node.h"

#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/image_store.h"

// A phrase has at most this many characters (6 bits).
static const int kMaxPhraseLength = 63;
// Deeper than any phrase path (two tokens per character): a crafted chain of nodes cannot
// exhaust the stack.
static const int kMaxWalkDepth = 2 * kMaxPhraseLength + 2;

// Reads 1 to 4 bytes, lowest first, at an offset from the store's base: bytes 34 12 give 0x1234. A
// bad size or a short read gives 0, which cannot be told from a stored 0; as a child position it
// is rejected, since a child must lie after its parent.
uint32_t ncd_img_read_bytes_through(image_store* store, uint32_t offset, int n) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (n < 1 || n > 4) return 0;
    if (store->read(bytes, static_cast<uint32_t>(n), store->base + offset, store) != n) return 0;
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

static int header_size(int zhuyin) {
    return zhuyin ? 2 : 1;
}

// Pinyin keeps the type in the top two bits of its one-byte header, so 0x85 is type 2. Zhuyin uses
// the whole low byte.
int ncd_node_type(uint32_t h, int zhuyin) {
    return zhuyin ? static_cast<int>(h & 0xFF) : static_cast<int>((h >> 6) & 3);
}

// Positions that strictly grow from parent to child rule out loops, and this is what lets the
// recursive walks end. The upper bound keeps them inside the graph.
int ncd_child_in_graph(const ncd_image_context* context, uint32_t parent, uint32_t child) {
    return child > parent && child < context->graph_size;
}

// For the pinyin layout, whose labels begin right after the one-byte header. A short read leaves
// all labels 0, which the walks treat as no edge.
void ncd_img_read_labels(image_store* store, uint32_t node, int n, uint8_t* out) {
    if (n <= 0) return;
    if (store->read(out, static_cast<uint32_t>(n), store->base + node + 1, store) != n) {
        std::memset(out, 0, static_cast<size_t>(n));
    }
}

// The buffer holds 255 positions, and both callers limit n to 63. After a short read every
// position is 0.
static void read_positions(image_store* store, uint32_t at, int n, uint32_t* out) {
    uint8_t bytes[3 * 255];
    if (n <= 0) return;
    if (store->read(bytes, static_cast<uint32_t>(3 * n), store->base + at, store) != 3 * n) {
        std::memset(bytes, 0, static_cast<size_t>(3 * n));
    }
    for (int i = 0; i < n; ++i) out[i] = ncd_le24(bytes + 3 * i);
}

void ncd_img_read_edges(image_store* store, uint32_t node, int n, uint32_t* out) {
    if (n > 63) n = 63;
    // The positions follow the n labels: for a node at 100 with 5 children the labels are at 101
    // to 105 and the positions start at 106.
    read_positions(store, node + 1 + static_cast<uint32_t>(n), n, out);
}

void ncd_img_read_meta_edges(image_store* store, uint32_t position, int n, uint32_t* out) {
    if (n > 63) n = 63;
    // A meta node has no labels, so its positions start right after the header.
    read_positions(store, position + 1, n, out);
}

// Binary search, so the labels must be in ascending order. Returns a pointer into labels, from
// which the caller gets the child's index, or null when count is 0 or the label is absent.
const uint8_t* ncd_find_label(const uint8_t* labels, int count, uint8_t label) {
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (labels[mid] == label) return labels + mid;
        if (labels[mid] < label) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return nullptr;
}

// Writes n characters and a closing zero, so out needs n + 1 units, at most 64. A short read gives
// zeros, which read as an empty string.
void ncd_img_read_phrase(image_store* store, vqunicode_t* out, uint32_t offset, int n) {
    uint8_t bytes[2 * kMaxPhraseLength];
    if (n <= 0) {
        out[0] = 0;
        return;
    }
    if (n > kMaxPhraseLength) n = kMaxPhraseLength;
    if (store->read(bytes, static_cast<uint32_t>(2 * n), store->base + offset, store) != 2 * n) {
        std::memset(bytes, 0, static_cast<size_t>(2 * n));
    }
    for (int i = 0; i < n; ++i) out[i] = static_cast<vqunicode_t>(ncd_le16(bytes + 2 * i));
    out[n] = 0;
}

// Orders by the first differing character, then by length, so a phrase sorts before its own
// extensions. The sign carries the result, not the size.
int ncd_cmp_phrase_unicode(const vqunicode_t* a, int length_a, const vqunicode_t* b, int length_b) {
    int n = length_a < length_b ? length_a : length_b;
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    return length_a - length_b;
}

// Layout-generic node readers.

static uint32_t node_header(image_store* store, uint32_t node, int zhuyin) {
    return ncd_img_read_bytes(store, node, header_size(zhuyin));
}

// Each child takes 4 bytes, one for the label and three for the position. A pinyin node at 100
// with 5 children has its count bytes at 100 + 1 + 20 = 121 and its text area at 123.
static uint32_t count_bytes_at(uint32_t node, uint32_t h, int zhuyin) {
    return node + header_size(zhuyin) + 4 * static_cast<uint32_t>(ncd_node_child_count(h, zhuyin));
}

uint32_t ncd_node_text_area(uint32_t node, uint32_t h, int zhuyin) {
    return count_bytes_at(node, h, zhuyin) + 2;
}

// The count has 10 bits: the first byte and, above it, the top two bits of the second. The other
// six bits are the phrase length. Bytes 0x05 0x43 mean 5 + 256 = 261 phrases of 3 characters.
static int num_phrase(image_store* store, uint32_t node, uint32_t h, int zhuyin) {
    uint32_t at = count_bytes_at(node, h, zhuyin);
    uint32_t low = ncd_img_read_bytes(store, at, 1);
    uint32_t high = ncd_img_read_bytes(store, at + 1, 1) >> 6;
    return static_cast<int>(low | high << 8);
}

static int phrase_length(image_store* store, uint32_t node, uint32_t h, int zhuyin) {
    return static_cast<int>(ncd_img_read_bytes(store, count_bytes_at(node, h, zhuyin) + 1, 1) &
                            0x3F);
}

// Position of row r, after all the texts of the node. With the text area at 123 and 5 phrases of 3
// characters, the rows start at 123 + 2 * 3 * 5 = 153. The row number is not compared with the
// count, so r must be below it.
static uint32_t row_at(image_store* store, int r, uint32_t node, uint32_t h, int zhuyin) {
    uint32_t n, l;
    // The two count bytes in place when the image is in memory (every row read comes here).
    if (const uint8_t* counts = ncd_img_bytes_at(store, count_bytes_at(node, h, zhuyin), 2)) {
        n = counts[0] | static_cast<uint32_t>(counts[1] >> 6) << 8;
        l = counts[1] & 0x3Fu;
    } else {
        n = static_cast<uint32_t>(num_phrase(store, node, h, zhuyin));
        l = static_cast<uint32_t>(phrase_length(store, node, h, zhuyin));
    }
    return ncd_node_text_area(node, h, zhuyin) + 2 * l * n +
           NCD_ROW_SIZE * static_cast<uint32_t>(r);
}

// A row starts with one priority byte, followed by a two-byte text index and a two-byte phrase
// number, which the next two functions read.
static int row_priority(image_store* store, int r, uint32_t node, uint32_t h, int zhuyin) {
    return static_cast<int>(ncd_img_read_bytes(store, row_at(store, r, node, h, zhuyin), 1));
}

static int row_text_index(image_store* store, int r, uint32_t node, uint32_t h, int zhuyin) {
    return static_cast<int>(ncd_img_read_bytes(store, row_at(store, r, node, h, zhuyin) + 1, 2));
}

static int row_phrase_number(image_store* store, int r, uint32_t node, uint32_t h, int zhuyin) {
    return static_cast<int>(ncd_img_read_bytes(store, row_at(store, r, node, h, zhuyin) + 3, 2));
}

// Goes through two rows: the phrase number in row r names the row whose priority is returned. If
// row 2 holds the number 0, the result is the priority of row 0.
static int dict_get_priority(image_store* store, uint32_t node, int r, int zhuyin) {
    uint32_t h = node_header(store, node, zhuyin);
    return row_priority(store, row_phrase_number(store, r, node, h, zhuyin), node, h, zhuyin);
}

// All texts in a node have the same length, so the index is turned into a position by multiplying.
// The length passed must be the node's own: text 4 of a node with 3-character phrases starts 24
// bytes into the text area.
static void get_phrase(image_store* store, uint32_t node, int r, int length, vqunicode_t* out,
                       int zhuyin) {
    uint32_t h = node_header(store, node, zhuyin);
    uint32_t text_index = static_cast<uint32_t>(row_text_index(store, r, node, h, zhuyin));
    ncd_img_read_phrase(
        store, out,
        ncd_node_text_area(node, h, zhuyin) + 2 * static_cast<uint32_t>(length) * text_index,
        length);
}

static int32_t find_child_edge(image_store* store, uint32_t node, uint32_t label, uint32_t h,
                               int* out_index, int zhuyin) {
    int n = ncd_node_child_count(h, zhuyin);
    // A larger label has to be refused before the cast to a byte, or 0x101 would match label 0x01.
    if (n == 0 || label > 0xFF) return -1;
    uint8_t copied[255];
    uint32_t at = node + header_size(zhuyin);
    // The labels in place when the image is in memory, else a copy.
    const uint8_t* labels = ncd_img_bytes_at(store, at, n);
    if (labels == nullptr) {
        if (store->read(copied, static_cast<uint32_t>(n), store->base + at, store) != n) return -1;
        labels = copied;
    }
    const uint8_t* hit = ncd_find_label(labels, n, static_cast<uint8_t>(label));
    if (hit == nullptr) return -1;
    int i = static_cast<int>(hit - labels);
    uint32_t child = ncd_img_read_bytes(store, at + n + 3 * static_cast<uint32_t>(i), 3);
    // Also catches a failed read, which gives 0. The end of the graph is not checked here, so
    // callers apply ncd_child_in_graph to the result. The index is written only on success.
    if (child <= node) return -1;
    if (out_index != nullptr) *out_index = i;
    return static_cast<int32_t>(child);
}

// Finds the texts of one node that begin with the k characters of text, as a range whose end is
// exclusive. Both outputs are -1 when the node cannot match; when it could but no text does, they
// are equal. For the texts ab, ac, bc, the prefix a gives 0 and 2, and the prefix c gives 2 and 2.
static void find_phrase_range(image_store* store, const vqunicode_t* text, int k, int exact,
                              const result_set* record, int* out_first, int* out_end, int zhuyin) {
    *out_first = -1;
    *out_end = -1;
    uint32_t node = record->node_position;
    uint32_t h = node_header(store, node, zhuyin);
    int l = phrase_length(store, node, h, zhuyin);
    // An exact search needs phrases of just k characters, any other search needs longer ones, so a
    // phrase equal to text is not a match for a prefix search.
    if (exact ? l != k : l <= k) return;
    if (k < 0) return;
    int n = num_phrase(store, node, h, zhuyin);
    if (n == 0) return;
    uint32_t area = ncd_node_text_area(node, h, zhuyin);
    vqunicode_t unit_text[kMaxPhraseLength + 1];
    auto compare_at = [&](int i) {
        ncd_img_read_phrase(store, unit_text, area + 2 * static_cast<uint32_t>(l * i), l);
        // Both sides are cut to k characters, so a longer phrase with the right beginning compares
        // as equal.
        return ncd_cmp_phrase_unicode(unit_text, k, text, k);
    };
    int lo = 0, hi = n - 1;
    // Lower-bound search, which needs the texts in ascending order. Starting at n - 1 keeps lo on
    // an existing text even if all are smaller, and the scan below then settles whether it
    // matches.
    while (hi > lo) {
        int mid = (lo + hi) / 2;
        if (compare_at(mid) >= 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    int end = lo;
    while (end < n && compare_at(end) == 0) ++end;
    *out_first = lo;
    *out_end = end;
}

// Pinyin.

uint32_t ncd_img_read_header(image_store* store, uint32_t node) {
    return node_header(store, node, 0);
}
uint32_t ncd_img_read_meta_edge(image_store* store, uint32_t node, uint32_t, int i) {
    return ncd_img_read_bytes(store, node + 1 + 3 * static_cast<uint32_t>(i), 3);
}
int ncd_img_read_num_phrase(image_store* store, uint32_t node, uint32_t h) {
    return num_phrase(store, node, h, 0);
}
int ncd_img_read_phrase_length(image_store* store, uint32_t node, uint32_t h) {
    return phrase_length(store, node, h, 0);
}
int ncd_img_read_priority(image_store* store, int r, uint32_t node, uint32_t h) {
    return row_priority(store, r, node, h, 0);
}
int ncd_img_read_unicode_pos(image_store* store, int r, uint32_t node, uint32_t h) {
    return row_text_index(store, r, node, h, 0);
}
int ncd_img_read_priority_pos(image_store* store, int r, uint32_t node, uint32_t h) {
    return row_phrase_number(store, r, node, h, 0);
}
void ncd_img_read_priority_and_phrase_length(image_store* store, int r, uint32_t node, uint32_t h,
                                             int* out_priority, int* out_length) {
    *out_priority = row_priority(store, r, node, h, 0);
    *out_length = phrase_length(store, node, h, 0);
}
void ncd_img_read_priority_and_unicode_pos(image_store* store, int r, uint32_t node, uint32_t h,
                                           int* out_priority, int* out_text_index) {
    *out_priority = row_priority(store, r, node, h, 0);
    *out_text_index = row_text_index(store, r, node, h, 0);
}
int ncd_dict_get_priority(image_store* store, uint32_t node, int r) {
    return dict_get_priority(store, node, r, 0);
}
void ncd_get_phrase(image_store* store, uint32_t node, int r, int length, vqunicode_t* out) {
    get_phrase(store, node, r, length, out, 0);
}
int32_t ncd_find_child_edge(image_store* store, uint32_t node, uint32_t label, uint32_t h,
                            int* out_index) {
    return find_child_edge(store, node, label, h, out_index, 0);
}
void ncd_find_phrase_range(image_store* store, const vqunicode_t* text, int k, int exact,
                           const result_set* record, int* out_first, int* out_end) {
    find_phrase_range(store, text, k, exact, record, out_first, out_end, 0);
}

// Zhuyin.

uint32_t ncps_img_read_header(image_store* store, uint32_t node) {
    return node_header(store, node, 1);
}
uint32_t ncps_img_read_label(image_store* store, uint32_t node, uint32_t, int i) {
    return ncd_img_read_bytes(store, node + 2 + static_cast<uint32_t>(i), 1);
}
// With 4 children, the positions of a node at 200 start after 2 header bytes and 4 labels, at 206,
// and child 2 is read at 212.
uint32_t ncps_img_read_edge(image_store* store, uint32_t node, uint32_t h, int i) {
    return ncd_img_read_bytes(
        store, node + 2 + static_cast<uint32_t>(ncd_node_child_count(h, 1) + 3 * i), 3);
}
uint32_t ncps_img_read_meta_edge(image_store* store, uint32_t node, uint32_t, int i) {
    return ncd_img_read_bytes(store, node + 2 + 3 * static_cast<uint32_t>(i), 3);
}
int ncps_img_read_num_phrase(image_store* store, uint32_t node, uint32_t h) {
    return num_phrase(store, node, h, 1);
}
int ncps_img_read_phrase_length(image_store* store, uint32_t node, uint32_t h) {
    return phrase_length(store, node, h, 1);
}
int ncps_img_read_priority(image_store* store, int r, uint32_t node, uint32_t h) {
    return row_priority(store, r, node, h, 1);
}
int ncps_img_read_unicode_pos(image_store* store, int r, uint32_t node, uint32_t h) {
    return row_text_index(store, r, node, h, 1);
}
int ncps_img_read_priority_pos(image_store* store, int r, uint32_t node, uint32_t h) {
    return row_phrase_number(store, r, node, h, 1);
}
int ncps_dict_get_priority(image_store* store, uint32_t node, int r) {
    return dict_get_priority(store, node, r, 1);
}
void ncps_get_phrase(image_store* store, uint32_t node, int r, int length, vqunicode_t* out) {
    get_phrase(store, node, r, length, out, 1);
}
int32_t ncps_find_child_edge(image_store* store, uint32_t node, uint32_t label, uint32_t h,
                             int* out_index) {
    return find_child_edge(store, node, label, h, out_index, 1);
}
void ncps_find_phrase_range(image_store* store, const vqunicode_t* text, int k, int exact,
                            const result_set* record, int* out_first, int* out_end) {
    find_phrase_range(store, text, k, exact, record, out_first, out_end, 1);
}

// Depth-first walk that appends a record for each phrase node with a match and returns the new
// count. The budget is passed by pointer, so all branches draw on the same number of visits, while
// depth belongs to the branch.
static int collect(const ncd_image_context* context, image_store* store, const vqunicode_t* text,
                   int k, result_set* sets, int count, int capacity, uint32_t node, int depth,
                   uint32_t* budget) {
    if (depth > kMaxWalkDepth || count >= capacity || *budget == 0) return count;
    --*budget;
    uint32_t h = ncps_img_read_header(store, node);
    if (ncd_node_type(h, 1) == NCD_NODE_PHRASES) {
        // The range search takes only the node position from its record, so a cleared probe is
        // enough and sets grows only on a match.
        result_set probe;
        std::memset(&probe, 0, sizeof(probe));
        probe.node_position = node;
        int first, end;
        ncps_find_phrase_range(store, text, k, 0, &probe, &first, &end);
        if (first >= 0 && end > first) {
            result_set* record = &sets[count++];
            std::memset(record, 0, sizeof(*record));
            record->mode = NCD_RESULT_TEXT_RANGE;
            record->node_header = static_cast<uint16_t>(h);
            record->node_position = node;
            record->matched = static_cast<uint8_t>(k);
            // The phrase count has 10 bits, so both ends of the range fit in 16.
            record->range_first = static_cast<uint16_t>(first);
            record->range_end = static_cast<uint16_t>(end);
        }
    }
    int n = ncd_node_child_count(h, 1);
    for (int i = 0; i < n && count < capacity; ++i) {
        // Label 0 stands for no edge, and it is also what a failed read returns.
        if (ncps_img_read_label(store, node, h, i) == 0) continue;
        uint32_t child = ncps_img_read_edge(store, node, h, i);
        if (!ncd_child_in_graph(context, node, child)) continue;
        count = collect(context, store, text, k, sets, count, capacity, child, depth + 1, budget);
    }
    return count;
}

// Appends to the count records already in sets and returns the new total, never going beyond
// capacity. A node needs at least its 2 header bytes, so half the graph size bounds the number of
// nodes: a graph of 1000 bytes allows 501 visits.
int ncps_collect_phrase_nodes(const ncd_image_context* context, image_store* store,
                              const vqunicode_t* text, int k, result_set* sets, int count,
                              int capacity, uint32_t node) {
    // A well-formed graph is a tree, visited once; children shared by a crafted image could
    // otherwise be revisited without end.
    uint32_t budget = context->graph_size / 2 + 1;
    return collect(context, store, text, k, sets, count, capacity, node, 0, &budget);
}
