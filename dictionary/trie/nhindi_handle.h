// The Hindi dictionary (Devanagari letters looked up in a western-type image and user
// dictionary, learned followers) and the Hindi transliteration dictionary built on the same
// state: Latin letters transliterated and looked up in the rom's second image, with up to three
// western dictionaries attached. The operations are the `nhindi_` and `nht_` functions.
#pragma once

#include <cstdint>

#include "dictionary/adaptive_learning.h"
#include "dictionary/dictionary_records.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/nwd_handle.h"

struct nhd_map;
struct nwud_store;
struct vq_ram;
struct wd_image;

enum : uint32_t {
    NHINDI_MODE_FOLLOWERS = 0,
    NHINDI_MODE_SEARCH = 1,
    NHINDI_MAX_SEARCH_LENGTH = 256,
};

struct nhindi_handle {
    dictionary_handle common;
    vq_ram* ram;
    wd_image* image;
    wd_image* second_image;  // transliteration only
    uint32_t search_counter;
    int32_t search_length;   // the next key length to collect
    nerith_input translit_input;
    nerith_input search_input;
    candidate_buffer* candidates;
    uint32_t mode;
    nhd_map* map;  // transliteration only
    adaptive_learning_store adaptive;
    int32_t secondary_count;
    dictionary_handle* secondaries[NWD_MAX_SECONDARIES];
    nwud_store* user_dict;
    vqunicode_t code[3];
};

void nhindi_build_ops(dictionary_ops* out_ops);
void nht_build_ops(dictionary_ops* out_ops);

// Shared open: null when a file is missing or does not fit.
nhindi_handle* nhindi_open(dictionary_file** files, uint32_t count, int with_second_image,
                           uint32_t type);
dictionary_handle* nhindi_initialize(dictionary_file** files, uint32_t count);
int nhindi_deinitialize(dictionary_handle* handle);
int nhindi_search(dictionary_handle* handle, const dictionary_input* input, result_page* page);
int nhindi_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page);
int nhindi_retrieve_next_word_candidates(dictionary_handle* handle, const word_history* history,
                                         uint32_t request_size, result_page* page);
int nhindi_adjust_priority(dictionary_handle* handle, candidate_item* item, int8_t mode,
                           int32_t value);
int nhindi_is_word_exists(dictionary_handle* handle, candidate_item* item);
int nhindi_add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t* evidence);
int nhindi_remove_word(dictionary_handle* handle, candidate_item* item);
int nhindi_is_user_word(dictionary_handle* handle, candidate_item* item);
int nhindi_after_word_selected(dictionary_handle* handle, const word_history* history);
int nhindi_import_user_dic(dictionary_handle* handle, dictionary_file* file);
int nhindi_export_user_dic(dictionary_handle* handle, dictionary_file* file);
int nhindi_check_image_match(uint32_t type, dictionary_file* file);
int nhindi_get_support_struct_version(uint32_t type, char* out);
int nhindi_get_current_data_version(uint32_t type, dictionary_file* file, char* out);
int32_t nhindi_find_dn(nhindi_handle* h, const candidate_item* item, int add);
int nhindi_is_valid_dn(nhindi_handle* h, int32_t dn, const vqunicode_t* word);

dictionary_handle* nht_initialize(dictionary_file** files, uint32_t count);
int nht_deinitialize(dictionary_handle* handle);
int nht_search(dictionary_handle* handle, const dictionary_input* input, result_page* page);
int nht_attach_secondary_dictionary(dictionary_handle* handle, dictionary_handle* secondary);
int nht_detach_secondary_dictionary(dictionary_handle* handle, dictionary_handle* secondary);
