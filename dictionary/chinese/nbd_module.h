// The stroke dictionary module: characters and phrases typed by their strokes over the stroke
// image "bh.rom", with an inner pinyin dictionary on the same files that gives the characters'
// stroke sequences, the user and cell dictionaries, association, learning and conversion.
#pragma once

#include <cstdint>

#include "dictionary/chinese/nbd_image.h"
#include "dictionary/dictionary_records.h"

struct image_store;
struct ncd_module_state;

enum {
    NBD_MAX_GROUPS = 64,     // characters of a typed phrase
    NBD_MAX_PLACES = 16,     // strokes of a group that count
    NBD_RARELY_USED = 0x40,  // dictionary_input.options: the list's tail is shown
    NBD_SEPARATOR = 0x60,    // between the groups of a typed phrase
};

struct nbd_module_state {
    dictionary_handle base;  // first: the API sees the common part
    image_store* rom_store;
    image_store* ram_store;
    dictionary_handle* inner;  // the pinyin dictionary
    uint32_t stroke_mode;
    uint32_t single_characters;
    uint32_t inner_paging;
    uint32_t list_cursor;
    uint32_t extra_cursor;
    uint64_t first_code;
    uint32_t first_count;
    uint32_t input_length;
    uint64_t b1, b2, b3;  // exactly first_count strokes: [b1, b2); more: from b3
    uint32_t rarely_used;
    uint64_t group_codes[NBD_MAX_GROUPS];
    uint32_t group_counts[NBD_MAX_GROUPS];
    uint32_t groups;
    nbd_stroke_image image;
    // The sequences of image.beyond's characters from the extra table, 0 for none.
    uint64_t* beyond_codes;
    uint32_t phrase_cursor;
    uint32_t user_cursor;
    uint32_t* cell_cursors;  // one per cell of the inner dictionary
    // The typed codes, for the evidence of later pages.
    uint32_t input_codes[VQ_MAX_INPUT_CODES];
};

inline nbd_module_state* nbd_state(dictionary_handle* handle) {
    return reinterpret_cast<nbd_module_state*>(handle);
}
ncd_module_state* nbd_inner(nbd_module_state* state);

void nbd_build_ops(dictionary_ops* ops);

dictionary_handle* nbd_init(dictionary_file** files, uint32_t count);
int nbd_deinit(dictionary_handle* handle);

// Search and paging (nbd_search.cpp).
int nbd_search(dictionary_handle* handle, const dictionary_input* input, result_page* page);
int nbd_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page);
int nbd_search_association(dictionary_handle* handle, const word_history* history,
                           uint32_t request_size, result_page* page);
int nbd_next_phrase(dictionary_handle* handle, const word_history* history, uint32_t option,
                    int32_t request_size, result_page* page);
