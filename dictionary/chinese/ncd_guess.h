// The guess for input no single phrase covers: the edge search keeps, for every span of input
// positions, the cheapest phrase or user word found there; the spans are then combined into a
// sentence, the guess unit of the merge.
#pragma once

#include <cstdint>

#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/dictionary_records.h"

enum {
    NCD_GUESS_SIZE = 64,  // cells per row and column
};

enum : uint32_t {
    NCD_GUESS_IMAGE_SOURCE = 0x80000000u,  // marks an image phrase node
    NCD_GUESS_USER_SOURCE = 0x40000000u,   // bit 30: a user or cell lemma offset
    NCD_GUESS_SOURCE_MARKS = 0xC0000000u,
    NCD_GUESS_STATE_COVERED = 1,  // a single phrase covers the whole input
};

enum : int32_t {
    NCD_GUESS_EMPTY = 0x7fffffff,
};

struct ncd_guess_cell {
    int32_t cost;     // NCD_GUESS_EMPTY: no word
    uint32_t source;  // node | bit 31, lemma offset | bits 30-31, or a combined cell's split
    uint8_t final_flag;
    uint8_t reserved;
    uint16_t length;  // characters
    uint32_t path_length;
    uint8_t* path;  // owned
    uint32_t cell_flag;
    uint32_t cell_index;
    int32_t partial_count;
};

struct ncd_guess_matrix {
    ncd_guess_cell cells[NCD_GUESS_SIZE][NCD_GUESS_SIZE];
    // Once cleared (mark set), every cell outside the first `used` rows and columns is zero.
    uint32_t mark;
    int32_t used;
};

struct ncd_guess_unit {
    uint32_t kind;      // 4
    vqunicode_t* text;  // owned; null when the guess is not shown
    uint8_t length;
    uint16_t priority;  // 255
    int32_t guessed_positions;
    uint32_t path_length;
    uint8_t* path;  // owned
    uint32_t first_length;
    uint32_t first_source;  // node or lemma offset
    uint32_t first_marks;   // NCD_GUESS_IMAGE_SOURCE or NCD_GUESS_USER_SOURCE; 0 unknown
    uint32_t first_index;
    int32_t first_cell_index;  // -1: no cell word
    int32_t largest_cost;
    uint32_t state;
};

// A candidate for one cell (the arguments of the cell update besides the matrix).
struct ncd_guess_candidate {
    int priority;
    uint32_t source;
    int letter_count;
    int length;
    const uint8_t* path;
    int path_length;
    int flag_w;
    int last_row;
    int partial_count;
    int flag_s;
    uint32_t cell_flag;
    uint32_t cell_index;
};

// The cell update; the largest cost is raised when the candidate is taken.
void ncd_guess_fresh_state(const ncd_search_handle* handle, ncd_guess_cell* cell,
                           int32_t* largest_cost, const ncd_guess_candidate* candidate);

// Empties every cell without freeing paths: a matrix is cleared fresh and freed after use.
void ncd_guess_clear_matrix(ncd_guess_matrix* matrix, int n);
void ncd_guess_free_matrix(ncd_guess_matrix* matrix, int n);

// Lemma texts of the user and cell stores for the assembly; null: lemmas give no text.
struct ncd_guess_lemma_source {
    void* user;
    // Writes the lemma's text (at most `room` units) and returns its length, or -1.
    int (*lemma_text)(void* user, uint32_t offset, uint32_t cell_flag, uint32_t cell_index,
                      vqunicode_t* out, int room);
};

// Image edge search over every start position: 1 as soon as a walk from start 0 ends exactly at
// the last position, else 0.
int ncd_search_edges(ncd_search_handle* handle, ncd_guess_matrix* matrix, int32_t* largest_cost,
                     const token_lattice* lattice, int key_count, int filter_length,
                     int allow_partial);
int ncps_search_edges(ncd_search_handle* handle, ncd_guess_matrix* matrix, int32_t* largest_cost,
                      const token_lattice* lattice, int key_count, int allow_partial);

// A user dictionary edge search run by the guess after the image one; 1 when a word reaches
// the last position.
typedef int (*ncd_user_edge_search)(void* user, ncd_search_handle* handle, ncd_guess_matrix* matrix,
                                    int32_t* largest_cost, const token_lattice* lattice,
                                    int key_count, int allow_partial);
struct ncd_guess_user {
    void* user;
    ncd_user_edge_search search;
    ncd_guess_lemma_source lemmas;
};

// Builds the guess unit, or null. state: the caller's starting state.
ncd_guess_unit* ncd_guess(ncd_search_handle* handle, ncd_guess_matrix* matrix,
                          const token_lattice* lattice, int key_count, int allow_partial, int force,
                          uint32_t state, const ncd_guess_user* user);
ncd_guess_unit* ncps_guess(ncd_search_handle* handle, const token_lattice* lattice, int key_count,
                           int allow_partial, const ncd_guess_user* user);
// Writes the text of cell [row][column] at out (room units, NUL kept); its length or -1.
int ncd_guess_assemble(ncd_search_handle* handle, int row, int column, vqunicode_t* out, int room,
                       const ncd_guess_matrix* matrix, const ncd_guess_lemma_source* lemmas);
int ncps_guess_assemble(ncd_search_handle* handle, int row, int column, vqunicode_t* out, int room,
                        const ncd_guess_matrix* matrix, const ncd_guess_lemma_source* lemmas);

ncd_guess_unit* ncd_guess_unit_new(void);
int ncd_guess_iter_next(ncd_guess_unit* unit);
void ncd_guess_iter_close(ncd_guess_unit* unit);

// The cloud-candidate decision applied to each result; path holds at least two bytes, or is
// null (read as a zero second byte).
int check_do_skyrel(uint32_t flags, int count, int kind, const uint8_t* path, int corrections,
                    int filter_present, int no_nonfilter_keys, int strokes_present, int current);
