// Little-endian reads of the gesture word indexes, checked against the file's size, shared by
// the western and the pinyin form.
#pragma once

#include <cstdint>

#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"

namespace curve_io {

constexpr uint32_t kIndexStart = 32;  // after the image header
constexpr uint32_t kImageTag = 2;     // the tag of a word offered from the main dictionary

// The working list of one search: room for 4,096 entries, grown by 100.
template <typename T>
struct found_list {
    T* entries = static_cast<T*>(nerith_malloc(sizeof(T) * 4096));
    int32_t count = 0;
    int32_t capacity = entries == nullptr ? 0 : 4096;
    ~found_list() { nerith_free(entries); }
    bool add(const T& entry) {
        if (count == capacity) {
            void* grown = nerith_realloc(entries, sizeof(T) * (capacity + 100));
            if (grown == nullptr) return false;
            entries = static_cast<T*>(grown);
            capacity += 100;
        }
        entries[count++] = entry;
        return true;
    }
};

inline uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint32_t entry_at(const uint8_t* array, int32_t i) {
    return le32(array + 4 * static_cast<size_t>(i));
}

inline bool read_u32(image_store* store, uint64_t offset, uint32_t* out) {
    uint8_t raw[4];
    if (offset + 4 > store->file->size) return false;
    if (store->read(raw, 4, static_cast<uint32_t>(offset), store) != 4) return false;
    *out = le32(raw);
    return true;
}

// `count` u32 (or u16 when `half`) at offset into out, little-endian.
inline bool read_array(image_store* store, uint64_t offset, int32_t count, bool half, void* out) {
    const uint64_t bytes = static_cast<uint64_t>(count) * (half ? 2 : 4);
    if (offset + bytes > store->file->size) return false;
    if (bytes == 0) return true;
    uint8_t* raw = static_cast<uint8_t*>(out);
    if (store->read(raw, static_cast<uint32_t>(bytes), static_cast<uint32_t>(offset), store) !=
        static_cast<int>(bytes))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (half) {
            const uint8_t* p = raw + 2 * i;
            static_cast<uint16_t*>(out)[i] = static_cast<uint16_t>(p[0] | p[1] << 8);
        } else {
            static_cast<uint32_t*>(out)[i] = le32(raw + 4 * i);
        }
    }
    return true;
}

}  // namespace curve_io
