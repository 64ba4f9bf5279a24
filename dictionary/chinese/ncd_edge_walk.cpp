// The edge walks of the guess: the lattice's token entries followed through the image graph,
// every phrase node reached handing a guess state to the cell of its span.
#include <cstring>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_shuangpin.h"
#include "dictionary/chinese/ncd_token_lattice.h"

namespace {

const uint8_t kFilterSeparator = 0xFF;  // a separator typed inside the filter
const uint8_t kZeroInitialTyped = 46;   // typed token of the double-pinyin zero-initial marker

// What stays fixed during the walks from one start, plus the path buffer they share. A step writes
// at its own depth and beyond, so the first path_length bytes hold good for the current branch
// while siblings overwrite the rest.
struct Walk {
    ncd_search_handle* handle;
    ncd_guess_matrix* matrix;
    int32_t* largest_cost;
    const token_lattice* lattice;
    int row;
    int end;
    int filter_length;
    int allow_partial;
    int zhuyin;
    uint8_t path[NCD_PATH_CAPACITY];
};

// The state of one branch, passed by value so that a child's changes never reach its siblings.
struct Step {
    int position;
    uint32_t node;
    int letters;
    int path_length;
    int continue_partial;
    int partial;        // this step entered the node as a partial syllable
    int partial_count;  // partial steps along the path
    int after_separator;
    int skip_state;
};

int is_final(const Walk& w, uint32_t token) {
    return w.zhuyin ? ncps_token_is_final(w.handle->context, token)
                    : ncd_token_is_final(w.handle->context, token);
}

uint32_t read_header(const Walk& w, uint32_t node) {
    return w.zhuyin ? ncps_img_read_header(w.handle->store, node)
                    : ncd_img_read_header(w.handle->store, node);
}

// False for an empty path, and false once a separator has been appended unless that byte counts as
// a final; walk therefore asks before it consumes a separator.
int last_token_final(const Walk& w, int path_length) {
    return path_length > 0 && is_final(w, w.path[path_length - 1]);
}

void hand_state(Walk& w, const Step& s, uint32_t h) {
    image_store* store = w.handle->store;
    int priority = 0, length = 0;
    if (w.zhuyin) {
        priority = ncps_img_read_priority(store, 0, s.node, h);
        length = ncps_img_read_phrase_length(store, s.node, h);
    } else {
        ncd_img_read_priority_and_phrase_length(store, 0, s.node, h, &priority, &length);
    }
    // Double pinyin can reach a node by tokens that do not form valid input; such a path gives no
    // state.
    if (!w.zhuyin && w.handle->shuangpin &&
        !shuangpin_valid_tokens_input(w.handle->context, w.path, s.path_length, w.row != 0)) {
        return;
    }
    // The column is the last key covered, without a trailing separator. From start 0, three keys
    // leave position 3 and column 2; a separator after them moves the position to 4 and the column
    // is still 2. A partial step that has consumed no key falls below the row and is refused.
    int column = s.position - (s.after_separator ? 2 : 1);
    if (w.row < 0 || column < w.row || column >= NCD_GUESS_SIZE) return;
    ncd_guess_candidate c;
    std::memset(&c, 0, sizeof(c));
    c.priority = priority;
    c.source = s.node | NCD_GUESS_IMAGE_SOURCE;
    c.letter_count = s.letters;
    c.length = length;
    // The candidate borrows the shared path buffer, whose bytes change as the walk goes on, so the
    // cell has to take its own copy.
    c.path = w.path;
    c.path_length = s.path_length;
    c.last_row = w.end - 1 == w.row;
    c.partial_count = s.partial_count;
    ncd_guess_fresh_state(w.handle, &w.matrix->cells[w.row][column], w.largest_cost, &c);
}

int walk(Walk& w, Step s);

int follow(Walk& w, const Step& from, uint32_t child, uint8_t path_byte, int span, int partial) {
    if (from.path_length >= NCD_PATH_CAPACITY) return 0;  // a full path ends the branch
    if (!ncd_child_in_graph(w.handle->context, from.node, child)) return 0;
    if (!partial && from.position + span > w.end) return 0;  // past the end of the input
    // The byte stored is the typed token for a matched entry and the child's label for a partial
    // step.
    w.path[from.path_length] = path_byte;
    Step next = from;
    next.node = child;
    next.position = from.position + (partial ? 0 : span);
    next.letters = from.letters + (partial ? 0 : span);
    next.path_length = from.path_length + 1;
    next.partial = partial;
    next.partial_count = from.partial_count + (partial ? 1 : 0);
    next.skip_state = 0;
    if (partial) {
        // A partial step consumes no key, so a separator just before it still ends the span and
        // must stay out of the column. At the end of the input the flag is dropped, which lets the
        // span reach the last column.
        next.after_separator = from.position < w.end && from.after_separator;
    } else {
        next.after_separator = 0;
    }
    return walk(w, next);
}

int walk(Walk& w, Step s) {
    image_store* store = w.handle->store;
    uint32_t h = read_header(w, s.node);
    int result = 0;
    if (ncd_node_type(h, w.zhuyin) == NCD_NODE_PHRASES && !s.skip_state) {
        hand_state(w, s, h);
        // A nonzero result means that some phrase on this branch reached the end of the input;
        // search_edges uses it for start 0.
        if (s.position == w.end) result = 1;
    }
    // Taken before the separator below is appended, so it describes the token in front of that
    // separator.
    int previous_final = last_token_final(w, s.path_length);
    bool open_marker = s.path_length > 0 && w.path[s.path_length - 1] == NCD_SP_PATH_OPEN_INITIAL;
    // A separator is consumed at the current node without following an edge. Right after the open
    // marker of double pinyin it is left in place.
    if (s.position < w.end && is_spliter(w.lattice, s.position) &&
        !(w.handle->shuangpin && open_marker)) {
        if (s.path_length >= NCD_PATH_CAPACITY) return result;
        int inside_filter = w.filter_length != 0 && s.position < w.filter_length;
        w.path[s.path_length] = inside_filter ? kFilterSeparator : 0;
        ++s.position;
        ++s.path_length;
        ++s.letters;
        // With the input ending at 5 and a separator at 4, both hand-overs name column 3 (4 - 1,
        // then 5 - 2). The second one's path and letter count include the separator, and the
        // phrase now counts as reaching the end.
        if (previous_final && s.position == w.end) {
            // The node's phrases end before the separator that ends the input.
            Step again = s;
            again.partial = 0;
            again.after_separator = 1;
            if (ncd_node_type(h, w.zhuyin) == NCD_NODE_PHRASES) {
                hand_state(w, again, h);
                result = 1;
            }
        }
        s.after_separator = 1;
    }
    int n = ncd_node_child_count(h, w.zhuyin);
    const int position = s.position;
    // Entries are numbered from 1. At or past the end there are none, so just partial steps can go
    // on from there.
    const int entries =
        position < NCD_LATTICE_POSITIONS && position < w.end ? w.lattice->entry_count[position] : 0;
    // Double pinyin: the zero-initial marker continues over its span from the same node.
    if (!w.zhuyin && w.handle->shuangpin && !s.partial) {
        for (int e = 1; e <= entries; ++e) {
            const token_entry& entry = w.lattice->cells[position][e];
            if (entry.token != NCD_SEPARATOR_TOKEN || entry.typed_token != kZeroInitialTyped) {
                continue;
            }
            if (s.path_length >= NCD_PATH_CAPACITY) break;
            w.path[s.path_length] = NCD_SP_PATH_OPEN_INITIAL;
            if (position + entry.span > w.end) continue;
            Step next = s;
            next.position = position + entry.span;
            next.letters = s.letters + entry.span;
            next.path_length = s.path_length + 1;
            next.after_separator = 0;
            // The node was already handed over above; without this flag it would be handed over
            // again with the marker's keys added to its span.
            next.skip_state = 1;  // the node's phrases do not span the marker
            result |= walk(w, next);
        }
    }
    // Which children can lead anywhere: those an entry's token names, and every child when
    // partial syllables continue here. Without either the children are not read at all.
    const bool match_entries = (!s.after_separator || s.partial || previous_final) && entries > 0;
    // A partial step follows neither another partial step nor a final.
    const bool partial_here = w.allow_partial && !s.partial && !previous_final;
    const bool at_end = position == w.end;
    // The root is excluded, so short of the end of the input a branch cannot open with a partial
    // syllable.
    const bool inner_possible = s.continue_partial && s.node != 0;
    if (!match_entries && !(partial_here && (at_end || inner_possible))) return result;
    // The tokens the entries offer, so that a child no entry names is passed at once.
    uint64_t offered[4] = {0, 0, 0, 0};
    if (match_entries) {
        for (int e = 1; e <= entries; ++e) {
            const uint8_t token = w.lattice->cells[position][e].token;
            // One bit for each of the 256 token values: token 130 sets bit 2 of word 2.
            offered[token >> 6] |= uint64_t{1} << (token & 63);
        }
    }
    // A pinyin node's labels in place when they lie inside a memory image.
    const uint8_t* labels = w.zhuyin ? nullptr : ncd_img_bytes_at(store, s.node + 1, n);
    for (int i = 0; i < n; ++i) {
        uint32_t label = labels != nullptr ? labels[i]
                         : w.zhuyin        ? ncps_img_read_label(store, s.node, h, i)
                                           : ncd_img_read_label(store, s.node, h, i);
        if (label == 0) continue;
        // The child's position is read only once it is followed.
        uint32_t child = 0;
        bool child_read = false;
        // Reads the edge at most once per child, although several entries and a partial step may
        // all follow it.
        auto child_at = [&]() {
            if (!child_read) {
                child = w.zhuyin ? ncps_img_read_edge(store, s.node, h, i)
                                 : ncd_img_read_edge(store, s.node, h, i);
                child_read = true;
            }
            return child;
        };
        int matched = 0;
        // The 0xFF limit keeps the word index within the four words of the set.
        if (match_entries && label <= 0xFF && ((offered[label >> 6] >> (label & 63)) & 1) != 0) {
            for (int e = 1; e <= entries; ++e) {
                const token_entry& entry = w.lattice->cells[position][e];
                if (entry.token != label) continue;
                if (!w.zhuyin && w.handle->shuangpin && previous_final &&
                    is_final(w, entry.token)) {
                    continue;  // never a final right after a final
                }
                // Set after the double final test, so a child whose entries were all refused there
                // still counts as unmatched below.
                matched = 1;
                result |= follow(w, s, child_at(), entry.typed_token, entry.span, 0);
            }
        }
        if (!partial_here) continue;
        // Before the end of the input, a child already matched by an entry gets no partial step as
        // well, unless a separator was just passed. At the end each labelled child may be entered
        // partially.
        bool inner = inner_possible && (s.after_separator || !matched);
        if (at_end || inner) result |= follow(w, s, child_at(), static_cast<uint8_t>(label), 0, 1);
    }
    return result;
}

int search_edges(ncd_search_handle* handle, ncd_guess_matrix* matrix, int32_t* largest_cost,
                 const token_lattice* lattice, int key_count, int filter_length, int allow_partial,
                 int zhuyin) {
    if (key_count > NCD_GUESS_SIZE) key_count = NCD_GUESS_SIZE;
    for (int start = 0; start < key_count; ++start) {
        // No phrase starts on a separator, so these walks leave its row empty; combine steps over
        // the separator instead.
        if (is_spliter(lattice, start)) continue;
        Walk w;
        w.handle = handle;
        w.matrix = matrix;
        w.largest_cost = largest_cost;
        w.lattice = lattice;
        w.row = start;
        w.end = key_count;
        w.filter_length = filter_length;
        w.allow_partial = allow_partial;
        w.zhuyin = zhuyin;
        Step s;
        std::memset(&s, 0, sizeof(s));
        s.position = start;
        s.continue_partial = allow_partial;
        // A phrase reaching the end from start 0 stops the search before the later rows are
        // walked. Covering phrases from later starts merely fill their cells.
        if (walk(w, s) && start == 0) return 1;
    }
    return 0;
}

}  // namespace

int ncd_search_edges(ncd_search_handle* handle, ncd_guess_matrix* matrix, int32_t* largest_cost,
                     const token_lattice* lattice, int key_count, int filter_length,
                     int allow_partial) {
    return search_edges(handle, matrix, largest_cost, lattice, key_count, filter_length,
                        allow_partial, 0);
}

int ncps_search_edges(ncd_search_handle* handle, ncd_guess_matrix* matrix, int32_t* largest_cost,
                      const token_lattice* lattice, int key_count, int allow_partial) {
    return search_edges(handle, matrix, largest_cost, lattice, key_count, 0, allow_partial, 1);
}
