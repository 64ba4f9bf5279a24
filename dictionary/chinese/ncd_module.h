// The pinyin dictionary module: one open dictionary combines the main image, the images beside
// it (strokes, conversion table, class bigram, double-pinyin scheme), the user dictionary, the
// cell dictionaries, the learned-succession store and the built-in key-word table, and keeps
// the state of the current search for paging.
#pragma once

#include <cstdint>

#include "dictionary/adaptive_learning.h"
#include "dictionary/chinese/ncd_bigram.h"
#include "dictionary/chinese/ncd_bihua.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/chinese/ncd_shuangpin.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "dictionary/chinese/ncud_store.h"
#include "dictionary/dictionary_records.h"
#include "dictionary/key_word_table.h"

struct curve_owner;
struct merge_iter;
struct nst_table;
struct ncd_guess_unit;
struct ncd_guess_matrix;
struct ncd_ngram_work;
struct ncd_ngram_state;

enum {
    NCD_DICTIONARY_VERSION = 38310,
    NCD_KEY_POSITIONS = 64,
    NCD_SPECIAL_PRIORITIES = 4,  // main image, user tag 3, user tag 4, secondary dictionary
    NCD_PLAIN_WORK_SIZE = 131072,
};

enum : uint8_t {
    NCD_SEARCH_NORMAL = 0,
    NCD_SEARCH_ASSOCIATION = 1,
    NCD_SEARCH_GESTURE = 2,
};

// Key classes of a search: which automaton reads the keys.
enum : uint32_t {
    NCD_KEYS_NONE = 0,
    NCD_KEYS_KEYPAD = 1,
    NCD_KEYS_SINGLE = 2,
    NCD_KEYS_SEVERAL = 3,
};

enum {
    NCD_KEY_WORD_SOURCE_ROWS = 5,
    NCD_SYMBOL_ROWS = 43,
};

// A position-bound or merged key-word source (its unit is kind NCD_UNIT_KEYWORD).
struct ncd_key_word_source {
    uint32_t kind;
    const key_word_row* rows[NCD_KEY_WORD_SOURCE_ROWS];
    int32_t row_count;
    int32_t row_index;
    int32_t char_position;
    vqunicode_t* evidence;  // VQ_EVIDENCE_SIZE units, allocated at first use
    uint32_t evidence_set;
    uint32_t input_length;
    uint32_t in_merge;
};

// Symbols offered after a sentence-final particle (unit kind 7; kind 0 while there is none).
struct ncd_symbol_source {
    uint32_t kind;
    uint16_t priority;
    uint16_t column;  // 1..3
    uint16_t row;
};

// A word the learned successions offer (unit kind 5); prepended to the state's list.
struct ncd_learned_unit {
    uint32_t kind;
    vqunicode_t word[VQ_WORD_SIZE];
    uint8_t length;
    uint16_t priority;
    uint32_t two_word;  // VQ_LEARNING_TWO_WORD: from the two-word context
    ncd_learned_unit* next;
};

struct local_candidate_item;
struct candidate_buffer;
struct ncd_binary_heap;

// Latin words of the attached western dictionary typed among pinyin (unit kind 2).
struct ncd_western_unit {
    uint32_t kind;
    const local_candidate_item* current;
    int32_t current_score;
    uint8_t secondary_priority;
    uint8_t split;
    ncd_binary_heap* heap;  // over the candidate buffer's items, by mixed-language score
};

struct ncd_module_state {
    dictionary_handle base;  // first: the API sees the common part
    uint8_t search_mode;
    ncd_image_context image;
    image_store* store;
    image_store* bigram_store;  // null without a class-bigram image
    ncd_bigram_tables bigram;
    ncud_dictionary* user;  // null without a user image
    ncud_dictionary** cells;
    int32_t cell_count;
    int32_t* cell_indexes;
    uint8_t* cell_priorities;
    ncud_context user_context;
    adaptive_learning_store learning;
    uint32_t learning_ready;
    key_word_table key_words;
    ncd_key_word_source key_word_merged;
    ncd_key_word_source key_word_bound;
    ncd_symbol_source symbols;
    ncd_learned_unit* learned;
    ncd_western_unit western;
    candidate_buffer* western_words;
    uint32_t western_search;
    merge_iter* merge;
    key_context_cell key_cells[NCD_KEY_POSITIONS];
    int32_t key_positions;
    uint32_t key_class;
    const ncd_automaton* automaton;
    uint32_t input_options;
    uint32_t py_options;
    uint32_t letters[NCD_KEY_POSITIONS + 1];
    vqunicode_t typed_letters[NCD_KEY_POSITIONS + 1];
    const chinese_info* chinese;
    int32_t filter_length;
    int32_t non_filter_length;
    int32_t total_length;
    int32_t stored_filter_length;
    uint32_t scoring_options;
    int32_t emitted;
    uint32_t main_search;
    token_lattice lattice;
    token_lattice* tone_lattice;  // zhuyin: scratch of the tone-mark trials, made at first use
    result_set results[NCD_RESULT_CAPACITY];
    int32_t result_count;
    ncd_search_handle search;  // what the graph searches and scorers read
    ncd_guess_unit* guess;  // slotted in the merge, which closes it
    ncd_guess_matrix* guess_matrix;
    ncd_ngram_state* ngram;  // the class bigram guess's matrix and sentences
    uint32_t guess_context;  // which of the two the last guess filled
    int32_t guess_cost;      // the last guess's largest cost
    dictionary_handle* secondary;  // a western handle, pointer-sized
    nst_table* conversion;
    uint8_t* work;  // the n-gram work buffer, or the plain one without a bigram image
    uint32_t work_size;
    uint8_t priorities[NCD_SPECIAL_PRIORITIES];
    ncd_shuangpin_scheme scheme;
    uint32_t shuangpin;
    uint32_t stroke_image;
    ncd_bihua_mask strokes;
    dictionary_file* gesture_files[2];
    curve_owner* curve;  // null: no gesture images, no gesture search
};

inline ncd_module_state* ncd_state(dictionary_handle* handle) {
    return reinterpret_cast<ncd_module_state*>(handle);
}

// The zhuyin module shares the state and most operations; they read its type.
inline bool ncd_is_zhuyin(const ncd_module_state* state) {
    return state->base.dictionary_type == VQ_DICTIONARY_TYPE_ZHUYIN;
}

// The user store's view of the module (image, cells), refreshed for the lookup option.
ncud_context* ncd_user_context(ncd_module_state* state, int zhuyin);
// Units of the item's word before its terminator (at most VQ_WORD_SIZE - 1).
uint32_t ncd_word_length(const candidate_item* item);

// The modules' operations tables (the pinyin and zhuyin rows of the module table).
void ncd_build_ops(dictionary_ops* ops);
void ncps_build_ops(dictionary_ops* ops);
int ncd_set_subdictionary_priority(dictionary_handle* handle, int32_t index, uint32_t priority);

dictionary_handle* ncd_initialize(dictionary_file** files, uint32_t count);
// The zhuyin dictionary over "zy.rom" with "cht" user and cell images.
dictionary_handle* ncps_initialize(dictionary_file** files, uint32_t count);
int ncd_deinitialize(dictionary_handle* handle);
// 1 when the image suits the pinyin, zhuyin and stroke modules; a "5.007" user image is
// upgraded first.
int ncd_check_image_match(uint32_t type, dictionary_file* file);
// Slots 17, 19 and 20, shared with the stroke module.
int ncd_get_dictionary_version(dictionary_handle* handle);
int ncd_get_support_struct_version(uint32_t type, char* out);
int ncd_get_current_data_version(uint32_t type, dictionary_file* file, char* out);
int ncd_attach_secondary_dictionary(dictionary_handle* handle, dictionary_handle* secondary);
int ncd_detach_secondary_dictionary(dictionary_handle* handle, dictionary_handle* secondary);
int ncd_add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t* evidence);
int ncd_batch_add_word(dictionary_handle* handle, candidate_item* items,
                       const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count);

// Search (ncd_search.cpp) and paging (ncd_paging.cpp).
int ncd_search(dictionary_handle* handle, const dictionary_input* input, result_page* page);
int ncd_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page);
// The zhuyin search (ncps_search.cpp) and its paging.
int ncps_search(dictionary_handle* handle, const dictionary_input* input, result_page* page);
int ncps_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page);
void ncd_reset_search_state(ncd_module_state* state);
// The start both searches share: the last search's state and the page emptied, the input's
// options and the search limits taken. False when the input is refused (no codes, or more than
// the record holds).
bool ncd_begin_search(ncd_module_state* state, const dictionary_input* input, result_page* page);
// The results of the user dictionary and the cell dictionaries after a main search.
int ncd_user_result_count(const ncd_module_state* state);
// Reads the keys into the key cells and picks the automaton; 0, or -1 when the main search is
// off for this input (full pinyin) or the page is to be empty (double pinyin).
int ncd_read_keys(ncd_module_state* state, const dictionary_input* input);
// Steps the pinyin and zhuyin searches share.
enum : uint32_t {
    NCD_KEY_CELLS_PINYIN = 0,     // 'a'..'z' and U+0060; corrections and symbols; letters first
    NCD_KEY_CELLS_SHUANGPIN = 1,  // also the scheme's extra key; no symbols; sorted plainly
    NCD_KEY_CELLS_ZHUYIN = 2,     // bopomofo, tone marks and U+0060; symbols; sorted plainly
};
enum {
    // Units far down cannot share the top score byte with the best: the first-place pass looks
    // at a bounded number of them, in a buffer on the stack.
    NCD_FIRST_PLACE_UNITS = 256,
};
// Reads the keys from `from` on into the key cells; 0, or -1 when a key fails, overflows or is
// empty.
int ncd_read_key_cells(ncd_module_state* state, const dictionary_input* input, int from,
                       uint32_t keys_kind);
// Orders each position's entries by (span, token) with neighbour exchanges (sp: a double-pinyin
// zero-initial entry keeps its place).
void ncd_order_entries(token_lattice* lattice, int sp);
// Within the top score byte a complete exact match of `need` positions goes first; with
// lower_best, else the best word unit leads.
void ncd_first_place_pass(merge_iter* iter, int need, int lower_best);
int ncd_count_token_errors(ncd_module_state* state, int stored_filter_length);
// The search's result sets, user and cell results into the merge; the page's cloud flag.
void ncd_add_sources(ncd_module_state* state, result_page* page);
// The image, user and cell searches over the lattice (the cells before `asking_cells` may ask
// for cloud candidates); fills the summary.
void ncd_find_results(ncd_module_state* state, bool typed, int asking_cells,
                      ncd_guess_summary* summary);
// The syllables offered for fixing the reading of the first keys (after the main search).
void ncd_fill_filter_list(ncd_module_state* state, filter_spelling_list* list);
// The evidence of a token path: NUL-ended syllables closed by a second NUL, cut to the input
// positions covered and to VQ_EVIDENCE_SIZE units. Its unit count.
int ncd_build_evidence(const ncd_image_context* context, const uint8_t* path, int path_length,
                       int covered, vqunicode_t* out);
// The zhuyin evidence: finals numbered 15..53 start a syllable of their own; at most
// VQ_EVIDENCE_SIZE units. Its unit count.
int ncps_build_evidence(const ncd_image_context* context, const uint8_t* path, int path_length,
                        vqunicode_t* out);
// The syllables offered for the first keys of a zhuyin search, from the image's syllable records.
void ncps_fill_filter_list(ncd_module_state* state, filter_spelling_list* list);

// Gesture typing: defined with the gesture search (gesture/curve_pinyin_module.cpp), which the
// module's library links.
// Sets up the gesture search over the two gesture images: 0, or -1 when they cannot be used.
int ncd_curve_open(ncd_module_state* state);
void ncd_curve_close(ncd_module_state* state);
// Slot 31: the first page of a gesture search, or -1 without gesture images.
int ncd_curve_search(dictionary_handle* handle, const curve_input* input, result_page* page);
// Search mode 2: the next page of the last gesture search.
int ncd_curve_next_page(ncd_module_state* state, uint32_t request_size, result_page* page);
