/*
 * Loads a class-bigram image and answers lookups in it. ncd_init_bigram walks the sections from
 * the end of the file, checks each length and copies sections 1 to 5 into memory; the class matrix
 * and the word-class table stay in the store and are read on each lookup. The store must therefore
 * remain open as long as the tables are used. Lookups outside a table return a neutral value and
 * not an error, and ncd_free_bigram clears the tables so that later lookups do the same.
 */
#include "dictionary/chinese/ncd_bigram.h"

#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/image_store.h"
#include "dictionary/image_version.h"
#include "dictionary/nerith_memory.h"

static const int kEntrySize = 8;  // word-class table entry and class table entry

// A short read counts as a failure and leaves `out` unset.
static int read_u32(image_store* store, uint32_t offset, uint32_t* out) {
    uint8_t bytes[4];
    if (store->read(bytes, 4, offset, store) != 4) return -1;
    *out = ncd_le32(bytes);
    return 0;
}

// Sections 5, 3, 4, 2, 1 are copied in this order.
static const int kCopyOrder[] = {5, 3, 4, 2, 1};

int ncd_init_bigram(ncd_bigram_tables* tables, image_store* store) {
    // Clearing first leaves every buffer not yet allocated as null after an early return, which
    // ncd_free_bigram relies on to release a partly built set.
    std::memset(tables, 0, sizeof(*tables));
    if (store == nullptr || store->file == nullptr) return -1;
    tables->store = store;
    const uint32_t floor = store->base;
    // Each section is followed by its length, so the walk goes backwards. In a file of 1000 bytes
    // whose last u32 is 100, section 0 starts at 896 and the length of section 1 is read at 892.
    uint32_t pos = store->file->size;
    for (int s = 0; s < NCD_BIGRAM_SECTIONS; ++s) {
        uint32_t length;
        // Tested before the subtraction, as `pos` is unsigned and would wrap below the data start.
        if (pos < floor + 4 || read_u32(store, pos - 4, &length) != 0) return -1;
        if (length > pos - 4 - floor) return -1;
        tables->lengths[s] = length;
        tables->offsets[s] = pos - 4 - length;
        pos = tables->offsets[s];
    }
    // The matrix ends with K; K x K bytes must fit before it.
    uint32_t matrix_length = tables->lengths[0];
    if (matrix_length < 4) return -1;
    uint32_t k;
    if (read_u32(store, tables->offsets[0] + matrix_length - 4, &k) != 0) return -1;
    // With K at most 65535, a matrix position c1 * K + c2 stays within 32 bits. For K = 1024 the
    // section needs at least 1048580 bytes, the last 4 being K itself.
    if (k > 0xFFFF || static_cast<uint64_t>(k) * k > matrix_length - 4) return -1;
    tables->class_count = k;
    tables->matrix_offset = tables->offsets[0];
    // M precedes section 5; its table and the id area lie between the data start and M.
    uint32_t m;
    if (pos < floor + 4 || read_u32(store, pos - 4, &m) != 0) return -1;
    // Multiplied in 64 bits: a damaged M of 0x20000000 times 8 would wrap to 0 in 32 bits and
    // pass.
    if (static_cast<uint64_t>(m) * kEntrySize > pos - 4 - floor) return -1;
    tables->word_class_count = m;
    for (int s : kCopyOrder) {
        uint32_t length = tables->lengths[s];
        // An empty section still gets one byte, so a null pointer here means only that memory ran
        // out.
        tables->sections[s] = static_cast<uint8_t*>(nerith_malloc(length == 0 ? 1 : length));
        if (tables->sections[s] == nullptr) return -1;
        if (length != 0 && store->read(tables->sections[s], length, tables->offsets[s], store) !=
                               static_cast<int>(length)) {
            return -1;
        }
    }
    tables->work = static_cast<uint8_t*>(nerith_malloc(NCD_NGRAM_WORK_SIZE));
    if (tables->work == nullptr) return -1;
    std::memset(tables->work, 0, NCD_NGRAM_WORK_SIZE);
    return 0;
}

void ncd_free_bigram(ncd_bigram_tables* tables) {
    for (int s = 0; s < NCD_BIGRAM_SECTIONS; ++s) nerith_free(tables->sections[s]);
    nerith_free(tables->work);
    std::memset(tables, 0, sizeof(*tables));
}

// A version that cannot be read on either side counts as a mismatch.
int ncd_bigram_version_matches(dictionary_file* bigram, dictionary_file* main) {
    char a[VQ_DATA_VERSION_SIZE], b[VQ_DATA_VERSION_SIZE];
    if (nerith_utils_get_current_data_version(bigram, a) != 0) return 0;
    if (nerith_utils_get_current_data_version(main, b) != 0) return 0;
    return std::strcmp(a, b) == 0;
}

uint32_t ncd_img_read_bigram(const ncd_bigram_tables* tables, uint32_t node, uint32_t text_index) {
    if (tables == nullptr || tables->store == nullptr) return NCD_NO_WORD_CLASS;
    image_store* store = tables->store;
    const uint32_t data = store->base;
    // Binary search over the half-open range lo..hi, reading one 8-byte entry per step; it depends
    // on the entries being sorted by node position.
    uint32_t lo = 0, hi = tables->word_class_count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint8_t entry[kEntrySize];
        if (store->read(entry, kEntrySize, data + mid * kEntrySize, store) != kEntrySize) {
            return NCD_NO_WORD_CLASS;
        }
        uint32_t position = ncd_le32(entry);
        if (position == node) {
            // The sum is made in 64 bits because the area offset comes from the file. With data at
            // 32, M = 10, area offset 6 and text index 2, the id is at 32 + 80 + 6 + 4 = 122.
            uint64_t at = static_cast<uint64_t>(data) + 8ull * tables->word_class_count +
                          ncd_le32(entry + 4) + 2ull * text_index;
            // The ids end where M is stored, before section 5.
            uint64_t limit = tables->offsets[5] - 4u;
            if (at + 2 > limit) return NCD_NO_WORD_CLASS;
            uint8_t id[2];
            if (store->read(id, 2, static_cast<uint32_t>(at), store) != 2) return NCD_NO_WORD_CLASS;
            return ncd_le16(id);
        }
        if (position < node) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return NCD_NO_WORD_CLASS;
}

// Only whole values count: a section of 10 bytes has indexes 0 and 1.
static uint32_t section_u32(const ncd_bigram_tables* tables, int s, uint32_t i) {
    if (tables->sections[s] == nullptr || i >= tables->lengths[s] / 4) return 0;
    return ncd_le32(tables->sections[s] + 4 * i);
}

uint32_t ncd_get_wic(const ncd_bigram_tables* tables, uint32_t i) {
    return section_u32(tables, 1, i);
}

// Field 0 (unigram index) or 1 (back-off index) of class c's entry; a class outside the table
// has no values.
static int class_index(const ncd_bigram_tables* tables, uint32_t c, int field, uint32_t* out) {
    if (c >= tables->lengths[5] / kEntrySize || tables->sections[5] == nullptr) return -1;
    *out = ncd_le32(tables->sections[5] + kEntrySize * c + 4 * field);
    return 0;
}

// Two steps: the class entry gives an index, and that index selects the value in section 2. A
// failure in either gives 0.
uint32_t ncd_get_class_uni(const ncd_bigram_tables* tables, uint32_t c) {
    uint32_t i;
    return class_index(tables, c, 0, &i) == 0 ? section_u32(tables, 2, i) : 0;
}

uint32_t ncd_get_class_bow(const ncd_bigram_tables* tables, uint32_t c) {
    uint32_t i;
    return class_index(tables, c, 1, &i) == 0 ? section_u32(tables, 3, i) : 0;
}

// Row c1, column c2, one byte per pair, read from the store on each call: with K = 1024, classes 2
// and 5 are at byte 2053 of the matrix.
uint32_t ncd_get_class_bi(const ncd_bigram_tables* tables, uint32_t c1, uint32_t c2) {
    uint32_t k = tables->class_count;
    if (tables->store == nullptr || c1 >= k || c2 >= k) return 0;
    uint8_t byte;
    if (tables->store->read(&byte, 1, tables->matrix_offset + c1 * k + c2, tables->store) != 1) {
        return 0;
    }
    return byte;
}

uint32_t ncd_get_bi_prob(const ncd_bigram_tables* tables, uint32_t q) {
    return section_u32(tables, 4, q);
}

int ncd_bigram_covers_user_classes(const ncd_bigram_tables* tables) {
    if (tables == nullptr || tables->store == nullptr) return 0;
    // Class 1023 needs 1024 entries in both, which for the class table means at least 8192 bytes.
    return tables->class_count >= 1024 && tables->lengths[5] / kEntrySize >= 1024;
}
