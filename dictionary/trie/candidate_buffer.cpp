/*
 * Holds the candidates of a search and turns them into result pages. Items are appended up to a
 * fixed ceiling, and a page is then made by reading from the front, taking result slots one by one
 * and closing the page, which drops what was read and shifts the rest forward. Released items lose
 * their strings but their shells are pooled in the buffer for the next appends. Every path that
 * fails to store an item frees it.
 */
#include "dictionary/trie/candidate_buffer.h"

#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/wchar_utils.h"

candidate_buffer* nwd_candidate_buffer_get_instance() {
    auto* buffer = static_cast<candidate_buffer*>(nerith_malloc(sizeof(candidate_buffer)));
    if (buffer == nullptr) return nullptr;
    const size_t bytes = sizeof(local_candidate_item*) * CANDIDATE_BUFFER_INITIAL;
    buffer->items = static_cast<local_candidate_item**>(nerith_malloc(bytes));
    if (buffer->items == nullptr) {
        nerith_free(buffer);
        return nullptr;
    }
    memset(buffer->items, 0, bytes);
    buffer->count = 0;
    buffer->capacity = CANDIDATE_BUFFER_INITIAL;
    buffer->spares = nullptr;
    buffer->spare_count = 0;
    return buffer;
}

void nwd_free_local_candidate_item(local_candidate_item* item) {
    if (item == nullptr) return;
    // display may be the same pointer as word, so it is freed only when it differs; otherwise the
    // string would be freed twice.
    if (item->display != nullptr && item->display != item->word) nerith_free(item->display);
    nerith_free(item->word);
    nerith_free(item);
}

// Releases an item of the buffer: its strings freed, the item kept as a spare where there is room.
static void release(candidate_buffer* buffer, local_candidate_item* item) {
    if (item == nullptr) return;
    // The pool is allocated at the first release, at its full size. If that fails, or the pool is
    // full, the item is freed outright.
    if (buffer->spares == nullptr) {
        buffer->spares = static_cast<local_candidate_item**>(
            nerith_malloc(sizeof(local_candidate_item*) * CANDIDATE_BUFFER_MAX));
    }
    if (buffer->spares == nullptr || buffer->spare_count >= CANDIDATE_BUFFER_MAX) {
        nwd_free_local_candidate_item(item);
        return;
    }
    if (item->display != nullptr && item->display != item->word) nerith_free(item->display);
    nerith_free(item->word);
    // The shell keeps stale string pointers here; candidate_buffer_new_item zeroes it before
    // reuse.
    buffer->spares[buffer->spare_count++] = item;
}

local_candidate_item* candidate_buffer_alloc_item() {
    auto* item = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
    if (item != nullptr) *item = local_candidate_item{};
    return item;
}

void nwd_candidate_buffer_empty(candidate_buffer* buffer) {
    if (buffer == nullptr) return;
    for (int32_t i = 0; i < buffer->count; ++i) {
        release(buffer, buffer->items[i]);
        buffer->items[i] = nullptr;
    }
    buffer->count = 0;
}

void nwd_candidate_buffer_deinit(candidate_buffer* buffer) {
    if (buffer == nullptr) return;
    nwd_candidate_buffer_empty(buffer);
    // Spares have had their strings freed already, so only the shells go;
    // nwd_free_local_candidate_item would free the strings again.
    for (int32_t i = 0; i < buffer->spare_count; ++i) nerith_free(buffer->spares[i]);
    nerith_free(buffer->spares);
    nerith_free(buffer->items);
    nerith_free(buffer);
}

// Doubles from 20 through 40, 80, 160 and 320 to 640, which is exactly the ceiling. The fields
// change only after the realloc succeeded, so a failure leaves the buffer usable with its old
// items.
static int grow(candidate_buffer* buffer) {
    if (buffer->capacity >= CANDIDATE_BUFFER_MAX) return -1;
    const int32_t grown = buffer->capacity * 2;
    auto* items = static_cast<local_candidate_item**>(
        nerith_realloc(buffer->items, sizeof(local_candidate_item*) * grown));
    if (items == nullptr) return -1;
    memset(items + buffer->capacity, 0, sizeof(local_candidate_item*) * (grown - buffer->capacity));
    buffer->items = items;
    buffer->capacity = grown;
    return 0;
}

// Takes ownership in every case: after -1 the item is gone and the caller must not touch it.
int candidate_buffer_add_growing(candidate_buffer* buffer, local_candidate_item* item) {
    if (buffer == nullptr) {
        nwd_free_local_candidate_item(item);
        return -1;
    }
    if (buffer->count >= buffer->capacity && grow(buffer) != 0) {
        nwd_free_local_candidate_item(item);
        return -1;
    }
    buffer->items[buffer->count++] = item;
    return 0;
}

void candidate_buffer_release_front(candidate_buffer* buffer, int32_t n) {
    if (buffer == nullptr || n <= 0) return;
    if (n > buffer->count) n = buffer->count;
    for (int32_t i = 0; i < n; ++i) {
        release(buffer, buffer->items[i]);
        buffer->items[i] = nullptr;
    }
    const int32_t rest = buffer->count - n;
    memmove(buffer->items, buffer->items + n, sizeof(*buffer->items) * static_cast<size_t>(rest));
    // Clears the tail left behind by the move; with 5 items and n = 2, slots 3 and 4 still hold
    // pointers that now also live at 1 and 2.
    for (int32_t i = rest; i < buffer->count; ++i) buffer->items[i] = nullptr;
    buffer->count = rest;
}

vqunicode_t* candidate_copy_units(const vqunicode_t* src, int n) {
    if (n < 0) return nullptr;
    auto* dst = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (n + 1)));
    if (dst == nullptr) return nullptr;
    memcpy(dst, src, sizeof(vqunicode_t) * static_cast<size_t>(n));
    dst[n] = 0;
    return dst;
}

// The length is tested before *written moves, so a refused candidate leaves no gap in the page.
result_item* candidate_page_take(result_page* page, int32_t* written, const vqunicode_t* shown) {
    const int length = shown != nullptr ? wchar_len(shown) : 0;
    if (length == 0 || length > VQ_WORD_SIZE - 1) return nullptr;
    result_item* out = &page->items[(*written)++];
    memset(out, 0, sizeof(*out));
    wchar_cpy(out->item.word, shown);
    return out;
}

void candidate_page_close(candidate_buffer* buffer, result_page* page, int32_t written,
                          int32_t read) {
    // written can be smaller than read, because candidates without a usable shown form are read
    // but take no slot; they are released all the same.
    page->count = static_cast<uint16_t>(written);
    candidate_buffer_release_front(buffer, read);
    if (page->spelling_list != nullptr) page->spelling_list->count = 0;
}
