#include "dictionary/chinese/ncd_result_search.h"

#include <cstring>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/chinese/ncd_shuangpin.h"
#include "dictionary/chinese/ncd_token_lattice.h"

namespace {

const uint8_t kPartialMark = 255;      // the second path's byte of a partial step
const uint8_t kZeroInitialTyped = 46;  // typed token of the double-pinyin zero-initial marker
const int kMaxSummaryErrors = 29;
const int kMaxChainDepth = 128;  // first-child chains are no longer than a phrase path

struct Search {
    ncd_search_handle* handle;
    const token_lattice* lattice;
    int total;
    int zhuyin;
    int skip_root_finals;
    uint8_t tokens[NCD_PATH_CAPACITY];  // the tokens followed
    uint8_t typed[NCD_PATH_CAPACITY];   // the typed tokens with markers
    uint8_t partial_per_length[NCD_LATTICE_POSITIONS + 1];
};

struct Frame {
    int position;
    uint32_t node;
    int allow_partial;
    int pushed_partial;
    int partial_count;
    int separator_count;
    uint32_t error_count;
    uint8_t entry_flags;
    int token_length;  // of the first path
    int typed_length;  // of the second path
};

bool is_final(const Search& s, uint32_t token) {
    return s.zhuyin ? ncps_token_is_final(s.handle->context, token) != 0
                    : ncd_token_is_final(s.handle->context, token) != 0;
}

bool last_final(const Search& s, const Frame& f) {
    return f.token_length > 0 && is_final(s, s.tokens[f.token_length - 1]);
}

uint32_t header_of(const Search& s, uint32_t node) {
    return s.zhuyin ? ncps_img_read_header(s.handle->store, node)
                    : ncd_img_read_header(s.handle->store, node);
}

int phrase_length(const Search& s, uint32_t node, uint32_t h) {
    return s.zhuyin ? ncps_img_read_phrase_length(s.handle->store, node, h)
                    : ncd_img_read_phrase_length(s.handle->store, node, h);
}

int capacity_left(const Search& s) {
    return NCD_RESULT_CAPACITY - s.handle->nonfull_count;
}

int completed_syllables(const Search& s, const Frame& f) {
    int n = 0;
    for (int i = 0; i < f.token_length; ++i) {
        if (is_final(s, s.tokens[i])) ++n;
    }
    return n;
}

ncd_walk_frame walk_frame(const Search& s, const Frame& f, uint32_t node) {
    ncd_walk_frame w;
    std::memset(&w, 0, sizeof(w));
    w.node = node;
    w.matched = static_cast<uint8_t>(f.position < s.total ? f.position : s.total);
    w.partial_count = static_cast<uint8_t>(f.partial_count);
    w.separator_count = static_cast<int8_t>(f.separator_count);
    w.final_flag = last_final(s, f) ? 1 : 0;
    w.entry_flags = f.entry_flags;
    w.first_token = f.token_length > 0 ? s.tokens[0] : 0;
    w.error_count = f.error_count;
    w.path = s.typed;
    w.path_length = static_cast<uint8_t>(f.typed_length);
    return w;
}

// A record at the front (reached at the end) or the back (nonfull); null when full.
result_set* new_record(Search& s, const Frame& f, uint32_t node, uint32_t h, uint8_t kind,
                       bool front) {
    ncd_search_handle* handle = s.handle;
    if (handle->result_count + handle->nonfull_count >= NCD_RESULT_CAPACITY) {
        handle->limit_reached = 1;
        return nullptr;
    }
    int index = front ? handle->result_count : NCD_RESULT_CAPACITY - 1 - handle->nonfull_count;
    result_set* r = &handle->results[index];
    ncd_free_result_path(r);
    std::memset(r, 0, sizeof(*r));
    if (ncd_copy_result_path(r, s.typed, static_cast<uint8_t>(f.typed_length)) != 0) return nullptr;
    r->node_position = node;
    r->node_header = static_cast<uint16_t>(h);
    r->matched = static_cast<uint8_t>(f.position < s.total ? f.position : s.total);
    r->match_kind = kind;
    r->partial_count = static_cast<uint8_t>(f.partial_count);
    r->separator_count = static_cast<int8_t>(f.separator_count);
    r->final_flag = last_final(s, f) ? 1 : 0;
    r->entry_flags = f.entry_flags;
    r->error_count = f.error_count;
    if (front) {
        ++handle->result_count;
    } else {
        ++handle->nonfull_count;
    }
    return r;
}

// The input ends inside the node's subtree: the chain of first children leads to predictions.
void predict(Search& s, const Frame& f, uint32_t node, uint32_t h) {
    const ncd_image_context* context = s.handle->context;
    image_store* store = s.handle->store;
    int syllables = completed_syllables(s, f);
    int pending = f.token_length > 0 && !last_final(s, f);
    int f1 = s.handle->filter_length > 0;
    for (int depth = 0; depth < kMaxChainDepth; ++depth) {
        if (ncd_node_child_count(h, s.zhuyin) == 0) return;
        uint32_t label = s.zhuyin ? ncps_img_read_label(store, node, h, 0)
                                  : ncd_img_read_label(store, node, h, 0);
        uint32_t child =
            s.zhuyin ? ncps_img_read_edge(store, node, h, 0) : ncd_img_read_edge(store, node, h, 0);
        if (!ncd_child_in_graph(context, node, child)) return;
        // The collector adds one to the partial count of its records.
        ncd_walk_frame w = walk_frame(s, f, child);
        if (label == 0) {
            int capacity = capacity_left(s);
            s.handle->result_count =
                s.zhuyin ? ncps_collect_subtree(context, store, &w, s.handle->results,
                                                s.handle->result_count, capacity, f1, syllables,
                                                f.allow_partial, pending)
                         : ncd_collect_subtree(context, store, &w, s.handle->results,
                                               s.handle->result_count, capacity, f1, syllables,
                                               f.allow_partial, pending);
            if (s.handle->result_count >= capacity) s.handle->limit_reached = 1;
            return;
        }
        uint32_t ch = header_of(s, child);
        if (ncd_node_type(ch, s.zhuyin) == NCD_NODE_PHRASES) {
            int capacity = capacity_left(s);
            int before = s.handle->result_count;
            s.handle->result_count =
                s.zhuyin ? ncps_collect_subtree(context, store, &w, s.handle->results, before,
                                                capacity, f1, syllables, f.allow_partial, pending)
                         : ncd_collect_subtree(context, store, &w, s.handle->results, before,
                                               capacity, f1, syllables, f.allow_partial, pending);
            if (s.handle->result_count >= capacity) {
                s.handle->limit_reached = 1;
                return;
            }
        }
        node = child;
        h = ch;
    }
}

void enter(Search& s, Frame f);
void extend_partially(Search& s, const Frame& f, uint32_t h);

bool push_paths(Search& s, Frame* f, uint8_t token, bool with_token, uint8_t typed,
                bool with_typed) {
    // A full path ends the branch.
    if ((with_token && f->token_length >= NCD_PATH_CAPACITY) ||
        (with_typed && f->typed_length >= NCD_PATH_CAPACITY)) {
        return false;
    }
    if (with_token) s.tokens[f->token_length++] = token;
    if (with_typed) s.typed[f->typed_length++] = typed;
    return true;
}

void follow_entries(Search& s, const Frame& f, uint32_t h) {
    ncd_search_handle* handle = s.handle;
    const int p = f.position;
    const int entries = p < NCD_LATTICE_POSITIONS ? s.lattice->entry_count[p] : 0;
    const bool before_filter_end = p < handle->filter_length;
    const bool previous_final = last_final(s, f);
    for (int e = 1; e <= entries; ++e) {
        const token_entry& entry = s.lattice->cells[p][e];
        if (entry.token == NCD_SEPARATOR_TOKEN) {
            Frame next = f;
            next.position = p + (entry.span > 0 ? entry.span : 1);
            if (!s.zhuyin && handle->shuangpin && entry.typed_token == kZeroInitialTyped) {
                if (!push_paths(s, &next, 0, false, NCD_SP_PATH_OPEN_INITIAL, true)) continue;
                enter(s, next);
                continue;
            }
            if (!previous_final) continue;
            bool typed_ok =
                f.typed_length > 0 && s.typed[f.typed_length - 1] == NCD_SP_PATH_OPEN_INITIAL;
            if (handle->shuangpin && typed_ok) continue;  // no separator after the marker
            if (!before_filter_end && !push_paths(s, &next, 0, false, entry.typed_token, true)) {
                continue;
            }
            ++next.separator_count;
            enter(s, next);
            continue;
        }
        if (f.node == 0 && s.skip_root_finals && is_final(s, entry.token)) continue;
        if (!s.zhuyin && handle->shuangpin && previous_final && is_final(s, entry.token)) continue;
        int index = 0;
        int32_t child = s.zhuyin
                            ? ncps_find_child_edge(handle->store, f.node, entry.token, h, &index)
                            : ncd_find_child_edge(handle->store, f.node, entry.token, h, &index);
        if (child < 0 ||
            !ncd_child_in_graph(handle->context, f.node, static_cast<uint32_t>(child))) {
            continue;
        }
        Frame next = f;
        if (!push_paths(s, &next, entry.token, true, entry.typed_token, true)) continue;
        next.node = static_cast<uint32_t>(child);
        next.position = p + entry.span;
        next.pushed_partial = 0;
        if (!before_filter_end) next.error_count += entry.corrections;
        if (!s.zhuyin) next.entry_flags = static_cast<uint8_t>(next.entry_flags | entry.flags);
        next.allow_partial = f.allow_partial && (entry.corrections == 0 || before_filter_end);
        enter(s, next);
    }
}

void extend_partially(Search& s, const Frame& f, uint32_t h) {
    ncd_search_handle* handle = s.handle;
    if (f.node == 0 || f.pushed_partial || last_final(s, f)) return;
    if (f.position < handle->filter_length) return;
    if (handle->epsilon_count >= handle->result_limit) return;
    bool separator = f.position < s.total && is_spliter(s.lattice, f.position);
    int n = ncd_node_child_count(h, s.zhuyin);
    image_store* store = handle->store;
    for (int i = 0; i < n; ++i) {
        uint32_t label = s.zhuyin ? ncps_img_read_label(store, f.node, h, i)
                                  : ncd_img_read_label(store, f.node, h, i);
        if (label == 0 || !is_final(s, label)) continue;
        uint32_t child = s.zhuyin ? ncps_img_read_edge(store, f.node, h, i)
                                  : ncd_img_read_edge(store, f.node, h, i);
        if (!ncd_child_in_graph(handle->context, f.node, child)) continue;
        if (handle->epsilon_count >= handle->result_limit) return;
        Frame next = f;
        if (!push_paths(s, &next, static_cast<uint8_t>(label), true, separator ? 0 : kPartialMark,
                        true)) {
            continue;
        }
        next.node = child;
        next.position = f.position + (separator ? 1 : 0);
        next.pushed_partial = 1;
        ++next.partial_count;
        ++handle->epsilon_count;
        enter(s, next);
    }
}

void record_nonfull(Search& s, const Frame& f, uint32_t h) {
    ncd_search_handle* handle = s.handle;
    if (ncd_node_type(h, s.zhuyin) != NCD_NODE_PHRASES) return;
    if (is_spliter(s.lattice, f.position) || f.position < handle->filter_length) return;
    if (f.partial_count > 0) {
        int length = f.position <= NCD_LATTICE_POSITIONS ? f.position : NCD_LATTICE_POSITIONS;
        if (s.partial_per_length[length] >= handle->node_limit ||
            handle->result_count + handle->nonfull_count >= NCD_RESULT_CAPACITY) {
            handle->limit_reached = 1;
            return;
        }
        if (new_record(s, f, f.node, h, NCD_MATCH_PARTIAL_BEFORE_END, false) != nullptr) {
            ++s.partial_per_length[length];
        }
        return;
    }
    new_record(s, f, f.node, h, NCD_MATCH_BEFORE_END, false);
}

void enter(Search& s, Frame f) {
    uint32_t h = header_of(s, f.node);
    if (f.position >= s.total) {
        if (ncd_node_type(h, s.zhuyin) == NCD_NODE_PHRASES) {
            uint8_t kind = f.partial_count == 0 ? NCD_MATCH_EXACT : NCD_MATCH_PARTIAL_AT_END;
            if (f.partial_count == 1 && s.handle->filter_length < s.total &&
                phrase_length(s, f.node, h) > 1) {
                kind |= 8;
            }
            new_record(s, f, f.node, h, kind, true);
        } else if (f.node != 0 && f.token_length > 0 && !last_final(s, f) && !f.pushed_partial &&
                   f.allow_partial) {
            // An initial alone at the end: every final below it, as a partial syllable.
            extend_partially(s, f, h);
        } else if (f.allow_partial || f.token_length >= 2) {
            predict(s, f, f.node, h);
        }
        return;
    }
    follow_entries(s, f, h);
    extend_partially(s, f, h);
    record_nonfull(s, f, h);
}

int run(ncd_search_handle* handle, const token_lattice* lattice, ncd_guess_summary* summary,
        int zhuyin) {
    Search s;
    std::memset(&s, 0, sizeof(s));
    s.handle = handle;
    s.lattice = lattice;
    s.total = handle->total_length;
    if (s.total > NCD_LATTICE_POSITIONS) s.total = NCD_LATTICE_POSITIONS;
    s.zhuyin = zhuyin;
    s.skip_root_finals = (handle->py_options & NCD_PY_OPTION_SKIP_ROOT_FINALS) != 0;
    handle->lattice = lattice;
    handle->limit_reached = 0;
    handle->result_count = 0;
    handle->nonfull_count = 0;
    handle->epsilon_count = 0;
    bool no_limits = (handle->py_options & NCD_PY_OPTION_NO_LIMITS) != 0;
    handle->result_limit = no_limits ? 0x7fffffff : NCD_RESULT_LIMIT;
    handle->node_limit = no_limits ? 0x7fffffff : NCD_NODE_LIMIT;
    Frame root;
    std::memset(&root, 0, sizeof(root));
    root.allow_partial = 1;
    if (s.total > 0) enter(s, root);
    if (handle->epsilon_count >= handle->result_limit) handle->limit_reached = 1;

    std::memset(summary, 0, sizeof(*summary));
    for (int i = 0; i < handle->result_count; ++i) {
        result_set* r = &handle->results[i];
        r->mode = NCD_RESULT_ALL_PHRASES;
        if (!zhuyin) {
            int ask = check_do_skyrel(r->match_kind, r->partial_count, handle->shuangpin ? 2 : 1,
                                      r->path_length >= 2 ? r->token_path : nullptr,
                                      static_cast<int>(r->error_count), handle->filter_length > 0,
                                      handle->total_length == handle->filter_length,
                                      static_cast<int>(handle->strokes_present),
                                      static_cast<int>(handle->cloud_flag));
            if (!ask) handle->cloud_flag = 0;
            if (r->entry_flags != 0) continue;
        }
        if (r->error_count > static_cast<uint32_t>(kMaxSummaryErrors)) continue;
        if (r->matched < summary->longest) continue;
        bool take = false;
        if (r->match_kind == NCD_MATCH_EXACT) {
            take = true;
        } else if (r->match_kind & 8) {
            take = !(summary->kind == NCD_MATCH_EXACT ||
                     (summary->kind == NCD_MATCH_ONE_BEYOND && summary->errors == 0));
        }
        if (take) {
            summary->longest = r->matched;
            summary->kind = r->match_kind;
            summary->errors = r->error_count;
        }
    }
    return ncd_move_nonfull_records(handle->results, handle->result_count, handle->nonfull_count);
}

}  // namespace

int ncd_move_nonfull_records(result_set* records, int results, int nonfull) {
    int moved = nonfull < NCD_RESULT_CAPACITY - results ? nonfull : NCD_RESULT_CAPACITY - results;
    if (moved <= 0) return results;
    // Swapping the ends of [results, 3071] pairwise brings 3071, 3070, ... right behind the
    // results, as reversing the whole range would; no record is copied, so none is lost, doubled
    // or freed twice. The records beyond the moved ones are spare, in any order.
    for (int i = results, j = NCD_RESULT_CAPACITY - 1; i < j && i < results + moved; ++i, --j) {
        result_set t = records[i];
        records[i] = records[j];
        records[j] = t;
    }
    for (int i = results; i < results + moved; ++i) records[i].mode = NCD_RESULT_ALL_PHRASES;
    return results + moved;
}

int ncd_dict_find_result_dfs_entry(ncd_search_handle* handle, const token_lattice* lattice,
                                   ncd_guess_summary* summary) {
    return run(handle, lattice, summary, 0);
}

int ncps_dict_find_result_dfs_entry(ncd_search_handle* handle, const token_lattice* lattice,
                                    ncd_guess_summary* summary) {
    return run(handle, lattice, summary, 1);
}
