// The plain records through which the core, the VQ_ API and every dictionary module exchange
// requests and results. Fixed layouts, passed by pointer; the caller owns every record.
#pragma once

#include <cstdint>

#include "dictionary/image_version.h"

namespace keyvane {
class IReadFile;
class IReadWriteFile;
}  // namespace keyvane

typedef uint16_t vqunicode_t;

// Limits every module and caller keep.
enum {
    VQ_MAX_INPUT_CODES = 63,  // input_codes holds one more for a terminator
    VQ_MAX_HISTORY = 5,
    VQ_WORD_SIZE = 64,  // 63 units and the terminator
    VQ_EVIDENCE_SIZE = 128,
    VQ_KEY_LETTERS_SIZE = 30,
    VQ_FILTER_SIZE = 8,  // 7 units and the terminator
    VQ_STROKE_CODES_SIZE = 64,
    VQ_SPELLING_SIZE = 7,
    VQ_SPELLING_LIST_SIZE = 30,
    VQ_DEFAULT_REQUEST_SIZE = 30,
    VQ_OPS_SLOTS = 32,
};

// dictionary_type: selects the module that serves a dictionary. Type 5 has no module.
enum : uint32_t {
    VQ_DICTIONARY_TYPE_WESTERN = 0,
    VQ_DICTIONARY_TYPE_PINYIN = 1,
    VQ_DICTIONARY_TYPE_STROKE = 2,
    VQ_DICTIONARY_TYPE_KOREAN = 3,
    VQ_DICTIONARY_TYPE_ZHUYIN = 4,
    VQ_DICTIONARY_TYPE_CODE_TABLE = 6,
    VQ_DICTIONARY_TYPE_HINDI = 7,
    VQ_DICTIONARY_TYPE_HINDI_TRANSLIT = 8,
    VQ_DICTIONARY_TYPE_COUNT = 9,
};

// file_role: what an image file is to the module that opens it.
enum : uint32_t {
    VQ_RomFile = 1,
    VQ_RamFile = 2,
    VQ_UsrFile = 3,
    VQ_CellFile = 4,
    VQ_BigramFile = 5,
    VQ_GestureIndexFile = 6,
    VQ_GestureConfigFile = 7,
    VQ_SchemeTextFile = 8,
};

// dictionary_file.storage_kind
enum : uint32_t {
    VQ_STORAGE_STREAM = 1,  // read and written by position through the host file object
    VQ_STORAGE_MEMORY = 2,
};

// dictionary_file.memory_kind
enum : uint32_t {
    VQ_MEMORY_HEAP = 1,    // grown by nerith_realloc
    VQ_MEMORY_HOST = 2,    // loaded by the host, never grown
    VQ_MEMORY_MAPPED = 3,  // grown through IReadWriteFile::mremap of `mapping`
};

// One image file handed over by the core; the core keeps it (and the file object) alive while
// the dictionary is open, and modules keep its address for the stores opened on it.
struct dictionary_file {
    uint32_t storage_kind;
    uint32_t role;
    // Raised by the engine when it writes past the end.
    uint32_t size;
    union {
        // Stream: the host file; an IReadWriteFile when its open mode has the write bit. Its
        // position when handed over is where a user-dictionary export starts.
        keyvane::IReadFile* file;
        // Memory: the image bytes; replaced when the engine grows the file.
        uint8_t* bytes;
    } data;
    // Memory files only.
    uint32_t memory_kind;
    keyvane::IReadWriteFile* mapping;  // VQ_MEMORY_MAPPED: the file behind the mapping
};

struct candidate_item {
    uint32_t idx;      // the producing module's identity of the word, handed back unchanged
    uint32_t tag;      // modules see bits 0-13 only during word operations; 14-31 are the caller's
    int32_t priority;  // 0..7 on result pages, 0..255 inside the modules
    vqunicode_t word[VQ_WORD_SIZE];
};

struct dictionary_handle;

struct result_item {
    candidate_item item;
    // The dictionary that produced the entry, so that follow-up word operations reach it.
    dictionary_handle* source;
    // The reading, or a list of zero-terminated strings closed by an empty one.
    vqunicode_t evidence[VQ_EVIDENCE_SIZE];
    uint32_t evidence_count;
};

struct filter_spelling {
    vqunicode_t spelling[VQ_SPELLING_SIZE];
    uint8_t exact;
};

struct filter_spelling_list {
    filter_spelling entries[VQ_SPELLING_LIST_SIZE];
    uint16_t count;
};

struct result_page {
    result_item* items;  // room for the request size
    uint16_t count;
    filter_spelling_list* spelling_list;  // may be null
    // One per tone mark U+02C9, U+02CA, U+02C7, U+02CB, U+02D9: 1 when it can follow the input.
    uint32_t tone_flags[5];
    uint32_t cloud_flag;  // 1: the host is to query cloud candidates
};

struct word_history {
    uint32_t history_size;                         // 0..5
    candidate_item history_items[VQ_MAX_HISTORY];  // item 0 is the most recent word
};

struct key_letters {
    vqunicode_t letters[VQ_KEY_LETTERS_SIZE];
    uint32_t count;
};

// Fills, for one input code, the letters the key stands for, the letters a mistyped press may
// have meant and the key's symbols. 0 on success.
typedef int (*key_callback)(uint32_t code, void* context, key_letters* precise_result,
                            key_letters* correction_result, key_letters* symbol_result);

struct chinese_info {
    vqunicode_t filter[VQ_FILTER_SIZE];                // a fixed reading prefix
    uint32_t bihua_input_codes[VQ_STROKE_CODES_SIZE];  // U+31D0, U+31D1, U+31D3, U+31CF, U+31D5
    uint32_t bihua_input_codes_size;
    uint32_t py_options;
};

struct dictionary_input {
    uint32_t input_codes[VQ_MAX_INPUT_CODES + 1];
    uint32_t input_codes_size;  // 1..63
    ::key_callback key_callback;
    void* key_callback_context;
    word_history history;
    uint32_t options;         // bits defined by the module that reads them
    chinese_info* chinese;    // may be null
    uint8_t* reserved_block;  // 8 bytes the core zero-fills; no module reads them
    uint16_t request_size;    // size of the first page
};

// A gesture trace point, in the 480 x 324 units of the gesture layouts.
struct curve_trace_point {
    uint16_t x;
    uint16_t y;
};

// Gesture search request built by the core; the search changes nothing in it.
struct curve_input {
    const curve_trace_point* points;
    uint32_t point_count;
    word_history history;
    // 0x4: no prediction from the history; 0x8: skip western words of the image;
    // 0x200000: no pinyin entries indexed under initials abbreviations.
    uint32_t options;
    uint16_t request_size;
    uint32_t need_predict;  // non-zero: words of which the trace is only a prefix may be offered
    const chinese_info* chinese;  // may be null
};

// The 32 operation slots of a module. Every operation takes the handle first except slots 0 and
// 18 to 20. Results are 0 or a count, negative on failure, except: slot 0 returns the handle or
// null; slots 6, 9, 15 answer 1 or 0; slot 17 answers 38310; slot 18 answers 1 (suits) or 0.
struct dictionary_ops {
    dictionary_handle* (*initialize)(dictionary_file** files, uint32_t count);  // 0
    int (*deinitialize)(dictionary_handle* handle);                             // 1
    int (*search)(dictionary_handle* handle, const dictionary_input* input,
                  result_page* page);  // 2
    int (*retrieve_next_word_candidates)(dictionary_handle* handle, const word_history* history,
                                         uint32_t request_size, result_page* page);  // 3
    int (*next_phrase)(dictionary_handle* handle, const word_history* history, uint32_t option,
                       int32_t request_size, result_page* page);  // 4
    int (*adjust_priority)(dictionary_handle* handle, candidate_item* item, int8_t adjust_flag,
                           int32_t value);                                   // 5
    int (*is_word_exists)(dictionary_handle* handle, candidate_item* item);  // 6
    int (*add_word)(dictionary_handle* handle, candidate_item* item,
                    const vqunicode_t* evidence);                              // 7
    int (*remove_word)(dictionary_handle* handle, candidate_item* item);       // 8
    int (*has_linked_words)(dictionary_handle* handle, candidate_item* item);  // 9
    int (*get_linked_words)(dictionary_handle* handle, candidate_item* item, uint32_t request_size,
                            result_page* page);  // 10
    // index: 1 left, 2 right, 3 top, 4 other
    int (*get_linked_words_by_index)(dictionary_handle* handle, candidate_item* item,
                                     uint32_t index, result_page* page);  // 11
    int (*attach_secondary_dictionary)(dictionary_handle* handle,
                                       dictionary_handle* secondary);  // 12
    int (*detach_secondary_dictionary)(dictionary_handle* handle,
                                       dictionary_handle* secondary);  // 13
    int (*retrieve_next_page)(dictionary_handle* handle, uint32_t request_size,
                              result_page* page);                          // 14
    int (*is_user_word)(dictionary_handle* handle, candidate_item* item);  // 15
    int (*after_word_selected)(dictionary_handle* handle,
                               const word_history* committed);                         // 16
    int (*get_dictionary_version)(dictionary_handle* handle);                          // 17
    int (*check_image_match)(uint32_t type, dictionary_file* file);                    // 18
    int (*get_support_struct_version)(uint32_t type, char* out);                       // 19
    int (*get_current_data_version)(uint32_t type, dictionary_file* file, char* out);  // 20
    int (*import)(dictionary_handle* handle, dictionary_file* text);                   // 21
    // `export` is a keyword.
    int (*export_)(dictionary_handle* handle, dictionary_file* text);  // 22
    int (*query_pronunciation)(dictionary_handle* handle, const vqunicode_t* chinese_word,
                               int32_t query_size, result_page* page);  // 23
    int (*learn_text)(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                      uint32_t option);  // 24
    int (*learn_sentence)(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                          uint32_t option);  // 25
    int (*simp_to_trad)(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                        int32_t max_results, result_page* page);  // 26
    int (*trad_to_simp)(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                        int32_t max_results, result_page* page);                   // 27
    int (*dump)(dictionary_handle* handle, int32_t max_count, result_page* page);  // 28
    int (*batch_add_word)(dictionary_handle* handle, candidate_item* items,
                          const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE],
                          int32_t count);  // 29
    int (*get_spell_check_suggestions)(dictionary_handle* handle, const vqunicode_t* text,
                                       int32_t offset, uint32_t request_size,
                                       int32_t* out_word_start, int32_t* out_word_end,
                                       result_page* page, uint32_t option);  // 30
    int (*curve_search)(dictionary_handle* handle, const curve_input* input,
                        result_page* page);  // 31
};

static_assert(sizeof(dictionary_ops) == VQ_OPS_SLOTS * sizeof(void (*)()),
              "dictionary_ops has one pointer per slot");

// The common head of every open dictionary. A module's own handle record starts with this one
// (as its first member), allocates it in `initialize` and frees it in `deinitialize`.
struct dictionary_handle {
    uint32_t dictionary_type;
    image_version rom_version;
    image_version ram_version;
    image_version usr_version;
    dictionary_ops ops;  // copied in by the API after `initialize`
};
