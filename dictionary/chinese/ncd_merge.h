// Candidate merge of a Chinese search: one current candidate per source (unit) in a max-heap
// keyed by the 32-bit score word, so paging takes candidates in one global order.
//
// Score word: bits 24-31 source, 16-23 class, 0-15 value, compared as a signed integer.
#pragma once

#include <cstddef>
#include <cstdint>

struct image_store;
struct ncd_search_handle;
struct ncd_phrase_iter;
struct ncd_ngram_work;
struct ncd_guess_matrix;
struct result_set;

enum : uint32_t {
    NCD_UNIT_PHRASE = 1,
    NCD_UNIT_WESTERN = 2,
    NCD_UNIT_USER = 3,
    NCD_UNIT_GUESS = 4,
    NCD_UNIT_LEARNED = 5,
    NCD_UNIT_CELL = 6,
    NCD_UNIT_SYMBOL = 7,
    NCD_UNIT_KEYWORD = 8,
    NCD_UNIT_KINDS = 9,
};

enum : int32_t {
    NCD_SCORE_TOP = 0x7fffffff,      // guess and symbols
    NCD_SCORE_KEYWORD = 0x7ffffffe,  // key-word table rows
};

enum {
    NCD_MERGE_NORMAL = 0,
    NCD_MERGE_ASSOCIATION = 1,
    NCD_KEYWORD_SLOTS = 2,  // the last slots, for the two key-word units
};

struct ncd_binary_heap_entry {
    int32_t key;
    void* value;  // a unit: pointer-sized
};

struct ncd_binary_heap {
    int32_t capacity;
    int32_t count;
    ncd_binary_heap_entry* entries;  // capacity + 1
};

ncd_binary_heap* ncd_binary_heap_init(int32_t capacity);
void ncd_binary_heap_close(ncd_binary_heap* heap);
// 0, or -1 when the heap is full (nothing inserted).
int ncd_binary_heap_insert(ncd_binary_heap* heap, int32_t key, void* value);
// The value of the largest key (the key into out_key when given), or null when empty.
void* ncd_binary_heap_remove_first(ncd_binary_heap* heap, int32_t* out_key);

// The four context arguments of the scorers: the n-gram work buffer and the guess matrix of
// the last guess (either may be null), the last input position and the guess cost.
struct ncd_score_context {
    const ncd_ngram_work* ngram;
    const ncd_guess_matrix* matrix;
    int last_position;
    int32_t guess_cost;
};

// Every unit begins with its kind.
struct unit_iter {
    uint32_t kind;
};

// The operations of one unit kind: step (1 another candidate, 0 exhausted), close, score.
// A null step means no further candidates; a null close closes nothing of the unit's own.
struct ncd_unit_kind_ops {
    int (*next)(unit_iter* unit);
    void (*close)(unit_iter* unit);
    int32_t (*score)(ncd_search_handle* handle, unit_iter* unit, int association, uint32_t options,
                     const ncd_score_context* context);
};
// The registration table row of a kind; null for an unknown kind.
const ncd_unit_kind_ops* ncd_unit_kind(uint32_t kind, int zhuyin);

int ncd_unit_iter_next(unit_iter* unit);
int ncps_unit_iter_next(unit_iter* unit);
void ncd_unit_iter_close(unit_iter* unit);
int32_t ncd_unit_score(ncd_search_handle* handle, unit_iter* unit, int association,
                       uint32_t options, const ncd_score_context* context);

struct merge_iter {
    ncd_binary_heap* heap;
    unit_iter* current;
    unit_iter** slots;  // capacity; the last NCD_KEYWORD_SLOTS start null
    int32_t capacity;
    ncd_phrase_iter* phrase_units;
    uint8_t* user_units;
    uint32_t reserved0;
    uint8_t* records;
    uint32_t reserved1;
    uint32_t scoring_options;
    int32_t mode;
    // Pool bookkeeping.
    int32_t phrase_unit_count, phrase_units_used;
    int32_t user_unit_count, user_units_used;
    size_t user_unit_size;
    int32_t slots_used;
    int32_t zhuyin;
};

// The heap and slots hold `capacity` units; the pools hold phrase_units image phrase units and
// user_units + cell_units user units of user_unit_size bytes, and `records` records of
// record_size bytes. Null when memory runs out.
merge_iter* ncd_merge_iter_init(int32_t mode, uint32_t options, int32_t capacity,
                                int32_t phrase_units, int32_t user_units, int32_t cell_units,
                                size_t user_unit_size, int32_t records, size_t record_size);
void ncd_merge_iter_close(merge_iter* iter);
// The next unused unit of a pool (zero-filled), or null when the pool is used up.
ncd_phrase_iter* ncd_merge_iter_take_phrase_unit(merge_iter* iter);
void* ncd_merge_iter_take_user_unit(merge_iter* iter);
// Gives the unit the next slot (the merge closes it); 0, or -1 when the slots are used up.
int ncd_merge_iter_slot(merge_iter* iter, unit_iter* unit);
// Puts a slotted unit into the heap with its score; -1 when the heap is full.
int ncd_merge_iter_push(merge_iter* iter, unit_iter* unit, int32_t score);

// One kind-1 unit per result-set record (association: stepped once and scored with the
// record's matched length as source byte; normal: its node's first priority, not stepped).
void ncd_merge_iter_add(ncd_search_handle* handle, const ncd_score_context* context,
                        merge_iter* iter, image_store* store, const result_set* records, int count,
                        int mode, int single);
void ncps_merge_iter_add(merge_iter* iter, image_store* store, const result_set* records, int count,
                         int mode, int single);
// 1 when a current unit exists, 0 when the merge is exhausted (also for null).
int ncd_merge_iter_next(ncd_search_handle* handle, merge_iter* iter,
                        const ncd_score_context* context);
int ncps_merge_iter_next(merge_iter* iter);

// Scoring options: bit 0 option 1, bit 1 option 2, bit 2 option 3.
int ncd_set_scoring_options(uint32_t* options, int id, int on);
int ncd_get_scoring_options(uint32_t options, int id);

// The inputs of the phrase scorers, taken from a unit and its record.
struct ncd_phrase_score_input {
    int kind;           // match kind 0..9
    int length;         // L, characters
    int matched;        // s: matched positions less separators
    int priority;       // P
    int errors;         // e
    uint32_t source;    // src byte
    int partial_count;  // pc
    uint32_t user;      // 0 image phrase, NCD_UNIT_USER or NCD_UNIT_CELL
    uint32_t tag4;      // a tag-4 user lemma
    int path_ends_with_separator;
    uint32_t node;  // image phrase: node and text index of its class id
    uint32_t text_index;
};

int32_t ncd_phrase_score(ncd_search_handle* handle, const ncd_phrase_score_input* in,
                         uint32_t options, const ncd_score_context* context);
int32_t ncd_context_score(ncd_search_handle* handle, const ncd_phrase_score_input* in,
                          const ncd_score_context* context);
// Scorers of an image phrase unit (its record gives the match details).
int32_t ncd_phrase_scoring_func(ncd_search_handle* handle, const ncd_phrase_iter* unit,
                                uint32_t options, const ncd_score_context* context);
int32_t ncd_association_phrase_scoring_func(const ncd_phrase_iter* unit);
// User association score of a lemma of `length` characters and priority P; a cell lemma keeps P.
int32_t ncud_association_score(int length, int priority, int cell);
// n word length, p priority 0..7, m split length, s source byte.
int32_t ncd_mixed_language_scoring_func(int n, int p, int m, uint32_t s, uint32_t options);
int32_t ncd_guess_iter_scoring_func(void);
// lb(s) of the phrase scorers and b(n) of the mixed-language scorer.
int ncd_length_bonus(int n);
