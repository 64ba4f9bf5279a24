#include "dictionary/chinese/nbd_image.h"

#include <algorithm>
#include <cstring>

#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"

static const uint32_t kListBase = 0x4E00;
static const uint32_t kHanziCount = 20902;  // U+4E00..U+9FA5

static uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

static int collect_beyond(nbd_stroke_image* image) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < image->list_count; ++i) {
        const uint32_t c = kListBase + image->list[i];
        if (image->list[i] >= kHanziCount && c <= 0xFFFF) ++n;
    }
    if (n == 0) return 0;
    image->beyond = static_cast<uint32_t*>(nerith_malloc(sizeof(uint32_t) * n));
    if (image->beyond == nullptr) return -1;
    for (uint32_t i = 0; i < image->list_count; ++i) {
        const uint32_t c = kListBase + image->list[i];
        if (image->list[i] >= kHanziCount && c <= 0xFFFF) {
            image->beyond[image->beyond_count++] = c << 16 | i;
        }
    }
    std::sort(image->beyond, image->beyond + image->beyond_count);
    return 0;
}

int nbd_read_stroke_image(image_store* store, uint32_t data_start, uint32_t file_size,
                          nbd_stroke_image* out) {
    memset(out, 0, sizeof(*out));
    if (store == nullptr || file_size < data_start ||
        file_size - data_start < static_cast<uint32_t>(NBD_TAIL_FIXED)) {
        return -1;
    }
    uint8_t raw[4 * NBD_PHRASE_TABLES];
    if (store->read(raw, 4, file_size - 4, store) != 4) return -1;
    const uint32_t n = le32(raw);
    if (n > file_size - data_start - NBD_TAIL_FIXED) return -1;
    const uint32_t counts_at = file_size - n - NBD_TAIL_FIXED;
    if (store->read(raw, sizeof(raw), counts_at, store) != static_cast<int>(sizeof(raw))) {
        return -1;
    }
    // The tables lie back to back below the counts; each must end above the data start.
    out->starts[NBD_PHRASE_TABLES] = counts_at;
    for (int g = NBD_PHRASE_TABLES - 1; g >= 0; --g) {
        out->counts[g] = le32(raw + 4 * g);
        const uint64_t bytes = 2ull * static_cast<uint64_t>(g) * out->counts[g];
        if (bytes > out->starts[g + 1] - data_start) return -1;
        out->starts[g] = out->starts[g + 1] - static_cast<uint32_t>(bytes);
    }

    uint32_t entries = n / 2;
    if (entries > NBD_LIST_LIMIT) entries = NBD_LIST_LIMIT;
    if (entries == 0) return 0;
    auto* bytes = static_cast<uint8_t*>(nerith_malloc(2 * entries));
    out->list = static_cast<uint16_t*>(nerith_malloc(sizeof(uint16_t) * entries));
    const bool read =
        bytes != nullptr && out->list != nullptr &&
        store->read(bytes, 2 * entries, file_size - 4 - n, store) == static_cast<int>(2 * entries);
    if (read) {
        for (uint32_t i = 0; i < entries; ++i) {
            out->list[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        out->list_count = entries;
    }
    nerith_free(bytes);
    if (!read || collect_beyond(out) != 0) {
        nbd_free_stroke_image(out);
        return -1;
    }
    return 0;
}

void nbd_free_stroke_image(nbd_stroke_image* image) {
    nerith_free(image->list);
    nerith_free(image->beyond);
    image->list = nullptr;
    image->list_count = 0;
    image->beyond = nullptr;
    image->beyond_count = 0;
}

int32_t nbd_beyond_index(const nbd_stroke_image* image, uint16_t c) {
    const uint32_t key = static_cast<uint32_t>(c) << 16;
    const uint32_t* first = image->beyond;
    const uint32_t* end = first + image->beyond_count;
    const uint32_t* at = std::lower_bound(first, end, key);
    if (at == end || *at >> 16 != c) return -1;
    return static_cast<int32_t>(at - first);
}
