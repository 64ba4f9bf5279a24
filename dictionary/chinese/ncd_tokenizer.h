// The tokenizers: full pinyin over the letter automata, double pinyin over a scheme, zhuyin
// over the zhuyin token table. Each fills a cleared token_lattice; none reports an error (keys
// without tokens leave their positions empty).
#pragma once

#include <cstdint>

#include "dictionary/chinese/ncd_token_lattice.h"

struct ncd_automaton;
struct ncd_shuangpin_scheme;

enum : uint32_t {
    NCD_PY_OPTION_BEST_PATH = 1u << 18,
    NCD_OPTION_WALK = 1u << 7,  // added to the pinyin options for the automaton walks
};

enum {
    NCD_MAX_CANDIDATE_RECORDS = 32,
};

// letters: one per key (kinds 0, 1); cells: the letters each key offers (kind 2). Positions are
// filter_length + key index. options: tested against the automaton records' masks; py_options:
// the fuzzy rules' and best-path masks.
void ncd_cut_pinyin_tokens(const ncd_image_context* context, uint32_t options, uint32_t py_options,
                           const ncd_automaton* dfa, uint32_t kind, const key_context_cell* cells,
                           const uint32_t* letters, int key_count, token_lattice* lattice,
                           int filter_length, int expand_end);

// typed_letters: the letter each key was meant as (may be null); a letter offered otherwise
// counts one correction.
void ncd_cut_sp_tokens(const ncd_shuangpin_scheme* scheme, const ncd_image_context* context,
                       uint32_t options, uint32_t py_options, const key_context_cell* cells,
                       const uint32_t* letters, int key_count, token_lattice* lattice,
                       int filter_length, const vqunicode_t* typed_letters);
// A double-pinyin filter split into an initial and a final token (-1 for a missing part).
void ncd_sp_filter_token_to_cutresult(const ncd_image_context* context, uint32_t py_options,
                                      int initial, int final_token, int filter_length,
                                      token_lattice* lattice);

// cells may be null: each letter is then a cell of its own.
void ncps_cut_zhuyin_tokens(const ncd_image_context* context, uint32_t options, uint32_t py_options,
                            const key_context_cell* cells, const uint32_t* letters, int key_count,
                            token_lattice* lattice, int filter_length, int validate);
void ncps_add_cut_result(const ncd_image_context* context, uint32_t py_options, int filter_length,
                         int position, uint32_t token, token_lattice* lattice, int toned);
int ncps_cmp_spelling_tone(const vqunicode_t* a, const vqunicode_t* b);
int ncps_is_valid_syllable(const ncd_image_context* context, const vqunicode_t* spelling,
                           uint32_t record_count);
