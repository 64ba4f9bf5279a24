/*
 * Turns typed Latin letters into Devanagari and gathers matching words on top of the shared Hindi
 * handle. A search fills one candidate buffer from several sources in turn: the second image by
 * transliteration, the typed letters themselves, the attached western dictionaries, and last the
 * first image and user dictionary through the shared page call. Opening, closing, paging and word
 * learning are the Hindi functions; this code adds the letter map, the secondary list and its own
 * search. The map must exist before the first search, so a handle without it is never returned.
 */
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nhd_map.h"
#include "dictionary/trie/nhindi_handle.h"
#include "dictionary/trie/nht_translit.h"
#include "dictionary/trie/nwud_search.h"
#include "dictionary/trie/wd_search.h"
#include "dictionary/wchar_utils.h"

namespace {

// Stricter than the check in the Hindi functions: a plain Hindi handle has the same layout but no
// letter map and no second image, so it is refused.
nhindi_handle* as_translit(dictionary_handle* handle) {
    if (handle == nullptr || handle->dictionary_type != VQ_DICTIONARY_TYPE_HINDI_TRANSLIT) {
        return nullptr;
    }
    return reinterpret_cast<nhindi_handle*>(handle);
}

// The transliteration of the typed letters as an input of one letter per unit.
int set_translit_input(nhindi_handle* h) {
    // The previous search's units are released before the new ones are set; otherwise each search
    // would leak a buffer.
    nwd_free_nerith_input(&h->translit_input);
    const int32_t n = h->search_input.wd.position_count;
    vqunicode_t letters[VQ_MAX_INPUT_CODES + 1];
    for (int32_t i = 0; i < n; ++i) {
        // Only the first choice of each position is transliterated; a position without one becomes
        // 0.
        letters[i] = h->search_input.wd.choice_counts[i] > 0 ? h->search_input.wd.choices[i][0] : 0;
    }
    const int capacity = NHT_UNITS_PER_LETTER * n + 1;
    auto* units = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * capacity));
    if (units == nullptr) return -1;
    int length = nht_transliterate(h->map, letters, n, units, capacity);
    // A failed transliteration counts as an empty one: the search goes on and only the second
    // image is skipped.
    if (length < 0) length = 0;
    if (length > WD_MAX_POSITIONS) length = WD_MAX_POSITIONS;
    // The input now owns the buffer, and every `choices[i]` points into it, so those pointers end
    // with the next nwd_free_nerith_input on this input.
    h->translit_input.choice_buffer = units;
    h->translit_input.choice_buffer_length = static_cast<uint16_t>(length);
    h->translit_input.wd.position_count = length;
    for (int i = 0; i < length; ++i) {
        h->translit_input.wd.choices[i] = units + i;
        h->translit_input.wd.choice_counts[i] = 1;
    }
    return 0;
}

int learn_text(dictionary_handle*, const vqunicode_t*, int32_t, uint32_t) { return -1; }

}  // namespace

dictionary_handle* nht_initialize(dictionary_file** files, uint32_t count) {
    if (files == nullptr) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (files[i] != nullptr &&
            nhindi_check_image_match(VQ_DICTIONARY_TYPE_HINDI_TRANSLIT, files[i]) != 1) {
            return nullptr;
        }
    }
    nhindi_handle* h = nhindi_open(files, count, 1, VQ_DICTIONARY_TYPE_HINDI_TRANSLIT);
    if (h == nullptr) return nullptr;
    h->map = nhd_map_init();
    if (h->map == nullptr) {
        // The open has already succeeded, so the full close is needed here, not a plain free.
        nhindi_deinitialize(&h->common);
        return nullptr;
    }
    return &h->common;
}

int nht_deinitialize(dictionary_handle* handle) { return nhindi_deinitialize(handle); }

// Keeps the bare pointer and takes no ownership: a secondary must be detached before it is closed,
// since every search follows the pointer. The type check matters because nht_search casts each one
// to nwd_handle. A duplicate or a full list gives -1.
int nht_attach_secondary_dictionary(dictionary_handle* handle, dictionary_handle* secondary) {
    nhindi_handle* h = as_translit(handle);
    // Attached dictionaries are searched as western ones.
    if (h == nullptr || secondary == nullptr ||
        secondary->dictionary_type != VQ_DICTIONARY_TYPE_WESTERN) {
        return -1;
    }
    for (int32_t i = 0; i < h->secondary_count; ++i) {
        if (h->secondaries[i] == secondary) return -1;
    }
    if (h->secondary_count >= NWD_MAX_SECONDARIES) return -1;
    h->secondaries[h->secondary_count++] = secondary;
    return 0;
}

int nht_detach_secondary_dictionary(dictionary_handle* handle, dictionary_handle* secondary) {
    nhindi_handle* h = as_translit(handle);
    if (h == nullptr) return -1;
    for (int32_t i = 0; i < h->secondary_count; ++i) {
        if (h->secondaries[i] != secondary) continue;
        // Closes the gap so the list stays dense and in attach order: removing A from A, B, C
        // leaves B, C and a null slot.
        for (int32_t j = i + 1; j < h->secondary_count; ++j) h->secondaries[j - 1] = h->secondaries[j];
        h->secondaries[--h->secondary_count] = nullptr;
        return 0;
    }
    return -1;
}

// Order matters throughout: the buffer is emptied before the first source adds to it, and the page
// is written after the last one.
int nht_search(dictionary_handle* handle, const dictionary_input* input, result_page* page) {
    nhindi_handle* h = as_translit(handle);
    if (h == nullptr || input == nullptr || page == nullptr || input->input_codes_size == 0) {
        return -1;
    }
    if (nwd_expand_nerith_input(&h->search_input, input, 0, 1) != 0) return -1;
    if (set_translit_input(h) != 0) return -1;
    if (h->user_dict != nullptr) nwud_prepare_search(&h->search_input.wd, h->user_dict, 0);
    page->count = 0;
    nwd_candidate_buffer_empty(h->candidates);
    h->mode = NHINDI_MODE_SEARCH;
    h->search_length = h->search_input.wd.position_count;
    h->search_input.wd.input_id = h->translit_input.wd.input_id = ++h->search_counter;

    // The second image files words under their transliteration: its length bounds the walk.
    const int32_t translit_length = h->translit_input.wd.position_count;
    if (translit_length > 0) {
        wd_search(h->second_image, &h->translit_input.wd, h->candidates, translit_length,
                  translit_length);
    }
    // At this point the buffer holds nothing but second-image words, so all can be marked as this
    // dictionary's. Run any later, the loop would also claim the secondaries' words.
    for (int32_t i = 0; i < h->candidates->count; ++i) {
        if (h->candidates->items[i] != nullptr) h->candidates->items[i]->source = handle;
    }
    const int32_t typed = h->search_input.wd.position_count;
    vqunicode_t letters[VQ_MAX_INPUT_CODES + 1];
    for (int32_t i = 0; i < typed; ++i) {
        letters[i] = h->search_input.wd.choice_counts[i] > 0 ? h->search_input.wd.choices[i][0] : 0;
    }
    auto* own = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
    if (own != nullptr) {
        memset(own, 0, sizeof(*own));
        // No index belongs to the typed letters. Read as -1 by nhindi_find_dn, this value makes it
        // look the word up by its text if the user picks it.
        own->dn = 0xFFFFFFFFu;
        own->word = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (typed + 1)));
        own->source = handle;
        if (own->word != nullptr) {
            memcpy(own->word, letters, sizeof(vqunicode_t) * static_cast<size_t>(typed));
            own->word[typed] = 0;
        }
        if (own->word == nullptr) {
            // Offering the typed text is optional: when memory runs out, the item is dropped and
            // the search continues.
            nwd_free_local_candidate_item(own);
        } else {
            candidate_buffer_add(h->candidates, own);  // a full buffer releases it
        }
    }
    for (int32_t i = 0; i < h->secondary_count; ++i) {
        nwd_search_forward_with_buffer(reinterpret_cast<nwd_handle*>(h->secondaries[i]),
                                       &h->search_input, h->candidates, NWD_SECONDARY_PENALTY);
    }
    // Adds first-image and user words if the page is not yet full, then writes it. Entries already
    // in the buffer keep their source and score.
    const int result = nhindi_retrieve_next_page(handle, input->request_size, page);
    // This page's evidence is what was typed; later pages carry the transliteration.
    for (uint16_t i = 0; i < page->count; ++i) {
        result_item* out = &page->items[i];
        // Cleared first because the transliteration written by the page call can be longer than
        // the typed text, and its tail would remain behind the new letters.
        memset(out->evidence, 0, sizeof(out->evidence));
        const int32_t n = typed < VQ_EVIDENCE_SIZE - 1 ? typed : VQ_EVIDENCE_SIZE - 1;
        memcpy(out->evidence, letters, sizeof(vqunicode_t) * static_cast<size_t>(n));
        out->evidence_count = static_cast<uint32_t>(n);
    }
    return result;
}

void nht_build_ops(dictionary_ops* out) {
    // Must come first: it fills the whole shared table, and run later it would put the plain Hindi
    // initialize, deinitialize and search back.
    nhindi_build_ops(out);
    out->initialize = nht_initialize;
    out->deinitialize = nht_deinitialize;
    out->search = nht_search;
    out->attach_secondary_dictionary = nht_attach_secondary_dictionary;
    out->detach_secondary_dictionary = nht_detach_secondary_dictionary;
    out->learn_text = learn_text;
}
