#include "dictionary/chinese/ncd_image.h"

#include <cstring>

#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"

// Tail sections in the order met reading back from the end.
static const ncd_section kTailOrder[] = {
    NCD_S1_EXTRA_STROKES, NCD_S2_PRONUNCIATIONS, NCD_S3_STROKES,   NCD_S4_COSTS,   NCD_S5_SYLLABLES,
    NCD_S6_TOKENS,        NCD_S7_FUZZY,          NCD_S8_RECORDS26, NCD_S9_EDGES26, NCD_S10_STATES26,
    NCD_S11_RECORDS9,     NCD_S12_EDGES9,        NCD_S13_STATES9,
};
static const int kZhuyinTailSections = 7;
static const int kPinyinTailSections = 13;

// Sizes below which the readers of a section would leave it.
static const uint32_t kReadingTableSize = NCD_READING_COUNT * NCD_READING_RECORD_SIZE;
static const uint32_t kStrokeTableMinimum = NCD_CJK_COUNT * NCD_STROKE_RECORD_SIZE;
static const uint32_t kCostTableMinimum = NCD_PRIORITY_LEVELS * 4;

static int read_u32(image_store* store, uint32_t offset, uint32_t* out) {
    uint8_t bytes[4];
    if (store->read(bytes, 4, offset, store) != 4) return -1;
    *out = ncd_le32(bytes);
    return 0;
}

// Steps back over a u32 length and the section before it; `pos` is the section's end.
static int step_back(image_store* store, uint32_t floor, uint32_t* pos, uint32_t* out_offset,
                     uint32_t* out_length) {
    uint32_t length;
    if (*pos < floor + 4 || read_u32(store, *pos - 4, &length) != 0) return -1;
    if (length > *pos - 4 - floor) return -1;
    *out_length = length;
    *out_offset = *pos - 4 - length;
    *pos = *out_offset;
    return 0;
}

static int copy_section(ncd_image_context* context, image_store* store, ncd_section section) {
    uint32_t length = context->lengths[section];
    uint8_t* buffer = static_cast<uint8_t*>(nerith_malloc(length == 0 ? 1 : length));
    if (buffer == nullptr) return -1;
    context->buffers[section] = buffer;
    if (length != 0 &&
        store->read(buffer, length, context->offsets[section], store) != static_cast<int>(length)) {
        return -1;
    }
    return 0;
}

static void set_automaton(ncd_automaton* dfa, const ncd_image_context* context, ncd_section states,
                          ncd_section edges, ncd_section records, uint32_t size_word,
                          uint32_t kind) {
    dfa->states = context->buffers[states];
    dfa->edges = context->buffers[edges];
    dfa->records = context->buffers[records];
    dfa->size_word = size_word;
    dfa->kind = kind;
    dfa->state_count = context->lengths[states] / NCD_DFA_STATE_SIZE;
    dfa->edge_count = context->lengths[edges] / NCD_DFA_EDGE_SIZE;
    dfa->record_count = context->lengths[records] / NCD_DFA_RECORD_SIZE;
}

int ncd_load_image_sections(ncd_image_context* context, image_store* store, uint32_t kind,
                            const char* struct_version, int stroke_image) {
    std::memset(context, 0, sizeof(*context));
    context->kind = kind;
    if (store == nullptr || store->file == nullptr) return -1;
    const uint32_t floor = store->base;
    uint32_t pos = store->file->size;
    if (pos < floor + 4) return -1;
    pos -= 4;  // the final word
    if (struct_version != nullptr && std::strcmp(struct_version, "5.009") == 0) {
        if (step_back(store, floor, &pos, &context->offsets[NCD_E_FIXED_PHRASES],
                      &context->lengths[NCD_E_FIXED_PHRASES]) != 0) {
            return -1;
        }
    }
    const int sections = kind == NCD_IMAGE_PINYIN ? kPinyinTailSections : kZhuyinTailSections;
    for (int i = 0; i < sections; ++i) {
        ncd_section s = kTailOrder[i];
        if (step_back(store, floor, &pos, &context->offsets[s], &context->lengths[s]) != 0) {
            return -1;
        }
    }
    if (pos < floor + 4) return -1;
    pos -= 4;  // the unused word after R's length
    if (step_back(store, floor, &pos, &context->offsets[NCD_R_READINGS],
                  &context->lengths[NCD_R_READINGS]) != 0) {
        return -1;
    }
    context->graph_size = context->offsets[NCD_R_READINGS] - floor;

    if (context->lengths[NCD_R_READINGS] != kReadingTableSize) return -1;
    if (context->lengths[NCD_S3_STROKES] < kStrokeTableMinimum) return -1;
    if (context->lengths[NCD_S4_COSTS] < kCostTableMinimum) return -1;
    context->token_count = context->lengths[NCD_S6_TOKENS] / NCD_TOKEN_ENTRY_SIZE;
    if (kind == NCD_IMAGE_PINYIN && context->token_count < NCD_PINYIN_TOKEN_COUNT) return -1;
    context->syllable_count = context->lengths[NCD_S5_SYLLABLES] / NCD_SYLLABLE_RECORD_SIZE;
    context->fuzzy_count = context->lengths[NCD_S7_FUZZY] / NCD_FUZZY_RULE_SIZE;

    for (int i = 0; i < sections; ++i) {
        ncd_section s = kTailOrder[i];
        if (s == NCD_S3_STROKES && !stroke_image) continue;
        if (copy_section(context, store, s) != 0) return -1;
    }
    if (context->offsets[NCD_E_FIXED_PHRASES] != 0 &&
        copy_section(context, store, NCD_E_FIXED_PHRASES) != 0) {
        return -1;
    }
    if (kind == NCD_IMAGE_PINYIN) {
        set_automaton(&context->dfa26, context, NCD_S10_STATES26, NCD_S9_EDGES26, NCD_S8_RECORDS26,
                      NCD_DFA26_SIZE_WORD, NCD_DFA_KIND_26);
        set_automaton(&context->dfa9, context, NCD_S13_STATES9, NCD_S12_EDGES9, NCD_S11_RECORDS9,
                      NCD_DFA9_SIZE_WORD, NCD_DFA_KIND_9);
        set_automaton(&context->dfa_26_v, context, NCD_S10_STATES26, NCD_S9_EDGES26,
                      NCD_S8_RECORDS26, NCD_DFA26_SIZE_WORD, NCD_DFA_KIND_26_V);
    }
    return 0;
}

void ncd_free_image_sections(ncd_image_context* context) {
    for (int i = 0; i < NCD_SECTION_COUNT; ++i) {
        nerith_free(context->buffers[i]);
        context->buffers[i] = nullptr;
    }
    std::memset(&context->dfa26, 0, sizeof(context->dfa26));
    std::memset(&context->dfa9, 0, sizeof(context->dfa9));
    std::memset(&context->dfa_26_v, 0, sizeof(context->dfa_26_v));
    context->token_count = 0;
    context->syllable_count = 0;
    context->fuzzy_count = 0;
}

int ncd_token_spelling(const ncd_image_context* context, uint32_t token, vqunicode_t* out) {
    out[0] = 0;
    if (token >= context->token_count) return 0;
    const uint8_t* entry = context->buffers[NCD_S6_TOKENS] + token * NCD_TOKEN_ENTRY_SIZE;
    int n = 0;
    while (n < NCD_TOKEN_UNITS) {
        vqunicode_t unit = static_cast<vqunicode_t>(ncd_le16(entry + 2 * n));
        if (unit == 0) break;
        out[n++] = unit;
    }
    out[n] = 0;
    return n;
}

vqunicode_t ncd_token_first_unit(const ncd_image_context* context, uint32_t token) {
    if (token >= context->token_count) return 0;
    return static_cast<vqunicode_t>(
        ncd_le16(context->buffers[NCD_S6_TOKENS] + token * NCD_TOKEN_ENTRY_SIZE));
}

int ncd_token_length(const ncd_image_context* context, uint32_t token) {
    vqunicode_t spelling[NCD_TOKEN_UNITS + 1];
    return ncd_token_spelling(context, token, spelling);
}

int ncd_token_is_final(const ncd_image_context* context, uint32_t token) {
    if (token == 45) return 1;
    switch (ncd_token_first_unit(context, token)) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
        case 'v':
            return 1;
        default:
            return 0;
    }
}

// Syllabic (final-type) forms that follow the retroflex and dental initials in the table.
static const uint8_t kZhuyinSyllabicRanges[][2] = {
    {16, 20}, {22, 26}, {28, 32}, {35, 36}, {38, 42}, {44, 48}, {50, 53},
};

int ncps_token_is_final(const ncd_image_context* context, uint32_t token) {
    if (token == 120 || token == 171 || token == 219) return 0;
    vqunicode_t first = ncd_token_first_unit(context, token);
    if (first >= 0x311A && first <= 0x3129) return 1;
    for (const auto& range : kZhuyinSyllabicRanges) {
        if (token >= range[0] && token <= range[1]) return 1;
    }
    return 0;
}

int ncd_read_syllable_record(const ncd_image_context* context, uint32_t index,
                             ncd_syllable_record* out) {
    if (index >= context->syllable_count) return -1;
    const uint8_t* p = context->buffers[NCD_S5_SYLLABLES] + index * NCD_SYLLABLE_RECORD_SIZE;
    for (int i = 0; i < NCD_SYLLABLE_SPELLING_UNITS - 1; ++i) {
        out->spelling[i] = static_cast<vqunicode_t>(ncd_le16(p + 2 * i));
    }
    out->spelling[NCD_SYLLABLE_SPELLING_UNITS - 1] = 0;
    out->letter_count = p[14];
    out->option_mask = ncd_le32(p + 16);
    return 0;
}

int ncd_read_fuzzy_rule(const ncd_image_context* context, uint32_t index, ncd_fuzzy_rule* out) {
    if (index >= context->fuzzy_count) return -1;
    const uint8_t* p = context->buffers[NCD_S7_FUZZY] + index * NCD_FUZZY_RULE_SIZE;
    for (int i = 0; i < NCD_FUZZY_SPELLING_UNITS; ++i) {
        out->spelling[i] = static_cast<vqunicode_t>(ncd_le16(p + 2 * i));
    }
    out->spelling[NCD_FUZZY_SPELLING_UNITS] = 0;
    out->replacement = p[20];
    out->option_mask = ncd_le32(p + 24);
    return 0;
}

int ncd_dfa_state(const ncd_automaton* dfa, uint32_t state, uint16_t* out_first_edge,
                  uint16_t* out_first_record) {
    if (dfa->states == nullptr || state >= dfa->state_count) return -1;
    const uint8_t* p = dfa->states + state * NCD_DFA_STATE_SIZE;
    *out_first_edge = static_cast<uint16_t>(ncd_le16(p));
    *out_first_record = static_cast<uint16_t>(ncd_le16(p + 2));
    return 0;
}

uint32_t ncd_dfa_step(const ncd_automaton* dfa, uint32_t state, uint32_t letter) {
    uint16_t first, record;
    if (ncd_dfa_state(dfa, state, &first, &record) != 0 || dfa->edges == nullptr) return 0;
    // The scan stops where the next state's edges begin, so a letter without an edge fails.
    uint32_t end = dfa->edge_count;
    uint16_t next_first, next_record;
    if (ncd_dfa_state(dfa, state + 1, &next_first, &next_record) == 0 && next_first > first &&
        next_first < end) {
        end = next_first;
    }
    for (uint32_t e = first; e < end; ++e) {
        const uint8_t* p = dfa->edges + e * NCD_DFA_EDGE_SIZE;
        if (p[0] != letter) continue;
        uint32_t target = ncd_le16(p + 2);
        return target < dfa->state_count ? target : 0;
    }
    return 0;
}

int ncd_dfa_record_at(const ncd_automaton* dfa, uint32_t index, ncd_dfa_record* out) {
    if (dfa->records == nullptr || index >= dfa->record_count) return -1;
    const uint8_t* p = dfa->records + index * NCD_DFA_RECORD_SIZE;
    out->syllable = static_cast<uint16_t>(ncd_le16(p));
    out->token = p[2];
    out->second_token = p[3];
    out->next = static_cast<uint16_t>(ncd_le16(p + 4));
    return 0;
}
