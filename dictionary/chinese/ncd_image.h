// The pinyin ("py.rom") and zhuyin ("zy.rom") main images: the sections found from the end of
// the file, copied into the image context at opening, and the readers of their fixed records
// (tokens, syllable records, fuzzy rules, letter automata).
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct image_store;

enum : uint32_t {
    NCD_IMAGE_PINYIN = 1,
    NCD_IMAGE_ZHUYIN = 2,
};

enum {
    NCD_TOKEN_UNITS = 5,        // a token's spelling, zero-padded
    NCD_TOKEN_ENTRY_SIZE = 10,  // bytes per token table entry
    NCD_SYLLABLE_RECORD_SIZE = 20,
    NCD_SYLLABLE_SPELLING_UNITS = 7,  // 14 bytes: up to 6 units and padding
    NCD_FUZZY_RULE_SIZE = 28,
    NCD_FUZZY_SPELLING_UNITS = 10,
    NCD_DFA_STATE_SIZE = 4,
    NCD_DFA_EDGE_SIZE = 4,
    NCD_DFA_RECORD_SIZE = 6,
    NCD_DFA_START_STATE = 1,
    NCD_PINYIN_TOKEN_COUNT = 63,  // pinyin searches index tables of this many tokens
    NCD_READING_RECORD_SIZE = 6,
    NCD_CJK_FIRST = 0x4E00,
    NCD_CJK_LAST = 0x9FA5,
    NCD_CJK_COUNT = 20902,          // U+4E00..U+9FA5
    NCD_EXTRA_READING_COUNT = 591,  // reading records of other characters, after the CJK ones
    NCD_READING_COUNT = NCD_CJK_COUNT + NCD_EXTRA_READING_COUNT,
    NCD_STROKE_RECORD_SIZE = 8,
    NCD_EXTRA_STROKE_RECORD_SIZE = 16,
    NCD_PRONUNCIATION_ENTRY_SIZE = 20,  // 10 units
    NCD_FIXED_PHRASE_ENTRY_SIZE = 20,
    NCD_PRIORITY_LEVELS = 256,
    NCD_DFA26_SIZE_WORD = 660,
    NCD_DFA9_SIZE_WORD = 327,
};

enum : uint32_t {
    NCD_DFA_KIND_26 = 0,
    NCD_DFA_KIND_9 = 1,
    NCD_DFA_KIND_26_V = 2,
};

// One letter automaton over the copied S8..S13 tables; counts bound every index into them.
struct ncd_automaton {
    const uint8_t* states;
    const uint8_t* edges;
    const uint8_t* records;
    uint32_t size_word;
    uint32_t kind;
    uint32_t state_count;
    uint32_t edge_count;
    uint32_t record_count;
};

// Sections in the order of the context's arrays.
enum ncd_section {
    NCD_S6_TOKENS,
    NCD_S5_SYLLABLES,
    NCD_S7_FUZZY,
    NCD_S4_COSTS,
    NCD_S3_STROKES,
    NCD_S2_PRONUNCIATIONS,
    NCD_S1_EXTRA_STROKES,
    NCD_S8_RECORDS26,
    NCD_S9_EDGES26,
    NCD_S10_STATES26,
    NCD_S11_RECORDS9,
    NCD_S12_EDGES9,
    NCD_S13_STATES9,
    NCD_R_READINGS,
    NCD_E_FIXED_PHRASES,
    NCD_SECTION_COUNT,
};

struct ncd_image_context {
    uint32_t kind;
    ncd_automaton dfa26;
    ncd_automaton dfa9;
    ncd_automaton dfa_26_v;
    // Heap copies (null when absent); R is never copied, S3 only with a stroke image.
    uint8_t* buffers[NCD_SECTION_COUNT];
    uint32_t lengths[NCD_SECTION_COUNT];
    uint32_t offsets[NCD_SECTION_COUNT];  // absolute file offsets
    uint32_t token_count;
    uint32_t syllable_count;
    uint32_t fuzzy_count;
    uint32_t graph_size;  // bytes of the graph area, from the data start to R
};

// Finds the sections from the end of the file and copies them. kind: NCD_IMAGE_PINYIN or
// NCD_IMAGE_ZHUYIN; the fixed-phrase table exists from structure version "5.009" on; S3 is
// copied only with a stroke image. 0, or -1 when a length does not fit the file or a section is
// too short for its readers, or a buffer cannot be allocated (buffers made stay for
// ncd_free_image_sections).
int ncd_load_image_sections(ncd_image_context* context, image_store* store, uint32_t kind,
                            const char* struct_version, int stroke_image);
void ncd_free_image_sections(ncd_image_context* context);

// The spelling of a token into out (room for NCD_TOKEN_UNITS + 1); its length, 0 for a token
// outside the table.
int ncd_token_spelling(const ncd_image_context* context, uint32_t token, vqunicode_t* out);
// The first unit of a token's spelling, 0 outside the table.
vqunicode_t ncd_token_first_unit(const ncd_image_context* context, uint32_t token);
int ncd_token_length(const ncd_image_context* context, uint32_t token);

// Final type: pinyin token 45 or a spelling beginning with a, e, i, o, u or v; zhuyin tokens
// spelled from U+311A..U+3129 (but not 120, 171, 219) and the syllabic forms of the initials.
int ncd_token_is_final(const ncd_image_context* context, uint32_t token);
int ncps_token_is_final(const ncd_image_context* context, uint32_t token);

struct ncd_syllable_record {
    vqunicode_t spelling[NCD_SYLLABLE_SPELLING_UNITS];  // zero-terminated
    uint8_t letter_count;
    uint32_t option_mask;
};
// 0, or -1 for an index outside the table.
int ncd_read_syllable_record(const ncd_image_context* context, uint32_t index,
                             ncd_syllable_record* out);

struct ncd_fuzzy_rule {
    vqunicode_t spelling[NCD_FUZZY_SPELLING_UNITS + 1];
    uint8_t replacement;
    uint32_t option_mask;
};
int ncd_read_fuzzy_rule(const ncd_image_context* context, uint32_t index, ncd_fuzzy_rule* out);

struct ncd_dfa_record {
    uint16_t syllable;
    uint8_t token;
    uint8_t second_token;
    uint16_t next;
};
// The automaton readers answer 0, or -1 for an index outside its table.
int ncd_dfa_state(const ncd_automaton* dfa, uint32_t state, uint16_t* out_first_edge,
                  uint16_t* out_first_record);
// The target of the state's edge for the letter, or 0 when the scan leaves the state's edges
// (the next state's first edge) or the table.
uint32_t ncd_dfa_step(const ncd_automaton* dfa, uint32_t state, uint32_t letter);
int ncd_dfa_record_at(const ncd_automaton* dfa, uint32_t index, ncd_dfa_record* out);

// Little-endian helpers over copied sections.
inline uint32_t ncd_le16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}
inline uint32_t ncd_le24(const uint8_t* p) {
    return ncd_le16(p) | static_cast<uint32_t>(p[2]) << 16;
}
inline uint32_t ncd_le32(const uint8_t* p) {
    return ncd_le24(p) | static_cast<uint32_t>(p[3]) << 24;
}
