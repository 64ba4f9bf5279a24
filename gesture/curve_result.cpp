/*
 * Keeps candidate words in an array heap whose root has the largest score, and uses it in two
 * phases. During the search the score is a metric where smaller is better, so the root is the
 * worst word and the one a better offer displaces. After scoring, the array is sorted with larger
 * final scores first, and the same root removal then hands out the best word. The heap owns copies
 * of a record's two strings, so a push allocates them, and a pop, a displacement or an emptying
 * frees them.
 */
#include "gesture/curve_result.h"

#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/sort_search.h"
#include "dictionary/wchar_utils.h"

namespace {

// Scores closer than this are ties, broken by priority and the flags.
constexpr float kScoreTie = 0.00001f;

vqunicode_t* copy_units(const vqunicode_t* text, int units) {
    vqunicode_t* copy = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (units + 1)));
    if (copy == nullptr) return nullptr;
    memcpy(copy, text, sizeof(vqunicode_t) * units);
    copy[units] = 0;
    return copy;
}

// The heap's own copies of a record's strings; false (nothing kept) when memory runs out.
bool copy_strings(const curve_candidate* record, vqunicode_t** out_key, vqunicode_t** out_word) {
    *out_key = nullptr;
    *out_word = nullptr;
    if (record->key_string != nullptr) {
        *out_key = copy_units(record->key_string, wchar_len(record->key_string));
        if (*out_key == nullptr) return false;
    }
    if (record->word == nullptr) return true;
    // One allocation serves both fields when the texts are equal. curve_candidate_release
    // recognises this case by comparing the pointers, so the sharing must survive when a record is
    // moved.
    if (record->key_string != nullptr && wchar_cmp(record->word, record->key_string) == 0) {
        *out_word = *out_key;
        return true;
    }
    // The length field gives the units; a word ending sooner is not read past its end.
    int units = 0;
    while (units < record->length && record->word[units] != 0) ++units;
    *out_word = copy_units(record->word, units);
    if (*out_word != nullptr) return true;
    nerith_free(*out_key);
    *out_key = nullptr;
    return false;
}

void copy_cut(vqunicode_t* out, uint32_t capacity, const vqunicode_t* text) {
    if (out == nullptr || capacity == 0) return;
    uint32_t n = 0;
    if (text != nullptr) {
        for (; n + 1 < capacity && text[n] != 0; ++n) out[n] = text[n];
    }
    out[n] = 0;
}

void sift_up(curve_result* heap, int32_t i) {
    curve_candidate* r = heap->records;
    while (i > 0) {
        const int32_t parent = (i - 1) / 2;
        if (!(r[parent].score < r[i].score)) break;
        curve_candidate_swap(&r[parent], &r[i]);
        i = parent;
    }
}

}  // namespace

curve_result* curve_init_result(int32_t capacity) {
    if (capacity < 0) return nullptr;
    curve_result* heap = static_cast<curve_result*>(nerith_malloc(sizeof(curve_result)));
    if (heap == nullptr) return nullptr;
    memset(heap, 0, sizeof(*heap));
    // One record more than the capacity, so a capacity of 0 still allocates a nonzero block.
    const size_t bytes = sizeof(curve_candidate) * (static_cast<size_t>(capacity) + 1);
    heap->records = static_cast<curve_candidate*>(nerith_malloc(bytes));
    if (heap->records == nullptr) {
        nerith_free(heap);
        return nullptr;
    }
    memset(heap->records, 0, bytes);
    heap->capacity = capacity;
    heap->size_limit = capacity;
    return heap;
}

int curve_deinit_result(curve_result* heap) {
    if (heap == nullptr) return 0;
    curve_result_empty(heap);
    nerith_free(heap->records);
    nerith_free(heap);
    return 0;
}

// Lowering the limit evicts nothing. With 10 records and a new limit of 4 the heap just counts as
// full, and an accepted push replaces the root, leaving 10.
int curve_result_set_size(curve_result* heap, int32_t size_limit) {
    if (size_limit < 0) size_limit = 0;
    if (size_limit > heap->capacity) size_limit = heap->capacity;
    heap->size_limit = size_limit;
    return 0;
}

int curve_result_full(const curve_result* heap) {
    return heap->count >= heap->size_limit;
}

float curve_result_max_value(const curve_result* heap) {
    return heap->count > 0 ? heap->records[0].score : 0.0f;
}

void curve_result_empty(curve_result* heap) {
    for (int32_t i = 0; i < heap->count; ++i) curve_candidate_release(&heap->records[i]);
    heap->count = 0;
    memset(&heap->hints, 0, sizeof(heap->hints));
}

int curve_result_push(curve_result* heap, const curve_candidate* record) {
    const bool full = curve_result_full(heap);
    // A limit of 0 makes an empty heap full, and then there is no root to compare with. An equal
    // score is refused too, so the earlier record wins a draw.
    if (full && (heap->count == 0 || record->score >= heap->records[0].score)) return -1;
    vqunicode_t* key = nullptr;
    vqunicode_t* word = nullptr;
    // The copies are made before the heap is touched, so a failed allocation leaves it as it was.
    if (!copy_strings(record, &key, &word)) return -1;
    curve_candidate stored = *record;
    stored.key_string = key;
    stored.word = word;
    if (full) {
        curve_candidate_release(&heap->records[0]);
        heap->records[0] = stored;
        curve_result_sift_down(heap);
        return 1;
    }
    heap->records[heap->count] = stored;
    sift_up(heap, heap->count++);
    return 0;
}

int curve_result_pop(curve_result* heap, curve_candidate* out, uint32_t word_capacity,
                     uint32_t key_capacity) {
    if (heap->count <= 0) return -1;
    curve_candidate* root = &heap->records[0];
    if (out != nullptr) {
        copy_cut(out->word, word_capacity, root->word);
        copy_cut(out->key_string, key_capacity, root->key_string);
        // The structure assignment below would replace the caller's buffer pointers with the
        // heap's own, whose strings are freed right after, so the caller's are saved here and put
        // back.
        vqunicode_t* word = out->word;
        vqunicode_t* key = out->key_string;
        *out = *root;
        out->word = word;
        out->key_string = key;
    }
    curve_candidate_release(root);
    --heap->count;
    if (heap->count > 0) {
        *root = heap->records[heap->count];
        // The last record now lives at the root, so its old slot is cleared to leave one owner of
        // the strings.
        memset(&heap->records[heap->count], 0, sizeof(curve_candidate));
        curve_result_sift_down(heap);
    }
    return 0;
}

void curve_result_reshape(curve_result* heap) {
    vq_qsort(heap->records, static_cast<uint32_t>(heap->count), sizeof(curve_candidate),
             curve_candidate_compare);
}

int curve_candidate_compare(const void* pa, const void* pb) {
    const curve_candidate* a = static_cast<const curve_candidate*>(pa);
    const curve_candidate* b = static_cast<const curve_candidate*>(pb);
    // A score difference of 0.000005 falls inside the tie band, so priority 9 ranks before
    // priority 3 even if its score is the slightly smaller one.
    const float d = a->score - b->score;
    if (d > kScoreTie) return -1;
    if (d < -kScoreTie) return 1;
    if (a->priority != b->priority) return a->priority > b->priority ? -1 : 1;
    if (a->short_cut != b->short_cut) return a->short_cut ? -1 : 1;
    if (a->user_word != b->user_word) return a->user_word ? -1 : 1;
    if (a->word == nullptr || b->word == nullptr) {
        return (a->word == nullptr) - (b->word == nullptr);
    }
    return wchar_cmp(a->word, b->word);
}

void curve_candidate_release(curve_candidate* record) {
    // The pointers are compared before either is freed, and a shared string is freed once, through
    // the key string.
    if (record->word != record->key_string) nerith_free(record->word);
    nerith_free(record->key_string);
    record->word = nullptr;
    record->key_string = nullptr;
}

void curve_free_candidate(curve_candidate* record) {
    curve_candidate_release(record);
}

void curve_candidate_swap(curve_candidate* a, curve_candidate* b) {
    const curve_candidate t = *a;
    *a = *b;
    *b = t;
}

void curve_result_sift_down(curve_result* heap) {
    curve_candidate* r = heap->records;
    int32_t i = 0;
    for (;;) {
        const int32_t left = 2 * i + 1;
        if (left >= heap->count) return;
        const int32_t right = left + 1;
        int32_t child = left;
        // The larger child moves up, the right one on equal scores; moving up the smaller would
        // put it above a larger sibling.
        if (right < heap->count && !(r[right].score < r[left].score)) child = right;
        if (!(r[i].score < r[child].score)) return;
        curve_candidate_swap(&r[i], &r[child]);
        i = child;
    }
}
