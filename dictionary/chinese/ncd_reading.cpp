#include "dictionary/chinese/ncd_reading.h"

#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/image_store.h"

static const vqunicode_t kSeparator = 0x60;
// Node visits of one lookup: far above any real word's (three readings a character), low
// enough that an image whose children are shared cannot make the walk explode.
static const int kLookupBudget = 1 << 16;

static int read_reading_bytes(const ncd_image_context* context, image_store* store, int index,
                              uint8_t* out) {
    uint32_t at =
        context->offsets[NCD_R_READINGS] + static_cast<uint32_t>(index) * NCD_READING_RECORD_SIZE;
    return store->read(out, NCD_READING_RECORD_SIZE, at, store) == NCD_READING_RECORD_SIZE ? 0 : -1;
}

int get_code_u2p_index(const ncd_image_context* context, image_store* store, vqunicode_t c) {
    if (context->lengths[NCD_R_READINGS] == 0) return -1;
    if (c >= NCD_CJK_FIRST && c <= NCD_CJK_LAST) return c - NCD_CJK_FIRST;
    int lo = NCD_CJK_COUNT, hi = NCD_READING_COUNT - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        uint8_t record[NCD_READING_RECORD_SIZE];
        if (read_reading_bytes(context, store, mid, record) != 0) return -1;
        uint32_t key = ncd_le16(record + 4);
        if (key == c) return mid;
        if (key < c) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return -1;
}

uint32_t get_u2p(const ncd_image_context* context, image_store* store, vqunicode_t c, int reading,
                 int part) {
    if (reading < 0 || reading >= NCD_READINGS_PER_CJK || part < 0 || part > 1) return 0;
    int index = get_code_u2p_index(context, store, c);
    if (index < 0) return 0;
    if (index >= NCD_CJK_COUNT && reading >= NCD_READINGS_PER_EXTRA) return 0;
    uint8_t record[NCD_READING_RECORD_SIZE];
    if (read_reading_bytes(context, store, index, record) != 0) return 0;
    return record[2 * reading + part];
}

// Appends a token's spelling; -1 when the text would reach `limit` units.
static int append_token(const ncd_image_context* context, uint32_t token, vqunicode_t* out,
                        int* length, int limit) {
    vqunicode_t spelling[NCD_TOKEN_UNITS + 1];
    int n = ncd_token_spelling(context, token, spelling);
    if (*length + n >= limit) return -1;
    std::memcpy(out + *length, spelling, sizeof(vqunicode_t) * n);
    *length += n;
    return 0;
}

static bool token_empty(uint32_t token) {
    return token == 0 || token == 255;
}

int ncd_spell_codes(const ncd_image_context* context, const uint8_t* codes, int count,
                    vqunicode_t* out, int room) {
    int length = 0;
    const int limit = room - 1;
    if (limit <= 0) return -1;
    out[0] = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (length + 1 >= limit) return -1;
            out[length++] = kSeparator;
        }
        uint32_t first = codes[2 * i];
        if (token_empty(first)) continue;
        if (append_token(context, first, out, &length, limit) != 0) return -1;
        uint32_t second = codes[2 * i + 1];
        if (!token_empty(second) && append_token(context, second, out, &length, limit) != 0) {
            return -1;
        }
    }
    out[length] = 0;
    return 0;
}

namespace {

struct lookup_walk {
    const ncd_image_context* context;
    image_store* store;
    const vqunicode_t* word;
    uint32_t* out_node;
    int* out_phrase_index;
    uint8_t* out_codes;
    int zhuyin;
    uint32_t image_position;
    int* out_found;
    const uint8_t* given;
    int budget;
};

}  // namespace

static uint32_t read_header(lookup_walk* w, uint32_t node) {
    return w->zhuyin ? ncps_img_read_header(w->store, node) : ncd_img_read_header(w->store, node);
}

static int32_t child_for(lookup_walk* w, uint32_t node, uint32_t label) {
    uint32_t h = read_header(w, node);
    int32_t child = w->zhuyin ? ncps_find_child_edge(w->store, node, label, h, nullptr)
                              : ncd_find_child_edge(w->store, node, label, h, nullptr);
    if (child < 0 || !ncd_child_in_graph(w->context, node, static_cast<uint32_t>(child))) return -1;
    return child;
}

static int lookup_end(lookup_walk* w, int place, uint32_t node) {
    uint32_t h = read_header(w, node);
    if (ncd_node_type(h, w->zhuyin) != NCD_NODE_PHRASES) return 0;
    result_set probe;
    std::memset(&probe, 0, sizeof(probe));
    probe.node_position = node;
    int first, end;
    if (w->zhuyin) {
        ncps_find_phrase_range(w->store, w->word, place, 1, &probe, &first, &end);
    } else {
        ncd_find_phrase_range(w->store, w->word, place, 1, &probe, &first, &end);
    }
    if (first < 0 || end <= first) return 0;
    if (w->out_found == nullptr || w->given != nullptr) {
        *w->out_node = node;
        *w->out_phrase_index = first;
        if (w->out_found != nullptr) *w->out_found = 1;
        return 1;
    }
    uint32_t area = ncd_node_text_area(node, h, w->zhuyin);
    for (int i = first; i < end; ++i) {
        if (area + 2u * static_cast<uint32_t>(place * i) != w->image_position) continue;
        *w->out_node = node;
        *w->out_phrase_index = i;
        *w->out_found = 1;
        return 1;
    }
    return 0;
}

static int lookup(lookup_walk* w, int place, uint32_t node) {
    if (--w->budget < 0) return 0;
    vqunicode_t c = place < VQ_WORD_SIZE - 1 ? w->word[place] : 0;
    if (c == 0) return lookup_end(w, place, node);
    int index = get_code_u2p_index(w->context, w->store, c);
    if (index < 0) return 0;
    int readings = index < NCD_CJK_COUNT ? NCD_READINGS_PER_CJK : NCD_READINGS_PER_EXTRA;
    for (int r = 0; r < readings; ++r) {
        uint32_t first = get_u2p(w->context, w->store, c, r, 0);
        if (first == 0) break;
        uint32_t second = get_u2p(w->context, w->store, c, r, 1);
        if (w->given != nullptr && w->given[2 * place] != first) continue;
        int32_t next = child_for(w, node, first);
        if (next < 0) continue;
        if (token_empty(second)) {
            second = 0;
        } else {
            if (w->given != nullptr && w->given[2 * place + 1] != second) continue;
            next = child_for(w, static_cast<uint32_t>(next), second);
            if (next < 0) continue;
        }
        if (w->out_codes != nullptr) {
            w->out_codes[2 * place] = static_cast<uint8_t>(first);
            w->out_codes[2 * place + 1] = static_cast<uint8_t>(second);
        }
        if (lookup(w, place + 1, static_cast<uint32_t>(next)) == 1 &&
            (w->out_found == nullptr || *w->out_found == 1)) {
            return 1;
        }
    }
    return 0;
}

int ncd_dict_lookup(const ncd_image_context* context, image_store* store,
                    const candidate_item* item, int place, uint32_t node, uint32_t* out_node,
                    int* out_phrase_index, uint8_t* out_codes, int zhuyin, uint32_t image_position,
                    int* out_found, const uint8_t* given_codes) {
    uint32_t node_sink;
    int index_sink;
    lookup_walk w = {context,
                     store,
                     item->word,
                     out_node != nullptr ? out_node : &node_sink,
                     out_phrase_index != nullptr ? out_phrase_index : &index_sink,
                     out_codes,
                     zhuyin,
                     image_position,
                     out_found,
                     given_codes,
                     kLookupBudget};
    if (place < 0) return 0;
    return lookup(&w, place, node);
}

static int stored_pronunciation(const ncd_image_context* context, uint32_t index,
                                vqunicode_t* out) {
    if (index >= context->lengths[NCD_S2_PRONUNCIATIONS] / NCD_PRONUNCIATION_ENTRY_SIZE) return -1;
    const uint8_t* entry =
        context->buffers[NCD_S2_PRONUNCIATIONS] + index * NCD_PRONUNCIATION_ENTRY_SIZE;
    int n = 0;
    for (; n < NCD_PRONUNCIATION_ENTRY_SIZE / 2; ++n) {
        vqunicode_t unit = static_cast<vqunicode_t>(ncd_le16(entry + 2 * n));
        if (unit == 0) break;
        out[n] = unit;
    }
    out[n] = 0;
    return 0;
}

int ncd_dict_query_pronunciation(const ncd_image_context* context, image_store* store,
                                 const vqunicode_t* word, int query_size, result_page* page,
                                 int zhuyin) {
    page->count = 0;
    int length = 0;
    while (length < VQ_WORD_SIZE - 1 && word[length] != 0) ++length;
    if (length == 0) return 0;
    if (length > 1) {
        candidate_item item;
        std::memset(&item, 0, sizeof(item));
        std::memcpy(item.word, word, sizeof(vqunicode_t) * length);
        uint8_t codes[2 * VQ_WORD_SIZE];
        uint32_t node;
        int index;
        if (ncd_dict_lookup(context, store, &item, 0, 0, &node, &index, codes, zhuyin, 0, nullptr,
                            nullptr) != 1) {
            for (int i = 0; i < length; ++i) {
                uint32_t first = get_u2p(context, store, word[i], 0, 0);
                if (first == 0 || first == NCD_STORED_READING) return 0;
                codes[2 * i] = static_cast<uint8_t>(first);
                codes[2 * i + 1] = static_cast<uint8_t>(get_u2p(context, store, word[i], 0, 1));
            }
        }
        if (query_size < 1) return 0;
        if (ncd_spell_codes(context, codes, length, page->items[0].item.word,
                            NCD_PRONUNCIATION_ROOM) != 0) {
            return -1;
        }
        page->count = 1;
        return 0;
    }
    if (query_size < 1) return 0;
    int wanted = query_size < NCD_READINGS_PER_CJK ? query_size : NCD_READINGS_PER_CJK;
    int found = 0;
    for (int r = 0; r < wanted; ++r) {
        uint8_t codes[2];
        codes[0] = static_cast<uint8_t>(get_u2p(context, store, word[0], r, 0));
        codes[1] = static_cast<uint8_t>(get_u2p(context, store, word[0], r, 1));
        if (r == 0 && codes[0] == NCD_STORED_READING && codes[1] == NCD_STORED_READING) {
            uint32_t index = get_u2p(context, store, word[0], 1, 0) |
                             get_u2p(context, store, word[0], 1, 1) << 8;
            if (stored_pronunciation(context, index, page->items[0].item.word) != 0) return 0;
            page->count = 1;
            return 0;
        }
        if (codes[0] == 0) break;
        if (ncd_spell_codes(context, codes, 1, page->items[found].item.word,
                            NCD_PRONUNCIATION_ROOM) != 0) {
            page->count = static_cast<uint16_t>(found);
            return -1;
        }
        ++found;
    }
    page->count = static_cast<uint16_t>(found);
    return 0;
}

int32_t ncd_step_to_position(const ncd_image_context* context, image_store* store, uint32_t node,
                             uint32_t position, uint32_t* out_label) {
    uint32_t h = ncd_img_read_header(store, node);
    int n = ncd_node_child_count(h, 0);
    if (n == 0) return -1;
    uint8_t labels[63];
    uint32_t children[63];
    ncd_img_read_labels(store, node, n, labels);
    ncd_img_read_edges(store, node, n, children);
    if (position < children[0]) return -1;
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (children[mid] <= position) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    if (!ncd_child_in_graph(context, node, children[lo])) return -1;
    *out_label = labels[lo];
    if (children[lo] == position) return 0;
    return static_cast<int32_t>(children[lo]);
}

int ncd_getpy_by_pos(const ncd_image_context* context, image_store* store, uint32_t position,
                     vqunicode_t* out, int room, int separators) {
    int limit = room < NCD_SPELLING_ROOM ? room : NCD_SPELLING_ROOM;
    int length = 0, syllables = 0;
    if (limit <= 0) return 0;
    uint32_t node = 0;
    for (;;) {
        uint32_t label;
        int32_t next = ncd_step_to_position(context, store, node, position, &label);
        if (next < 0) break;
        if (append_token(context, label, out, &length, limit) != 0) break;
        if (ncd_token_is_final(context, label)) {
            ++syllables;
            if (separators) {
                if (length + 1 >= limit) break;
                out[length++] = kSeparator;
            }
        }
        if (next == 0) break;
        node = static_cast<uint32_t>(next);
    }
    out[length] = 0;
    return syllables;
}

vqunicode_t ncd_getfy_by_pos(const ncd_image_context* context, image_store* store,
                             uint32_t position) {
    uint32_t label;
    if (ncd_step_to_position(context, store, 0, position, &label) < 0) return 0;
    return ncd_token_first_unit(context, label);
}
