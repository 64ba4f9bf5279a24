/*
 * Stores syllable tokens by input position and adds the variants a typed token may also stand for.
 * Both public add functions go through add_token, which rejects duplicates by typed token, appends
 * the token itself, then its fixed expansion, then the fuzzy replacements read from the image.
 * These writes all end in ncd_lattice_append, which keeps entry_count, count and written in step.
 * A lattice needs one full clear before its first use; after that the cheaper reset relies on
 * written, so entries stored past ncd_lattice_append could survive it.
 */
#include "dictionary/chinese/ncd_token_lattice.h"

#include <cstring>

#include "dictionary/chinese/ncd_image.h"

// Spellings a token may be known by on the phone keypad and in full pinyin: uan, ue, un are
// also van, ve, vn after j, q, x, y.
static const uint8_t kExpansionPairs[][2] = {{52, 60}, {54, 61}, {57, 62}};

void ncd_lattice_clear(token_lattice* lattice) {
    std::memset(lattice, 0, sizeof(*lattice));
}

// Clears cells by the written mark: with written at 10, 10 of the 64 cells are zeroed. The two
// small arrays are cleared whole, since removal is not tracked by that mark.
void ncd_lattice_reset(token_lattice* lattice) {
    const int written = lattice->written < 0 ? 0
                        : lattice->written > NCD_LATTICE_POSITIONS ? NCD_LATTICE_POSITIONS
                                                                    : lattice->written;
    std::memset(lattice->cells, 0, sizeof(lattice->cells[0]) * static_cast<size_t>(written));
    std::memset(lattice->entry_count, 0, sizeof(lattice->entry_count));
    std::memset(lattice->removal, 0, sizeof(lattice->removal));
    lattice->count = 0;
    lattice->written = 0;
}

// Entries sit in slots 1 to entry_count, so the 64th goes to slot 64. Duplicates are not checked
// here; callers that care use has_entry first.
int ncd_lattice_append(token_lattice* lattice, int position, uint8_t token, uint8_t typed,
                       uint8_t span, uint8_t corrections, uint8_t flags) {
    if (position < 0 || position >= NCD_LATTICE_POSITIONS) return -1;
    int n = lattice->entry_count[position];
    if (n >= NCD_LATTICE_MAX_ENTRIES) return -1;
    token_entry* e = &lattice->cells[position][n + 1];
    e->token = token;
    e->typed_token = typed;
    e->span = span;
    e->corrections = corrections;
    e->flags = flags;
    lattice->entry_count[position] = static_cast<int8_t>(n + 1);
    if (lattice->count < position + 1) lattice->count = static_cast<int8_t>(position + 1);
    if (lattice->written < position + 1) lattice->written = static_cast<int8_t>(position + 1);
    return 0;
}

// A negative token, typed or span matches anything.
static bool has_entry(const token_lattice* lattice, int position, int token, int typed, int span) {
    int n = lattice->entry_count[position];
    for (int i = 1; i <= n; ++i) {
        const token_entry& e = lattice->cells[position][i];
        if (token >= 0 && e.token != token) continue;
        if (typed >= 0 && e.typed_token != typed) continue;
        if (span >= 0 && e.span != span) continue;
        return true;
    }
    return false;
}

static uint8_t token_span(const ncd_image_context* context, uint32_t token) {
    if (token == NCD_SEPARATOR_TOKEN) return 1;
    return static_cast<uint8_t>(ncd_token_length(context, token));
}

// A replacement is stored with the original as its typed token and is not itself replaced, so
// rules do not chain. It is skipped when the position already has that token with the same span,
// whatever was typed.
void ncd_lattice_add_fuzzy(const ncd_image_context* context, uint32_t py_options, int position,
                           uint32_t token, token_lattice* lattice, uint8_t span,
                           uint8_t corrections, uint8_t flags) {
    if (py_options == 0) return;
    vqunicode_t spelling[NCD_TOKEN_UNITS + 1];
    if (ncd_token_spelling(context, token, spelling) == 0) return;
    for (uint32_t i = 0; i < context->fuzzy_count; ++i) {
        ncd_fuzzy_rule rule;
        if (ncd_read_fuzzy_rule(context, i, &rule) != 0) break;
        if (!ncd_mask_applies(rule.option_mask, py_options)) continue;
        if (rule.replacement >= context->token_count) continue;
        // Compares whole spellings: "an" against a rule for "ang" stops at index 2, where 0
        // differs from 'g', and the rule is passed over. Without a closing zero in the buffer k
        // runs past the end, and the rule is rejected before that unit is read.
        int k = 0;
        while (k <= NCD_TOKEN_UNITS && rule.spelling[k] == spelling[k] && spelling[k] != 0) ++k;
        if (k > NCD_TOKEN_UNITS || rule.spelling[k] != spelling[k]) continue;
        if (has_entry(lattice, position, rule.replacement, -1, span)) continue;
        ncd_lattice_append(lattice, position, rule.replacement, static_cast<uint8_t>(token), span,
                           corrections, flags);
    }
}

static void add_token(const ncd_image_context* context, uint32_t py_options, int position,
                      uint32_t token, token_lattice* lattice, uint8_t span, uint8_t corrections,
                      uint8_t flags, bool span_in_duplicate) {
    if (position < 0 || position >= NCD_LATTICE_POSITIONS || token > 0xFF) return;
    if (token >= context->token_count && token != NCD_SEPARATOR_TOKEN) return;
    // Variants carry the original as their typed token, so a hit here means the token was already
    // handled. Double pinyin also compares spans, which lets the same token stand with span 1 and
    // span 2.
    if (has_entry(lattice, position, -1, static_cast<int>(token), span_in_duplicate ? span : -1)) {
        return;
    }
    if (ncd_lattice_append(lattice, position, static_cast<uint8_t>(token),
                           static_cast<uint8_t>(token), span, corrections, flags) != 0) {
        return;
    }
    // Token 52, for example, leaves two entries of equal span: 52 typed 52, and 60 typed 52.
    for (const auto& pair : kExpansionPairs) {
        if (token != pair[0]) continue;
        if (has_entry(lattice, position, -1, pair[1], span_in_duplicate ? span : -1)) return;
        ncd_lattice_append(lattice, position, pair[1], static_cast<uint8_t>(token), span,
                           corrections, flags);
    }
    ncd_lattice_add_fuzzy(context, py_options, position, token, lattice, span, corrections, flags);
}

void ncd_lattice_add(const ncd_image_context* context, uint32_t py_options, int position,
                     uint32_t token, token_lattice* lattice, uint8_t flags) {
    add_token(context, py_options, position, token, lattice, token_span(context, token), 0, flags,
              false);
}

void ncd_sp_lattice_add(const ncd_image_context* context, uint32_t py_options, int position,
                        uint32_t token, token_lattice* lattice, uint8_t corrections, uint8_t span) {
    add_token(context, py_options, position, token, lattice, span, corrections, 0, true);
}

int is_spliter(const token_lattice* lattice, int position) {
    if (position < 0 || position >= NCD_LATTICE_POSITIONS) return 0;
    if (lattice->entry_count[position] != 1) return 0;
    const token_entry& e = lattice->cells[position][1];
    return e.token == NCD_SEPARATOR_TOKEN && e.typed_token == NCD_SEPARATOR_TOKEN;
}

// Empty cells are skipped once, back to the nearest filled one. For position 5 with cells 4 and 3
// empty and cell 2 filled, cells 2 and 1 are searched. The correction count of 30 is what marks an
// entry as an expansion.
int is_special_expanded(const token_lattice* lattice, int position, uint32_t token) {
    if (token != 26 && token != 32 && token != 47 && token != 48) return 0;
    if (position > NCD_LATTICE_POSITIONS) position = NCD_LATTICE_POSITIONS;
    int q = position - 1;
    while (q >= 0 && lattice->entry_count[q] == 0) --q;
    for (int p = q; p >= 0 && p >= q - 1; --p) {
        int n = lattice->entry_count[p];
        for (int i = 1; i <= n; ++i) {
            const token_entry& e = lattice->cells[p][i];
            if (e.token == token && e.corrections == NCD_EXPANSION_CORRECTION) return 1;
        }
    }
    return 0;
}
