// A growable array of 32-bit integers (the dn lists of the western-type image).
#pragma once

#include <cstdint>

struct int_array {
    uint32_t* data;
    uint32_t capacity;
    uint32_t count;
};

// Capacity 20, count 0; null when memory runs out.
int_array* int_array_new();
// 0, or -1 (the array unchanged) when it cannot grow.
int int_array_push(int_array* array, uint32_t value);
// 0 for an index at or beyond the count.
uint32_t int_array_get(const int_array* array, uint32_t i);
uint32_t int_array_count(const int_array* array);
void int_array_free(int_array* array);
