// Gesture typing in the western dictionary: the module lends the gesture search its image, dn
// marks and user dictionary, and routes slot 31, the gesture pages and new user words to it.
// It sits with the gesture search so that the dictionary layer includes nothing of it.
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_text.h"
#include "gesture/nerith_curve.h"

namespace {

// A gesture search replaces whatever the next page continued.
void begin_curve_search(void* module) {
    auto* h = static_cast<nwd_handle*>(module);
    h->page_mode = NWD_PAGE_CURVE;
    if (h->candidates != nullptr) nwd_candidate_buffer_empty(h->candidates);
}

// The words the module predicts from the history get the gesture search's history bonus.
void mark_curve_history(void* module, const word_history* history, int32_t max_count,
                        bitset* user_marks) {
    auto* h = static_cast<nwd_handle*>(module);
    h->curve_user_marks = user_marks;
    nwd_get_phrase_dn(&h->common, history, max_count);
    h->curve_user_marks = nullptr;
}

void import_word_added(void* context, const vqunicode_t* word, int32_t index) {
    nwd_curve_add_user_word(static_cast<nwd_handle*>(context), word, index);
}

}  // namespace

int nwd_curve_open(nwd_handle* h, dictionary_file** files, uint32_t count) {
    curve_owner lent{};
    lent.handle = &h->common;
    lent.image = h->image;
    lent.dn_marks = h->dn_bit_map;
    lent.user_dict = h->user_dict;
    lent.module = h;
    lent.begin_search = begin_curve_search;
    lent.mark_history = mark_curve_history;
    return curve_owner_open(lent, files, count, &h->curve);
}

void nwd_curve_close(nwd_handle* h) {
    curve_owner_close(&h->curve);
}

int nwd_curve_search(dictionary_handle* handle, const curve_input* input, result_page* page) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || h->curve == nullptr || h->curve->context == nullptr) return -1;
    if (h->user_dict != nullptr) nwud_reload(h->user_dict);
    return nerith_curve_search(h->curve, input, page);
}

int nwd_curve_next_page(nwd_handle* h, uint32_t request_size, result_page* page) {
    return curve_owner_next_page(h->curve, request_size, page);
}

int nwd_curve_suggestions(nwd_handle* h, const word_history* history, const vqunicode_t* word,
                          uint32_t size, result_page* page) {
    if (h->curve == nullptr) return -1;
    return nerith_curve_get_suggestions(h->curve, history, word, size, page);
}

void nwd_curve_add_user_word(nwd_handle* h, const vqunicode_t* word, int32_t index) {
    if (index >= 0) curve_owner_add_user_word(h->curve, word, static_cast<uint32_t>(index));
}

nwud_import_listener nwd_curve_import_listener(nwd_handle* h) {
    nwud_import_listener listener{};
    listener.word_added = import_word_added;
    listener.context = h;
    return listener;
}
