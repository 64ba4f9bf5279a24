/*
 * Rewrites an old single-store file in place as a four-part RAM image. ncud_upgrade checks the
 * header, read_old loads the area and index A, build_image packs the kept lemmas into a new image
 * in memory, and write_flushed puts that image and then the two version strings into the file. The
 * old data is read completely and its store closed before the first write, since the image goes
 * over the same bytes.
 */
#include "dictionary/chinese/ncud_upgrade.h"

#include <cstring>

#include "dictionary/chinese/ncud_store.h"
#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"

namespace {

const uint32_t kDataOffset = 32;
const uint32_t kOldArea = 36;  // counter and id come first
const uint32_t kParts = 4;
const uint32_t kRamTable = 12 + 12 * kParts;
const uint32_t kLearningKeyPart = 18136;
const uint32_t kLearningFollowerPart = 4;
const uint32_t kLearningFirstFree = 1987;  // next free key record of an empty learning store
const uint32_t kStructVersionAt = 10;
const uint32_t kDataVersionAt = 18;
const uint32_t kStructFieldAt = 8;  // "s="
const uint32_t kDataFieldAt = 16;   // "d="
const char kStructVersion[] = "5.008";
const char kDataVersion[] = "20120918";

struct old_store {
    uint32_t count;
    uint32_t area_size;
    uint8_t* area;
    uint32_t* index_a;
};

// Reads and checks the old store: file size = round4(36 + S) + 8n + 8, every index-A entry a
// lemma inside the area.
int read_old(image_store* store, uint32_t size, old_store* out) {
    if (size < kOldArea + 8) return -1;
    uint8_t trailer[8];
    if (store->read(trailer, 8, size - 8, store) != 8) return -1;
    const uint32_t n = ncud_get_u32(trailer), s = ncud_get_u32(trailer + 4);
    // Worked in 64 bits so that large trailer values cannot wrap and match by chance. Two 16-byte
    // lemmas give s = 32 and n = 2: the index starts at 68, and 68 + 16 + 8 is a file of 92 bytes.
    // The equality also bounds s and n by the file size for the allocations and reads below.
    const uint64_t index_at = (kOldArea + static_cast<uint64_t>(s) + 3) / 4 * 4;
    if (index_at + 8ull * n + 8 != size) return -1;
    out->count = n;
    out->area_size = s;
    // Stored in *out at once, so the caller can free both buffers even when this method fails.
    out->area = static_cast<uint8_t*>(nerith_malloc(s + 1));
    out->index_a = static_cast<uint32_t*>(nerith_malloc(4ull * n + 4));
    uint8_t* raw = static_cast<uint8_t*>(nerith_malloc(4ull * n + 4));
    bool ok = out->area != nullptr && out->index_a != nullptr && raw != nullptr &&
              (s == 0 || store->read(out->area, s, kOldArea, store) == static_cast<int>(s)) &&
              (n == 0 || store->read(raw, 4 * n, static_cast<uint32_t>(index_at), store) ==
                             static_cast<int>(4 * n));
    if (ok) {
        for (uint32_t i = 0; i < n; ++i) out->index_a[i] = ncud_get_u32(raw + 4 * i);
        // build_image follows these offsets without checks of its own, so a bad entry must stop
        // the upgrade here.
        ok = ncud_index_fits(out->area, s, out->index_a, n) != 0;
    }
    nerith_free(raw);
    return ok ? 0 : -1;
}

// The new RAM image (everything from offset 32) for the kept lemmas.
uint8_t* build_image(const old_store* old, uint32_t old_size, uint32_t* out_length) {
    // The old bytes after the header become the capacity of part 0. For the 92-byte file that is
    // 60, just what its two lemmas need: 12 + 32 + 16.
    const uint32_t capacity0 = old_size - kDataOffset;
    const uint32_t length = kRamTable + capacity0 + kLearningKeyPart + kLearningFollowerPart;
    uint8_t* image = static_cast<uint8_t*>(nerith_malloc(length));
    uint32_t* a = static_cast<uint32_t*>(nerith_malloc(4ull * old->count + 4));
    uint32_t* b = static_cast<uint32_t*>(nerith_malloc(4ull * old->count + 4));
    if (image == nullptr || a == nullptr || b == nullptr) {
        nerith_free(image);
        nerith_free(a);
        nerith_free(b);
        return nullptr;
    }
    // The zeros serve as counter and id, the unused rest of part 0, and the learning parts apart
    // from the one value set below.
    std::memset(image, 0, length);
    uint8_t* part0 = image + kRamTable;
    uint8_t* area = part0 + 4;  // counter 0, id 0
    uint32_t n = 0, s = 0;
    for (uint32_t i = 0; i < old->count; ++i) {
        const uint8_t* lemma = old->area + old->index_a[i];
        if (ncud_lemma_removed(lemma) || lemma[2] == 7) continue;
        const uint32_t size = ncud_lemma_size(ncud_lemma_chars(lemma));
        // The copy comes first because the inserts compare records in the new area. Both indexes
        // take the new offset s, as dropped lemmas shift those that follow.
        std::memcpy(area + s, lemma, size);
        ncud_index_insert(area, a, n, s, ncud_compare_codes);
        ncud_index_insert(area, b, n, s, ncud_compare_chars);
        s += size;
        ++n;
    }
    // Kept lemmas are a subset of the old ones: 12 + S' + 8n' fits the old size - 32.
    uint8_t* p = area + s;
    for (uint32_t i = 0; i < n; ++i) ncud_put_u32(p + 4 * i, a[i]);
    for (uint32_t i = 0; i < n; ++i) ncud_put_u32(p + 4 * (n + i), b[i]);
    ncud_put_u32(p + 8 * n, n);
    ncud_put_u32(p + 8 * n + 4, s);
    nerith_free(a);
    nerith_free(b);

    ncud_put_u32(image, kParts);
    ncud_put_u32(image + 4, 0);
    ncud_put_u32(image + 8, length);
    // The 12 covers counter and id (4 bytes) and the trailer (8).
    const uint32_t used[kParts] = {12 + s + 8 * n, 0, kLearningKeyPart, kLearningFollowerPart};
    const uint32_t capacity[kParts] = {capacity0, 0, kLearningKeyPart, kLearningFollowerPart};
    uint32_t offset = kRamTable;
    for (uint32_t i = 0; i < kParts; ++i) {
        ncud_put_u32(image + 12 + 12 * i, offset);
        ncud_put_u32(image + 16 + 12 * i, used[i]);
        ncud_put_u32(image + 20 + 12 * i, capacity[i]);
        offset += capacity[i];
    }
    // Part 1 has no capacity, so part 2 starts right after part 0.
    uint8_t* key_part = image + kRamTable + capacity0;
    ncud_put_u32(key_part, kLearningFirstFree);
    *out_length = length;
    return image;
}

// Writes and flushes through a store of its own: 0 or -1.
int write_flushed(dictionary_file* file, const void* bytes, uint32_t length, uint32_t offset) {
    image_store* store = store_open(file, kDataOffset, 0);
    if (store == nullptr) return -1;
    int written = store->write == nullptr ? -1 : store->write(bytes, length, offset, store);
    // Closed even after a failed write, and its result counts: success needs the full length and a
    // good close.
    int closed = store_close(store);
    return written == static_cast<int>(length) && closed == 0 ? 0 : -1;
}

// The versions are patched at fixed bytes: a header whose fields sit elsewhere is not ours to
// rewrite.
bool header_has_fixed_fields(image_store* store) {
    uint8_t header[kDataOffset];
    if (store->read(header, kDataOffset, 0, store) != static_cast<int>(kDataOffset)) return false;
    return header[kStructFieldAt] == 's' && header[kStructFieldAt + 1] == '=' &&
           header[kDataFieldAt] == 'd' && header[kDataFieldAt + 1] == '=';
}

}  // namespace

int ncud_upgrade(dictionary_file* file) {
    if (file == nullptr) return -1;
    image_store* store = store_open(file, kDataOffset, 0);
    if (store == nullptr) return -1;
    const uint32_t old_size = file->size;
    // Null pointers let the frees below run on every path, including a header turned down before
    // anything is loaded.
    old_store old = {0, 0, nullptr, nullptr};
    uint8_t* image = nullptr;
    uint32_t length = 0;
    int result = header_has_fixed_fields(store) ? read_old(store, old_size, &old) : -1;
    store_close(store);
    if (result == 0) {
        image = build_image(&old, old_size, &length);
        if (image == nullptr) result = -1;
    }
    nerith_free(old.area);
    nerith_free(old.index_a);
    // The body first, the versions last: a failure leaves the header at the old version.
    if (result == 0) result = write_flushed(file, image, length, kDataOffset);
    nerith_free(image);
    // Lengths 5 and 8 leave out the strings' terminators, so the header byte after each version
    // stays as it is.
    if (result == 0) result = write_flushed(file, kStructVersion, 5, kStructVersionAt);
    if (result == 0) result = write_flushed(file, kDataVersion, 8, kDataVersionAt);
    return result;
}
