// Gesture typing in the pinyin dictionary: the module lends the gesture search its main image
// and user dictionary, routes slot 31 and the gesture pages (search mode 2) to it, and has the
// user dictionary announce every word it adds. It sits with the gesture search so that the
// dictionary layer includes nothing of it.
#include "dictionary/chinese/ncd_module.h"
#include "gesture/nerith_curve.h"

namespace {

// A gesture search ends the last search; the next pages are the gesture pages.
void begin_curve_search(void* module) {
    auto* state = static_cast<ncd_module_state*>(module);
    ncd_reset_search_state(state);
    state->search_mode = NCD_SEARCH_GESTURE;
}

void user_word_added(void* target, const vqunicode_t* text, uint32_t offset) {
    curve_owner_add_user_word(static_cast<curve_owner*>(target), text, offset);
}

}  // namespace

int ncd_curve_open(ncd_module_state* state) {
    curve_owner lent{};
    lent.handle = &state->base;
    lent.pinyin_context = &state->image;
    lent.pinyin_store = state->store;
    lent.pinyin_user = state->user;
    lent.pinyin_user_context = ncd_user_context(state, 0);
    lent.module = state;
    lent.begin_search = begin_curve_search;
    if (curve_owner_open(lent, state->gesture_files, 2, &state->curve) != 0) return -1;
    if (state->curve != nullptr) {
        state->user_context.add_user_word = user_word_added;
        state->user_context.add_user_word_target = state->curve;
    }
    return 0;
}

void ncd_curve_close(ncd_module_state* state) {
    state->user_context.add_user_word = nullptr;
    state->user_context.add_user_word_target = nullptr;
    curve_owner_close(&state->curve);
}

int ncd_curve_search(dictionary_handle* handle, const curve_input* input, result_page* page) {
    if (handle == nullptr) return -1;
    ncd_module_state* state = ncd_state(handle);
    if (state->curve == nullptr) return -1;
    NCUD_check_reload(state->user);
    return nerith_curve_search(state->curve, input, page);
}

int ncd_curve_next_page(ncd_module_state* state, uint32_t request_size, result_page* page) {
    return curve_owner_next_page(state->curve, request_size, page);
}
