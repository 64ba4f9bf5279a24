// Learning of the western dictionary: which word followed which one or two words, after every
// committed word and from texts handed over in bulk; possessives committed become user words,
// and the penalties of secondary dictionaries follow what the user commits.
#include <cstring>

#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr int32_t kMaxTextWords = 64;
constexpr int32_t kMaxToken = VQ_WORD_SIZE;  // a token this long breaks the chain

// Separators cut a text into tokens, whereas stop marks stay inside a token and are judged by
// their neighbour in nwd_is_word_char.
bool is_separator(vqunicode_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_stop_mark(vqunicode_t c) {
    return c == '?' || c == '.' || c == '!' || c == ',' || c == ':' || c == ';';
}

// The two-word context is recorded only when the previous word is known, so that a word
// without id never turns the one before it into a one-word context.
void record(nwd_handle* h, int32_t p2, int32_t p1, int32_t w) {
    if (!h->has_adaptive || w < 0 || p1 < 0) return;
    if (p2 >= 0) nerith_adaptive_learning_learn(&h->adaptive, p2, p1, w);
    // The single context word goes in the first slot with -1 in the second, while the two-word
    // call puts the older word first.
    nerith_adaptive_learning_learn(&h->adaptive, p1, -1, w);
}

// The id of a word as typed, else of its lower-cased form.
int32_t id_any_case(nwd_handle* h, candidate_item* item) {
    const int32_t id = nwd_word_id(h, item);
    if (id >= 0) return id;
    // Lower-cases the caller's item in place, so after a miss the typed spelling is gone from it.
    alph_to_lower_word(&h->alpha, item->word);
    return nwd_word_id(h, item);
}

// Tries the token whole, then without the stop marks at its ends: "end.." is looked up again as
// "end". The caller must keep n below kMaxToken, or the copy overflows and the item is cut.
int32_t token_id(nwd_handle* h, const vqunicode_t* token, int32_t n) {
    candidate_item item = nwd_item_of(token, n);
    int32_t id = id_any_case(h, &item);
    if (id >= 0) return id;
    vqunicode_t copy[kMaxToken + 1];
    memcpy(copy, token, sizeof(vqunicode_t) * n);
    // nwd_is_word_char reads one unit ahead, so the terminator makes a final stop mark count as
    // punctuation instead of looking into the following text.
    copy[n] = 0;
    int32_t first = 0;
    int32_t last = n;
    while (first < last && !nwd_is_word_char(copy, first)) ++first;
    while (last > first && !nwd_is_word_char(copy, last - 1)) --last;
    // Nothing was trimmed, so a second lookup would repeat the first.
    if (first == 0 && last == n) return -1;
    if (first == last) return -1;
    item = nwd_item_of(copy + first, last - first);
    return id_any_case(h, &item);
}

// Words of a multi-word text in order: the count, at most `max`.
int32_t split_words(const candidate_item& item, candidate_item* out, int32_t max) {
    int32_t count = 0;
    int32_t i = 0;
    while (i < VQ_WORD_SIZE && item.word[i] != 0 && count < max) {
        while (i < VQ_WORD_SIZE && item.word[i] == ' ') ++i;
        const int32_t start = i;
        while (i < VQ_WORD_SIZE && item.word[i] != 0 && item.word[i] != ' ') ++i;
        // Trailing spaces leave an empty span, which must not become a word.
        if (i > start) out[count++] = nwd_item_of(item.word + start, i - start);
    }
    return count;
}

// Penalties live in the primary, so a secondary handle goes through fater first. Each commit moves
// a penalty one step: a word the secondary lacks raises 2 to 3, where it stops, and a word it has
// lowers 2 to 1, down to 0 at the least.
void adjust_secondaries(nwd_handle* h, const candidate_item& committed) {
    nwd_handle* primary = h->fater != nullptr ? h->fater : h;
    for (int32_t i = 0; i < primary->secondary_count; ++i) {
        int8_t& penalty = primary->secondary_penalties[i];
        if (nwd_get_dn(primary->secondaries[i], &committed, 0, 1) < 0) {
            if (penalty < NWD_SECONDARY_PENALTY) ++penalty;
        } else if (penalty > 0) {
            --penalty;
        }
    }
}

}  // namespace

candidate_item nwd_item_of(const vqunicode_t* units, int32_t n) {
    candidate_item item = {};
    item.idx = 0xFFFFFFFFu;
    // Leaves the last unit zero, so the word stays terminated even when cut.
    if (n > VQ_WORD_SIZE - 1) n = VQ_WORD_SIZE - 1;
    memcpy(item.word, units, sizeof(vqunicode_t) * n);
    return item;
}

// A stop mark belongs to a word when a different, non-blank unit follows: the point in "3.5" does,
// those in "end." and "..." do not. Reads text[i + 1], so the text needs a readable unit after i.
int nwd_is_word_char(const vqunicode_t* text, int32_t i) {
    const vqunicode_t c = text[i];
    if (is_white_space(c) || is_separator(c)) return 0;
    if (!is_stop_mark(c)) return 1;
    const vqunicode_t next = text[i + 1];
    return next != 0 && next != c && !is_white_space(next) && !is_separator(next) ? 1 : 0;
}

int nwd_after_word_selected_learn_phrase(nwd_handle* h, const word_history* history) {
    if (history == nullptr || history->history_size == 0) return 1;
    const uint32_t size = history->history_size < VQ_MAX_HISTORY ? history->history_size
                                                                 : uint32_t{VQ_MAX_HISTORY};
    // Latest first: context[0] is the word just before the committed one, context[1] the word
    // before that.
    candidate_item context[2];
    int32_t collected = 0;
    for (uint32_t k = 1; k < size && k <= 2 && collected < 2; ++k) {
        const candidate_item& item = history->history_items[k];
        if (item.tag != NWD_KIND_SENTENCE) {
            context[collected++] = item;
            continue;
        }
        candidate_item words[kMaxTextWords];
        const int32_t n = split_words(item, words, kMaxTextWords);
        // A sentence supplies both context words or none. After a context word is already held it
        // is not opened, and the context stays at one word.
        if (collected != 0 || n < 2) break;
        context[collected++] = words[n - 1];
        context[collected++] = words[n - 2];
    }
    int32_t p1 = -1;
    int32_t p2 = -1;
    if (size == 1) {
        // A history of one item means the committed text opens a sentence, so the start marker
        // stands in as its previous word.
        p1 = NWD_NO_WORD;
    } else if (collected > 0) {
        p1 = nwd_word_id(h, &context[0]);
        if (p1 >= 0 && collected > 1) p2 = nwd_word_id(h, &context[1]);
    }
    const candidate_item& latest = history->history_items[0];
    if (latest.tag == NWD_KIND_SENTENCE) {
        candidate_item words[kMaxTextWords];
        const int32_t n = split_words(latest, words, kMaxTextWords);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t w = nwd_word_id(h, &words[i]);
            record(h, p2, p1, w);
            // An unknown word shifts in as -1 and breaks the chain. With B unknown in "A B C D", C
            // is not recorded, and D is recorded after C alone.
            p2 = p1;
            p1 = w;
        }
        return 0;
    }
    // A word without an id is not added here; record drops the negative id.
    record(h, p2, p1, nwd_get_dn(h, &latest, 0, 3));
    return 0;
}

int nwd_after_word_selected(dictionary_handle* handle, const word_history* history) {
    // The cast relies on common being the first member of nwd_handle.
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr) return -1;
    if (h->user_dict != nullptr) nwud_reload(h->user_dict);
    const bool any = history != nullptr && history->history_size != 0;
    if (any && (history->history_items[0].tag & 0xFF) == NWD_KIND_POSSESSIVE) {
        // The history is const, so the tag is changed on a copy. Adding comes before learning so
        // that the id lookup there can find the new word.
        candidate_item possessive = history->history_items[0];
        possessive.tag = 3;
        nwd_add_word(handle, &possessive, nullptr);
    }
    const int result = nwd_after_word_selected_learn_phrase(h, history);
    if (any) adjust_secondaries(h, history->history_items[0]);
    return result;
}

// The first word has no context and is not recorded as a sentence start. For known words "a b c",
// b is learned after a, then c after the pair a, b and after b alone.
int nwd_learn_text(dictionary_handle* handle, const vqunicode_t* text, int32_t length, uint32_t) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || text == nullptr) return -1;
    if (h->user_dict != nullptr) nwud_reload(h->user_dict);
    int32_t p2 = -1;
    int32_t p1 = -1;
    int32_t i = 0;
    while (i < length && text[i] != 0) {
        if (is_separator(text[i])) {
            ++i;
            continue;
        }
        const int32_t start = i;
        while (i < length && text[i] != 0 && !is_separator(text[i])) ++i;
        const int32_t n = i - start;
        const int32_t w = n >= kMaxToken ? -1 : token_id(h, text + start, n);
        if (w < 0) {
            // An unknown or overlong token clears both context words, so words on either side of
            // it are not linked.
            p2 = p1 = -1;
            continue;
        }
        record(h, p2, p1, w);
        p2 = p1;
        p1 = w;
    }
    return 0;
}
