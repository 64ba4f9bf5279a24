// The sentence lattice of the pinyin guess with a class-bigram image: every phrase the token
// lattice spells over a span is a path word of that span; a backward search keeps the three
// cheapest partial sentences from every position, costed by the class-bigram model.
#pragma once

#include <cstdint>

#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/dictionary_records.h"

struct ncd_bigram_tables;
struct ncd_guess_unit;
struct word_history;

enum {
    NCD_NGRAM_POSITIONS = 65,
    NCD_NGRAM_WORDS = 6,    // path words per span
    NCD_NGRAM_ENTRIES = 3,  // partial sentences per position
    NCD_NGRAM_PHRASES_PER_NODE = 3,
};

enum : uint32_t {
    NCD_CLASS_LIMIT = 1024,  // classes of the model; the ones above index nothing
    NCD_CLASS_USER_TAG4 = 1020,
    NCD_CLASS_USER_SHORT = 1021,
    NCD_CLASS_USER = 1022,
    NCD_CLASS_END = 1023,
    NCD_UNUSABLE_COST = 0x1fffffff,
};

struct path_word {
    uint32_t source;  // image node position, 0 for a user lemma
    uint32_t index;   // the phrase's row, or the lemma's index position
    uint32_t length;
    uint32_t word_class;
    uint32_t class_weight;
    uint8_t path[NCD_PATH_CAPACITY];
    uint32_t path_length;
    uint32_t user_flag;
    uint32_t extra_cost;
    uint32_t corrections;
};

struct sentence_entry {
    const sentence_entry* next;
    const path_word* word;
    int32_t cost;
};

// The partial sentences of the last guess, read by the context score.
struct ncd_ngram_work {
    sentence_entry entries[NCD_NGRAM_POSITIONS][NCD_NGRAM_ENTRIES];
    uint8_t counts[NCD_NGRAM_POSITIONS];  // the count at the input length is the reach flag
    sentence_entry context_entry;
    path_word context_word;
};

struct ncd_path_word_matrix {
    path_word words[NCD_NGRAM_POSITIONS][NCD_NGRAM_POSITIONS][NCD_NGRAM_WORDS];
    uint8_t counts[NCD_NGRAM_POSITIONS][NCD_NGRAM_POSITIONS];
};

// One per dictionary: the work buffer points into its own matrix, so another dictionary's
// guess cannot change this one's context scores.
struct ncd_ngram_state {
    ncd_ngram_work work;
    ncd_path_word_matrix matrix;
};

ncd_ngram_state* ncd_ngram_state_new(void);
void ncd_ngram_state_free(ncd_ngram_state* state);

// A class of 1024 or more indexes no model table.
inline int ncd_class_usable(uint32_t word_class) {
    return word_class < NCD_CLASS_LIMIT;
}
// Class weight of a user lemma of priority P (clamped at 255).
uint32_t ncd_user_class_weight(const ncd_bigram_tables* tables, int priority);
// User class: 1020 for a tag-4 lemma, else 1022, 1021 below 4 characters.
uint32_t ncd_user_word_class(int tag4, int length);

// 0 added (or refused in double pinyin), 1 not added.
int ncd_ngram_add_path_word(const ncd_search_handle* handle, ncd_path_word_matrix* matrix,
                            int start, int end, const path_word* word);
int32_t calculate_prob(const ncd_search_handle* handle, const sentence_entry* entry,
                       const path_word* word);
void ncd_search_ngram_edges(ncd_search_handle* handle, ncd_path_word_matrix* matrix,
                            const token_lattice* lattice, int key_count, int allow_partial);

// Adds the user dictionary's words to the matrix.
typedef void (*ncd_user_ngram_search)(void* user, ncd_search_handle* handle,
                                      ncd_path_word_matrix* matrix, const token_lattice* lattice,
                                      int key_count, int allow_partial);
// Finds a committed word in the user and cell stores: 1 with its class and weight, else 0.
typedef int (*ncd_user_word_lookup)(void* user, const vqunicode_t* word, int length,
                                    uint32_t* out_class, uint32_t* out_weight);
struct ncd_ngram_user {
    void* user;
    ncd_user_ngram_search search;
    ncd_user_word_lookup lookup;
    // Lemma text by index position; its length or -1.
    int (*lemma_text)(void* user, uint32_t index, vqunicode_t* out, int room);
};

ncd_guess_unit* ncd_ngram_guess(ncd_search_handle* handle, ncd_ngram_state* state,
                                const token_lattice* lattice, int key_count, int allow_partial,
                                const vqunicode_t* previous_word, int previous_length,
                                int show_nothing, int force, const ncd_ngram_user* user);
