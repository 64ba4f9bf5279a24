/*
 * Collects 32-bit values in one heap block that doubles as it fills. Pushing may move the block,
 * so a pointer taken from data does not outlast the next push. Reads past the count give 0, while
 * a null array is accepted only by int_array_free.
 */
#include "dictionary/trie/int_array.h"

#include <cstring>

#include "dictionary/nerith_memory.h"

static constexpr uint32_t kInitialCapacity = 20;

int_array* int_array_new() {
    auto* array = static_cast<int_array*>(nerith_malloc(sizeof(int_array)));
    if (array == nullptr) return nullptr;
    array->data = static_cast<uint32_t*>(nerith_malloc(sizeof(uint32_t) * kInitialCapacity));
    if (array->data == nullptr) {
        nerith_free(array);
        return nullptr;
    }
    memset(array->data, 0, sizeof(uint32_t) * kInitialCapacity);
    array->capacity = kInitialCapacity;
    array->count = 0;
    return array;
}

int int_array_push(int_array* array, uint32_t value) {
    // Grows one step early: the array always keeps a free slot.
    if (array->count + 1 >= array->capacity) {
        // Keeps the doubled size within 32 bits of bytes: a capacity of 536,870,911 may still
        // double, one more may not.
        if (array->capacity > UINT32_MAX / 2 / sizeof(uint32_t)) return -1;
        const uint32_t grown = array->capacity * 2;
        auto* data = static_cast<uint32_t*>(nerith_realloc(array->data, sizeof(uint32_t) * grown));
        if (data == nullptr) return -1;
        memset(data + array->capacity, 0, sizeof(uint32_t) * (grown - array->capacity));
        array->data = data;
        array->capacity = grown;
    }
    array->data[array->count++] = value;
    return 0;
}

uint32_t int_array_get(const int_array* array, uint32_t i) {
    return i < array->count ? array->data[i] : 0;
}

uint32_t int_array_count(const int_array* array) {
    return array->count;
}

void int_array_free(int_array* array) {
    if (array == nullptr) return;
    nerith_free(array->data);
    nerith_free(array);
}
