/*
 * Turns the lemmas of a user dictionary store into text lines or result items, and text lines back
 * into lemmas. Export and dump walk index A, so their output comes in code order, and both pass
 * over removed lemmas. Import gathers units up to a line feed, lets parse_line sort them into
 * spelling, characters and numbers, and hands the result to NCUD_add_word. Positions count from a
 * base that start_of takes before the store is opened.
 */
#include "dictionary/chinese/ncud_text.h"

#include <cstring>

#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncud_spelling.h"
#include "dictionary/chinese/ncud_store.h"
#include "dictionary/image_store.h"
#include "dictionary/item_utils.h"

static const vqunicode_t kByteOrderMark = 0xFEFF;
static const vqunicode_t kLineFeed = 0x000A;
static const vqunicode_t kReadFailed = 0xFFFF;
static const int kPrefixUnits = 4;
static const char kPinyinPrefix[] = "chs ";
static const char kZhuyinPrefix[] = "cht ";

// The unit at *position (advanced by 2): 0 with out_unit set (0xFFFF when the read failed), or
// -1 when fewer than 2 bytes remain.
static int read_unit(image_store* store, uint32_t base, uint32_t* position, vqunicode_t* out_unit) {
    const uint32_t size = store->file->size;
    // The first test keeps the subtraction from wrapping below zero. With size 7 and base 0,
    // position 4 still gives a unit, while position 6 leaves one byte and ends the input.
    if (size == 0 || base + *position > size || size - base - *position < 2) return -1;
    uint8_t bytes[2];
    // A failed read still uses up a unit, so the caller's loop moves past the bad spot and ends at
    // the file size.
    if (store->read(bytes, 2, base + *position, store) != 2) {
        *out_unit = kReadFailed;
    } else {
        *out_unit = static_cast<vqunicode_t>(bytes[0] | bytes[1] << 8);
    }
    *position += 2;
    return 0;
}

static int write_unit(image_store* store, uint32_t base, uint32_t* position, vqunicode_t unit) {
    uint8_t bytes[2] = {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)};
    if (store->write == nullptr || store->write(bytes, 2, base + *position, store) != 2) return -1;
    *position += 2;
    return 0;
}

static int write_units(image_store* store, uint32_t base, uint32_t* position,
                       const vqunicode_t* units, int count) {
    for (int i = 0; i < count; ++i) {
        if (write_unit(store, base, position, units[i]) != 0) return -1;
    }
    return 0;
}

static int write_ascii(image_store* store, uint32_t base, uint32_t* position, const char* text) {
    for (; *text != 0; ++text) {
        if (write_unit(store, base, position, static_cast<vqunicode_t>(*text)) != 0) return -1;
    }
    return 0;
}

// Positions below are counted from `base` (the stream's position when handed over).
static int write_number_at(image_store* store, uint32_t base, uint32_t value, uint32_t* position) {
    // Ten digits hold the largest 32-bit value, 4294967295. The do loop gives 0 its one digit.
    // Digits come out lowest first: 305 is stored as 5, 0, 3 and written backwards.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = n; i-- > 0;) {
        if (write_unit(store, base, position, static_cast<vqunicode_t>(digits[i])) != 0) return -1;
    }
    return n;
}

int ncud_write_number(image_store* file, uint32_t value, uint32_t* position) {
    return write_number_at(file, 0, value, position);
}

static uint32_t start_of(dictionary_file* file) {
    // A stream may be handed over with data before its current position, so that position becomes
    // the base; other storage kinds, and a failed seek, count from 0.
    if (file->storage_kind != VQ_STORAGE_STREAM) return 0;
    long at = store_file_seek(file, 0, VQ_SEEK_CUR);
    return at < 0 ? 0 : static_cast<uint32_t>(at);
}

int ncud_export(const ncud_context* handle, const ncud_dictionary* store, dictionary_file* file,
                int zhuyin) {
    if (store == nullptr || file == nullptr) return 0;
    const uint32_t base = start_of(file);
    image_store* out = store_open(file, 0, 0);
    if (out == nullptr) return 0;
    uint32_t position = 0;
    int lines = 0;
    vqunicode_t evidence[NCUD_EVIDENCE_ROOM];
    // The length is a 4-bit field, so a record can claim up to 15 characters; 10 + 6 units hold
    // those and the terminator.
    vqunicode_t phrase[NCUD_MAX_CHARS + 6];
    for (uint32_t i = 0; i < store->count; ++i) {
        const uint32_t offset = store->index_a[i];
        const uint8_t* lemma = ncud_lemma_at(store, offset);
        if (lemma == nullptr || ncud_lemma_removed(lemma)) continue;
        const uint32_t chars = ncud_lemma_chars(lemma);
        int evidence_units =
            ncud_get_evidence(handle, store, i, NCUD_INDEX_A, evidence, NCUD_EVIDENCE_ROOM);
        ncud_get_phrase(store, offset, chars, phrase);
        // parse_line depends on the priority coming before the tag. The chain stops at the first
        // failed write, and the line cut short is not counted. A number reports its digit count,
        // at least 1, hence the tests for > 0.
        bool ok =
            write_ascii(out, base, &position, zhuyin ? kZhuyinPrefix : kPinyinPrefix) == 0 &&
            write_units(out, base, &position, evidence, evidence_units) == 0 &&
            write_ascii(out, base, &position, " ") == 0 &&
            write_units(out, base, &position, phrase, static_cast<int>(chars)) == 0 &&
            write_ascii(out, base, &position, " ") == 0 &&
            write_number_at(out, base, get_lemma_priority(store, i, NCUD_INDEX_A), &position) > 0 &&
            write_ascii(out, base, &position, " ") == 0 &&
            write_number_at(out, base, lemma[2], &position) > 0 &&
            write_unit(out, base, &position, kLineFeed) == 0;
        if (!ok) break;
        ++lines;
    }
    store_close(out);
    return lines;
}

namespace {

struct parsed_line {
    vqunicode_t word[VQ_WORD_SIZE];
    int word_length;
    vqunicode_t evidence[NCUD_IMPORT_EVIDENCE_UNITS + 1];
    int evidence_length;
    uint32_t priority;
    uint32_t tag;
};

}  // namespace

static bool has_prefix(const vqunicode_t* line, int length, const char* prefix) {
    // The caller's buffer keeps units of earlier lines past length, so a short line must be turned
    // away before any compare.
    if (length < kPrefixUnits) return false;
    for (int i = 0; i < kPrefixUnits; ++i) {
        if (line[i] != static_cast<vqunicode_t>(prefix[i])) return false;
    }
    return true;
}

static bool is_evidence_unit(vqunicode_t u, int zhuyin) {
    if (u == NCUD_SEPARATOR) return true;
    // Zhuyin spelling takes the Bopomofo letters U+3105 to U+3129 and tone marks; pinyin takes
    // lower-case letters alone, so a capital is no evidence.
    if (zhuyin) return (u >= 0x3105 && u <= 0x3129) || is_tone_mark(u);
    return u >= 'a' && u <= 'z';
}

// Sorts units by kind rather than by field; only digits depend on order. In "300 7" the run 300
// becomes the priority, the space closes it, and 7 goes to the tag. Without a handle or image no
// unit counts as a character, the word stays empty and import drops the line.
static void parse_line(const ncud_context* handle, const vqunicode_t* line, int length, int zhuyin,
                       parsed_line* out) {
    // Zeroing also terminates both strings, since the appends below stop one unit short of each
    // array.
    std::memset(out, 0, sizeof(*out));
    enum { kBeforeDigits, kInDigits, kAfterDigits } digits = kBeforeDigits;
    for (int i = kPrefixUnits; i < length && line[i] != 0; ++i) {
        const vqunicode_t u = line[i];
        const bool digit = u >= '0' && u <= '9';
        if (digits == kInDigits && !digit) {
            digits = kAfterDigits;  // the unit after the run is passed over
            continue;
        }
        if (is_evidence_unit(u, zhuyin)) {
            if (out->evidence_length < NCUD_IMPORT_EVIDENCE_UNITS) {
                out->evidence[out->evidence_length++] = u;
            }
        } else if (!digit && u != kReadFailed && handle != nullptr && handle->image != nullptr &&
                   get_code_u2p_index(handle->image, handle->main_store, u) >= 0) {
            if (out->word_length < VQ_WORD_SIZE - 1) out->word[out->word_length++] = u;
        } else if (digit && digits != kAfterDigits) {
            digits = kInDigits;
            // Saturated: a priority holds 12 bits.
            out->priority = out->priority * 10 + (u - '0');
            // Clamping after each digit keeps the value small: 5000 becomes 4095, and one more
            // digit gives at most 40,959 before the next clamp.
            if (out->priority > NCUD_MAX_PRIORITY) out->priority = NCUD_MAX_PRIORITY;
        } else if (digit) {
            out->tag = out->tag * 10 + (u - '0');  // wraps; only its low bits are stored
        }
    }
}

int ncud_import(const ncud_context* handle, ncud_dictionary** store_slot, dictionary_file* file,
                int zhuyin) {
    if (store_slot == nullptr || *store_slot == nullptr || file == nullptr) return 0;
    const uint32_t base = start_of(file);
    image_store* in = store_open(file, 0, 0);
    if (in == nullptr) return 0;
    uint32_t position = 0;
    vqunicode_t unit;
    // The byte order mark is optional: any other first unit belongs to the first line, so reading
    // restarts at the base.
    if (read_unit(in, base, &position, &unit) != 0 || unit != kByteOrderMark) position = 0;
    int failures = 0;
    vqunicode_t line[NCUD_LINE_UNITS];
    parsed_line parsed;
    for (;;) {
        int length = 0;
        // Tells an empty line from the end of the input: both leave length 0, but a line feed sets
        // this flag. A last line without a feed is still handled.
        bool any = false;
        while (length < NCUD_LINE_UNITS && read_unit(in, base, &position, &unit) == 0) {
            any = true;
            if (unit == kLineFeed) break;
            line[length++] = unit;
        }
        if (!any) break;
        if (!has_prefix(line, length, zhuyin ? kZhuyinPrefix : kPinyinPrefix)) continue;
        parse_line(handle, line, length, zhuyin, &parsed);
        if (parsed.word_length == 0) continue;
        candidate_item item;
        std::memset(&item, 0, sizeof(item));
        item.tag = parsed.tag;
        item.priority = static_cast<int32_t>(parsed.priority);
        std::memcpy(item.word, parsed.word, sizeof(vqunicode_t) * parsed.word_length);
        // Both negative answers count as failures: -2 for a phrase already present and -1 for a
        // failed add. The loop then goes on with the next line.
        if (NCUD_add_word(handle, store_slot, &item, parsed.evidence, 1, 0, 0, nullptr, 0, zhuyin) <
            0) {
            ++failures;
        }
    }
    store_close(in);
    return failures;
}

int ncud_dump(dictionary_handle* source, const ncud_dictionary* store, int32_t max,
              result_page* page) {
    page->count = 0;
    if (store == nullptr) return 0;
    int live = 0;
    for (uint32_t i = 0; i < store->count; ++i) {
        const uint32_t offset = store->index_a[i];
        const uint8_t* lemma = ncud_lemma_at(store, offset);
        if (lemma == nullptr || ncud_lemma_removed(lemma)) continue;
        ++live;
        // Counting goes on past a full page because the answer needs the total: 12 live lemmas
        // with max 10 fill 10 items and return 12, while exactly 10 return 0.
        if (page->count >= max) continue;
        result_item* out = &page->items[page->count++];
        std::memset(out, 0, sizeof(*out));
        ncud_get_phrase(store, offset, ncud_lemma_chars(lemma), out->item.word);
        out->item.tag = lemma[2];
        out->item.priority = convert_pri255_to_pri7(
            static_cast<int32_t>(get_lemma_priority(store, i, NCUD_INDEX_A)));
        out->source = source;
    }
    return live == page->count ? 0 : live;
}
