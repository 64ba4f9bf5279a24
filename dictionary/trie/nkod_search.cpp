/*
 * Turns typed jamo into Korean word candidates, completes the words last entered, and offers words
 * learned to follow them. Each entry point fills the candidate buffer of the handle and then
 * copies it to the caller's page through fill_page. The handle carries the state between calls:
 * the expanded input, the remaining candidates, the key length searched so far, and a mode saying
 * which kind of request filled the buffer. A request for a further page depends on that state, so
 * it continues whatever request came last. Dictionary searches run on key letters, so jamo or
 * Hangul text is converted to keys before the image and the user dictionary are walked.
 */
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nkod_handle.h"
#include "dictionary/trie/nkod_hangul.h"
#include "dictionary/trie/nwud_search.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr int32_t kMaxDepth = NKOD_MAX_DEPTH;
constexpr int32_t kDepthStep = 5;    // key lengths searched beyond the input at once
constexpr int32_t kLengthBonus = 8;  // a word as long as the input
constexpr int32_t kComposedPriority = 7;
constexpr int32_t kMismatchCost = 2;
constexpr int32_t kAssociationWeight = 8;  // per matched unit of the history
constexpr int32_t kMaxAssociation = 16;    // units of the history an association looks at
// The low seven bits of an item's flags hold its length bonus; the top bit is kept when the bonus
// is rewritten.
constexpr uint8_t kBonusMask = 0x7F;
constexpr int kStoredTextBytes = 255;

// The cast is valid just for a handle whose type field says Korean, so the type is tested first.
// The entry points turn the null result into -1.
nkod_handle* as_korean(dictionary_handle* handle) {
    if (handle == nullptr || handle->dictionary_type != VQ_DICTIONARY_TYPE_KOREAN) return nullptr;
    return reinterpret_cast<nkod_handle*>(handle);
}

// Image words then user words of key lengths a..b; the image's new ones get kind 2.
void search_both(nkod_handle* h, int32_t a, int32_t b) {
    // Image results are appended after the items already present. Remembering the old count keeps
    // the loop from retagging earlier ones, such as the composed candidate of nkod_search.
    const int32_t before = h->candidates->count;
    wd_search(h->image, &h->input.wd, h->candidates, a, b);
    for (int32_t i = before; i < h->candidates->count; ++i) {
        if (h->candidates->items[i] != nullptr) h->candidates->items[i]->kind = NKOD_KIND_IMAGE;
    }
    // The user dictionary has to be prepared for the current input first. The callers do that with
    // nwud_prepare_search before they come here.
    if (h->user_dict != nullptr) nwud_search(h->candidates, a, b, 0, h->user_dict);
}

// Frees the items from `from` on and cuts the buffer there. A `from` at or past the count changes
// nothing.
void drop_from(candidate_buffer* buffer, int32_t from) {
    for (int32_t i = from; i < buffer->count; ++i) {
        nwd_free_local_candidate_item(buffer->items[i]);
        buffer->items[i] = nullptr;
    }
    if (from < buffer->count) buffer->count = from;
}

// Gives freshly found items their source and length. The length counts key letters, one per typed
// position, which is what lets set_bonuses compare it with position_count. An item without a word
// gets 0.
void set_new(nkod_handle* h, int32_t from) {
    for (int32_t i = from; i < h->candidates->count; ++i) {
        local_candidate_item* c = h->candidates->items[i];
        if (c == nullptr) continue;
        c->source = &h->common;
        c->length = static_cast<uint8_t>(c->word != nullptr ? wchar_len(c->word) : 0);
    }
}

void set_bonuses(nkod_handle* h) {
    const int32_t positions = h->input.wd.position_count;
    for (int32_t i = 0; i < h->candidates->count; ++i) {
        local_candidate_item* c = h->candidates->items[i];
        if (c == nullptr) continue;
        // The old bonus is cleared before the new one is set, so running this again over items
        // left from an earlier page does not add up. With 4 typed positions a word of 4 keys gets
        // 8 and a word of 5 keys gets 0.
        c->flags = static_cast<uint8_t>((c->flags & ~kBonusMask) |
                                        (c->length == positions ? kLengthBonus : 0));
    }
}

// Counts typed positions whose first choice differs from the word's key letter. A word that ends
// early misses at each remaining position: 4 typed keys against a matching word of 3 give 1.
// Letters of the word beyond the input cost nothing.
int32_t mismatches(const nkod_handle* h, const local_candidate_item* c) {
    int32_t m = 0;
    const int32_t word_length = c->word != nullptr ? wchar_len(c->word) : 0;
    for (int32_t i = 0; i < h->input.wd.position_count; ++i) {
        const vqunicode_t typed = h->input.wd.choices[i][0];
        if (i >= word_length || c->word[i] != typed) ++m;
    }
    return m;
}

void score_and_sort(nkod_handle* h) {
    for (int32_t i = 0; i < h->candidates->count; ++i) {
        local_candidate_item* c = h->candidates->items[i];
        if (c == nullptr) continue;
        // Only the low 12 bits are the priority; the rest of the field must not leak into the
        // score.
        const int32_t priority = c->priority & 0x0FFF;
        const int32_t bonus = c->flags & kBonusMask;
        const int32_t m = c->kind == NKOD_KIND_ASSOCIATION ? 0 : mismatches(h, c);
        if (c->kind == NKOD_KIND_ASSOCIATION) {
            // The length of an association is the number of history units it matched, so longer
            // context dominates: 3 units with priority 5 give 29, while 2 units need priority 13
            // to reach the same score.
            c->score = c->length * kAssociationWeight + priority;
        } else if (m > 0) {
            // A word with misses keeps a quarter of its bonus and pays 2 per miss. Priority 5 with
            // bonus 8 and one miss gives 2 + 5 - 2 = 5, against 13 for the same word without a
            // miss.
            c->score = (bonus >> 2) + priority - kMismatchCost * m;
        } else {
            c->score = priority + bonus;
        }
    }
    // fill_page reads the buffer from the front, so the sort has to come after every score is set.
    nwd_wd_sort_candidate(h->candidates);
}

// The shown form: the Hangul word, or for an entry without keys the text after its '#'.
const vqunicode_t* shown_form(const local_candidate_item* c) {
    if (c->display != nullptr) return c->display;
    if (c->word != nullptr && c->word[0] == '#') return c->word + 1;
    return c->word;
}

// The leading syllables the typed jamo cover, then the part of the next one still typed.
void search_evidence(const nkod_handle* h, const vqunicode_t* shown, vqunicode_t* out) {
    int32_t remaining = h->input.wd.position_count;
    int n = 0;
    // The bound on n leaves one unit for the terminator.
    for (const vqunicode_t* p = shown; *p != 0 && remaining > 0 && n < VQ_EVIDENCE_SIZE - 1; ++p) {
        vqunicode_t jamo[NKOD_MAX_SYLLABLE_JAMO];
        int count = nkod_decompose_syllable(*p, jamo);
        // A character that does not decompose into jamo counts as one typed position.
        if (count == 0) {
            jamo[0] = *p;
            count = 1;
        }
        if (count <= remaining) {
            out[n++] = *p;
            remaining -= count;
            continue;
        }
        vqunicode_t composed[NKOD_MAX_SYLLABLE_JAMO + 1];
        // At this point `remaining` is at least 1 and less than the syllable's jamo count, so just
        // a leading part of the syllable is composed. It ends the evidence, since no typed jamo
        // are left.
        if (nkod_compose_jamo(jamo, remaining, composed) > 0) out[n++] = composed[0];
        break;
    }
    out[n] = 0;
}

// Moves up to `request` candidates from the front of the buffer to the page. `read` counts the
// slots passed, including empty ones and items the page did not take, while `written` counts what
// the page holds. candidate_page_close needs both to settle the buffer and the page.
void fill_page(nkod_handle* h, uint32_t request, result_page* page) {
    candidate_buffer* buffer = h->candidates;
    int32_t written = 0;
    int32_t read = 0;
    for (; read < buffer->count && static_cast<uint32_t>(written) < request; ++read) {
        local_candidate_item* c = buffer->items[read];
        if (c == nullptr) continue;
        const vqunicode_t* shown = shown_form(c);
        result_item* out = candidate_page_take(page, &written, shown);
        // An item the page does not take uses up a slot of the buffer but none of the request, so
        // the loop goes on to the next one.
        if (out == nullptr) continue;
        if (h->mode == NKOD_MODE_SEARCH) {
            search_evidence(h, shown, out->evidence);
            out->evidence_count = static_cast<uint32_t>(h->input.wd.position_count);
        } else if (h->mode == NKOD_MODE_ASSOCIATION && c->word != nullptr) {
            // For an association, find_association has put the matched history text into `word`,
            // and that text is the evidence. It is cut to leave a unit free at the end.
            wchar_ncpy(out->evidence, c->word, wchar_len(c->word) < VQ_EVIDENCE_SIZE - 1
                                                   ? wchar_len(c->word)
                                                   : VQ_EVIDENCE_SIZE - 1);
        }
        out->item.idx = c->dn;
        out->item.priority = c->priority & 0x0FFF;
        // add_follower leaves the kind at 0, so the tag of a follower comes from the mode instead.
        out->item.tag = h->mode == NKOD_MODE_FOLLOWERS ? static_cast<uint32_t>(NKOD_TAG_FOLLOWER) : c->kind;
        out->source = &h->common;
    }
    candidate_page_close(buffer, page, written, read);
}

// Positions of one key letter each over `keys`, held in the input's own buffer.
int set_key_input(nkod_handle* h, const vqunicode_t* keys, int n) {
    // The old input goes first, so a failed copy leaves the handle with an emptied input. The
    // choices point into choice_buffer and are valid just as long as that buffer lives.
    nwd_free_nerith_input(&h->input);
    h->input.choice_buffer = candidate_copy_units(keys, n);
    if (h->input.choice_buffer == nullptr) return -1;
    h->input.choice_buffer_length = static_cast<uint16_t>(n);
    h->input.wd.position_count = n;
    for (int i = 0; i < n; ++i) {
        h->input.wd.choices[i] = h->input.choice_buffer + i;
        // One choice per position: the history text is searched as it stands, without
        // alternatives.
        h->input.wd.choice_counts[i] = 1;
    }
    return 0;
}

// Appends the words whose shown form begins with `text` and goes on after it. The text is turned
// into key letters, the dictionaries are searched by key, and the results are then filtered by
// their Hangul. Items already in the buffer stay, so the results of several texts can pile up.
// Returns -1 when the text has no keys or memory runs out.
int find_association(nkod_handle* h, const vqunicode_t* text, int n) {
    vqunicode_t keys[NKOD_MAX_KEYS + 1];
    const int key_count = nkod_word_keys(text, keys);
    if (key_count < 0 || set_key_input(h, keys, key_count) != 0) return -1;
    h->input.wd.input_id = ++h->search_counter;
    h->depth = key_count;
    if (h->user_dict != nullptr) nwud_prepare_search(&h->input.wd, h->user_dict, 0);
    const int32_t from = h->candidates->count;
    search_both(h, key_count + 1, kMaxDepth);
    int32_t kept = from;
    // Compacts the new items in place. `kept` never passes i, so a write cannot hit an unread
    // slot, and each slot is emptied as it is read so that no item is referenced twice.
    for (int32_t i = from; i < h->candidates->count; ++i) {
        local_candidate_item* c = h->candidates->items[i];
        h->candidates->items[i] = nullptr;
        if (c == nullptr) continue;
        // Matching keys are not enough: the shown form itself must start with the text and be
        // longer, or there would be nothing left to offer.
        const bool match = c->display != nullptr && wchar_len(c->display) > n &&
                           wchar_ncmp(c->display, text, n) == 0;
        // A failed copy is treated like a word that does not match; the item is dropped and the
        // loop continues.
        vqunicode_t* word = match ? candidate_copy_units(text, n) : nullptr;
        if (word == nullptr) {
            nwd_free_local_candidate_item(c);
            continue;
        }
        // Shifts the rest of the word to the front, terminator included, so the item shows just
        // what is still to be added. A text of 2 units in a word of 5 moves 3 + 1 units.
        memmove(c->display, c->display + n,
                sizeof(vqunicode_t) * static_cast<size_t>(wchar_len(c->display) - n + 1));
        // `word` and `display` may be the same allocation; freeing it then would destroy the text
        // just shifted.
        if (c->word != c->display) nerith_free(c->word);
        c->word = word;
        c->kind = NKOD_KIND_ASSOCIATION;
        // Here the length is the number of matched history units, which score_and_sort multiplies
        // by kAssociationWeight.
        c->length = static_cast<uint8_t>(n);
        c->source = &h->common;
        h->candidates->items[kept++] = c;
    }
    h->candidates->count = kept;
    h->depth = kMaxDepth;
    return 0;
}

// Callback of the learning search: turns one learned id into a candidate, with `context` being the
// Korean handle. Returns 0 once the item has been passed to the buffer and -1 when the id yields
// no word or memory runs out.
int add_follower(void* context, uint32_t id) {
    auto* h = static_cast<nkod_handle*>(context);
    // The id carries a flag beside the word number. It has to be masked off before the number is
    // compared with NWD_USER_DN_BASE, which separates image words from user words.
    const bool two_word = (id & VQ_LEARNING_TWO_WORD) != 0;
    const uint32_t dn = id & ~VQ_LEARNING_TWO_WORD;
    vqunicode_t text[NWD_KEY_SIZE * 2];
    int32_t priority = 0;
    if (dn < NWD_USER_DN_BASE) {
        char bytes[kStoredTextBytes];
        uint32_t raw = 0;
        if (wd_get_word(h->image, dn, bytes, sizeof bytes) != 0) return -1;
        str_to_wstr(text, bytes);
        // The result is not tested: `raw` starts at 0, so a read that stores nothing gives
        // priority 0.
        wd_read_dn_value(h->image, dn, 1, &raw);
        priority = static_cast<int32_t>(raw);
    } else {
        vqunicode_t full[NWD_KEY_SIZE];
        const int32_t index = static_cast<int32_t>(dn - NWD_USER_DN_BASE);
        if (h->user_dict == nullptr || nwud_search_dn(index, full, NWD_KEY_SIZE, h->user_dict) != 0) {
            return -1;
        }
        // User words are stored behind a language code. At most two leading units are skipped, and
        // just as far as they equal the code of the handle.
        int skip = 0;
        while (skip < 2 && full[skip] != 0 && full[skip] == h->code[skip]) ++skip;
        wchar_cpy(text, full + skip);
        priority = nwud_get_priority_by_dn(index, h->user_dict);
    }
    const vqunicode_t* hash = wchar_index(text, '#');
    // The text before '#' is the key and the text after it the shown word, so "abc#XY" gives a key
    // of 3 units and the display "XY". Without '#' the whole text becomes the word, the display
    // stays null, and shown_form falls back on the word.
    const int key_length = *hash == '#' ? static_cast<int>(hash - text) : wchar_len(text);
    auto* c = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
    if (c == nullptr) return -1;
    memset(c, 0, sizeof(*c));
    c->dn = dn;
    c->word = candidate_copy_units(text, key_length);
    if (*hash == '#') c->display = candidate_copy_units(hash + 1, wchar_len(hash + 1));
    if (c->word == nullptr || (*hash == '#' && c->display == nullptr)) {
        nwd_free_local_candidate_item(c);
        return -1;
    }
    // Negative priorities become 0 and larger ones are cut to the 12 bits that hold a priority.
    c->priority = static_cast<uint16_t>(priority < 0 ? 0 : priority & 0x0FFF);
    c->source = &h->common;
    c->flags = static_cast<uint8_t>(CANDIDATE_FLAG_INPUT_LENGTH | (two_word ? 1 : 0));
    candidate_buffer_add(h->candidates, c);  // a full buffer releases it
    return 0;
}

}  // namespace

// Starts a new search and fills its first page. Returns -1 for a handle of another type, a null
// argument or an input that is not all jamo, and 0 otherwise, even if nothing was found.
int nkod_search(dictionary_handle* handle, const dictionary_input* input, result_page* page) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || input == nullptr || page == nullptr) return -1;
    if (nwd_expand_nerith_input(&h->input, input, 0, 1) != 0) return -1;
    const int32_t positions = h->input.wd.position_count;
    // Each position needs a first choice that has a key letter, because the later steps read
    // choices[i][0] unchecked. The test comes before the page and the candidates are cleared, so a
    // rejected input leaves both as they were.
    for (int32_t i = 0; i < positions; ++i) {
        if (h->input.wd.choice_counts[i] == 0 || nkod_jamo_key(h->input.wd.choices[i][0]) == 0) {
            return -1;
        }
    }
    page->count = 0;
    nwd_candidate_buffer_empty(h->candidates);
    if (positions > 0) {
        vqunicode_t jamo[VQ_MAX_INPUT_CODES + 1];
        vqunicode_t composed[VQ_MAX_INPUT_CODES + 2];
        // The jamo are copied and composed before the loop below overwrites the buffer with key
        // letters; afterwards they could no longer be composed.
        for (int32_t i = 0; i < positions; ++i) jamo[i] = h->input.wd.choices[i][0];
        const int composed_length = nkod_compose_jamo(jamo, positions, composed);
        // The image and the user dictionary hold key letters, not jamo.
        for (uint16_t u = 0; u < h->input.choice_buffer_length; ++u) {
            const char key = nkod_jamo_key(h->input.choice_buffer[u]);
            // Rewriting the buffer also changes what choices[i] point to, which the key copy below
            // and the searches rely on. Units without a key letter stay as they are.
            if (key != 0) h->input.choice_buffer[u] = static_cast<vqunicode_t>(key);
        }
        vqunicode_t keys[VQ_MAX_INPUT_CODES + 1];
        for (int32_t i = 0; i < positions; ++i) keys[i] = h->input.wd.choices[i][0];
        auto* c = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
        if (c != nullptr && composed_length > 0) {
            memset(c, 0, sizeof(*c));
            // The typed text itself is offered as composed Hangul, whether or not a dictionary has
            // it. Its word equals the typed keys, so it has no misses and gets the full length
            // bonus, scoring 7 + 8 = 15. It has no dictionary number, which 0xFFFFFFFF marks.
            c->dn = 0xFFFFFFFFu;
            c->word = candidate_copy_units(keys, positions);
            c->display = candidate_copy_units(composed, composed_length);
            c->length = static_cast<uint8_t>(positions);
            c->priority = kComposedPriority;
            c->kind = NKOD_KIND_COMPOSED;
            c->source = &h->common;
            if (c->word == nullptr || c->display == nullptr) {
                nwd_free_local_candidate_item(c);
            } else {
                candidate_buffer_add(h->candidates, c);
            }
        } else {
            nerith_free(c);
        }
    }
    // From here on `depth` is the key length up to which the search has gone. With 3 typed codes
    // and enough room below kMaxDepth, the first walk covers 4 to 8 and leaves the depth at 8.
    h->depth = static_cast<int32_t>(input->input_codes_size);
    h->input.wd.input_id = ++h->search_counter;
    h->mode = NKOD_MODE_SEARCH;
    const int32_t span = kMaxDepth - h->depth;
    const int32_t step = span < kDepthStep ? span : kDepthStep;
    if (h->user_dict != nullptr) nwud_prepare_search(&h->input.wd, h->user_dict, 0);
    const int32_t from = h->candidates->count;
    search_both(h, h->depth + 1, h->depth + step);
    // Too few results for the request and lengths left to search: the first batch is dropped and
    // the whole range is walked once, so no word appears twice. The composed candidate lies before
    // `from`; it counts toward the request and survives the drop.
    if (step < span && static_cast<uint32_t>(h->candidates->count) < input->request_size) {
        drop_from(h->candidates, from);
        search_both(h, h->depth + 1, kMaxDepth);
        h->depth = kMaxDepth;
    } else {
        h->depth += step;
    }
    // The order matters: set_new supplies the lengths, set_bonuses compares them, the score uses
    // the bonuses, and the page takes the sorted result.
    set_new(h, from);
    set_bonuses(h);
    score_and_sort(h);
    fill_page(h, input->request_size, page);
    return 0;
}

// Fills another page from the request the handle remembers. A search goes deeper when its
// leftovers are too few, followers are asked for again, and associations are served from what is
// left in the buffer, since they were already searched to kMaxDepth.
int nkod_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || page == nullptr) return -1;
    if (h->mode == NKOD_MODE_SEARCH && static_cast<uint32_t>(h->candidates->count) < request_size &&
        h->depth < kMaxDepth) {
        // The handle's input still holds the key letters of the first page, so it can be searched
        // again without conversion.
        if (h->user_dict != nullptr) nwud_prepare_search(&h->input.wd, h->user_dict, 0);
        const int32_t from = h->candidates->count;
        search_both(h, h->depth + 1, kMaxDepth);
        set_new(h, from);
        // The walk may hand back words of lengths the first page already had.
        int32_t kept = from;
        for (int32_t i = from; i < h->candidates->count; ++i) {
            local_candidate_item* c = h->candidates->items[i];
            h->candidates->items[i] = nullptr;
            if (c == nullptr) continue;
            // With a depth of 8 a word of 7 keys is freed here and one of 8 is kept.
            if (c->length < h->depth) {
                nwd_free_local_candidate_item(c);
                continue;
            }
            h->candidates->items[kept++] = c;
        }
        h->candidates->count = kept;
        h->depth = kMaxDepth;
        // Bonuses and scores are set for the whole buffer, so leftovers of the last page and the
        // new words are ranked together.
        set_bonuses(h);
        score_and_sort(h);
    } else if (h->mode == NKOD_MODE_FOLLOWERS) {
        // The history is not kept in the handle by nkod_next_phrase, so the two word arguments are
        // 0 here and the flag that call passes as 0 is 1.
        nerith_adaptive_learning_search(&h->adaptive, 0, 0, static_cast<int32_t>(request_size), 1,
                                        add_follower, h);
    }
    fill_page(h, request_size, page);
    return 0;
}

// Offers endings for what was last entered: first for each short enough suffix of the latest word,
// then for that word joined with the ones before it. All matches share one buffer and are ranked
// together, longer matches first in weight.
int nkod_retrieve_next_word_candidates(dictionary_handle* handle, const word_history* history,
                                       uint32_t request_size, result_page* page) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || history == nullptr || page == nullptr) return -1;
    nwud_reload(h->user_dict);
    page->count = 0;
    nwd_candidate_buffer_empty(h->candidates);
    if (history->history_size >= 1) {
        const vqunicode_t* latest = history->history_items[0].word;
        const int length = wchar_len(latest);
        for (int s = 0; s < length; ++s) {
            // Each suffix is tried, since a word may begin inside the latest one. A word of 5
            // units gives texts of 5, 4, 3, 2 and 1 units; of a word of 20 units just the suffixes
            // of 15 and fewer are searched. A suffix that fails adds nothing and does not stop the
            // rest.
            if (length - s < kMaxAssociation) find_association(h, latest + s, length - s);
        }
        vqunicode_t joined[VQ_WORD_SIZE * VQ_MAX_HISTORY];
        wchar_cpy(joined, latest);
        int joined_length = length;
        for (uint32_t i = 1; i < history->history_size && i < VQ_MAX_HISTORY; ++i) {
            const vqunicode_t* older = history->history_items[i].word;
            const int older_length = wchar_len(older);
            // The joined text must stay below 16 units: 9 + 6 is searched, 9 + 7 ends the loop.
            if (joined_length + older_length >= kMaxAssociation) break;
            // The older word goes in front, without a space. The text moves within its own array,
            // so the ranges can overlap and memmove is required; the extra unit carries the
            // terminator along.
            memmove(joined + older_length, joined,
                    sizeof(vqunicode_t) * static_cast<size_t>(joined_length + 1));
            memcpy(joined, older, sizeof(vqunicode_t) * static_cast<size_t>(older_length));
            joined_length += older_length;
            find_association(h, joined, joined_length);
        }
    }
    // The mode must be set before fill_page, which picks the evidence by it, and it tells the next
    // page not to search deeper.
    h->mode = NKOD_MODE_ASSOCIATION;
    score_and_sort(h);
    fill_page(h, request_size, page);
    return 0;
}

// Offers the words learned after the last one or two words of the history. Item 0 of the history
// is the latest word and item 1 the one before it; a word the history lacks is passed as -1.
int nkod_next_phrase(dictionary_handle* handle, const word_history* history, uint32_t,
                     int32_t request_size, result_page* page) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || history == nullptr || page == nullptr) return -1;
    nwd_candidate_buffer_empty(h->candidates);
    int32_t earlier = -1;
    int32_t previous = -1;
    if (history->history_size >= 2) earlier = nkod_find_dn(h, &history->history_items[1], 0, nullptr);
    if (history->history_size >= 1) previous = nkod_find_dn(h, &history->history_items[0], 0, nullptr);
    nerith_adaptive_learning_search(&h->adaptive, earlier, previous, request_size, 0, add_follower, h);
    h->mode = NKOD_MODE_FOLLOWERS;
    // No scoring takes place, so the page follows the order of the buffer. A negative request
    // becomes 0 here, because the cast would otherwise make it a huge one.
    fill_page(h, request_size < 0 ? 0 : static_cast<uint32_t>(request_size), page);
    return 0;
}
