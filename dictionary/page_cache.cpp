#include "dictionary/page_cache.h"

#include <cstring>

#include "dictionary/dictionary_records.h"
#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"

page_list* page_list_new() {
    page_list* list = static_cast<page_list*>(nerith_malloc(sizeof(page_list)));
    if (list == nullptr) return nullptr;
    std::memset(list, 0, sizeof(*list));
    list->head.next = &list->tail;
    list->tail.prev = &list->head;
    return list;
}

void page_list_free(page_list* list) {
    if (list == nullptr) return;
    page_node* node = list->head.next;
    while (node != &list->tail) {
        page_node* next = node->next;
        nerith_free(node->data);
        nerith_free(node);
        node = next;
    }
    nerith_free(list);
}

static void list_unlink(page_list* list, page_node* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    --list->count;
}

static void list_push_front(page_list* list, page_node* node) {
    node->next = list->head.next;
    node->prev = &list->head;
    list->head.next->prev = node;
    list->head.next = node;
    ++list->count;
}

static page_node* list_find(const page_list* list, uint32_t page) {
    for (page_node* node = list->head.next; node != &list->tail; node = node->next) {
        if (node->page == page) return node;
    }
    return nullptr;
}

static page_node* list_lru(const page_list* list) {
    return list->count == 0 ? nullptr : list->tail.prev;
}

page_cache* page_cache_new(dictionary_file*) {
    page_cache* cache = static_cast<page_cache*>(nerith_malloc(sizeof(page_cache)));
    if (cache == nullptr) return nullptr;
    cache->capacity = VQ_PAGE_CACHE_CAPACITY;
    cache->t1 = page_list_new();
    cache->t2 = page_list_new();
    cache->b1 = page_list_new();
    cache->b2 = page_list_new();
    if (cache->t1 == nullptr || cache->t2 == nullptr || cache->b1 == nullptr ||
        cache->b2 == nullptr) {
        page_cache_free(cache);
        return nullptr;
    }
    return cache;
}

void page_cache_free(page_cache* cache) {
    if (cache == nullptr) return;
    page_list_free(cache->t1);
    page_list_free(cache->t2);
    page_list_free(cache->b1);
    page_list_free(cache->b2);
    nerith_free(cache);
}

// Makes room for one resident page. from_b2 prefers T2 as the victim and B2 as the ghost to
// forget; otherwise T1 and B1 are preferred.
static void replace(page_cache* cache, bool from_b2) {
    if (cache->t1->count + cache->t2->count < cache->capacity) return;
    if (cache->b1->count + cache->b2->count >= cache->capacity) {
        page_list* first = from_b2 ? cache->b2 : cache->b1;
        page_list* ghosts = first->count != 0 ? first : (from_b2 ? cache->b1 : cache->b2);
        page_node* ghost = list_lru(ghosts);
        if (ghost != nullptr) {
            list_unlink(ghosts, ghost);
            nerith_free(ghost);
        }
    }
    page_list* first = from_b2 ? cache->t2 : cache->t1;
    page_list* victims = first->count != 0 ? first : (from_b2 ? cache->t1 : cache->t2);
    page_node* victim = list_lru(victims);
    if (victim == nullptr) return;
    list_unlink(victims, victim);
    nerith_free(victim->data);
    victim->data = nullptr;
    list_push_front(victims == cache->t1 ? cache->b1 : cache->b2, victim);
}

// Loads a page into a zeroed buffer; the last page of the file is short.
static uint8_t* load_page(image_store* store, uint32_t page) {
    uint8_t* data = static_cast<uint8_t*>(nerith_malloc(VQ_PAGE_SIZE));
    if (data == nullptr) return nullptr;
    std::memset(data, 0, VQ_PAGE_SIZE);
    uint32_t offset = page * VQ_PAGE_SIZE;
    uint32_t size = store->file->size;
    uint32_t length = size - offset;
    if (length > VQ_PAGE_SIZE) length = VQ_PAGE_SIZE;
    if (store_stream_read(data, length, offset, store) != static_cast<int>(length)) {
        nerith_free(data);
        return nullptr;
    }
    return data;
}

// The resident data of a page, loaded on a miss; null when it cannot be loaded.
static const uint8_t* cached_page(image_store* store, uint32_t page) {
    page_cache* cache = store->cache;
    page_node* node = list_find(cache->t1, page);
    page_list* from = cache->t1;
    if (node == nullptr) {
        node = list_find(cache->t2, page);
        from = cache->t2;
    }
    if (node != nullptr) {
        list_unlink(from, node);
        list_push_front(cache->t2, node);
        return node->data;
    }
    page_list* into = cache->t1;
    if ((node = list_find(cache->b1, page)) != nullptr) {
        list_unlink(cache->b1, node);
        replace(cache, false);
    } else if ((node = list_find(cache->b2, page)) != nullptr) {
        list_unlink(cache->b2, node);
        replace(cache, true);
        into = cache->t2;
    } else {
        replace(cache, false);
        node = static_cast<page_node*>(nerith_malloc(sizeof(page_node)));
        if (node == nullptr) return nullptr;
        node->page = page;
    }
    node->data = load_page(store, page);
    if (node->data == nullptr) {
        nerith_free(node);
        return nullptr;
    }
    list_push_front(into, node);
    return node->data;
}

static int read_within_page(uint8_t* dst, uint32_t length, uint32_t offset, image_store* store) {
    const uint8_t* data = cached_page(store, offset / VQ_PAGE_SIZE);
    if (data == nullptr) return -1;
    std::memcpy(dst, data + offset % VQ_PAGE_SIZE, length);
    return static_cast<int>(length);
}

int store_cached_read(void* dst, uint32_t length, uint32_t offset, image_store* store) {
    if (length == 0) return 0;
    uint32_t size = store->file->size;
    if (offset > size || length > size - offset) return -1;
    uint32_t first = offset / VQ_PAGE_SIZE;
    uint32_t last = (offset + length - 1) / VQ_PAGE_SIZE;
    if (last - first > 1) return store_stream_read(dst, length, offset, store);
    uint8_t* out = static_cast<uint8_t*>(dst);
    if (last == first) return read_within_page(out, length, offset, store);
    uint32_t head = VQ_PAGE_SIZE - offset % VQ_PAGE_SIZE;
    if (read_within_page(out, head, offset, store) < 0) return -1;
    if (read_within_page(out + head, length - head, offset + head, store) < 0) return -1;
    return static_cast<int>(length);
}

uint32_t store_cached_read_bits(image_store* store, uint32_t bit_pos, uint32_t width) {
    if (width < 1 || width > 32) return 0;
    uint32_t byte = bit_pos / 8;
    uint32_t size = store->file->size;
    if (byte >= size) return 0;
    uint32_t n = (bit_pos & 7) + width > 32 ? 5 : 4;
    if (size - byte < n) n = size - byte;
    uint8_t bytes[5] = {};
    if (store_cached_read(bytes, n, byte, store) != static_cast<int>(n)) return 0;
    uint64_t value = 0;
    for (uint32_t i = 0; i < n; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    uint32_t mask = width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
    return static_cast<uint32_t>(value >> (bit_pos & 7)) & mask;
}
