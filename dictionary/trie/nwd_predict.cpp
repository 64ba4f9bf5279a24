// Next-word prediction of the western dictionary: the words learned after the previous one or
// two words, then the part-of-speech table's usual followers of the previous word's tag.
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/bitset.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr uint32_t kPosRowWords = 20;
constexpr uint32_t kPosRowEnd = 0xFFFFFFFFu;
constexpr int kTextSize = NWD_FORM_SIZE * 2;

const vqunicode_t* item_text_end(const candidate_item* item) {
    int n = 0;
    while (n < VQ_WORD_SIZE && item->word[n] != 0) ++n;
    return item->word + n;
}

bool has_choice(const wd_input& in, int32_t i, vqunicode_t c) {
    for (int k = 0; k < in.choice_counts[i]; ++k) {
        if (in.choices[i][k] == c) return true;
    }
    return false;
}

// A follower text (typed form or "typed#shown") of an image or user id, without flags.
int follower_text(nwd_handle* h, uint32_t id, vqunicode_t* out, int32_t* out_priority,
                  uint8_t* out_kind) {
    if (id < NWD_USER_DN_BASE) {
        if (nwd_stored_text(h, static_cast<int32_t>(id), out, kTextSize) != 0) return -1;
        uint32_t value = 0;
        if (wd_read_dn_value(h->image, id, 1, &value) != 0) value = 0;
        *out_priority = static_cast<int32_t>(value);
        *out_kind = NWD_KIND_IMAGE;
        return 0;
    }
    if (h->user_dict == nullptr) return -1;
    if (nwd_stored_text(h, static_cast<int32_t>(id), out, kTextSize) != 0) return -1;
    const int32_t index = static_cast<int32_t>(id - NWD_USER_DN_BASE);
    const int32_t priority = nwud_get_priority_by_dn(index, h->user_dict);
    const int32_t tag = nwud_get_tag_by_dn(index, h->user_dict);
    *out_priority = priority < 0 ? 0 : priority;
    *out_kind = static_cast<uint8_t>(tag < 0 ? 0 : tag);
    return 0;
}

bool already_added(const candidate_buffer* buffer, uint32_t id) {
    for (int32_t i = 0; i < buffer->count; ++i) {
        if (buffer->items[i] != nullptr && buffer->items[i]->dn == id) return true;
    }
    return false;
}

int count_misses(const nwd_collector* c, const vqunicode_t* word) {
    const int32_t len = wchar_len(word);
    int misses = 0;
    for (int32_t i = 0; i < c->input_length && i <= VQ_MAX_INPUT_CODES; ++i) {
        if (i >= len) {
            ++misses;
            continue;
        }
        const key_letters& k = c->precise_results[i];
        bool hit = false;
        for (uint32_t j = 0; j < k.count && j < VQ_KEY_LETTERS_SIZE && !hit; ++j) {
            hit = k.letters[j] == word[i];
        }
        if (!hit) ++misses;
    }
    return misses;
}

// One pass of the learned store for (prev2, context); marks it started and, when the store
// has no further follower, done. The number accepted.
int32_t learned_pass(nwd_handle* h, int32_t context, int32_t wanted, uint32_t* started,
                     uint32_t* done, adaptive_learning_callback callback) {
    nwd_prediction& p = h->prediction;
    const int32_t accepted = nerith_adaptive_learning_search(
        &h->adaptive, p.prev2, context, wanted, *started ? 1 : 0, callback, &p.collector);
    *started = 1;
    if (h->adaptive.position == 0 && !h->adaptive.two_word) *done = 1;
    return accepted;
}

int mark_follower(void* context, uint32_t id) {
    auto* c = static_cast<nwd_collector*>(context);
    nwd_handle* h = c->handle;
    id &= ~static_cast<uint32_t>(VQ_LEARNING_TWO_WORD);
    id &= ~(1u << (h->adaptive.K - 1));
    // Ids beyond a bit map set no bit. User words are marked only for a gesture search.
    if (id >= NWD_USER_DN_BASE) {
        if (h->curve_user_marks == nullptr) return 0;
        bitset_set(h->curve_user_marks, id - NWD_USER_DN_BASE, 1);
        return 1;
    }
    if (id >= h->dn_bit_map->bit_count) return 0;
    bitset_set(h->dn_bit_map, id, 1);
    return 1;
}

}  // namespace

local_candidate_item* nwd_new_candidate(const vqunicode_t* text) {
    const int32_t n = wchar_len(text);
    int32_t split = -1;
    for (int32_t i = 0; i < n && split < 0; ++i) {
        if (text[i] == '#') split = i;
    }
    const int32_t typed = split >= 0 ? split : n;
    auto* item = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
    if (item == nullptr) return nullptr;
    memset(item, 0, sizeof(*item));
    item->word = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (typed + 1)));
    if (item->word != nullptr) {
        memcpy(item->word, text, sizeof(vqunicode_t) * typed);
        item->word[typed] = 0;
    }
    if (split >= 0) {
        const int32_t shown = n - split - 1;
        item->display = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (shown + 1)));
        if (item->display != nullptr) {
            memcpy(item->display, text + split + 1, sizeof(vqunicode_t) * shown);
            item->display[shown] = 0;
        }
    }
    if (item->word == nullptr || (split >= 0 && item->display == nullptr)) {
        nwd_free_local_candidate_item(item);
        return nullptr;
    }
    item->length = static_cast<uint8_t>(typed > 255 ? 255 : typed);
    return item;
}

void nwd_convert_history(const word_history* history, word_history* out) {
    memset(out, 0, sizeof(*out));
    if (history == nullptr) return;
    const uint32_t size = history->history_size < VQ_MAX_HISTORY ? history->history_size
                                                                 : uint32_t{VQ_MAX_HISTORY};
    for (uint32_t i = 0; i < size && out->history_size < VQ_MAX_HISTORY; ++i) {
        const candidate_item& item = history->history_items[i];
        if (item.tag != NWD_KIND_SENTENCE) {
            out->history_items[out->history_size++] = item;
            continue;
        }
        const vqunicode_t* end = item_text_end(&item);
        while (end > item.word && out->history_size < VQ_MAX_HISTORY) {
            const vqunicode_t* start = end;
            while (start > item.word && start[-1] != ' ') --start;
            if (start < end) {
                candidate_item& word = out->history_items[out->history_size++];
                memset(&word, 0, sizeof(word));
                memcpy(word.word, start, sizeof(vqunicode_t) * (end - start));
            }
            end = start > item.word ? start - 1 : start;
        }
    }
}

int32_t nwd_word_id(nwd_handle* h, const candidate_item* item) {
    const int32_t id = nwd_get_dn(h, item, 0, 1);
    return id >= 0 ? id : nwd_get_dn(h, item, 0, 2);
}

void nwd_prediction_setup(nwd_handle* h, const word_history* converted, const nerith_input* input) {
    nwd_prediction& p = h->prediction;
    memset(&p, 0, sizeof(p));
    p.active = 1;
    p.prev = NWD_NO_WORD;
    p.prev2 = -1;
    p.variant = -1;
    const uint32_t size = converted != nullptr ? converted->history_size : 0;
    if (size == 1) {
        const candidate_item& item = converted->history_items[0];
        p.prev2 = NWD_NO_WORD;
        p.prev = nwd_word_id(h, &item);
        if (alph_is_upper(&h->alpha, item.word[0])) {
            candidate_item lowered = item;
            lowered.word[0] = static_cast<vqunicode_t>(alph_to_lower(&h->alpha, item.word[0]));
            lowered.idx = 0xFFFFFFFFu;
            const int32_t lower = nwd_word_id(h, &lowered);
            if (lower >= 0 && lower != p.prev) {
                p.case_variant = 1;
                p.variant = p.prev;
                p.prev = lower;
            }
        }
    } else if (size >= 2) {
        p.prev2 = nwd_word_id(h, &converted->history_items[1]);
        p.prev = nwd_word_id(h, &converted->history_items[0]);
    }
    p.collector.handle = h;
    p.collector.input = input;
    p.collector.filter = input != nullptr ? 1 : 0;
    p.collector.precise_results = input != nullptr ? h->precise_results : nullptr;
    p.collector.input_length = h->input_length;
}

void nwd_prediction_pass(nwd_handle* h, int32_t wanted, adaptive_learning_callback callback) {
    nwd_prediction& p = h->prediction;
    if (!p.active) return;
    if (!p.case_variant) p.a_done = 1;
    p.mark = 0;
    if (wanted < 1) return;
    if (!p.a_done) {
        wanted -= learned_pass(h, p.variant, wanted, &p.a_started, &p.a_done, callback);
        if (wanted <= 0 || !p.a_done) return;
    }
    if (!p.b_done) {
        wanted -= learned_pass(h, p.prev, wanted, &p.b_started, &p.b_done, callback);
        if (wanted <= 0) return;
    }
    if (p.pos_done || h->legacy || !p.b_done) return;
    p.pos_done = 1;
    if (p.case_variant && nwd_pos_of(h, p.variant) != nwd_pos_of(h, p.prev)) {
        nwd_get_pos_words(h, p.variant, callback, &p.collector);
    }
    nwd_get_pos_words(h, p.prev, callback, &p.collector);
}

int nwd_get_pos_words(nwd_handle* h, int32_t dn, adaptive_learning_callback callback,
                      void* collector) {
    const nwd_pos_data& pos = h->pos_data;
    int32_t tag = nwd_pos_of(h, dn);
    if (tag < 0) tag = static_cast<int32_t>(pos.default_pos);
    // A tag from the image beyond the table has no row.
    if (pos.next_words == nullptr || tag >= pos.pos_count) return 0;
    h->prediction.mark = 1;
    const uint32_t* row = pos.next_words + static_cast<uint32_t>(tag) * kPosRowWords;
    for (uint32_t i = 0; i < kPosRowWords && row[i] != kPosRowEnd; ++i) callback(collector, row[i]);
    h->prediction.mark = 0;
    return 0;
}

int nwd_word_fits_input(const nerith_input* input, const vqunicode_t* word) {
    const wd_input& in = input->wd;
    int32_t i = 0;
    for (; i < in.position_count && word[i] != 0; ++i) {
        if (in.choice_counts[i] == 0 || !has_choice(in, i, word[i])) return 0;
    }
    return i >= in.position_count ? 1 : 0;
}

int nwd_add_dn_candidate_item(void* context, uint32_t id) {
    auto* c = static_cast<nwd_collector*>(context);
    nwd_handle* h = c->handle;
    const bool two_word = (id & VQ_LEARNING_TWO_WORD) != 0;
    id &= ~static_cast<uint32_t>(VQ_LEARNING_TWO_WORD);
    const uint32_t store_flag = 1u << (h->adaptive.K - 1);
    const bool id_flag = (id & store_flag) != 0;
    id &= ~store_flag;
    // Ids beyond the bit map read no bit: they cannot pass the filter.
    if (id < NWD_USER_DN_BASE && c->filter && !bitset_get(h->dn_bit_map, id)) return -1;
    // The one-word list repeats followers the two-word list gave already.
    if (already_added(h->candidates, id)) return -1;
    vqunicode_t text[kTextSize];
    int32_t priority = 0;
    uint8_t kind = 0;
    if (follower_text(h, id, text, &priority, &kind) != 0) return -1;
    local_candidate_item* item = nwd_new_candidate(text);
    if (item == nullptr) return -1;
    if (c->filter && !nwd_word_fits_input(c->input, item->word)) {
        nwd_free_local_candidate_item(item);
        return -1;
    }
    item->dn = id;
    item->priority = static_cast<uint16_t>(priority & 0x0FFF);
    item->source = &h->common;
    int result = 1;
    if (c->input == nullptr) {
        item->kind = NWD_KIND_FOLLOWER;
        if (h->prediction.mark) {
            item->flags = CANDIDATE_FLAG_POS_FOLLOWER;
        } else if (!id_flag) {
            item->flags = CANDIDATE_FLAG_INPUT_LENGTH;
        }
    } else {
        item->kind = kind;
        item->flags = static_cast<uint8_t>((item->flags & CANDIDATE_FLAG_CORRECTED) |
                                           CANDIDATE_FLAG_FITTING_FOLLOWER);
        if (c->precise_results != nullptr) {
            const int misses = count_misses(c, item->word);
            item->priority = static_cast<uint16_t>(item->priority | (misses & 0xF) << 12);
            if (misses == 0) {
                h->exact_found = 1;
            } else if (c->input_length == 1 && c->precise_results[0].count != 0) {
                result = 0;
            }
        }
    }
    if (result == 1 && two_word) item->flags |= CANDIDATE_FLAG_TWO_WORD_CONTEXT;
    if (candidate_buffer_add(h->candidates, item) != 0) return -1;
    return result;
}

int nwd_retrieve_next_word(dictionary_handle* handle, const word_history* history,
                           uint32_t request_size, result_page* page) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || page == nullptr) return -1;
    if (h->user_dict != nullptr) nwud_reload(h->user_dict);
    nwd_candidate_buffer_empty(h->candidates);
    word_history converted;
    nwd_convert_history(history, &converted);
    h->input_length = 0;
    nwd_prediction_setup(h, &converted, nullptr);
    nwd_prediction_pass(h, static_cast<int32_t>(request_size), nwd_add_dn_candidate_item);
    h->page_mode = NWD_PAGE_NEXT_WORDS;
    nwd_fill_result(h->candidates, static_cast<int32_t>(request_size), page, 0);
    return 0;
}

int nwd_get_phrase_dn(dictionary_handle* handle, const word_history* history, int32_t max_count) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr) return -1;
    word_history converted;
    nwd_convert_history(history, &converted);
    nwd_prediction_setup(h, &converted, nullptr);
    nwd_prediction_pass(h, max_count, mark_follower);
    return 1;
}
