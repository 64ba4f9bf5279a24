#include "dictionary/chinese/ncud_spelling.h"

#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncud_store.h"

static const int kReadings = 3;
static const uint32_t kBadToken = 255;
static const uint32_t kFinalEntry = 45;  // "ng": a final whatever its first letter

int is_tone_mark(vqunicode_t unit) {
    return unit == 0x02C7 || unit == 0x02C9 || unit == 0x02CA || unit == 0x02CB || unit == 0x02D9;
}

int ncud_match_spelling(const vqunicode_t* spelling, const vqunicode_t* text) {
    int n = 0;
    while (spelling[n] != 0) ++n;
    if (n == 0) return -1;
    for (int i = 0; i < n - 1; ++i) {
        if (spelling[i] != text[i]) return -1;
    }
    if (spelling[n - 1] == text[n - 1]) return n;
    if (is_tone_mark(spelling[n - 1]) && !is_tone_mark(text[n - 1])) return n - 1;
    return -1;
}

static uint32_t entry_count(const ncud_context* handle) {
    return handle->image->token_count;
}

static int spelling_of(const ncud_context* handle, uint32_t token, vqunicode_t* out) {
    return ncd_token_spelling(handle->image, token, out);
}

// Units of text a token's spelling matches at the start, or -1.
static int match_token(const ncud_context* handle, uint32_t token, const vqunicode_t* text) {
    vqunicode_t spelling[NCD_TOKEN_UNITS + 1];
    if (spelling_of(handle, token, spelling) == 0) return -1;
    return ncud_match_spelling(spelling, text);
}

int ncud_match_evidence(const ncud_context* handle, uint8_t* out_codes, const vqunicode_t* word,
                        const vqunicode_t* text, int text_position, int char_index) {
    if (char_index >= NCUD_MAX_CHARS)
        return word[char_index] == 0 && text[text_position] == 0 ? 0 : -1;
    const vqunicode_t ch = word[char_index];
    if (text[text_position] == 0) return ch == 0 ? 0 : -1;
    if (text[text_position] == NCUD_SEPARATOR) ++text_position;
    const vqunicode_t* at = text + text_position;
    for (int r = 0; r < kReadings; ++r) {
        uint32_t t0 = get_u2p(handle->image, handle->main_store, ch, r, 0);
        uint32_t t1 = get_u2p(handle->image, handle->main_store, ch, r, 1);
        if (t0 == kBadToken || t1 == kBadToken) return -1;
        int m0 = t0 == 0 ? -1 : match_token(handle, t0, at);
        if (t1 != 0 && m0 >= 0) {
            int m1 = match_token(handle, t1, at + m0);
            if (m1 >= 0) {
                out_codes[2 * char_index] = static_cast<uint8_t>(t0);
                out_codes[2 * char_index + 1] = static_cast<uint8_t>(t1);
                if (ncud_match_evidence(handle, out_codes, word, text, text_position + m0 + m1,
                                        char_index + 1) == 0) {
                    return 0;
                }
            }
        }
        if (t0 == 0) return -1;
        if (m0 < 0) continue;
        // The syllable given by its initial alone (or a one-token reading); both tokens kept.
        out_codes[2 * char_index] = static_cast<uint8_t>(t0);
        if (ncud_match_evidence(handle, out_codes, word, text, text_position + m0,
                                char_index + 1) == 0) {
            out_codes[2 * char_index + 1] = static_cast<uint8_t>(t1);
            return 0;
        }
    }
    return -1;
}

static bool is_final_entry(const ncud_context* handle, uint32_t token) {
    if (token == kFinalEntry) return true;
    switch (ncd_token_first_unit(handle->image, token)) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
        case 'v':
            return true;
        default:
            return false;
    }
}

static bool units_equal(const vqunicode_t* a, const vqunicode_t* b, int n) {
    return std::memcmp(a, b, sizeof(vqunicode_t) * n) == 0;
}

// The codes of one segment of `length` units. An entry equal to the whole segment is taken
// first, so "ch" is the initial ch rather than c followed by h.
static bool match_segment(const ncud_context* handle, const vqunicode_t* segment, int length,
                          uint8_t* out) {
    const uint32_t count = entry_count(handle);
    vqunicode_t spelling[NCD_TOKEN_UNITS + 1];
    for (uint32_t e = count; e-- > 0;) {
        if (spelling_of(handle, e, spelling) == length && units_equal(spelling, segment, length)) {
            out[0] = static_cast<uint8_t>(e);
            out[1] = 0;
            return true;
        }
    }
    for (uint32_t f = count; f-- > 0;) {
        int n = spelling_of(handle, f, spelling);
        if (n > length || !units_equal(spelling, segment + length - n, n)) continue;
        if (n == length) {
            out[0] = static_cast<uint8_t>(f);
            out[1] = 0;
            return true;
        }
        const int rest = length - n;
        vqunicode_t initial[NCD_TOKEN_UNITS + 1];
        for (uint32_t i = count; i-- > 0;) {
            if (i == kFinalEntry || is_final_entry(handle, i)) continue;
            if (spelling_of(handle, i, initial) == rest && units_equal(initial, segment, rest)) {
                out[0] = static_cast<uint8_t>(i);
                out[1] = static_cast<uint8_t>(f);
                return true;
            }
        }
    }
    return false;
}

int ncud_match_segments(const ncud_context* handle, uint8_t* out_codes, int chars,
                        const vqunicode_t* evidence) {
    std::memset(out_codes, 0, 2 * chars);
    int start = 0;
    for (int c = 0;; ++c) {
        int end = start;
        while (evidence[end] != 0 && evidence[end] != NCUD_SEPARATOR) ++end;
        if (end == start) return 0;  // an empty segment ends the cutting
        if (c >= chars) return -1;   // more syllables than characters
        if (!match_segment(handle, evidence + start, end - start, out_codes + 2 * c)) return -1;
        if (evidence[end] == 0) return 0;
        start = end + 1;
    }
}

int ncud_codes_from_chars(const ncud_context* handle, const ncud_dictionary* store,
                          uint8_t* out_codes, uint32_t idx, const vqunicode_t* word, uint32_t tag) {
    int length = 0;
    while (length < VQ_WORD_SIZE - 1 && word[length] != 0) ++length;
    if (ncud_idx_names_lemma(idx)) {
        const ncud_dictionary* owner = store;
        if (ncud_idx_names_cell_lemma(idx, tag)) {
            owner = nullptr;
            if (handle != nullptr && handle->cells != nullptr && tag >= NCUD_CELL_TAG_BASE) {
                for (uint32_t i = 0; i < handle->cell_count; ++i) {
                    if (handle->cell_ids[i] == tag - NCUD_CELL_TAG_BASE) owner = handle->cells[i];
                }
            }
        }
        // The offset comes from the host's candidate: only a lemma inside the area is read.
        const uint8_t* lemma =
            owner == nullptr ? nullptr : ncud_lemma_at(owner, idx & NCUD_HANDLE_OFFSET_MASK);
        if (lemma != nullptr && static_cast<int>(ncud_lemma_chars(lemma)) == length) {
            std::memcpy(out_codes, lemma + NCUD_LEMMA_HEAD, 2 * length);
            return 1;
        }
    }
    if (length > 0 && (handle == nullptr || handle->image == nullptr)) return 0;
    for (int i = 0; i < length; ++i) {
        if (get_code_u2p_index(handle->image, handle->main_store, word[i]) < 0) return 0;
        uint32_t t0 = get_u2p(handle->image, handle->main_store, word[i], 0, 0);
        uint32_t t1 = get_u2p(handle->image, handle->main_store, word[i], 0, 1);
        if (t0 == 0 || t0 == kBadToken || t1 == kBadToken) return 0;
        out_codes[2 * i] = static_cast<uint8_t>(t0);
        out_codes[2 * i + 1] = static_cast<uint8_t>(t1);
    }
    return 1;
}

// Appends the spelling of a token that names an entry; false when it would not fit `limit`.
static bool append_spelling(const ncud_context* handle, uint32_t token, vqunicode_t* out,
                            int* length, int limit) {
    if (token == 0 || token >= entry_count(handle)) return true;
    vqunicode_t spelling[NCD_TOKEN_UNITS + 1];
    int n = spelling_of(handle, token, spelling);
    if (*length + n > limit) return false;
    std::memcpy(out + *length, spelling, sizeof(vqunicode_t) * n);
    *length += n;
    return true;
}

static bool append_unit(vqunicode_t unit, vqunicode_t* out, int* length, int limit) {
    if (*length + 1 > limit) return false;
    out[(*length)++] = unit;
    return true;
}

// Spells a lemma's codes into out (at most limit units, not terminated); the length reached.
static int spell_lemma(const ncud_context* handle, const uint8_t* lemma, int every_char_separated,
                       vqunicode_t* out, int limit, bool* out_cut) {
    const uint32_t chars = ncud_lemma_chars(lemma);
    int length = 0;
    bool ok = true;
    for (uint32_t c = 0; c < chars && ok; ++c) {
        ok = append_spelling(handle, lemma[NCUD_LEMMA_HEAD + 2 * c], out, &length, limit) &&
             append_spelling(handle, lemma[NCUD_LEMMA_HEAD + 2 * c + 1], out, &length, limit);
        if (ok && (every_char_separated || c + 1 < chars)) {
            ok = append_unit(NCUD_SEPARATOR, out, &length, limit);
        }
    }
    *out_cut = !ok;
    return length;
}

int ncud_get_evidence(const ncud_context* handle, const ncud_dictionary* store, uint32_t position,
                      int mode, vqunicode_t* out, int max) {
    if (max <= 0) return 0;
    out[0] = 0;
    int64_t offset = ncud_lemma_offset(store, position, mode);
    if (offset < 0 || handle == nullptr || handle->image == nullptr) return 0;
    vqunicode_t text[NCUD_EVIDENCE_ROOM];
    bool cut;
    int length = spell_lemma(handle, store->area + offset, 0, text, NCUD_EVIDENCE_ROOM - 1, &cut);
    if (length > max - 1) length = max - 1;
    std::memcpy(out, text, sizeof(vqunicode_t) * length);
    out[length] = 0;
    return length;
}

int ncud_word_text(const ncud_context* handle, const ncud_dictionary* store, uint32_t offset,
                   int every_char_separated, vqunicode_t* out) {
    const uint8_t* lemma = ncud_lemma_at(store, offset);
    out[0] = 0;
    if (lemma == nullptr || handle == nullptr || handle->image == nullptr) return -1;
    bool cut;
    int length =
        spell_lemma(handle, lemma, every_char_separated, out, NCUD_EVIDENCE_ROOM - 1, &cut);
    out[length++] = '#';
    const uint32_t chars = ncud_lemma_chars(lemma);
    ncud_get_phrase(store, offset, chars, out + length);
    return length + static_cast<int>(chars);
}

int ncud_iter_words(const ncud_context* handle, const ncud_dictionary* store,
                    void (*callback)(void* context, const vqunicode_t* text, uint32_t offset),
                    void* context) {
    if (store == nullptr || callback == nullptr) return 0;
    vqunicode_t text[NCUD_WORD_TEXT_ROOM];
    for (uint32_t i = 0; i < store->count; ++i) {
        uint32_t offset = store->index_a[i];
        const uint8_t* lemma = ncud_lemma_at(store, offset);
        if (lemma == nullptr || ncud_lemma_removed(lemma)) continue;
        if (ncud_word_text(handle, store, offset, 0, text) < 0) continue;
        callback(context, text, offset);
    }
    return 0;
}
