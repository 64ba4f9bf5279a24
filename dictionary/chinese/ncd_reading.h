// Character readings of the pinyin and zhuyin images, the word lookup that follows them down the
// graph, the pronunciation query, and the spelling of a phrase from its image position.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct image_store;
struct ncd_image_context;

enum {
    NCD_READINGS_PER_CJK = 3,
    NCD_READINGS_PER_EXTRA = 2,
    NCD_STORED_READING = 255,  // a first reading of 255, 255: the pronunciation is a text
    NCD_PRONUNCIATION_ROOM = 63,
    NCD_SPELLING_ROOM = 128,  // a phrase spelled from its position stops here
};

// The reading index of a character, -1 when it has none.
int get_code_u2p_index(const ncd_image_context* context, image_store* store, vqunicode_t c);
// Token byte `part` (0, 1) of reading 0..2; 0 without a reading.
uint32_t get_u2p(const ncd_image_context* context, image_store* store, vqunicode_t c, int reading,
                 int part);
// Spells two token bytes per character (a 0 or 255 token ends the character), U+0060 between
// characters. 0, or -1 when the text would not stay shorter than room - 1.
int ncd_spell_codes(const ncd_image_context* context, const uint8_t* codes, int count,
                    vqunicode_t* out, int room);

// Follows the readings of item->word from `node` (character place `place`). 1 when the word is a
// phrase of the image: out_node and out_phrase_index name it, out_codes (2 per character, may be
// null) hold the readings taken. With out_found the phrase's text position must also equal
// image_position (unless given_codes are set); given_codes (may be null) fix the readings.
int ncd_dict_lookup(const ncd_image_context* context, image_store* store,
                    const candidate_item* item, int place, uint32_t node, uint32_t* out_node,
                    int* out_phrase_index, uint8_t* out_codes, int zhuyin, uint32_t image_position,
                    int* out_found, const uint8_t* given_codes);

// Fills page items with the readings of a word: 0, or -1 when a spelling did not fit.
int ncd_dict_query_pronunciation(const ncd_image_context* context, image_store* store,
                                 const vqunicode_t* word, int query_size, result_page* page,
                                 int zhuyin);

// One step from a pinyin node toward an image position: 0 with the label of the child at that
// very position, the child's position with its label when the position lies inside that child's
// subtree, -1 when none.
int32_t ncd_step_to_position(const ncd_image_context* context, image_store* store, uint32_t node,
                             uint32_t position, uint32_t* out_label);
// Spells the labels leading to the position into out (at most room - 1 units and NCD_SPELLING_ROOM
// - 1, zero-terminated), U+0060 after each final with separators; the syllable count.
int ncd_getpy_by_pos(const ncd_image_context* context, image_store* store, uint32_t position,
                     vqunicode_t* out, int room, int separators);
// The first letter of the phrase's first token, 0 when none.
vqunicode_t ncd_getfy_by_pos(const ncd_image_context* context, image_store* store,
                             uint32_t position);
