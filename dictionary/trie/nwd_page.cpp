// Pages of the western dictionary's candidates, and the two reduced searches that collect
// western words for other modules.
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_search.h"
#include "dictionary/wchar_utils.h"

namespace {

// Page tag bits.
constexpr uint32_t kTagTwoWord = 0x1400;
constexpr uint32_t kTagPosFollower = 0x1200;
constexpr uint32_t kTagFitting = 0x1100;
constexpr uint32_t kTagCorrected = 0x1000;
constexpr uint32_t kTagWholeFollower = 9;

constexpr int32_t kPinyinWhole = 0x800;
constexpr int32_t kPinyinLengthStep = 256;
constexpr vqunicode_t kGraveAccent = 0x0060;

uint32_t page_tag(const local_candidate_item* c) {
    uint32_t tag = c->kind;
    if (c->kind == NWD_KIND_FOLLOWER && (c->flags & CANDIDATE_FLAG_INPUT_LENGTH)) {
        tag = kTagWholeFollower;
    }
    if (c->flags & CANDIDATE_FLAG_TWO_WORD_CONTEXT) tag |= kTagTwoWord;
    if ((c->flags & CANDIDATE_FLAG_POS_FOLLOWER) && c->kind == NWD_KIND_FOLLOWER) {
        tag |= kTagPosFollower;
    }
    if (c->flags & CANDIDATE_FLAG_FITTING_FOLLOWER) tag |= kTagFitting;
    if (c->flags & CANDIDATE_FLAG_CORRECTED) tag |= kTagCorrected;
    return tag;
}

// The typed part of a page item: the word's leading units, and the typed letters where the
// word ends early.
void fill_evidence(result_item* out, const local_candidate_item* c, const vqunicode_t* shown,
                   int32_t input_length) {
    memset(out->evidence, 0, sizeof(out->evidence));
    if (input_length < 1) return;
    const int32_t limit = input_length < VQ_EVIDENCE_SIZE - 1 ? input_length : VQ_EVIDENCE_SIZE - 1;
    if (c->kind == NWD_KIND_SENTENCE) {
        int32_t letters = 0;
        int32_t i = 0;
        for (; shown[i] != 0 && letters < limit && i < VQ_EVIDENCE_SIZE - 1; ++i) {
            out->evidence[i] = shown[i];
            if (shown[i] != ' ') ++letters;
        }
    } else {
        for (int32_t i = 0; i < limit && shown[i] != 0; ++i) out->evidence[i] = shown[i];
    }
    const auto* source = reinterpret_cast<const nwd_handle*>(c->source);
    for (int32_t i = limit - 1; i >= 0 && out->evidence[i] == 0; --i) {
        const wd_input* in = source != nullptr ? &source->input.wd : nullptr;
        const bool has = in != nullptr && i < in->position_count && in->choice_counts[i] != 0;
        out->evidence[i] = has ? in->choices[i][0] : static_cast<vqunicode_t>('#');
    }
}

void release_front(candidate_buffer* buffer, int32_t read) {
    for (int32_t i = 0; i < read; ++i) {
        nwd_free_local_candidate_item(buffer->items[i]);
        buffer->items[i] = nullptr;
    }
    memmove(buffer->items, buffer->items + read,
            sizeof(local_candidate_item*) * (buffer->count - read));
    for (int32_t i = buffer->count - read; i < buffer->count; ++i) buffer->items[i] = nullptr;
    buffer->count -= read;
}

void set_all(candidate_buffer* buffer, int32_t from, dictionary_handle* source, uint8_t kind,
             bool score_by_priority) {
    for (int32_t i = from; i < buffer->count; ++i) {
        local_candidate_item* c = buffer->items[i];
        if (c == nullptr) continue;
        c->source = source;
        if (kind != 0) c->kind = kind;
        if (score_by_priority) c->score = nwd_priority_of(c);
    }
}

const vqunicode_t* shown_form(const local_candidate_item* c) {
    return c->display != nullptr ? c->display : c->word;
}

}  // namespace

void nwd_fill_result(candidate_buffer* buffer, int32_t request_size, result_page* page,
                     int32_t input_length) {
    if (request_size < 1 || buffer == nullptr || buffer->count == 0) {
        page->count = 0;
        if (page->spelling_list != nullptr) page->spelling_list->count = 0;
        return;
    }
    int32_t written = 0;
    int32_t read = 0;
    for (; read < buffer->count && written < request_size; ++read) {
        const local_candidate_item* c = buffer->items[read];
        if (c == nullptr) continue;
        const vqunicode_t* shown = shown_form(c);
        if (shown == nullptr || wchar_len(shown) > VQ_WORD_SIZE - 1) continue;
        result_item* out = &page->items[written++];
        out->item.idx = c->dn;
        out->item.tag = page_tag(c);
        out->item.priority = nwd_priority_of(c) & 7;
        memset(out->item.word, 0, sizeof(out->item.word));
        wchar_cpy(out->item.word, shown);
        fill_evidence(out, c, shown, input_length);
        out->source = c->source;
        out->evidence_count = static_cast<uint32_t>(input_length);
    }
    page->count = static_cast<uint16_t>(written);
    release_front(buffer, read);
    if (page->spelling_list != nullptr) page->spelling_list->count = 0;
}

int nwd_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || page == nullptr) return -1;
    if (h->user_dict != nullptr) nwud_reload(h->user_dict);
    if (h->page_mode == NWD_PAGE_SENTENCES) return nwd_sentence_page(h, request_size, page);
    if (h->page_mode == NWD_PAGE_NEXT_WORDS) {
        if (static_cast<uint32_t>(h->candidates->count) < request_size) {
            nwd_prediction_pass(h, static_cast<int32_t>(request_size) - h->candidates->count,
                                nwd_add_dn_candidate_item);
        }
        nwd_fill_result(h->candidates, static_cast<int32_t>(request_size), page, 0);
        return 0;
    }
    if (h->page_mode == NWD_PAGE_CURVE) {
        return nwd_curve_next_page(h, request_size, page);
    }
    if (h->page_mode != NWD_PAGE_SEARCH) return 0;
    h->input.wd.wanted = static_cast<int32_t>(request_size);
    const int32_t before = h->candidates->count;
    const bool prepared = h->user_dict != nullptr &&
                          nwud_prepare_search(&h->input.wd, h->user_dict, 0) == 0;
    while (static_cast<uint32_t>(h->candidates->count) < request_size &&
           h->search_depth < NWD_MAX_DEPTH) {
        ++h->search_depth;
        const int32_t from = h->candidates->count;
        nwd_walk(h, h->search_depth, h->search_depth, NWD_KIND_IMAGE);
        set_all(h->candidates, from, handle, 0, true);
        const int32_t users = h->candidates->count;
        if (prepared) {
            nwud_search(h->candidates, h->search_depth + 1, h->search_depth + 1, 0, h->user_dict);
        }
        set_all(h->candidates, users, handle, 0, true);
    }
    if (h->candidates->count > before) nwd_wd_sort_candidate(h->candidates);
    nwd_fill_result(h->candidates, static_cast<int32_t>(request_size), page,
                    h->input.wd.position_count);
    return 0;
}

int nwd_search_forward_with_buffer(nwd_handle* s, const nerith_input* in, candidate_buffer* buffer,
                                   int32_t penalty) {
    nwd_free_nerith_input(&s->input);
    s->input.wd = in->wd;  // the choices still point into the primary's buffer
    ++s->search_serial;
    s->input.wd.input_id = s->search_serial;
    s->input.wd.attribute_mask = 1;
    s->input.wd.correction_level = 0;
    const int32_t m = s->input.wd.position_count;
    const int32_t start = buffer->count;
    wd_search(s->image, &s->input.wd, buffer, m, m);
    const int32_t exact = buffer->count;
    wd_search(s->image, &s->input.wd, buffer, m + 1, m + 1);
    int32_t kept = exact;
    for (int32_t i = exact; i < buffer->count; ++i) {
        local_candidate_item* c = buffer->items[i];
        if (c != nullptr && c->length == m) {
            buffer->items[kept++] = c;
        } else {
            nwd_free_local_candidate_item(c);
        }
    }
    for (int32_t i = kept; i < buffer->count; ++i) buffer->items[i] = nullptr;
    buffer->count = kept;
    for (int32_t depth = m + 2; buffer->count == start && start < CANDIDATE_BUFFER_MAX &&
                                depth - 1 < NWD_MAX_DEPTH;
         ++depth) {
        wd_search(s->image, &s->input.wd, buffer, depth, depth);
    }
    for (int32_t i = start; i < buffer->count; ++i) {
        local_candidate_item* c = buffer->items[i];
        if (c == nullptr) continue;
        c->source = &s->common;
        c->kind = NWD_KIND_IMAGE;
        const int32_t p = nwd_priority_of(c);
        const int32_t lowered = p > penalty ? p - penalty : 0;
        c->priority = static_cast<uint16_t>((c->priority & 0xF000) | lowered);
    }
    // The primary's choices are not this handle's to free.
    memset(&s->input, 0, sizeof(s->input));
    return 0;
}

int nwd_search_forward_for_pinyin(nwd_handle* h, const dictionary_input* in,
                                  candidate_buffer* buffer, int32_t n) {
    if (nwd_expand_nerith_input(&h->input, in, 1, 1) != 0) return -1;
    wd_input& wd = h->input.wd;
    ++h->search_serial;
    wd.input_id = h->search_serial;
    wd.attribute_mask = 1;
    wd.correction_level = 0;
    nwd_candidate_buffer_empty(h->candidates);
    const bool prepared =
        h->user_dict != nullptr && nwud_prepare_search(&wd, h->user_dict, 0) == 0;
    const int32_t start = buffer->count;
    wd_search(h->image, &wd, buffer, n, n + 1);
    set_all(buffer, start, nullptr, NWD_KIND_IMAGE, false);
    if (prepared) nwud_search(buffer, n, n + 1, 0, h->user_dict);
    const int32_t size = static_cast<int32_t>(in->input_codes_size);
    if (n > 4 && n == size) {
        const int32_t from = buffer->count;
        wd_search(h->image, &wd, buffer, n + 2, 64);
        set_all(buffer, from, nullptr, NWD_KIND_IMAGE, false);
        if (prepared) nwud_search(buffer, n + 2, 64, 0, h->user_dict);
    }
    const int32_t last = wd.position_count - 1;
    const bool grave_last = last >= 0 && wd.choice_counts[last] == 1 && wd.choices[last][0] == kGraveAccent;
    for (int32_t i = start; i < buffer->count; ++i) {
        local_candidate_item* c = buffer->items[i];
        if (c == nullptr) continue;
        const int32_t p = nwd_priority_of(c);
        const int32_t whole = grave_last ? n - 1 : n;
        c->score = c->length == whole ? kPinyinWhole + p
                                      : (c->length < 5 ? c->length : 5) * kPinyinLengthStep + p;
    }
    // Sort only this call's candidates.
    wd_sort_candidates(buffer->count - start, reinterpret_cast<void**>(buffer->items + start),
                       nwd_compare_scores);
    const int32_t found = buffer->count - start;
    int32_t limit = 2;
    if (n == 1 && found >= 3) {
        limit = found;
        for (int32_t i = 2; i < found; ++i) {
            const local_candidate_item* c = buffer->items[start + i];
            if (c != nullptr && wchar_len(shown_form(c)) > 1) {
                limit = i;
                break;
            }
        }
    }
    int32_t kept = start;
    for (int32_t i = start; i < buffer->count; ++i) {
        local_candidate_item* c = buffer->items[i];
        bool keep = c != nullptr && kept - start < limit && nwd_priority_of(c) != 0 && c->kind != 4;
        if (keep && c->length > size) keep = n > 4 && !(in->options & NWD_OPTION_NO_COMPLETION);
        for (int32_t j = start; keep && j < kept; ++j) {
            keep = wchar_cmp(shown_form(buffer->items[j]), shown_form(c)) != 0;
        }
        if (keep) {
            c->source = &h->common;
            buffer->items[kept++] = c;
        } else {
            nwd_free_local_candidate_item(c);
        }
    }
    for (int32_t i = kept; i < buffer->count; ++i) buffer->items[i] = nullptr;
    buffer->count = kept;
    h->page_mode = NWD_PAGE_NONE;
    return 0;
}
