// The stored forms of a word (typed key, "#", shown word), the dn of a word in the image or the
// user dictionary, inputs built from one word, and the words the image links to a word.
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/wchar_utils.h"

namespace {

// The mask 0x1E has bits 1 to 4 set, one for each link index up to kLinkIndexMax. The UTF-8 size
// allows three bytes per unit and a terminator.
enum { kLinkMaskAll = 0x1E, kLinkIndexMax = 4, kUtf8Size = NWD_KEY_SIZE * 3 + 1 };

// Item words are fixed arrays that may lack a terminator.
int item_word_length(const candidate_item* item) {
    int n = 0;
    while (n < VQ_WORD_SIZE && item->word[n] != 0) ++n;
    return n;
}

// `out` needs VQ_WORD_SIZE + 1 units, because an item word may fill its array completely and the
// terminator then comes on top.
void item_word(const candidate_item* item, vqunicode_t* out) {
    const int n = item_word_length(item);
    memcpy(out, item->word, sizeof(vqunicode_t) * n);
    out[n] = 0;
}

// The form as the image stores it: UTF-8 (bytes in byte mode are the same text).
int to_utf8(const vqunicode_t* form, char* out) {
    return wstr_to_str(out, form, kUtf8Size);
}

// Builds the lower-case stored form. If a letter was lowered, the original follows after '#':
// "Paris" becomes "paris#Paris". Returns -1 if the result does not fit.
int lower_form(nwd_handle* h, const vqunicode_t* word, vqunicode_t* out, int size) {
    const int n = wchar_len(word);
    bool changed = false;
    if (n + 1 > size) return -1;
    for (int i = 0; i < n; ++i) {
        vqunicode_t c = word[i];
        if (c == '#') {
            // '#' separates key and shown word in a stored form, so it cannot stay inside the key.
            // This replacement alone does not count as a change and adds no second part.
            c = ' ';
        } else if (alph_is_upper(&h->alpha, c)) {
            c = static_cast<vqunicode_t>(alph_to_lower(&h->alpha, c));
            changed = true;
        }
        out[i] = c;
    }
    out[n] = 0;
    if (!changed) return 0;
    // Both copies, the '#' and the terminator need 2n + 2 units, so "Paris" takes 12.
    if (2 * n + 2 > size) return -1;
    out[n] = '#';
    memcpy(out + n + 1, word, sizeof(vqunicode_t) * n);
    out[2 * n + 1] = 0;
    return 0;
}

// The stored text of an image word or a user word, terminated: 0, or -1.
int stored_text(nwd_handle* h, int32_t dn, vqunicode_t* out, int size) {
    // Callers cast an index of 0xFFFFFFFF, meaning no word, to a negative number; it is refused
    // here.
    if (dn < 0) return -1;
    if (dn < NWD_USER_DN_BASE) {
        char text[kUtf8Size];
        if (wd_get_word(h->image, static_cast<uint32_t>(dn), text, sizeof(text)) != 0) return -1;
        vqunicode_t wide[kUtf8Size];
        str_to_wstr(wide, text);
        if (wchar_len(wide) + 1 > size) return -1;
        wchar_cpy(out, wide);
        return 0;
    }
    if (h->user_dict == nullptr) return -1;
    const int32_t index = dn - NWD_USER_DN_BASE;
    // User numbers start at NWD_USER_DN_BASE; the rest is an index that must lie below the word
    // count.
    if (index >= h->user_dict->word_count) return -1;
    vqunicode_t path[NWUD_PATH_SIZE + 1];
    if (nwud_search_dn(index, path, NWUD_PATH_SIZE + 1, h->user_dict) != 0) return -1;
    // A user path begins with the language code, which is not part of the word. The path must be
    // at least that long, and what remains must fit with its terminator.
    if (wchar_len(path) < NWUD_CODE_LENGTH || wchar_len(path) - NWUD_CODE_LENGTH + 1 > size) {
        return -1;
    }
    wchar_cpy(out, path + NWUD_CODE_LENGTH);
    return 0;
}

// Each byte becomes one unit without UTF-8 decoding, so byte length and unit length agree. That is
// why write_links can measure the text with strlen.
void widen(const char* text, vqunicode_t* out) {
    int i = 0;
    for (; text[i] != 0 && i < VQ_WORD_SIZE - 1; ++i) out[i] = static_cast<uint8_t>(text[i]);
    out[i] = 0;
}

int write_links(const wd_lookup_item* found, uint32_t capacity, result_page* page) {
    uint32_t written = 0;
    for (uint32_t i = 0; i < found->attribute_count && written < capacity; ++i) {
        const wd_attribute* a = found->attributes[i];
        if (a == nullptr || a->kind != WD_ATTRIBUTE_TEXT || a->text == nullptr) continue;
        // A text that is too long is left out rather than cut, so an item never holds half a word.
        // It does not count toward the capacity either.
        if (strlen(a->text) > VQ_WORD_SIZE - 1) continue;  // no room in an item's word
        result_item* out = &page->items[written++];
        out->item.idx = 0xFFFFFFFFu;
        memset(out->item.word, 0, sizeof(out->item.word));
        widen(a->text, out->item.word);
    }
    page->count = static_cast<uint16_t>(written);
    return 0;
}

// Common part of the two link queries. It replaces the input of the handle with the word, because
// nwd_lookup_word searches that input. A word without an entry gives 0 and an empty page, and -1
// means bad arguments or a failed step.
int linked_words(dictionary_handle* handle, candidate_item* item, uint32_t mask,
                 uint32_t capacity, result_page* page) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || item == nullptr || page == nullptr) return -1;
    page->count = 0;
    if (nwd_set_input_from_word(h, &h->input, item) < 0) return -1;
    wd_lookup_item found;
    const int r = nwd_lookup_word(h, mask, &found);
    if (r < 0) return -1;
    if (r == 0) return 0;
    write_links(&found, capacity, page);
    // `found` is filled, and has to be freed, just when the lookup returned 1. The texts have been
    // copied to the page by then.
    wd_free_lookup_item(&found);
    return 0;
}

}  // namespace

// Builds the key form of a word: spaces and unmapped characters are dropped, letters go through
// the alphabet's maps, and digits stay. If the key differs from the word, the word follows after
// '#'. Where "a" maps to itself, "a 1" gives "a1#a 1", which is 2 + 1 + 3 = 6 units.
int nwd_guess_key(nwd_handle* h, const vqunicode_t* word, vqunicode_t* out, int32_t size) {
    const int n = wchar_len(word);
    vqunicode_t key[NWD_KEY_SIZE + 1];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const vqunicode_t c = word[i];
        vqunicode_t mapped;
        if (c == ' ') continue;
        if (k >= NWD_KEY_SIZE) return -1;
        if (alph_special_char_map(&h->alpha, &mapped, c) || alph_char_map(&h->alpha, &mapped, c)) {
            key[k++] = mapped;
        } else if (c >= '0' && c <= '9') {
            key[k++] = c;
        }
    }
    key[k] = 0;
    // A word made of nothing but dropped characters has no key and cannot be stored or looked up.
    if (k == 0) return -1;
    const bool same = wchar_cmp(key, word) == 0;
    const int total = same ? k : k + 1 + n;
    if (total > NWD_KEY_SIZE || total + 1 > size) return -1;
    wchar_cpy(out, key);
    if (!same) {
        out[k] = '#';
        wchar_cpy(out + k + 1, word);
    }
    return 0;
}

// Compares with the shown part of a stored form: "paris#Paris" matches "Paris" but not "paris".
// Without '#' the whole text is the shown word.
int nwd_check_same_word(const vqunicode_t* stored, const vqunicode_t* word) {
    const vqunicode_t* hash = wchar_index(stored, '#');
    const vqunicode_t* shown = hash != nullptr && *hash == '#' ? hash + 1 : stored;
    return wchar_cmp(shown, word) == 0 ? 1 : 0;
}

// Guards the use of an item's index: it counts just when the text stored under it shows the same
// word. A number that cannot be read is simply no match.
int nwd_dn_matches_word(nwd_handle* h, int32_t dn, const vqunicode_t* word) {
    vqunicode_t text[NWD_KEY_SIZE * 2];
    if (stored_text(h, dn, text, NWD_KEY_SIZE * 2) != 0) return 0;
    return nwd_check_same_word(text, word);
}

// Returns how many forms were written, 0 to 2. A matching index gives the one form that is really
// stored; otherwise the lower-case form and the key form are built as guesses. `out` needs two
// rows in either case.
int nwd_get_stored_forms(nwd_handle* h, const candidate_item* item,
                         vqunicode_t (*out)[NWD_FORM_SIZE]) {
    vqunicode_t word[VQ_WORD_SIZE + 1];
    item_word(item, word);
    const int32_t dn = static_cast<int32_t>(item->idx);
    if (nwd_dn_matches_word(h, dn, word)) {
        return stored_text(h, dn, out[0], NWD_FORM_SIZE) == 0 ? 1 : 0;
    }
    if (lower_form(h, word, out[0], NWD_FORM_SIZE) != 0) return 0;
    if (nwd_guess_key(h, word, out[1], NWD_FORM_SIZE) != 0) return 1;
    // The second form is reported just when it differs, which spares the caller the same search
    // twice.
    return wchar_cmp(out[0], out[1]) != 0 ? 2 : 1;
}

// Finds the number of a word, adding it to the user dictionary if asked. Mode 1 looks in the image
// alone, mode 2 in the user dictionary alone, and mode 0 lets the item's tag and index decide
// before both are searched, image first. Returns -1 when there is no number.
int32_t nwd_get_dn(nwd_handle* h, const candidate_item* item, int add_missing, int mode) {
    vqunicode_t word[VQ_WORD_SIZE + 1];
    item_word(item, word);
    if (mode == 0) {
        // A low tag nibble of 3 or 4 sends the search to the user dictionary, even if the index
        // would match.
        const uint32_t low = item->tag & 0xF;
        if (low == 3 || low == 4) {
            mode = 2;
        } else if (item->idx != 0xFFFFFFFFu &&
                   nwd_dn_matches_word(h, static_cast<int32_t>(item->idx), word)) {
            return static_cast<int32_t>(item->idx);
        }
    }
    vqunicode_t key[NWD_KEY_SIZE + 1];
    char narrow[kUtf8Size];
    if (nwd_guess_key(h, word, key, NWD_KEY_SIZE + 1) != 0 || to_utf8(key, narrow) != 0) {
        return -1;
    }
    if (mode != 2) {
        const int32_t dn = wd_dn_of_word(h->image, narrow);
        if (dn >= 0) return dn;
    }
    if (mode == 1 || h->user_dict == nullptr) return -1;
    int32_t index = nwud_find_dn(key, h->language_code, h->user_dict);
    if (index >= 0) return index + NWD_USER_DN_BASE;
    if (!add_missing) return -1;
    // A priority outside 0 to 7 becomes the middle value 4: 9 turns into 4, while 6 stays 6.
    const int32_t priority = item->priority > 7 ? 4 : item->priority;
    if (nwud_add_word(key, h->language_code, h->user_dict, priority, item->tag) < 0) return -1;
    // The result of adding tells just success or failure, so the new index is found by a second
    // search.
    index = nwud_find_dn(key, h->language_code, h->user_dict);
    return index >= 0 ? index + NWD_USER_DN_BASE : -1;
}

// Makes an input that spells out the first stored form, one choice per position; a '#' and the
// shown word are part of it, so "paris#Paris" takes 11 positions. The return value is the number
// of forms, though just the first is used. On failure the input is left emptied.
int nwd_set_input_from_word(nwd_handle* h, nerith_input* input, const candidate_item* item) {
    vqunicode_t forms[2][NWD_FORM_SIZE];
    const int count = nwd_get_stored_forms(h, item, forms);
    nwd_free_nerith_input(input);
    if (count <= 0) return -1;
    const int n = wchar_len(forms[0]);
    if (n == 0) return -1;
    input->choice_buffer = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * n));
    if (input->choice_buffer == nullptr) return -1;
    memcpy(input->choice_buffer, forms[0], sizeof(vqunicode_t) * n);
    input->choice_buffer_length = static_cast<uint16_t>(n);
    input->wd.position_count = n;
    for (int i = 0; i < n; ++i) {
        input->wd.choices[i] = input->choice_buffer + i;
        input->wd.choice_counts[i] = 1;
    }
    return count;
}

// Looks up exactly the word in h->input, so nwd_set_input_from_word must have run before. Each
// lookup takes a new serial as its input id. Returns 1 with `out` filled, 0 for no entry, and -1
// for a failure.
int nwd_lookup_word(nwd_handle* h, uint32_t mask, wd_lookup_item* out) {
    wd_input& wd = h->input.wd;
    wd.correction_level = 0;
    ++h->search_serial;
    wd.input_id = h->search_serial;
    wd.length_filter = 1;
    wd.wanted = 1;
    wd.attribute_mask = mask;
    wd_lookup_output output = {0, out};
    const int r = wd_lookup(h->image, &wd, &output);
    // The count is tested before the result code, so an entry that was delivered is reported and
    // can be freed by the caller.
    if (output.count > 0) return 1;
    return r < 0 ? -1 : 0;
}

// Every failure reads as 0. The test counts attributes of any kind, while write_links takes just
// texts that fit an item.
int nwd_has_linked_words(dictionary_handle* handle, candidate_item* item) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || item == nullptr) return 0;
    if (nwd_set_input_from_word(h, &h->input, item) < 0) return 0;
    wd_lookup_item found;
    if (nwd_lookup_word(h, kLinkMaskAll, &found) != 1) return 0;
    const int result = found.attribute_count > 0 ? 1 : 0;
    wd_free_lookup_item(&found);
    return result;
}

int nwd_get_linked_words(dictionary_handle* handle, candidate_item* item, uint32_t request_size,
                         result_page* page) {
    return linked_words(handle, item, kLinkMaskAll, request_size, page);
}

int nwd_get_linked_words_by_index(dictionary_handle* handle, candidate_item* item, uint32_t index,
                                  result_page* page) {
    if (index < 1 || index > kLinkIndexMax) {
        if (page != nullptr) page->count = 0;
        return -1;
    }
    // Index i selects bit i of the mask, so index 3 asks for 0x08.
    return linked_words(handle, item, 1u << index, VQ_DEFAULT_REQUEST_SIZE, page);
}

int nwd_stored_text(nwd_handle* h, int32_t dn, vqunicode_t* out, int size) {
    return stored_text(h, dn, out, size);
}
