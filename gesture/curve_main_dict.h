// The gesture word index of a main dictionary (file role 6) and the word buffer at the end of
// the gesture configuration, opened, checked and searched for the words a trace may stand for;
// and the record builder through which every word source offers a word.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"
#include "gesture/curve_query.h"

struct curve_candidate;
struct curve_owner;
struct curve_result;
struct image_store;

enum : uint32_t {
    CURVE_MAIN_WESTERN = 0,
    CURVE_MAIN_PINYIN = 1,
};

enum {
    CURVE_MAX_WORD_UNITS = VQ_WORD_SIZE - 1,  // a record word has room for 63 units
    CURVE_TEXT_BYTES = 256,                   // one word's text, widened in one go
};

struct curve_main_dict {
    uint32_t kind;
    uint32_t layout;
    int32_t rows;    // M: one per key of the layout
    int32_t groups;  // N
    vqunicode_t* group_letters;
    int32_t* group_first_dn;
    uint32_t* row_table;  // M x 16 first data entries of the corner buckets
    int32_t data_count;   // D
    uint32_t data_position;
    // The word buffer, in place in the configuration bytes (null when it has none).
    int32_t word_count;  // W
    int32_t text_bytes;  // B
    const uint8_t* group_starts;
    const uint8_t* word_entries;  // dn << 1 | prediction bit, ascending by dn
    const uint8_t* text_offsets;
    const uint8_t* text_area;
    image_store* store;
    // Pinyin: the ideal lengths (D signed 16-bit values; the entries are at data_position) and
    // the query's stroke filter, taken at each search for the phrases read.
    uint32_t lengths_position;
    uint32_t stroke_low;
    uint32_t stroke_high;
    int32_t stroke_count;
    // Pinyin: each data entry's first letter once read from the image (0 not yet read), so
    // that the graph is walked once per entry, not once per search. Null: read every time.
    uint16_t* first_letters;
    // Working room of the searches, kept from one search to the next.
    uint32_t* bucket;  // one bucket's data entries
    int32_t bucket_capacity;
    char* texts;  // words fetched from the image
    uint32_t texts_capacity;
};

// Opens the index of a dictionary type over `file`: null for another type, a damaged index
// (counts beyond the file, row starts that fall or pass D, group dns that fall) or no memory.
curve_main_dict* curve_init_main_dict(uint32_t dictionary_type, dictionary_file* file);
// 0, or -1 for a source of another kind.
int curve_deinit_main_dict(curve_main_dict* source);
// Takes the word buffer at *position (moved to the next multiple of 4 first) of the `size`
// configuration bytes and moves *position past it: 1, or -1 (nothing taken) for another kind
// or a section that does not fit or does not hold together.
int curve_init_word_buffer(curve_main_dict* source, const uint8_t* bytes, uint32_t size,
                           uint32_t* position);
uint32_t curve_get_layout_type(const curve_main_dict* source);
// Loads the candidate's next phrase of its pinyin node (word, dn, length, priority): 1, or 0 when
// the node has no further phrase or the source is not a pinyin one.
int curve_word_iter_next(curve_main_dict* source, curve_owner* owner, curve_candidate* candidate);
// Offers the source's words for the query: 0, or -1 when the working room cannot be had or for
// another kind.
int curve_search_main_dict(curve_main_dict* source, curve_owner* owner, const curve_layout* layout,
                           const curve_query* query, curve_result* heap);

// The bucket range [*p, *q] of `lengths` (count entries, ascending) that lies within
// [low, high], found by the index's two bisections; false when the bucket has none.
bool curve_bucket_range(const uint16_t* lengths, int32_t count, int32_t low, int32_t high,
                        int32_t* p, int32_t* q);
int curve_dn_compare(const void* a, const void* b);
// A zeroed source of `kind` with its store opened past the image header; null when memory runs
// out. The caller checks `store` and frees a failed open with curve_deinit_main_dict.
curve_main_dict* curve_new_main_dict(dictionary_file* file, uint32_t kind);
// Reads the rows (M, the row table) and D at `at`, with D entries of `entry_bytes` after them:
// false when they do not fit the file or the row starts fall or pass D.
bool curve_read_rows(curve_main_dict* source, uint64_t at, uint32_t entry_bytes);
// Room for `words` u32 in the source's bucket buffer: false when memory runs out.
bool curve_reserve_bucket(curve_main_dict* source, int32_t words);

// Calls visit(start, count) for every non-empty bucket of the rows of the query's end keys
// within its corner range; false as soon as visit answers false.
template <typename Visit>
bool curve_for_each_bucket(const curve_main_dict* source, const curve_layout* layout,
                           const curve_query* query, Visit visit) {
    const int32_t lo = query->low_turns > 0 ? query->low_turns : 0;
    const int32_t hi =
        query->high_turns < CURVE_BUCKETS - 1 ? query->high_turns : CURVE_BUCKETS - 1;
    for (int e = 0; e < CURVE_END_KEYS && query->end_keys[e] != 0; ++e) {
        const int32_t r = curve_index_by_key(layout, query->end_keys[e]);
        if (r < 0 || r >= source->rows) continue;
        const uint32_t* row = source->row_table + CURVE_BUCKETS * r;
        for (int32_t b = lo; b <= hi; ++b) {
            uint32_t end;
            if (b < CURVE_BUCKETS - 1)
                end = row[b + 1];
            else if (r + 1 < source->rows)
                end = row[CURVE_BUCKETS];
            else
                end = static_cast<uint32_t>(source->data_count);
            if (end > row[b] && !visit(row[b], static_cast<int32_t>(end - row[b]))) return false;
        }
    }
    return true;
}

// The pinyin form (curve_pinyin_dict.cpp).
curve_main_dict* curve_open_pinyin_index(dictionary_file* file);
int curve_pinyin_word_buffer(curve_main_dict* source, const uint8_t* bytes, uint32_t size,
                             uint32_t* position);
int curve_search_pinyin_dict(curve_main_dict* source, curve_owner* owner,
                             const curve_layout* layout, const curve_query* query,
                             curve_result* heap);
int curve_iter_next_py(curve_main_dict* source, curve_owner* owner, curve_candidate* candidate);

// Offers one word ("keys#shown" or just the word): 1 when it entered the heap, else 0. Refused
// when its keys are fewer than the query's minimum, its shown word is longer than a record word,
// the judge drops it, or a prediction's ideal length falls outside the query's range.
int add_curve_result(const curve_query* query, curve_result* heap, const vqunicode_t* text,
                     uint32_t dn, uint32_t ideal_length, uint8_t priority, uint32_t tag,
                     int is_predict, int user_word, int short_cut);
