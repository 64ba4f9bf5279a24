// Sentence guessing of the western dictionary: input that matches no word is read as several
// words typed without a break, each split scored by word priorities, corrections and learned
// successions; an input that cannot be split to its end gets its last word completed.
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/sort_search.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_search.h"
#include "dictionary/wchar_utils.h"

namespace {

// Longer inputs are refused by guess_sentence. Together with the completion reach this bounds the
// end positions to 0 to 35, which sizes the arrays of guess_run.
constexpr int32_t kMaxCodes = 32;
constexpr int32_t kMaxEntries = 5;
constexpr int32_t kWordsPerEnd = 10;
constexpr int32_t kMaxText = 64;
constexpr int32_t kWanted = 20;
constexpr int32_t kFollowerSearch = 50;
constexpr int32_t kCompletionReach = 3;
// Cost of a word by its priority 0..7: frequent words are cheap.
constexpr int32_t kWordCost[] = {6000, 3572, 3048, 2566, 2290, 1657, 1185, 529};
// A learned succession stays cheaper than an unlearned one for any rank below 2302, well beyond
// the 50 followers asked for.
constexpr int32_t kLearnedTransition = 264;    // plus the follower's rank
constexpr int32_t kUnlearnedTransition = 2566;
constexpr int32_t kNeverFollowed = 529;        // a word nothing was ever learned after
constexpr uint32_t kOptionSpaces = 0x80;

// One way to read the input up to `end`, as the last word plus a link to the entry before it. The
// counts, the length and the cost cover the whole chain. The last word is found as item `index` of
// the bucket for `end`, so a bucket must keep its order once entries refer to it.
struct guess_entry {
    uint8_t words;
    uint8_t corrected;
    uint8_t learned;
    uint8_t length;
    uint32_t tag;
    int32_t cost;
    uint8_t end;
    uint8_t index;  // of the last word in the bucket of `end`
    const guess_entry* parent;
};

// The best readings that stop at one position, linked by slot numbers from `head`. Entries do not
// move when the order changes. `exact` and `exact_sum` cover the entries whose last word needed no
// correction.
struct guess_state {
    guess_entry entries[kMaxEntries];
    uint8_t head;
    uint8_t count;
    uint8_t exact;
    // The list has no end mark: walks stop after `count` steps, and the link of the last entry
    // means nothing.
    uint8_t next[kMaxEntries];
    int32_t exact_sum;
};

// Everything one guess needs. Buckets and states are indexed by the position where a word or a
// reading ends; position 0 is the start of the sentence.
struct guess_run {
    nwd_handle* h;
    nerith_input input;
    int32_t n;
    uint32_t options;
    candidate_buffer* buckets[kMaxCodes + kCompletionReach + 1];
    guess_state states[kMaxCodes + kCompletionReach + 1];
};

// True when the last word added no correction, whatever came earlier in the chain. The start entry
// has no parent and counts as exact.
bool is_exact(const guess_entry& e) {
    return e.parent == nullptr || e.corrected == e.parent->corrected;
}

void account(guess_state* s, const guess_entry& e, int sign) {
    if (!is_exact(e)) return;
    s->exact = static_cast<uint8_t>(s->exact + sign);
    s->exact_sum += sign * e.cost;
}

// Keeps the five cheapest entries of a state, in ascending cost along the list.
void insert_guess_state(guess_state* s, const guess_entry& e) {
    int32_t prev = -1;
    int32_t before = 0;
    for (int32_t k = s->head, i = 0; i < s->count; k = s->next[k], ++i) {
        // Equal costs do not stop the walk, so of two equal entries the earlier one stays in
        // front.
        if (s->entries[k].cost > e.cost) break;
        prev = k;
        ++before;
    }
    int32_t slot;
    if (before == s->count) {
        // A full state drops an entry that is no cheaper than those it holds.
        if (s->count == kMaxEntries) return;
        slot = s->count++;
    } else if (s->count < kMaxEntries) {
        slot = s->count++;
    } else {
        // The dearest entry leaves: it is the list's last.
        int32_t last = s->head;
        int32_t before_last = -1;
        for (int32_t i = 1; i < s->count; ++i) {
            before_last = last;
            last = s->next[last];
        }
        // The leaving entry must be taken out of the sums before its slot is overwritten. With
        // costs 10, 20, 30, 40 and 50, a new 25 takes over the slot of 50 and the list reads 10,
        // 20, 25, 30, 40.
        account(s, s->entries[last], -1);
        if (before_last >= 0) s->next[before_last] = s->next[last];
        slot = last;
        if (prev == last) prev = before_last;
    }
    s->entries[slot] = e;
    account(s, e, 1);
    if (prev < 0) {
        s->next[slot] = s->count > 1 ? s->head : 0;
        s->head = static_cast<uint8_t>(slot);
    } else {
        s->next[slot] = s->next[prev];
        s->next[prev] = static_cast<uint8_t>(slot);
    }
}

int cmp_final_states(const void* a, const void* b) {
    const auto* x = *static_cast<const guess_entry* const*>(a);
    const auto* y = *static_cast<const guess_entry* const*>(b);
    return x->cost - y->cost;
}

// Orders words by priority less misses, best first: priority 6 with one miss ranks level with a
// clean 5.
int cmp_bucket(const void* a, const void* b) {
    const auto* x = static_cast<const local_candidate_item*>(a);
    const auto* y = static_cast<const local_candidate_item*>(b);
    const int32_t kx = nwd_priority_of(x) - nwd_mismatches_of(x);
    const int32_t ky = nwd_priority_of(y) - nwd_mismatches_of(y);
    return ky - kx;
}

bool letter_hits(const key_letters& k, vqunicode_t c) {
    for (uint32_t i = 0; i < k.count && i < VQ_KEY_LETTERS_SIZE; ++i) {
        if (k.letters[i] == c) return true;
    }
    return false;
}

// Misses of the word against positions s onward, over at most `limit` positions.
int32_t misses_from(const nwd_handle* h, const local_candidate_item* w, int32_t s, int32_t limit) {
    int32_t misses = 0;
    const int32_t len = wchar_len(w->word);
    for (int32_t i = 0; i < len && i < limit && s + i <= VQ_MAX_INPUT_CODES; ++i) {
        const key_letters& typed = h->has_precise ? h->precise_results[s + i]
                                                  : h->correction_results[s + i];
        if (!letter_hits(typed, w->word[i]) && !letter_hits(h->symbol_results[s + i], w->word[i])) {
            ++misses;
        }
    }
    return misses;
}

struct lookup_target {
    candidate_buffer* buffer;
    nwd_handle* h;
};

void add_looked_up(void* data, const char* text, uint32_t dn) {
    auto* t = static_cast<lookup_target*>(data);
    vqunicode_t wide[WD_LOOKUP_TEXT + 1];
    // The text has at least as many bytes as units, so this bound also protects the wide copy.
    if (strlen(text) > WD_LOOKUP_TEXT) return;
    str_to_wstr(wide, text);
    local_candidate_item* item = nwd_new_candidate(wide);
    if (item == nullptr) return;
    uint32_t value = 0;
    // Without a readable value the priority is 0, and guess_step passes over such words.
    if (wd_read_dn_value(t->h->image, dn, 1, &value) != 0) value = 0;
    item->dn = dn;
    item->priority = static_cast<uint16_t>(value & 0x0FFF);
    item->kind = NWD_KIND_IMAGE;
    candidate_buffer_add(t->buffer, item);
}

// Words from start s of lengths a..b into the buckets of their ends (at most `last_end`),
// compared against at most `limit` typed positions.
void guess_collect(guess_run* r, int32_t s, int32_t a, int32_t b, int32_t last_end, int32_t limit,
                   bool wildcard) {
    nwd_handle* h = r->h;
    wd_input in = r->input.wd;
    // `in` is a copy whose choices are shifted, so r->input stays whole for the other starts. For
    // s = 3 and 8 positions, positions 3 to 7 become 0 to 4 and the count is 5.
    for (int32_t i = 0; i + s < r->input.wd.position_count; ++i) {
        in.choices[i] = r->input.wd.choices[i + s];
        in.choice_counts[i] = r->input.wd.choice_counts[i + s];
    }
    in.position_count = r->input.wd.position_count - s;
    in.wanted = kWanted;
    in.attribute_mask = 1;
    in.correction_level = 0;
    in.length_filter = 0;
    in.callback = nullptr;
    in.callback_data = nullptr;
    in.wildcard = 0;
    candidate_buffer* found = nwd_candidate_buffer_get_instance();
    if (found == nullptr) return;
    in.input_id = ++h->search_serial;
    wd_search(h->image, &in, found, a, b);
    for (int32_t i = 0; i < found->count; ++i) {
        if (found->items[i] != nullptr) found->items[i]->kind = NWD_KIND_IMAGE;
    }
    if (h->user_dict != nullptr && nwud_prepare_search(&in, h->user_dict, 1) == 0) {
        // The user dictionary is walked only after a successful preparation for this same shifted
        // input.
        nwud_search(found, a + 1, b + 1, 0, h->user_dict);
    }
    if (wildcard) {
        lookup_target target = {found, h};
        wd_lookup_item items[kWanted];
        memset(items, 0, sizeof(items));
        in.input_id = ++h->search_serial;
        in.length_filter = 1;
        in.wildcard = '*';
        in.callback = add_looked_up;
        in.callback_data = &target;
        wd_lookup_output out = {0, items};
        wd_lookup(h->image, &in, &out);
        // The words arrive through add_looked_up during the lookup; the items themselves are not
        // used and are just released.
        for (int32_t i = 0; i < out.count; ++i) wd_free_lookup_item(&items[i]);
    }
    for (int32_t i = 0; i < found->count; ++i) {
        local_candidate_item* w = found->items[i];
        if (w == nullptr) continue;
        // From here the word belongs to this loop, which hands it to a bucket or frees it.
        found->items[i] = nullptr;
        const int32_t m = misses_from(h, w, s, limit);
        // The misses go into the top four bits above the 12-bit priority: priority 5 with 2 misses
        // is stored as 0x2005.
        w->priority = static_cast<uint16_t>(nwd_priority_of(w) | (m & 0xF) << 12);
        w->source = &h->common;
        const int32_t end = s + w->length;
        // One-letter words need a priority above 2, or they would split nearly any input. A word
        // of length 0 would end where it starts, which would let a state extend itself. The test
        // on `end` must come before the bucket is indexed.
        if ((w->length == 1 && nwd_priority_of(w) <= 2) || w->length == 0 || end > last_end) {
            nwd_free_local_candidate_item(w);
            continue;
        }
        candidate_buffer_add(r->buckets[end], w);
    }
    found->count = 0;
    nwd_candidate_buffer_deinit(found);
}

struct follower_probe {
    uint32_t wanted;
    int32_t rank;
    bool found;
};

// Counts the followers offered before the wanted one: if it comes third, the rank is 2. Returning
// -2 ends the search, 1 asks for the next.
int probe_follower(void* data, uint32_t id) {
    auto* p = static_cast<follower_probe*>(data);
    id &= ~static_cast<uint32_t>(VQ_LEARNING_TWO_WORD);
    if (id == p->wanted) {
        p->found = true;
        return -2;
    }
    ++p->rank;
    return 1;
}

int stop_at_first(void* data, uint32_t) {
    ++*static_cast<int32_t*>(data);
    return -2;
}

// User words count as learned: their successions are not the image's.
bool has_followers(nwd_handle* h, uint32_t dn) {
    if (dn >= NWD_USER_DN_BASE) return true;
    if (!h->has_adaptive) return false;
    int32_t offered = 0;
    nerith_adaptive_learning_search(&h->adaptive, -1, static_cast<int32_t>(dn), 1, 0,
                                    stop_at_first, &offered);
    return offered > 0;
}

// Extends readings that end at s by words from s to e. Positions have to be handled in ascending
// order: each word is at least one long, so the state at s is finished and pointers into it stay
// valid.
void guess_step(guess_run* r, int32_t e) {
    nwd_handle* h = r->h;
    candidate_buffer* bucket = r->buckets[e];
    // The sort must come before any entry stores an index into this bucket.
    vq_qsort(bucket->items, static_cast<uint32_t>(bucket->count), sizeof(local_candidate_item*),
             [](const void* a, const void* b) {
                 return cmp_bucket(*static_cast<const local_candidate_item* const*>(a),
                                   *static_cast<const local_candidate_item* const*>(b));
             });
    for (int32_t i = 0; i < bucket->count && i < kWordsPerEnd; ++i) {
        const local_candidate_item* w = bucket->items[i];
        if (w == nullptr) continue;
        const int32_t len = w->length;
        const int32_t s = e - len;
        const int32_t priority = nwd_priority_of(w);
        const int32_t m = nwd_mismatches_of(w);
        if (s < 0 || priority == 0) continue;
        const bool learned = has_followers(h, w->dn);
        const int32_t tag = nwd_pos_of(h, static_cast<int32_t>(w->dn));
        // Misses may be at most a quarter of the length: none for words up to 3 letters, one for 4
        // to 7. A possessive is used just when something was learned after it.
        if ((!learned && tag == NWD_KIND_POSSESSIVE) || m > len / 4) continue;
        // Misses lower the cost class by a power of two. Priority 6 costs 1185 when clean, drops
        // to class 4 and 2290 with one miss, and to class 2 and 3048 with two.
        int32_t index = priority - (m > 0 ? (1 << m) : 0);
        if (index < 0) index = 0;
        if (index > 7) index = 7;
        const int32_t word_cost = kWordCost[index];
        guess_state& from = r->states[s];
        for (int32_t k = from.head, c = 0; c < from.count; k = from.next[k], ++c) {
            const guess_entry& x = from.entries[k];
            const int32_t t = x.length + len + ((r->options & kOptionSpaces) && s > 0 ? 1 : 0);
            if (t >= kMaxText) continue;
            // At the start of the sentence there is no earlier word; elsewhere it is the last word
            // of the reading being extended.
            const int32_t prev = s == 0 ? NWD_NO_WORD
                                        : static_cast<int32_t>(
                                              r->buckets[x.end]->items[x.index]->dn);
            follower_probe probe = {w->dn, 0, false};
            if (h->has_adaptive) {
                nerith_adaptive_learning_search(&h->adaptive, -1, prev, kFollowerSearch, 0,
                                                probe_follower, &probe);
            }
            // Misses are already held to a quarter of the length, so this test affects just
            // one-letter words, where len / 2 is 0: they are accepted only as a learned follower.
            if (!probe.found && m >= len / 2) continue;
            guess_entry next = {};
            next.words = static_cast<uint8_t>(x.words + 1);
            next.corrected = static_cast<uint8_t>(x.corrected + (m > 0 ? 1 : 0));
            next.learned = static_cast<uint8_t>(x.learned + (probe.found ? 1 : 0));
            next.length = static_cast<uint8_t>(t);
            next.tag = static_cast<uint32_t>(tag);
            // A clean word of priority 6 that has followers and is third in the learned list adds
            // 264 + 2 + 1185 = 1451. With neither succession nor followers learned it adds 2566 +
            // 1185 + 529 = 4280.
            next.cost = x.cost + (probe.found ? kLearnedTransition + probe.rank : kUnlearnedTransition) +
                        word_cost + (learned ? 0 : kNeverFollowed);
            next.end = static_cast<uint8_t>(e);
            next.index = static_cast<uint8_t>(i);
            next.parent = &x;
            insert_guess_state(&r->states[e], next);
        }
    }
}

// Where a split that cannot reach the end is best cut: 0 when no state rates.
int32_t split_point(const guess_run* r) {
    int32_t best = 0;
    int64_t best_rating = 0;
    int32_t rated = 0;
    for (int32_t e = r->n - 1; e >= 2; --e) {
        const guess_state& s = r->states[e];
        if (s.exact == 0) continue;
        // The mean cost of the exact readings is doubled for each rated position further left, so
        // a cut near the end of the input is preferred. A mean of 4000 at the first position beats
        // 2500 at the next, which rates 5000, but loses to 1500, which rates 3000. Positions
        // without exact readings were skipped above, which also keeps the divisor from being 0.
        const int64_t rating = static_cast<int64_t>(s.exact_sum / s.exact) << (rated < 62 ? rated : 62);
        ++rated;
        if (best == 0 || rating < best_rating) {
            best = e;
            best_rating = rating;
        }
    }
    return best;
}

// The entry's text from its chain of words, into out (kMaxText * 2 units).
int32_t build_text(const guess_run* r, const guess_entry* e, vqunicode_t* out, int32_t size) {
    const local_candidate_item* words[kMaxText];
    int32_t count = 0;
    for (const guess_entry* x = e; x != nullptr && x->parent != nullptr && count < kMaxText;
         x = x->parent) {
        words[count++] = r->buckets[x->end]->items[x->index];
    }
    int32_t n = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        const vqunicode_t* shown = words[i]->display != nullptr ? words[i]->display : words[i]->word;
        const bool first = i == count - 1;
        if (!first && (r->options & kOptionSpaces)) {
            if (n + 1 >= size) return -1;
            out[n++] = ' ';
        }
        for (int32_t k = 0; shown[k] != 0; ++k) {
            if (n + 1 >= size) return -1;
            vqunicode_t c = shown[k];
            // Without spaces the words run together as one, so a capital at the start of a later
            // word is lowered.
            if (k == 0 && !first && !(r->options & kOptionSpaces)) {
                c = static_cast<vqunicode_t>(alph_to_lower(&r->h->alpha, c));
            }
            out[n++] = c;
        }
    }
    out[n] = 0;
    return n;
}

// Rejects readings that rest on too little: corrections may not exceed the learned successions or
// half the words, and words without a learned succession need on average two positions each. With
// 5 words and 1 learned, an end of 7 gives 7 / 4 = 1 and fails, while 8 gives 2 and passes. The
// first comparison keeps the divisor above 0.
bool usable(const guess_entry& e) {
    const int32_t w = e.words;
    const int32_t c = e.corrected;
    const int32_t l = e.learned;
    if (w == 0 || c > l || c > w / 2) return false;
    return w <= l || e.end / (w - l) > 1;
}

// `buckets` is the number already created, so a half-built run can be released too. The run itself
// is freed by the caller.
void release_run(guess_run* r, int32_t buckets) {
    for (int32_t i = 0; i < buckets; ++i) nwd_candidate_buffer_deinit(r->buckets[i]);
    nwd_free_nerith_input(&r->input);
}

}  // namespace

// Writes up to max_results sentences to `items`, cheapest first, and returns their number, or -1
// for an empty or too long input and when the run cannot be set up.
int guess_sentence(nwd_handle* h, const dictionary_input* input, int32_t max_results,
                   local_candidate_item* items, uint32_t options) {
    const int32_t n = static_cast<int32_t>(input->input_codes_size);
    if (n == 0 || n > kMaxCodes) return -1;
    auto* r = static_cast<guess_run*>(nerith_malloc(sizeof(guess_run)));
    if (r == nullptr) return -1;
    memset(r, 0, sizeof(*r));
    r->h = h;
    r->n = n;
    r->options = options;
    if (nwd_expand_nerith_input(&r->input, input, 0, 1) != 0) {
        release_run(r, 0);
        nerith_free(r);
        return -1;
    }
    const int32_t bucket_count = n + kCompletionReach + 1;
    for (int32_t i = 0; i < bucket_count; ++i) {
        r->buckets[i] = nwd_candidate_buffer_get_instance();
        if (r->buckets[i] == nullptr) {
            release_run(r, i);
            nerith_free(r);
            return -1;
        }
    }
    // The search grows from one entry at position 0 with cost 0, no words and no parent.
    guess_state& start = r->states[0];
    start.count = 1;
    start.entries[0].tag = h->pos_data.start_pos;
    account(&start, start.entries[0], 1);

    // All starts are collected first, because the bucket of an end gathers words from every
    // earlier start and is sorted just once.
    for (int32_t s = 0; s < n; ++s) guess_collect(r, s, 1, n - s, n, n - s, true);
    for (int32_t e = 1; e <= n; ++e) guess_step(r, e);

    int32_t last = n;
    // Completion is tried when no reading reaches the end with a clean last word and the input has
    // at least 3 codes.
    const int32_t b = r->states[n].exact == 0 && n - 1 > 1 ? split_point(r) : 0;
    if (b > 1) {
        // Searches words that begin at the cut and run 1 to 3 letters past the input. With n = 10
        // and b = 7 these have 4 to 6 letters and end at 11 to 13, and 3 of their letters are
        // compared.
        guess_collect(r, b, n - b + 1, n - b + kCompletionReach, n + kCompletionReach, n - b, false);
        for (int32_t e = n + 1; e <= n + kCompletionReach; ++e) {
            if (r->buckets[e]->count > 0) last = e;
        }
        for (int32_t e = n + 1; e <= last; ++e) guess_step(r, e);
    }

    const guess_entry* finals[(kMaxCodes + kCompletionReach + 1) * kMaxEntries];
    uint32_t count = 0;
    // Readings that end at the input's end compete by cost with those that were completed.
    for (int32_t e = n; e <= last; ++e) {
        const guess_state& s = r->states[e];
        for (int32_t k = s.head, c = 0; c < s.count; k = s.next[k], ++c) finals[count++] = &s.entries[k];
    }
    vq_qsort(finals, count, sizeof(finals[0]), cmp_final_states);
    int32_t filled = 0;
    for (uint32_t i = 0; i < count && filled < max_results; ++i) {
        const guess_entry& e = *finals[i];
        if (!usable(e)) continue;
        vqunicode_t text[kMaxText * 2];
        const int32_t units = build_text(r, &e, text, kMaxText * 2);
        if (units <= 0) continue;
        local_candidate_item& out = items[filled];
        out.word = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (units + 1)));
        if (out.word == nullptr) break;
        memcpy(out.word, text, sizeof(vqunicode_t) * (units + 1));
        // Both fields share one allocation, so whoever releases the item must free it once.
        out.display = out.word;
        out.dn = 0xFFFFFFFFu;
        out.score = 0x7FFFFFFF - e.cost;
        // Takes the spaces between the words out again: 3 words with a length of 12 give 10.
        const int32_t length = e.length - ((options & kOptionSpaces) ? e.words - 1 : 0);
        out.length = static_cast<uint8_t>(length < 0 ? 0 : length);
        out.priority = 7;
        out.flags = 0;
        out.kind = NWD_KIND_SENTENCE;
        out.source = &h->common;
        ++filled;
    }
    // The finals and their parents point into the run, so it can go just after the texts have been
    // copied.
    release_run(r, bucket_count);
    nerith_free(r);
    return filled;
}
