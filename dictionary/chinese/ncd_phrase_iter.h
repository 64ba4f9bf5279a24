// Enumerates the phrases of one result_set: every phrase of its node in row order, or a text
// range of it in falling priority.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct image_store;
struct result_set;

struct ncd_phrase_iter {
    uint32_t unit_kind;  // 1: a phrase unit of the merge
    vqunicode_t* text;   // L + 1 units, owned, allocated on first use
    uint16_t length;     // L
    uint16_t priority;   // of the phrase last produced
    uint16_t source_priority;
    int16_t count;  // N
    image_store* store;
    const result_set* record;
    uint32_t text_area;
    int16_t current;
    int16_t first;  // produced once before the others when positive
    uint32_t node_header;
    uint8_t zhuyin;
};

void ncd_phrase_iter_init(image_store* store, ncd_phrase_iter* iter, const result_set* record);
void ncps_phrase_iter_init(image_store* store, ncd_phrase_iter* iter, const result_set* record);
// 1 when a phrase was produced into iter->text, 0 when exhausted (or memory ran out). single:
// in a text range only the unit after the matched part.
int ncd_phrase_iter_next(ncd_phrase_iter* iter, int single);
int ncps_phrase_iter_next(ncd_phrase_iter* iter, int single);
void ncd_phrase_iter_free(ncd_phrase_iter* iter);
