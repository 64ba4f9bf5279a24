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
};

// A context built from a dictionary's gesture files, or null when it cannot be built.
curve_context* nerith_curve_init(dictionary_handle* handle, dictionary_file** files,
                                 uint32_t count);
int nerith_curve_deinit(curve_context* context);
// One gesture search filling the first page: 0, or -1 for a dictionary type other than
// western or pinyin.
int nerith_curve_search(dictionary_handle* handle, const curve_input* input, result_page* page);
// Up to `size` further results of the last search: 1, or -1 for another dictionary type.
int nerith_curve_retrieve_next_page(dictionary_handle* handle, uint32_t size, result_page* page);
// A gesture search on the ideal trace of a typed word (western, at most 63 units), or -1.
int nerith_curve_get_suggestions(dictionary_handle* handle, const word_history* history,
                                 const vqunicode_t* word, uint32_t size, result_page* page);
// Indexes a new user word: 0, or -1 when there is no user source.
int curve_add_user_word(curve_user_dict* user_source, const curve_layout* layout,
                        const vqunicode_t* word, uint32_t dn);
