// The code-table dictionary: Cangjie, quick Cangjie and Wubi codes looked up in a western-type
// image of "code#word" entries, code length by code length. The Chinese word store it sits on
// (user words, association, conversion) is optional: without one those operations fail.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

enum : uint32_t {
    NCAD_ASPECT_TYPE_WUBI = 1,
    NCAD_ASPECT_TYPE_CANGJIE = 2,
};

void ncad_build_ops(dictionary_ops* out_ops);

dictionary_handle* ncad_initialize(dictionary_file** files, uint32_t count);
int ncad_deinitialize(dictionary_handle* handle);
int ncad_search(dictionary_handle* handle, const dictionary_input* input, result_page* page);
int ncad_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page);
int ncad_is_word_exists(dictionary_handle* handle, candidate_item* item);
int ncad_adjust_priority(dictionary_handle* handle, candidate_item* item, int8_t mode,
                         int32_t value);
int ncad_query_pronunciation(dictionary_handle* handle, const vqunicode_t* word,
                             int32_t query_size, result_page* page);
int ncad_check_image_match(uint32_t type, dictionary_file* file);
int ncad_get_support_struct_version(uint32_t type, char* out);
int ncad_get_current_data_version(uint32_t type, dictionary_file* file, char* out);
