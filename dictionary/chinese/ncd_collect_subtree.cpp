/*
 * Collects a result record for each accepted phrase node at or below the node where a walk frame
 * stopped. Both entry points run the same depth-first recursion and differ in the zhuyin argument,
 * which picks the header, edge and length readers. The record count is passed down and returned at
 * every level, so records lie without gaps from the caller's count onward, and the recursion ends
 * once capacity is reached.
 */
#include <cstring>

#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_result_set.h"

namespace {

// A prediction counts when the match and a pending syllable reach this many characters.
const int kLongPredictionMatch = 4;
// Inner nodes nest no deeper than a phrase path: a crafted chain cannot exhaust the stack.
const int kMaxCollectDepth = 128;

int add_record(const ncd_walk_frame* frame, uint32_t node, uint32_t h, uint8_t kind,
               result_set* sets, int count) {
    result_set* r = &sets[count];
    // A slot must come in zeroed or holding an earlier record: its old path is released here,
    // before the memset would lose the pointer.
    ncd_free_result_path(r);
    std::memset(r, 0, sizeof(*r));
    r->node_position = node;
    r->node_header = static_cast<uint16_t>(h);
    r->match_kind = kind;
    r->matched = frame->matched;
    r->partial_count = static_cast<uint8_t>(frame->partial_count + 1);
    r->separator_count = frame->separator_count;
    r->error_count = frame->error_count;
    r->final_flag = 1;
    r->entry_flags = frame->entry_flags;
    // When the path cannot be copied the count stays put, so the next record takes this same slot.
    if (ncd_copy_result_path(r, frame->path, frame->path_length) != 0) return count;
    return count + 1;
}

int collect(const ncd_image_context* context, image_store* store, const ncd_walk_frame* frame,
            uint32_t node, result_set* sets, int count, int capacity, int f1, int match, int f2,
            int f3, int zhuyin, int depth) {
    if (count >= capacity || depth > kMaxCollectDepth) return count;
    uint32_t h = zhuyin ? ncps_img_read_header(store, node) : ncd_img_read_header(store, node);
    int type = ncd_node_type(h, zhuyin);
    if (type == NCD_NODE_INNER) {
        int n = ncd_node_child_count(h, zhuyin);
        for (int i = 0; i < n && count < capacity; ++i) {
            uint32_t child = zhuyin ? ncps_img_read_meta_edge(store, node, h, i)
                                    : ncd_img_read_meta_edge(store, node, h, i);
            // A refused child is passed over and its siblings are still visited.
            if (!ncd_child_in_graph(context, node, child)) continue;
            count = collect(context, store, frame, child, sets, count, capacity, f1, match, f2, f3,
                            zhuyin, depth + 1);
        }
        return count;
    }
    if (type != NCD_NODE_PHRASES) return count;
    int length = zhuyin ? ncps_img_read_phrase_length(store, node, h)
                        : ncd_img_read_phrase_length(store, node, h);
    uint8_t kind = NCD_MATCH_PARTIAL_AT_END;
    // With match 2 and f1 0, a phrase of length 3 gets bit 8. A longer one needs match plus one
    // for f3 to reach 4, so match 3 passes with f3 and fails without it. What remains is kept just
    // when f2 is set.
    if (f1 == 0 && length > 1 && length == match + 1) {
        kind |= 8;
    } else if (length > match + 1) {
        if (match + (f3 ? 1 : 0) < kLongPredictionMatch) return count;
        if (zhuyin && f1 == 0) kind |= 4;
        kind |= 2;
    } else if (!f2) {
        return count;
    }
    return add_record(frame, node, h, kind, sets, count);
}

}  // namespace

int ncd_collect_subtree(const ncd_image_context* context, image_store* store,
                        const ncd_walk_frame* frame, result_set* sets, int count, int capacity,
                        int f1, int match, int f2, int f3) {
    return collect(context, store, frame, frame->node, sets, count, capacity, f1, match, f2, f3, 0,
                   0);
}

int ncps_collect_subtree(const ncd_image_context* context, image_store* store,
                         const ncd_walk_frame* frame, result_set* sets, int count, int capacity,
                         int f1, int match, int f2, int f3) {
    return collect(context, store, frame, frame->node, sets, count, capacity, f1, match, f2, f3, 1,
                   0);
}
