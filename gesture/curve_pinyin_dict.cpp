// The pinyin form of the main-dictionary word source: the index points at nodes of the pinyin
// image; each node found becomes one candidate whose phrases (homophones) are read one at a
// time, the first when it is offered and the next ones as pages take it.
#include <cstring>

#include "dictionary/chinese/ncd_bihua.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/wchar_utils.h"
#include "gesture/curve_index_io.h"
#include "gesture/curve_main_dict.h"
#include "gesture/curve_pinyin.h"
#include "gesture/curve_result.h"
#include "gesture/curve_score.h"
#include "gesture/curve_trace.h"
#include "gesture/nerith_curve.h"

using curve_io::entry_at;
using curve_io::kImageTag;
using curve_io::kIndexStart;
using curve_io::le32;
using curve_io::read_array;
using curve_io::read_u32;

namespace {

// The cap keeps the phrase count below 128, because curve_iter_next_py compares index and count as
// signed bytes.
constexpr int kMaxPhrases = 100;
// Adding 1 to this in a byte wraps to 0, so the first call of curve_iter_next_py lands on phrase
// 0.
constexpr uint8_t kBeforeFirstPhrase = 255;
constexpr int kReadingRoom = 128;

// One hit, from a bucket scan or from the prediction table. Hits are gathered first and judged
// later by offer.
struct pinyin_entry {
    uint32_t node;
    uint16_t length;
    uint8_t predict;
    uint8_t abbreviation;
};

using pinyin_list = curve_io::found_list<pinyin_entry>;

// In the cache 0 means not read yet, so a node without a letter is stored as this mark; otherwise
// it would be read from the image again on every search.
constexpr uint16_t kNoLetter = 0xFFFF;

// The first letter of entry's node reading (0 for none), from the image once per entry.
vqunicode_t first_letter(curve_main_dict* source, const curve_owner* owner, uint32_t entry,
                         uint32_t node) {
    // Without the cache, whose allocation may have failed when the index was opened, the letter is
    // read from the image each time.
    if (source->first_letters == nullptr || entry >= static_cast<uint32_t>(source->data_count))
        return ncd_getfy_by_pos(owner->pinyin_context, owner->pinyin_store, node);
    uint16_t& known = source->first_letters[entry];
    if (known == 0) {
        const vqunicode_t letter =
            ncd_getfy_by_pos(owner->pinyin_context, owner->pinyin_store, node);
        known = letter == 0 ? kNoLetter : letter;
    }
    return known == kNoLetter ? 0 : known;
}

// Gathers the entries whose length lies in the query's range and whose first letter is on one of
// its start keys. The callback returns false only when memory cannot be had; a bucket that cannot
// be read or has nothing in range returns true and adds nothing.
bool scan_buckets(curve_main_dict* source, curve_owner* owner, const curve_layout* layout,
                  const curve_query* query, pinyin_list* list) {
    return curve_for_each_bucket(source, layout, query, [&](uint32_t start, int32_t count) {
        // The entries, then their lengths as u16 after them.
        if (!curve_reserve_bucket(source, count * 2)) return false;
        uint32_t* entries = source->bucket;
        uint16_t* lengths = reinterpret_cast<uint16_t*>(entries + count);
        if (!read_array(source->store, source->data_position + 4ull * start, count, false,
                        entries) ||
            !read_array(source->store, source->lengths_position + 2ull * start, count, true,
                        lengths))
            return true;
        // Signed lengths: a negative one is below every range.
        for (int32_t i = 0; i < count; ++i) {
            if (lengths[i] & 0x8000) lengths[i] = 0;
        }
        int32_t p;
        int32_t q;
        if (!curve_bucket_range(lengths, count, query->low_length, query->high_length, &p, &q))
            return true;
        for (int32_t i = p; i <= q; ++i) {
            // An entry packs the node position above a flag bit: 2001 is node 1000 taken as an
            // abbreviation, 2000 the same node taken by its full reading.
            const uint32_t node = entries[i] >> 1;
            const uint8_t abbreviation = entries[i] & 1;
            if (abbreviation && (query->options & CURVE_OPTION_NO_ABBREVIATIONS)) continue;
            // The cache is indexed over the whole entry array, hence start + i and not the place
            // within the bucket.
            const vqunicode_t first =
                curve_alpha_to_key(layout, first_letter(source, owner, start + i, node));
            if (first == 0 || !curve_key_listed(query->start_keys, CURVE_START_KEYS, first))
                continue;
            if (!list->add({node, lengths[i], 0, abbreviation})) return false;
        }
        return true;
    });
}

// Adds the words listed under the query's first key, whatever their length. An index without
// prediction words is no failure and returns true.
bool add_predictions(const curve_main_dict* source, const curve_layout* layout,
                     const curve_query* query, pinyin_list* list) {
    if (!query->need_predict || source->word_count <= 0 || source->groups <= 0) return true;
    // Group g's letter goes with row g's first prediction entry.
    const int32_t groups = source->groups < source->rows ? source->groups : source->rows;
    int32_t g = 0;
    // Letters are compared after mapping to keys, since first_key is a key of the layout. The
    // search stops at the first group that matches.
    while (g < groups && curve_alpha_to_key(layout, source->group_letters[g]) != query->first_key)
        ++g;
    if (g == groups) return true;
    const int32_t from = static_cast<int32_t>(entry_at(source->group_starts, g));
    // A row ends where the next begins, and the last row ends at word_count. With starts 0, 3, 7
    // and 10 words, row 1 covers entries 3 to 6 and row 2 entries 7 to 9.
    const int32_t to = g + 1 < source->rows
                           ? static_cast<int32_t>(entry_at(source->group_starts, g + 1))
                           : source->word_count;
    for (int32_t i = from; i < to; ++i) {
        // The flag bit is dropped, so a prediction is judged by its full reading. Its length
        // starts at 0 because this table holds none.
        if (!list->add({entry_at(source->word_entries, i) >> 1, 0, 1, 0})) return false;
    }
    return true;
}

// Judges one key string on a copy; the metric, or -1 when the judge drops it.
float judge_copy(const curve_query* query, curve_candidate* candidate, const vqunicode_t* keys) {
    // Up to the terminator: an abbreviation sits in a list shorter than the copy.
    vqunicode_t copy[kReadingRoom];
    int n = 0;
    for (; n < kReadingRoom - 1 && keys[n] != 0; ++n) copy[n] = keys[n];
    copy[n] = 0;
    // The judge works on a trial candidate, so nothing it writes reaches the caller's candidate
    // except the score returned here. The trial's key string is local and must not be kept after
    // the call.
    curve_candidate trial = *candidate;
    trial.key_string = copy;
    if (query->judge != nullptr && query->judge(query->judge_data, &trial) == 0) return -1.0f;
    return trial.score;
}

// Turns one hit into at most one heap candidate. The judge and the comparison with the heap come
// before the phrase data is read, so rejected hits cost no phrase reads.
void offer(curve_main_dict* source, curve_owner* owner, const curve_query* query,
           curve_result* heap, const pinyin_entry& e) {
    vqunicode_t reading[kReadingRoom];
    if (ncd_getpy_by_pos(owner->pinyin_context, owner->pinyin_store, e.node, reading, kReadingRoom,
                         1) <= 0)
        return;
    vqunicode_t keys[kReadingRoom];
    vqunicode_t word[VQ_WORD_SIZE];
    word[0] = 0;
    curve_candidate c;
    memset(&c, 0, sizeof(c));
    c.tag = kImageTag;
    c.short_cut = e.abbreviation;
    c.is_predict = e.predict;
    c.ideal_length = e.length;
    c.word = word;
    if (!e.abbreviation) {
        // The length counts separators too: "zhong`guo" has 9 units.
        if (wchar_len(reading) < query->minimum_keys ||
            !curve_first_syllable_passes(query->chinese, reading))
            return;
        wchar_cpy(keys, reading);
        c.key_string = keys;
        // Here the judge gets the candidate itself, so the score it writes stays in c for the heap
        // test below.
        if (query->judge != nullptr && query->judge(query->judge_data, &c) == 0) return;
    } else {
        vqunicode_t list[CURVE_JIANPIN_ROOM];
        const int n =
            generate_jianpin(reading, curve_syllable_count(reading), list, CURVE_JIANPIN_ROOM);
        float best = CURVE_ENVELOPE_FAR;
        const vqunicode_t* a = list;
        // The step passes one abbreviation and its terminator: from "z`g`" it is 4 + 1 units, to
        // the start of "zh`g`".
        for (int i = 0; i < n; ++i, a += wchar_len(a) + 1) {
            if (wchar_len(a) < query->minimum_keys ||
                !curve_first_syllable_passes(query->chinese, a))
                continue;
            const float metric = judge_copy(query, &c, a);
            if (metric >= 0.0f && metric < best) {
                best = metric;
                wchar_cpy(keys, a);
            }
        }
        // If best never moved, every abbreviation was too short, filtered out or dropped by the
        // judge, and keys holds nothing to use.
        if (!(best < CURVE_ENVELOPE_FAR)) return;
        c.key_string = keys;
        c.score = best;
    }
    // A prediction enters with length 0, so this range test has to stay after the judge, which
    // receives the candidate by pointer and can fill the length in. Bucket entries were already
    // limited by length in scan_buckets.
    if (c.is_predict && (static_cast<int32_t>(c.ideal_length) < query->low_length ||
                         static_cast<int32_t>(c.ideal_length) > query->high_length))
        return;
    // Lower scores are better. Once the heap is full, a candidate must be strictly below its worst
    // score, so a tie is turned away.
    if (curve_result_full(heap) && !(c.score < curve_result_max_value(heap))) return;
    const uint32_t h = ncd_img_read_header(owner->pinyin_store, e.node);
    const int length = ncd_img_read_phrase_length(owner->pinyin_store, e.node, h);
    int count = ncd_img_read_num_phrase(owner->pinyin_store, e.node, h);
    // Checked while still int, because both values are narrowed to bytes below.
    if (length < 1 || length > CURVE_MAX_WORD_UNITS || count < 1) return;
    if (count > kMaxPhrases) count = kMaxPhrases;
    c.length = static_cast<uint8_t>(length);
    c.phrase_count = static_cast<uint8_t>(count);
    c.phrase_index = kBeforeFirstPhrase;
    c.node_position = e.node;
    // This moves to the first phrase that passes the stroke filter. A node with no such phrase is
    // never pushed.
    if (curve_iter_next_py(source, owner, &c) == 1) curve_result_push(heap, &c);
}

}  // namespace

// Reads the index in its stored order: a letter count, the group letters, the rows, the u16
// lengths of all entries, then the u32 entries themselves. Any failed step leaves ok false, which
// skips the later reads and leads to the one cleanup at the end.
curve_main_dict* curve_open_pinyin_index(dictionary_file* file) {
    curve_main_dict* source = curve_new_main_dict(file, CURVE_MAIN_PINYIN);
    if (source == nullptr) return nullptr;
    bool ok = source->store != nullptr;
    uint32_t n = 0;
    uint64_t at = kIndexStart;
    // The letter count must fit in the rest of the file before it sizes an allocation.
    ok = ok && read_u32(source->store, at, &n) && n <= (file->size - at) / 2;
    if (ok) {
        source->groups = static_cast<int32_t>(n);
        // The two spare bytes keep the request above zero when there are no letters.
        source->group_letters = static_cast<vqunicode_t*>(nerith_malloc(2ull * n + 2));
        ok = source->group_letters != nullptr &&
             read_array(source->store, at + 4, source->groups, true, source->group_letters);
    }
    at += 4 + 2ull * n;
    ok = ok && curve_read_rows(source, at, 6);
    if (ok) {
        // After the rows are read, data_position stands at the lengths, so that place is saved
        // before moving on to the entries. With 1000 entries the entries begin 2000 bytes after
        // the lengths. The order of these two lines matters.
        source->lengths_position = source->data_position;
        source->data_position += 2u * static_cast<uint32_t>(source->data_count);
        const size_t bytes = sizeof(uint16_t) * static_cast<size_t>(source->data_count);
        source->first_letters = static_cast<uint16_t*>(nerith_malloc(bytes));
        // A failed allocation is accepted here, since first_letter can do without the cache. The
        // zero fill marks every letter as not read yet.
        if (source->first_letters != nullptr) memset(source->first_letters, 0, bytes);
    }
    if (!ok) {
        curve_deinit_main_dict(source);
        return nullptr;
    }
    return source;
}

// Attaches the prediction table: a word count, one start per row, then the entries. The index must
// be opened first, because its row count sets the size of the starts. The source keeps pointers
// into bytes, so that buffer must outlive its use for predictions.
int curve_pinyin_word_buffer(curve_main_dict* source, const uint8_t* bytes, uint32_t size,
                             uint32_t* position) {
    // The table starts on a multiple of four: position 13 becomes 16.
    const uint64_t p = (static_cast<uint64_t>(*position) + 3) & ~3ull;
    if (p + 4 > size) return -1;
    const uint32_t w = le32(bytes + p);
    const uint64_t m = static_cast<uint64_t>(source->rows);
    // The sum is taken in 64 bits, so a huge word count cannot wrap round and pass the size check.
    const uint64_t end = p + 4 + 4 * m + 4ull * w;
    if (w > size || end > size) return -1;
    const uint8_t* starts = bytes + p + 4;
    for (uint64_t r = 0; r < m; ++r) {
        const uint32_t s = entry_at(starts, static_cast<int32_t>(r));
        // Starts must not descend or exceed the word count, which keeps the ranges that
        // add_predictions derives from them inside the entries.
        if (s > w || (r > 0 && s < entry_at(starts, static_cast<int32_t>(r - 1)))) return -1;
    }
    // The source and the position change only after all checks, so a result of -1 leaves both as
    // they were.
    source->word_count = static_cast<int32_t>(w);
    source->group_starts = starts;
    source->word_entries = starts + 4 * m;
    *position = static_cast<uint32_t>(end);
    return 1;
}

int curve_search_pinyin_dict(curve_main_dict* source, curve_owner* owner,
                             const curve_layout* layout, const curve_query* query,
                             curve_result* heap) {
    // Without a pinyin image there is nothing to search, which counts as an empty result and not
    // as an error.
    if (owner->pinyin_context == nullptr || owner->pinyin_store == nullptr) return 0;
    pinyin_list list;
    if (list.entries == nullptr) {
        curve_trace("curve_search_py_dict: no memory\n");
        return -1;
    }
    // The stroke filter is kept in the source because curve_iter_next_py receives no query, yet
    // must apply the same filter when later phrases are fetched.
    source->stroke_low = query->stroke_filter_low;
    source->stroke_high = query->stroke_filter_high;
    source->stroke_count = query->stroke_count;
    int result = 0;
    if (!scan_buckets(source, owner, layout, query, &list) ||
        !add_predictions(source, layout, query, &list))
        result = -1;
    // Entries gathered before a failure are still offered, so the heap may hold candidates even
    // when the result is -1.
    for (int32_t i = 0; i < list.count; ++i) offer(source, owner, query, heap, list.entries[i]);
    return result;
}

// Moves the candidate to its next phrase that passes the stroke filter and returns 1, or 0 when
// none is left. The index is advanced before reading, so each call resumes after the phrase last
// delivered. The text is written to c->word, which the caller must supply.
int curve_iter_next_py(curve_main_dict* source, curve_owner* owner, curve_candidate* c) {
    image_store* store = owner->pinyin_store;
    if (store == nullptr || c->word == nullptr) return 0;
    for (;;) {
        c->phrase_index = static_cast<uint8_t>(c->phrase_index + 1);
        if (static_cast<int8_t>(c->phrase_index) >= static_cast<int8_t>(c->phrase_count)) return 0;
        const uint32_t h = ncd_img_read_header(store, c->node_position);
        int priority = 0;
        int text_index = 0;
        ncd_img_read_priority_and_unicode_pos(store, c->phrase_index, c->node_position, h,
                                              &priority, &text_index);
        // Phrases of one node share a length, so a text is found by multiplication. Node 1000 with
        // h & 63 = 2, length 2 and text index 3 gives 1000 + 3 + 8 + 12 = 1023.
        const uint32_t at =
            c->node_position + 3 + (h & 63) * 4 +
            static_cast<uint32_t>(c->length) * static_cast<uint32_t>(text_index) * 2;
        ncd_img_read_phrase(store, c->word, at, c->length);
        // The priority is clamped to 0..255 before narrowing; a plain cast would turn 256 into 0.
        c->priority = static_cast<uint8_t>(priority < 0 ? 0 : (priority > 255 ? 255 : priority));
        c->dn = at;
        // A phrase that fails the filter is passed over and the loop tries the next one.
        if (ncd_check_bihua(owner->pinyin_context, store, source->stroke_low, source->stroke_high,
                            source->stroke_count, c->word))
            return 1;
    }
}
