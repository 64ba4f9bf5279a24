// Double-pinyin schemes: which of the 27 keys (a..z and one extra key) carries which initial and
// final tokens; the built-in scheme or one read from a scheme text file (file role 8).
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct ncd_image_context;

enum {
    NCD_SP_KEYS = 27,
    NCD_SP_EXTRA_KEY = 26,
    NCD_SP_TOKENS = 63,
    NCD_SP_LIST_SIZE = 118,
    NCD_SP_LIST_END = 0xFF,
    NCD_SP_MAX_LINES = 64,
    NCD_SP_LINE_LIMIT = 124,
    NCD_SP_MAX_TOKEN_LETTERS = 6,
    NCD_SP_EVIDENCE_ROOM = 128,
};

// Path tokens of a double-pinyin walk besides the image's own.
enum : uint8_t {
    NCD_SP_PATH_SPECIAL = 253,       // a split: spelled "~"
    NCD_SP_PATH_OPEN_INITIAL = 254,  // the zero-initial marker
    NCD_SP_PATH_SKIP = 255,
};

struct ncd_shuangpin_scheme {
    int8_t extra_key;
    uint16_t extra_char;
    int8_t zero_key;
    uint16_t zero_char;
    uint8_t starts[NCD_SP_KEYS][2];  // initial list, final list; 0: none
    int8_t token_to_key[NCD_SP_TOKENS];
    uint8_t lists[NCD_SP_LIST_SIZE];
};

extern const int32_t ncd_default_shuangpin_table[NCD_SP_TOKENS];

// 0, 2 (a key outside -1..26) or 3 (a bad zero-initial character). The token table tells
// initials from finals.
int ncd_set_shuangpin_table(ncd_shuangpin_scheme* scheme, const ncd_image_context* context,
                            const int32_t* token_to_key, uint16_t zero_char, uint16_t extra_char);
// 0, or 1 (no file), 2 (memory), 3 (too many lines or a line too long), 4 (a malformed line),
// 5 (the lines do not form a scheme), 6 (the scheme is rejected).
int ncd_set_shuangpin_table_from_file(ncd_shuangpin_scheme* scheme,
                                      const ncd_image_context* context, dictionary_file* file);
// Lines as zero-terminated "token=key" texts. 0, or 1 (a key of several characters), 3 (a token
// not of lower-case letters), 4 (a lower-case extra key), 6 (a key neither a letter nor the extra
// character), 7 (no lines or no zero-initial line), 8 (a token too long), 9 (an unknown token).
int get_token_to_char(const ncd_image_context* context, const vqunicode_t* const* lines,
                      int line_count, int32_t* token_to_key, uint16_t* out_extra_char,
                      uint16_t* out_zero_char);

int shuang_token_to_key(const ncd_shuangpin_scheme* scheme, uint32_t token);
vqunicode_t shuang_key_to_char(const ncd_shuangpin_scheme* scheme, uint32_t token);
int shuang_token_index(const ncd_image_context* context, const vqunicode_t* spelling);
int shuang_token_is_final(const ncd_image_context* context, uint32_t token);
// The tokens of a key's initial (which 0) or final (which 1) list, terminated by 0xFF; null for
// none.
const uint8_t* ncd_sp_key_tokens(const ncd_shuangpin_scheme* scheme, int key, int which);

// 0 when the spelling cuts into known tokens (the final may be -1), 1 otherwise.
int ncd_sp_split_filter(const ncd_image_context* context, const vqunicode_t* spelling, int length,
                        int* out_initial, int* out_final);
// Spells a token path as zero-separated syllables closed by a second zero, at most `room` units
// and NCD_SP_EVIDENCE_ROOM. 0, or -1 when the text was cut short.
int ncd_sp_build_evidence(const ncd_shuangpin_scheme* scheme, const ncd_image_context* context,
                          vqunicode_t* out_evidence, int room, const uint8_t* path, int length,
                          int* out_key_count, int* out_evidence_length);
// 0 valid; 1 an open initial last; 3 empty or an open initial before a non-final; 4 a final
// where none may stand.
int shuangpin_valid_tokens_input(const ncd_image_context* context, const uint8_t* path, int length,
                                 int leading_final_check);
