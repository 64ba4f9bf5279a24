/*
 * Keeps the user's words in two parts of a RAM image: a tree of nodes, and a list of end nodes
 * whose positions serve as dn indexes. Public calls that look up or change words first reload the
 * image, which refreshes both counts and the step budget. Lookups by word then run a small
 * operation on the end node found under the first code that has the word, while lookups by dn go
 * from the list entry to the node and climb back to the root. Adding appends nodes and a list
 * entry; removing only clears the end mark.
 */
#include "dictionary/trie/nwud_store.h"

#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nwud_node.h"
#include "dictionary/vq_ram.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr uint32_t kMaxWords = 0xFFFFFF;  // 24-bit word list entries

// Result of an operation by word in one code subtree.
typedef int32_t (*word_op)(nwud_store* store, uint32_t index, const nwud_node& node, void* data);

uint32_t get_u32(const uint8_t* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t length_of(const vqunicode_t* s) {
    return s == nullptr ? 0 : wchar_len(s);
}

// Staying below the limit leaves room for the end node: a key of NWUD_KEY_LIMIT - 1 units needs at
// most NWUD_KEY_LIMIT new records, the size of the buffer in insert_word. A null string counts as
// length 0.
bool key_too_long(const vqunicode_t* word, const vqunicode_t* code) {
    return length_of(code) + length_of(word) >= NWUD_KEY_LIMIT;
}

// The count at offset 0 of a part, cut to the records the part's used bytes hold.
int32_t read_count(vq_ram* ram, uint32_t part, uint32_t record_size, uint32_t limit) {
    if (part >= ram->part_count) return 0;
    const uint32_t used = ram->parts[part].used;
    uint8_t raw[NWUD_COUNT_SIZE];
    // A part shorter than its count is treated as empty; without this test the subtraction below
    // would wrap to a huge number.
    if (used < NWUD_COUNT_SIZE ||
        vq_ram_read_no_reload(ram, part, raw, NWUD_COUNT_SIZE, 0) != NWUD_COUNT_SIZE) {
        return 0;
    }
    uint32_t count = get_u32(raw);
    // With a 4-byte count and 10-byte records, 39 used bytes hold (39 - 4) / 10 = 3 records, so a
    // stored count of 5 is cut to 3.
    const uint32_t fits = (used - NWUD_COUNT_SIZE) / record_size;
    if (count > fits) count = fits;
    if (count > limit) count = limit;
    return static_cast<int32_t>(count);
}

bool write_count(nwud_store* store, uint32_t part, uint32_t count) {
    uint8_t raw[NWUD_COUNT_SIZE];
    put_u32(raw, count);
    return vq_ram_write_no_reload(store->ram, part, raw, NWUD_COUNT_SIZE, 0) == NWUD_COUNT_SIZE;
}

// The non-end child of `parent` whose character is `unit`.
bool find_child(nwud_store* store, const nwud_node& parent, uint32_t unit, uint32_t* out_index,
                nwud_node* out_node) {
    // The iterator copies the child link before anything is written to out_node, so a caller may
    // pass the same node as parent and output. After a failed search out_node may hold the last
    // child looked at.
    nwud_children it = nwud_children_of(store, parent);
    while (nwud_next_child(&it, out_index, out_node)) {
        if (!out_node->end && out_node->ch == unit) return true;
    }
    return false;
}

bool find_end_child(nwud_store* store, const nwud_node& parent, uint32_t* out_index,
                    nwud_node* out_node) {
    nwud_children it = nwud_children_of(store, parent);
    while (nwud_next_child(&it, out_index, out_node)) {
        if (out_node->end) return true;
    }
    return false;
}

// The end node of `word` below a code subtree.
bool find_in_subtree(nwud_store* store, nwud_node node, const vqunicode_t* word,
                     uint32_t* out_index, nwud_node* out_node) {
    uint32_t index = 0;
    for (; *word != 0; ++word) {
        // Each round replaces node with the child found, so the next unit is looked for one level
        // deeper.
        if (!find_child(store, node, *word, &index, &node)) return false;
    }
    return find_end_child(store, node, out_index, out_node);
}

struct code_lookup {
    nwud_store* store;
    const vqunicode_t* word;
    int32_t not_found;
    word_op op;
    void* data;
    int32_t result;
};

int lookup_in_code(void* data, uint32_t, const nwud_node& node) {
    auto* lookup = static_cast<code_lookup*>(data);
    uint32_t end_index;
    nwud_node end;
    if (!find_in_subtree(lookup->store, node, lookup->word, &end_index, &end)) return 0;
    lookup->result = lookup->op(lookup->store, end_index, end, lookup->data);
    // Non-zero stops the visit of the codes. An operation that returns the not_found value itself
    // lets the search go on to the next code.
    return lookup->result != lookup->not_found;
}

// Applies op under every code subtree in child order; the first result other than not_found
// is the answer. The caller has reloaded.
int32_t for_each_code(nwud_store* store, const vqunicode_t* word, int32_t not_found, word_op op,
                      void* data) {
    if (word == nullptr) return not_found;
    code_lookup lookup{store, word, not_found, op, data, not_found};
    nwud_for_each_code(store, lookup_in_code, &lookup);
    return lookup.result;
}

// Checked before each reload, so a store whose image could not be opened answers like one without
// the word.
bool usable(nwud_store* store) {
    return store != nullptr && store->ram != nullptr;
}

int32_t op_found(nwud_store*, uint32_t, const nwud_node&, void*) {
    return 1;
}

int32_t op_dn(nwud_store* store, uint32_t index, const nwud_node&, void*) {
    // A word missing from the list gives -1, which is also the not_found value of nwud_find_dn, so
    // later codes are still tried.
    return nwud_word_index_of_node(store, index);
}

int32_t op_priority(nwud_store*, uint32_t, const nwud_node& node, void*) {
    return static_cast<int32_t>(nwud_node_priority(node));
}

int32_t op_set_priority(nwud_store* store, uint32_t index, const nwud_node& node, void* data) {
    nwud_node changed = node;
    // Only the low byte changes and the tag stays: 0x0305 with priority 0x12F becomes 0x032F.
    changed.ch = (node.ch & 0xFF00) | (*static_cast<const int32_t*>(data) & 0xFF);
    return nwud_write_node(store, index, changed) ? 0 : -1;
}

int32_t op_remove(nwud_store* store, uint32_t index, const nwud_node& node, void*) {
    nwud_node changed = node;
    // The node and its list entry stay in place, so the dn indexes of the other words do not move.
    // Without the mark, word lookups and node_of_dn no longer take it for a word.
    changed.end = false;
    return nwud_write_node(store, index, changed) ? 0 : -1;
}

struct found_node {
    uint32_t index;
    nwud_node node;
};

int32_t op_locate(nwud_store*, uint32_t index, const nwud_node& node, void* data) {
    auto* found = static_cast<found_node*>(data);
    found->index = index;
    found->node = node;
    return 1;
}

// The tag goes above the priority byte, which is cut to eight bits: tag 3 with priority 300
// (0x12C) gives 0x032C. The caller keeps the tag in range.
uint32_t end_char(int32_t priority, uint32_t tag) {
    return (tag << 8) | (static_cast<uint32_t>(priority) & 0xFF);
}

// Inserts code + word below the root. The new nodes take the indexes N, N + 1, ... and are
// written before the link that makes them reachable, and the counts last, so a write that
// fails half way leaves only unreachable nodes.
int insert_word(nwud_store* store, const vqunicode_t* key, int32_t key_length, uint32_t ch) {
    const uint32_t n = static_cast<uint32_t>(store->node_count);
    const uint32_t w = static_cast<uint32_t>(store->word_count);
    const uint32_t needed = static_cast<uint32_t>(key_length) + 1;
    // The highest new index is at most n + needed - 1 and has to stay below NWUD_NO_NODE, or a
    // link to it would read as "none".
    if (n + needed >= NWUD_NO_NODE || w >= kMaxWords) return -1;
    // Room is made for the worst case, where no unit of the key is in the tree yet, and before the
    // first record is written. A refusal therefore leaves the links and counts as they were.
    if (!vq_ram_try_enlarge_part_no_reload(store->ram, store->node_part, needed * NWUD_NODE_SIZE) ||
        !vq_ram_try_enlarge_part_no_reload(store->ram, store->word_list_part, NWUD_ENTRY_SIZE)) {
        return -1;
    }
    uint32_t at = 0;
    nwud_node node;
    if (!nwud_read_node(store, 0, &node)) return -1;
    store->steps_left = n;  // the lookup before spent its own
    int32_t i = 0;
    for (; i < key_length; ++i) {
        uint32_t child;
        nwud_node found;
        // A separate output is needed here: a failed search overwrites it, while node must remain
        // the deepest match, since the new nodes are linked below it.
        if (!find_child(store, node, key[i], &child, &found)) break;
        at = child;
        node = found;
    }

    // Link the first new node: as the first child of `at`, or behind its last child.
    uint32_t link_index = at;
    nwud_node link = node;
    bool as_first = true;
    nwud_children it = nwud_children_of(store, node);
    uint32_t sibling;
    nwud_node sibling_node;
    while (nwud_next_child(&it, &sibling, &sibling_node)) {
        link_index = sibling;
        link = sibling_node;
        as_first = false;
    }
    if (as_first) {
        link.child = n;
    } else {
        link.next = n;
    }

    uint8_t chain[NWUD_NODE_SIZE * NWUD_KEY_LIMIT];
    // With "abc" stored under the same code, adding "abd" stops at i = 4 (two code units, a, b)
    // with key_length 5, so two nodes are made: d and its end. Adding "ab" matches the whole key
    // and makes only an end node.
    const uint32_t count = static_cast<uint32_t>(key_length - i) + 1;
    for (uint32_t k = 0; k < count; ++k) {
        nwud_node fresh;
        const bool is_end = k + 1 == count;
        fresh.ch = is_end ? ch : key[i + static_cast<int32_t>(k)];
        // The first new node points back to the node that links to it; the others point to their
        // predecessor in the chain, which is their parent. If n is 20 and two nodes are made, node
        // 21 has back 20 and node 20 has child 21.
        fresh.back = k == 0 ? link_index : n + k - 1;
        fresh.next = NWUD_NO_NODE;
        fresh.child = is_end ? NWUD_NO_NODE : n + k + 1;
        fresh.first_child = k > 0 || as_first;
        fresh.end = is_end;
        nwud_encode_node(fresh, chain + NWUD_NODE_SIZE * k);
    }
    const uint32_t bytes = count * NWUD_NODE_SIZE;
    if (vq_ram_write_no_reload(store->ram, store->node_part, chain, bytes,
                               NWUD_COUNT_SIZE + NWUD_NODE_SIZE * n) != static_cast<int>(bytes)) {
        return -1;
    }
    if (!nwud_write_node(store, link_index, link)) return -1;
    // This index is above those of all nodes that existed before, so appending it keeps the list
    // in rising order, as the binary search in nwud_word_index_of_node needs.
    const uint32_t end = n + count - 1;
    const uint8_t entry[NWUD_ENTRY_SIZE] = {
        static_cast<uint8_t>(end), static_cast<uint8_t>(end >> 8), static_cast<uint8_t>(end >> 16)};
    if (vq_ram_write_no_reload(store->ram, store->word_list_part, entry, NWUD_ENTRY_SIZE,
                               NWUD_COUNT_SIZE + NWUD_ENTRY_SIZE * w) != NWUD_ENTRY_SIZE) {
        return -1;
    }
    if (!write_count(store, store->node_part, n + count)) return -1;
    // Each cached count is raised only after its write succeeded, so the store does not get ahead
    // of the image.
    store->node_count = static_cast<int32_t>(n + count);
    if (!write_count(store, store->word_list_part, w + 1)) return -1;
    store->word_count = static_cast<int32_t>(w + 1);
    return 0;
}

// The end node of the word at a dn index.
bool node_of_dn(nwud_store* store, int32_t index, uint32_t* out_index, nwud_node* out_node) {
    if (!usable(store)) return false;
    nwud_reload(store);
    const uint32_t node = nwud_word_list_entry(store, index);
    // An invalid entry arrives as NWUD_NO_NODE and fails the read, as the node count never exceeds
    // that value. The end test turns away words removed since they were listed.
    if (!nwud_read_node(store, node, out_node) || !out_node->end) return false;
    *out_index = node;
    return true;
}

}  // namespace

int nwud_init(dictionary_file* file, nwud_store** out_store) {
    auto* store = static_cast<nwud_store*>(nerith_malloc(sizeof(nwud_store)));
    *out_store = store;
    if (store == nullptr) return 1;
    memset(store, 0, sizeof(*store));
    store->word_list_part = NWUD_WORD_LIST_PART;
    store->node_part = NWUD_NODE_PART;
    // A missing image does not fail the call: it still returns 0, and the store then acts as an
    // empty dictionary.
    store->ram = vq_ram_init_by_img(file);
    nwud_reload(store);
    return 0;
}

void nwud_uninit(nwud_store** store) {
    if (store == nullptr || *store == nullptr) return;
    vq_ram_deinit((*store)->ram);
    nerith_free(*store);
    *store = nullptr;
}

int nwud_reload(nwud_store* store) {
    if (store == nullptr) return 1;
    // Clearing the counts first makes a failed reload look like an empty dictionary instead of
    // leaving old counts in use. The result does not report that failure; only a null store gives
    // 1.
    store->node_count = 0;
    store->word_count = 0;
    store->steps_left = 0;
    if (store->ram == nullptr || vq_ram_reload(store->ram) != 0) return 0;
    store->node_count = read_count(store->ram, store->node_part, NWUD_NODE_SIZE, NWUD_NO_NODE);
    store->word_count = read_count(store->ram, store->word_list_part, NWUD_ENTRY_SIZE, kMaxWords);
    // In a tree each node but the root is the child of one parent, so a pass that looks at each
    // child once fits into node_count steps.
    store->steps_left = static_cast<uint32_t>(store->node_count);
    return 0;
}

int nwud_add_word(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store,
                  int32_t priority, uint32_t tag) {
    if (!usable(store) || word == nullptr || code == nullptr || word[0] == 0) return -1;
    // A tag above 255 would wrap into the priority byte or the link bits.
    if (tag > NWUD_MAX_TAG) return -1;
    // The code fills exactly the two code levels, so that lookups find the word again.
    if (length_of(code) != NWUD_CODE_LENGTH || key_too_long(word, code)) return -1;
    nwud_reload(store);
    if (store->node_count == 0) return -1;  // no root

    found_node found;
    // The lookup covers all codes, not just the given one, so a word stored under another code
    // counts as present and is not added again.
    if (for_each_code(store, word, 0, op_locate, &found) == 1) {
        const uint32_t stored_tag = nwud_node_tag(found.node);
        // The result 1 means nothing was changed: the entry is protected, already has this tag, or
        // the caller gave no tag. Otherwise tag and priority are both replaced in place, and the
        // word keeps its dn index.
        if (stored_tag == NWUD_PROTECTED_TAG || stored_tag == tag || tag == 0) return 1;
        found.node.ch = end_char(priority, tag);
        return nwud_write_node(store, found.index, found.node) ? 0 : -1;
    }
    vqunicode_t key[NWUD_KEY_LIMIT];
    const int32_t key_length = NWUD_CODE_LENGTH + wchar_len(word);
    // The key is not terminated; insert_word goes by key_length alone. The length check above
    // guarantees that it fits.
    memcpy(key, code, sizeof(vqunicode_t) * NWUD_CODE_LENGTH);
    memcpy(key + NWUD_CODE_LENGTH, word, sizeof(vqunicode_t) * (key_length - NWUD_CODE_LENGTH));
    return insert_word(store, key, key_length, end_char(priority, tag));
}

int nwud_remove_word(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store) {
    if (!usable(store)) return -2;
    // Here, as in the lookups below, the code only counts towards the length limit; the word is
    // searched for under every code.
    if (key_too_long(word, code)) return -1;
    nwud_reload(store);
    // The result is 0 when removed, 2 when no code has the word and -1 when the write failed. Only
    // the first match is removed.
    return for_each_code(store, word, 2, op_remove, nullptr);
}

int nwud_is_user_word(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store) {
    if (!usable(store) || key_too_long(word, code)) return 0;
    nwud_reload(store);
    return for_each_code(store, word, 0, op_found, nullptr);
}

int32_t nwud_find_dn(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store) {
    if (!usable(store) || key_too_long(word, code)) return -1;
    nwud_reload(store);
    return for_each_code(store, word, -1, op_dn, nullptr);
}

int32_t nwud_get_priority(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store) {
    if (!usable(store) || key_too_long(word, code)) return -1;
    nwud_reload(store);
    return for_each_code(store, word, -1, op_priority, nullptr);
}

int nwud_set_priority(const vqunicode_t* word, const vqunicode_t* code, int32_t priority,
                      nwud_store* store) {
    if (!usable(store) || key_too_long(word, code)) return -1;
    nwud_reload(store);
    // A failed write returns -1, the same as not found, so the search goes on to the next code and
    // the caller cannot tell the two apart.
    return for_each_code(store, word, -1, op_set_priority, &priority);
}

int32_t nwud_get_priority_by_dn(int32_t index, nwud_store* store) {
    uint32_t node_index;
    nwud_node node;
    if (!node_of_dn(store, index, &node_index, &node)) return -1;
    return static_cast<int32_t>(nwud_node_priority(node));
}

int32_t nwud_get_tag_by_dn(int32_t index, nwud_store* store) {
    uint32_t node_index;
    nwud_node node;
    if (!node_of_dn(store, index, &node_index, &node)) return -1;
    return static_cast<int32_t>(nwud_node_tag(node));
}

int nwud_search_dn(int32_t index, vqunicode_t* out, int32_t out_size, nwud_store* store) {
    uint32_t at;
    nwud_node node;
    if (out == nullptr || out_size < 1 || !node_of_dn(store, index, &at, &node)) return -1;
    // Up through previous siblings to the first child, then to its parent, until the root; each
    // node is passed at most once in a tree.
    int32_t length = 0;
    // A separate count, as this climb does not use the child iterator. It stops damaged back links
    // that run in a circle.
    uint32_t steps_left = static_cast<uint32_t>(store->node_count);
    for (;;) {
        while (!node.first_child) {
            if (steps_left-- == 0 || !nwud_read_node(store, node.back, &node)) return -1;
        }
        const uint32_t parent = node.back;
        // The root carries no unit, so the climb ends before reading it. Code units are collected
        // too: for code "xy" and word "ab" the order is b, a, y, x, and the reversal gives "xyab".
        if (parent == 0) break;
        if (steps_left-- == 0 || !nwud_read_node(store, parent, &node) || node.end) return -1;
        // One place is kept for the terminator, so a path that does not fit fails instead of being
        // cut short.
        if (length + 1 >= out_size) return -1;
        out[length++] = static_cast<vqunicode_t>(node.ch);
    }
    wchar_nreverse(out, length);
    out[length] = 0;
    return 0;
}

vqunicode_t nwud_last_char_by_dn(int32_t index, nwud_store* store) {
    vqunicode_t path[NWUD_PATH_SIZE];
    if (nwud_search_dn(index, path, NWUD_PATH_SIZE, store) != 0) return 0;
    const int32_t length = wchar_len(path);
    // The path includes the code, so a length within the code means there is no word unit to
    // return; 0 stands for that and for a failed lookup.
    return length > NWUD_CODE_LENGTH ? path[length - 1] : 0;
}

namespace {

struct iter_state {
    nwud_store* store;
    nwud_word_callback callback;
    void* data;
};

int visit_iter(void* data, const vqunicode_t* path, int32_t length, uint32_t index,
               const nwud_node&) {
    auto* state = static_cast<iter_state*>(data);
    const int32_t dn_index = nwud_word_index_of_node(state->store, index);
    // An end node without a list entry has no index to report and is passed over.
    if (dn_index < 0) return 0;
    vqunicode_t word[NWUD_PATH_SIZE + 1];
    const int32_t units = length - NWUD_CODE_LENGTH;
    memcpy(word, path + NWUD_CODE_LENGTH, sizeof(vqunicode_t) * units);
    word[units] = 0;
    // The word lives on this function's stack, so the callback must copy what it wants to keep.
    // The index is the plain list position, without the NWUD_DN_BASE that search candidates add.
    state->callback(state->data, word, dn_index);
    return 0;
}

struct dump_state {
    dictionary_handle* handle;
    result_page* page;
    int32_t room;
    int32_t total;
    int32_t written;
};

int visit_dump(void* data, const vqunicode_t* path, int32_t length, uint32_t,
               const nwud_node& node) {
    auto* state = static_cast<dump_state*>(data);
    // Counted before the room test, so the total covers the words that no longer fit as well.
    ++state->total;
    // The second test keeps the page's item count from going past the largest 16-bit value.
    if (state->room == 0 || state->page->count == UINT16_MAX) return 0;
    --state->room;
    ++state->written;
    // The shown form: the units after the last "#".
    int32_t start = NWUD_CODE_LENGTH;
    for (int32_t i = NWUD_CODE_LENGTH; i < length; ++i) {
        if (path[i] == '#') start = i + 1;
    }
    int32_t units = length - start;
    // A longer shown form is cut; the zeroed item supplies the terminator behind the last unit.
    if (units > VQ_WORD_SIZE - 1) units = VQ_WORD_SIZE - 1;
    result_item* item = &state->page->items[state->page->count++];
    memset(item, 0, sizeof(*item));
    memcpy(item->item.word, path + start, sizeof(vqunicode_t) * units);
    item->item.tag = nwud_node_tag(node);
    item->item.priority = static_cast<int32_t>(nwud_node_priority(node));
    item->source = state->handle;
    return 0;
}

}  // namespace

int nwud_iter_words(nwud_store* store, nwud_word_callback callback, void* data) {
    if (!usable(store) || callback == nullptr) return 0;
    nwud_reload(store);
    iter_state state{store, callback, data};
    nwud_walk_words(store, visit_iter, &state);
    return 0;
}

int32_t nwud_dump(dictionary_handle* handle, nwud_store* store, int32_t max_count,
                  result_page* page) {
    if (!usable(store) || page == nullptr || page->items == nullptr) return 0;
    nwud_reload(store);
    // A max_count of zero or less leaves no room, so the walk only counts. Otherwise the page
    // needs space for max_count more items behind those it already has.
    dump_state state{handle, page, max_count > 0 ? max_count : 0, 0, 0};
    nwud_walk_words(store, visit_dump, &state);
    // 0 means that every word was written, which includes an empty dictionary. If 10 words exist
    // and 4 fit, the result is 10, the number of words in all.
    return state.written == state.total ? 0 : state.total;
}
