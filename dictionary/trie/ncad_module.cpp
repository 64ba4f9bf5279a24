/*
 * Answers shape-code input from a trie image and mixes in words of the Chinese store beneath it.
 * ncad_initialize opens the rom and ram pair and the optional store; ncad_search prepares the
 * input, resets the paging state and asks ncad_retrieve_next_page for the first page. That
 * function gathers candidates one code length at a time, scores them and merges them with the user
 * and cell lists. What does not fit stays in the handle for the next call. The handle's mode tells
 * whether further pages come from here or from the store, which also serves association,
 * conversion and user-word edits.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dictionary/chinese/ncd_learning.h"
#include "dictionary/chinese/ncd_module.h"
#include "dictionary/chinese/ncud_store.h"
#include "dictionary/image_store.h"
#include "dictionary/image_version.h"
#include "dictionary/item_utils.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/ncad_codes.h"
#include "dictionary/trie/ncad_handle.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "dictionary/vq_ram.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr char kStructVersion[] = "5.008";
constexpr uint32_t kKeepZeroPriority = 0x20;  // search option: Wubi words of priority 0 stay
// Covers the longest code in kKinds, 5 letters.
constexpr int kTypedLetters = 5;
constexpr uint8_t kImageTag = 2;
constexpr int kStoredTextBytes = 255;

// One supported dictionary. A rom and a ram belong together only when both names lead to the same
// row. max_passes limits how many code lengths one search collects while it has candidates.
struct ImageKind {
    const char* rom;
    const char* ram;
    uint32_t aspect;
    int32_t max_code_length;
    int32_t max_passes;
};
constexpr ImageKind kKinds[] = {
    {"cj.rom", "cj.ram", NCAD_ASPECT_TYPE_CANGJIE, 5, 2},
    {"scj.rom", "scj.ram", NCAD_ASPECT_TYPE_CANGJIE, 2, 1},
    {"wb.rom", "wb.ram", NCAD_ASPECT_TYPE_WUBI, 4, 2},
};

// User and cell words whose cached Wubi code fits the typed letters, best first.
struct ncad_match {
    uint32_t position;  // in the store's index A
    uint32_t score;
};
// One list per source, the user dictionary or one cell. entries is owned and grows by realloc;
// store is borrowed. Entries before used have already been put on a page.
struct ncad_matches {
    ncud_dictionary* store;
    uint32_t tag;  // 0: the lemma's own tag; else the cell's tag
    int32_t capacity;
    int32_t count;
    int32_t used;
    ncad_match* entries;
};
constexpr int32_t kMatchGrowth = 100;

// common must stay the first member: handles are cast between dictionary_handle and this type. The
// struct is zeroed at creation, and ncad_deinitialize relies on null pointers for the parts that
// were never opened.
struct ncad_handle {
    dictionary_handle common;
    wd_image* image;
    uint32_t search_counter;
    int32_t code_length;  // the code length the next pass collects
    nerith_input input;
    candidate_buffer* candidates;
    // 1 while pages come from the image search here, 0 once the store has taken over.
    uint32_t mode;
    int32_t passes;
    const ImageKind* kind;
    uint32_t table_offset;  // Wubi
    image_store* rom;
    vq_ram* ram;
    // The letter meant by each key, 0 where the key gave no single one; used for counting
    // mismatches.
    vqunicode_t typed[kTypedLetters];
    uint8_t keep_zero;
    dictionary_handle* store;  // the Chinese word store beneath, or none
    ncad_matches user_matches;
    ncad_matches* cell_matches;
    int32_t cell_count;
    int32_t match_positions;  // input positions the lists were collected for, 0 none
};

// Gives null for a null handle or one of another dictionary type, which the callers turn into a
// failure.
ncad_handle* as_code_table(dictionary_handle* handle) {
    if (handle == nullptr || handle->dictionary_type != VQ_DICTIONARY_TYPE_CODE_TABLE) return nullptr;
    return reinterpret_cast<ncad_handle*>(handle);
}

const ImageKind* kind_of(const image_version& v, bool rom) {
    for (const ImageKind& k : kKinds) {
        if (check_image_shortname(&v, rom ? k.rom : k.ram)) return &k;
    }
    return nullptr;
}

bool is_wubi(const ncad_handle* h) { return h->kind->aspect == NCAD_ASPECT_TYPE_WUBI; }

// The shown form: the word after "#", or for an entry without a code the text after its '#'.
const vqunicode_t* shown_form(const local_candidate_item* c) {
    if (c->display != nullptr) return c->display;
    if (c->word != nullptr && c->word[0] == '#') return c->word + 1;
    return nullptr;
}

int32_t code_length_of(const local_candidate_item* c) {
    // Once an entry is split, word holds just the code and display the text, so the length of word
    // is the code length.
    if (c->display == nullptr) return 0;  // "#word": no code
    return c->word != nullptr ? wchar_len(c->word) : 0;
}

// Either every letter is a key letter a..y, or every one a radical (then made its key).
int normalize_letters(ncad_handle* h) {
    // Checks everything before changing anything, so a refused mix leaves the letters as they
    // were. z is neither a key letter here nor a radical and fails.
    bool keys = false, radicals = false;
    for (uint16_t u = 0; u < h->input.choice_buffer_length; ++u) {
        const vqunicode_t c = h->input.choice_buffer[u];
        if (c >= 'a' && c <= 'y') {
            keys = true;
        } else if (ncad_radical_key(c) != 0) {
            radicals = true;
        } else {
            return -1;
        }
    }
    if (keys && radicals) return -1;
    if (radicals) {
        for (uint16_t u = 0; u < h->input.choice_buffer_length; ++u) {
            h->input.choice_buffer[u] = ncad_radical_key(h->input.choice_buffer[u]);
        }
    }
    return 0;
}

// Scores everything in the buffer again, also what earlier pages left over, so that old and new
// candidates sort on one scale.
void score_all(ncad_handle* h) {
    for (int32_t i = 0; i < h->candidates->count; ++i) {
        local_candidate_item* c = h->candidates->items[i];
        if (c == nullptr) continue;
        const int32_t code_length = code_length_of(c);
        int32_t mismatches = 0;
        for (int k = 0; k < kTypedLetters && k < code_length; ++k) {
            // An unknown typed letter (0) is not counted. Typed a, b against the code a, c, d
            // gives one mismatch; the extra d counts only through the code length.
            if (h->typed[k] != 0 && h->typed[k] != c->word[k]) ++mismatches;
        }
        const vqunicode_t* shown = shown_form(c);
        // The mask strips the missed-position bits 12-15 from the stored priority.
        c->score = ncad_candidate_score(mismatches, code_length, c->priority & 0x0FFF,
                                        shown != nullptr ? wchar_len(shown) : 0);
    }
    nwd_wd_sort_candidate(h->candidates);
}

// Writes no terminator: out must be zeroed beforehand, as candidate_page_take does, and its last
// unit is left alone. Cangjie codes are shown as radicals, Wubi codes as letters.
void fill_evidence(const ncad_handle* h, const local_candidate_item* c, vqunicode_t* out) {
    const int32_t n = code_length_of(c);
    for (int32_t i = 0; i < n && i < VQ_EVIDENCE_SIZE - 1; ++i) {
        const vqunicode_t radical = is_wubi(h) ? 0 : ncad_key_radical(c->word[i]);
        out[i] = radical != 0 ? radical : c->word[i];
    }
}


// The lemma's Wubi code, computed once and kept in bytes 3..6 of the lemma; false when the
// word has none.
bool lemma_code(ncad_handle* h, ncud_dictionary* store, uint32_t offset, uint8_t* lemma) {
    // A nonzero first code byte marks the cache as filled. A word without a code stores nothing
    // and is tried again at the next collection; this includes one-character lemmas, since
    // ncad_word_to_key needs two characters.
    if (lemma[3] != 0) return true;
    const uint32_t n = ncud_lemma_chars(lemma);
    vqunicode_t word[NCUD_MAX_CHARS + 1] = {};
    ncud_get_phrase(store, offset, n, word);
    vqunicode_t code[NCAD_CODE_LETTERS + 1] = {};
    if (ncad_word_to_key(h->rom, h->table_offset, word, static_cast<int32_t>(n), code) != 0) {
        return false;
    }
    for (int i = 0; i < NCAD_CODE_LETTERS; ++i) lemma[3 + i] = static_cast<uint8_t>(code[i]);
    return true;
}

// Walks the whole store and rebuilds the list from nothing, reusing the memory of entries.
// Candidates are recorded by index position, so the list is valid only as long as the store is not
// reloaded.
void collect_matches(ncad_handle* h, ncad_matches* m) {
    m->count = 0;
    m->used = 0;
    ncud_dictionary* store = m->store;
    if (store == nullptr) return;
    // Word codes have four letters, so further input positions are not compared.
    const int32_t positions = h->input.wd.position_count < 4 ? h->input.wd.position_count : 4;
    for (uint32_t p = 0; p < store->count; ++p) {
        const int64_t offset = ncud_lemma_offset(store, p, NCUD_INDEX_A);
        if (offset < 0 || ncud_lemma_at(store, static_cast<uint32_t>(offset)) == nullptr) continue;
        uint8_t* lemma = store->area + offset;
        // The low four bits of byte 2 are the tag fill_match reports; lemmas with tag 2, the one
        // given to image words, are left out along with removed ones.
        if (ncud_lemma_removed(lemma) || (lemma[2] & 15) == 2) continue;
        if (!lemma_code(h, store, static_cast<uint32_t>(offset), lemma)) continue;
        bool fits = true;
        int32_t mismatches = 0;
        // Each position must offer the code's letter among its choices, and the first that does
        // not ends the test. A letter that fits only through another choice than the typed one
        // counts as a mismatch and lowers the score.
        for (int32_t i = 0; fits && i < positions; ++i) {
            const vqunicode_t letter = lemma[3 + i];
            fits = false;
            for (uint8_t k = 0; k < h->input.wd.choice_counts[i]; ++k) {
                if (h->input.wd.choices[i][k] == letter) fits = true;
            }
            if (h->typed[i] != 0 && h->typed[i] != letter) ++mismatches;
        }
        if (!fits) continue;
        if (m->count == m->capacity) {
            auto* grown = static_cast<ncad_match*>(
                realloc(m->entries, sizeof(ncad_match) * (m->capacity + kMatchGrowth)));
            // When memory runs out the old array stays valid, and only this word is missed.
            if (grown == nullptr) continue;
            m->entries = grown;
            m->capacity += kMatchGrowth;
        }
        const uint32_t priority = get_lemma_priority(store, p, NCUD_INDEX_A);
        // The code length is passed as 4 for every word, so these lists differ in mismatches,
        // priority and word length only.
        m->entries[m->count++] = {
            p, static_cast<uint32_t>(ncad_candidate_score(
                   mismatches, NCAD_CODE_LETTERS, static_cast<int32_t>(priority > 1023 ? 1023 : priority),
                   static_cast<int32_t>(ncud_lemma_chars(lemma))))};
    }
    // Stable, so words of equal score keep their order in the store's index from one collection to
    // the next.
    std::stable_sort(m->entries, m->entries + m->count,
                     [](const ncad_match& a, const ncad_match& b) { return a.score > b.score; });
}

// After the store's reload check. The store re-reads the file whenever another instance
// loaded or changed it, and positions taken before then name other lemmas: the list is taken
// again for every page (the part already paged stays paged).
void refresh_matches(ncad_handle* h, ncad_matches* m) {
    if (m->store == nullptr) return;
    NCUD_check_reload(m->store);
    // Nothing has been collected for this search, so there are no positions to renew.
    if (h->match_positions == 0) return;
    const int32_t used = m->used;
    collect_matches(h, m);
    // Carries the paging place over to the new list. If 5 were used and the reloaded store gives
    // just 3 matches, used becomes 3 and the list counts as finished.
    m->used = used < m->count ? used : m->count;
}

int32_t unpaged_matches(const ncad_handle* h) {
    int32_t n = h->user_matches.count - h->user_matches.used;
    for (int32_t i = 0; i < h->cell_count; ++i) n += h->cell_matches[i].count - h->cell_matches[i].used;
    return n;
}

// The best entry not yet paged, or null at the end of the list; the entries are sorted, so no
// search is needed.
const ncad_match* head_of(const ncad_matches* m) {
    return m->used < m->count ? &m->entries[m->used] : nullptr;
}

// Uses up the head entry even when its lemma can no longer be found. The word then stays empty,
// which tells fill_page not to count the slot. The caller makes sure the list has a head.
void fill_match(ncad_handle* h, ncad_matches* m, result_item* out) {
    const ncad_match& match = m->entries[m->used++];
    memset(out, 0, sizeof(*out));
    ncud_dictionary* store = m->store;
    const int64_t offset = ncud_lemma_offset(store, match.position, NCUD_INDEX_A);
    const uint8_t* lemma = offset >= 0 ? ncud_lemma_at(store, static_cast<uint32_t>(offset)) : nullptr;
    if (lemma != nullptr) {
        ncud_get_phrase(store, static_cast<uint32_t>(offset), ncud_lemma_chars(lemma), out->item.word);
        for (int i = 0; i < NCAD_CODE_LETTERS; ++i) out->evidence[i] = lemma[3 + i];
        // Words of a cell carry the cell's tag, user words the one stored in the lemma.
        out->item.tag = m->tag != 0 ? m->tag : (lemma[2] & 15u);
    }
    out->item.idx = 0;
    out->item.priority = convert_pri255_to_pri7(
        static_cast<int32_t>(get_lemma_priority(store, match.position, NCUD_INDEX_A)));
    out->source = &h->common;
    out->evidence_count = static_cast<uint32_t>(h->input.wd.position_count);
}

// A three-way merge over sorted sources that writes at most request items. written counts page
// slots and read counts image candidates used, including those refused; the user and cell lists
// keep their own place in used.
void fill_page(ncad_handle* h, uint32_t request, result_page* page) {
    candidate_buffer* buffer = h->candidates;
    int32_t written = 0;
    int32_t read = 0;
    while (static_cast<uint32_t>(written) < request) {
        // The best of three heads: the image's next candidate, the user word, the best cell.
        ncad_matches* cell = nullptr;
        for (int32_t i = 0; i < h->cell_count; ++i) {
            const ncad_match* m = head_of(&h->cell_matches[i]);
            // The strict comparison lets the earlier cell win among equals.
            if (m != nullptr && (cell == nullptr || m->score > head_of(cell)->score)) {
                cell = &h->cell_matches[i];
            }
        }
        const ncad_match* user = head_of(&h->user_matches);
        const local_candidate_item* c = read < buffer->count ? buffer->items[read] : nullptr;
        // Widened to 64 bits so that -1 for an absent head lies below every real score, 0
        // included.
        const int64_t cell_score = cell != nullptr ? static_cast<int64_t>(head_of(cell)->score) : -1;
        const int64_t user_score = user != nullptr ? static_cast<int64_t>(user->score) : -1;
        if (read >= buffer->count && user == nullptr && cell == nullptr) break;
        // On equal scores the image goes first. An empty slot is stepped over here as well, since
        // it has no score to compare.
        if (read < buffer->count &&
            (c == nullptr || (static_cast<int64_t>(static_cast<uint32_t>(c->score)) >= cell_score &&
                              static_cast<int64_t>(static_cast<uint32_t>(c->score)) >= user_score))) {
            ++read;
        } else {
            // At least one list has a head at this point: with both absent their scores are -1 and
            // the image branch is taken. A tie goes to the user word.
            fill_match(h, user_score >= cell_score ? &h->user_matches : cell, &page->items[written]);
            if (page->items[written].item.word[0] != 0) ++written;
            // Only a list entry was used; the image candidate that lost stays at read and competes
            // again in the next round.
            continue;
        }
        if (c == nullptr) continue;
        result_item* out = candidate_page_take(page, &written, shown_form(c));
        if (out == nullptr) continue;
        fill_evidence(h, c, out->evidence);
        out->item.tag = kImageTag;
        out->item.idx = c->dn;
        const int32_t priority = c->priority & 0x0FFF;
        // Results carry priorities 0..7. Wubi values are converted to that scale, while Cangjie
        // values are just capped.
        out->item.priority = is_wubi(h) ? convert_pri255_to_pri7(priority) : (priority > 7 ? 7 : priority);
        out->source = &h->common;
        out->evidence_count = static_cast<uint32_t>(h->input.wd.position_count);
    }
    candidate_page_close(buffer, page, written, read);
}

// Frees the candidates from `from` on that fail `keep`, closing the gaps.
template <typename Keep>
void filter_from(candidate_buffer* buffer, int32_t from, Keep keep) {
    int32_t kept = from;
    for (int32_t i = from; i < buffer->count; ++i) {
        local_candidate_item* c = buffer->items[i];
        // Emptied before the item is put back, so that slots at the new count and beyond end up
        // null, as the buffer requires. kept never passes i, so no unread item is overwritten.
        buffer->items[i] = nullptr;
        if (c == nullptr) continue;
        if (!keep(c)) {
            nwd_free_local_candidate_item(c);
            continue;
        }
        buffer->items[kept++] = c;
    }
    buffer->count = kept;
}

// Builds "code#word" and looks it up. A key that does not fit gives -1, and the callers take a
// negative result as no entry.
int32_t image_dn(ncad_handle* h, const vqunicode_t* code, int32_t code_length,
                 const vqunicode_t* word) {
    char key[NCAD_ENTRY_KEY_SIZE + 1];
    if (ncad_make_entry_key(key, code, code_length, word) < 0) return -1;
    return wd_dn_of_word(h->image, key);
}

// Calls `visit` with the dn of every entry key of the word found (Wubi), in order, until it
// answers false. Returns the number visited.
template <typename Visit>
int visit_entry_keys(ncad_handle* h, const candidate_item* item, Visit visit) {
    const vqunicode_t* word = item->word;
    // An item from a search carries its dn, which spares the lookups by code. The stored text
    // after '#' must equal the word; otherwise the dn belongs to something else and the codes
    // below are tried.
    if (item->idx != 0 && item->idx != 0xFFFFFFFFu) {
        char bytes[kStoredTextBytes];
        vqunicode_t text[kStoredTextBytes + 1];
        if (wd_get_word(h->image, item->idx, bytes, sizeof bytes) == 0) {
            str_to_wstr(text, bytes);
            const vqunicode_t* hash = wchar_index(text, '#');
            if (*hash == '#' && wchar_cmp(hash + 1, word) == 0) {
                visit(static_cast<int32_t>(item->idx));
                return 1;
            }
        }
    }
    const int32_t length = wchar_len(word);
    vqunicode_t code[NCAD_CODE_LETTERS + 1] = {};
    int found = 0;
    // A character can have entries under several codes. Unless it is in kShort, a code abcd is
    // tried as a, b, c, d and then as ab, abc, abcd.
    if (length == 1) {
        if (ncad_get_word_key(h->rom, h->table_offset, word[0], code) != 0) return 0;
        const int32_t n = wchar_len(code);
        // Four frequent characters have a one-letter code of their own.
        static const struct {
            vqunicode_t c, key;
        } kShort[] = {{0x6211, 'q'}, {0x4E3A, 'o'}, {0x53D1, 'v'}, {0x4EE5, 'c'}};
        bool special = false;
        for (const auto& s : kShort) {
            if (s.c != word[0]) continue;
            special = true;
            const int32_t dn = image_dn(h, &s.key, 1, word);
            // The comma counts the entry before visit runs, so the returned number includes the
            // one that stopped the walk.
            if (dn >= 0 && (++found, !visit(dn))) return found;
        }
        for (int32_t i = 0; !special && i < n; ++i) {
            const int32_t dn = image_dn(h, code + i, 1, word);
            if (dn >= 0 && (++found, !visit(dn))) return found;
        }
        for (int32_t l = 2; l <= n; ++l) {
            const int32_t dn = image_dn(h, code, l, word);
            if (dn >= 0 && (++found, !visit(dn))) return found;
        }
        return found;
    }
    // Longer words are looked up under their full four-letter code only; an empty word finds
    // nothing.
    if (length < 2 || ncad_word_to_key(h->rom, h->table_offset, word, length, code) != 0) return 0;
    const int32_t dn = image_dn(h, code, NCAD_CODE_LETTERS, word);
    if (dn >= 0) {
        ++found;
        visit(dn);
    }
    return found;
}

// The store's user dictionary, reloaded when another instance changed the file; or none.
ncud_dictionary* user_dictionary(ncad_handle* h) {
    if (h->store == nullptr) return nullptr;
    ncud_dictionary* user = ncd_state(h->store)->user;
    NCUD_check_reload(user);
    return user;
}

// The word's position in the user dictionary's index A, or -1.
int32_t user_position(ncad_handle* h, const candidate_item* item) {
    // user_dictionary reloads the store first, so the position returned belongs to its current
    // contents. It must be used before the next reload.
    ncud_dictionary* user = user_dictionary(h);
    if (user == nullptr) return -1;
    ncd_module_state* state = ncd_state(h->store);
    const int zhuyin = ncd_is_zhuyin(state) ? 1 : 0;
    return NCUD_contains(ncd_user_context(state, zhuyin), user, item, 0, NCUD_INDEX_A, zhuyin);
}

int get_dictionary_version(dictionary_handle*) { return NWD_DICTIONARY_VERSION; }
int after_word_selected(dictionary_handle*, const word_history*) { return 0; }

// The store beneath the code table, for the operations it serves; none fails them.
dictionary_handle* store_of(dictionary_handle* handle) {
    ncad_handle* h = as_code_table(handle);
    return h != nullptr ? h->store : nullptr;
}

int retrieve_next_word_candidates(dictionary_handle* handle, const word_history* history,
                                  uint32_t request, result_page* page) {
    dictionary_handle* store = store_of(handle);
    if (store == nullptr) return -1;
    // Later page requests must reach the store, because this result is the store's own.
    as_code_table(handle)->mode = 0;
    return store->ops.retrieve_next_word_candidates(store, history, request, page);
}

int next_phrase(dictionary_handle* handle, const word_history* history, uint32_t option,
                int32_t request, result_page* page) {
    dictionary_handle* store = store_of(handle);
    if (store == nullptr) return -1;
    as_code_table(handle)->mode = 0;
    return store->ops.next_phrase(store, history, option, request, page);
}

int add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t* evidence) {
    dictionary_handle* store = store_of(handle);
    // The store's function gets the store's handle, not this one: its ops expect their own handle
    // type. The other forwarding calls below follow the same rule.
    return store != nullptr ? store->ops.add_word(store, item, evidence) : -1;
}

int remove_word(dictionary_handle* handle, candidate_item* item) {
    dictionary_handle* store = store_of(handle);
    return store != nullptr ? store->ops.remove_word(store, item) : -1;
}

int is_user_word(dictionary_handle* handle, candidate_item* item) {
    dictionary_handle* store = store_of(handle);
    return store != nullptr ? store->ops.is_user_word(store, item) : -1;
}

int simp_to_trad(dictionary_handle* handle, const vqunicode_t* text, int32_t length, int32_t max,
                 result_page* page) {
    dictionary_handle* store = store_of(handle);
    return store != nullptr ? store->ops.simp_to_trad(store, text, length, max, page) : -1;
}

int trad_to_simp(dictionary_handle* handle, const vqunicode_t* text, int32_t length, int32_t max,
                 result_page* page) {
    dictionary_handle* store = store_of(handle);
    return store != nullptr ? store->ops.trad_to_simp(store, text, length, max, page) : -1;
}

int dump(dictionary_handle* handle, int32_t max, result_page* page) {
    dictionary_handle* store = store_of(handle);
    return store != nullptr ? store->ops.dump(store, max, page) : -1;
}

// One word at a time through the store's add; the count of those added.
int batch_add_word(dictionary_handle* handle, candidate_item* items,
                   const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count) {
    if (store_of(handle) == nullptr) return -1;
    if (items == nullptr || count < 1) return 0;
    int added = 0;
    for (int32_t i = 0; i < count; ++i) {
        // A word the store refuses is passed over and the rest still go in; adding 3 words of
        // which one fails returns 2.
        if (add_word(handle, &items[i], evidences != nullptr ? evidences[i] : nullptr) == 0) {
            ++added;
        }
    }
    return added;
}

}  // namespace

int ncad_check_image_match(uint32_t, dictionary_file* file) {
    return nerith_utils_check_image_match_general(file, kStructVersion, kStructVersion);
}

int ncad_get_support_struct_version(uint32_t, char* out) {
    if (out == nullptr) return -1;
    // Copies the terminator too, so out needs 6 bytes.
    memcpy(out, kStructVersion, sizeof(kStructVersion));
    return 0;
}

int ncad_get_current_data_version(uint32_t, dictionary_file* file, char* out) {
    return nerith_utils_get_current_data_version(file, out);
}

// Needs a rom and a ram of the same kind; the store beneath is optional. From the allocation on, a
// failure goes through ncad_deinitialize, which can close a half-built handle because the memory
// was zeroed first.
dictionary_handle* ncad_initialize(dictionary_file** files, uint32_t count) {
    if (files == nullptr) return nullptr;
    // One null or unsuitable file refuses the whole list before anything is allocated.
    for (uint32_t i = 0; i < count; ++i) {
        if (files[i] == nullptr || ncad_check_image_match(VQ_DICTIONARY_TYPE_CODE_TABLE, files[i]) != 1) {
            return nullptr;
        }
    }
    auto* h = static_cast<ncad_handle*>(nerith_malloc(sizeof(ncad_handle)));
    if (h == nullptr) return nullptr;
    memset(h, 0, sizeof(*h));
    h->common.dictionary_type = VQ_DICTIONARY_TYPE_CODE_TABLE;
    dictionary_file* rom = nullptr;
    dictionary_file* ram = nullptr;
    const ImageKind* rom_kind = nullptr;
    const ImageKind* ram_kind = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        image_version v = {};
        if (nerith_read_image_version(&v, files[i]) != 0) continue;
        // Files with names outside kKinds are passed over here, though the store still gets them
        // below. When several match, the last one counts.
        if (files[i]->role == VQ_RomFile && kind_of(v, true) != nullptr) {
            rom = files[i];
            rom_kind = kind_of(v, true);
            h->common.rom_version = v;
        } else if (files[i]->role == VQ_RamFile && kind_of(v, false) != nullptr) {
            ram = files[i];
            ram_kind = kind_of(v, false);
            h->common.ram_version = v;
        }
    }
    // Comparing the rows stops a mixed pair, such as cj.rom with scj.ram.
    bool ok = rom != nullptr && ram != nullptr && rom_kind == ram_kind;
    if (ok) {
        h->kind = rom_kind;
        h->rom = store_open(rom, VQ_IMAGE_HEADER_SIZE, 1);
        h->ram = vq_ram_init_by_img(ram);
        // parts[0] is read below, so the ram must have at least one part.
        ok = h->rom != nullptr && h->ram != nullptr && h->ram->part_count >= 1;
    }
    if (ok && is_wubi(h)) {
        // The code table must fit behind the header.
        const int64_t table = ncad_wubi_table_offset(rom->size);
        ok = table >= 0;
        h->table_offset = ok ? static_cast<uint32_t>(table) : 0;
    }
    if (ok) {
        dictionary_file* blocks[2] = {rom, ram};
        // Where the trie data starts in each block: behind the header in the rom, and at the first
        // part in the ram.
        const uint32_t offsets[2] = {VQ_IMAGE_HEADER_SIZE, h->ram->base + h->ram->parts[0].offset};
        h->image = wd_image_open(blocks, offsets, 2);
        ok = h->image != nullptr;
    }
    if (ok) {
        h->candidates = nwd_candidate_buffer_get_instance();
        ok = h->candidates != nullptr;
    }
    if (!ok) {
        ncad_deinitialize(&h->common);
        return nullptr;
    }
    // Wubi sits on the pinyin module, Cangjie on the zhuyin one; either may open nothing on
    // these files, which is allowed.
    if (is_wubi(h)) {
        h->store = ncd_initialize(files, count);
        if (h->store != nullptr) ncd_build_ops(&h->store->ops);
    } else {
        h->store = ncps_initialize(files, count);
        if (h->store != nullptr) ncps_build_ops(&h->store->ops);
    }
    if (h->store != nullptr) {
        ncd_module_state* state = ncd_state(h->store);
        // Borrowed from the store, so the lists must not be used after ncd_deinitialize.
        h->user_matches.store = state->user;
        if (state->cell_count > 0) {
            // Zeroed, so each list starts with null entries and capacity 0, which is what the
            // first realloc in collect_matches needs.
            h->cell_matches = static_cast<ncad_matches*>(
                calloc(static_cast<size_t>(state->cell_count), sizeof(ncad_matches)));
            if (h->cell_matches == nullptr) {
                ncad_deinitialize(&h->common);
                return nullptr;
            }
            h->cell_count = state->cell_count;
            for (int32_t i = 0; i < h->cell_count; ++i) {
                h->cell_matches[i].store = state->cells[i];
                h->cell_matches[i].tag = NCUD_CELL_TAG_BASE + static_cast<uint32_t>(state->cell_indexes[i]);
            }
        }
    }
    return &h->common;
}

// Does not check the dictionary type, so it must be given a handle made by ncad_initialize. Each
// part is closed only if it was opened.
int ncad_deinitialize(dictionary_handle* handle) {
    auto* h = reinterpret_cast<ncad_handle*>(handle);
    if (h == nullptr) return -1;
    free(h->user_matches.entries);
    for (int32_t i = 0; i < h->cell_count; ++i) free(h->cell_matches[i].entries);
    free(h->cell_matches);
    if (h->store != nullptr) ncd_deinitialize(h->store);
    if (h->candidates != nullptr) nwd_candidate_buffer_deinit(h->candidates);
    if (h->image != nullptr) wd_image_close(h->image);
    nwd_free_nerith_input(&h->input);
    if (h->rom != nullptr) store_close(h->rom);
    if (h->ram != nullptr) vq_ram_deinit(h->ram);
    nerith_free(h);
    return 0;
}

// Starts a new search and returns its first page. Two routes are possible: Wubi input beginning
// with z goes to the store as pinyin, anything else to the image. Typed letters and normalized
// choices must be ready before the first page is collected.
int ncad_search(dictionary_handle* handle, const dictionary_input* input, result_page* page) {
    ncad_handle* h = as_code_table(handle);
    if (h == nullptr || input == nullptr || page == nullptr) return -1;
    page->count = 0;
    h->keep_zero = (input->options & kKeepZeroPriority) != 0 ? 1 : 0;
    // The caller's input stays as it is: the filter is cleared in a copy.
    dictionary_input local = *input;
    chinese_info info = {};
    if (input->chinese != nullptr) {
        info = *input->chinese;
        // Clears the filter up to its last unit, which is left as the caller set it.
        memset(info.filter, 0, sizeof(vqunicode_t) * (VQ_FILTER_SIZE - 1));
        local.chinese = &info;
    }
    const int expanded = nwd_expand_nerith_input(&h->input, &local, 0, 0);
    if (expanded != 0) return expanded;
    // Wubi "z": the rest of the input is pinyin, searched in the store with the caller's filter.
    if (h->store != nullptr && is_wubi(h) && h->input.wd.position_count > 0 &&
        h->input.wd.choice_counts[0] == 1 && h->input.wd.choices[0][0] == 'z') {
        // Shifts the codes one place to drop the z: z, n, i is searched as n, i. It starts from
        // the untouched input, so the filter cleared above is still present.
        dictionary_input pinyin = *input;
        memmove(pinyin.input_codes, pinyin.input_codes + 1,
                sizeof(pinyin.input_codes) - sizeof(pinyin.input_codes[0]));
        pinyin.input_codes[VQ_MAX_INPUT_CODES] = 0;
        pinyin.input_codes_size -= 1;
        // Further pages of this result are fetched from the store.
        h->mode = 0;
        return h->store->ops.search(h->store, &pinyin, page);
    }
    memset(h->typed, 0, sizeof(h->typed));
    // Stops at the first key without exactly one precise letter. That position and the ones after
    // it stay 0 and count no mismatch.
    for (uint32_t i = 0; i < kTypedLetters && i < input->input_codes_size; ++i) {
        key_letters precise = {}, correction = {}, symbols = {};
        if (input->key_callback == nullptr ||
            input->key_callback(input->input_codes[i], input->key_callback_context, &precise,
                                &correction, &symbols) != 0 ||
            precise.count != 1) {
            break;
        }
        // A radical becomes its key letter, since the codes are compared as letters.
        h->typed[i] = ncad_radical_key(precise.letters[0]) != 0 ? ncad_radical_key(precise.letters[0])
                                                                : precise.letters[0];
    }
    if (normalize_letters(h) != 0) return -1;
    nwd_candidate_buffer_empty(h->candidates);
    h->mode = 1;
    h->passes = 0;
    // Codes as long as the input are collected first; the longer ones follow pass by pass.
    h->code_length = static_cast<int32_t>(input->input_codes_size);
    h->input.wd.input_id = ++h->search_counter;
    return ncad_retrieve_next_page(handle, input->request_size, page);
}

// Continues from the state left in the handle. The match lists are renewed, further code lengths
// are collected only while too little is left over for the request, and then one page is merged
// out.
int ncad_retrieve_next_page(dictionary_handle* handle, uint32_t request, result_page* page) {
    ncad_handle* h = as_code_table(handle);
    if (h == nullptr || page == nullptr) return -1;
    if (h->mode != 1) {
        if (h->store == nullptr) {
            page->count = 0;
            return -1;
        }
        return h->store->ops.retrieve_next_page(h->store, request, page);
    }
    refresh_matches(h, &h->user_matches);
    for (int32_t i = 0; i < h->cell_count; ++i) refresh_matches(h, &h->cell_matches[i]);
    // First page of a new search: the lists still belong to the previous input and are emptied.
    // They fill again only if the first pass below collects them.
    if (h->passes == 0) {
        h->match_positions = 0;
        h->user_matches.count = h->user_matches.used = 0;
        for (int32_t i = 0; i < h->cell_count; ++i) h->cell_matches[i].count = h->cell_matches[i].used = 0;
    }
    bool collected = false;
    // Unpaged user and cell words count towards the request, so a page they can fill needs no
    // further pass.
    while (static_cast<uint32_t>(h->candidates->count + unpaged_matches(h)) < request &&
           h->code_length <= h->kind->max_code_length) {
        h->passes += 1;
        // The pass limit holds only while there are candidates. One typed Wubi letter tries code
        // lengths 1 and 2, and 3 only when both found nothing. Leaving here does not advance
        // code_length, so a later page that finds the buffer empty goes on with that length.
        if (h->passes > h->kind->max_passes && h->candidates->count > 0) break;
        const int32_t from = h->candidates->count;
        const int32_t length = h->code_length;
        wd_search(h->image, &h->input.wd, h->candidates, length + 1, length + 1);
        // '#' also matches as a completion past the typed letters: keep this length only.
        const bool drop_zero = is_wubi(h) && h->keep_zero == 0;
        // Looks only at what this pass added; the candidates before from have been through the
        // filter. Wubi entries of priority 0 are dropped too, unless the search option keeps them.
        filter_from(h->candidates, from, [&](const local_candidate_item* c) {
            return code_length_of(c) == length && !(drop_zero && (c->priority & 0x0FFF) == 0);
        });
        // Store words join once per search, in the first pass, and only from three input positions
        // on. Recording match_positions makes refresh_matches collect them again for later pages.
        if (is_wubi(h) && h->passes == 1 && h->store != nullptr && h->input.wd.position_count > 2) {
            h->match_positions = h->input.wd.position_count;
            collect_matches(h, &h->user_matches);
            for (int32_t i = 0; i < h->cell_count; ++i) collect_matches(h, &h->cell_matches[i]);
        }
        h->code_length += 1;
        collected = true;
    }
    // Without a new pass the remaining candidates are still in sorted order, as fill_page takes
    // them from the front.
    if (collected) score_all(h);
    fill_page(h, request, page);
    return 0;
}

int ncad_is_word_exists(dictionary_handle* handle, candidate_item* item) {
    ncad_handle* h = as_code_table(handle);
    if (h == nullptr || item == nullptr) return -1;
    // For Cangjie, a single character counts as existing without a lookup, and longer words do
    // not.
    if (!is_wubi(h)) return wchar_len(item->word) <= 1 ? 1 : 0;
    // Answering false stops at the first entry, which is enough to know the word is there.
    if (visit_entry_keys(h, item, [](int32_t) { return false; }) > 0) return 1;
    return user_position(h, item) >= 0 ? 1 : 0;
}

// Wubi only. Changes the image entries of the word and, where the user dictionary has it as well,
// the lemma there. Returns 0 also when neither holds the word.
int ncad_adjust_priority(dictionary_handle* handle, candidate_item* item, int8_t mode,
                         int32_t value) {
    ncad_handle* h = as_code_table(handle);
    if (h == nullptr || item == nullptr || !is_wubi(h)) return -1;
    if (item->word[0] == 0) return 0;
    visit_entry_keys(h, item, [&](int32_t dn) {
        uint32_t old = 0;
        // An entry whose value cannot be read is left unchanged, and the walk goes on to the next
        // one.
        if (wd_read_dn_value(h->image, static_cast<uint32_t>(dn), 1, &old) == 0) {
            const uint32_t pair[2] = {0, static_cast<uint32_t>(ncad_adjust_priority_value(
                                             mode, value, static_cast<int32_t>(old)))};
            wd_write_dn_value(h->image, static_cast<uint32_t>(dn), 1, pair);
        }
        return true;
    });
    // The user lemma's whole 12-bit priority, by the store's own rules (mode 3 keeps it).
    const int32_t position = user_position(h, item);
    if (position >= 0) {
        ncud_dictionary* user = ncd_state(h->store)->user;
        const int32_t old = static_cast<int32_t>(
            get_lemma_priority(user, static_cast<uint32_t>(position), NCUD_INDEX_A));
        ncud_set_priority(user, static_cast<uint32_t>(position), NCUD_INDEX_A,
                          ncd_lemma_new_priority(mode, value, old, old));
    }
    return 0;
}

// Gives the word's Wubi code as the text of a single result item. Other kinds, and words over 64
// characters, fail.
int ncad_query_pronunciation(dictionary_handle* handle, const vqunicode_t* word,
                             int32_t query_size, result_page* page) {
    ncad_handle* h = as_code_table(handle);
    if (h == nullptr || word == nullptr || page == nullptr || !is_wubi(h) || query_size < 1) return -1;
    const int32_t length = wchar_len(word);
    if (length < 1 || length > NCAD_MAX_WORD) return -1;
    page->count = 0;
    vqunicode_t code[NCAD_CODE_LETTERS + 1] = {};
    const int rc = length == 1 ? ncad_get_word_key(h->rom, h->table_offset, word[0], code)
                               : ncad_word_to_key(h->rom, h->table_offset, word, length, code);
    if (rc != 0) return -1;
    memset(&page->items[0], 0, sizeof(page->items[0]));
    // Copies five units, so the terminator comes along; a three-letter code ends one unit earlier.
    memcpy(page->items[0].item.word, code, sizeof(code));
    page->count = 1;
    return 0;
}

// Sets only the operations listed; other members of out keep what the caller put there. The store
// has a table of its own, filled in ncad_initialize, and the forwarding functions call through
// that one.
void ncad_build_ops(dictionary_ops* out) {
    out->initialize = ncad_initialize;
    out->deinitialize = ncad_deinitialize;
    out->search = ncad_search;
    out->adjust_priority = ncad_adjust_priority;
    out->is_word_exists = ncad_is_word_exists;
    out->retrieve_next_page = ncad_retrieve_next_page;
    out->after_word_selected = after_word_selected;
    out->get_dictionary_version = get_dictionary_version;
    out->check_image_match = ncad_check_image_match;
    out->get_support_struct_version = ncad_get_support_struct_version;
    out->get_current_data_version = ncad_get_current_data_version;
    out->query_pronunciation = ncad_query_pronunciation;
    out->retrieve_next_word_candidates = retrieve_next_word_candidates;
    out->next_phrase = next_phrase;
    out->add_word = add_word;
    out->remove_word = remove_word;
    out->is_user_word = is_user_word;
    out->simp_to_trad = simp_to_trad;
    out->trad_to_simp = trad_to_simp;
    out->dump = dump;
    out->batch_add_word = batch_add_word;
}
