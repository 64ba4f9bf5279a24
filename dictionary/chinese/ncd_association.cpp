// Association after a commit: phrases of the image, the user dictionary and the cells that
// begin with the last committed characters, symbols after sentence-final particles; and the
// next-phrase search over the learned successions.
#include "dictionary/chinese/ncd_association.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncd_sources.h"
#include "dictionary/chinese/ncud_search.h"
#include "dictionary/adaptive_learning.h"

namespace {

// The walk depth comes to 94 levels, counted from the node where the context ended and not from
// the root.
enum {
    MAX_CONTEXT = 15,
    MAX_ASSOCIATION_CELLS = 3,
    MAX_WALK_DEPTH = 2 * MAX_CONTEXT + 64,
};

// The state shared by the recursion of match and collect. `count` is the next free slot in
// state->results and starts at the caller's count, so records found earlier stay in place.
struct finder {
    ncd_module_state* state;
    const vqunicode_t* text;
    int length;
    int count;
    int zhuyin;
};

// The node readers of the image's layout.
uint32_t read_header(const finder* f, uint32_t node) {
    return f->zhuyin ? ncps_img_read_header(f->state->store, node)
                     : ncd_img_read_header(f->state->store, node);
}

// Negative when the node has no edge with this label; the edge's index is not needed here and is
// dropped.
int32_t find_child(const finder* f, uint32_t node, uint32_t label) {
    int index = 0;
    const uint32_t h = read_header(f, node);
    return f->zhuyin ? ncps_find_child_edge(f->state->store, node, label, h, &index)
                     : ncd_find_child_edge(f->state->store, node, label, h, &index);
}

// Records the phrase ranges of the node and of every node below it reached by a non-zero token.
void collect(finder* f, uint32_t node, int depth) {
    // The depth limit ends the recursion even if edges of the image lead back to an earlier node;
    // the capacity test keeps the write to results[] in range.
    if (f->count >= NCD_RESULT_CAPACITY || depth > MAX_WALK_DEPTH) return;
    image_store* store = f->state->store;
    const int z = f->zhuyin;
    const uint32_t h = read_header(f, node);
    if (ncd_node_type(h, z) == static_cast<int>(NCD_NODE_PHRASES)) {
        // The range lookup takes the node from a result record, so a temporary one carries the
        // position and header. A real slot is used up only after a range is found.
        result_set probe = {};
        probe.node_position = node;
        probe.node_header = static_cast<uint16_t>(h);
        int first = -1, end = -1;
        if (z) {
            ncps_find_phrase_range(store, f->text, f->length, 0, &probe, &first, &end);
        } else {
            ncd_find_phrase_range(store, f->text, f->length, 0, &probe, &first, &end);
        }
        // Both ends start at -1, so a lookup that sets nothing is dropped here, as is an empty
        // range such as 7..7.
        if (first >= 0 && end > first) {
            result_set* record = &f->state->results[f->count++];
            memset(record, 0, sizeof(*record));
            record->mode = NCD_RESULT_TEXT_RANGE;  // the association mark
            record->node_position = node;
            record->node_header = static_cast<uint16_t>(h);
            // The context length in characters; it fits 8 bits because ncd_dict_find_association
            // admits at most 15.
            record->matched = static_cast<uint8_t>(f->length);
            record->range_first = static_cast<uint16_t>(first);
            record->range_end = static_cast<uint16_t>(end);
        }
    }
    // Children are visited even when the node itself held phrases, because longer phrases continue
    // below it.
    const int children = ncd_node_child_count(h, z);
    for (int i = 0; i < children && f->count < NCD_RESULT_CAPACITY; ++i) {
        const uint32_t label =
            z ? ncps_img_read_label(store, node, h, i) : ncd_img_read_label(store, node, h, i);
        if (label == 0) continue;
        const uint32_t child =
            z ? ncps_img_read_edge(store, node, h, i) : ncd_img_read_edge(store, node, h, i);
        // The child position is read from the image, so it is checked before the walk reads a
        // header there.
        if (!ncd_child_in_graph(&f->state->image, node, child)) continue;
        collect(f, child, depth + 1);
    }
}

// Follows each reading of character `place` from the node.
void match(finder* f, uint32_t node, int place) {
    if (f->count >= NCD_RESULT_CAPACITY) return;
    // Every character has been matched: the node reached and all it leads to are candidates, so
    // collect starts at the node itself with a fresh depth.
    if (place == f->length) {
        collect(f, node, 0);
        return;
    }
    ncd_module_state* state = f->state;
    const vqunicode_t c = f->text[place];
    // A character without an entry in the reading table cannot be followed, which ends this branch
    // without a record.
    if (get_code_u2p_index(&state->image, state->store, c) < 0) return;
    // Up to three readings are tried, and a first token of 0 or 255 ends the list. Each reading
    // branches on its own: two characters with two readings each give up to four paths.
    for (int r = 0; r < 3; ++r) {
        const uint32_t first = get_u2p(&state->image, state->store, c, r, 0);
        if (first == 0 || first == 255) break;
        int32_t next = find_child(f, node, first);
        if (next < 0) continue;
        const uint32_t second = get_u2p(&state->image, state->store, c, r, 1);
        // A reading takes one or two edges. A second token of 0 or 255 means the first edge alone
        // completes the character; otherwise both edges must exist or the reading is skipped.
        if (second >= 1 && second <= 254) {
            next = find_child(f, static_cast<uint32_t>(next), second);
            if (next < 0) continue;
        }
        match(f, static_cast<uint32_t>(next), place + 1);
    }
}

uint32_t word_length(const candidate_item* item) {
    return ncd_word_length(item);
}

// Runs one context through all sources. Image records are appended to state->results, while the
// user dictionary and the cells gather theirs in their own results, so the caller must have begun
// those first. `length` must not exceed MAX_CONTEXT, as the copy below does not check it.
void search_context(ncd_module_state* state, const vqunicode_t* text, int length, int cells,
                    int with_symbols) {
    state->result_count = ncd_dict_find_association(state, text, length, state->result_count);
    // One element longer than the longest context, so that 15 characters are still followed by the
    // zero that marks the end for the user dictionary and the cells.
    vqunicode_t terminated[MAX_CONTEXT + 1] = {};
    memcpy(terminated, text, static_cast<size_t>(length) * sizeof(vqunicode_t));
    ncud_search_association(state->user, terminated);
    for (int i = 0; i < cells; ++i) ncud_search_association(state->cells[i], terminated);
    if (with_symbols) ncd_search_symbol_results(state, text, length);
}

// Reads `next` before the unit is freed, and clears the head so that a second call finds an empty
// list.
void free_learned(ncd_module_state* state) {
    ncd_learned_unit* unit = state->learned;
    while (unit != nullptr) {
        ncd_learned_unit* next = unit->next;
        free(unit);
        unit = next;
    }
    state->learned = nullptr;
}

}  // namespace

int ncd_dict_find_association(ncd_module_state* state, const vqunicode_t* text, int length,
                              int count) {
    if (text == nullptr || length < 1 || length > MAX_CONTEXT) return count;
    finder f = {state, text, length, count, ncd_is_zhuyin(state) ? 1 : 0};
    // Starts at the root, node position 0, with the first character.
    match(&f, 0, 0);
    return f.count;
}

// Begins results on the user dictionary and the cells, searches every context, merges all the
// records and draws the first page if asked. Each successful ncud_begin_results must be paired
// with ncud_end_results on every way out.
int ncd_search_association_with_bihua(ncd_module_state* state, const word_history* history,
                                      uint32_t request_size, result_page* page, uint32_t mask_low,
                                      uint32_t mask_high, int stroke_count, int fill_page,
                                      int stroke_module, int with_symbols) {
    ncd_reset_search_state(state);
    state->strokes.low = mask_low;
    state->strokes.high = mask_high;
    state->strokes.count = static_cast<uint8_t>(stroke_count);
    // The page is emptied before anything can fail, so a return of 1 or 2 leaves no old candidates
    // in it.
    if (page != nullptr) {
        page->count = 0;
        if (page->spelling_list != nullptr) page->spelling_list->count = 0;
    }
    state->search_mode = NCD_SEARCH_ASSOCIATION;
    state->result_count = 0;
    if (state->user != nullptr && ncud_begin_results(state->user) != 0) return 1;
    const int cells = std::min<int>(state->cell_count, MAX_ASSOCIATION_CELLS);
    for (int i = 0; i < cells; ++i) {
        if (ncud_begin_results(state->cells[i]) != 0) {
            // Undoes what was begun: if cell 2 fails, cells 0 and 1 and the user dictionary are
            // ended, but not cell 2 itself.
            for (int j = 0; j < i; ++j) ncud_end_results(state->cells[j]);
            if (state->user != nullptr) ncud_end_results(state->user);
            return 2;
        }
    }
    // Without a history the size is 0: no context is searched, yet the merge iterator is still set
    // up from zero records.
    const uint32_t size =
        history == nullptr ? 0u : std::min<uint32_t>(history->history_size, VQ_MAX_HISTORY);
    if (size > 0) {
        const candidate_item& newest = history->history_items[0];
        const int n = static_cast<int>(word_length(&newest));
        // A newest word longer than the context size skips the older words too, since each further
        // context has to end with the whole newest word.
        if (n <= MAX_CONTEXT) {
            vqunicode_t text[MAX_CONTEXT] = {};
            // Every tail of the newest word is a context, longest first: a word ABC is searched as
            // ABC, BC and C.
            for (int start = 0; start < n; ++start) {
                search_context(state, newest.word + start, n - start, cells, with_symbols);
            }
            // Older words in front, while the whole text stays within the context size.
            memcpy(text + MAX_CONTEXT - n, newest.word, static_cast<size_t>(n) * sizeof(vqunicode_t));
            // The text is built from the back of the array. With a newest word of 2 characters at
            // 13..14, an older one of 3 goes to 10..12 and the search runs over 5 characters from
            // index 10.
            int total = n;
            for (uint32_t k = 1; k < size; ++k) {
                const candidate_item& item = history->history_items[k];
                const int m = static_cast<int>(word_length(&item));
                // Tested before the copy, so the start index cannot fall below 0: 9 + 7 = 16 stops
                // here. The loop ends at the first word that does not fit, because leaving one out
                // would join words that were not neighbours.
                if (total + m > MAX_CONTEXT) break;
                total += m;
                memcpy(text + MAX_CONTEXT - total, item.word, static_cast<size_t>(m) * sizeof(vqunicode_t));
                search_context(state, text + MAX_CONTEXT - total, total, cells, with_symbols);
            }
        }
    }
    // The iterator is sized before anything is added, so the counts of all sources are summed
    // first, with one more place when a symbol result exists.
    int user_results = state->user != nullptr ? static_cast<int>(state->user->result_count) : 0;
    for (int i = 0; i < cells; ++i) user_results += static_cast<int>(state->cells[i]->result_count);
    const int capacity = state->result_count + user_results + NCD_KEYWORD_SLOTS +
                         (state->symbols.kind != 0 ? 1 : 0);
    state->merge = ncd_merge_iter_init(NCD_MERGE_ASSOCIATION, 0, capacity, state->result_count,
                                       user_results, 0, sizeof(ncud_unit), 0, 0);
    // Without an iterator the records are not merged, but control still reaches the calls below
    // that end the results.
    if (state->merge != nullptr) {
        const ncd_score_context context = {nullptr, nullptr, 0, 0};
        if (ncd_is_zhuyin(state)) {
            ncps_merge_iter_add(state->merge, state->store, state->results, state->result_count,
                                NCD_MERGE_ASSOCIATION, stroke_module);
        } else {
            ncd_merge_iter_add(&state->search, &context, state->merge, state->store,
                               state->results, state->result_count, NCD_MERGE_ASSOCIATION,
                               stroke_module);
        }
        if (state->user != nullptr) {
            ncd_merge_iter_add_ncud_result_nodes(&state->search, state->user, state->merge,
                                                 state->user->results,
                                                 static_cast<int>(state->user->result_count), 0, 0,
                                                 stroke_module, 0, &context);
        }
        for (int i = 0; i < cells; ++i) {
            ncd_merge_iter_add_ncud_result_nodes(
                &state->search, state->cells[i], state->merge, state->cells[i]->results,
                static_cast<int>(state->cells[i]->result_count), 0, 0, stroke_module, 0, &context);
        }
        ncd_merge_iter_add_symbol_results(state, state->merge);
    }
    if (fill_page && page != nullptr) {
        ncd_retrieve_next_page(&state->base, request_size, page);
    }
    // Ends the results only after the merge and the page have used them, in pairs with the begin
    // calls above.
    for (int i = 0; i < cells; ++i) ncud_end_results(state->cells[i]);
    if (state->user != nullptr) ncud_end_results(state->user);
    return 0;
}

int ncd_search_association(dictionary_handle* handle, const word_history* history,
                           uint32_t request_size, result_page* page) {
    // The plain search: no stroke filter (mask and count 0), the page filled and symbols included.
    // The user dictionary's reload check comes before the search begins.
    ncd_module_state* state = ncd_state(handle);
    NCUD_check_reload(state->user);
    return ncd_search_association_with_bihua(state, history, request_size, page, 0, 0, 0, 1, 0, 1);
}

// Turns a learned id into a unit at the head of state->learned. An id with all NCUD_LEMMA_HANDLE
// bits set holds an offset into the user dictionary; any other is an index into the fixed phrase
// table. Besides the refusals, a failed allocation returns -2.
int ncd_add_adaptive_learning_results(void* context, uint32_t id) {
    auto* state = static_cast<ncd_module_state*>(context);
    vqunicode_t text[VQ_WORD_SIZE] = {};
    uint32_t length = 0;
    // The two-word flag is not part of the offset or index, so it is removed for the lookup and
    // stored in the unit from the full id.
    const uint32_t plain = id & ~static_cast<uint32_t>(VQ_LEARNING_TWO_WORD);
    if ((plain & NCUD_LEMMA_HANDLE) == NCUD_LEMMA_HANDLE) {
        if (state->user == nullptr) return -1;
        // The offset comes from the learning store: the lemma must lie inside the area.
        const uint8_t* lemma = ncud_lemma_at(state->user, plain & NCUD_HANDLE_OFFSET_MASK);
        if (lemma == nullptr) return -1;
        length = ncud_lemma_chars(lemma);
        // A lemma removed since the succession was learned must not be offered again.
        if (length < 1 || ncud_lemma_removed(lemma)) return -1;
        ncud_get_phrase(state->user, plain & NCUD_HANDLE_OFFSET_MASK, length, text);
    } else {
        const uint8_t* table = state->image.buffers[NCD_E_FIXED_PHRASES];
        // Division rounds down, so an incomplete entry at the end of the table cannot be indexed.
        const uint32_t count = state->image.lengths[NCD_E_FIXED_PHRASES] / NCD_FIXED_PHRASE_ENTRY_SIZE;
        if (table == nullptr || plain >= count) return -1;
        const uint8_t* entry = table + plain * NCD_FIXED_PHRASE_ENTRY_SIZE;
        // A phrase ends at its first zero or at the end of the entry, so one that fills the entry
        // needs no terminator.
        while (length < NCD_FIXED_PHRASE_ENTRY_SIZE / 2 && ncd_le16(entry + 2 * length) != 0) {
            text[length] = static_cast<vqunicode_t>(ncd_le16(entry + 2 * length));
            ++length;
        }
        if (length == 0) return -1;
    }
    auto* unit = static_cast<ncd_learned_unit*>(calloc(1, sizeof(ncd_learned_unit)));
    if (unit == nullptr) return -2;
    unit->kind = NCD_UNIT_LEARNED;
    memcpy(unit->word, text, length * sizeof(vqunicode_t));
    unit->length = static_cast<uint8_t>(length);
    unit->priority = 255;
    unit->two_word = id & VQ_LEARNING_TWO_WORD;
    // Added in front, so followers accepted as A, B, C are listed as C, B, A.
    unit->next = state->learned;
    state->learned = unit;
    return 1;
}

// Looks up the ids of the last two words, lets the learning search fill state->learned through the
// callback, and merges that list into a page.
int ncd_dict_next_phrase(ncd_module_state* state, const word_history* history,
                         int32_t request_size, result_page* page, int zhuyin) {
    state->search_mode = NCD_SEARCH_ASSOCIATION;
    // The list has to be empty before the search, or followers of the previous call would be
    // merged again.
    free_learned(state);
    memset(&state->strokes, 0, sizeof(state->strokes));
    if (request_size < 0 || history == nullptr || history->history_size == 0) return 0;
    if (state->user == nullptr || !state->learning_ready) return 0;
    // The lookup gets a copy, so the caller's history stays as it was.
    candidate_item latest = history->history_items[0];
    const int32_t latest_id = ncud_get_dn(ncd_user_context(state, zhuyin), &state->user, &latest, 0, zhuyin);
    // Stays -1 when the history holds a single word. Only an unknown latest word ends the search
    // below; an unknown older one does not.
    int32_t older_id = -1;
    if (history->history_size > 1) {
        candidate_item older = history->history_items[1];
        older_id = ncud_get_dn(ncd_user_context(state, zhuyin), &state->user, &older, 0, zhuyin);
    }
    if (latest_id < 0) return 0;
    const int accepted = nerith_adaptive_learning_search(
        &state->learning, older_id, latest_id, 0x7fffffff, 0,
        ncd_add_adaptive_learning_results, state);
    state->merge = ncd_merge_iter_init(NCD_MERGE_ASSOCIATION, 0, accepted + NCD_KEYWORD_SLOTS,
                                       0, 0, 0, 0, 0, 0);
    if (state->merge != nullptr) {
        int32_t score = 0;
        // Scores follow the list order, so the follower accepted last gets 0, the one before it 1,
        // and so on.
        for (ncd_learned_unit* unit = state->learned; unit != nullptr; unit = unit->next) {
            unit_iter* base = reinterpret_cast<unit_iter*>(unit);
            // When no slot is left the remaining units are not pushed; they stay in the list and
            // are freed with it.
            if (ncd_merge_iter_slot(state->merge, base) != 0) break;
            ncd_merge_iter_push(state->merge, base, score++);
        }
    }
    ncd_retrieve_next_page(&state->base, static_cast<uint32_t>(request_size), page);
    return accepted;
}

int ncd_next_phrase(dictionary_handle* handle, const word_history* history, uint32_t,
                    int32_t request_size, result_page* page) {
    ncd_module_state* state = ncd_state(handle);
    if (state->user == nullptr) {
        if (page != nullptr) page->count = 0;
        return 0;
    }
    // Reload check and reset both come before the search, which reads the user dictionary and
    // builds a new iterator.
    NCUD_check_reload(state->user);
    ncd_reset_search_state(state);
    return ncd_dict_next_phrase(state, history, request_size, page, ncd_is_zhuyin(state) ? 1 : 0);
}

// Gives other files access to the list's release, as free_learned is local to this one.
void ncd_free_learned_units(ncd_module_state* state) {
    free_learned(state);
}
