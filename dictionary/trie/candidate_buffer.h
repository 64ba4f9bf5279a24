// The growable list of word candidates that the trie-image dictionaries, the pinyin module's
// western words and the gesture search fill before ranking. It owns its items from the append
// until they are released or a consumer takes them out (emptying the slot).
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct dictionary_handle;

enum {
    CANDIDATE_BUFFER_INITIAL = 20,
    CANDIDATE_BUFFER_MAX = 640,
};

// flags
enum : uint8_t {
    CANDIDATE_FLAG_TWO_WORD_CONTEXT = 0x01,
    CANDIDATE_FLAG_POS_FOLLOWER = 0x02,
    CANDIDATE_FLAG_FITTING_FOLLOWER = 0x04,
    CANDIDATE_FLAG_INPUT_LENGTH = 0x08,
    CANDIDATE_FLAG_CORRECTED = 0x80,
};

struct local_candidate_item {
    uint32_t dn;           // image word below 240,000, user word 240,000 and above
    vqunicode_t* word;     // typed form, owned
    vqunicode_t* display;  // shown form, owned; null when none; may equal `word`
    int32_t score;
    dictionary_handle* source;
    uint16_t priority;  // bits 0-11 priority, bits 12-15 missed input positions
    uint8_t flags;
    uint8_t kind;
    uint8_t length;  // typed units before "#", or the word's length
};

struct candidate_buffer {
    local_candidate_item** items;  // slots at count and beyond are null
    int32_t count;
    int32_t capacity;
    // Items the buffer released, their strings freed, kept for the next appends (a search
    // appends tens of words on every keystroke): up to CANDIDATE_BUFFER_MAX.
    local_candidate_item** spares;
    int32_t spare_count;
};

// Null when memory runs out.
candidate_buffer* nwd_candidate_buffer_get_instance();
void nwd_candidate_buffer_empty(candidate_buffer* buffer);
void nwd_candidate_buffer_deinit(candidate_buffer* buffer);
void nwd_free_local_candidate_item(local_candidate_item* item);
// candidate_buffer_add where the buffer must grow first (or is null).
int candidate_buffer_add_growing(candidate_buffer* buffer, local_candidate_item* item);
// A new zeroed item; null when memory runs out.
local_candidate_item* candidate_buffer_alloc_item();

// 0 when stored; -1 when the buffer is full (640) or cannot grow, the item then released.
// Inline: a search appends tens of words a keystroke.
inline int candidate_buffer_add(candidate_buffer* buffer, local_candidate_item* item) {
    if (buffer == nullptr || buffer->count >= buffer->capacity)
        return candidate_buffer_add_growing(buffer, item);
    buffer->items[buffer->count++] = item;
    return 0;
}

// A zeroed item to append: one the buffer released before, or a new one; null when memory runs
// out. It is released as any other item.
inline local_candidate_item* candidate_buffer_new_item(candidate_buffer* buffer) {
    if (buffer == nullptr || buffer->spare_count == 0) return candidate_buffer_alloc_item();
    local_candidate_item* item = buffer->spares[--buffer->spare_count];
    *item = local_candidate_item{};
    return item;
}
// n units of src as a new terminated string (a candidate's word or display); null when memory
// runs out.
vqunicode_t* candidate_copy_units(const vqunicode_t* src, int n);
// Releases the first n items (the ones a page used) and moves the rest to the front.
void candidate_buffer_release_front(candidate_buffer* buffer, int32_t n);
// The page's next item showing `shown`, zeroed with the word copied in, *written counted; null
// (nothing taken) when there is no shown form or it passes the result word's 63 units.
result_item* candidate_page_take(result_page* page, int32_t* written, const vqunicode_t* shown);
// Ends a page of `written` items made from the buffer's first `read` candidates: releases
// those and leaves no spelling list.
void candidate_page_close(candidate_buffer* buffer, result_page* page, int32_t written,
                          int32_t read);
