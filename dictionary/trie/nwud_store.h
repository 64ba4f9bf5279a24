// The western user dictionary: the words a user added, each with a priority and a tag, in a
// character trie inside a writable RAM image (the usr file). The western, Korean and Hindi
// modules each own one. Words are filed under the two-letter dictionary code of the language
// they were added in, but lookups look under every code. A word's dn index is its position in
// the word list; its dn is 240,000 plus that index.
//
// RAM part 0 is the word list (u32 count, then 3-byte end-node indexes in ascending
// order), RAM part 1 the nodes (u32 count, then 10-byte records; node 0 is the root). The store
// caches nothing but the two counts: every operation re-reads the part table first, so the
// writes of another store on the same file are seen.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct vq_ram;
struct wd_input;
struct candidate_buffer;

enum {
    NWUD_DN_BASE = 240000,
    NWUD_PATH_SIZE = 256,  // units of the search path
    NWUD_KEY_LIMIT = 127,  // code and word together stay below this
    NWUD_CODE_LENGTH = 2,  // two trie levels hold the dictionary code
    NWUD_NODE_SIZE = 10,
    NWUD_ENTRY_SIZE = 3,
    NWUD_COUNT_SIZE = 4,
    NWUD_WORD_LIST_PART = 0,
    NWUD_NODE_PART = 1,
    NWUD_PROTECTED_TAG = 4,  // a word of this tag is never changed by a later add
    NWUD_MAX_TAG = 255,
};

// A 20-bit link to nothing; also one past the last node index.
constexpr uint32_t NWUD_NO_NODE = 0xFFFFF;

// nwud_search edit_mode bits
enum : uint32_t {
    NWUD_EDIT_SHIFT = 0x01,       // one letter omitted, swapped or typed twice
    NWUD_EDIT_SUBSTITUTE = 0x02,  // one wrong letter
};

struct nwud_store {
    vq_ram* ram;         // null when the usr file is no RAM image
    int32_t node_count;  // N, as far as part 1 holds it
    int32_t word_count;  // W, as far as part 0 holds it
    uint8_t word_list_part;
    uint8_t node_part;
    vqunicode_t language[16];  // the owning module's language code
    // The search context: valid between nwud_prepare_search and the searches that follow it.
    const wd_input* input;
    vqunicode_t path[NWUD_PATH_SIZE];
    candidate_buffer* buffer;
    int32_t min_depth;
    int32_t max_depth;
    uint32_t edit_mode;
    int32_t edit_position;
    uint32_t edit_char;
    uint32_t open_ends;
    // Children the current operation may still look at: a walk of a tree looks at each node
    // once, so a reload allows the node count; a search, whose edits come back to nodes, more.
    uint32_t steps_left;
};

// 0, or 1 when the store cannot be allocated (*out_store is then null). A file that holds no
// RAM image gives a store without one, on which every operation fails as stated below.
int nwud_init(dictionary_file* file, nwud_store** out_store);
void nwud_uninit(nwud_store** store);
// Re-reads the part table and both counts: 0, or 1 for no store. A table or counts that cannot
// be read leave an empty store (counts 0) rather than stale ones.
int nwud_reload(nwud_store* store);

// Every operation by word takes the word without its code; code and word together must stay
// below 127 units. Lookups ignore the code and take the first code subtree that holds the word.

// 0 added or changed, 1 already present and left as it is, -1 failure (no store, key too long,
// a code that is not two units, a tag above 255, no room). Only the low 8 bits of the priority
// are stored.
int nwud_add_word(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store,
                  int32_t priority, uint32_t tag);
// 0 removed, 2 not present, -1 key too long (or the write failed), -2 no store.
int nwud_remove_word(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store);
int nwud_is_user_word(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store);
// dn index (without 240,000) or -1.
int32_t nwud_find_dn(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store);
int32_t nwud_get_priority(const vqunicode_t* word, const vqunicode_t* code, nwud_store* store);
// 0, or -1 when the word is not present; the tag stays.
int nwud_set_priority(const vqunicode_t* word, const vqunicode_t* code, int32_t priority,
                      nwud_store* store);

// -1 for an index outside the word list or a word no longer present.
int32_t nwud_get_priority_by_dn(int32_t index, nwud_store* store);
int32_t nwud_get_tag_by_dn(int32_t index, nwud_store* store);
// The stored path of the word, code included (callers skip the first two units), terminated:
// 0, or -1 for an invalid index or when it does not fit in out_size units.
int nwud_search_dn(int32_t index, vqunicode_t* out, int32_t out_size, nwud_store* store);
// The word's last unit, 0 when invalid.
vqunicode_t nwud_last_char_by_dn(int32_t index, nwud_store* store);

// Called with the word without its code and its dn index, for every listed word.
typedef void (*nwud_word_callback)(void* data, const vqunicode_t* word, int32_t index);
int nwud_iter_words(nwud_store* store, nwud_word_callback callback, void* data);

// Writes up to max_count words from page->items[page->count] on (the shown form, the stored
// tag and priority 0..255, source = handle), raising page->count per item. 0 when every word
// was written, else the number of words.
int32_t nwud_dump(dictionary_handle* handle, nwud_store* store, int32_t max_count,
                  result_page* page);
