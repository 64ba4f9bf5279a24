// The RAM image: a writable image (learned data, user dictionaries) made of growable parts.
// After the 32-byte image header come the part count, a zero word, the total size (file size
// minus 32) and one 12-byte entry per part; the parts follow in table order. Offsets given to
// the functions below are relative to the start of a part, bit positions to bit 0 of its first
// byte. A part grows in steps of 2048 bytes by moving the later parts back; the header and the
// table on file are rewritten after every write, so a second vq_ram on the same file sees the
// change at its next reload.
#pragma once

#include <cstdint>

struct dictionary_file;
struct image_store;

enum {
    VQ_RAM_BASE = 32,
    VQ_RAM_GROWTH_STEP = 2048,
    VQ_RAM_TABLE_OFFSET = 44,  // file offset of part entry 0
    VQ_RAM_PART_ENTRY_SIZE = 12,
};

struct ram_part {
    uint32_t offset;    // of the part's data, counted from the base
    uint32_t used;      // bytes in use
    uint32_t capacity;  // bytes reserved; the next part begins at offset + capacity
};

struct vq_ram {
    uint32_t part_count;  // fixed when the image is made
    uint32_t base;        // 32
    uint32_t total_size;  // file size minus 32, as last rewritten
    ram_part* parts;
    image_store* store;  // not cached, opened at base 32
    uint8_t* raw;        // the on-file header words and table, read or written in one access
};

// Null when the file is smaller than its part table, the table does not fit the file (parts
// out of order or overlapping, used above capacity, data inside the table, the last part's
// room reaching 2048 bytes or more beyond the file) or memory runs out.
vq_ram* vq_ram_init_by_img(dictionary_file* file);
// Closes the store (flushing or synchronising the file); a null ram is ignored.
void vq_ram_deinit(vq_ram* ram);
// Re-reads the part table from the file: 0, or -1 with the table in memory unchanged when the
// table on file is unreadable, has another part count or does not fit the file.
int vq_ram_reload(vq_ram* ram);

// The store's read result (length), or -1 for a bad part or a failed reload.
int vq_ram_read(vq_ram* ram, uint32_t part, void* dst, uint32_t length, uint32_t offset);
// 0 for a bad part or a failed reload.
uint32_t vq_ram_read_bits(vq_ram* ram, uint32_t part, uint32_t bit, uint32_t width);
// The store's write result (length), or 0 when the part could not grow (nothing written) or
// the part is bad, or -1 when the store failed.
int vq_ram_write(vq_ram* ram, uint32_t part, const void* src, uint32_t length, uint32_t offset);
// 0, or -1 when the part could not grow (nothing written), the part is bad or the store failed.
int vq_ram_write_bits(vq_ram* ram, uint32_t part, uint32_t bit, uint32_t width, uint32_t value);
// 1 when the part has room for `extra` bytes beyond its used bytes (growing it when the room
// would be less than that or just that), 0 when it could not grow.
int vq_ram_try_enlarge_part(vq_ram* ram, uint32_t part, uint32_t extra);
// Writes the count, 0, the total size (recomputed from the file) and the part table: 0 or -1.
int vq_ram_rewrite(vq_ram* ram);

// The same without the reload, for callers that reloaded once for a whole operation.
int vq_ram_read_no_reload(vq_ram* ram, uint32_t part, void* dst, uint32_t length, uint32_t offset);
uint32_t vq_ram_read_bits_no_reload(vq_ram* ram, uint32_t part, uint32_t bit, uint32_t width);
int vq_ram_write_no_reload(vq_ram* ram, uint32_t part, const void* src, uint32_t length,
                           uint32_t offset);
int vq_ram_write_bits_no_reload(vq_ram* ram, uint32_t part, uint32_t bit, uint32_t width,
                                uint32_t value);
int vq_ram_try_enlarge_part_no_reload(vq_ram* ram, uint32_t part, uint32_t extra);

// Moves `length` bytes at absolute file offset `offset` to offset + shift and zeroes the
// `shift` bytes left behind: length, or 0 when a read or write failed (the source bytes are
// then put back as they were, as far as the store allows).
uint32_t vq_ram_shift_block(image_store* store, uint32_t offset, uint32_t length, uint32_t shift);
// Bytes a part of capacity `capacity` grows by to hold `need` bytes: a multiple of 2048, at
// least 2048.
uint32_t vq_ram_growth(uint32_t capacity, uint32_t need);
