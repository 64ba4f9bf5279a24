/*
 * Indexes the words of a user dictionary by first key and corner count, so a search reads a few
 * chains instead of the whole store. Entries hold only an id, a capped path length, a long-word
 * mark and a link; text, priority and tag are read back from the store during a search. A search
 * has two stages: whole words whose start, turns and end match the trace, then long words offered
 * as predictions. Indexing and searching must use the same layout, because key numbers and path
 * lengths are derived from it.
 */
#include "gesture/curve_user_dict.h"

#include <cstring>

#include "dictionary/chinese/ncd_bihua.h"
#include "dictionary/chinese/ncud_spelling.h"
#include "dictionary/chinese/ncud_store.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/wchar_utils.h"
#include "gesture/curve_main_dict.h"
#include "gesture/curve_pinyin.h"
#include "gesture/curve_result.h"
#include "gesture/nerith_curve.h"

namespace {

// Bits 0 to 13 of packed hold the length, bit 14 the long-word mark, and bits 15 to 31 the index
// of the next entry. The length cap therefore has to stay within 16383 and the entry count within
// 131071.
constexpr uint32_t kLengthMask = 0x3FFF;
constexpr uint32_t kLongWord = 1u << 14;
constexpr int kNextShift = 15;
constexpr int kLongCorners = 5;
constexpr int kLongKeys = 8;
// An exclusive limit: pinyin words of one to four characters are indexed.
constexpr int kMaxPinyinIndexed = 5;

struct index_pair {
    curve_user_dict* source;
    const curve_layout* layout;
};

int32_t next_of(const curve_user_entry& e) {
    return static_cast<int32_t>(e.packed >> kNextShift);
}

// The key characters of text (up to "#"), adjacent repeats merged.
int key_string(const curve_layout* layout, const vqunicode_t* text, vqunicode_t* out, int room) {
    int n = 0;
    // Stopping at "#" keeps the word of a "reading#word" text out of the path; characters without
    // a key are dropped.
    for (int i = 0; text[i] != 0 && text[i] != '#' && n + 1 < room; ++i) {
        const vqunicode_t k = curve_alpha_to_key(layout, text[i]);
        if (k != 0) out[n++] = k;
    }
    out[n] = 0;
    return wchar_union(out);
}

void index_western(void* data, const vqunicode_t* word, int32_t index) {
    const index_pair* pair = static_cast<const index_pair*>(data);
    if (index >= 0)
        curve_user_index_word(pair->source, pair->layout, word, static_cast<uint32_t>(index));
}

void index_pinyin(void* data, const vqunicode_t* text, uint32_t offset) {
    const index_pair* pair = static_cast<const index_pair*>(data);
    // Offsets from this value up would collide with the mark that is added to abbreviation ids.
    if (offset < CURVE_USER_ABBREVIATION)
        curve_user_index_pinyin(pair->source, pair->layout, text, offset);
}

// Calls visit(entry) along the chain of slot (key, b).
template <typename Visit>
void walk_slot(const curve_user_dict* source, int32_t key, int32_t b, Visit visit) {
    const curve_user_slot& slot = source->buckets[key * CURVE_BUCKETS + b];
    // The newest entry links to its own index plus one, which equals slot.end and ends the loop.
    for (int32_t i = slot.first; i < slot.end && slot.end > slot.first;) {
        // This is a reference into the entries array, so visit must not index words: growing the
        // array could move it before the link is read.
        const curve_user_entry& e = source->entries[i];
        visit(e);
        const int32_t next = next_of(e);
        if (next <= i) break;  // a chain only runs forward
        i = next;
    }
}

// Stage one: the slots of the query's start keys within its turns, the high turns excluded.
template <typename Visit>
void for_each_fitting_entry(const curve_user_dict* source, const curve_layout* layout,
                            const curve_query* query, Visit visit) {
    for (int s = 0; s < CURVE_START_KEYS && query->start_keys[s] != 0; ++s) {
        const int32_t key = curve_index_by_key(layout, query->start_keys[s]);
        if (key < 0 || key >= source->key_count) continue;
        // Turns 2 to 5 read buckets 2, 3 and 4. Words with 15 or more corners share bucket 15,
        // which is read only when high_turns is above 15.
        for (int32_t b = query->low_turns < 0 ? 0 : query->low_turns;
             b < query->high_turns && b < CURVE_BUCKETS; ++b)
            walk_slot(source, key, b, visit);
    }
}

// Stage two: the long words of every slot of the query's first key.
template <typename Visit>
void for_each_long_entry(const curve_user_dict* source, const curve_layout* layout,
                         const curve_query* query, Visit visit) {
    const int32_t first = curve_index_by_key(layout, query->first_key);
    if (first < 0 || first >= source->key_count) return;
    // A prediction matches only the beginning of a word, so the corner count of the whole word
    // cannot be held against the trace, and no bucket is left out.
    for (int32_t b = 0; b < CURVE_BUCKETS; ++b) {
        walk_slot(source, first, b, [&](const curve_user_entry& e) {
            if (e.packed & kLongWord) visit(e);
        });
    }
}

void offer_western(curve_owner* owner, const curve_query* query, curve_result* heap, uint32_t id,
                   uint32_t length, int is_predict) {
    vqunicode_t stored[CURVE_TEXT_BYTES];
    if (nwud_search_dn(static_cast<int32_t>(id), stored, CURVE_TEXT_BYTES, owner->user_dict) != 0)
        return;
    const int32_t priority = nwud_get_priority_by_dn(static_cast<int32_t>(id), owner->user_dict);
    const int32_t tag = nwud_get_tag_by_dn(static_cast<int32_t>(id), owner->user_dict);
    // The word begins two units into the stored text. The priority is clamped because it is passed
    // on as a byte.
    add_curve_result(query, heap, stored + 2, id, length,
                     static_cast<uint8_t>(priority < 0 ? 0 : (priority > 255 ? 255 : priority)),
                     static_cast<uint32_t>(tag), is_predict, 1, 0);
}

void search_western(curve_user_dict* source, curve_owner* owner, const curve_layout* layout,
                    const curve_query* query, curve_result* heap) {
    if (owner->user_dict == nullptr) return;
    for_each_fitting_entry(source, layout, query, [&](const curve_user_entry& e) {
        const uint32_t length = e.packed & kLengthMask;
        const int32_t id = static_cast<int32_t>(e.id);
        const vqunicode_t last = nwud_last_char_by_dn(id, owner->user_dict);
        if (last == 0 || static_cast<int32_t>(length) < query->low_length ||
            static_cast<int32_t>(length) > query->high_length)
            return;
        vqunicode_t end_key = curve_alpha_to_key(layout, last);
        // The whole text is fetched only when the last character has no key; the key nearest the
        // end then counts. A key found at index 0 is not accepted.
        if (end_key == 0) {
            vqunicode_t stored[CURVE_TEXT_BYTES];
            if (nwud_search_dn(id, stored, CURVE_TEXT_BYTES, owner->user_dict) != 0 ||
                curve_last_key_of_word(layout, stored + 2, &end_key) <= 0)
                end_key = 0;
        }
        if (end_key != 0 && curve_key_listed(query->end_keys, CURVE_END_KEYS, end_key))
            offer_western(owner, query, heap, e.id, length, 0);
    });
    // Neither length nor end key is tested, since the trace is taken to cover just a prefix. A
    // long word can thus be offered twice, whole in the first stage and as a prediction here.
    for_each_long_entry(source, layout, query, [&](const curve_user_entry& e) {
        offer_western(owner, query, heap, e.id, e.packed & kLengthMask, 1);
    });
}

// A live pinyin user lemma as the search offers it: "reading#word" with its priority and tag.
struct pinyin_lemma {
    vqunicode_t text[NCUD_EVIDENCE_ROOM + 1 + NCUD_MAX_CHARS + 1];
    int reading_length;
    // Points into text of the same object, so a copied pinyin_lemma would still point into the
    // original.
    const vqunicode_t* word;
    uint8_t priority;
    uint32_t tag;
};

// On false the lemma must not be used, as out may be partly overwritten.
bool read_lemma(const curve_owner* owner, uint32_t offset, pinyin_lemma* out) {
    const ncud_dictionary* store = owner->pinyin_user;
    if (is_lemma_removed(store, offset, NCUD_INDEX_OFFSET)) return false;
    const uint32_t length = get_lemma_length(store, offset, NCUD_INDEX_OFFSET);
    // Keeps the phrase within text, whose tail has room for NCUD_MAX_CHARS characters and a
    // terminator.
    if (length < 1 || length > NCUD_MAX_CHARS) return false;
    const int n = ncud_get_evidence(owner->pinyin_user_context, store, offset, NCUD_INDEX_OFFSET,
                                    out->text, NCUD_EVIDENCE_ROOM);
    if (n <= 0) return false;
    out->reading_length = n;
    out->text[n] = '#';
    ncud_get_phrase(store, offset, length, out->text + n + 1);
    out->word = out->text + n + 1;
    const uint32_t priority = get_lemma_priority(store, offset, NCUD_INDEX_OFFSET);
    out->priority = static_cast<uint8_t>(priority > 255 ? 255 : priority);
    out->tag = get_lemma_tag(store, offset, NCUD_INDEX_OFFSET);
    return true;
}

// The key string's last key is one the trace may end on.
bool ends_near(const curve_layout* layout, const curve_query* query, const vqunicode_t* keys) {
    vqunicode_t key = 0;
    // The index must be above 0, so a reading whose only key is its first character does not pass.
    return curve_last_key_of_word(layout, keys, &key) > 0 &&
           curve_key_listed(query->end_keys, CURVE_END_KEYS, key);
}

// Offers an abbreviation of the lemma: the one its entry was indexed under (the entry's ideal
// length is that abbreviation's), so that each entry offers the lemma once.
void offer_abbreviation(const curve_owner* owner, const curve_layout* layout,
                        const curve_query* query, curve_result* heap, const curve_user_entry& e,
                        const pinyin_lemma& lemma, uint32_t offset) {
    vqunicode_t reading[NCUD_EVIDENCE_ROOM];
    memcpy(reading, lemma.text, sizeof(vqunicode_t) * lemma.reading_length);
    reading[lemma.reading_length] = 0;
    vqunicode_t list[CURVE_JIANPIN_ROOM];
    const int count = generate_jianpin(reading, wchar_len(lemma.word), list, CURVE_JIANPIN_ROOM);
    const vqunicode_t* a = list;
    // The abbreviations lie one after another, each with its terminator, so the step is the length
    // plus one.
    for (int i = 0; i < count; ++i, a += wchar_len(a) + 1) {
        vqunicode_t keys[CURVE_JIANPIN_ROOM];
        // These steps repeat those of curve_user_index_word, including the cap; if the two drift
        // apart, the lengths no longer match and the abbreviation is not offered.
        if (key_string(layout, a, keys, CURVE_JIANPIN_ROOM) < 2) continue;
        uint32_t length = curve_get_tl(layout, keys);
        if (length > CURVE_USER_MAX_LENGTH) length = CURVE_USER_MAX_LENGTH;
        if (length != (e.packed & kLengthMask)) continue;
        if (!check_py_bihua(owner, query, a, lemma.word) || !ends_near(layout, query, a)) continue;
        vqunicode_t text[CURVE_JIANPIN_ROOM + 1 + NCUD_MAX_CHARS + 1];
        const int n = wchar_len(a);
        memcpy(text, a, sizeof(vqunicode_t) * n);
        text[n] = '#';
        wchar_cpy(text + n + 1, lemma.word);
        // The text offered is "abbreviation#word"; the last argument is 1 here and 0 for whole
        // readings.
        add_curve_result(query, heap, text, offset, length, lemma.priority, lemma.tag, 0, 1, 1);
    }
}

void search_pinyin(curve_user_dict* source, curve_owner* owner, const curve_layout* layout,
                   const curve_query* query, curve_result* heap) {
    if (owner->pinyin_user == nullptr || owner->pinyin_user_context == nullptr) return;
    pinyin_lemma lemma;
    for_each_fitting_entry(source, layout, query, [&](const curve_user_entry& e) {
        // The abbreviation mark is a single bit above the offsets, so the mask recovers the
        // lemma's offset.
        const uint32_t offset = e.id & (CURVE_USER_ABBREVIATION - 1);
        if (!read_lemma(owner, offset, &lemma)) return;
        if (e.id & CURVE_USER_ABBREVIATION) {
            offer_abbreviation(owner, layout, query, heap, e, lemma, offset);
            return;
        }
        // The "#" is replaced by a terminator so that the checks see the reading alone, and is put
        // back because the offer passes the joined text.
        lemma.text[lemma.reading_length] = 0;
        const bool fits = check_py_bihua(owner, query, lemma.text, lemma.word) &&
                          ends_near(layout, query, lemma.text);
        lemma.text[lemma.reading_length] = '#';
        if (fits)
            add_curve_result(query, heap, lemma.text, offset, e.packed & kLengthMask,
                             lemma.priority, lemma.tag, 0, 1, 0);
    });
    for_each_long_entry(source, layout, query, [&](const curve_user_entry& e) {
        // Abbreviations are not predicted, so an id that passes is the plain offset.
        if (e.id & CURVE_USER_ABBREVIATION) return;
        if (!read_lemma(owner, e.id, &lemma)) return;
        lemma.text[lemma.reading_length] = 0;
        const bool fits = check_py_bihua(owner, query, lemma.text, lemma.word);
        lemma.text[lemma.reading_length] = '#';
        if (fits)
            add_curve_result(query, heap, lemma.text, e.id, e.packed & kLengthMask, lemma.priority,
                             lemma.tag, 1, 1, 0);
    });
}

}  // namespace

curve_user_dict* curve_init_user_dict(curve_owner* owner, const curve_layout* layout) {
    if (owner == nullptr || owner->handle == nullptr || layout == nullptr) return nullptr;
    curve_user_dict* source = static_cast<curve_user_dict*>(nerith_malloc(sizeof(curve_user_dict)));
    if (source == nullptr) return nullptr;
    memset(source, 0, sizeof(*source));
    source->kind = owner->handle->dictionary_type;
    source->key_count = layout->key_count;
    const size_t slots = static_cast<size_t>(layout->key_count) * CURVE_BUCKETS;
    source->buckets = static_cast<curve_user_slot*>(nerith_malloc(sizeof(curve_user_slot) * slots));
    source->entries = static_cast<curve_user_entry*>(
        nerith_malloc(sizeof(curve_user_entry) * CURVE_USER_FIRST_ROOM));
    if (source->buckets == nullptr || source->entries == nullptr) {
        curve_deinit_user_dict(source);
        return nullptr;
    }
    // Zeroed slots have first equal to end, which the walk takes as empty. The entries need no
    // clearing, since each is written when it is appended.
    memset(source->buckets, 0, sizeof(curve_user_slot) * slots);
    source->capacity = CURVE_USER_FIRST_ROOM;
    index_pair pair{source, layout};
    if (source->kind == VQ_DICTIONARY_TYPE_WESTERN && owner->user_dict != nullptr)
        nwud_iter_words(owner->user_dict, index_western, &pair);
    if (source->kind == VQ_DICTIONARY_TYPE_PINYIN && owner->pinyin_user != nullptr)
        ncud_iter_words(owner->pinyin_user_context, owner->pinyin_user, index_pinyin, &pair);
    return source;
}

int curve_deinit_user_dict(curve_user_dict* source) {
    if (source == nullptr) return 0;
    nerith_free(source->buckets);
    nerith_free(source->entries);
    nerith_free(source);
    return 0;
}

// Returns 1 for a new entry and 0 when the word is left out. Indexing a word again adds a second
// entry, so avoiding duplicates is up to the caller.
int curve_user_index_word(curve_user_dict* source, const curve_layout* layout,
                          const vqunicode_t* text, uint32_t id) {
    vqunicode_t keys[CURVE_TEXT_BYTES];
    const int n = key_string(layout, text, keys, CURVE_TEXT_BYTES);
    if (n < 2 || source->count >= CURVE_USER_MAX_ENTRIES) return 0;
    int corners = curve_get_expect_count(layout, keys, nullptr, 0);
    if (corners > CURVE_BUCKETS - 1) corners = CURVE_BUCKETS - 1;
    if (corners < 0) corners = 0;
    const int32_t first = curve_index_by_key(layout, keys[0]);
    if (first < 0 || first >= source->key_count) return 0;
    uint32_t length = curve_get_tl(layout, keys);
    if (length > CURVE_USER_MAX_LENGTH) length = CURVE_USER_MAX_LENGTH;
    if (source->count == source->capacity) {
        const int32_t capacity = source->capacity + CURVE_USER_GROWTH;
        void* grown = nerith_realloc(source->entries, sizeof(curve_user_entry) * capacity);
        // source->entries is replaced only on success, so after a failure the index keeps its old
        // array and merely lacks this word.
        if (grown == nullptr) return 0;
        source->entries = static_cast<curve_user_entry*>(grown);
        source->capacity = capacity;
    }
    const int32_t at = source->count++;
    const bool long_word = corners >= kLongCorners && n >= kLongKeys;
    source->entries[at].id = id;
    // For entry 4 of length 1200 with the long mark set, this is 1200 + 16384 + 5 * 32768 =
    // 181424.
    source->entries[at].packed =
        length | (long_word ? kLongWord : 0) | static_cast<uint32_t>(at + 1) << kNextShift;
    curve_user_slot& slot = source->buckets[first * CURVE_BUCKETS + corners];
    if (slot.end > slot.first) {
        // The former tail has its link redirected and its other bits kept. If the tail is entry 4
        // and the new one is entry 9, the link of 4 changes from 5 to 9 and the slot's end becomes
        // 10.
        curve_user_entry& last = source->entries[slot.end - 1];
        last.packed = (last.packed & ((1u << kNextShift) - 1)) | static_cast<uint32_t>(at)
                                                                     << kNextShift;
    } else {
        slot.first = at;
    }
    slot.end = at + 1;
    return 1;
}

// Takes "reading#word" and returns the number of entries made. The id has to be below
// CURVE_USER_ABBREVIATION, which is added to mark abbreviation entries.
int curve_user_index_pinyin(curve_user_dict* source, const curve_layout* layout,
                            const vqunicode_t* text, uint32_t id) {
    const vqunicode_t* hash = wchar_index(text, '#');
    if (hash == nullptr) return 0;
    const vqunicode_t* word = hash + 1;
    const int characters = wchar_len(word);
    if (characters >= kMaxPinyinIndexed || characters < 1) return 0;
    // The full reading is entered first and counts even if the abbreviations are then skipped, as
    // they are for a single character.
    int indexed = curve_user_index_word(source, layout, text, id);
    if (characters < 2) return indexed;
    vqunicode_t reading[CURVE_TEXT_BYTES];
    const int reading_length = static_cast<int>(hash - text);
    if (reading_length >= CURVE_TEXT_BYTES) return indexed;
    memcpy(reading, text, sizeof(vqunicode_t) * reading_length);
    reading[reading_length] = 0;
    vqunicode_t abbreviations[CURVE_JIANPIN_ROOM];
    const int count = generate_jianpin(reading, characters, abbreviations, CURVE_JIANPIN_ROOM);
    const vqunicode_t* a = abbreviations;
    for (int i = 0; i < count; ++i) {
        vqunicode_t entry[CURVE_JIANPIN_ROOM + VQ_WORD_SIZE];
        const int n = wchar_len(a);
        memcpy(entry, a, sizeof(vqunicode_t) * n);
        entry[n] = '#';
        wchar_cpy(entry + n + 1, word);
        indexed += curve_user_index_word(source, layout, entry, id + CURVE_USER_ABBREVIATION);
        a += n + 1;
    }
    return indexed;
}

// A kind other than western or pinyin offers nothing and still returns 0; -1 is for a missing
// index alone.
int curve_search_user_dict(curve_user_dict* source, curve_owner* owner, const curve_layout* layout,
                           const curve_query* query, curve_result* heap) {
    if (source == nullptr) return -1;
    if (source->kind == VQ_DICTIONARY_TYPE_WESTERN)
        search_western(source, owner, layout, query, heap);
    else if (source->kind == VQ_DICTIONARY_TYPE_PINYIN)
        search_pinyin(source, owner, layout, query, heap);
    return 0;
}

int check_py_bihua(const curve_owner* owner, const curve_query* query, const vqunicode_t* reading,
                   const vqunicode_t* word) {
    // The syllable filter comes first. The stroke filter applies only with a positive stroke
    // count, and then a missing pinyin context rejects the word.
    if (!curve_first_syllable_passes(query->chinese, reading)) return 0;
    if (query->stroke_count <= 0) return 1;
    return owner->pinyin_context != nullptr &&
                   ncd_check_bihua(owner->pinyin_context, owner->pinyin_store,
                                   query->stroke_filter_low, query->stroke_filter_high,
                                   query->stroke_count, word)
               ? 1
               : 0;
}

// Returns the position of the key nearest the end, or -1 with key untouched, so callers set key
// beforehand.
int curve_last_key_of_word(const curve_layout* layout, const vqunicode_t* string,
                           vqunicode_t* key) {
    for (int i = wchar_len(string) - 1; i >= 0; --i) {
        const vqunicode_t k = curve_alpha_to_key(layout, string[i]);
        if (k != 0) {
            *key = k;
            return i;
        }
    }
    return -1;
}

// For pinyin, word is the "reading#word" text. A result of 0 means the arguments were usable, not
// that an entry was made.
int curve_add_user_word(curve_user_dict* user_source, const curve_layout* layout,
                        const vqunicode_t* word, uint32_t dn) {
    if (user_source == nullptr || layout == nullptr || word == nullptr) return -1;
    if (user_source->kind == VQ_DICTIONARY_TYPE_PINYIN)
        curve_user_index_pinyin(user_source, layout, word, dn);
    else
        curve_user_index_word(user_source, layout, word, dn);
    return 0;
}
