// Search of a Chinese user or cell dictionary along the token lattice: index A narrowed by one
// code byte per lattice entry, every matching lemma recorded in the store's result table; the
// association search over index B; the records turned into merge units.
#pragma once

#include <cstdint>

#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncud_store.h"

struct ncd_guess_summary;
struct ncd_search_handle;
struct token_lattice;

enum : uint32_t {
    NCUD_OPTION_NO_SINGLE_CHARS = 1u << 22,  // search options: no 1-character lemmas
    NCUD_OPTION_NO_WORDS = 1u << 23,         // no lemmas of 2 or more characters
};

enum : uint8_t {
    NCUD_PATH_LONE_SEPARATOR = 0,
    NCUD_PATH_SPLIT = 253,
    NCUD_PATH_SEPARATOR = 254,
    NCUD_PATH_FILTER_SEPARATOR = 255,
};

// Match flags of a record.
enum : uint8_t {
    NCUD_MATCH_TO_END = 1,
    NCUD_MATCH_LONG_PREFIX = 2,
    NCUD_MATCH_WHOLE = 4,
    NCUD_MATCH_BUT_LAST_FINAL = 8,
};

// Within index-A positions lo..hi (lemmas sharing their first code_index code bytes), the run
// whose byte at code_index equals value: its size, with first and last (-1, -1 when none).
int ncud_code_range(const ncud_dictionary* store, uint8_t value, int code_index, int lo, int hi,
                    int* out_first, int* out_last);

// One match of a lemma; refused (0) as the table's rules say, 1 when recorded.
struct ncud_match {
    uint32_t position;  // index A
    const uint8_t* path;
    int path_length;
    int end;
    int separators;
    int code_index;  // matched code bytes
    int initials_alone;
    uint32_t corrections;
    uint8_t lattice_flags;
};
int ncud_add_result(ncd_search_handle* handle, ncud_dictionary* store, const ncud_match* match);

struct token_entry;
struct ncd_image_context;
// Double pinyin: 1 when the zero-initial key's entry, typed last, may stand for the final of a
// last syllable without initial (a lemma of two or more characters) whose final key is still
// to come; the walks then mark the path with NCUD_PATH_SPLIT.
int ncud_may_split_last(const ncd_search_handle* handle, const token_entry* entry, int position,
                        int next, int ci);
// The next run of index-A positions *io_from..hi whose code byte at ci is a final: 1 with its
// first and last (and *io_from past it), 0 when none is left.
int ncud_next_final_run(const ncud_dictionary* store, const ncd_image_context* context, int ci,
                        int* io_from, int hi, int* out_first, int* out_last);

// Fills the store's result table for the lattice and updates the summary. With the per-lemma
// flag (the cloud permission) every lemma reached by a first entry is matched on its own, with
// syllables given by their initials and fuzzy initials; without it the lattice walk narrows
// index A. Each record passes the cloud decision, which may clear the handle's cloud flag.
int ncud_dict_find_result(ncd_search_handle* handle, ncud_dictionary* store,
                          const token_lattice* lattice, ncd_guess_summary* summary,
                          int filter_length, int per_lemma);

// The per-lemma matcher: records every end the lemma at index-A position reaches.
void ncud_match_lemma(ncd_search_handle* handle, ncud_dictionary* store,
                      const token_lattice* lattice, uint32_t position_in_a, int initials_allowed);
// 1 when lattice token 2, 16 or 22 stands for code (the token one higher) under py_options.
int ncud_fuzzy_initial(const ncd_search_handle* handle, uint32_t token, uint32_t code);

// Association records for the live lemmas of t + 1 .. t + 5 characters that begin with text
// (t characters); the caller holds the chain head array around it.
int ncud_search_association(ncud_dictionary* store, const vqunicode_t* text);
// Allocates the chain heads (0xFFFF each) and clears the table: 0, or -1 out of memory.
int ncud_begin_results(ncud_dictionary* store);
void ncud_end_results(ncud_dictionary* store);

struct ncd_path_word_matrix;
// The user dictionary's live lemmas of tags 3, 4 and 7 as path words from every start position
// that is not a separator position: 1 as soon as the walk from position 0 hands over a word
// reaching the last position, else 0.
int ncud_search_ngram_edges(const token_lattice* lattice, ncd_search_handle* handle,
                            const ncud_dictionary* store, ncd_path_word_matrix* matrix,
                            int positions, int allow_partial);

struct ncd_guess_matrix;
// The same lemmas as fresh guess states of cells [start][end - 1] (offset marked with bits
// 30-31, cell flag and index of the store); 1 as soon as one from position 0 reaches the end.
int ncud_search_edges(ncd_guess_matrix* guess, int32_t* largest_cost, ncd_search_handle* handle,
                      const ncud_dictionary* store, const token_lattice* lattice, int positions,
                      int allow_partial);

// The user unit of the merge.
struct ncud_unit {
    unit_iter base;  // kind NCD_UNIT_USER or NCD_UNIT_CELL
    uint8_t cell;
    int32_t cell_index;
    uint32_t length;
    const uint8_t* chars;  // L little-endian units inside the store's area
    uint32_t priority;
    uint32_t tag;
    uint32_t end;
    const ncud_result* record;
    uint8_t source_priority;
};

int32_t ncud_phrase_scoring_func(ncd_search_handle* handle, const ncud_unit* unit, uint32_t options,
                                 const ncd_score_context* context);
int32_t ncud_association_phrase_scoring_func(const ncud_unit* unit, int length);
// One unit per record, scored and pushed into the merge heap; stops when the pool or the
// slots are used up.
void ncd_merge_iter_add_ncud_result_nodes(ncd_search_handle* handle, ncud_dictionary* store,
                                          merge_iter* iter, const ncud_result* records, int count,
                                          uint8_t priority_3, uint8_t priority_4,
                                          int association_one, uint32_t options,
                                          const ncd_score_context* context);
