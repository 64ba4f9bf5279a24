#include "dictionary/image_store.h"

#include <climits>
#include <cstring>

#include "interfaces/file.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/page_cache.h"

static const int kWriteBit = 2;

// The bytes a field of `width` bits at bit `bit_pos % 8` of its first byte spans (at most 5).
static inline uint32_t covering_bytes(uint32_t bit_pos, uint32_t width) {
    return ((bit_pos & 7) + width + 7) / 8;
}

static inline uint32_t field_mask(uint32_t width) {
    return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
}

static inline uint64_t load_le(const uint8_t* bytes, uint32_t n) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < n; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

static inline void store_le(uint8_t* bytes, uint32_t n, uint64_t value) {
    for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Merges a field into the covering bytes, keeping the neighbouring bits.
static inline uint64_t merge_field(uint64_t covering, uint32_t bit_pos, uint32_t width,
                                   uint32_t value) {
    uint32_t shift = bit_pos & 7;
    uint64_t mask = static_cast<uint64_t>(field_mask(width)) << shift;
    return (covering & ~mask) | ((static_cast<uint64_t>(value) << shift) & mask);
}

static inline bool valid_width(uint32_t width) {
    return width >= 1 && width <= 32;
}

static bool is_writable(const dictionary_file* file) {
    return file->data.file != nullptr && (file->data.file->get_open_mode() & kWriteBit) != 0;
}

// Only called after is_writable: a file open for writing is an IReadWriteFile.
static keyvane::IReadWriteFile* writable(dictionary_file* file) {
    return static_cast<keyvane::IReadWriteFile*>(file->data.file);
}

image_store* store_open(dictionary_file* file, uint32_t base, int cached) {
    if (file == nullptr) return nullptr;
    if (file->storage_kind != VQ_STORAGE_MEMORY && file->storage_kind != VQ_STORAGE_STREAM) {
        return nullptr;
    }
    image_store* store = static_cast<image_store*>(nerith_malloc(sizeof(image_store)));
    if (store == nullptr) return nullptr;
    std::memset(store, 0, sizeof(*store));
    store->file = file;
    store->base = base;
    if (file->storage_kind == VQ_STORAGE_MEMORY) {
        store->read = store_memory_read;
        store->write = store_memory_write;
        store->read_bits = store_memory_read_bits;
        store->write_bits = store_memory_write_bits;
    } else if (cached) {
        store->cache = page_cache_new(file);
        if (store->cache == nullptr) {
            nerith_free(store);
            return nullptr;
        }
        store->read = store_cached_read;
        store->read_bits = store_cached_read_bits;
    } else {
        store->read = store_stream_read;
        store->write = store_stream_write;
        store->read_bits = store_stream_read_bits;
        store->write_bits = store_stream_write_bits;
    }
    return store;
}

int store_close(image_store* store) {
    if (store == nullptr) return -1;
    dictionary_file* file = store->file;
    int result = 0;
    if (file->storage_kind == VQ_STORAGE_STREAM) {
        // A read-only stream has nothing to flush; that is no failure.
        if (is_writable(file)) result = store_file_flush(file);
    } else if (store_file_msync(file) != 0) {
        result = -1;
    }
    if (store->cache != nullptr) page_cache_free(store->cache);
    nerith_free(store);
    return result;
}

// True when [offset, offset + length) lies inside the file's `size` bytes.
static inline bool inside(uint32_t size, uint32_t offset, uint32_t length) {
    return offset <= size && length <= size - offset;
}

int store_memory_read(void* dst, uint32_t length, uint32_t offset, image_store* store) {
    const dictionary_file* file = store->file;
    if (length > INT_MAX) return -1;
    if (length == 0) return 0;
    if (file->data.bytes == nullptr || !inside(file->size, offset, length)) return -1;
    std::memcpy(dst, file->data.bytes + offset, length);
    return static_cast<int>(length);
}

int store_memory_write(const void* src, uint32_t length, uint32_t offset, image_store* store) {
    dictionary_file* file = store->file;
    if (length > INT_MAX || offset > UINT32_MAX - length) return -1;
    if (length == 0) return 0;
    uint32_t end = offset + length;
    if (file->size < end || file->data.bytes == nullptr) {
        if (store_file_resize(file, end) != 0 || file->data.bytes == nullptr) return -1;
    }
    std::memcpy(file->data.bytes + offset, src, length);
    return static_cast<int>(length);
}

uint32_t store_memory_read_bits(image_store* store, uint32_t bit_pos, uint32_t width) {
    const dictionary_file* file = store->file;
    if (!valid_width(width) || file->data.bytes == nullptr) return 0;
    uint32_t byte = bit_pos / 8;
    if (byte >= file->size) return 0;
    const uint8_t* p = file->data.bytes + byte;
    uint64_t covering;
    if (file->size - byte >= 8) {
        uint8_t eight[8];
        std::memcpy(eight, p, 8);
        covering = load_le(eight, 8);
    } else {
        // Near the end only the bytes of the file are read; the rest count as zero.
        covering = load_le(p, file->size - byte);
    }
    return static_cast<uint32_t>(covering >> (bit_pos & 7)) & field_mask(width);
}

int store_memory_write_bits(image_store* store, uint32_t bit_pos, uint32_t width, uint32_t value) {
    const dictionary_file* file = store->file;
    if (!valid_width(width)) return -1;
    uint32_t byte = bit_pos / 8;
    uint32_t n = covering_bytes(bit_pos, width);
    uint8_t bytes[8] = {};
    if (file->data.bytes != nullptr && byte < file->size) {
        uint32_t present = file->size - byte < n ? file->size - byte : n;
        std::memcpy(bytes, file->data.bytes + byte, present);
    }
    store_le(bytes, n, merge_field(load_le(bytes, n), bit_pos, width, value));
    return store_memory_write(bytes, n, byte, store) == static_cast<int>(n) ? 0 : -1;
}

int store_stream_read(void* dst, uint32_t length, uint32_t offset, image_store* store) {
    dictionary_file* file = store->file;
    if (offset > INT_MAX || store_file_seek(file, offset, VQ_SEEK_SET) != static_cast<long>(offset))
        return -1;
    return store_file_read(dst, length, file);
}

int store_stream_write(const void* src, uint32_t length, uint32_t offset, image_store* store) {
    dictionary_file* file = store->file;
    if (!is_writable(file)) return -1;
    if (offset > INT_MAX || store_file_seek(file, offset, VQ_SEEK_SET) != static_cast<long>(offset))
        return -1;
    return store_file_write(src, length, file);
}

// Reads the n bytes from `byte` into a zeroed buffer; bytes beyond the end read as zero.
static void stream_read_covering(image_store* store, uint32_t byte, uint32_t n, uint8_t* out) {
    std::memset(out, 0, 8);
    uint32_t size = store->file->size;
    if (byte >= size) return;
    uint32_t present = size - byte < n ? size - byte : n;
    if (store_stream_read(out, present, byte, store) != static_cast<int>(present)) {
        std::memset(out, 0, 8);
    }
}

uint32_t store_stream_read_bits(image_store* store, uint32_t bit_pos, uint32_t width) {
    if (!valid_width(width)) return 0;
    uint32_t n = covering_bytes(bit_pos, width);
    uint8_t bytes[8];
    stream_read_covering(store, bit_pos / 8, n, bytes);
    return static_cast<uint32_t>(load_le(bytes, n) >> (bit_pos & 7)) & field_mask(width);
}

int store_stream_write_bits(image_store* store, uint32_t bit_pos, uint32_t width, uint32_t value) {
    if (!valid_width(width) || !is_writable(store->file)) return -1;
    uint32_t byte = bit_pos / 8;
    uint32_t n = covering_bytes(bit_pos, width);
    uint8_t bytes[8];
    stream_read_covering(store, byte, n, bytes);
    store_le(bytes, n, merge_field(load_le(bytes, n), bit_pos, width, value));
    return store_stream_write(bytes, n, byte, store) == static_cast<int>(n) ? 0 : -1;
}

int store_file_read(void* dst, uint32_t length, dictionary_file* file) {
    if (file->data.file == nullptr || length > INT_MAX) return -1;
    if (length == 0) return 0;
    return file->data.file->read(dst, length) == static_cast<int>(length) ? static_cast<int>(length)
                                                                          : -1;
}

long store_file_seek(dictionary_file* file, long offset, int origin) {
    keyvane::IReadFile* host = file->data.file;
    if (host == nullptr) return -1;
    keyvane::IReadFile::SeekOrigin host_origin;
    switch (origin) {
        case VQ_SEEK_SET:
            host_origin = keyvane::IReadFile::kBegin;
            break;
        case VQ_SEEK_CUR:
            host_origin = keyvane::IReadFile::kCurrent;
            break;
        case VQ_SEEK_END:
            host_origin = keyvane::IReadFile::kEnd;
            break;
        default:
            return host->tell();
    }
    if (offset >= INT_MIN && offset <= INT_MAX) host->seek(static_cast<int>(offset), host_origin);
    return host->tell();
}

int store_file_write(const void* src, uint32_t length, dictionary_file* file) {
    if (!is_writable(file) || length > INT_MAX) return -1;
    int written = writable(file)->write(src, length);
    long position = store_file_seek(file, 0, VQ_SEEK_CUR);
    // After a seek past the end the position is there whether or not the write got anything
    // out: a failed write must not make the record claim bytes the file does not hold.
    if (written > 0 && position > static_cast<long>(file->size) &&
        position <= static_cast<long>(UINT32_MAX)) {
        file->size = static_cast<uint32_t>(position);
    }
    return written;
}

int store_file_flush(dictionary_file* file) {
    if (!is_writable(file)) return -1;
    return writable(file)->flush() ? 0 : -1;
}

int store_file_msync(dictionary_file* file) {
    if (file->storage_kind != VQ_STORAGE_MEMORY || file->memory_kind != VQ_MEMORY_MAPPED) return 0;
    if (file->mapping == nullptr || file->data.bytes == nullptr) return 1;
    return file->mapping->msync(file->data.bytes) ? 0 : 1;
}

int store_file_resize(dictionary_file* file, uint32_t size) {
    if (file->storage_kind != VQ_STORAGE_MEMORY) return -1;
    switch (file->memory_kind) {
        case VQ_MEMORY_HEAP: {
            void* grown = nerith_realloc(file->data.bytes, size == 0 ? 1 : size);
            if (grown == nullptr) return -1;
            uint8_t* bytes = static_cast<uint8_t*>(grown);
            // The grown part is read back as zeros, never as stale heap bytes.
            if (size > file->size) std::memset(bytes + file->size, 0, size - file->size);
            file->data.bytes = bytes;
            break;
        }
        case VQ_MEMORY_MAPPED: {
            if (file->mapping == nullptr) return -1;
            void* moved = file->mapping->mremap(file->data.bytes, size);
            if (moved == nullptr) return -1;
            file->data.bytes = static_cast<uint8_t*>(moved);
            break;
        }
        case VQ_MEMORY_HOST:
            // The host's buffer cannot grow; a larger size would make reads run past it.
            if (size > file->size) return -1;
            break;
        default:
            return -1;
    }
    file->size = size;
    return 0;
}

int store_file_is_null(const dictionary_file* file) {
    if (file == nullptr) return 1;
    if (file->storage_kind == VQ_STORAGE_STREAM) return file->data.file == nullptr ? 1 : 0;
    return file->data.bytes == nullptr ? 1 : 0;
}

void nerith_set_original_offset(dictionary_file* file, long offset) {
    if (file->storage_kind == VQ_STORAGE_STREAM) store_file_seek(file, offset, VQ_SEEK_SET);
}

long nerith_get_original_offset(dictionary_file* file) {
    if (file->storage_kind != VQ_STORAGE_STREAM) return 0;
    return store_file_seek(file, 0, VQ_SEEK_CUR);
}
