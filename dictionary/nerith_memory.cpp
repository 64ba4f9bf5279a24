#include "dictionary/nerith_memory.h"

#include <cstdlib>

void* nerith_malloc(size_t size) {
    return std::malloc(size);
}

void nerith_free(void* pointer) {
    std::free(pointer);
}

void* nerith_realloc(void* pointer, size_t size) {
    return std::realloc(pointer, size);
}
