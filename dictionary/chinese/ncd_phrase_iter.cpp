#include "dictionary/chinese/ncd_phrase_iter.h"

#include <cstring>

#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/nerith_memory.h"

// Above every priority byte: the bound of the first range step.
static const int kPriorityCeiling = 256;

static void iter_init(image_store* store, ncd_phrase_iter* iter, const result_set* record,
                      int zhuyin) {
    std::memset(iter, 0, sizeof(*iter));
    iter->unit_kind = 1;
    iter->store = store;
    iter->record = record;
    iter->zhuyin = static_cast<uint8_t>(zhuyin);
    iter->node_header = record->node_header;
    uint32_t node = record->node_position;
    uint32_t h = iter->node_header;
    iter->length = static_cast<uint16_t>(zhuyin ? ncps_img_read_phrase_length(store, node, h)
                                                : ncd_img_read_phrase_length(store, node, h));
    iter->text_area = ncd_node_text_area(node, h, zhuyin);
    iter->first = -1;
    if (record->mode == NCD_RESULT_TEXT_RANGE) {
        iter->current = -1;
        iter->count = static_cast<int16_t>(zhuyin ? ncps_img_read_num_phrase(store, node, h)
                                                  : ncd_img_read_num_phrase(store, node, h));
        iter->text =
            static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (iter->length + 1u)));
    }
}

void ncd_phrase_iter_init(image_store* store, ncd_phrase_iter* iter, const result_set* record) {
    iter_init(store, iter, record, 0);
}

void ncps_phrase_iter_init(image_store* store, ncd_phrase_iter* iter, const result_set* record) {
    iter_init(store, iter, record, 1);
}

void ncd_phrase_iter_free(ncd_phrase_iter* iter) {
    nerith_free(iter->text);
    iter->text = nullptr;
}

static int row_priority(const ncd_phrase_iter* iter, int r) {
    uint32_t node = iter->record->node_position;
    return iter->zhuyin ? ncps_img_read_priority(iter->store, r, node, iter->node_header)
                        : ncd_img_read_priority(iter->store, r, node, iter->node_header);
}

static int row_text_index(const ncd_phrase_iter* iter, int r) {
    uint32_t node = iter->record->node_position;
    return iter->zhuyin ? ncps_img_read_unicode_pos(iter->store, r, node, iter->node_header)
                        : ncd_img_read_unicode_pos(iter->store, r, node, iter->node_header);
}

static int row_phrase_number(const ncd_phrase_iter* iter, int r) {
    uint32_t node = iter->record->node_position;
    return iter->zhuyin ? ncps_img_read_priority_pos(iter->store, r, node, iter->node_header)
                        : ncd_img_read_priority_pos(iter->store, r, node, iter->node_header);
}

static uint32_t text_position(const ncd_phrase_iter* iter, int text_index) {
    return iter->text_area + 2u * iter->length * static_cast<uint32_t>(text_index);
}

static int next_in_rows(ncd_phrase_iter* iter) {
    if (iter->text == nullptr) {
        uint32_t node = iter->record->node_position;
        iter->count = static_cast<int16_t>(
            iter->zhuyin ? ncps_img_read_num_phrase(iter->store, node, iter->node_header)
                         : ncd_img_read_num_phrase(iter->store, node, iter->node_header));
        iter->text =
            static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (iter->length + 1u)));
        if (iter->text == nullptr) return 0;
    }
    int produce = iter->current;
    bool from_first = iter->first > 0;
    if (from_first) {
        produce = iter->first;
        iter->first = -1;
    }
    if (produce >= iter->count) return 0;
    int text_index = row_text_index(iter, produce);
    // A text index beyond the node's texts would read another node's bytes.
    if (text_index >= iter->count) return 0;
    iter->priority = static_cast<uint16_t>(row_priority(iter, produce));
    ncd_img_read_phrase(iter->store, iter->text, text_position(iter, text_index), iter->length);
    if (!from_first) ++iter->current;
    return 1;
}

static int next_in_range(ncd_phrase_iter* iter, int single) {
    if (iter->text == nullptr) return 0;
    int bound = iter->current < 0 ? kPriorityCeiling : iter->priority;
    int first = iter->record->range_first;
    int end = iter->record->range_end;
    if (end > iter->count) end = iter->count;
    int best = -1, best_priority = -1;
    for (int i = first; i < end; ++i) {
        int phrase = row_phrase_number(iter, i);
        if (phrase >= iter->count) continue;
        int p = row_priority(iter, phrase);
        if (!(p < bound || (p == bound && i < iter->current))) continue;
        if (p >= best_priority) {
            best = i;
            best_priority = p;
        }
    }
    if (best < 0) return 0;
    iter->current = static_cast<int16_t>(best);
    iter->priority = static_cast<uint16_t>(best_priority);
    int k = iter->record->matched;
    if (k > iter->length) k = iter->length;
    int n = single ? 1 : iter->length - k;
    if (k + n > iter->length) n = iter->length - k;
    ncd_img_read_phrase(iter->store, iter->text, text_position(iter, best) + 2u * k, n);
    return 1;
}

int ncd_phrase_iter_next(ncd_phrase_iter* iter, int single) {
    switch (iter->record->mode) {
        case NCD_RESULT_ALL_PHRASES:
            return next_in_rows(iter);
        case NCD_RESULT_TEXT_RANGE:
            return next_in_range(iter, single);
        default:
            return 0;
    }
}

int ncps_phrase_iter_next(ncd_phrase_iter* iter, int single) {
    return ncd_phrase_iter_next(iter, single);
}
