#include "dictionary/nst_table.h"

#include <cstring>

#include "dictionary/image_store.h"
#include "dictionary/image_version.h"
#include "dictionary/nerith_memory.h"

static const uint32_t kBoundsBytes = VQ_ST_LENGTHS * 4;

static bool read_bounds(image_store* store, uint32_t offset, uint32_t* out_bounds) {
    uint8_t raw[kBoundsBytes];
    if (store->read(raw, kBoundsBytes, offset, store) != static_cast<int>(kBoundsBytes)) {
        return false;
    }
    for (uint32_t i = 0; i < VQ_ST_LENGTHS; ++i) {
        const uint8_t* p = raw + 4 * i;
        uint64_t value = static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[1]) << 8 |
                         static_cast<uint64_t>(p[2]) << 16 | static_cast<uint64_t>(p[3]) << 24;
        value += VQ_IMAGE_HEADER_SIZE;
        // A bound past 4 GiB lies past any file; it marks its sections as absent.
        out_bounds[i] = value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
    }
    return true;
}

nst_table* nst_init(dictionary_file* file) {
    if (file == nullptr) return nullptr;
    nst_table* table = static_cast<nst_table*>(nerith_malloc(sizeof(nst_table)));
    if (table == nullptr) return nullptr;
    std::memset(table, 0, sizeof(*table));
    table->store = store_open(file, VQ_IMAGE_HEADER_SIZE, 1);
    if (table->store == nullptr ||
        !read_bounds(table->store, VQ_IMAGE_HEADER_SIZE, table->simp_to_trad) ||
        !read_bounds(table->store, VQ_IMAGE_HEADER_SIZE + kBoundsBytes, table->trad_to_simp)) {
        nst_deinit(table);
        return nullptr;
    }
    return table;
}

int nst_deinit(nst_table* table) {
    if (table == nullptr) return 0;
    if (table->store != nullptr) store_close(table->store);
    nerith_free(table);
    return 0;
}

namespace {

// One section of a direction: entries of 4 * length bytes, source then target.
struct section {
    image_store* store;
    uint32_t start;
    uint32_t length;  // units
    uint32_t count;   // entries
};

}  // namespace

static inline uint32_t entry_bytes(uint32_t length) {
    return 4 * length;
}

// The entries of [start, end), or a count of 0 when the bounds do not describe a section of
// this file.
static section make_section(image_store* store, uint32_t start, uint32_t end, uint32_t length) {
    section s = {store, start, length, 0};
    if (length == 0 || start >= end || end > store->file->size) return s;
    s.count = (end - start) / length / 4;
    return s;
}

// Reads `units` units at `offset` (a source, or a source with its target); false when they
// are not all in the file.
static bool read_units(const section& s, uint32_t offset, uint32_t units, vqunicode_t* out) {
    uint8_t raw[4 * VQ_ST_MAX_LENGTH];
    uint32_t bytes = 2 * units;
    if (bytes > sizeof(raw)) return false;
    if (s.store->read(raw, bytes, offset, s.store) != static_cast<int>(bytes)) return false;
    for (uint32_t i = 0; i < units; ++i) {
        out[i] = static_cast<vqunicode_t>(raw[2 * i] | raw[2 * i + 1] << 8);
    }
    return true;
}

// Unit order, as unsigned 16-bit values.
static int compare_units(const vqunicode_t* a, const vqunicode_t* b, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// Index of the first entry whose source is `word`, or -1 (also when a read fails).
static int64_t find_first(const section& s, const vqunicode_t* word) {
    if (s.count == 0) return -1;
    vqunicode_t source[VQ_ST_MAX_LENGTH];
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(s.count) - 1;
    while (low <= high) {
        int64_t middle = low + (high - low) / 2;
        uint32_t at = s.start + static_cast<uint32_t>(middle) * entry_bytes(s.length);
        if (!read_units(s, at, s.length, source)) return -1;
        int order = compare_units(source, word, s.length);
        if (order < 0) {
            low = middle + 1;
        } else if (order > 0) {
            high = middle - 1;
        } else {
            if (middle == low) return middle;
            vqunicode_t before[VQ_ST_MAX_LENGTH];
            if (!read_units(s, at - entry_bytes(s.length), s.length, before)) return -1;
            if (compare_units(before, word, s.length) < 0) return middle;
            high = middle - 1;
        }
    }
    return -1;
}

static bool length_ok(int32_t length) {
    return length >= 1 && length <= VQ_ST_MAX_LENGTH;
}

int nst_lookup(image_store* store, uint32_t start, uint32_t end, const vqunicode_t* word,
               result_page* page, int32_t length, int32_t max) {
    if (store == nullptr || word == nullptr || page == nullptr || page->items == nullptr ||
        !length_ok(length)) {
        return -1;
    }
    section s = make_section(store, start, end, static_cast<uint32_t>(length));
    int64_t found = find_first(s, word);
    if (found < 0) return -1;
    page->count = 0;
    vqunicode_t units[2 * VQ_ST_MAX_LENGTH];
    for (uint32_t index = static_cast<uint32_t>(found);
         static_cast<int32_t>(page->count) < max && index < s.count; ++index) {
        uint32_t at = s.start + index * entry_bytes(s.length);
        if (!read_units(s, at, 2 * s.length, units) || compare_units(units, word, s.length) != 0) {
            break;
        }
        vqunicode_t* out = page->items[page->count].item.word;
        std::memcpy(out, units + s.length, sizeof(vqunicode_t) * s.length);
        out[s.length] = 0;
        ++page->count;
    }
    return 0;
}

int simp_trad_convert(nst_table* table, const vqunicode_t* word, result_page* page, int32_t length,
                      int32_t max, int32_t direction) {
    if (!length_ok(length)) return -1;
    if (direction != VQ_ST_SIMP_TO_TRAD && direction != VQ_ST_TRAD_TO_SIMP) return -2;
    if (table == nullptr || word == nullptr || page == nullptr || page->items == nullptr ||
        max < 1) {
        return -1;
    }
    const uint32_t* bounds =
        direction == VQ_ST_SIMP_TO_TRAD ? table->simp_to_trad : table->trad_to_simp;
    if (nst_lookup(table->store, bounds[length - 1], bounds[length], word, page, length, max) ==
        0) {
        return 0;
    }

    section single = make_section(table->store, bounds[0], bounds[1], 1);
    vqunicode_t converted[VQ_WORD_SIZE];
    int result = -1;
    for (int32_t i = 0; i < length; ++i) {
        converted[i] = word[i];
        int64_t found = find_first(single, &word[i]);
        vqunicode_t pair[2];
        result = -1;
        if (found >= 0 &&
            read_units(single, single.start + static_cast<uint32_t>(found) * entry_bytes(1), 2,
                       pair)) {
            converted[i] = pair[1];
            result = 0;
        }
    }
    converted[length] = 0;
    std::memcpy(page->items[0].item.word, converted, sizeof(vqunicode_t) * (length + 1));
    page->count = 1;
    return result;
}
