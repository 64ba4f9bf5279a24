#include "dictionary/sort_search.h"

#include <cstring>

static inline char* element(void* base, uint32_t index, uint32_t size) {
    return static_cast<char*>(base) + static_cast<size_t>(index) * size;
}

static inline const char* element(const void* base, uint32_t index, uint32_t size) {
    return static_cast<const char*>(base) + static_cast<size_t>(index) * size;
}

// Swaps through a small stack buffer, so sorting takes no memory whatever the element size.
static void swap_bytes(char* a, char* b, uint32_t size) {
    if (a == b) return;
    char chunk[64];
    while (size > 0) {
        uint32_t n = size < sizeof(chunk) ? size : static_cast<uint32_t>(sizeof(chunk));
        std::memcpy(chunk, a, n);
        std::memcpy(a, b, n);
        std::memcpy(b, chunk, n);
        a += n;
        b += n;
        size -= n;
    }
}

void* vq_bsearch(const void* key, const void* base, uint32_t count, uint32_t size,
                 vq_compare compare) {
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        const char* e = element(base, mid, size);
        int c = compare(key, e);
        if (c == 0) return const_cast<char*>(e);
        if (c < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return nullptr;
}

void* vq_bsearch_le(const void* key, const void* base, uint32_t count, uint32_t size,
                    vq_compare compare) {
    if (count == 0) return nullptr;
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        if (compare(key, element(base, mid, size)) > 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (low == count) low = count - 1;
    return const_cast<char*>(element(base, low, size));
}

int nwd_vqunicode_t_array_binary_search(int count, const vqunicode_t* array, vqunicode_t unit) {
    int low = 0;
    int high = count;
    while (low < high) {
        int mid = low + (high - low) / 2;
        if (array[mid] < unit) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return (low < count && array[low] == unit) ? low : -1;
}

int nwd_dn_type_array_binary_search(int count, const int32_t* array, int32_t value) {
    int low = 0;
    int high = count;
    while (low < high) {
        int mid = low + (high - low) / 2;
        if (array[mid] < value) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return (low < count && array[low] == value) ? low : -1;
}

void vq_qsort(void* base, uint32_t count, uint32_t size, vq_compare compare) {
    char* first = static_cast<char*>(base);
    while (count >= 2) {
        char* last = element(first, count - 1, size);
        swap_bytes(element(first, count / 2, size), last, size);
        uint32_t front = 0;
        for (uint32_t i = 0; i + 1 < count; ++i) {
            char* e = element(first, i, size);
            if (compare(e, last) < 0) {
                swap_bytes(e, element(first, front, size), size);
                ++front;
            }
        }
        swap_bytes(element(first, front, size), last, size);
        vq_qsort(first, front, size, compare);
        first = element(first, front + 1, size);
        count -= front + 1;
    }
}

void vq_isort(void* base, uint32_t count, uint32_t size, vq_compare compare) {
    for (uint32_t i = 1; i < count; ++i) {
        for (uint32_t j = i; j > 0; --j) {
            char* previous = element(base, j - 1, size);
            char* current = element(base, j, size);
            if (compare(previous, current) <= 0) break;
            swap_bytes(previous, current, size);
        }
    }
}

void swap_candidate_item(result_item* a, result_item* b) {
    result_item t = *a;
    *a = *b;
    *b = t;
}
