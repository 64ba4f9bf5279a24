/*
 * Turns the words of a user store into text lines and back. On export a walk of the trie hands
 * each word's path to a visitor, which builds one line, encodes it as little-endian bytes and
 * writes it where the last one ended. On import the text is read in chunks, cut into lines, split
 * into fields and checked, and what passes goes to nwud_add_word one word at a time. An unusable
 * line is dropped without ending the import, whereas a short write ends the export.
 */
#include "dictionary/trie/nwud_text.h"

#include <cstring>

#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/alphabet.h"
#include "dictionary/trie/nwud_node.h"
#include "dictionary/wchar_utils.h"

namespace {

// Most length limits are tested with "greater or equal", so a word has at most 63 units;
// kStoredLimit itself is still allowed. nwud_add_word applies its own limit afterwards, which
// counts the code as well.
enum {
    kLineUnits = 1023,    // a longer line goes on as a new one
    kLanguageLimit = 16,  // language fields this long or longer are passed over
    kTypedLimit = 127,    // typed forms of five-field lines
    kWordLimit = 64,      // words, and shown forms of five-field lines
    kStoredLimit = 126,   // typed form, "#", shown form
    kMaxFields = 5,
    kReadChunk = 1024,  // bytes read from the text at a time
    kShortNameSize = 16,
    kExportLine = kShortNameSize + NWUD_PATH_SIZE + 32,
};

constexpr vqunicode_t kByteOrderMark = 0xFEFF;

// Export --------------------------------------------------------------------------------------

struct export_state {
    image_store* writer;
    uint32_t position;
    nwud_unit_transform transform;
    int32_t lines;
    bool failed;
};

// Writes the digits without a terminator and returns their number. Ten digits hold the largest
// 32-bit value, 4294967295, and the loop runs once even for 0, which gives "0".
int append_decimal(vqunicode_t* out, uint32_t value) {
    vqunicode_t digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<vqunicode_t>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return n;
}

// Rebuilds a line from a trie path: the first two units are the code, mapped back to its short
// name, and the rest is the word. With a code whose short name is "en", the word "nyc#New York"
// with priority 5 and tag 1 becomes "en nyc New#York 5 1" when no transform is set.
int visit_export(void* data, const vqunicode_t* path, int32_t length, uint32_t,
                 const nwud_node& node) {
    auto* state = static_cast<export_state*>(data);
    vqunicode_t line[kExportLine];
    vqunicode_t code[NWUD_CODE_LENGTH + 1] = {path[0], path[1], 0};
    vqunicode_t name[kShortNameSize];
    short_name_map_inverse(name, code);
    int n = wchar_len(name);
    memcpy(line, name, sizeof(vqunicode_t) * n);
    line[n++] = ' ';
    bool typed = true;
    for (int32_t i = NWUD_CODE_LENGTH; i < length; ++i) {
        vqunicode_t u = path[i];
        if (typed && u == '#') {
            typed = false;  // the typed form ends: the shown form follows as a field of its own
            line[n++] = ' ';
            continue;
        }
        if (typed && state->transform != nullptr) u = state->transform(u);
        line[n++] = u == ' ' ? '#' : u;
    }
    line[n++] = ' ';
    n += append_decimal(line + n, nwud_node_priority(node));
    line[n++] = ' ';
    n += append_decimal(line + n, nwud_node_tag(node));
    line[n++] = '\n';

    uint8_t bytes[kExportLine * 2];
    for (int i = 0; i < n; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(line[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(line[i] >> 8);
    }
    image_store* writer = state->writer;
    const int size = 2 * n;
    if (writer->write(bytes, static_cast<uint32_t>(size), state->position, writer) != size) {
        // A line cut short must not run into the next one: the export ends here.
        state->failed = true;
        return 1;
    }
    state->position += static_cast<uint32_t>(size);
    ++state->lines;
    return 0;
}

// Import --------------------------------------------------------------------------------------

struct text_reader {
    image_store* store;
    uint32_t size;  // bytes of the text
    uint32_t offset;
    uint8_t chunk[kReadChunk];
    uint32_t chunk_length;
    uint32_t chunk_at;
};

// False at the end of the text and also on a failed read, so the caller treats both as the end.
// Chunks have an even length, so no unit straddles two of them, and a single odd byte at the end
// is never delivered.
bool next_unit(text_reader* r, vqunicode_t* out) {
    if (r->chunk_at + 2 > r->chunk_length) {
        if (r->size - r->offset < 2) return false;
        uint32_t length = r->size - r->offset;
        if (length > kReadChunk) length = kReadChunk;
        length &= ~1u;
        if (r->store->read(r->chunk, length, r->offset, r->store) != static_cast<int>(length)) {
            return false;
        }
        r->offset += length;
        r->chunk_length = length;
        r->chunk_at = 0;
    }
    *out = static_cast<vqunicode_t>(r->chunk[r->chunk_at] | r->chunk[r->chunk_at + 1] << 8);
    r->chunk_at += 2;
    return true;
}

bool is_field_space(vqunicode_t u) {
    return u == ' ' || u == '\t' || u == '\r' || u == '\n';
}

struct line_fields {
    vqunicode_t units[kLineUnits + kMaxFields + 1];  // the fields back to back, each terminated
    int32_t start[kMaxFields];
    int32_t length[kMaxFields];
    int32_t count;
};

// Splits a line: a white-space unit after a non-white-space one starts the next field; spaces
// are dropped, a tab or CR stays as the first unit of the field it starts.
void split_fields(const vqunicode_t* line, int32_t n, line_fields* out) {
    out->count = 0;
    int32_t used = 0;
    bool previous_space = true;  // nothing before the line's first unit
    for (int32_t i = 0; i < n; ++i) {
        const vqunicode_t u = line[i];
        const bool space = is_field_space(u);
        // In "en  new 5 1" the first space after "en" opens the second field and the next space
        // opens nothing, so the line has four fields. Leading spaces open none either.
        const bool starts = (space && !previous_space) || (out->count == 0 && u != ' ');
        previous_space = space;
        if (starts) {
            if (out->count > 0) out->units[used++] = 0;
            // A sixth field is counted but not stored; the caller sees the count of 6 and drops
            // the line.
            if (++out->count > kMaxFields) return;
            out->start[out->count - 1] = used;
            out->length[out->count - 1] = 0;
        }
        if (u == ' ' || out->count == 0) continue;
        out->units[used++] = u;
        ++out->length[out->count - 1];
    }
    if (out->count > 0) out->units[used] = 0;
}

const vqunicode_t* field(const line_fields& f, int32_t i) {
    return f.units + f.start[i];
}

bool is_name(const vqunicode_t* s, const char* name) {
    for (; *name != 0; ++s, ++name) {
        if (*s != static_cast<vqunicode_t>(*name)) return false;
    }
    return *s == 0;
}

// Appends src to dst (at *used), a "#" becoming a space when `spaces` is set.
void append_form(vqunicode_t* dst, int32_t* used, const vqunicode_t* src, int32_t n, bool spaces) {
    for (int32_t i = 0; i < n; ++i) dst[(*used)++] = spaces && src[i] == '#' ? ' ' : src[i];
}

struct import_state {
    nwud_store* store;
    const nwud_import_listener* listener;
    int32_t taken;
};

// Takes four fields as a plain word, or five as a typed and a shown form that are stored together
// as "typed#shown". The checks here come before the store is touched, so a line they reject
// changes nothing.
void import_line(import_state* state, const vqunicode_t* line, int32_t n) {
    if (n == 0) return;
    line_fields f;
    split_fields(line, n, &f);
    if (f.count != 4 && f.count != 5) return;
    const bool shown = f.count == 5;
    if (f.length[0] >= kLanguageLimit) return;
    if (shown && (f.length[1] >= kTypedLimit || f.length[2] >= kWordLimit)) return;
    if (!shown && f.length[1] >= kWordLimit) return;
    int32_t priority;
    int32_t tag;
    if (wchar_to_vqint32(&priority, field(f, f.count - 2)) != 0 ||
        wchar_to_vqint32(&tag, field(f, f.count - 1)) != 0) {
        return;
    }
    // A wider tag would wrap into another tag (260 into the protected 4) in the end node.
    if (tag > NWUD_MAX_TAG) return;
    const vqunicode_t* language = field(f, 0);
    if (is_name(language, "chs") || is_name(language, "cht")) return;
    vqunicode_t code[kLanguageLimit + 1];
    short_name_map(code, language);

    vqunicode_t word[kTypedLimit + 1 + kWordLimit + 1];
    int32_t used = 0;
    // The typed form gets its spaces back from "#", which also leaves the "#" added below as the
    // first one in the stored word; the export relies on that to find the split.
    append_form(word, &used, field(f, 1), f.length[1], true);
    if (shown) {
        word[used++] = '#';
        append_form(word, &used, field(f, 2), f.length[2], false);
        if (used > kStoredLimit) return;
    }
    word[used] = 0;

    nwud_store* store = state->store;
    // The count must be fresh here: the add returns 0 for a new word and for a changed one alike,
    // and only a grown word_count tells them apart below.
    nwud_reload(store);
    const int32_t before = store->word_count;
    // Only the low byte of the priority is kept, so 300 is stored as 44. Words left as they are,
    // and failures, are not counted as taken.
    if (nwud_add_word(word, code, store, priority & 0xFF, static_cast<uint32_t>(tag)) != 0) return;
    ++state->taken;
    const nwud_import_listener* listener = state->listener;
    if (listener != nullptr && listener->word_added != nullptr && store->word_count > before) {
        listener->word_added(listener->context, word, before);
    }
}

// A stream is measured by seeking to its end. A failed seek, an empty stream or a size that does
// not fit gives 0, and the import then finds no units.
uint32_t text_size(dictionary_file* file) {
    if (file->storage_kind != VQ_STORAGE_STREAM) return file->size;
    const long end = store_file_seek(file, 0, VQ_SEEK_END);
    return end > 0 && end <= static_cast<long>(UINT32_MAX) ? static_cast<uint32_t>(end) : 0;
}

}  // namespace

int32_t nwud_export(nwud_store* store, dictionary_file* file, nwud_unit_transform transform) {
    if (store == nullptr || store->ram == nullptr) return 1;
    if (file == nullptr) return -1;
    const long base = nerith_get_original_offset(file);
    if (base < 0 || base > static_cast<long>(UINT32_MAX)) return -1;
    image_store* writer = store_open(file, static_cast<uint32_t>(base), 0);
    if (writer == nullptr) return -1;
    if (writer->write == nullptr) {
        store_close(writer);
        return -1;
    }
    nwud_reload(store);
    export_state state{writer, static_cast<uint32_t>(base), transform, 0, false};
    nwud_walk_words(store, visit_export, &state);
    // Closing belongs to the writing, since bytes held back may fail only there; its result is
    // checked even when every line was accepted.
    const int closed = store_close(writer);
    return state.failed || closed != 0 ? -1 : state.lines;
}

int32_t nwud_import(nwud_store* store, const nwud_import_listener* listener,
                    dictionary_file* file) {
    if (store == nullptr || store->ram == nullptr || file == nullptr) return 0;
    auto* reader = static_cast<text_reader*>(nerith_malloc(sizeof(text_reader)));
    if (reader == nullptr) return 0;
    reader->store = store_open(file, 0, 0);
    if (reader->store == nullptr) {
        nerith_free(reader);
        return 0;
    }
    reader->size = text_size(file);
    reader->offset = 0;
    reader->chunk_length = 0;
    reader->chunk_at = 0;

    import_state state{store, listener, 0};
    vqunicode_t line[kLineUnits];
    int32_t n = 0;
    vqunicode_t u;
    bool first = true;
    while (next_unit(reader, &u)) {
        if (first) {
            first = false;
            if (u == kByteOrderMark) continue;
        }
        if (u == '\n') {
            import_line(&state, line, n);
            n = 0;
            continue;
        }
        line[n++] = u;
        if (n == kLineUnits) {
            import_line(&state, line, n);
            n = 0;
        }
    }
    // The last line may lack its LF. With nothing pending n is 0 and the call does nothing.
    import_line(&state, line, n);
    store_close(reader->store);
    nerith_free(reader);
    return state.taken;
}
