/*
 * Merges candidates from several sources, taking the highest score first. Each source is a unit,
 * advanced and scored through a table indexed by its kind, and a max-heap holds the waiting units
 * keyed by the score of their present candidate. A step advances the unit handed out last, puts it
 * back with its new score and takes the one now on top. The heap only borrows units; the merge
 * iterator closes them through its slots, so a unit needs both a slot and a heap entry. Call init,
 * add, next until it returns 0, then close.
 */
#include "dictionary/chinese/ncd_merge.h"

#include <cstring>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/chinese/ncd_sources.h"
#include "dictionary/nerith_memory.h"

// A capacity of 0 is accepted: the extra entry keeps the allocation from being empty, and each
// insert is then refused.
ncd_binary_heap* ncd_binary_heap_init(int32_t capacity) {
    if (capacity < 0) return nullptr;
    auto* heap = static_cast<ncd_binary_heap*>(nerith_malloc(sizeof(ncd_binary_heap)));
    if (heap == nullptr) return nullptr;
    heap->capacity = capacity;
    heap->count = 0;
    heap->entries = static_cast<ncd_binary_heap_entry*>(
        nerith_malloc(sizeof(ncd_binary_heap_entry) * (static_cast<size_t>(capacity) + 1)));
    if (heap->entries == nullptr) {
        nerith_free(heap);
        return nullptr;
    }
    return heap;
}

void ncd_binary_heap_close(ncd_binary_heap* heap) {
    if (heap == nullptr) return;
    nerith_free(heap->entries);
    nerith_free(heap);
}

// A hole starts at the end and climbs while its parent, at (i - 1) / 2, has a smaller key. Adding
// 9 to the keys 8, 5 moves 8 to position 2 and puts 9 at 0. A full heap returns -1 unchanged.
int ncd_binary_heap_insert(ncd_binary_heap* heap, int32_t key, void* value) {
    if (heap->count >= heap->capacity) return -1;
    int i = heap->count++;
    ncd_binary_heap_entry* e = heap->entries;
    // Strictly greater only: an equal key stays below the earlier entry.
    while (i > 0 && key > e[(i - 1) / 2].key) {
        e[i] = e[(i - 1) / 2];
        i = (i - 1) / 2;
    }
    e[i].key = key;
    e[i].value = value;
    return 0;
}

// From the keys 9, 7, 8, 3 it takes 9, lifts 3 from the end, moves 8 up and drops 3 into its
// place, leaving 8, 7, 3. An empty heap returns null and does not write out_key.
void* ncd_binary_heap_remove_first(ncd_binary_heap* heap, int32_t* out_key) {
    if (heap->count <= 0) return nullptr;
    ncd_binary_heap_entry* e = heap->entries;
    void* value = e[0].value;
    if (out_key != nullptr) *out_key = e[0].key;
    ncd_binary_heap_entry last = e[--heap->count];
    int n = heap->count;
    int i = 0;
    for (;;) {
        int child = 2 * i + 1;
        if (child >= n) break;
        // The left child wins ties.
        if (child + 1 < n && e[child + 1].key > e[child].key) ++child;
        // Equal keys need not come out in insertion order: with three equal ones, removing the
        // first puts the third on top.
        if (!(e[child].key > last.key)) break;
        e[i] = e[child];
        i = child;
    }
    if (n > 0) e[i] = last;
    return value;
}

// Unit kinds.

static int phrase_next(unit_iter* unit) {
    // The cast relies on the phrase iterator starting with the fields of unit_iter, since the kind
    // is read through that type.
    return ncd_phrase_iter_next(reinterpret_cast<ncd_phrase_iter*>(unit), 0);
}

static int zhuyin_phrase_next(unit_iter* unit) {
    return ncps_phrase_iter_next(reinterpret_cast<ncd_phrase_iter*>(unit), 0);
}

static void phrase_close(unit_iter* unit) {
    ncd_phrase_iter_free(reinterpret_cast<ncd_phrase_iter*>(unit));
}

static int32_t phrase_score(ncd_search_handle* handle, unit_iter* unit, int association,
                            uint32_t options, const ncd_score_context* context) {
    const auto* phrase = reinterpret_cast<const ncd_phrase_iter*>(unit);
    // The matched count fills the top byte and outweighs the rest while that stays below 2^24:
    // count 2 with 100 gives 0x02000064, above count 1 with 0x00FFFFFF. merge_add builds the same
    // key for a unit's first candidate, so the two must change together.
    if (association) {
        return static_cast<int32_t>(
            static_cast<uint32_t>(ncd_association_phrase_scoring_func(phrase)) |
            static_cast<uint32_t>(phrase->record->matched) << 24);
    }
    return ncd_phrase_scoring_func(handle, phrase, options, context);
}

static int guess_next(unit_iter* unit) {
    return ncd_guess_iter_next(reinterpret_cast<ncd_guess_unit*>(unit));
}

static void guess_close(unit_iter* unit) {
    ncd_guess_iter_close(reinterpret_cast<ncd_guess_unit*>(unit));
}

static int32_t top_score(ncd_search_handle*, unit_iter*, int, uint32_t, const ncd_score_context*) {
    return NCD_SCORE_TOP;
}

static int western_next(unit_iter* unit) {
    return ncd_mixed_language_iter_next(unit);
}

static int32_t western_score(ncd_search_handle*, unit_iter* unit, int, uint32_t,
                             const ncd_score_context*) {
    return ncd_mixed_language_unit_score(unit);
}

static int32_t keyword_score(ncd_search_handle*, unit_iter*, int, uint32_t,
                             const ncd_score_context*) {
    return NCD_SCORE_KEYWORD;
}

// The one place a unit kind is chosen. Western words, learned successions, user and cell
// phrases, symbols and key-word rows bring their rows with their sources.
static const ncd_unit_kind_ops kPinyinKinds[NCD_UNIT_KINDS] = {
    {nullptr, nullptr, nullptr},                // 0: unknown
    {phrase_next, phrase_close, phrase_score},  // 1 image phrases
    {western_next, ncd_mixed_language_iter_close, western_score},  // 2 western words
    {nullptr, nullptr, nullptr},                // 3 user phrases
    {guess_next, guess_close, top_score},       // 4 guess
    {nullptr, nullptr, nullptr},                // 5 learned successions (scored when added)
    {nullptr, nullptr, nullptr},                // 6 cell phrases
    {ncd_symbol_iter_next, nullptr, top_score},    // 7 symbols
    {ncd_enum_iter_next, nullptr, keyword_score},  // 8 key-word rows
};

// A null next makes a unit give a single candidate, since unit_next then reports the end. Closing
// and scoring look the kind up in the pinyin table, even during a zhuyin merge.
static const ncd_unit_kind_ops kZhuyinKinds[NCD_UNIT_KINDS] = {
    {nullptr, nullptr, nullptr},          {zhuyin_phrase_next, phrase_close, phrase_score},
    {nullptr, nullptr, nullptr},          {nullptr, nullptr, nullptr},
    {guess_next, guess_close, top_score}, {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},  // the zhuyin merge knows no cell units
    {nullptr, nullptr, top_score},        {nullptr, nullptr, keyword_score},
};

// Null means a kind out of range. A kind in range can still have null functions, so callers test
// both.
const ncd_unit_kind_ops* ncd_unit_kind(uint32_t kind, int zhuyin) {
    if (kind >= NCD_UNIT_KINDS) return nullptr;
    return zhuyin ? &kZhuyinKinds[kind] : &kPinyinKinds[kind];
}

static int unit_next(unit_iter* unit, int zhuyin) {
    const ncd_unit_kind_ops* ops = ncd_unit_kind(unit->kind, zhuyin);
    if (ops == nullptr || ops->next == nullptr) return 0;
    return ops->next(unit);
}

int ncd_unit_iter_next(unit_iter* unit) {
    return unit_next(unit, 0);
}

int ncps_unit_iter_next(unit_iter* unit) {
    return unit_next(unit, 1);
}

void ncd_unit_iter_close(unit_iter* unit) {
    const ncd_unit_kind_ops* ops = ncd_unit_kind(unit->kind, 0);
    if (ops != nullptr && ops->close != nullptr) ops->close(unit);
}

int32_t ncd_unit_score(ncd_search_handle* handle, unit_iter* unit, int association,
                       uint32_t options, const ncd_score_context* context) {
    const ncd_unit_kind_ops* ops = ncd_unit_kind(unit->kind, 0);
    if (ops == nullptr || ops->score == nullptr) return 0;
    return ops->score(handle, unit, association, options, context);
}

// The merge iterator.

merge_iter* ncd_merge_iter_init(int32_t mode, uint32_t options, int32_t capacity,
                                int32_t phrase_units, int32_t user_units, int32_t cell_units,
                                size_t user_unit_size, int32_t records, size_t record_size) {
    if (capacity < 0 || phrase_units < 0 || user_units < 0 || cell_units < 0 || records < 0) {
        return nullptr;
    }
    auto* iter = static_cast<merge_iter*>(nerith_malloc(sizeof(merge_iter)));
    if (iter == nullptr) return nullptr;
    // Zeroing also sets current to null, so the first step takes from the heap without advancing a
    // unit.
    std::memset(iter, 0, sizeof(*iter));
    iter->mode = mode;
    iter->scoring_options = options;
    iter->capacity = capacity;
    iter->heap = ncd_binary_heap_init(capacity);
    iter->slots = static_cast<unit_iter**>(
        nerith_malloc(sizeof(unit_iter*) * (static_cast<size_t>(capacity) + 1)));
    iter->phrase_unit_count = phrase_units;
    iter->phrase_units = static_cast<ncd_phrase_iter*>(
        nerith_malloc(sizeof(ncd_phrase_iter) * (static_cast<size_t>(phrase_units) + 1)));
    // User and cell units share one pool, addressed in bytes because the caller chooses the unit
    // size.
    iter->user_unit_count = user_units + cell_units;
    iter->user_unit_size = user_unit_size;
    iter->user_units = static_cast<uint8_t*>(
        nerith_malloc(user_unit_size * static_cast<size_t>(iter->user_unit_count) + 1));
    iter->records = static_cast<uint8_t*>(nerith_malloc(record_size * records + 1));
    if (iter->heap == nullptr || iter->slots == nullptr || iter->phrase_units == nullptr ||
        iter->user_units == nullptr || iter->records == nullptr) {
        ncd_merge_iter_close(iter);
        return nullptr;
    }
    std::memset(iter->slots, 0, sizeof(unit_iter*) * (static_cast<size_t>(capacity) + 1));
    return iter;
}

// Units are closed through the slots before the pools are freed, because slots can point into
// those pools. This covers units that have run out as well as those still waiting in the heap.
void ncd_merge_iter_close(merge_iter* iter) {
    if (iter == nullptr) return;
    if (iter->slots != nullptr) {
        for (int i = 0; i < iter->capacity; ++i) {
            if (iter->slots[i] != nullptr) ncd_unit_iter_close(iter->slots[i]);
        }
    }
    nerith_free(iter->slots);
    ncd_binary_heap_close(iter->heap);
    nerith_free(iter->phrase_units);
    nerith_free(iter->user_units);
    nerith_free(iter->records);
    nerith_free(iter);
}

// Hands out pool places in order and takes none back, so the count given to init limits the phrase
// units of the whole merge, including those that end early.
ncd_phrase_iter* ncd_merge_iter_take_phrase_unit(merge_iter* iter) {
    if (iter->phrase_units_used >= iter->phrase_unit_count) return nullptr;
    ncd_phrase_iter* unit = &iter->phrase_units[iter->phrase_units_used++];
    std::memset(unit, 0, sizeof(*unit));
    return unit;
}

void* ncd_merge_iter_take_user_unit(merge_iter* iter) {
    if (iter->user_units_used >= iter->user_unit_count) return nullptr;
    uint8_t* unit = iter->user_units + iter->user_unit_size * iter->user_units_used++;
    std::memset(unit, 0, iter->user_unit_size);
    return unit;
}

// A slot makes the iterator responsible for closing the unit; on -1 that duty stays with the
// caller. Kinds other than NCD_UNIT_KEYWORD are refused once slots_used reaches the capacity less
// NCD_KEYWORD_SLOTS, so a capacity no larger than that takes none of them.
int ncd_merge_iter_slot(merge_iter* iter, unit_iter* unit) {
    // The last slots stay for the key-word units.
    int limit = iter->capacity;
    if (unit->kind != NCD_UNIT_KEYWORD) limit -= NCD_KEYWORD_SLOTS;
    if (iter->slots_used < limit) {
        iter->slots[iter->slots_used++] = unit;
        return 0;
    }
    if (unit->kind != NCD_UNIT_KEYWORD) return -1;
    for (int i = iter->capacity - NCD_KEYWORD_SLOTS; i < iter->capacity; ++i) {
        if (i >= 0 && iter->slots[i] == nullptr) {
            iter->slots[i] = unit;
            return 0;
        }
    }
    return -1;
}

// The heap does not close units, so give the unit a slot first. On -1 it stays in that slot but is
// not handed out.
int ncd_merge_iter_push(merge_iter* iter, unit_iter* unit, int32_t score) {
    return ncd_binary_heap_insert(iter->heap, score, unit);
}

// Turns records into phrase units with a slot and a heap entry. Running out of units or slots ends
// the loop, so records at the front of the array have precedence.
static void merge_add(ncd_search_handle* handle, const ncd_score_context* context, merge_iter* iter,
                      image_store* store, const result_set* records, int count, int mode,
                      int single, int zhuyin) {
    for (int i = 0; i < count; ++i) {
        ncd_phrase_iter* unit = ncd_merge_iter_take_phrase_unit(iter);
        if (unit == nullptr) return;
        const result_set* record = &records[i];
        if (zhuyin) {
            ncps_phrase_iter_init(store, unit, record);
        } else {
            ncd_phrase_iter_init(store, unit, record);
        }
        auto* as_unit = reinterpret_cast<unit_iter*>(unit);
        if (ncd_merge_iter_slot(iter, as_unit) != 0) {
            // Without a slot, ncd_merge_iter_close would not reach this unit, so it has to be
            // freed here.
            ncd_phrase_iter_free(unit);
            return;
        }
        // Association units are advanced to their first candidate before scoring. One that yields
        // nothing keeps its slot for closing but does not enter the heap.
        if (mode == NCD_MERGE_ASSOCIATION) {
            int yielded =
                zhuyin ? ncps_phrase_iter_next(unit, single) : ncd_phrase_iter_next(unit, single);
            if (!yielded) continue;
            uint32_t score = static_cast<uint32_t>(ncd_association_phrase_scoring_func(unit)) |
                             static_cast<uint32_t>(record->matched) << 24;
            ncd_merge_iter_push(iter, as_unit, static_cast<int32_t>(score));
            continue;
        }
        // No next call is made on this path, so the priority is filled in from the node before the
        // unit is scored.
        uint32_t node = record->node_position;
        unit->priority = static_cast<uint16_t>(
            zhuyin ? ncps_img_read_priority(store, 0, node, record->node_header)
                   : ncd_img_read_priority(store, 0, node, record->node_header));
        int32_t score = zhuyin
                            ? ncd_phrase_scoring_func(nullptr, unit, iter->scoring_options, nullptr)
                            : ncd_phrase_scoring_func(handle, unit, iter->scoring_options, context);
        ncd_merge_iter_push(iter, as_unit, score);
    }
}

void ncd_merge_iter_add(ncd_search_handle* handle, const ncd_score_context* context,
                        merge_iter* iter, image_store* store, const result_set* records, int count,
                        int mode, int single) {
    merge_add(handle, context, iter, store, records, count, mode, single, 0);
}

void ncps_merge_iter_add(merge_iter* iter, image_store* store, const result_set* records, int count,
                         int mode, int single) {
    // Step such an iterator with ncps_merge_iter_next: merge_next picks the kind table by its
    // argument, not by this field.
    iter->zhuyin = 1;
    merge_add(nullptr, nullptr, iter, store, records, count, mode, single, 1);
}

static int merge_next(ncd_search_handle* handle, merge_iter* iter, const ncd_score_context* context,
                      int zhuyin) {
    if (iter == nullptr) return 0;
    unit_iter* current = iter->current;
    // current is outside the heap while the caller uses it and is advanced only now. With A
    // scoring 90 then 40 and B scoring 70, the order is A, B, A. Its removal left a place free,
    // which a push between two steps can take.
    if (current != nullptr && unit_next(current, zhuyin)) {
        int association = iter->mode == NCD_MERGE_ASSOCIATION;
        uint32_t score = static_cast<uint32_t>(
            ncd_unit_score(handle, current, association, iter->scoring_options, context));
        // A full heap refuses the re-insert: the unit is dropped.
        ncd_binary_heap_insert(iter->heap, static_cast<int32_t>(score), current);
    }
    // Once the heap is empty current becomes null, so further calls keep returning 0 until
    // something is pushed.
    iter->current = static_cast<unit_iter*>(ncd_binary_heap_remove_first(iter->heap, nullptr));
    return iter->current != nullptr;
}

int ncd_merge_iter_next(ncd_search_handle* handle, merge_iter* iter,
                        const ncd_score_context* context) {
    return merge_next(handle, iter, context, 0);
}

int ncps_merge_iter_next(merge_iter* iter) {
    return merge_next(nullptr, iter, nullptr, 1);
}

// Ids 1 to 3 select bits 0 to 2: turning 3 on changes 1 into 5. Other arguments leave the options
// as they are, and the result is 0 either way.
int ncd_set_scoring_options(uint32_t* options, int id, int on) {
    if (id < 1 || id > 3 || (on != 0 && on != 1)) return 0;
    uint32_t bit = 1u << (id - 1);
    *options = on ? (*options | bit) : (*options & ~bit);
    return 0;
}

// With options 5, ids 1 and 3 give 1 and id 2 gives 0; an id out of range also gives 0.
int ncd_get_scoring_options(uint32_t options, int id) {
    if (id < 1 || id > 3) return 0;
    return static_cast<int>((options >> (id - 1)) & 1);
}
