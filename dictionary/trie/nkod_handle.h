// The Korean dictionary: 2-set jamo typed, looked up as key letters in a western-type image
// whose entries are "keys#word", with a western-type user dictionary, learned successions and
// association from the previous words. The module's operations are the `nkod_` functions.
#pragma once

#include <cstdint>

#include "dictionary/adaptive_learning.h"
#include "dictionary/dictionary_records.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/nwd_handle.h"

struct nwud_store;
struct vq_ram;
struct wd_image;

enum : uint32_t {
    NKOD_MODE_SEARCH = 1,
    NKOD_MODE_ASSOCIATION = 2,
    NKOD_MODE_FOLLOWERS = 6,
    NKOD_MAX_DEPTH = 64,  // the longest key sequence searched
};

// Candidate kinds, also the page's tags.
enum : uint8_t {
    NKOD_KIND_COMPOSED = 1,
    NKOD_KIND_IMAGE = 2,
    NKOD_KIND_ASSOCIATION = 5,
    NKOD_TAG_FOLLOWER = 9,
};

struct nkod_handle {
    dictionary_handle common;
    wd_image* image;
    nwud_store* user_dict;
    uint32_t search_counter;
    int32_t depth;  // 64: nothing left to search
    uint32_t mode;
    nerith_input input;
    candidate_buffer* candidates;
    adaptive_learning_store adaptive;
    vq_ram* ram;
    vqunicode_t code[3];  // the user dictionary's two-letter code
};

void nkod_build_ops(dictionary_ops* out_ops);

dictionary_handle* nkod_initialize(dictionary_file** files, uint32_t count);
int nkod_deinitialize(dictionary_handle* handle);
int nkod_search(dictionary_handle* handle, const dictionary_input* input, result_page* page);
int nkod_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page);
int nkod_retrieve_next_word_candidates(dictionary_handle* handle, const word_history* history,
                                       uint32_t request_size, result_page* page);
int nkod_next_phrase(dictionary_handle* handle, const word_history* history, uint32_t option,
                     int32_t request_size, result_page* page);
int nkod_adjust_priority(dictionary_handle* handle, candidate_item* item, int8_t mode,
                         int32_t value);
int nkod_is_word_exists(dictionary_handle* handle, candidate_item* item);
int nkod_add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t* evidence);
int nkod_remove_word(dictionary_handle* handle, candidate_item* item);
int nkod_is_user_word(dictionary_handle* handle, candidate_item* item);
int nkod_after_word_selected(dictionary_handle* handle, const word_history* history);
int nkod_learn_text(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                    uint32_t option);
int nkod_batch_add_word(dictionary_handle* handle, candidate_item* items,
                        const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count);
int nkod_check_image_match(uint32_t type, dictionary_file* file);
int nkod_get_support_struct_version(uint32_t type, char* out);
int nkod_get_current_data_version(uint32_t type, dictionary_file* file, char* out);

// The word's dn (image, 240,000 + user index), or -1; with `add` a missing word joins the user
// dictionary. `out_form` (NWD_FORM_SIZE units) gets the word's stored form.
int32_t nkod_find_dn(nkod_handle* h, const candidate_item* item, int add, vqunicode_t* out_form);
