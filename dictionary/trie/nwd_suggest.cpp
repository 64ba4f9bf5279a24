// Spelling suggestions of the western dictionary: the word under the cursor, its bounds, and
// the words whose gesture traces lie close to its own, or else the dictionary words one edit
// away and the learned followers of the words before it that are one or two edits away.
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/sort_search.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr int32_t kMaxWord = 16;
constexpr int32_t kMaxInsertLength = 15;  // longer words get no insertions
constexpr int32_t kGrowth = 20;
constexpr int32_t kCandidatesPerResult = 4;
constexpr int32_t kMaxFollowerEdits = 2;
constexpr int32_t kApostropheSlots = 2;  // before the last or the last but one unit
constexpr uint32_t kGestureOption = 0x01;

struct suggestion_set {
    candidate_item* items;
    int32_t count;
    int32_t capacity;
};

int32_t edit_distance(const vqunicode_t* a, int32_t n, const vqunicode_t* b, int32_t m) {
    int32_t row[VQ_WORD_SIZE + 1];
    for (int32_t j = 0; j <= m; ++j) row[j] = j;
    for (int32_t i = 1; i <= n; ++i) {
        int32_t diagonal = row[0];
        row[0] = i;
        for (int32_t j = 1; j <= m; ++j) {
            const int32_t above = row[j];
            int32_t best = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            if (above + 1 < best) best = above + 1;
            if (row[j - 1] + 1 < best) best = row[j - 1] + 1;
            row[j] = best;
            diagonal = above;
        }
    }
    return row[m];
}

int cmp_priority(const void* a, const void* b) {
    return static_cast<const candidate_item*>(b)->priority -
           static_cast<const candidate_item*>(a)->priority;
}

bool on_page(const result_page* page, const vqunicode_t* word) {
    for (uint16_t i = 0; i < page->count; ++i) {
        if (wchar_cmp(page->items[i].item.word, word) == 0) return true;
    }
    return false;
}

void add_result(nwd_handle* h, result_page* page, const candidate_item& item,
                const vqunicode_t* typed) {
    result_item* out = &page->items[page->count++];
    memset(out, 0, sizeof(*out));
    out->item = item;
    wchar_cpy(out->evidence, typed);  // at most 16 units
    out->evidence_count = static_cast<uint32_t>(wchar_len(typed));
    out->source = &h->common;
}

// The word ending before `end` (non-word units skipped): its start, or -1.
int32_t word_before(const vqunicode_t* text, int32_t end, int32_t* out_end) {
    while (end > 0 && !nwd_is_word_char(text, end - 1)) --end;
    if (end == 0) return -1;
    int32_t start = end;
    while (start > 0 && nwd_is_word_char(text, start - 1)) --start;
    *out_end = end;
    return start;
}

}  // namespace

void nwd_restore_case(nwd_handle* h, vqunicode_t* out, const vqunicode_t* typed) {
    int32_t first_lower = -1;
    for (int32_t i = 0; typed[i] != 0 && first_lower < 0; ++i) {
        if (alph_is_lower(&h->alpha, typed[i])) first_lower = i;
    }
    if (first_lower == 1 && alph_is_upper(&h->alpha, typed[0])) {
        out[0] = static_cast<vqunicode_t>(alph_to_upper(&h->alpha, out[0]));
    } else if (first_lower < 0) {
        to_upper_word(out);
    }
}

namespace {

// 0 taken or passed over, 1 when the set is full, -1 without memory.
int nwd_collect_suggestion(nwd_handle* h, suggestion_set* set, int32_t max,
                           const vqunicode_t* typed, const vqunicode_t* candidate) {
    if (set->count >= max) return 1;
    candidate_item item = nwd_item_of(candidate, wchar_len(candidate));
    int32_t dn = nwd_get_dn(h, &item, 0, 0);
    if (dn < 0) {
        alph_to_lower_word(&h->alpha, item.word);
        if (wchar_cmp(item.word, typed) == 0) return 0;
        dn = nwd_get_dn(h, &item, 0, 0);
        if (dn < 0) return 0;
    }
    // Edits of different kinds often reach the same word.
    for (int32_t i = 0; i < set->count; ++i) {
        if (set->items[i].idx == static_cast<uint32_t>(dn)) return 0;
    }
    if (set->count == set->capacity) {
        auto* grown = static_cast<candidate_item*>(
            nerith_realloc(set->items, sizeof(candidate_item) * (set->capacity + kGrowth)));
        if (grown == nullptr) return -1;
        set->items = grown;
        set->capacity += kGrowth;
    }
    item.idx = static_cast<uint32_t>(dn);
    if (dn < NWD_USER_DN_BASE) {
        uint32_t value = 0;
        if (wd_read_dn_value(h->image, static_cast<uint32_t>(dn), 1, &value) != 0) value = 0;
        item.priority = static_cast<int32_t>(value);
        item.tag = NWD_KIND_IMAGE;
    } else {
        const int32_t priority = nwud_get_priority_by_dn(dn - NWD_USER_DN_BASE, h->user_dict);
        const int32_t tag = nwud_get_tag_by_dn(dn - NWD_USER_DN_BASE, h->user_dict);
        item.priority = priority < 0 ? 0 : priority;
        item.tag = static_cast<uint32_t>(tag < 0 ? 0 : tag);
    }
    set->items[set->count++] = item;
    return set->count >= max ? 1 : 0;
}

// The typed word (L units) with c inserted before unit i.
void insert_unit(vqunicode_t* out, const vqunicode_t* typed, int32_t L, int32_t i, vqunicode_t c) {
    memcpy(out, typed, sizeof(vqunicode_t) * i);
    out[i] = c;
    memcpy(out + i + 1, typed + i, sizeof(vqunicode_t) * (L - i + 1));
}

// Words one insertion, deletion, transposition or substitution away: -1 without memory.
int collect_edits(nwd_handle* h, suggestion_set* set, int32_t max, const vqunicode_t* typed) {
    const int32_t L = wchar_len(typed);
    const alphabet& a = h->alpha;
    vqunicode_t w[VQ_WORD_SIZE];
    for (int32_t i = 0; i <= L; ++i) {
        if (L < kMaxInsertLength) {
            int r = 0;
            for (int32_t k = 0; k < a.letter_count && r == 0; ++k) {
                insert_unit(w, typed, L, i, a.letters[k]);
                r = nwd_collect_suggestion(h, set, max, typed, w);
            }
            if (r == 0 && (i == L - 1 || i == L - 2)) {
                insert_unit(w, typed, L, i, '\'');
                r = nwd_collect_suggestion(h, set, max, typed, w);
            }
            if (r < 0) return -1;
        }
        if (i < L && L > 1) {
            memcpy(w, typed, sizeof(vqunicode_t) * i);
            memcpy(w + i, typed + i + 1, sizeof(vqunicode_t) * (L - i));
            const int r = nwd_collect_suggestion(h, set, max, typed, w);
            if (r != 0) return r < 0 ? -1 : 0;
        }
        if (i < L - 1 && typed[i] != typed[i + 1]) {
            wchar_cpy(w, typed);
            w[i] = typed[i + 1];
            w[i + 1] = typed[i];
            const int r = nwd_collect_suggestion(h, set, max, typed, w);
            if (r != 0) return r < 0 ? -1 : 0;
        }
        if (i < L) {
            int r = 0;
            wchar_cpy(w, typed);
            for (int32_t k = 0; k < a.letter_count && r == 0; ++k) {
                if (a.letters[k] == typed[i]) continue;
                w[i] = a.letters[k];
                r = nwd_collect_suggestion(h, set, max, typed, w);
            }
            if (r == 0 && alph_is_lower(&a, typed[i])) {
                w[i] = static_cast<vqunicode_t>(alph_to_upper(&a, typed[i]));
                r = nwd_collect_suggestion(h, set, max, typed, w);
            }
            if (r < 0) return -1;
        }
    }
    return 0;
}

// A large dictionary can fill the collection with edits of the first units before the
// apostrophe forms near the end are tried ("its" would never reach "it's"): once full, those
// forms are tried on room of their own. -1 without memory.
int collect_apostrophes(nwd_handle* h, suggestion_set* set, int32_t max, const vqunicode_t* typed) {
    const int32_t L = wchar_len(typed);
    if (set->count < max || L >= kMaxInsertLength) return 0;
    vqunicode_t w[VQ_WORD_SIZE];
    for (int32_t i = L > 2 ? L - 2 : 0; i < L; ++i) {
        insert_unit(w, typed, L, i, '\'');
        if (nwd_collect_suggestion(h, set, max + kApostropheSlots, typed, w) < 0) return -1;
    }
    return 0;
}

// The edits by priority. The apostrophe forms collected apart (from `apart` on) join them
// after the words of their own priority and leave the order of the rest as it was.
void add_edit_results(nwd_handle* h, suggestion_set* set, int32_t apart, const vqunicode_t* typed,
                      bool typed_known, uint32_t max_count, result_page* page) {
    vq_qsort(set->items, static_cast<uint32_t>(apart), sizeof(candidate_item), cmp_priority);
    vq_isort(set->items + apart, static_cast<uint32_t>(set->count - apart), sizeof(candidate_item),
             cmp_priority);
    int32_t i = 0;
    int32_t j = apart;
    while ((i < apart || j < set->count) && page->count < max_count) {
        const bool from_apart =
            j < set->count && (i == apart || set->items[j].priority > set->items[i].priority);
        candidate_item item = set->items[from_apart ? j++ : i++];
        if (!typed_known) {
            nwd_restore_case(h, item.word, typed);
            if (wchar_cmp(item.word, typed) == 0) continue;
        }
        add_result(h, page, item, typed);
    }
}

// Dictionary words one edit away: 0, or -1 without memory.
int add_edit_suggestions(nwd_handle* h, const vqunicode_t* typed, bool typed_known,
                         uint32_t max_count, result_page* page) {
    suggestion_set set = {nullptr, 0, 0};
    const int32_t max = kCandidatesPerResult * static_cast<int32_t>(max_count);
    int result = collect_edits(h, &set, max, typed);
    const int32_t apart = set.count;
    if (result == 0) result = collect_apostrophes(h, &set, max, typed);
    if (result == 0) add_edit_results(h, &set, apart, typed, typed_known, max_count, page);
    nerith_free(set.items);
    return result;
}

// The gesture search on the typed word's ideal trace, for a dictionary word only (tried
// lower-cased when not found as typed).
void add_gesture_suggestions(nwd_handle* h, const word_history& context, const vqunicode_t* typed,
                             uint32_t max_count, result_page* page) {
    candidate_item word = nwd_item_of(typed, wchar_len(typed));
    bool lowered = false;
    if (nwd_get_dn(h, &word, 0, 0) < 0) {
        alph_to_lower_word(&h->alpha, word.word);
        lowered = true;
        if (nwd_get_dn(h, &word, 0, 0) < 0) return;
    }
    const int result = nwd_curve_suggestions(h, &context, word.word, max_count, page);
    h->page_mode = NWD_PAGE_DONE;
    if (result != 0) return;
    for (uint16_t i = 0; i < page->count; ++i) {
        result_item* out = &page->items[i];
        wchar_cpy(out->evidence, typed);  // at most 16 units
        out->evidence_count = static_cast<uint32_t>(wchar_len(typed));
        if (lowered) nwd_restore_case(h, out->item.word, typed);
    }
}

void add_followers(nwd_handle* h, const word_history& context, const vqunicode_t* typed,
                   bool typed_known, uint32_t max_count, result_page* page) {
    const int32_t prev = context.history_size > 0 ? nwd_get_dn(h, &context.history_items[0], 0, 0)
                                                  : NWD_NO_WORD;
    const int32_t prev2 = context.history_size > 1
                              ? nwd_get_dn(h, &context.history_items[1], 0, 0)
                              : NWD_NO_WORD;
    nwd_candidate_buffer_empty(h->candidates);
    memset(&h->prediction, 0, sizeof(h->prediction));
    h->prediction.collector.handle = h;
    if (h->has_adaptive && prev >= 0) {
        nerith_adaptive_learning_search(&h->adaptive, prev2, prev,
                                        kCandidatesPerResult * static_cast<int32_t>(max_count), 0,
                                        nwd_add_dn_candidate_item, &h->prediction.collector);
    }
    const int32_t L = wchar_len(typed);
    for (int32_t i = 0; i < h->candidates->count && page->count < max_count; ++i) {
        const local_candidate_item* c = h->candidates->items[i];
        if (c == nullptr) continue;
        const vqunicode_t* shown = c->display != nullptr ? c->display : c->word;
        const int32_t n = wchar_len(shown);
        if (n > VQ_WORD_SIZE - 1 || wchar_cmp(shown, typed) == 0) continue;
        const int32_t d = edit_distance(shown, n, typed, L);
        if (d < 1 || d > kMaxFollowerEdits) continue;
        candidate_item item = nwd_item_of(shown, n);
        if (!typed_known) nwd_restore_case(h, item.word, typed);
        if (on_page(page, item.word)) continue;
        item.tag = c->kind;
        item.priority = nwd_priority_of(c);
        item.idx = c->dn;
        add_result(h, page, item, typed);
    }
    nwd_candidate_buffer_empty(h->candidates);
}

}  // namespace

int nwd_get_suggestions(dictionary_handle* handle, const vqunicode_t* text, int32_t position,
                        uint32_t max_count, int32_t* begin, int32_t* end, result_page* page,
                        uint32_t options) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || text == nullptr || page == nullptr || begin == nullptr || end == nullptr) {
        return -1;
    }
    *begin = -1;
    *end = -1;
    page->count = 0;
    h->page_mode = NWD_PAGE_NONE;
    if (h->user_dict != nullptr) nwud_reload(h->user_dict);
    const int32_t len = wchar_len(text);
    int32_t p = position < len ? position : len;
    if (p >= len || (p > 0 && !nwd_is_word_char(text, p))) --p;
    if (p < 0 || !nwd_is_word_char(text, p)) return -1;
    int32_t first = p;
    while (first > 0 && nwd_is_word_char(text, first - 1)) --first;
    int32_t last = p;
    while (last + 1 < len && nwd_is_word_char(text, last + 1)) ++last;
    const int32_t L = last - first + 1;
    if (L > kMaxWord) return -1;

    vqunicode_t typed[kMaxWord + 1];
    memcpy(typed, text + first, sizeof(vqunicode_t) * L);
    typed[L] = 0;
    word_history context = {};
    int32_t before_end = 0;
    int32_t before = word_before(text, first, &before_end);
    while (before >= 0 && context.history_size < 2 && before_end - before <= kMaxWord) {
        context.history_items[context.history_size++] = nwd_item_of(text + before, before_end - before);
        before = word_before(text, before, &before_end);
    }

    if ((options & kGestureOption) != 0 && h->curve != nullptr && max_count > 0) {
        add_gesture_suggestions(h, context, typed, max_count, page);
    }
    const candidate_item typed_item = nwd_item_of(typed, L);
    const bool typed_known = nwd_get_dn(h, &typed_item, 0, 0) >= 0;
    if (page->count == 0 && max_count > 0 &&
        add_edit_suggestions(h, typed, typed_known, max_count, page) != 0) {
        return -1;
    }
    if (page->count < max_count) add_followers(h, context, typed, typed_known, max_count, page);
    if (page->count > 0) {
        *begin = first;
        *end = last;
    }
    return 0;
}
