// Paged read cache of read-only stream images: pages of 256 bytes, at most 80 resident, kept by
// two resident lists (T1 read once, T2 read again) and two ghost lists of evicted page numbers
// (B1 from T1, B2 from T2), with a fixed preference instead of an adaptive target.
#pragma once

#include <cstdint>

struct dictionary_file;
struct image_store;

enum {
    VQ_PAGE_SIZE = 256,
    VQ_PAGE_CACHE_CAPACITY = 80,
};

struct page_node {
    uint32_t page;  // file offset / 256
    uint8_t* data;  // 256 bytes; null while the node is a ghost
    page_node* next;
    page_node* prev;
};

// Most recently used right after head, least recently used right before tail.
struct page_list {
    uint32_t count;
    page_node head;
    page_node tail;
};

struct page_cache {
    uint32_t capacity;
    page_list* t1;
    page_list* t2;
    page_list* b1;
    page_list* b2;
};

page_list* page_list_new();
void page_list_free(page_list* list);

// Null when memory runs out.
page_cache* page_cache_new(dictionary_file* file);
void page_cache_free(page_cache* cache);

// The cached store's read: length, or -1 when the bytes are not all inside the file or a page
// cannot be loaded. A read spanning more than two pages goes straight to the stream.
int store_cached_read(void* dst, uint32_t length, uint32_t offset, image_store* store);
// Reads the 4 bytes from byte p / 8 (bytes beyond the end of the file as zero); a field with
// (p mod 8) + width above 32 takes a fifth byte.
uint32_t store_cached_read_bits(image_store* store, uint32_t bit_pos, uint32_t width);
