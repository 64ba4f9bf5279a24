// The western dictionary: the word dictionary of every alphabetic language. One open handle
// joins the read-only trie image of the rom file, the writable RAM image of the ram file (the
// trie's value fields, learned successions and sentences) and the optional user dictionary.
// The module's operations are the `nwd_` functions; the rest of this header is shared by the
// module's files and by the modules that reuse its searches.
#pragma once

#include <cstdint>

#include "dictionary/adaptive_learning.h"
#include "dictionary/dictionary_records.h"
#include "dictionary/trie/alphabet.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/wd_search.h"

struct bitset;
struct curve_owner;
struct nwd_handle;
struct image_store;
struct nwud_store;
struct nwud_import_listener;
struct vq_ram;

enum {
    NWD_DICTIONARY_VERSION = 38310,
    NWD_NO_WORD = 239999,  // the start of a sentence
    NWD_USER_DN_BASE = 240000,
    NWD_MAX_SECONDARIES = 3,
    NWD_SECONDARY_PENALTY = 3,
    NWD_MAX_POS_TAGS = 181,  // the tag matrix size n x n is a signed 16-bit value
    NWD_MAX_DEPTH = 63,
    NWD_FORM_SIZE = 127,  // units of one stored form, terminator included
    NWD_KEY_SIZE = 256,
    NWD_DN_BLOCK_SIZE = 12,
};

// page_mode: what the next page continues.
enum : int32_t {
    NWD_PAGE_NONE = -1,
    NWD_PAGE_DONE = 0,  // a page was given that nothing continues
    NWD_PAGE_SEARCH = 1,
    NWD_PAGE_NEXT_WORDS = 2,
    NWD_PAGE_CURVE = 5,
    NWD_PAGE_SENTENCES = 6,
};

// dictionary_input.options bits the western search reads.
enum : uint32_t {
    NWD_OPTION_CORRECTION = 0x01,
    NWD_OPTION_SUBSTITUTION = 0x02,
    NWD_OPTION_NO_HISTORY = 0x04,
    NWD_OPTION_NO_COMPLETION = 0x08,
    NWD_OPTION_GUESS = 0x180,
};

// Candidate kinds.
enum : uint8_t {
    NWD_KIND_SENTENCE = 1,
    NWD_KIND_IMAGE = 2,
    NWD_KIND_FOLLOWER = 5,
    NWD_KIND_POSSESSIVE = 13,
};

// The expanded input of a search: the image core's input and the letters its choices point at.
struct nerith_input {
    wd_input wd;
    vqunicode_t* choice_buffer;  // owned
    uint16_t choice_buffer_length;
};

struct nwd_pos_data {
    int32_t pos_count;  // 0: no part-of-speech data
    uint32_t start_pos;
    uint32_t default_pos;
    uint32_t pos_bits;
    int32_t matrix_size;   // n x n
    int32_t cube_size;     // n x n x n, skipped
    int32_t table_size;    // n x 80
    uint8_t* matrix;       // bigram tag matrix, row = tag, column = next tag
    uint32_t* next_words;  // n rows of 20 word ids
    uint8_t* tags;         // packed tag table, pos_bits per word id, most significant bit first
    int32_t tags_size;     // bytes
};

struct nwd_dn_block {
    uint16_t first;
    uint16_t second;
    uint32_t first_dn;
    uint32_t last_dn;
};

// What a follower callback adds to: the input the followers must fit (none for pure
// prediction) and the per-position precise letters for mismatch counts.
struct nwd_collector {
    nwd_handle* handle;
    const nerith_input* input;
    uint32_t filter;
    const key_letters* precise_results;
    int32_t input_length;
};

// Next-word prediction in progress: which sources are exhausted, across pages.
struct nwd_prediction {
    uint32_t active;
    uint32_t a_done;  // pass A: followers of the capitalised variant of the previous word
    uint32_t a_started;
    uint32_t b_done;  // pass B: followers of the previous word
    uint32_t b_started;
    uint32_t pos_done;
    uint32_t case_variant;
    int32_t prev2;
    int32_t prev;
    int32_t variant;
    nwd_collector collector;
    uint32_t mark;  // 1 while part-of-speech followers are added
};

// One continuation offered from the learned sentences.
struct nwd_sentence_result {
    uint32_t offset;  // of the record in the sentence part
    uint32_t packed;  // bits 0-19 priority, bits 20-31 length of the matched beginning
};

struct nwd_sentence_results {
    int32_t count;
    int32_t next;
    nwd_sentence_result* list;  // owned
    uint32_t record_size;
    uint32_t options;  // bit 0: only the next word
};

struct nwd_handle {
    dictionary_handle common;
    wd_image* image;
    uint32_t search_serial;
    int32_t search_depth;
    int32_t hit_count;
    int32_t page_mode;
    nerith_input input;
    key_letters precise_results[VQ_MAX_INPUT_CODES + 1];
    key_letters correction_results[VQ_MAX_INPUT_CODES + 1];
    key_letters symbol_results[VQ_MAX_INPUT_CODES + 1];
    int32_t input_length;
    uint32_t has_precise;
    uint32_t exact_found;
    image_store* rom_store;
    dictionary_file* rom_file;
    vq_ram* ram;
    bitset* dn_bit_map;
    uint32_t dn_index_offset;
    int32_t dn_index_count;
    candidate_buffer* candidates;
    int32_t secondary_count;
    nwd_handle* secondaries[NWD_MAX_SECONDARIES];
    int8_t secondary_penalties[NWD_MAX_SECONDARIES];
    nwd_handle* fater;
    int has_adaptive;
    adaptive_learning_store adaptive;
    nwud_store* user_dict;
    curve_owner* curve;  // null: no gesture files, no gesture search
    bitset* curve_user_marks;  // set while a gesture search marks its history: user words
    nwd_pos_data pos_data;
    uint32_t legacy;
    alphabet alpha;
    vqunicode_t language_code[16];
    nwd_prediction prediction;
    nwd_sentence_results sentences;
};

// Operations table (slots 0 to 31).
void nwd_build_ops(dictionary_ops* out_ops);

// Module (nwd_module.cpp).
dictionary_handle* nwd_init(dictionary_file** files, uint32_t count);
int nwd_uninit(dictionary_handle* handle);
int nwd_get_dictionary_version(dictionary_handle* handle);
int nwd_get_support_struct_version(uint32_t type, char* out);
int nwd_get_current_data_version(uint32_t type, dictionary_file* file, char* out);
int nwd_check_image_match(uint32_t type, dictionary_file* file);
int nwd_attach_secondary_dictionary(dictionary_handle* primary, dictionary_handle* secondary);
int nwd_detach_secondary_dictionary(dictionary_handle* primary, dictionary_handle* secondary);
int nwd_import_user_dic(dictionary_handle* handle, dictionary_file* file);
int nwd_export_user_dic(dictionary_handle* handle, dictionary_file* file);
int nwd_dump(dictionary_handle* handle, int32_t max_count, result_page* page);
// Part-of-speech tag of a word id: 0 without tag data, -1 for a negative id.
int32_t nwd_pos_of(const nwd_handle* handle, int32_t id);
// 0 and the block of (first, second), or -1 when the index has no such block.
int nwd_read_dn_index_block(nwd_handle* handle, uint16_t first, uint16_t second,
                            nwd_dn_block* out_block);
// Clears dn_bit_map and sets the word-id ranges of the blocks of the first typed letters.
void nwd_set_dn_index_bitmap(nwd_handle* handle);

// Search (nwd_search.cpp).
int nwd_search(dictionary_handle* handle, const dictionary_input* input, result_page* page);
int nwd_expand_nerith_input(nerith_input* out, const dictionary_input* in, int precise_only,
                            int with_symbols);
void nwd_free_nerith_input(nerith_input* input);
int32_t nwd_calc_min_des_depth(uint32_t input_codes_size);
void nwd_wd_sort_candidate(candidate_buffer* buffer);
// Highest score first.
int nwd_compare_scores(const void* a, const void* b);
// Walks the image for word lengths a..b; the candidates added get `kind`. The count added.
int32_t nwd_walk(nwd_handle* handle, int32_t a, int32_t b, uint8_t kind);
void nwd_set_mismatch(nwd_handle* handle, local_candidate_item* item, int32_t n);
int32_t nwd_score(const local_candidate_item* item, int32_t n, int32_t hit_count);
inline int32_t nwd_priority_of(const local_candidate_item* item) {
    return item->priority & 0x0FFF;
}
inline int32_t nwd_mismatches_of(const local_candidate_item* item) {
    return item->priority >> 12;
}

// Paging and forward searches (nwd_page.cpp).
int nwd_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page);
void nwd_fill_result(candidate_buffer* buffer, int32_t request_size, result_page* page,
                     int32_t input_length);
int nwd_search_forward_with_buffer(nwd_handle* secondary, const nerith_input* input,
                                   candidate_buffer* buffer, int32_t penalty);
int nwd_search_forward_for_pinyin(nwd_handle* handle, const dictionary_input* input,
                                  candidate_buffer* buffer, int32_t length);

// Word forms, dn lookups and linked words (nwd_forms.cpp).
int nwd_guess_key(nwd_handle* handle, const vqunicode_t* word, vqunicode_t* out, int32_t size);
int nwd_get_stored_forms(nwd_handle* handle, const candidate_item* item,
                         vqunicode_t (*out)[NWD_FORM_SIZE]);
int nwd_check_same_word(const vqunicode_t* stored, const vqunicode_t* word);
int nwd_dn_matches_word(nwd_handle* handle, int32_t dn, const vqunicode_t* word);
int32_t nwd_get_dn(nwd_handle* handle, const candidate_item* item, int add_missing, int mode);
int nwd_set_input_from_word(nwd_handle* handle, nerith_input* input, const candidate_item* item);
// The image's entry of the handle's input (built from one word) with the attributes of mask:
// 1 and the item in *out (release with wd_free_lookup_item), 0 not found, -1 failure.
int nwd_lookup_word(nwd_handle* handle, uint32_t mask, wd_lookup_item* out);
int nwd_has_linked_words(dictionary_handle* handle, candidate_item* item);
int nwd_get_linked_words(dictionary_handle* handle, candidate_item* item, uint32_t request_size,
                         result_page* page);
int nwd_get_linked_words_by_index(dictionary_handle* handle, candidate_item* item, uint32_t index,
                                  result_page* page);

// Gesture typing: defined with the gesture search (gesture/curve_western.cpp), which the
// module's library links.
// Sets up the gesture search over the gesture files among `files`: 0 (also when there are
// none), or -1 when they are given but cannot be used.
int nwd_curve_open(nwd_handle* handle, dictionary_file** files, uint32_t count);
void nwd_curve_close(nwd_handle* handle);
// Slot 31: the first page of a gesture search, or -1 without gesture files.
int nwd_curve_search(dictionary_handle* handle, const curve_input* input, result_page* page);
// Page mode 5: the next page of the last gesture search.
int nwd_curve_next_page(nwd_handle* handle, uint32_t request_size, result_page* page);
// The words whose traces lie close to the ideal trace of `word`: the gesture search's answer,
// or -1 without gesture files.
int nwd_curve_suggestions(nwd_handle* handle, const word_history* history, const vqunicode_t* word,
                          uint32_t size, result_page* page);
// Indexes a new user word (its user id) for the gesture search, if there is one.
void nwd_curve_add_user_word(nwd_handle* handle, const vqunicode_t* word, int32_t index);
// The import listener that feeds the gesture search each imported word.
nwud_import_listener nwd_curve_import_listener(nwd_handle* handle);

// Word operations and priorities (nwd_words.cpp).
int nwd_add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t* evidence);
int nwd_batch_add_word(dictionary_handle* handle, candidate_item* items,
                       const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count);
int nwd_remove_word(dictionary_handle* handle, candidate_item* item);
int nwd_is_user_word(dictionary_handle* handle, candidate_item* item);
int nwd_is_word_exists(dictionary_handle* handle, candidate_item* item);
int nwd_adjust_priority(dictionary_handle* handle, candidate_item* item, int8_t adjust_flag,
                        int32_t value);
int32_t nwd_adjust_rule(int8_t adjust_flag, int32_t value, int32_t old_priority);
int32_t nwd_get_new_priority(int32_t old_priority);

// The stored text (typed form, "#", shown form) of an image or user word: 0, or -1.
int nwd_stored_text(nwd_handle* handle, int32_t dn, vqunicode_t* out, int size);

// Next-word prediction (nwd_predict.cpp).
// Multi-word texts of the history split into words, latest first, up to five items.
void nwd_convert_history(const word_history* history, word_history* out);
// Image id (mode 1), else user id (mode 2), else -1.
int32_t nwd_word_id(nwd_handle* handle, const candidate_item* item);
void nwd_prediction_setup(nwd_handle* handle, const word_history* converted,
                          const nerith_input* input);
void nwd_prediction_pass(nwd_handle* handle, int32_t wanted, adaptive_learning_callback callback);
int nwd_add_dn_candidate_item(void* collector, uint32_t id);
int nwd_get_pos_words(nwd_handle* handle, int32_t dn, adaptive_learning_callback callback,
                      void* collector);
int nwd_word_fits_input(const nerith_input* input, const vqunicode_t* word);
int nwd_retrieve_next_word(dictionary_handle* handle, const word_history* history,
                           uint32_t request_size, result_page* page);
int nwd_get_phrase_dn(dictionary_handle* handle, const word_history* history, int32_t max_count);
// A candidate from a stored text: typed form before the first "#", shown form after it.
local_candidate_item* nwd_new_candidate(const vqunicode_t* text);

// Learning (nwd_learn.cpp).
int nwd_after_word_selected(dictionary_handle* handle, const word_history* history);
int nwd_after_word_selected_learn_phrase(nwd_handle* handle, const word_history* history);
int nwd_learn_text(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                   uint32_t flag);
int nwd_is_word_char(const vqunicode_t* text, int32_t i);
// An item of the first n units (cut to an item's 63), without index.
candidate_item nwd_item_of(const vqunicode_t* units, int32_t n);

// Learned sentences (nwd_sentences.cpp).
int nwd_learn_sentence(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                       uint32_t flag);
int nwd_next_phrase(dictionary_handle* handle, const word_history* history, uint32_t options,
                    int32_t request_size, result_page* page);
int nwd_sentence_page(nwd_handle* handle, uint32_t request_size, result_page* page);
void nwd_free_sentence_results(nwd_handle* handle);

// Sentence guessing (nwd_guess.cpp): fills up to max_results of the caller's empty items with
// splits of the input into words (kind 1). The count, or -1 (no codes, more than 32, failed
// expansion). Option 0x80 puts spaces between the words.
int guess_sentence(nwd_handle* handle, const dictionary_input* input, int32_t max_results,
                   local_candidate_item* items, uint32_t options);

// Spelling suggestions (nwd_suggest.cpp).
int nwd_get_suggestions(dictionary_handle* handle, const vqunicode_t* text, int32_t position,
                        uint32_t max_count, int32_t* begin, int32_t* end, result_page* page,
                        uint32_t options);
// Gives a suggestion the letter case of the typed word: capitalised or all capitals.
void nwd_restore_case(nwd_handle* handle, vqunicode_t* out, const vqunicode_t* typed);
