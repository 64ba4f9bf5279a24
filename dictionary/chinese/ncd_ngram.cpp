#include "dictionary/chinese/ncd_ngram.h"

#include <cstring>

#include "dictionary/chinese/ncd_bigram.h"
#include "dictionary/nerith_memory.h"

ncd_ngram_state* ncd_ngram_state_new(void) {
    auto* state = static_cast<ncd_ngram_state*>(nerith_malloc(sizeof(ncd_ngram_state)));
    if (state != nullptr) std::memset(state, 0, sizeof(*state));
    return state;
}

void ncd_ngram_state_free(ncd_ngram_state* state) {
    nerith_free(state);
}

uint32_t ncd_user_class_weight(const ncd_bigram_tables* tables, int priority) {
    // 12-bit user priorities would make the index negative.
    if (priority > 255) priority = 255;
    if (priority < 0) priority = 0;
    return ncd_get_wic(tables, static_cast<uint32_t>(255 - priority) >> 3);
}

uint32_t ncd_user_word_class(int tag4, int length) {
    if (tag4) return NCD_CLASS_USER_TAG4;
    return length < 4 ? NCD_CLASS_USER_SHORT : NCD_CLASS_USER;
}

int32_t calculate_prob(const ncd_search_handle* handle, const sentence_entry* entry,
                       const path_word* word) {
    const ncd_bigram_tables* tables = handle != nullptr ? handle->bigram : nullptr;
    uint32_t c1 = entry->word != nullptr ? entry->word->word_class : 0;
    uint32_t c2 = word->word_class;
    int64_t cost = static_cast<int64_t>(entry->cost) + word->class_weight;
    uint32_t b = tables != nullptr ? ncd_get_class_bi(tables, c1, c2) : 0;
    if (b != 0) {
        cost += ncd_get_bi_prob(tables, b);
    } else if (tables != nullptr) {
        cost += static_cast<int64_t>(ncd_get_class_bow(tables, c1)) + ncd_get_class_uni(tables, c2);
    }
    cost += word->extra_cost;
    if (cost > 0x7fffffff) cost = 0x7fffffff;
    return static_cast<int32_t>(cost);
}
