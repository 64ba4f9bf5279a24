// The storage accessor: byte reads and writes at absolute file offsets and bit-field reads and
// writes at absolute bit positions over a dictionary_file, whatever its storage kind. The
// variant is fixed when the store is opened; callers call the function fields directly.
//
// Bit position p is bit (p mod 8) of byte p / 8, least significant bit first; a field of width
// w (1..32) at p is the number formed by those w bits, lowest bit first.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct page_cache;

struct image_store {
    dictionary_file* file;
    page_cache* cache;  // null unless opened cached over a stream
    // Recorded for the callers, who add it themselves: all offsets below are absolute.
    uint32_t base;
    // length, or -1 when the bytes are not all inside the file (or the host read fails).
    int (*read)(void* dst, uint32_t length, uint32_t offset, image_store* store);
    // length or the host's count, -1 on failure; null for a cached store.
    int (*write)(const void* src, uint32_t length, uint32_t offset, image_store* store);
    // Bytes beyond the end of the file read as zero.
    uint32_t (*read_bits)(image_store* store, uint32_t bit_pos, uint32_t width);
    // 0, or -1 when the field cannot be written; null for a cached store. Bits of `value`
    // above the width are dropped, so neighbouring fields keep theirs.
    int (*write_bits)(image_store* store, uint32_t bit_pos, uint32_t width, uint32_t value);
};

// Null for a null file, an unknown storage kind, or when memory runs out. `cached` reads a
// stream through the page cache (read-only); it changes nothing for a memory file.
image_store* store_open(dictionary_file* file, uint32_t base, int cached);
// Flushes a writable stream, synchronises a mapped file and frees the store (the file record
// stays the caller's). 0, or -1 when the flush or msync failed; the store is freed either way.
int store_close(image_store* store);

// Memory variants. A write past the end grows a heap or mapped file; a buffer loaded by the
// host never grows, so reads and writes outside it fail.
int store_memory_read(void* dst, uint32_t length, uint32_t offset, image_store* store);
int store_memory_write(const void* src, uint32_t length, uint32_t offset, image_store* store);
uint32_t store_memory_read_bits(image_store* store, uint32_t bit_pos, uint32_t width);
int store_memory_write_bits(image_store* store, uint32_t bit_pos, uint32_t width, uint32_t value);

// Stream variants: one host seek per access.
int store_stream_read(void* dst, uint32_t length, uint32_t offset, image_store* store);
int store_stream_write(const void* src, uint32_t length, uint32_t offset, image_store* store);
uint32_t store_stream_read_bits(image_store* store, uint32_t bit_pos, uint32_t width);
int store_stream_write_bits(image_store* store, uint32_t bit_pos, uint32_t width, uint32_t value);

// File adapters over the host file object of a dictionary_file.
enum { VQ_SEEK_SET = 0, VQ_SEEK_CUR = 1, VQ_SEEK_END = 2 };

// length, or -1 when fewer bytes could be read.
int store_file_read(void* dst, uint32_t length, dictionary_file* file);
// The host position after the seek, whether or not the seek stayed inside the file.
long store_file_seek(dictionary_file* file, long offset, int origin);
// The host's count, or -1 without writing when the file is not open for writing. Raises the
// record's size to the new position.
int store_file_write(const void* src, uint32_t length, dictionary_file* file);
// 0, or -1 when the file is not open for writing or the host flush failed.
int store_file_flush(dictionary_file* file);
// 0, or 1 when a mapped file's msync failed; other memory kinds have nothing to synchronise.
int store_file_msync(dictionary_file* file);
// Grows (or shrinks) a memory file to size bytes: a heap buffer is reallocated, a mapped file
// is remapped through the host, a host buffer only records the size. 0, or -1 with the record
// unchanged when the reallocation or remapping failed.
int store_file_resize(dictionary_file* file, uint32_t size);
int store_file_is_null(const dictionary_file* file);

// For a stream: seek to offset from the start, or report the current position. A memory file
// has no position (0).
void nerith_set_original_offset(dictionary_file* file, long offset);
long nerith_get_original_offset(dictionary_file* file);
