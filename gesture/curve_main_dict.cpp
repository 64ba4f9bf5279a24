/*
 * Finds the words of a main dictionary that fit a gesture query and offers them to the result
 * heap. For the western kind, packed bucket entries are filtered by length, first key and
 * priority; texts then come from the word buffer where it has them, otherwise from the image, and
 * flagged buffer words follow as predictions. The pinyin kind is passed on to its own functions.
 * curve_init_main_dict comes first, and curve_init_word_buffer may follow before searching. A
 * search overwrites the source's bucket and texts arrays and the owner's dn_marks, so concurrent
 * searches must not share them.
 */
#include "gesture/curve_main_dict.h"

#include <cstring>

#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/sort_search.h"
#include "dictionary/trie/bitset.h"
#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "dictionary/wchar_utils.h"
#include "gesture/curve_index_io.h"
#include "gesture/curve_result.h"
#include "gesture/curve_trace.h"
#include "gesture/nerith_curve.h"

using curve_io::entry_at;
using curve_io::kImageTag;
using curve_io::kIndexStart;
using curve_io::le32;
using curve_io::read_array;
using curve_io::read_u32;

namespace {

constexpr uint32_t kPriorityField = 1;

// A bucket entry taken apart: the ideal length is its low 12 bits and dn the bits above.
// 0x12345678 gives dn 0x12345 and length 0x678.
struct found_entry {
    uint32_t dn;
    uint32_t length;
};

using found_list = curve_io::found_list<found_entry>;

// The group of dn: the last whose first dn is at most dn (of equal ones the first); -1 when
// dn lies before the first group.
int32_t group_of(const curve_main_dict* source, uint32_t dn) {
    // found is the last group known to start at or before dn. For first dns 0, 10, 10, 25 and dn
    // 12 the bisection ends with index 2, and stepping back over equal values gives 1.
    // open_western checks the order this relies on.
    int32_t lo = 0;
    int32_t hi = source->groups - 1;
    int32_t found = -1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (static_cast<uint32_t>(source->group_first_dn[mid]) <= dn) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    while (found > 0 && source->group_first_dn[found - 1] == source->group_first_dn[found]) --found;
    return found;
}

bool ensure_texts(curve_main_dict* source, uint32_t bytes) {
    if (bytes <= source->texts_capacity) return true;
    void* grown = nerith_realloc(source->texts, bytes);
    if (grown == nullptr) return false;
    source->texts = static_cast<char*>(grown);
    source->texts_capacity = bytes;
    return true;
}

// Only the low 8 bits of the value are returned. ok is false without an image or when the read
// fails: scan_buckets then drops the entry, while the other callers ignore ok and pass the value
// on.
uint8_t priority_of(curve_owner* owner, uint32_t dn, bool* ok) {
    uint32_t value = 0;
    *ok =
        owner->image != nullptr && wd_read_dn_value(owner->image, dn, kPriorityField, &value) == 0;
    return static_cast<uint8_t>(value);
}

void offer_text(const curve_query* query, curve_result* heap, const char* text, uint32_t dn,
                uint32_t length, uint8_t priority, int is_predict) {
    vqunicode_t wide[CURVE_TEXT_BYTES];
    if (strlen(text) >= CURVE_TEXT_BYTES) return;  // widening never grows a text
    str_to_wstr(wide, text);
    add_curve_result(query, heap, wide, dn, length, priority, kImageTag, is_predict, 0, 0);
}

// The text of word-buffer entry i into out (CURVE_TEXT_BYTES): false when it does not fit.
bool buffer_text(const curve_main_dict* source, int32_t i, char* out) {
    // An entry ends where the next begins, the last at text_bytes: with offsets 0, 5, 9 and 14
    // bytes in all, entry 2 is bytes 9 to 13. curve_init_word_buffer has checked that offsets do
    // not fall, so end - start cannot wrap.
    const uint32_t start = entry_at(source->text_offsets, i);
    const uint32_t end = i + 1 < source->word_count ? entry_at(source->text_offsets, i + 1)
                                                    : static_cast<uint32_t>(source->text_bytes);
    if (end - start >= CURVE_TEXT_BYTES) return false;
    memcpy(out, source->text_area + start, end - start);
    out[end - start] = 0;
    return true;
}

// The index of dn among the word entries, or -1.
int32_t buffer_find(const curve_main_dict* source, uint32_t dn) {
    // A word entry is dn * 2 plus a flag bit, and the shift leaves the dn. The bisection depends
    // on strictly rising dns, which curve_init_word_buffer checks.
    int32_t lo = 0;
    int32_t hi = source->word_count - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint32_t at = entry_at(source->word_entries, mid) >> 1;
        if (at == dn) return mid;
        if (at < dn)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Collects the entries of the buckets the query's end keys and corner range select.
bool scan_buckets(curve_main_dict* source, curve_owner* owner, const curve_layout* layout,
                  const curve_query* query, found_list* list) {
    // The callback returns false only when the bucket buffer or the list cannot take more; an
    // unreadable bucket, or one without a fitting length, returns true.
    return curve_for_each_bucket(source, layout, query, [&](uint32_t start, int32_t count) {
        // The entries, then their lengths as u16 after them.
        if (!curve_reserve_bucket(source, count * 2)) return false;
        uint32_t* entries = source->bucket;
        if (!read_array(source->store, source->data_position + 4ull * start, count, false, entries))
            return true;
        uint16_t* lengths = reinterpret_cast<uint16_t*>(entries + count);
        // Pulled out so that curve_bucket_range can bisect them, which presumes that a bucket's
        // entries are ordered by length.
        for (int32_t i = 0; i < count; ++i) lengths[i] = entries[i] & 0xFFF;
        int32_t p;
        int32_t q;
        if (!curve_bucket_range(lengths, count, query->low_length, query->high_length, &p, &q))
            return true;
        for (int32_t i = p; i <= q; ++i) {
            // The group's letter gives the word's first key without fetching its text. This test
            // comes before priority_of because that one has to read the image.
            const uint32_t dn = entries[i] >> 12;
            const int32_t g = group_of(source, dn);
            if (g < 0) continue;
            const vqunicode_t first = curve_alpha_to_key(layout, source->group_letters[g]);
            if (first == 0 || !curve_key_listed(query->start_keys, CURVE_START_KEYS, first))
                continue;
            bool ok;
            const uint8_t priority = priority_of(owner, dn, &ok);
            if (!ok || priority < query->low_priority || priority > query->high_priority) continue;
            if (!list->add({dn, lengths[i]})) return false;
        }
        return true;
    });
}

// Fetches the words of the (dn-sorted) entries from the image in batches and offers them.
bool fetch_from_image(curve_main_dict* source, curve_owner* owner, const curve_query* query,
                      curve_result* heap, found_list* list) {
    if (owner->image == nullptr || list->count == 0) return true;
    uint32_t* dns = source->bucket;  // free again: the scan is over
    if (!curve_reserve_bucket(source, list->count)) return false;
    // Read from source again, since the reserve may have moved the buffer.
    dns = source->bucket;
    for (int32_t i = 0; i < list->count; ++i) dns[i] = list->entries[i].dn;
    // More than four entries get an average of 25 bytes each, so 10 entries share 250; up to four
    // get CURVE_TEXT_BYTES each. The product is formed in 64 bits and checked before it is
    // narrowed.
    const uint32_t per_entry = list->count > 4 ? 25 : CURVE_TEXT_BYTES;
    const uint64_t wanted = static_cast<uint64_t>(per_entry) * list->count;
    if (wanted > UINT32_MAX || !ensure_texts(source, static_cast<uint32_t>(wanted))) return false;
    int32_t next = 0;
    while (next < list->count) {
        // The texts are taken as lying back to back, each ended by a 0, for the entries from next
        // on in order. A call may deliver only some of them; the loop then asks again from the
        // first one not delivered.
        int32_t written = wd_curve_search(owner->image, dns + next, list->count - next,
                                          source->texts, static_cast<uint32_t>(wanted));
        if (written <= 0) {
            // A word too long for its share, or no word of that dn: that entry alone.
            written = wd_curve_search(owner->image, dns + next, 1, source->texts, CURVE_TEXT_BYTES);
            if (written <= 0) {
                ++next;
                continue;
            }
        }
        const char* text = source->texts;
        for (int32_t k = 0; k < written && next < list->count; ++k, ++next) {
            const found_entry& entry = list->entries[next];
            bool ok;
            const uint8_t priority = priority_of(owner, entry.dn, &ok);
            offer_text(query, heap, text, entry.dn, entry.length, priority, 0);
            text += strlen(text) + 1;
        }
    }
    return true;
}

void offer_predictions(const curve_main_dict* source, curve_owner* owner,
                       const curve_layout* layout, const curve_query* query, curve_result* heap) {
    if (!query->need_predict || source->word_count <= 0 || source->groups <= 0) return;
    // Only the first group whose letter lies on the query's first key is used. Letters are
    // compared through their key, so an alias matches its owner.
    int32_t g = 0;
    while (g < source->groups &&
           curve_alpha_to_key(layout, source->group_letters[g]) != query->first_key)
        ++g;
    if (g == source->groups) return;
    const int32_t from = static_cast<int32_t>(entry_at(source->group_starts, g));
    const int32_t to = g + 1 < source->groups
                           ? static_cast<int32_t>(entry_at(source->group_starts, g + 1))
                           : source->word_count;
    char text[CURVE_TEXT_BYTES];
    for (int32_t i = from; i < to; ++i) {
        const uint32_t value = entry_at(source->word_entries, i);
        const uint32_t dn = value >> 1;
        // The low bit marks the words that may be offered as predictions.
        if ((value & 1) == 0) continue;
        // search_western has marked the dns its scan found, so those are not offered a second time
        // as predictions.
        if (owner->dn_marks != nullptr && bitset_get(owner->dn_marks, dn)) continue;
        if (!buffer_text(source, i, text)) continue;
        bool ok;
        const uint8_t priority = priority_of(owner, dn, &ok);
        // The buffer holds no ideal length, so 0 goes in; for predictions add_curve_result tests
        // the length range after the judge has had the candidate.
        offer_text(query, heap, text, dn, 0, priority, 1);
    }
}

int search_western(curve_main_dict* source, curve_owner* owner, const curve_layout* layout,
                   const curve_query* query, curve_result* heap) {
    found_list list;
    if (list.entries == nullptr) {
        curve_trace("curve_search_western_dict: no memory\n");
        return -1;
    }
    if (owner->dn_marks != nullptr) bitset_clear(owner->dn_marks);
    int result = 0;
    // Entries found before a failure are still offered, and so are predictions; the failure shows
    // only in the result.
    if (!scan_buckets(source, owner, layout, query, &list)) result = -1;
    if (owner->dn_marks != nullptr) {
        // Marked while the list is whole, because the loop below removes the entries it finds in
        // the buffer.
        for (int32_t i = 0; i < list.count; ++i) bitset_set(owner->dn_marks, list.entries[i].dn, 1);
    }
    char text[CURVE_TEXT_BYTES];
    for (int32_t i = 0; i < list.count && source->word_count > 0;) {
        const int32_t at = buffer_find(source, list.entries[i].dn);
        if (at < 0) {
            ++i;
            continue;
        }
        if (buffer_text(source, at, text)) {
            bool ok;
            const uint8_t priority = priority_of(owner, list.entries[i].dn, &ok);
            offer_text(query, heap, text, list.entries[i].dn, list.entries[i].length, priority, 0);
        }
        // The last entry fills the gap, so i stays in place to look at it next: if A of A, B, C is
        // in the buffer, the list becomes C, B. An entry whose text does not fit is removed too
        // and is not fetched from the image.
        list.entries[i] = list.entries[--list.count];
    }
    if ((query->options & CURVE_OPTION_NO_IMAGE_WORDS) == 0 && list.count > 0) {
        // The removals above have disturbed the order, and fetch_from_image hands the dns on in
        // list order.
        vq_qsort(list.entries, static_cast<uint32_t>(list.count), sizeof(found_entry),
                 curve_dn_compare);
        if (!fetch_from_image(source, owner, query, heap, &list)) result = -1;
    }
    offer_predictions(source, owner, layout, query, heap);
    return result;
}

// The index holds the layout value, the group count n, n 16-bit letters, n 32-bit first dns and
// then the rows. With 26 groups the rows begin 8 + 156 = 164 bytes past kIndexStart.
curve_main_dict* open_western(dictionary_file* file) {
    curve_main_dict* source = curve_new_main_dict(file, CURVE_MAIN_WESTERN);
    if (source == nullptr) return nullptr;
    bool ok = source->store != nullptr;
    uint32_t n = 0;
    uint64_t at = kIndexStart;
    ok = ok && read_u32(source->store, at, &source->layout) && read_u32(source->store, at + 4, &n);
    // A group takes 6 bytes, so the count is held to what the file can contain before it sizes an
    // allocation.
    ok = ok && n <= (file->size - at) / 6;
    if (ok) {
        source->groups = static_cast<int32_t>(n);
        source->group_letters = static_cast<vqunicode_t*>(nerith_malloc(2 * n + 2));
        source->group_first_dn = static_cast<int32_t*>(nerith_malloc(4 * n + 4));
        ok = source->group_letters != nullptr && source->group_first_dn != nullptr &&
             read_array(source->store, at + 8, source->groups, true, source->group_letters) &&
             read_array(source->store, at + 8 + 2ull * n, source->groups, false,
                        source->group_first_dn);
        // group_of bisects these values, so a falling one makes the index unusable; equal
        // neighbours are allowed.
        for (uint32_t g = 1; ok && g < n; ++g) {
            ok = static_cast<uint32_t>(source->group_first_dn[g - 1]) <=
                 static_cast<uint32_t>(source->group_first_dn[g]);
        }
    }
    at += 8 + 6ull * n;
    ok = ok && curve_read_rows(source, at, 4);
    if (!ok) {
        // Works on a half-filled source because curve_new_main_dict zeroed it and set its kind;
        // curve_deinit_main_dict refuses a source of unknown kind.
        curve_deinit_main_dict(source);
        return nullptr;
    }
    return source;
}

}  // namespace

// Bisects [lo, hi] for `bound`, stopping at the first probe equal to it: true when found;
// *probe is the last index probed.
static bool bisect(const uint16_t* lengths, int32_t lo, int32_t hi, int32_t bound, int32_t* probe) {
    *probe = lo;
    while (lo <= hi) {
        *probe = (lo + hi) / 2;
        if (lengths[*probe] == bound) return true;
        if (lengths[*probe] < bound)
            lo = *probe + 1;
        else
            hi = *probe - 1;
    }
    // Without a match the last probe lies right beside the place where bound belongs, so the
    // caller corrects it by one step at most.
    return false;
}

curve_main_dict* curve_new_main_dict(dictionary_file* file, uint32_t kind) {
    curve_main_dict* source = static_cast<curve_main_dict*>(nerith_malloc(sizeof(curve_main_dict)));
    if (source == nullptr) return nullptr;
    memset(source, 0, sizeof(*source));
    source->kind = kind;
    source->store = store_open(file, kIndexStart, 1);
    return source;
}

// Reads the row count m, m rows of CURVE_BUCKETS values at 64 bytes a row, and the entry count d,
// each count checked against the file size before use. On failure row_table stays with the source
// for curve_deinit_main_dict to free.
bool curve_read_rows(curve_main_dict* source, uint64_t at, uint32_t entry_bytes) {
    const uint32_t size = source->store->file->size;
    uint32_t m = 0;
    uint32_t d = 0;
    if (!read_u32(source->store, at, &m) || m > (size - at) / 64) return false;
    source->rows = static_cast<int32_t>(m);
    source->row_table = static_cast<uint32_t*>(nerith_malloc(64ull * m + 4));
    if (source->row_table == nullptr ||
        !read_array(source->store, at + 4, source->rows * CURVE_BUCKETS, false, source->row_table))
        return false;
    at += 4 + 64ull * m;
    if (!read_u32(source->store, at, &d) || d > (size - at - 4) / entry_bytes) return false;
    // Values that neither fall nor pass d keep a range between two neighbouring ones inside the
    // data.
    for (uint32_t i = 0; i < m * CURVE_BUCKETS; ++i) {
        if (source->row_table[i] > d || (i > 0 && source->row_table[i - 1] > source->row_table[i]))
            return false;
    }
    source->data_count = static_cast<int32_t>(d);
    source->data_position = static_cast<uint32_t>(at + 4);
    return true;
}

// Counts 32-bit words and never shrinks. Growing may move the buffer, so pointers into it must be
// taken again afterwards.
bool curve_reserve_bucket(curve_main_dict* source, int32_t words) {
    if (words <= source->bucket_capacity) return true;
    void* grown = nerith_realloc(source->bucket, sizeof(uint32_t) * words);
    if (grown == nullptr) return false;
    source->bucket = static_cast<uint32_t*>(grown);
    source->bucket_capacity = words;
    return true;
}

bool curve_bucket_range(const uint16_t* lengths, int32_t count, int32_t low, int32_t high,
                        int32_t* p_out, int32_t* q_out) {
    if (count <= 0) return false;
    const int32_t c = count - 1;
    int32_t p;
    // With lengths 10, 20, 30, 40 and the range 15 to 35, the first search ends on 10 and steps up
    // to index 1; the second, starting there, ends on 40 and steps back to index 2. The tests
    // after the steps refuse a bucket that lies wholly below or above the range or has no length
    // inside it.
    if (!bisect(lengths, 0, c, low, &p) && lengths[p] < low && p < c) ++p;
    if (lengths[p] < low) return false;
    int32_t q;
    if (!bisect(lengths, p, c, high, &q) && lengths[q] > high && q > 0) --q;
    if (lengths[q] > high || q < p) return false;
    *p_out = p;
    *q_out = q;
    return true;
}

int curve_dn_compare(const void* a, const void* b) {
    // Compared rather than subtracted, since an unsigned difference would wrap.
    const uint32_t x = static_cast<const found_entry*>(a)->dn;
    const uint32_t y = static_cast<const found_entry*>(b)->dn;
    return x < y ? -1 : (x > y ? 1 : 0);
}

curve_main_dict* curve_init_main_dict(uint32_t dictionary_type, dictionary_file* file) {
    if (file == nullptr) return nullptr;
    if (dictionary_type == CURVE_MAIN_WESTERN) return open_western(file);
    if (dictionary_type == CURVE_MAIN_PINYIN) return curve_open_pinyin_index(file);
    return nullptr;
}

int curve_deinit_main_dict(curve_main_dict* source) {
    if (source == nullptr ||
        (source->kind != CURVE_MAIN_WESTERN && source->kind != CURVE_MAIN_PINYIN))
        return -1;
    if (source->store != nullptr) store_close(source->store);
    nerith_free(source->group_letters);
    nerith_free(source->group_first_dn);
    nerith_free(source->row_table);
    nerith_free(source->bucket);
    nerith_free(source->texts);
    nerith_free(source->first_letters);
    nerith_free(source);
    return 0;
}

int curve_init_word_buffer(curve_main_dict* source, const uint8_t* bytes, uint32_t size,
                           uint32_t* position) {
    if (source != nullptr && source->kind == CURVE_MAIN_PINYIN && bytes != nullptr)
        return curve_pinyin_word_buffer(source, bytes, size, position);
    if (source == nullptr || source->kind != CURVE_MAIN_WESTERN || bytes == nullptr) return -1;
    // Rounds up to a multiple of 4, so 5 becomes 8; in 64 bits a position near the top cannot
    // wrap.
    const uint64_t p = (static_cast<uint64_t>(*position) + 3) & ~3ull;
    if (p + 8 > size) return -1;
    const uint32_t w = le32(bytes + p);
    const uint32_t b = le32(bytes + p + 4);
    const uint64_t n = static_cast<uint64_t>(source->groups);
    // The header takes 8 bytes, a group 4, a word 8 for its entry and offset, and then comes the
    // text: 26 groups, 100 words and 700 text bytes make 8 + 104 + 800 + 700 = 1612 bytes past p.
    const uint64_t end = p + 8 + 4 * n + 8ull * w + b;
    if (w > size || b > size || end > size) return -1;
    const uint8_t* starts = bytes + p + 8;
    const uint8_t* entries = starts + 4 * n;
    const uint8_t* offsets = entries + 4ull * w;
    for (uint64_t g = 0; g < n; ++g) {
        const uint32_t s = entry_at(starts, static_cast<int32_t>(g));
        if (s > w || (g > 0 && s < entry_at(starts, static_cast<int32_t>(g - 1)))) return -1;
    }
    for (uint32_t i = 0; i < w; ++i) {
        const uint32_t o = entry_at(offsets, static_cast<int32_t>(i));
        if (o > b || (i > 0 && o < entry_at(offsets, static_cast<int32_t>(i - 1)))) return -1;
        // buffer_find needs strictly rising dns, so a repeated dn is refused even when its flag
        // bit differs.
        if (i > 0 && entry_at(entries, i) >> 1 <= entry_at(entries, i - 1) >> 1) return -1;
    }
    // Assigned only after the checks, so a refused buffer leaves source and position as they were.
    // The pointers go into bytes itself, which must stay alive for as long as the source is
    // searched.
    source->word_count = static_cast<int32_t>(w);
    source->text_bytes = static_cast<int32_t>(b);
    source->group_starts = starts;
    source->word_entries = entries;
    source->text_offsets = offsets;
    source->text_area = offsets + 4ull * w;
    *position = static_cast<uint32_t>(end);
    return 1;
}

uint32_t curve_get_layout_type(const curve_main_dict* source) {
    return source == nullptr ? 0 : source->layout;
}

int curve_search_main_dict(curve_main_dict* source, curve_owner* owner, const curve_layout* layout,
                           const curve_query* query, curve_result* heap) {
    if (source == nullptr) return -1;
    if (source->kind == CURVE_MAIN_PINYIN)
        return curve_search_pinyin_dict(source, owner, layout, query, heap);
    if (source->kind != CURVE_MAIN_WESTERN) return -1;
    return search_western(source, owner, layout, query, heap);
}

int curve_word_iter_next(curve_main_dict* source, curve_owner* owner, curve_candidate* candidate) {
    if (source == nullptr || source->kind != CURVE_MAIN_PINYIN) return 0;
    return curve_iter_next_py(source, owner, candidate);
}

// text is either a plain word or keys#word. dont#don't gives the 4 keys dont and the 5-unit word
// don't; without a # the same text serves as both. Returns 1 only when the candidate was pushed.
int add_curve_result(const curve_query* query, curve_result* heap, const vqunicode_t* text,
                     uint32_t dn, uint32_t ideal_length, uint8_t priority, uint32_t tag,
                     int is_predict, int user_word, int short_cut) {
    vqunicode_t keys[CURVE_TEXT_BYTES];
    int n = 0;
    while (text[n] != 0 && text[n] != '#' && n + 1 < CURVE_TEXT_BYTES) {
        keys[n] = text[n];
        ++n;
    }
    if (text[n] != 0 && text[n] != '#') return 0;  // keys longer than any word
    keys[n] = 0;
    // The judge may cut the key string, never the word shown.
    const vqunicode_t* shown = text[n] == '#' ? text + n + 1 : text;
    int word_length = 0;
    while (shown[word_length] != 0 && (shown != text || shown[word_length] != '#')) ++word_length;
    if (n < query->minimum_keys || word_length > CURVE_MAX_WORD_UNITS) return 0;
    vqunicode_t word[CURVE_MAX_WORD_UNITS + 1];
    memcpy(word, shown, sizeof(vqunicode_t) * word_length);
    word[word_length] = 0;
    curve_candidate candidate;
    memset(&candidate, 0, sizeof(candidate));
    // keys and word are local arrays, so the candidate's pointers to them are good only until this
    // function returns.
    candidate.key_string = keys;
    candidate.dn = dn;
    candidate.word = word;
    candidate.length = static_cast<uint8_t>(word_length);
    candidate.priority = priority;
    candidate.phrase_count = 1;
    candidate.tag = tag;
    candidate.ideal_length = ideal_length & 0x7FFFFFF;
    candidate.user_word = user_word ? 1 : 0;
    candidate.short_cut = short_cut ? 1 : 0;
    candidate.is_predict = is_predict ? 1 : 0;
    if (query->judge != nullptr && query->judge(query->judge_data, &candidate) == 0) return 0;
    // Tested after the judge, which receives a writable candidate. Entries from scan_buckets are
    // not tested again, as curve_bucket_range has already held them to this range.
    if (candidate.is_predict && (static_cast<int32_t>(candidate.ideal_length) < query->low_length ||
                                 static_cast<int32_t>(candidate.ideal_length) > query->high_length))
        return 0;
    return curve_result_push(heap, &candidate) >= 0 ? 1 : 0;
}
