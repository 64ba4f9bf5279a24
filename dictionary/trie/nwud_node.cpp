/*
 * Converts packed dictionary records to nwud_node values and back, and walks the tree they form.
 * Reads and writes go to the RAM image without reloading it, so the counts in the store have to
 * match the image beforehand. The children of a node are a chain: parent.child gives the first,
 * then the next link of each node leads on. The visit of the codes and the recursive word walk
 * both run on that child iterator, which takes its steps from one budget in the store.
 */
#include "dictionary/trie/nwud_node.h"

#include "dictionary/vq_ram.h"

void nwud_decode_node(const uint8_t* b, nwud_node* out) {
    out->ch = static_cast<uint32_t>(b[0]) << 8 | b[1];
    // The 20-bit links meet in the middle of byte 4: with b[2] to b[6] as 12 34 5A BC DE (hex),
    // back takes the high half of 5A and becomes 0x12345, and next takes the low half and becomes
    // 0xABCDE.
    out->back = static_cast<uint32_t>(b[2]) << 12 | static_cast<uint32_t>(b[3]) << 4 | b[4] >> 4;
    out->next = static_cast<uint32_t>(b[4] & 0x0F) << 16 | static_cast<uint32_t>(b[5]) << 8 | b[6];
    out->child = static_cast<uint32_t>(b[7]) << 12 | static_cast<uint32_t>(b[8]) << 4 | b[9] >> 4;
    // Byte 9 has the last four bits of child on top and the two marks below them. Its lowest two
    // bits are ignored here and written as zero by the encoder.
    out->first_child = (b[9] & 0x08) != 0;
    out->end = (b[9] & 0x04) != 0;
}

void nwud_encode_node(const nwud_node& n, uint8_t* b) {
    // Every field is masked to its width, so no value can reach a neighbouring field.
    const uint32_t back = n.back & NWUD_NO_NODE;
    const uint32_t next = n.next & NWUD_NO_NODE;
    const uint32_t child = n.child & NWUD_NO_NODE;
    b[0] = static_cast<uint8_t>(n.ch >> 8);
    b[1] = static_cast<uint8_t>(n.ch);
    b[2] = static_cast<uint8_t>(back >> 12);
    b[3] = static_cast<uint8_t>(back >> 4);
    b[4] = static_cast<uint8_t>((back & 0x0F) << 4 | next >> 16);
    b[5] = static_cast<uint8_t>(next >> 8);
    b[6] = static_cast<uint8_t>(next);
    b[7] = static_cast<uint8_t>(child >> 12);
    b[8] = static_cast<uint8_t>(child >> 4);
    // Child 0x12345 with both marks set gives 12 34 5C in bytes 7 to 9: the last digit 5 on top,
    // then 0x08 and 0x04 together as C.
    b[9] =
        static_cast<uint8_t>((child & 0x0F) << 4 | (n.first_child ? 0x08 : 0) | (n.end ? 0x04 : 0));
}

// The root, node 0, lies directly behind the count. With a 4-byte count and 10-byte records, node
// 3 starts at byte 34.
static inline uint32_t node_offset(uint32_t index) {
    return NWUD_COUNT_SIZE + NWUD_NODE_SIZE * index;
}

bool nwud_read_node(nwud_store* store, uint32_t index, nwud_node* out) {
    if (index >= static_cast<uint32_t>(store->node_count)) return false;
    uint8_t raw[NWUD_NODE_SIZE];
    if (vq_ram_read_no_reload(store->ram, store->node_part, raw, NWUD_NODE_SIZE,
                              node_offset(index)) != NWUD_NODE_SIZE) {
        return false;
    }
    nwud_decode_node(raw, out);
    return true;
}

// Unlike the read, this does not compare the index with the node count, so the caller must pass
// the index of an existing node.
bool nwud_write_node(nwud_store* store, uint32_t index, const nwud_node& node) {
    uint8_t raw[NWUD_NODE_SIZE];
    nwud_encode_node(node, raw);
    return vq_ram_write_no_reload(store->ram, store->node_part, raw, NWUD_NODE_SIZE,
                                  node_offset(index)) == NWUD_NODE_SIZE;
}

uint32_t nwud_word_list_entry(nwud_store* store, int32_t index) {
    if (index < 0 || index >= store->word_count) return NWUD_NO_NODE;
    uint8_t raw[NWUD_ENTRY_SIZE];
    if (vq_ram_read_no_reload(store->ram, store->word_list_part, raw, NWUD_ENTRY_SIZE,
                              NWUD_COUNT_SIZE + NWUD_ENTRY_SIZE * index) != NWUD_ENTRY_SIZE) {
        return NWUD_NO_NODE;
    }
    // Entries are little-endian, while the fields of a node record are big-endian: the bytes 10 02
    // 00 (hex) give 0x000210, node 528.
    const uint32_t node =
        raw[0] | static_cast<uint32_t>(raw[1]) << 8 | static_cast<uint32_t>(raw[2]) << 16;
    return node < static_cast<uint32_t>(store->node_count) ? node : NWUD_NO_NODE;
}

int32_t nwud_word_index_of_node(nwud_store* store, uint32_t node) {
    int32_t lo = 0;
    int32_t hi = store->word_count - 1;
    // Halving works because the entries rise with their position. An unreadable entry comes back
    // as NWUD_NO_NODE, which compares as too high and moves the search down. An empty list starts
    // with hi at -1 and skips both loops.
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint32_t entry = nwud_word_list_entry(store, mid);
        if (entry == node) return mid;
        if (entry < node) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // A damaged list out of order: the entries in turn.
    for (int32_t i = 0; i < store->word_count; ++i) {
        if (nwud_word_list_entry(store, i) == node) return i;
    }
    return -1;
}

nwud_children nwud_children_of(nwud_store* store, const nwud_node& parent) {
    return nwud_children{store, parent.child};
}

bool nwud_next_child(nwud_children* it, uint32_t* out_index, nwud_node* out_node) {
    if (it->next >= static_cast<uint32_t>(it->store->node_count)) return false;
    if (it->store->steps_left == 0) return false;
    // The step is paid before the read, so links that form a ring use up the budget instead of
    // looping forever. Nested iterators over the same store draw on the same budget.
    --it->store->steps_left;
    const uint32_t index = it->next;
    if (!nwud_read_node(it->store, index, out_node)) return false;
    *out_index = index;
    it->next = out_node->next;
    return true;
}

int nwud_for_each_code(nwud_store* store, nwud_code_visit visit, void* data) {
    nwud_node root;
    if (!nwud_read_node(store, 0, &root)) return 0;
    nwud_children first = nwud_children_of(store, root);
    uint32_t index;
    nwud_node level1;
    while (nwud_next_child(&first, &index, &level1)) {
        // An end node directly below the root or a first code unit belongs to no complete code, so
        // it has no subtree to visit.
        if (level1.end) continue;
        nwud_children second = nwud_children_of(store, level1);
        nwud_node level2;
        while (nwud_next_child(&second, &index, &level2)) {
            if (level2.end) continue;
            const int result = visit(data, index, level2);
            if (result != 0) return result;
        }
    }
    return 0;
}

namespace {

struct word_walk {
    nwud_store* store;
    nwud_visit visit;
    void* data;
    vqunicode_t path[NWUD_PATH_SIZE];
};

}  // namespace

static int walk_below(word_walk* w, const nwud_node& parent, int32_t depth) {
    nwud_children it = nwud_children_of(w->store, parent);
    uint32_t index;
    nwud_node node;
    while (nwud_next_child(&it, &index, &node)) {
        if (node.end) {
            // Depth counts the units already in the path, code included, so an end node right
            // below the code (an empty word) is not reported.
            if (depth > NWUD_CODE_LENGTH) {
                const int result = w->visit(w->data, w->path, depth, index, node);
                if (result != 0) return result;
            }
            continue;
        }
        if (depth >= NWUD_PATH_SIZE) continue;
        // Siblings overwrite the same slot, so the path is right only during the visit, and only
        // its first `depth` units count; no terminator is written.
        w->path[depth] = static_cast<vqunicode_t>(node.ch);
        const int result = walk_below(w, node, depth + 1);
        if (result != 0) return result;
    }
    return 0;
}

int nwud_walk_words(nwud_store* store, nwud_visit visit, void* data) {
    nwud_node root;
    if (!nwud_read_node(store, 0, &root)) return 0;
    word_walk w;
    w.store = store;
    w.visit = visit;
    w.data = data;
    return walk_below(&w, root, 0);
}
