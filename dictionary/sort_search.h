// Searching by halving and sorting with caller-supplied comparators (negative, 0 or positive
// like memcmp). The exact order vq_qsort leaves equal elements in is relied on by callers'
// tie-breaks.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

typedef int (*vq_compare)(const void* a, const void* b);

// compare(key, element); the address of an equal element, or null.
void* vq_bsearch(const void* key, const void* base, uint32_t count, uint32_t size,
                 vq_compare compare);
// The first element with compare(key, element) <= 0, or the last one when the key is above
// them all; null for count 0.
void* vq_bsearch_le(const void* key, const void* base, uint32_t count, uint32_t size,
                    vq_compare compare);
// Index of the first element equal to the value in an ascending array, or -1.
int nwd_vqunicode_t_array_binary_search(int count, const vqunicode_t* array, vqunicode_t unit);
int nwd_dn_type_array_binary_search(int count, const int32_t* array, int32_t value);

// Quicksort, not stable: middle element as pivot, one front pass, equal elements behind it.
void vq_qsort(void* base, uint32_t count, uint32_t size, vq_compare compare);
// Insertion sort, stable.
void vq_isort(void* base, uint32_t count, uint32_t size, vq_compare compare);
void swap_candidate_item(result_item* a, result_item* b);
