// Spellings of user lemmas: spelled evidence (syllables of the image's spelling table joined by
// U+0060, with optional tone marks) to the two tokens of each character, characters to tokens
// by their first readings, and tokens back to spelled text.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct ncud_context;
struct ncud_dictionary;

enum : vqunicode_t { NCUD_SEPARATOR = 0x0060 };

int is_tone_mark(vqunicode_t unit);

// Units of text matched by a spelling (n units; its last may be a tone mark the text leaves
// out), or -1.
int ncud_match_spelling(const vqunicode_t* spelling, const vqunicode_t* text);
// Recursive match of the evidence against the word from a character on: 0 with the codes (two
// per character) filled, -1 when some reading does not spell the text.
int ncud_match_evidence(const ncud_context* handle, uint8_t* out_codes, const vqunicode_t* word,
                        const vqunicode_t* text, int text_position, int char_index);
// Segment match: one U+0060-separated segment per character (at most `chars` segments; more
// fail). 0 with out_codes (2 x chars bytes, characters without a segment (0, 0)), or -1.
int ncud_match_segments(const ncud_context* handle, uint8_t* out_codes, int chars,
                        const vqunicode_t* evidence);
// Codes of a word from the lemma its idx names (same length) or the first reading of each
// character: 1, or 0 when some character has none.
int ncud_codes_from_chars(const ncud_context* handle, const ncud_dictionary* store,
                          uint8_t* out_codes, uint32_t idx, const vqunicode_t* word, uint32_t tag);
// The spelled evidence of a lemma into out (max units with the terminator); empty when the
// position is outside. The text's length.
int ncud_get_evidence(const ncud_context* handle, const ncud_dictionary* store, uint32_t position,
                      int mode, vqunicode_t* out, int max);
// Every live lemma in index-A order as "evidence#characters" with its offset; 0.
int ncud_iter_words(const ncud_context* handle, const ncud_dictionary* store,
                    void (*callback)(void* context, const vqunicode_t* text, uint32_t offset),
                    void* context);
// "evidence#characters" of the lemma at an offset (room NCUD_WORD_TEXT_ROOM): the evidence as
// ncud_get_evidence spells it, or with every_char_separated each character's spellings
// followed by U+0060 (the text handed to the gesture index at an add). Its length, or -1.
enum { NCUD_WORD_TEXT_ROOM = 128 + 1 + 10 + 1 };
int ncud_word_text(const ncud_context* handle, const ncud_dictionary* store, uint32_t offset,
                   int every_char_separated, vqunicode_t* out);
