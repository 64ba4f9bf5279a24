#include "dictionary/vq_ram.h"

#include <cstring>

#include "dictionary/dictionary_records.h"
#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"

// Count, zero word and total size before the entries.
static const uint32_t kHeaderWords = 12;

static inline uint32_t get_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

static inline void put_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

static inline uint32_t table_bytes(uint32_t count) {
    return kHeaderWords + VQ_RAM_PART_ENTRY_SIZE * count;
}

// Another record on the same host file may have grown it; the host knows the real length.
static void refresh_stream_size(dictionary_file* file) {
    if (file->storage_kind != VQ_STORAGE_STREAM || file->data.file == nullptr) return;
    long end = store_file_seek(file, 0, VQ_SEEK_END);
    if (end > static_cast<long>(file->size) && end <= static_cast<long>(UINT32_MAX)) {
        file->size = static_cast<uint32_t>(end);
    }
}

// A failed write may leave the record claiming bytes the host never wrote (the record follows
// the position, which a seek past the end has already moved).
static void resync_stream_size(dictionary_file* file) {
    if (file->storage_kind != VQ_STORAGE_STREAM || file->data.file == nullptr) return;
    long end = store_file_seek(file, 0, VQ_SEEK_END);
    if (end >= 0 && end <= static_cast<long>(UINT32_MAX)) file->size = static_cast<uint32_t>(end);
}

// Rewrites the table after a failed growth or write, so the file says where every part is.
static void rewrite_after_failure(vq_ram* ram) {
    resync_stream_size(ram->store->file);
    vq_ram_rewrite(ram);
}

// The entries in `raw` describe parts that lie in order behind the table, none overlapping
// the next, each using no more than it holds, all inside the file but for the unused rest of
// the last part's capacity (a write that grows the last part extends the file only as far as
// it writes, which leaves less than one growth step of room beyond the file). More room than
// that is damage: moving or enlarging it would write that much to the file.
static bool table_fits(const uint8_t* raw, uint32_t count, uint32_t file_size) {
    if (file_size < VQ_RAM_BASE || file_size - VQ_RAM_BASE < table_bytes(count)) return false;
    const uint64_t limit = file_size - VQ_RAM_BASE;
    uint64_t previous_end = table_bytes(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = raw + kHeaderWords + VQ_RAM_PART_ENTRY_SIZE * i;
        uint64_t offset = get_u32(entry);
        uint64_t used = get_u32(entry + 4);
        uint64_t capacity = get_u32(entry + 8);
        if (used > capacity || offset < previous_end) return false;
        if (VQ_RAM_BASE + offset + capacity > UINT32_MAX) return false;
        if (i + 1 == count &&
            (offset + used > limit || offset + capacity >= limit + VQ_RAM_GROWTH_STEP)) {
            return false;
        }
        previous_end = offset + capacity;
    }
    return true;
}

static void decode_table(const uint8_t* raw, vq_ram* ram) {
    for (uint32_t i = 0; i < ram->part_count; ++i) {
        const uint8_t* entry = raw + kHeaderWords + VQ_RAM_PART_ENTRY_SIZE * i;
        ram->parts[i].offset = get_u32(entry);
        ram->parts[i].used = get_u32(entry + 4);
        ram->parts[i].capacity = get_u32(entry + 8);
    }
}

// Reads the header words and the table into ram->raw and checks them against the file.
static bool read_table(vq_ram* ram) {
    image_store* store = ram->store;
    uint32_t length = table_bytes(ram->part_count);
    if (store->read(ram->raw, length, VQ_RAM_BASE, store) != static_cast<int>(length)) {
        return false;
    }
    if (get_u32(ram->raw) != ram->part_count) return false;
    if (table_fits(ram->raw, ram->part_count, store->file->size)) return true;
    uint32_t known = store->file->size;
    refresh_stream_size(store->file);
    return store->file->size != known && table_fits(ram->raw, ram->part_count, store->file->size);
}

vq_ram* vq_ram_init_by_img(dictionary_file* file) {
    if (file == nullptr) return nullptr;
    image_store* store = store_open(file, VQ_RAM_BASE, 0);
    if (store == nullptr) return nullptr;
    refresh_stream_size(file);
    uint8_t count_bytes[4];
    if (file->size < VQ_RAM_TABLE_OFFSET || store->read(count_bytes, 4, VQ_RAM_BASE, store) != 4) {
        store_close(store);
        return nullptr;
    }
    uint32_t count = get_u32(count_bytes);
    if (count > (file->size - VQ_RAM_TABLE_OFFSET) / VQ_RAM_PART_ENTRY_SIZE) {
        store_close(store);
        return nullptr;
    }
    vq_ram* ram = static_cast<vq_ram*>(nerith_malloc(sizeof(vq_ram)));
    if (ram == nullptr) {
        store_close(store);
        return nullptr;
    }
    std::memset(ram, 0, sizeof(*ram));
    ram->part_count = count;
    ram->base = VQ_RAM_BASE;
    ram->store = store;
    ram->parts = static_cast<ram_part*>(nerith_malloc(sizeof(ram_part) * (count ? count : 1)));
    ram->raw = static_cast<uint8_t*>(nerith_malloc(table_bytes(count)));
    if (ram->parts == nullptr || ram->raw == nullptr || !read_table(ram)) {
        vq_ram_deinit(ram);
        return nullptr;
    }
    decode_table(ram->raw, ram);
    ram->total_size = file->size - VQ_RAM_BASE;
    return ram;
}

void vq_ram_deinit(vq_ram* ram) {
    if (ram == nullptr) return;
    nerith_free(ram->parts);
    nerith_free(ram->raw);
    store_close(ram->store);
    nerith_free(ram);
}

int vq_ram_reload(vq_ram* ram) {
    if (ram == nullptr) return -1;
    if (!read_table(ram)) return -1;
    decode_table(ram->raw, ram);
    return 0;
}

int vq_ram_rewrite(vq_ram* ram) {
    if (ram == nullptr) return -1;
    image_store* store = ram->store;
    ram->total_size = store->file->size - VQ_RAM_BASE;
    uint8_t* raw = ram->raw;
    put_u32(raw, ram->part_count);
    put_u32(raw + 4, 0);
    put_u32(raw + 8, ram->total_size);
    for (uint32_t i = 0; i < ram->part_count; ++i) {
        uint8_t* entry = raw + kHeaderWords + VQ_RAM_PART_ENTRY_SIZE * i;
        put_u32(entry, ram->parts[i].offset);
        put_u32(entry + 4, ram->parts[i].used);
        put_u32(entry + 8, ram->parts[i].capacity);
    }
    uint32_t length = table_bytes(ram->part_count);
    return store->write(raw, length, VQ_RAM_BASE, store) == static_cast<int>(length) ? 0 : -1;
}

uint32_t vq_ram_growth(uint32_t capacity, uint32_t need) {
    // Room for exactly the capacity also takes a step: a full part is grown before it is used.
    if (need <= capacity) return VQ_RAM_GROWTH_STEP;
    uint64_t steps =
        (static_cast<uint64_t>(need - capacity) + VQ_RAM_GROWTH_STEP - 1) / VQ_RAM_GROWTH_STEP;
    uint64_t growth = steps * VQ_RAM_GROWTH_STEP;
    return growth > UINT32_MAX ? 0 : static_cast<uint32_t>(growth);
}

// Puts the original bytes back where a failed move may have written over them.
static void restore_block(image_store* store, const uint8_t* bytes, uint32_t offset,
                          uint32_t length) {
    if (length > 0) store->write(bytes, length, offset, store);
}

uint32_t vq_ram_shift_block(image_store* store, uint32_t offset, uint32_t length, uint32_t shift) {
    if (store == nullptr || store->write == nullptr || length == 0) return 0;
    if (static_cast<uint64_t>(offset) + shift + length > UINT32_MAX) return 0;
    uint32_t size = length > shift ? length : shift;
    uint8_t* buffer = static_cast<uint8_t*>(nerith_malloc(size));
    if (buffer == nullptr) return 0;
    std::memset(buffer, 0, size);
    // The unused end of the last part may lie beyond the file; it moves as zeros.
    uint32_t file_size = store->file->size;
    uint32_t present = offset >= file_size ? 0 : file_size - offset;
    if (present > length) present = length;
    uint32_t result = 0;
    if (present == 0 || store->read(buffer, present, offset, store) == static_cast<int>(present)) {
        if (store->write(buffer, length, offset + shift, store) != static_cast<int>(length)) {
            restore_block(store, buffer, offset, present);
        } else {
            uint8_t* kept = nullptr;
            if (present > 0) {
                // The zeros may overwrite the only good copy if their write fails halfway.
                kept = static_cast<uint8_t*>(nerith_malloc(present));
                if (kept != nullptr) std::memcpy(kept, buffer, present);
            }
            if (present == 0 || kept != nullptr) {
                std::memset(buffer, 0, shift);
                if (store->write(buffer, shift, offset, store) == static_cast<int>(shift)) {
                    result = length;
                } else {
                    restore_block(store, kept, offset, present);
                }
            }
            nerith_free(kept);
        }
    }
    nerith_free(buffer);
    return result;
}

static inline bool valid_part(const vq_ram* ram, uint32_t part) {
    return ram != nullptr && part < ram->part_count;
}

// Gives the part room for `need` bytes by moving every later part back (last first) and marks
// them used. On a failed move the parts moved so far stay moved and the table on file says so.
static bool make_room(vq_ram* ram, uint32_t part, uint64_t need) {
    ram_part* target = &ram->parts[part];
    if (need > UINT32_MAX) return false;
    if (need <= target->capacity) {
        if (need > target->used) target->used = static_cast<uint32_t>(need);
        return true;
    }
    uint32_t growth = vq_ram_growth(target->capacity, static_cast<uint32_t>(need));
    const ram_part& last = ram->parts[ram->part_count - 1];
    if (growth == 0 ||
        static_cast<uint64_t>(VQ_RAM_BASE) + last.offset + last.capacity + growth > UINT32_MAX) {
        return false;
    }
    for (uint32_t j = ram->part_count - 1; j > part; --j) {
        ram_part* later = &ram->parts[j];
        if (later->capacity > 0 && vq_ram_shift_block(ram->store, VQ_RAM_BASE + later->offset,
                                                      later->capacity, growth) == 0) {
            rewrite_after_failure(ram);
            return false;
        }
        later->offset += growth;
    }
    target->capacity += growth;
    target->used = static_cast<uint32_t>(need);
    return true;
}

// A write that failed after its part grew: the part claims no bytes it does not hold. Later
// parts that moved stay where they are, behind a gap.
static void forget_growth(vq_ram* ram, uint32_t part, const ram_part& before) {
    ram->parts[part].used = before.used;
    ram->parts[part].capacity = before.capacity;
}

int vq_ram_read_no_reload(vq_ram* ram, uint32_t part, void* dst, uint32_t length, uint32_t offset) {
    if (!valid_part(ram, part)) return -1;
    uint64_t at = static_cast<uint64_t>(VQ_RAM_BASE) + ram->parts[part].offset + offset;
    if (at > UINT32_MAX) return -1;
    return ram->store->read(dst, length, static_cast<uint32_t>(at), ram->store);
}

uint32_t vq_ram_read_bits_no_reload(vq_ram* ram, uint32_t part, uint32_t bit, uint32_t width) {
    if (!valid_part(ram, part)) return 0;
    uint64_t at = (static_cast<uint64_t>(VQ_RAM_BASE) + ram->parts[part].offset) * 8 + bit;
    if (at > UINT32_MAX) return 0;
    return ram->store->read_bits(ram->store, static_cast<uint32_t>(at), width);
}

int vq_ram_write_no_reload(vq_ram* ram, uint32_t part, const void* src, uint32_t length,
                           uint32_t offset) {
    if (!valid_part(ram, part) || ram->store->write == nullptr) return 0;
    // Nothing to write claims no room.
    if (length == 0) return 0;
    const ram_part before = ram->parts[part];
    if (!make_room(ram, part, static_cast<uint64_t>(offset) + length)) return 0;
    uint32_t at = VQ_RAM_BASE + ram->parts[part].offset + offset;
    int written = ram->store->write(src, length, at, ram->store);
    if (written != static_cast<int>(length)) {
        forget_growth(ram, part, before);
        rewrite_after_failure(ram);
        return written;
    }
    if (vq_ram_rewrite(ram) != 0) return -1;
    return written;
}

int vq_ram_write_bits_no_reload(vq_ram* ram, uint32_t part, uint32_t bit, uint32_t width,
                                uint32_t value) {
    if (!valid_part(ram, part) || ram->store->write_bits == nullptr) return -1;
    if (width == 0 || width > 32) return -1;
    uint64_t need = (static_cast<uint64_t>(bit) + width + 7) / 8;
    uint64_t at = (static_cast<uint64_t>(VQ_RAM_BASE) + ram->parts[part].offset) * 8 + bit;
    if (at + width > UINT32_MAX) return -1;
    const ram_part before = ram->parts[part];
    if (!make_room(ram, part, need)) return -1;
    // Growth moved only later parts, so this part's offset still holds.
    int result = ram->store->write_bits(ram->store, static_cast<uint32_t>(at), width, value);
    if (result != 0) {
        forget_growth(ram, part, before);
        rewrite_after_failure(ram);
        return -1;
    }
    if (vq_ram_rewrite(ram) != 0) return -1;
    return result;
}

int vq_ram_try_enlarge_part_no_reload(vq_ram* ram, uint32_t part, uint32_t extra) {
    if (!valid_part(ram, part) || ram->store->write == nullptr) return 0;
    ram_part* target = &ram->parts[part];
    uint64_t need = static_cast<uint64_t>(target->used) + extra;
    if (need < target->capacity) return 1;
    if (need > UINT32_MAX) return 0;
    uint32_t growth = vq_ram_growth(target->capacity, static_cast<uint32_t>(need));
    image_store* store = ram->store;
    const ram_part& last = ram->parts[ram->part_count - 1];
    uint64_t last_end = static_cast<uint64_t>(VQ_RAM_BASE) + last.offset + last.capacity;
    if (growth == 0 ||
        (last_end > store->file->size ? last_end : store->file->size) + growth > UINT32_MAX) {
        return 0;
    }
    // The room goes behind the last part's whole capacity, which a write that grew it may have
    // left partly beyond the file; the file then covers every part's new room.
    uint32_t old_end =
        last_end > store->file->size ? static_cast<uint32_t>(last_end) : store->file->size;

    uint8_t* zeros = static_cast<uint8_t*>(nerith_malloc(growth));
    if (zeros == nullptr) return 0;
    std::memset(zeros, 0, growth);
    int appended = store->write(zeros, growth, old_end, store);
    nerith_free(zeros);
    if (appended != static_cast<int>(growth)) {
        rewrite_after_failure(ram);
        return 0;
    }
    if (part + 1 < ram->part_count) {
        uint32_t from = VQ_RAM_BASE + ram->parts[part + 1].offset;
        if (from < old_end && vq_ram_shift_block(store, from, old_end - from, growth) == 0) {
            rewrite_after_failure(ram);
            return 0;
        }
        for (uint32_t j = part + 1; j < ram->part_count; ++j) ram->parts[j].offset += growth;
    }
    target->capacity += growth;
    return vq_ram_rewrite(ram) == 0 ? 1 : 0;
}

int vq_ram_read(vq_ram* ram, uint32_t part, void* dst, uint32_t length, uint32_t offset) {
    if (vq_ram_reload(ram) != 0) return -1;
    return vq_ram_read_no_reload(ram, part, dst, length, offset);
}

uint32_t vq_ram_read_bits(vq_ram* ram, uint32_t part, uint32_t bit, uint32_t width) {
    if (vq_ram_reload(ram) != 0) return 0;
    return vq_ram_read_bits_no_reload(ram, part, bit, width);
}

int vq_ram_write(vq_ram* ram, uint32_t part, const void* src, uint32_t length, uint32_t offset) {
    if (vq_ram_reload(ram) != 0) return 0;
    return vq_ram_write_no_reload(ram, part, src, length, offset);
}

int vq_ram_write_bits(vq_ram* ram, uint32_t part, uint32_t bit, uint32_t width, uint32_t value) {
    if (vq_ram_reload(ram) != 0) return -1;
    return vq_ram_write_bits_no_reload(ram, part, bit, width, value);
}

int vq_ram_try_enlarge_part(vq_ram* ram, uint32_t part, uint32_t extra) {
    if (vq_ram_reload(ram) != 0) return 0;
    return vq_ram_try_enlarge_part_no_reload(ram, part, extra);
}
