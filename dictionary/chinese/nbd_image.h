// The stroke image "bh.rom", read from its end: the single characters in falling frequency and,
// before them, the phrase tables by character count.
#pragma once

#include <cstdint>

struct image_store;

enum {
    NBD_PHRASE_TABLES = 64,    // phrases of 0..63 characters
    NBD_LIST_LIMIT = 20902,    // list entries walked at most
    NBD_RARE_CHARACTERS = 90,  // the list's tail, shown only on request
    NBD_TAIL_FIXED = 4 + 4 * NBD_PHRASE_TABLES,
};

struct nbd_stroke_image {
    uint16_t* list;  // offsets from U+4E00
    uint32_t list_count;
    // The list's characters past U+9FA5, which the extra table holds too: character << 16 |
    // list position, ascending.
    uint32_t* beyond;
    uint32_t beyond_count;
    uint32_t counts[NBD_PHRASE_TABLES];
    // starts[g]..starts[g + 1]: the phrases of g characters; starts[64] is where the counts lie.
    uint32_t starts[NBD_PHRASE_TABLES + 1];
};

// Reads the tail of an image of file_size bytes whose data begins at data_start: 0, or -1 when
// the list length, the counts or the tables they give do not fit the data, or memory runs out.
int nbd_read_stroke_image(image_store* store, uint32_t data_start, uint32_t file_size,
                          nbd_stroke_image* out);
void nbd_free_stroke_image(nbd_stroke_image* image);
// The first entry of `beyond` for a character past U+9FA5, or -1 when the list does not hold it.
int32_t nbd_beyond_index(const nbd_stroke_image* image, uint16_t c);
