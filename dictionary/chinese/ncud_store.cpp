#include "dictionary/chinese/ncud_store.h"

#include <cstring>

#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncud_spelling.h"
#include "dictionary/image_store.h"
#include "dictionary/item_utils.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/vq_ram.h"

static const uint32_t kStorePart = 0;

static vqunicode_t lemma_unit(const uint8_t* lemma, uint32_t chars, uint32_t i) {
    const uint8_t* p = lemma + NCUD_LEMMA_HEAD + 2 * chars + 2 * i;
    return static_cast<vqunicode_t>(p[0] | p[1] << 8);
}

static uint32_t word_length(const vqunicode_t* word) {
    uint32_t n = 0;
    while (n < VQ_WORD_SIZE - 1 && word[n] != 0) ++n;
    return n;
}

// ---- index orders ----

int ncud_compare_codes(const uint8_t* area, uint32_t a, uint32_t b) {
    const uint8_t* la = area + a;
    const uint8_t* lb = area + b;
    uint32_t na = ncud_lemma_chars(la), nb = ncud_lemma_chars(lb);
    uint32_t n = na < nb ? na : nb;
    int c = std::memcmp(la + NCUD_LEMMA_HEAD, lb + NCUD_LEMMA_HEAD, 2 * n);
    if (c != 0) return c;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

// Characters of a lemma against a word of `length` units.
static int compare_lemma_word(const uint8_t* lemma, const vqunicode_t* word, uint32_t length) {
    uint32_t chars = ncud_lemma_chars(lemma);
    uint32_t n = chars < length ? chars : length;
    for (uint32_t i = 0; i < n; ++i) {
        vqunicode_t u = lemma_unit(lemma, chars, i);
        if (u != word[i]) return u < word[i] ? -1 : 1;
    }
    return chars < length ? -1 : chars > length ? 1 : 0;
}

int ncud_compare_chars(const uint8_t* area, uint32_t a, uint32_t b) {
    const uint8_t* lb = area + b;
    uint32_t nb = ncud_lemma_chars(lb);
    vqunicode_t word[NCUD_MAX_CHARS + 6];
    for (uint32_t i = 0; i < nb; ++i) word[i] = lemma_unit(lb, nb, i);
    return compare_lemma_word(area + a, word, nb);
}

void ncud_index_insert(const uint8_t* area, uint32_t* index, uint32_t count, uint32_t offset,
                       int (*compare)(const uint8_t*, uint32_t, uint32_t)) {
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (compare(area, index[mid], offset) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    std::memmove(index + lo + 1, index + lo, sizeof(uint32_t) * (count - lo));
    index[lo] = offset;
}

int ncud_index_fits(const uint8_t* area, uint32_t size, const uint32_t* index, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = index[i];
        if (offset > size || size - offset < NCUD_LEMMA_HEAD) return 0;
        if (size - offset < ncud_lemma_size(ncud_lemma_chars(area + offset))) return 0;
    }
    return 1;
}

// ---- read and write-back ----

// Reads part 0 into fresh arrays and swaps them in only when the whole store fits: a used
// size of 12 + S + 8n with S a multiple of 4, and every index entry a lemma inside the area.
static int read_store(ncud_dictionary* store) {
    vq_ram* ram = store->ram;
    if (vq_ram_reload(ram) != 0) return -1;
    const uint32_t used = ram->parts[kStorePart].used;
    if (used < NCUD_STORE_FIXED) return -1;
    uint8_t head[4], trailer[8];
    if (vq_ram_read_no_reload(ram, kStorePart, head, 4, 0) != 4) return -1;
    if (vq_ram_read_no_reload(ram, kStorePart, trailer, 8, used - 8) != 8) return -1;
    const uint32_t n = ncud_get_u32(trailer);
    const uint32_t s = ncud_get_u32(trailer + 4);
    if (s % 4 != 0 || NCUD_STORE_FIXED + static_cast<uint64_t>(s) + 8ull * n != used) return -1;

    uint8_t* area = static_cast<uint8_t*>(nerith_malloc(s + NCUD_SPARE_BYTES));
    uint32_t* a = static_cast<uint32_t*>(nerith_malloc(sizeof(uint32_t) * (n + NCUD_SPARE_SLOTS)));
    uint32_t* b = static_cast<uint32_t*>(nerith_malloc(sizeof(uint32_t) * (n + NCUD_SPARE_SLOTS)));
    uint8_t* raw = static_cast<uint8_t*>(nerith_malloc(8ull * n + 1));
    bool ok = area != nullptr && a != nullptr && b != nullptr && raw != nullptr;
    if (ok) {
        std::memset(area, 0, s + NCUD_SPARE_BYTES);
        std::memset(a, 0, sizeof(uint32_t) * (n + NCUD_SPARE_SLOTS));
        std::memset(b, 0, sizeof(uint32_t) * (n + NCUD_SPARE_SLOTS));
        ok =
            (s == 0 || vq_ram_read_no_reload(ram, kStorePart, area, s, 4) == static_cast<int>(s)) &&
            (n == 0 ||
             vq_ram_read_no_reload(ram, kStorePart, raw, 8 * n, 4 + s) == static_cast<int>(8 * n));
    }
    if (ok) {
        for (uint32_t i = 0; i < n; ++i) {
            a[i] = ncud_get_u32(raw + 4 * i);
            b[i] = ncud_get_u32(raw + 4 * (n + i));
        }
        ok = ncud_index_fits(area, s, a, n) && ncud_index_fits(area, s, b, n);
    }
    nerith_free(raw);
    if (!ok) {
        nerith_free(area);
        nerith_free(a);
        nerith_free(b);
        return -1;
    }
    nerith_free(store->area);
    nerith_free(store->index_a);
    nerith_free(store->index_b);
    store->area = area;
    store->index_a = a;
    store->index_b = b;
    store->count = n;
    store->area_size = s;
    store->counter = static_cast<uint16_t>(head[0] | head[1] << 8);
    store->id = static_cast<uint16_t>(head[2] | head[3] << 8);
    store->spare_bytes = NCUD_SPARE_BYTES;
    store->spare_slots = NCUD_SPARE_SLOTS;
    return 0;
}

static void put_u16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The whole part in one write. Not kill-safe: a write cut short leaves part 0 mixed.
static int write_back(ncud_dictionary* store) {
    const uint32_t n = store->count, s = store->area_size;
    const uint64_t total = NCUD_STORE_FIXED + static_cast<uint64_t>(s) + 8ull * n;
    if (total > UINT32_MAX) return -1;
    uint8_t* buffer = static_cast<uint8_t*>(nerith_malloc(total));
    if (buffer == nullptr) return -1;
    put_u16(buffer, store->counter);
    put_u16(buffer + 2, store->id);
    std::memcpy(buffer + 4, store->area, s);
    uint8_t* p = buffer + 4 + s;
    for (uint32_t i = 0; i < n; ++i) ncud_put_u32(p + 4 * i, store->index_a[i]);
    for (uint32_t i = 0; i < n; ++i) ncud_put_u32(p + 4 * (n + i), store->index_b[i]);
    ncud_put_u32(p + 8 * n, n);
    ncud_put_u32(p + 8 * n + 4, s);
    int written = vq_ram_write(store->ram, kStorePart, buffer, static_cast<uint32_t>(total), 0);
    nerith_free(buffer);
    return written == static_cast<int>(total) ? 0 : -1;
}

// After a failed write-back memory goes back to what the file holds.
static int commit(ncud_dictionary* store) {
    if (write_back(store) == 0) return 0;
    read_store(store);
    return -1;
}

static int write_head(ncud_dictionary* store) {
    uint8_t head[4];
    put_u16(head, store->counter);
    put_u16(head + 2, store->id);
    return vq_ram_write(store->ram, kStorePart, head, 4, 0) == 4 ? 0 : -1;
}

// ---- load, close, reload ----

ncud_dictionary* NCUD_load(dictionary_file* file, int is_cell, uint32_t cell_index) {
    if (file == nullptr) return nullptr;
    ncud_dictionary* store = static_cast<ncud_dictionary*>(nerith_malloc(sizeof(ncud_dictionary)));
    if (store == nullptr) return nullptr;
    std::memset(store, 0, sizeof(*store));
    store->results =
        static_cast<ncud_result*>(nerith_malloc(sizeof(ncud_result) * NCUD_RESULT_RECORDS));
    if (store->results != nullptr) {
        std::memset(store->results, 0, sizeof(ncud_result) * NCUD_RESULT_RECORDS);
        store->results_used = NCUD_RESULT_RECORDS;
    }
    store->ram = vq_ram_init_by_img(file);
    store->is_cell = is_cell ? 1 : 0;
    store->cell_index = cell_index;
    // The role test carries no trace: the engine's trace writes nothing.
    bool ok = store->results != nullptr && store->ram != nullptr &&
              (file->role == VQ_UsrFile || file->role == VQ_CellFile) && read_store(store) == 0;
    if (ok && !is_cell) {
        uint32_t counter = (store->counter + 1u) % 65536u;
        if (counter == NCUD_COUNTER_LIMIT) counter = 0;
        store->counter = static_cast<uint16_t>(counter);
        store->id = store->counter;
        ok = write_head(store) == 0;
    }
    if (!ok) {
        NCUD_close(store);
        return nullptr;
    }
    store->result_count = 0;
    return store;
}

void NCUD_close(ncud_dictionary* store) {
    if (store == nullptr) return;
    if (store->results != nullptr) {
        for (uint32_t i = 0; i < NCUD_RESULT_RECORDS; ++i) nerith_free(store->results[i].path);
    }
    nerith_free(store->results);
    nerith_free(store->chain_heads);
    vq_ram_deinit(store->ram);
    nerith_free(store->area);
    nerith_free(store->index_a);
    nerith_free(store->index_b);
    nerith_free(store);
}

int NCUD_check_image_match(dictionary_file* file) {
    if (file == nullptr) return 0;
    uint8_t word[4];
    if (file->storage_kind == VQ_STORAGE_STREAM) {
        long position = store_file_seek(file, 0, VQ_SEEK_CUR);
        store_file_seek(file, 32, VQ_SEEK_SET);
        int read = store_file_read(word, 4, file);
        store_file_seek(file, position, VQ_SEEK_SET);
        if (read != 4) return 0;
    } else if (file->storage_kind == VQ_STORAGE_MEMORY) {
        if (file->data.bytes == nullptr || file->size < 36) return 0;
        std::memcpy(word, file->data.bytes + 32, 4);
    } else {
        return 0;
    }
    return ncud_get_u32(word) == 4 ? 1 : 0;
}

int NCUD_check_reload(ncud_dictionary* store) {
    if (store == nullptr) return 0;
    uint8_t head[4];
    if (vq_ram_read(store->ram, kStorePart, head, 4, 0) != 4) return 0;
    uint16_t counter = static_cast<uint16_t>(head[0] | head[1] << 8);
    uint16_t id = static_cast<uint16_t>(head[2] | head[3] << 8);
    if (counter != store->counter) {
        store->counter = counter;
    } else if (id == store->id) {
        return 0;
    }
    uint16_t own = store->id;
    uint8_t mine[2];
    put_u16(mine, own);
    vq_ram_write(store->ram, kStorePart, mine, 2, 2);
    read_store(store);
    store->id = own;
    return 0;
}

uint16_t NCUD_get_counter(const ncud_dictionary* store) {
    return store->counter;
}

uint16_t NCUD_get_id(const ncud_dictionary* store) {
    return store->id;
}

// ---- lemma fields ----

int64_t ncud_lemma_offset(const ncud_dictionary* store, uint32_t position, int mode) {
    uint32_t offset;
    if (mode == NCUD_INDEX_A || mode == NCUD_INDEX_B) {
        if (position >= store->count) return -1;
        offset = mode == NCUD_INDEX_A ? store->index_a[position] : store->index_b[position];
    } else {
        offset = position;
    }
    if (ncud_lemma_at(store, offset) == nullptr) return -1;
    return offset;
}

const uint8_t* ncud_lemma_at(const ncud_dictionary* store, uint32_t offset) {
    uint32_t s = store->area_size;
    if (offset > s || s - offset < NCUD_LEMMA_HEAD) return nullptr;
    const uint8_t* lemma = store->area + offset;
    if (s - offset < ncud_lemma_size(ncud_lemma_chars(lemma))) return nullptr;
    return lemma;
}

static const uint8_t* lemma_of(const ncud_dictionary* store, uint32_t position, int mode) {
    int64_t offset = ncud_lemma_offset(store, position, mode);
    return offset < 0 ? nullptr : store->area + offset;
}

uint32_t get_lemma_length(const ncud_dictionary* store, uint32_t position, int mode) {
    const uint8_t* lemma = lemma_of(store, position, mode);
    return lemma == nullptr ? 0 : ncud_lemma_chars(lemma);
}

uint32_t get_lemma_priority(const ncud_dictionary* store, uint32_t position, int mode) {
    const uint8_t* lemma = lemma_of(store, position, mode);
    return lemma == nullptr ? 0 : static_cast<uint32_t>(lemma[0] >> 4) << 8 | lemma[1];
}

uint32_t ncud_get_priority(const ncud_dictionary* store, uint32_t position, int mode) {
    return get_lemma_priority(store, position, mode);
}

uint32_t get_lemma_tag(const ncud_dictionary* store, uint32_t position, int mode) {
    const uint8_t* lemma = lemma_of(store, position, mode);
    return lemma == nullptr ? 0 : lemma[2];
}

int is_lemma_removed(const ncud_dictionary* store, uint32_t position, int mode) {
    const uint8_t* lemma = lemma_of(store, position, mode);
    return lemma == nullptr ? 1 : ncud_lemma_removed(lemma);
}

void ncud_get_phrase(const ncud_dictionary* store, uint32_t offset, uint32_t length,
                     vqunicode_t* out) {
    const uint8_t* lemma = ncud_lemma_at(store, offset);
    uint32_t n = 0;
    if (lemma != nullptr && ncud_lemma_size(length) <= store->area_size - offset) {
        for (; n < length; ++n) out[n] = lemma_unit(lemma, length, n);
    }
    out[n] = 0;
}

static void set_priority_bytes(uint8_t* lemma, uint32_t priority) {
    lemma[0] = static_cast<uint8_t>((lemma[0] & 0x0F) | ((priority >> 8) & 0x0F) << 4);
    lemma[1] = static_cast<uint8_t>(priority);
}

static uint32_t clamp_priority(int64_t priority) {
    if (priority < 0) return 0;
    return priority > NCUD_MAX_PRIORITY ? static_cast<uint32_t>(NCUD_MAX_PRIORITY)
                                        : static_cast<uint32_t>(priority);
}

int ncud_set_priority(ncud_dictionary* store, uint32_t position, int mode, int32_t priority) {
    int64_t offset = ncud_lemma_offset(store, position, mode);
    if (offset < 0) return -1;
    set_priority_bytes(store->area + offset, clamp_priority(priority));
    return commit(store);
}

// ---- find ----

// First index-B position whose characters are not below the word.
static uint32_t lower_bound_b(const ncud_dictionary* store, const vqunicode_t* word,
                              uint32_t length) {
    uint32_t lo = 0, hi = store->count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (compare_lemma_word(store->area + store->index_b[mid], word, length) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

static bool is_image_candidate(uint32_t idx) {
    return idx != 0 && idx >> 28 == 0;
}

static const ncud_dictionary* cell_of(const ncud_context* handle, uint32_t tag) {
    if (handle == nullptr || handle->cells == nullptr || tag < NCUD_CELL_TAG_BASE) return nullptr;
    uint32_t id = tag - NCUD_CELL_TAG_BASE;
    for (uint32_t i = 0; i < handle->cell_count; ++i) {
        if (handle->cell_ids[i] == id) return handle->cells[i];
    }
    return nullptr;
}

// The codes of the lemma an idx names in `store`, when its characters are the word's.
static bool lemma_codes(const ncud_dictionary* store, uint32_t idx, const vqunicode_t* word,
                        uint32_t length, uint8_t* out_codes) {
    if (store == nullptr) return false;
    const uint8_t* lemma = ncud_lemma_at(store, idx & NCUD_HANDLE_OFFSET_MASK);
    if (lemma == nullptr || ncud_lemma_chars(lemma) != length) return false;
    if (compare_lemma_word(lemma, word, length) != 0) return false;
    std::memcpy(out_codes, lemma + NCUD_LEMMA_HEAD, 2 * length);
    return true;
}

static bool image_codes(const ncud_context* handle, const candidate_item* item, int zhuyin,
                        uint8_t* out_codes) {
    if (handle == nullptr || handle->image == nullptr) return false;
    int found = 0;
    return ncd_dict_lookup(handle->image, handle->main_store, item, 0, 0, nullptr, nullptr,
                           out_codes, zhuyin, item->idx, &found, nullptr) == 1 &&
           found == 1;
}

static bool lemma_qualifies(const uint8_t* lemma, const candidate_item* item, int tag_check,
                            const uint8_t* codes, uint32_t length) {
    if (ncud_lemma_removed(lemma)) return false;
    if (tag_check && (lemma[2] & 0x0F) != (item->tag & 0x0F)) return false;
    if (codes != nullptr && std::memcmp(lemma + NCUD_LEMMA_HEAD, codes, 2 * length) != 0) {
        return false;
    }
    return true;
}

static int32_t find_lemma(const ncud_context* handle, ncud_dictionary* store,
                          const candidate_item* item, int tag_check, int mode, int lookup_option) {
    const uint32_t length = word_length(item->word);
    if (length == 0 || length > NCUD_MAX_CHARS || store->count == 0) return -1;
    uint8_t code_bytes[2 * NCUD_MAX_CHARS];
    const uint8_t* codes = nullptr;
    if (is_image_candidate(item->idx)) {
        if (image_codes(handle, item, lookup_option, code_bytes)) codes = code_bytes;
    } else if (ncud_idx_names_cell_lemma(item->idx, item->tag)) {
        if (lemma_codes(cell_of(handle, item->tag), item->idx, item->word, length, code_bytes)) {
            codes = code_bytes;
        }
    }
    const uint32_t first = lower_bound_b(store, item->word, length);
    uint32_t last = first;
    while (last < store->count &&
           compare_lemma_word(store->area + store->index_b[last], item->word, length) == 0) {
        ++last;
    }
    if (first == last) return -1;
    // A user lemma is tried first under the same tests, its codes not compared.
    if (ncud_idx_names_user_lemma(item->idx, item->tag)) {
        uint32_t offset = item->idx & NCUD_HANDLE_OFFSET_MASK;
        const uint8_t* lemma = ncud_lemma_at(store, offset);
        if (lemma != nullptr && ncud_lemma_chars(lemma) == length &&
            compare_lemma_word(lemma, item->word, length) == 0 &&
            lemma_qualifies(lemma, item, tag_check, nullptr, length)) {
            if (mode == NCUD_INDEX_B) {
                for (uint32_t i = first; i < last; ++i) {
                    if (store->index_b[i] == offset) return static_cast<int32_t>(i);
                }
            } else {
                for (uint32_t i = 0; i < store->count; ++i) {
                    if (store->index_a[i] == offset) return static_cast<int32_t>(i);
                }
            }
        }
    }
    if (mode == NCUD_INDEX_B) {
        for (uint32_t i = first; i < last; ++i) {
            if (lemma_qualifies(store->area + store->index_b[i], item, tag_check, codes, length)) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    for (uint32_t i = 0; i < store->count; ++i) {
        const uint8_t* lemma = store->area + store->index_a[i];
        if (ncud_lemma_chars(lemma) == length &&
            compare_lemma_word(lemma, item->word, length) == 0 &&
            lemma_qualifies(lemma, item, tag_check, codes, length)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t NCUD_contains(const ncud_context* handle, ncud_dictionary* store,
                      const candidate_item* item, int tag_check, int mode, int lookup_option) {
    if (store == nullptr || item == nullptr) return -1;
    return find_lemma(handle, store, item, tag_check, mode, lookup_option);
}

// ---- add, remove ----

static bool derive_codes(const ncud_context* handle, const ncud_dictionary* store,
                         const candidate_item* item, uint32_t length, const vqunicode_t* evidence,
                         int spelled_match, int zhuyin, uint8_t* out_codes) {
    if (is_image_candidate(item->idx) && item->tag == 2 &&
        image_codes(handle, item, zhuyin, out_codes)) {
        return true;
    }
    if (evidence != nullptr && evidence[0] != 0 && handle != nullptr && handle->image != nullptr) {
        std::memset(out_codes, 0, 2 * length);
        int matched =
            spelled_match
                ? ncud_match_evidence(handle, out_codes, item->word, evidence, 0, 0)
                : ncud_match_segments(handle, out_codes, static_cast<int>(length), evidence);
        if (matched == 0) return true;
    }
    return ncud_codes_from_chars(handle, store, out_codes, item->idx, item->word, item->tag) == 1;
}

static uint32_t add_priority(const candidate_item* item, int raw_priority) {
    if (raw_priority) return clamp_priority(static_cast<uint16_t>(item->priority));
    if (item->priority >= 0 && item->priority <= 7) {
        return clamp_priority(convert_pri7_to_pri255(item->priority));
    }
    return 4;
}

int32_t NCUD_add_word(const ncud_context* handle, ncud_dictionary** store_slot,
                      const candidate_item* item, const vqunicode_t* evidence, int raw_priority,
                      int spelled_match, int skip_existing_check, int32_t* out_position,
                      int out_in_b, int lookup_option) {
    if (store_slot == nullptr || *store_slot == nullptr || item == nullptr) return -1;
    ncud_dictionary* store = *store_slot;
    const uint32_t length = word_length(item->word);
    if (length == 0 || length > NCUD_MAX_CHARS) return -1;
    uint8_t codes[2 * NCUD_MAX_CHARS];
    if (!derive_codes(handle, store, item, length, evidence, spelled_match, lookup_option, codes)) {
        return -1;
    }
    if (!skip_existing_check) {
        for (uint32_t i = lower_bound_b(store, item->word, length); i < store->count; ++i) {
            const uint8_t* lemma = store->area + store->index_b[i];
            if (compare_lemma_word(lemma, item->word, length) != 0) break;
            if (lemma_qualifies(lemma, item, 1, codes, length)) return -2;
        }
    }
    const uint32_t priority = add_priority(item, raw_priority);
    const uint32_t size = ncud_lemma_size(length);
    if (store->spare_slots == 0 || store->spare_bytes <= size - 1) {
        if (read_store(store) != 0) return -1;
    }
    if (store->area_size > NCUD_HANDLE_OFFSET_MASK - size) return -1;  // past what a handle names
    store->spare_slots -= 1;
    store->spare_bytes -= size;
    const uint32_t offset = store->area_size;
    uint8_t* lemma = store->area + offset;
    std::memset(lemma, 0, size);
    lemma[0] = static_cast<uint8_t>(length);
    set_priority_bytes(lemma, priority);
    lemma[2] = static_cast<uint8_t>(item->tag);
    std::memcpy(lemma + NCUD_LEMMA_HEAD, codes, 2 * length);
    for (uint32_t i = 0; i < length; ++i) {
        lemma[NCUD_LEMMA_HEAD + 2 * length + 2 * i] = static_cast<uint8_t>(item->word[i]);
        lemma[NCUD_LEMMA_HEAD + 2 * length + 2 * i + 1] = static_cast<uint8_t>(item->word[i] >> 8);
    }
    store->area_size += size;
    ncud_index_insert(store->area, store->index_a, store->count, offset, ncud_compare_codes);
    ncud_index_insert(store->area, store->index_b, store->count, offset, ncud_compare_chars);
    store->count += 1;
    if (commit(store) != 0) return -1;
    if (out_position != nullptr) {
        const uint32_t* index = out_in_b ? store->index_b : store->index_a;
        for (uint32_t i = 0; i < store->count; ++i) {
            if (index[i] == offset) *out_position = static_cast<int32_t>(i);
        }
    }
    if (handle != nullptr && handle->add_user_word != nullptr) {
        vqunicode_t text[NCUD_WORD_TEXT_ROOM];
        if (ncud_word_text(handle, store, offset, 1, text) >= 0) {
            handle->add_user_word(handle->add_user_word_target, text, offset);
        }
    }
    return static_cast<int32_t>(offset);
}

int NCUD_remove(ncud_dictionary* store, const candidate_item* item) {
    if (store == nullptr || item == nullptr) return 2;
    const uint32_t length = word_length(item->word);
    int marked = 0;
    for (uint32_t i = lower_bound_b(store, item->word, length); i < store->count; ++i) {
        uint8_t* lemma = store->area + store->index_b[i];
        if (compare_lemma_word(lemma, item->word, length) != 0) break;
        if (ncud_lemma_removed(lemma)) continue;
        lemma[7] |= 1;
        ++marked;
    }
    if (marked == 0) return 2;
    return commit(store);
}

int32_t ncud_get_dn(const ncud_context* handle, ncud_dictionary** store_slot,
                    const candidate_item* item, int add_if_missing, int lookup_option) {
    if (store_slot == nullptr || *store_slot == nullptr) return -1;
    int32_t position = find_lemma(handle, *store_slot, item, 0, NCUD_INDEX_A, lookup_option);
    if (position < 0) {
        if (!add_if_missing) return -1;
        if (NCUD_add_word(handle, store_slot, item, nullptr, 0, 0, 0, &position, 0, lookup_option) <
            0) {
            return -1;
        }
    }
    return static_cast<int32_t>(NCUD_LEMMA_HANDLE |
                                ((*store_slot)->index_a[position] & NCUD_HANDLE_OFFSET_MASK));
}

int ncud_phrase_iter_next(void*) {
    return 0;
}

void ncud_phrase_iter_close(void*) {}
