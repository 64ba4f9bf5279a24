// The dictionary engine's allocator: all engine memory is taken and returned through these, with
// the system allocator's contract (null on failure).
#pragma once

#include <cstddef>

void* nerith_malloc(size_t size);
void nerith_free(void* pointer);
void* nerith_realloc(void* pointer, size_t size);
