/*
 * Maps pinyin tokens to double-pinyin keys and back, loads such a mapping from a text file, and
 * checks token paths or spells them out. A scheme text is read whole, split into lines and parsed
 * into a token-to-key array, which ncd_set_shuangpin_table turns into a scheme with token lists
 * for each key. The key lookups and ncd_sp_build_evidence read that scheme, so it has to be filled
 * before they are called. The image context supplies the token spellings and tells finals from
 * other tokens, so a scheme belongs with the context it was built from.
 */
#include "dictionary/chinese/ncd_shuangpin.h"

#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"

// Lies just below the valid keys, so one lower-bound comparison accepts it and refuses anything
// smaller.
static const int kNoKey = -1;

// Key of each token, -1 for none: a..z are 0..25, ';' is the extra key 26.
const int32_t ncd_default_shuangpin_table[NCD_SP_TOKENS] = {
    -1, 1,  2,  8,  3,  5,  7,  6,  9,  10, 12, 13, 11,  // 0 .. 12
    17, 15, 16, 18, 20, 19, 22, 23, 24, 25, 21,          // 13 .. 23: r p q s sh t w x y z zh
    0,  11, 9,  7,  10, 4,  -1, 25, 5,  6,  17,  // 24 .. 34: a ai an ang ao e eh ei en eng er
    8,  22, 12, 3,  2,  23, 13, 26, 18, 16, -1,  // 35 .. 45: i ia ian iang iao ie in ing iong iu ng
    14, 18, 1,  20, 22, 24, 17, 3,  19, -1, 21,  // 46 .. 56: o ong ou u ua uai uan uang ue ueng ui
    15, 14, 24, 17, 19, -1,                      // 57 .. 62: un uo v van ve vn
};

static bool is_lower_letter(vqunicode_t c) {
    return c >= 'a' && c <= 'z';
}

int shuang_token_is_final(const ncd_image_context* context, uint32_t token) {
    return ncd_token_is_final(context, token);
}

int ncd_set_shuangpin_table(ncd_shuangpin_scheme* scheme, const ncd_image_context* context,
                            const int32_t* token_to_key, uint16_t zero_char, uint16_t extra_char) {
    // Tokens without a key are allowed: they simply cannot be typed.
    for (int i = 0; i < NCD_SP_TOKENS; ++i) {
        // Checked before the scheme is touched: a return of 2 leaves the old scheme as it was,
        // while the return of 3 further down comes after it has been cleared.
        if (token_to_key[i] < kNoKey || token_to_key[i] >= NCD_SP_KEYS) return 2;
    }
    std::memset(scheme, 0, sizeof(*scheme));
    scheme->extra_key = NCD_SP_EXTRA_KEY;
    scheme->extra_char = extra_char;
    // The zero character may be a lower-case letter, the extra character if that is not 0, or
    // 0x60.
    if (!is_lower_letter(zero_char) &&
        (zero_char == 0 || (zero_char != extra_char && zero_char != 0x60))) {
        return 3;
    }
    scheme->zero_char = zero_char;
    // The extra character is compared first because subtracting 'a' only suits letters: 'o' gives
    // 14. A 0x60 that is not the extra character gives -1, one below 'a', which matches no key.
    scheme->zero_key =
        static_cast<int8_t>(zero_char == extra_char ? NCD_SP_EXTRA_KEY : zero_char - 'a');
    for (int i = 0; i < NCD_SP_TOKENS; ++i) {
        scheme->token_to_key[i] = static_cast<int8_t>(token_to_key[i]);
    }
    // First pass of a counting sort: the number of tokens for each key, with finals in column 1
    // and the others in column 0.
    int counts[NCD_SP_KEYS][2] = {};
    for (int t = 0; t < NCD_SP_TOKENS; ++t) {
        int key = token_to_key[t];
        if (key == kNoKey) continue;
        ++counts[key][ncd_token_is_final(context, static_cast<uint32_t>(t)) ? 1 : 0];
    }
    // Filling the whole array with the end mark first means that each list is already terminated
    // once its tokens are written.
    std::memset(scheme->lists, NCD_SP_LIST_END, sizeof(scheme->lists));
    // Offsets begin at 1 so that a start of 0 can mean an empty list. Each list takes its count
    // plus one slot for the end mark: counts of 1, 0 and 2 give starts of 1, 0 and 3, and the next
    // list would start at 6.
    int start = 1;
    for (int k = 0; k < NCD_SP_KEYS; ++k) {
        for (int which = 0; which < 2; ++which) {
            if (counts[k][which] == 0) continue;
            scheme->starts[k][which] = static_cast<uint8_t>(start);
            start += counts[k][which] + 1;
        }
    }
    // Second pass: tokens are visited in rising order, so each list is sorted by token. Both
    // passes must use the same test for finals, or a list would run over its neighbour.
    int filled[NCD_SP_KEYS][2] = {};
    for (int t = 0; t < NCD_SP_TOKENS; ++t) {
        int key = token_to_key[t];
        if (key == kNoKey) continue;
        int which = ncd_token_is_final(context, static_cast<uint32_t>(t)) ? 1 : 0;
        scheme->lists[scheme->starts[key][which] + filled[key][which]++] = static_cast<uint8_t>(t);
    }
    return 0;
}

// Returns a pointer into the scheme itself, to be read up to NCD_SP_LIST_END; which is 1 for
// finals and 0 for the others. Null stands for a bad argument as well as for a key without such
// tokens.
const uint8_t* ncd_sp_key_tokens(const ncd_shuangpin_scheme* scheme, int key, int which) {
    if (key < 0 || key >= NCD_SP_KEYS || which < 0 || which > 1) return nullptr;
    uint8_t start = scheme->starts[key][which];
    return start == 0 ? nullptr : scheme->lists + start;
}

int shuang_token_to_key(const ncd_shuangpin_scheme* scheme, uint32_t token) {
    if (token >= NCD_SP_TOKENS) return -1;
    return scheme->token_to_key[token];
}

// Gives 0 for a token that has no key. The extra key has no letter of its own, so its character
// comes from the scheme.
vqunicode_t shuang_key_to_char(const ncd_shuangpin_scheme* scheme, uint32_t token) {
    int key = shuang_token_to_key(scheme, token);
    if (key < 0 || key >= NCD_SP_KEYS) return 0;
    if (key == NCD_SP_EXTRA_KEY) return scheme->extra_char;
    return static_cast<vqunicode_t>('a' + key);
}

int shuang_token_index(const ncd_image_context* context, const vqunicode_t* spelling) {
    for (uint32_t t = 0; t < context->token_count; ++t) {
        vqunicode_t entry[NCD_TOKEN_UNITS + 1];
        ncd_token_spelling(context, t, entry);
        int i = 0;
        while (entry[i] != 0 && entry[i] == spelling[i]) ++i;
        // Both strings must end together, so "a" does not match the entry "ai", nor the other way
        // round. The spelling has to be zero-terminated.
        if (entry[i] == 0 && spelling[i] == 0) return static_cast<int>(t);
    }
    return -1;
}

// Splitting a scheme text into lines: CR and LF end a line, blanks vanish, empty lines too.
namespace {

// Has one row more than the permitted number of lines, so that a line too many can be stored and
// then refused, and one unit more per row for the closing zero.
struct scheme_lines {
    vqunicode_t text[NCD_SP_MAX_LINES + 1][NCD_SP_LINE_LIMIT + 1];
    int count;
};

int split_lines(const vqunicode_t* units, uint32_t size, scheme_lines* out) {
    out->count = 0;
    int length = 0;
    bool in_line = false;
    for (uint32_t i = 0; i < size; ++i) {
        vqunicode_t c = units[i];
        if (c == '\r' || c == '\n') {
            in_line = false;
            continue;
        }
        // Blanks are dropped inside a line too, so "b = b" is stored as "b=b". A line of blanks
        // alone never reaches the code that opens a row.
        if (c == '\t' || c == ' ') continue;
        // A row is opened by the first character that is kept, not by the line break, which is how
        // runs of CR and LF produce no empty rows.
        if (!in_line) {
            if (out->count > NCD_SP_MAX_LINES) return 3;  // a 66th line
            ++out->count;
            length = 0;
            in_line = true;
        }
        vqunicode_t* line = out->text[out->count - 1];
        line[length++] = c;
        line[length] = 0;
        // A line may fill the limit only if its last character is also the last unit of the text;
        // even a line break after it gives 3.
        if (length >= NCD_SP_LINE_LIMIT && i + 1 < size) return 3;
    }
    if (out->count == 0) {
        out->count = 1;  // an empty file is one empty line
        out->text[0][0] = 0;
    }
    // Catches the one line too many that went into the spare row.
    if (out->count > NCD_SP_MAX_LINES) return 3;
    return 0;
}

// Asks for at least one character on each side of the first '='. So "=b" and "b=" fail but "b=bc"
// passes; the key's length is checked later, in get_token_to_char.
bool well_formed(const vqunicode_t* line) {
    if (line[0] == 0 || line[0] == '=') return false;
    for (int i = 0; line[i] != 0; ++i) {
        if (line[i] == '=') return line[i + 1] != 0;
    }
    return false;
}

}  // namespace

static int read_whole_file(dictionary_file* file, vqunicode_t** out_units, uint32_t* out_size) {
    uint32_t size = file->size;
    uint8_t* bytes = static_cast<uint8_t*>(nerith_malloc(size == 0 ? 1 : size));
    // One unit more than the file has bytes, for the closing zero.
    vqunicode_t* units =
        static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (size + 1u)));
    image_store* store = store_open(file, 0, 0);
    int result = 0;
    if (bytes == nullptr || units == nullptr || store == nullptr) {
        // Returns 2 when a buffer or the store could not be had and 1 for a short read. An empty
        // file skips the read and succeeds with size 0.
        result = 2;
    } else if (size != 0 && store->read(bytes, size, 0, store) != static_cast<int>(size)) {
        result = 1;
    } else {
        // Each byte widened as it is: the scheme text is ASCII.
        for (uint32_t i = 0; i < size; ++i) units[i] = bytes[i];
        units[size] = 0;
    }
    if (store != nullptr) store_close(store);
    nerith_free(bytes);
    // Ownership passes to the caller only on success; after a failure the outputs are unwritten
    // and there is nothing to release.
    if (result != 0) {
        nerith_free(units);
        return result;
    }
    *out_units = units;
    *out_size = size;
    return 0;
}

// Returns 0, or the step that failed: 1 no file or a short read, 2 no memory or store, 3 too many
// or too long lines, 4 a line without both sides of '=', 5 refused by get_token_to_char, 6 refused
// by ncd_set_shuangpin_table. The scheme is not touched before that last step.
int ncd_set_shuangpin_table_from_file(ncd_shuangpin_scheme* scheme,
                                      const ncd_image_context* context, dictionary_file* file) {
    if (file == nullptr) return 1;
    vqunicode_t* units = nullptr;
    uint32_t size = 0;
    int read = read_whole_file(file, &units, &size);
    if (read != 0) return read;
    scheme_lines* lines = static_cast<scheme_lines*>(nerith_malloc(sizeof(scheme_lines)));
    if (lines == nullptr) {
        nerith_free(units);
        return 2;
    }
    int result = split_lines(units, size, lines);
    // The rows hold copies of the characters, so the text can go now. The rows themselves must
    // stay until parsing is over, since pointers refers to them.
    nerith_free(units);
    const vqunicode_t* pointers[NCD_SP_MAX_LINES + 1];
    // Stops at the first malformed line, because result is tested on every round. An empty file
    // ends here with 4, through its one empty line.
    for (int i = 0; result == 0 && i < lines->count; ++i) {
        if (!well_formed(lines->text[i])) result = 4;
        pointers[i] = lines->text[i];
    }
    int32_t table[NCD_SP_TOKENS];
    uint16_t extra = 0, zero = 0;
    if (result == 0) {
        // Starts from no keys at all, not from the default table, so a token that the text does
        // not name cannot be typed.
        for (int32_t& key : table) key = kNoKey;
        if (get_token_to_char(context, pointers, lines->count, table, &extra, &zero) != 0) {
            result = 5;
        }
    }
    // The order of the two characters is swapped between the calls: the parser gives extra before
    // zero, the table setter takes zero before extra.
    if (result == 0 && ncd_set_shuangpin_table(scheme, context, table, zero, extra) != 0) {
        result = 6;
    }
    nerith_free(lines);
    return result;
}

// Splits "token=key" at the first '='.
static void line_parts(const vqunicode_t* line, int* out_equals, int* out_key_length) {
    // For "zh=v" the results are 2 and 1. Without a '=' the first is the whole length and the key
    // length is 0.
    int e = 0;
    while (line[e] != 0 && line[e] != '=') ++e;
    int k = 0;
    if (line[e] == '=') {
        while (line[e + 1 + k] != 0) ++k;
    }
    *out_equals = e;
    *out_key_length = k;
}

static bool token_is(const vqunicode_t* line, int length, const char* word) {
    int i = 0;
    for (; i < length && word[i] != 0; ++i) {
        if (line[i] != static_cast<unsigned char>(word[i])) return false;
    }
    // Both must be used up, so neither a prefix of the word nor a longer name matches.
    return i == length && word[i] == 0;
}

int get_token_to_char(const ncd_image_context* context, const vqunicode_t* const* lines,
                      int line_count, int32_t* token_to_key, uint16_t* out_extra_char,
                      uint16_t* out_zero_char) {
    uint16_t extra = 0, zero = 0;
    bool has_zero = false;
    // The lines are gone through three times so that their order in the text does not matter: the
    // extra character must be known before any key can be judged, and all keys are judged before a
    // token is stored.
    for (int i = 0; i < line_count; ++i) {
        int e, k;
        line_parts(lines[i], &e, &k);
        if (k != 1) return 1;
        for (int j = 0; j < e; ++j) {
            if (!is_lower_letter(lines[i][j])) return 3;
        }
        if (token_is(lines[i], e, "extrakey")) {
            extra = lines[i][e + 1];
            // A letter here would make the same character stand for both a letter key and the
            // extra key.
            if (is_lower_letter(extra)) return 4;
        }
    }
    if (line_count == 0) return 7;
    for (int i = 0; i < line_count; ++i) {
        int e, k;
        line_parts(lines[i], &e, &k);
        vqunicode_t key = lines[i][e + 1];
        // With no extrakey line, extra is still 0 and only lower-case letters pass.
        if (!is_lower_letter(key) && (extra == 0 || key != extra)) return 6;
        if (token_is(lines[i], e, "zeroshengmu")) {
            zero = key;
            has_zero = true;
        }
    }
    if (!has_zero) return 7;
    for (int i = 0; i < line_count; ++i) {
        int e, k;
        line_parts(lines[i], &e, &k);
        if (token_is(lines[i], e, "zeroshengmu") || token_is(lines[i], e, "extrakey")) continue;
        // Keeps the copy below within the spelling buffer.
        if (e > NCD_SP_MAX_TOKEN_LETTERS) return 8;
        vqunicode_t spelling[NCD_SP_MAX_TOKEN_LETTERS + 1];
        for (int j = 0; j < e; ++j) spelling[j] = lines[i][j];
        spelling[e] = 0;
        int token = shuang_token_index(context, spelling);
        if (token < 0 || token >= NCD_SP_TOKENS) return 9;
        vqunicode_t key = lines[i][e + 1];
        // For example "zh=v" stores 21 for the token zh. If a token is named twice the later line
        // wins, and a refusal further on leaves the earlier entries written, so the array is only
        // usable after a return of 0.
        token_to_key[token] = key == extra ? NCD_SP_EXTRA_KEY : key - 'a';
    }
    *out_extra_char = extra;
    *out_zero_char = zero;
    return 0;
}

static bool starts_vowel(vqunicode_t c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'v';
}

static int token_of(const ncd_image_context* context, const vqunicode_t* s, int length) {
    vqunicode_t part[NCD_TOKEN_UNITS + 2];
    // Bounds the copy and also answers -1 for an empty part, which is what a syllable without a
    // final, such as "b", asks for.
    if (length <= 0 || length > NCD_TOKEN_UNITS) return -1;
    std::memcpy(part, s, sizeof(vqunicode_t) * length);
    part[length] = 0;
    return shuang_token_index(context, part);
}

int ncd_sp_split_filter(const ncd_image_context* context, const vqunicode_t* spelling, int length,
                        int* out_initial, int* out_final) {
    if (length <= 0 || spelling[0] == 0) return 0;
    int cut;
    // Finds where the initial ends: "ang" and "ng" have none and are cut at 0, "zhuang" is cut at
    // 2 into zh and uang, "ni" at 1 into n and i. The ng test has to come before the one-letter
    // case, which would take the n as an initial.
    if (starts_vowel(spelling[0]) || (spelling[0] == 'n' && length > 1 && spelling[1] == 'g')) {
        cut = 0;
    } else if ((spelling[0] == 'c' || spelling[0] == 's' || spelling[0] == 'z') && length > 1 &&
               spelling[1] == 'h') {
        cut = 2;
    } else {
        cut = 1;
    }
    int initial = cut == 0 ? -1 : token_of(context, spelling, cut);
    int final_token = token_of(context, spelling + cut, length - cut);
    *out_initial = initial;
    *out_final = final_token;
    // Only the leading part decides the result: an unknown final after a known initial still
    // returns 0, with -1 in out_final. An empty spelling returns 0 earlier and writes neither
    // output.
    if (cut != 0) return initial < 0 ? 1 : 0;
    return final_token < 0 ? 1 : 0;
}

namespace {

// Writes zero-terminated syllables one after another into a caller's buffer. While open is set,
// the last syllable still lacks its zero; cut is set when room ran out and is never cleared.
struct evidence_writer {
    vqunicode_t* out;
    int limit;  // units that may be written, terminators included
    int length;
    bool open;
    bool cut;
};

void put_unit(evidence_writer& w, vqunicode_t c) {
    // Room is kept for the two closing zeros.
    if (w.length + 2 >= w.limit) {
        w.cut = true;
        return;
    }
    w.out[w.length++] = c;
    if (c != 0) w.open = true;
}

void close_syllable(evidence_writer& w) {
    // Without this test two closes in a row would write two zeros, the mark that ends the whole
    // list.
    if (!w.open) return;
    // Leaves the last unit of the buffer for the zero that ends the list.
    if (w.length + 1 >= w.limit) {
        w.cut = true;
        return;
    }
    w.out[w.length++] = 0;
    w.open = false;
}

}  // namespace

int ncd_sp_build_evidence(const ncd_shuangpin_scheme* scheme, const ncd_image_context* context,
                          vqunicode_t* out_evidence, int room, const uint8_t* path, int length,
                          int* out_key_count, int* out_evidence_length) {
    int limit = room < NCD_SP_EVIDENCE_ROOM ? room : NCD_SP_EVIDENCE_ROOM;
    *out_key_count = 0;
    *out_evidence_length = 0;
    // Two units are the least that can hold the closing zeros. The counts were set to 0 above, so
    // they are valid on this return as well.
    if (limit < 2) return -1;
    evidence_writer w = {out_evidence, limit, 0, false, false};
    int keys = 0;
    for (int i = 0; i < length && !w.cut; ++i) {
        uint8_t t = path[i];
        if (t == NCD_SP_PATH_SKIP) continue;
        // Ends the syllable before it but adds neither text nor a key.
        if (t == NCD_SP_PATH_OPEN_INITIAL) {
            close_syllable(w);
            continue;
        }
        // These two stand as a syllable of their own, one character long, and count as one key
        // each.
        if (t == 0 || t == NCD_SP_PATH_SPECIAL) {
            close_syllable(w);
            put_unit(w, t == 0 ? 0x60 : 0x7E);
            close_syllable(w);
            ++keys;
            continue;
        }
        bool final_token = shuang_token_is_final(context, t) != 0;
        // Any token that is not a final begins a new syllable, while a final joins the open one.
        // The path b, a, d gives "ba", 0, "d", 0, 0: an evidence length of 6.
        if (!final_token) close_syllable(w);
        // A final at the very start of the path counts one key besides its own, so a path of just
        // that final, if it has a key, counts 2.
        if (final_token && i == 0) ++keys;
        if (shuang_token_to_key(scheme, t) >= 0) ++keys;
        vqunicode_t spelling[NCD_TOKEN_UNITS + 1];
        int n = ncd_token_spelling(context, t, spelling);
        for (int k = 0; k < n; ++k) put_unit(w, spelling[k]);
    }
    if (w.open) {
        // Needs no check of room, since put_unit always leaves two units free.
        w.out[w.length++] = 0;
        w.open = false;
    }
    w.out[w.length++] = 0;
    *out_key_count = keys;
    *out_evidence_length = w.length;
    // Even when text was cut, the buffer is properly ended and the counts cover the tokens handled
    // so far; the -1 is the only sign of the loss.
    return w.cut ? -1 : 0;
}

int shuangpin_valid_tokens_input(const ncd_image_context* context, const uint8_t* path, int length,
                                 int leading_final_check) {
    // Results: 0 for a valid path, 1 when it ends in an open initial, 3 when it is empty or an
    // open initial is followed by something other than a final, 4 for a final out of place.
    if (length <= 0) return 3;
    // Classes: 0 separator, 1 initial, 2 final, 3 open initial, 4 special.
    int previous = -1;
    bool first = true;
    for (int i = 0; i < length; ++i) {
        uint8_t t = path[i];
        if (t == NCD_SP_PATH_SKIP) continue;
        int cls;
        if (t == 0) {
            cls = 0;
        } else if (t == NCD_SP_PATH_OPEN_INITIAL) {
            cls = 3;
        } else if (t == NCD_SP_PATH_SPECIAL) {
            cls = 4;
        } else {
            cls = shuang_token_is_final(context, t) ? 2 : 1;
        }
        // A final needs an initial or an open initial right before it, skips aside, so initial,
        // final, final returns 4. At the start it passes only if leading_final_check is 0.
        if (cls == 2) {
            if (first && leading_final_check) return 4;
            if (!first && previous != 1 && previous != 3) return 4;
        }
        if (previous == 3 && cls != 2) return 3;
        previous = cls;
        first = false;
    }
    // An open initial at the end has met no wrong token, only none yet, so it gets a code
    // different from the 3 above. A path of skips alone returns 0.
    return previous == 3 ? 1 : 0;
}
