// Stroke search and paging: typed phrases from the stroke image and the user and cell
// dictionaries, characters of exactly the typed stroke count, the inner dictionary's
// stroke-filtered association, then characters with more strokes.
#include <cstring>

#include "dictionary/chinese/nbd_module.h"
#include "dictionary/chinese/nbd_stroke_code.h"
#include "dictionary/chinese/ncd_association.h"
#include "dictionary/chinese/ncd_bihua.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_module.h"
#include "dictionary/chinese/ncud_store.h"
#include "dictionary/image_store.h"
#include "dictionary/item_utils.h"

namespace {

const uint32_t kItemTag = 2;
const int kStrokeBits = 4;
const uint64_t kStrokeMask = 15;
// Both bounds of a sixteen-stroke group: 1 << 64 does not fit.
const uint64_t kSixteenStrokeBound = ~0ull - 1;
// Evidence keeps room for its two closing zeros.
const int kEvidenceRoom = VQ_EVIDENCE_SIZE - 2;

struct evidences {
    vqunicode_t groups[VQ_EVIDENCE_SIZE];  // the phrase groups
    vqunicode_t single[VQ_EVIDENCE_SIZE];  // the first group and the codes after it
    vqunicode_t first[VQ_EVIDENCE_SIZE];   // the first group alone
};

const uint32_t kMaxPlaces = NBD_MAX_PLACES;

// Strokes past the sixteenth do not count.
inline uint32_t counted(uint32_t places) {
    return places < kMaxPlaces ? places : kMaxPlaces;
}

inline bool matches(uint64_t code, uint64_t typed) {
    return (code & typed) == typed;
}

// Matched by the group and at least as many strokes as it has.
bool fits_group(uint64_t code, uint64_t typed, uint32_t count) {
    if (!matches(code, typed)) return false;
    return count == 0 || code >= 1ull << (kStrokeBits * (count - 1));
}

int write_strokes(uint64_t code, uint32_t count, vqunicode_t* out, int at) {
    for (uint32_t i = 0; i < count && at < kEvidenceRoom; ++i) {
        out[at++] = nbd_convert_binary2u((code >> (kStrokeBits * i)) & kStrokeMask);
    }
    return at;
}

void close_evidence(vqunicode_t* out, int at) {
    out[at] = 0;
    out[at + 1] = 0;
}

void build_evidences(const nbd_module_state* state, evidences* out) {
    int at = write_strokes(state->first_code, state->first_count, out->first, 0);
    close_evidence(out->first, at);
    at = write_strokes(state->first_code, state->first_count, out->single, 0);
    for (uint32_t i = state->first_count; i < state->input_length && at < kEvidenceRoom; ++i) {
        out->single[at++] = static_cast<vqunicode_t>(state->input_codes[i]);
    }
    close_evidence(out->single, at);
    at = 0;
    for (uint32_t g = 0; g < state->groups && state->groups > 1; ++g) {
        if (g > 0 && at < kEvidenceRoom) out->groups[at++] = NBD_SEPARATOR;
        at = write_strokes(state->group_codes[g], state->group_counts[g], out->groups, at);
    }
    close_evidence(out->groups, at);
}

result_item* take_item(nbd_module_state* state, result_page* page, uint32_t* filled) {
    result_item* out = &page->items[(*filled)++];
    memset(out, 0, sizeof(*out));
    out->source = &state->base;
    out->item.tag = kItemTag;
    return out;
}

void add_item(nbd_module_state* state, result_page* page, uint32_t* filled, const vqunicode_t* word,
              uint32_t length, const vqunicode_t* evidence) {
    result_item* out = take_item(state, page, filled);
    memcpy(out->item.word, word, length * sizeof(vqunicode_t));
    memcpy(out->evidence, evidence, sizeof(out->evidence));
}

// A list entry names U+4E00 + entry; past U+9FA5 its sequence comes from the extra table, and
// a character without a record there is dropped.
bool entry_code(const nbd_module_state* state, uint32_t entry, vqunicode_t* out_char,
                uint64_t* out_code) {
    const uint32_t c = NCD_CJK_FIRST + entry;
    if (c > 0xFFFF) return false;
    *out_char = static_cast<vqunicode_t>(c);
    if (entry < NCD_CJK_COUNT) {
        const ncd_module_state* inner = ncd_state(state->inner);
        *out_code = get_bihua(&inner->image, inner->store, static_cast<int>(entry));
        return true;
    }
    const int32_t at = nbd_beyond_index(&state->image, *out_char);
    if (at < 0 || state->beyond_codes[at] == 0) return false;
    *out_code = state->beyond_codes[at];
    return true;
}

bool phrase_fits(nbd_module_state* state, const vqunicode_t* word, uint32_t length) {
    ncd_module_state* inner = nbd_inner(state);
    for (uint32_t i = 0; i < length; ++i) {
        uint64_t code = 0;
        if (!ncd_char_bihua(&inner->image, inner->store, word[i], &code)) return false;
        if (!fits_group(code, state->group_codes[i], state->group_counts[i])) return false;
    }
    return true;
}

void fill_image_phrases(nbd_module_state* state, result_page* page, uint32_t request,
                        uint32_t* filled, const evidences* ev) {
    const uint32_t g = state->groups;
    // The image has tables of at most 63 characters.
    if (g >= NBD_PHRASE_TABLES) return;
    const uint32_t end = state->image.starts[g + 1];
    uint8_t raw[2 * NBD_PHRASE_TABLES];
    vqunicode_t word[VQ_WORD_SIZE];
    while (*filled < request && state->phrase_cursor + 2 * g <= end) {
        const uint32_t at = state->phrase_cursor;
        state->phrase_cursor += 2 * g;
        if (state->rom_store->read(raw, 2 * g, at, state->rom_store) != static_cast<int>(2 * g)) {
            state->phrase_cursor = end;
            return;
        }
        for (uint32_t i = 0; i < g; ++i) {
            word[i] = static_cast<vqunicode_t>(raw[2 * i] | raw[2 * i + 1] << 8);
        }
        if (phrase_fits(state, word, g)) add_item(state, page, filled, word, g, ev->groups);
    }
}

// Live lemmas of as many characters as groups, from the cursor on.
void fill_lemmas(nbd_module_state* state, ncud_dictionary* store, uint32_t* cursor,
                 uint32_t cell_tag, result_page* page, uint32_t request, uint32_t* filled,
                 const evidences* ev) {
    vqunicode_t word[VQ_WORD_SIZE];
    while (*filled < request && *cursor < store->count) {
        const uint32_t position = (*cursor)++;
        const uint32_t length = get_lemma_length(store, position, NCUD_INDEX_A);
        if (length != state->groups || is_lemma_removed(store, position, NCUD_INDEX_A)) continue;
        const int64_t offset = ncud_lemma_offset(store, position, NCUD_INDEX_A);
        if (offset < 0) continue;
        ncud_get_phrase(store, static_cast<uint32_t>(offset), length, word);
        if (word[0] == 0 || !phrase_fits(state, word, length)) continue;
        result_item* out = take_item(state, page, filled);
        memcpy(out->item.word, word, length * sizeof(vqunicode_t));
        memcpy(out->evidence, ev->groups, sizeof(out->evidence));
        out->item.priority = convert_pri255_to_pri7(
            static_cast<int32_t>(get_lemma_priority(store, position, NCUD_INDEX_A)));
        out->item.tag = cell_tag != 0 ? cell_tag : get_lemma_tag(store, position, NCUD_INDEX_A);
    }
}

void fill_phrases(nbd_module_state* state, result_page* page, uint32_t request, uint32_t* filled,
                  const evidences* ev) {
    fill_image_phrases(state, page, request, filled, ev);
    ncd_module_state* inner = nbd_inner(state);
    if (inner->user != nullptr) {
        fill_lemmas(state, inner->user, &state->user_cursor, 0, page, request, filled, ev);
    }
    for (int32_t i = 0; i < inner->cell_count; ++i) {
        const uint32_t tag = NCUD_CELL_TAG_BASE + static_cast<uint32_t>(inner->cell_indexes[i]);
        fill_lemmas(state, inner->cells[i], &state->cell_cursors[i], tag, page, request, filled,
                    ev);
    }
}

uint32_t list_end(const nbd_module_state* state) {
    const uint32_t count = state->image.list_count;
    if (state->rarely_used) return count;
    return count > NBD_RARE_CHARACTERS ? count - NBD_RARE_CHARACTERS : 0;
}

bool exactly_typed(const nbd_module_state* state, uint64_t code) {
    return matches(code, state->first_code) && code >= state->b1 && code < state->b2;
}

// Characters of exactly the typed stroke count: the list, then the extra table.
void fill_exact_characters(nbd_module_state* state, result_page* page, uint32_t request,
                           uint32_t* filled, const evidences* ev) {
    ncd_module_state* inner = nbd_inner(state);
    const uint32_t end = list_end(state);
    while (*filled < request && state->list_cursor < end) {
        vqunicode_t c = 0;
        uint64_t code = 0;
        if (!entry_code(state, state->image.list[state->list_cursor++], &c, &code)) continue;
        if (exactly_typed(state, code)) add_item(state, page, filled, &c, 1, ev->single);
    }
    const uint32_t extra = ncd_extra_bihua_count(&inner->image);
    while (*filled < request && state->extra_cursor < extra) {
        uint64_t code = 0;
        const vqunicode_t c = ncd_extra_bihua_at(&inner->image, state->extra_cursor++, &code);
        if (!exactly_typed(state, code)) continue;
        // A character the list has shown already is not offered twice.
        const int32_t listed = nbd_beyond_index(&state->image, c);
        if (listed >= 0 && (state->image.beyond[listed] & 0xFFFF) < end) continue;
        add_item(state, page, filled, &c, 1, ev->single);
    }
    if (state->list_cursor >= end && state->extra_cursor >= extra) {
        state->single_characters = 0;
        state->list_cursor = 0;
        state->extra_cursor = 0;
    }
}

void fill_from_inner(nbd_module_state* state, result_page* page, uint32_t request, uint32_t* filled,
                     const evidences* ev) {
    result_page rest = {};
    rest.items = page->items + *filled;
    const uint32_t wanted = request - *filled;
    ncd_retrieve_next_page(state->inner, wanted, &rest);
    for (uint32_t i = 0; i < rest.count; ++i) {
        result_item* item = &rest.items[i];
        memcpy(item->evidence, ev->first, sizeof(item->evidence));
        item->source = &state->base;
        item->item.tag = kItemTag;
    }
    *filled += rest.count;
    if (rest.count < wanted) state->inner_paging = 0;
}

void fill_longer_characters(nbd_module_state* state, result_page* page, uint32_t request,
                            uint32_t* filled, const evidences* ev) {
    const uint32_t end = list_end(state);
    while (*filled < request && state->list_cursor < end) {
        vqunicode_t c = 0;
        uint64_t code = 0;
        if (!entry_code(state, state->image.list[state->list_cursor++], &c, &code)) continue;
        if (matches(code, state->first_code) && code >= state->b3) {
            add_item(state, page, filled, &c, 1, ev->single);
        }
    }
}

void page_strokes(nbd_module_state* state, uint32_t request, result_page* page) {
    page->count = 0;
    if (page->items == nullptr) return;
    uint32_t filled = 0;
    if (!state->stroke_mode) {
        ncd_retrieve_next_page(state->inner, request, page);
        for (uint32_t i = 0; i < page->count; ++i) page->items[i].source = &state->base;
        return;
    }
    evidences ev;
    build_evidences(state, &ev);
    if (state->groups >= 2) fill_phrases(state, page, request, &filled, &ev);
    if (state->single_characters && filled < request) {
        fill_exact_characters(state, page, request, &filled, &ev);
    }
    if (state->inner_paging && filled < request)
        fill_from_inner(state, page, request, &filled, &ev);
    if (!state->single_characters && !state->inner_paging) {
        fill_longer_characters(state, page, request, &filled, &ev);
    }
    for (uint32_t i = 0; i < filled; ++i) {
        page->items[i].evidence_count = calculate_evidence_count(page->items[i].evidence);
    }
    page->count = static_cast<uint16_t>(filled);
}

// The first group alone: its code, its stroke count (at most 16) and the input length it
// covers. False for a code other than the strokes, "*" and U+0060.
bool read_first_group(nbd_module_state* state, const dictionary_input* input) {
    uint32_t length = input->input_codes_size;
    uint32_t count = counted(length);
    uint64_t code = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t unit = input->input_codes[i];
        if (unit == NBD_SEPARATOR) {
            count = counted(i);
            length = i + 1;
            break;
        }
        const int stroke = nbd_convert_u2binary(unit);
        if (stroke < 0) return false;
        if (stroke != NBD_STROKE_ANY && i < kMaxPlaces) {
            code |= static_cast<uint64_t>(stroke) << (kStrokeBits * i);
        }
    }
    state->first_code = code;
    state->first_count = count;
    state->input_length = length;
    // A leading U+0060 types no strokes: nothing has exactly none, everything has more.
    state->b1 = count == 0 ? 0 : 1ull << (kStrokeBits * (count - 1));
    state->b2 = count == kMaxPlaces ? kSixteenStrokeBound : 1ull << (kStrokeBits * count);
    state->b3 = state->b2;
    return true;
}

// Every group of the input; false for a bad code or a 65th group.
bool read_groups(nbd_module_state* state, const dictionary_input* input) {
    memset(state->group_codes, 0, sizeof(state->group_codes));
    memset(state->group_counts, 0, sizeof(state->group_counts));
    uint32_t g = 0;
    uint32_t place = 0;
    for (uint32_t i = 0; i < input->input_codes_size; ++i) {
        const uint32_t unit = input->input_codes[i];
        if (unit == NBD_SEPARATOR) {
            state->group_counts[g] = counted(place);
            if (++g >= NBD_MAX_GROUPS) return false;
            place = 0;
            continue;
        }
        const int stroke = nbd_convert_u2binary(unit);
        if (stroke < 0) return false;
        if (stroke != NBD_STROKE_ANY && place < kMaxPlaces) {
            state->group_codes[g] |= static_cast<uint64_t>(stroke) << (kStrokeBits * place);
        }
        ++place;
    }
    state->group_counts[g] = counted(place);
    if (g == 0) {
        memset(state->group_codes, 0, sizeof(state->group_codes));
        memset(state->group_counts, 0, sizeof(state->group_counts));
    }
    state->groups = g + 1;
    return true;
}

// After a refused input the following pages stay empty.
void end_search(nbd_module_state* state) {
    state->stroke_mode = 1;
    state->groups = 1;
    state->single_characters = 0;
    state->inner_paging = 0;
    state->list_cursor = state->image.list_count;
}

// Items of the inner dictionary's association and next phrase belong to the stroke handle and
// carry no reading.
void adopt_items(nbd_module_state* state, result_page* page) {
    if (page == nullptr || page->items == nullptr) return;
    for (uint32_t i = 0; i < page->count; ++i) {
        result_item* item = &page->items[i];
        item->source = &state->base;
        item->item.idx = 0;
        memset(item->evidence, 0, sizeof(item->evidence));
        item->evidence_count = 0;
    }
    state->stroke_mode = 0;
}

word_history history_without_idx(const word_history* history) {
    word_history copy = {};
    if (history == nullptr) return copy;
    copy = *history;
    if (copy.history_size > VQ_MAX_HISTORY) copy.history_size = VQ_MAX_HISTORY;
    for (uint32_t i = 0; i < copy.history_size; ++i) copy.history_items[i].idx = 0;
    return copy;
}

}  // namespace

int nbd_search(dictionary_handle* handle, const dictionary_input* input, result_page* page) {
    if (handle == nullptr || input == nullptr || page == nullptr) return -1;
    nbd_module_state* state = nbd_state(handle);
    ncd_module_state* inner = nbd_inner(state);
    NCUD_check_reload(inner->user);
    page->count = 0;
    state->rarely_used = (input->options & NBD_RARELY_USED) != 0;
    if (input->input_codes_size < 1 || input->input_codes_size > VQ_MAX_INPUT_CODES ||
        !read_first_group(state, input) || !read_groups(state, input)) {
        end_search(state);
        return -1;
    }
    memcpy(state->input_codes, input->input_codes,
           input->input_codes_size * sizeof(state->input_codes[0]));
    ncd_search_association_with_bihua(inner, &input->history, input->request_size, page,
                                      static_cast<uint32_t>(state->first_code),
                                      static_cast<uint32_t>(state->first_code >> 32),
                                      static_cast<int>(state->first_count), 0, 1, 0);
    state->stroke_mode = 1;
    state->single_characters = state->first_count > 0;
    state->inner_paging = 1;
    state->list_cursor = 0;
    state->extra_cursor = 0;
    state->phrase_cursor =
        state->groups < NBD_PHRASE_TABLES ? state->image.starts[state->groups] : 0;
    state->user_cursor = 0;
    memset(state->cell_cursors, 0, sizeof(uint32_t) * static_cast<size_t>(inner->cell_count));
    page_strokes(state, input->request_size, page);
    return 0;
}

int nbd_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page) {
    if (handle == nullptr || page == nullptr) return 0;
    nbd_module_state* state = nbd_state(handle);
    page->count = 0;
    page_strokes(state, request_size, page);
    return 0;
}

int nbd_search_association(dictionary_handle* handle, const word_history* history,
                           uint32_t request_size, result_page* page) {
    nbd_module_state* state = nbd_state(handle);
    ncd_module_state* inner = nbd_inner(state);
    NCUD_check_reload(inner->user);
    const word_history copy = history_without_idx(history);
    const int result =
        ncd_search_association_with_bihua(inner, &copy, request_size, page, 0, 0, 0, 1, 1, 1);
    adopt_items(state, page);
    return result;
}

int nbd_next_phrase(dictionary_handle* handle, const word_history* history, uint32_t option,
                    int32_t request_size, result_page* page) {
    nbd_module_state* state = nbd_state(handle);
    NCUD_check_reload(nbd_inner(state)->user);
    word_history copy = history_without_idx(history);
    const int result = ncd_next_phrase(state->inner, &copy, option, request_size, page);
    adopt_items(state, page);
    return result;
}
