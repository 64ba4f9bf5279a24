// Entry points of gesture typing for the western and pinyin dictionary modules: the gesture
// context they own while a dictionary is open, the search and its pages, suggestions for a typed
// word and the indexing of new user words.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct bitset;
struct criticalPointTable;
struct curve_layout;
struct curve_layout_set;
struct curve_main_dict;
struct curve_parameter;
struct curve_result;
struct curve_user_dict;
struct image_store;
struct ncd_image_context;
struct ncud_context;
struct ncud_dictionary;
struct nwud_store;
struct wd_image;

// One per open western or pinyin dictionary, kept in that module's handle.
struct curve_context {
    curve_main_dict* main_source;  // null without an index file
    curve_layout_set* layouts;
    curve_parameter* parameters;
    curve_user_dict* user_source;
    criticalPointTable* critical_points;  // reused by every search
    curve_layout* current_layout;         // an element of `layouts`
    uint32_t configuration_owned;         // the bytes below are a copy of a stream file
    uint8_t* configuration;
    bitset* user_word_marks;  // 16,384 bits, western only: user words predicted from history
    curve_result* results;    // capacity 150
    uint32_t configuration_size;
    uint32_t history_marks;  // the last search marked the words predicted from the history
};

// What the owning dictionary module lends the gesture search. The module keeps one in its
// handle; the gesture code knows no module's handle record, only this.
struct curve_owner {
    dictionary_handle* handle;  // its dictionary type decides western or pinyin
    curve_context* context;     // set by the module from nerith_curve_init
    // Western.
    wd_image* image;        // the words of the main index; null: only the word buffer's
    bitset* dn_marks;       // the module's dn marks, which the search may clear and fill
    nwud_store* user_dict;  // may be null
    // Pinyin: the pinyin image the word index points into, and the user dictionary.
    const ncd_image_context* pinyin_context;
    image_store* pinyin_store;
    ncud_dictionary* pinyin_user;  // may be null
    const ncud_context* pinyin_user_context;
    void* module;  // handed to the hooks below
    // Called as a search starts: the module turns its next page to the gesture pages and
    // empties its candidate list. May be null.
    void (*begin_search)(void* module);
    // Marks the words the module predicts from `history` (at most `max_count`): main words in
    // dn_marks, user words at dn - 240,000 in `user_marks`. May be null (no history marks).
    void (*mark_history)(void* module, const word_history* history, int32_t max_count,
                         bitset* user_marks);
};

enum {
    CURVE_USER_DN_BASE = 240000,
    CURVE_USER_MARKS = 16384,
    CURVE_RESULT_CAPACITY = 150,
};

// A context built from a dictionary's gesture files; null when it cannot be allocated or the
// configuration (layouts and parameters) cannot be read, so that a context is always usable.
curve_context* nerith_curve_init(curve_owner* owner, dictionary_file** files, uint32_t count);
int nerith_curve_deinit(curve_context* context);
// One gesture search filling the first page: 0, or -1 for a dictionary type other than
// western or pinyin or an owner without a context.
int nerith_curve_search(curve_owner* owner, const curve_input* input, result_page* page);
// Up to `size` further results of the last search: 1, or -1 for another dictionary type.
int nerith_curve_retrieve_next_page(curve_owner* owner, uint32_t size, result_page* page);
// A gesture search on the ideal trace of a typed word (western, at most 63 units), or -1.
int nerith_curve_get_suggestions(curve_owner* owner, const word_history* history,
                                 const vqunicode_t* word, uint32_t size, result_page* page);
// Indexes a new user word: 0, or -1 when there is no user source.
int curve_add_user_word(curve_user_dict* user_source, const curve_layout* layout,
                        const vqunicode_t* word, uint32_t dn);

// How a module lends itself, the same for every module: an owner copied from `lent` with a
// context over the gesture files among `files`. 0 with *out null when there are none, 0 with
// *out the owner, or -1 (nothing kept) when they are given but cannot be used.
int curve_owner_open(const curve_owner& lent, dictionary_file** files, uint32_t count,
                     curve_owner** out);
// Frees the owner and its context; *owner becomes null.
void curve_owner_close(curve_owner** owner);
// The module's next page after a gesture search: 0 (an empty page without an owner), or -1.
int curve_owner_next_page(curve_owner* owner, uint32_t size, result_page* page);
// Indexes a new user word of the module, if it has a gesture context.
void curve_owner_add_user_word(curve_owner* owner, const vqunicode_t* word, uint32_t id);
