/*
 * Matches typed positions against the dictionary tree and turns the end nodes it reaches into
 * candidates. nwud_prepare_search has to store the input first; nwud_search then reloads the
 * image, puts its limits in the store and starts one recursive walk per code subtree. The walk
 * keeps the current path and the one allowed edit in the store, and emit rebuilds the word from
 * them. An edited walk starts no second edit, so a single edit position and character are enough.
 */
#include "dictionary/trie/nwud_search.h"

#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/nwud_node.h"
#include "dictionary/trie/wd_search.h"

namespace {

enum edit_state : uint8_t {
    EDIT_NONE,
    EDIT_INSERT,        // a letter the user left out: put back at the edit position
    EDIT_SUBSTITUTE,    // a wrong letter
    EDIT_SWAP_PENDING,  // the first of two swapped letters taken
    EDIT_SWAP_DONE,
    EDIT_DELETE,  // a letter typed once too often: the unit at the edit position is dropped
};

int32_t position_count(const wd_input* input) {
    const int32_t p = input->position_count;
    return p < 0 ? 0 : (p > WD_MAX_POSITIONS ? WD_MAX_POSITIONS : p);
}

// A unit is accepted at position d beyond the typed input or when it is one of d's choices.
bool accepted(const nwud_store* store, uint32_t c, int32_t d) {
    const wd_input* input = store->input;
    // Positions past the typed letters accept everything, which is how longer words are found as
    // completions.
    if (d >= position_count(input)) return true;
    if (d < 0) return false;
    const vqunicode_t* choices = input->choices[d];
    if (choices == nullptr) return false;
    for (int i = 0; i < input->choice_counts[d]; ++i) {
        if (choices[i] == c) return true;
    }
    return false;
}

// The caller owns the copy. A length of 0 gives an empty string, not null, so null means only that
// the allocation failed.
vqunicode_t* copy_units(const vqunicode_t* units, int32_t length) {
    auto* copy = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (length + 1)));
    if (copy == nullptr) return nullptr;
    memcpy(copy, units, sizeof(vqunicode_t) * length);
    copy[length] = 0;
    return copy;
}

void emit(nwud_store* store, uint32_t index, const nwud_node& node, int32_t depth,
          edit_state state) {
    candidate_buffer* buffer = store->buffer;
    if (buffer->count >= CANDIDATE_BUFFER_MAX) return;
    const int32_t dn_index = nwud_word_index_of_node(store, index);
    if (dn_index < 0) return;

    vqunicode_t text[NWUD_PATH_SIZE + 1];
    int32_t n = 0;
    // The loop runs one past the path so that a letter can also be put in at its end. With "wrld"
    // typed for "world", the path is w r l d, edit_position 1 and edit_char o; the o goes in
    // before the r.
    for (int32_t i = 0; i <= depth; ++i) {
        if (state == EDIT_INSERT && i == store->edit_position) {
            text[n++] = static_cast<vqunicode_t>(store->edit_char);
        }
        if (i == depth) break;
        if (state == EDIT_DELETE && i == store->edit_position) continue;
        text[n++] = store->path[i];
    }
    int32_t length = 0;
    while (length < n && text[length] != 0) ++length;
    if (length == 0) return;
    int32_t split = -1;
    for (int32_t i = 0; i < length && split < 0; ++i) {
        if (text[i] == '#') split = i;
    }
    const int32_t typed = split >= 0 ? split : length;
    // Only the typed form is changed. A stored "a b#A B" splits at 3 and gives the word "a#b" and
    // the display "A B".
    for (int32_t i = 0; i < typed; ++i) {
        if (text[i] == ' ') text[i] = '#';
    }

    auto* item = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
    if (item == nullptr) return;
    // Zeroing first leaves null in the pointers not yet set, so the failure path below can hand
    // over a half-built item.
    memset(item, 0, sizeof(*item));
    item->word = copy_units(text, typed);
    if (split >= 0) item->display = copy_units(text + split + 1, length - split - 1);
    if (item->word == nullptr || (split >= 0 && item->display == nullptr)) {
        nwd_free_local_candidate_item(item);
        return;
    }
    item->dn = NWUD_DN_BASE + static_cast<uint32_t>(dn_index);
    item->kind = static_cast<uint8_t>(nwud_node_tag(node));
    item->priority = static_cast<uint16_t>(nwud_node_priority(node));
    if (state != EDIT_NONE) item->flags |= CANDIDATE_FLAG_CORRECTED;
    item->length = static_cast<uint8_t>(typed > 255 ? 255 : typed);
    candidate_buffer_add(buffer, item);
}

void walk(nwud_store* store, uint32_t index, const nwud_node& node, int32_t d, edit_state state,
          bool filter) {
    if (node.end) {
        // A word that ends with a swap still pending has only one of the two letters, so it is no
        // match.
        if (state != EDIT_SWAP_PENDING &&
            (!filter || (store->min_depth <= d && d <= store->max_depth))) {
            emit(store, index, node, d, state);
        }
        return;
    }
    if (filter && d >= store->max_depth) return;
    // The path holds one unit per depth; a deeper walk (only a damaged image or a filter
    // turned off by "#" gets there) would write past it.
    if (d >= NWUD_PATH_SIZE) return;

    const uint32_t mode = store->edit_mode;
    nwud_children it = nwud_children_of(store, node);
    uint32_t child_index;
    nwud_node child;
    while (nwud_next_child(&it, &child_index, &child)) {
        const uint32_t c = nwud_node_char(child);
        const vqunicode_t unit = static_cast<vqunicode_t>(c);
        if (state == EDIT_SWAP_PENDING) {
            // Only the second swapped letter can follow the first.
            if (d - 1 == store->edit_position && accepted(store, c, d - 1)) {
                store->path[d] = unit;
                walk(store, child_index, child, d + 1, EDIT_SWAP_DONE, filter);
            }
            continue;
        }
        const bool acc = accepted(store, c, d);
        if (!filter || acc || (store->open_ends && (c == '#' || c == 0))) {
            store->path[d] = unit;
            // From a "#" that comes late enough, the rest is the shown form, which nobody typed.
            // Turning the filter off follows it without matching letters or testing the depth
            // limits.
            if (c == '#' && d >= store->min_depth - 1) {
                walk(store, child_index, child, d + 1, state, false);
                continue;
            }
            walk(store, child_index, child, d + 1, state, filter);
        }
        // Edits start only from an unedited, filtered walk, which limits each word to one.
        if (!filter || state != EDIT_NONE) continue;

        // A left-out letter uses up no typed position, so the depth stays at d and the unit goes
        // to edit_char instead of the path. The first letter has to match as typed.
        if ((mode & NWUD_EDIT_SHIFT) && d > 0 && !acc) {
            store->edit_position = d;
            store->edit_char = c;
            walk(store, child_index, child, d, EDIT_INSERT, true);
        }
        if ((mode & NWUD_EDIT_SUBSTITUTE) && d > 0 && !acc) {
            store->path[d] = unit;
            walk(store, child_index, child, d + 1, EDIT_SUBSTITUTE, true);
        }
        // The child matches the next typed position instead of this one, which fits both a swap
        // and an extra letter, so both are tried.
        if ((mode & NWUD_EDIT_SHIFT) && d < store->max_depth - 1 && accepted(store, c, d + 1)) {
            store->path[d] = unit;
            store->edit_position = d;
            walk(store, child_index, child, d + 1, EDIT_SWAP_PENDING, true);
            if (d + 1 < NWUD_PATH_SIZE) {
                // For "wxorld" the o matches position 2 while d is 1. It fills path[1] and
                // path[2], the walk goes on at 3, and emit skips path[1], leaving "world".
                store->path[d] = unit;  // dropped again when the word is made
                store->path[d + 1] = unit;
                store->edit_position = d;
                walk(store, child_index, child, d + 2, EDIT_DELETE, true);
            }
        }
    }
}

// Returning 0 keeps the visit going, so the words of all codes end up in the same buffer.
int walk_code(void* data, uint32_t index, const nwud_node& node) {
    walk(static_cast<nwud_store*>(data), index, node, 0, EDIT_NONE, true);
    return 0;
}

}  // namespace

int nwud_prepare_search(const wd_input* input, nwud_store* store, uint32_t open_ends) {
    if (store == nullptr || store->ram == nullptr) return -1;
    store->input = input;
    store->open_ends = open_ends;
    return 0;
}

int nwud_search(candidate_buffer* buffer, int32_t min_depth, int32_t max_depth, uint32_t edit_mode,
                nwud_store* store) {
    if (store == nullptr || store->ram == nullptr) return 1;
    if (buffer == nullptr || store->input == nullptr) return 0;
    nwud_reload(store);
    store->buffer = buffer;
    store->min_depth = min_depth;
    store->max_depth = max_depth;
    store->edit_mode = edit_mode;
    // This replaces the smaller budget set by the reload: edits walk the same subtree several
    // times, so one step per node would not be enough.
    store->steps_left = NWUD_STEP_BUDGET;
    nwud_for_each_code(store, walk_code, store);
    return 0;
}
