// The sentence guess of a pinyin search: whether the whole input still needs one, the class
// bigram guess when a bigram image is open, the span guess otherwise, both over the image and
// the user words; and the context the scorers read from the last guess.
#include "dictionary/chinese/ncd_search_guess.h"

#include <cstdlib>
#include <cstring>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_module.h"
#include "dictionary/chinese/ncd_ngram.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncud_search.h"

namespace {

// The test is for a nonzero result, so either bit alone makes the guess a hidden one, whatever the
// summary decided.
const uint32_t kForcedGuess = (1u << 23) | (1u << 27);
const uint32_t kKindButLastFinal = 8;  // summary kind bit: the last final is missing

// Copies a lemma's characters when they fit; the count, or -1.
int copy_lemma(const ncud_dictionary* store, uint32_t offset, vqunicode_t* out, int room) {
    const uint8_t* lemma = store != nullptr ? ncud_lemma_at(store, offset) : nullptr;
    if (lemma == nullptr) return -1;
    const int chars = static_cast<int>(ncud_lemma_chars(lemma));
    // One unit is kept for the closing zero, so a room of 5 takes at most 4 characters.
    if (chars >= room) return -1;
    // The characters lie after the head and another two bytes for each character, so a 3-character
    // lemma has its text 6 bytes past the head.
    const uint8_t* p = lemma + NCUD_LEMMA_HEAD + 2 * chars;
    // Units are stored low byte first: the bytes 2D 4E give 0x4E2D.
    for (int i = 0; i < chars; ++i) out[i] = static_cast<vqunicode_t>(p[2 * i] | p[2 * i + 1] << 8);
    out[chars] = 0;
    return chars;
}

// Matches the index a cell carries, not its place in the array, so the two may differ. Null for an
// index that no cell has; copy_lemma turns that into -1.
const ncud_dictionary* cell_by_index(const ncd_module_state* state, uint32_t cell_index) {
    for (int32_t i = 0; i < state->cell_count; ++i) {
        if (state->cells[i]->cell_index == cell_index) return state->cells[i];
    }
    return nullptr;
}

// Span guess: the user dictionary and every cell hand their words to the guess matrix.
int user_edges(void* user, ncd_search_handle* handle, ncd_guess_matrix* matrix,
               int32_t* largest_cost, const token_lattice* lattice, int key_count,
               int allow_partial) {
    auto* state = static_cast<ncd_module_state*>(user);
    int reached = 0;
    if (state->user != nullptr) {
        // The results are joined with |=, which does not short-circuit: every store adds its words
        // even when an earlier one already reported success. All calls share the same matrix and
        // largest_cost.
        reached |= ncud_search_edges(matrix, largest_cost, handle, state->user, lattice,
                                     key_count, allow_partial);
    }
    for (int32_t i = 0; i < state->cell_count; ++i) {
        reached |= ncud_search_edges(matrix, largest_cost, handle, state->cells[i], lattice,
                                     key_count, allow_partial);
    }
    return reached;
}

// The offset only has meaning inside the store it came from, so the flag picks that store first:
// zero for the user dictionary, nonzero for the cell with cell_index.
int span_lemma_text(void* user, uint32_t offset, uint32_t cell_flag, uint32_t cell_index,
                    vqunicode_t* out, int room) {
    const auto* state = static_cast<const ncd_module_state*>(user);
    const ncud_dictionary* store = cell_flag ? cell_by_index(state, cell_index) : state->user;
    return copy_lemma(store, offset, out, room);
}

// Class bigram guess: the user dictionary's words as path words.
void user_path_words(void* user, ncd_search_handle* handle, ncd_path_word_matrix* matrix,
                     const token_lattice* lattice, int key_count, int allow_partial) {
    auto* state = static_cast<ncd_module_state*>(user);
    // Only the user dictionary supplies path words here, the cells do not. That is why
    // ngram_lemma_text can resolve an index against state->user without being told the store.
    if (state->user == nullptr) return;
    ncud_search_ngram_edges(lattice, handle, state->user, matrix, key_count, allow_partial);
}

// The committed word's class in the user dictionary, else in a cell.
int user_word_class(void* user, const vqunicode_t* word, int length, uint32_t* out_class,
                    uint32_t* out_weight) {
    auto* state = static_cast<ncd_module_state*>(user);
    // Checked before the copy below, which uses length as its size. The longest word looked up has
    // VQ_WORD_SIZE - 1 characters.
    if (length <= 0 || length >= VQ_WORD_SIZE) return 0;
    candidate_item item;
    std::memset(&item, 0, sizeof(item));
    std::memcpy(item.word, word, sizeof(vqunicode_t) * static_cast<size_t>(length));
    const ncud_context* context = ncd_user_context(state, 0);
    const ncd_bigram_tables* tables = state->search.bigram;
    if (state->user != nullptr) {
        // A negative result means the word is absent; otherwise it is a position in index B, and
        // the tag and priority must be read through that same index.
        const int32_t b = NCUD_contains(context, state->user, &item, 0, NCUD_INDEX_B, 0);
        if (b >= 0) {
            const uint32_t position = static_cast<uint32_t>(b);
            const int tag4 = get_lemma_tag(state->user, position, NCUD_INDEX_B) == 4;
            *out_class = ncd_user_word_class(tag4, length);
            *out_weight = ncd_user_class_weight(
                tables, static_cast<int>(get_lemma_priority(state->user, position, NCUD_INDEX_B)));
            return 1;
        }
    }
    // Reached only when the user dictionary lacks the word, so its entry wins over a cell's, and
    // among the cells the first in array order wins. The class is asked for with a tag flag of 0
    // here, as no tag is read from a cell.
    for (int32_t i = 0; i < state->cell_count; ++i) {
        const int32_t b = NCUD_contains(context, state->cells[i], &item, 0, NCUD_INDEX_B, 0);
        if (b < 0) continue;
        *out_class = ncd_user_word_class(0, length);
        *out_weight = ncd_user_class_weight(
            tables, static_cast<int>(get_lemma_priority(state->cells[i], static_cast<uint32_t>(b),
                                                        NCUD_INDEX_B)));
        return 1;
    }
    // The two outputs stay unwritten on a 0 return, so callers may read them only after a 1.
    return 0;
}

// Takes a position in index A, where span_lemma_text is given the offset directly, so the position
// is turned into an offset first. A position without an offset gives -1, the same answer as a
// lemma that does not fit.
int ngram_lemma_text(void* user, uint32_t index, vqunicode_t* out, int room) {
    const auto* state = static_cast<const ncd_module_state*>(user);
    const int64_t offset = ncud_lemma_offset(state->user, index, NCUD_INDEX_A);
    return offset < 0 ? -1 : copy_lemma(state->user, static_cast<uint32_t>(offset), out, room);
}

uint32_t word_length(const candidate_item& item) {
    return ncd_word_length(&item);
}

}  // namespace

void ncd_search_guess(ncd_module_state* state, const dictionary_input* input,
                      ncd_guess_summary* summary) {
    // Cleared before any return, so that an empty input or a failed allocation cannot leave the
    // scorers with the context and cost of the previous search.
    state->guess = nullptr;
    state->guess_context = NCD_GUESS_CONTEXT_NONE;
    state->guess_cost = 0;
    if (state->total_length <= 0) return;
    // Whether the input still needs a sentence: a record short of the keys, or one that only
    // lacks its last final, asks for it.
    const int need = state->filter_length + state->key_positions;
    const bool last_final_missing = (summary->kind & kKindButLastFinal) != 0;
    bool decided = false;
    // For example, a filter length of 0 with 6 key positions and a longest record of 4 needs a
    // sentence; need_full becomes 1, or 0 when only the last final is missing. When neither branch
    // is taken, need_full keeps the caller's value, and that value is still passed to the guess.
    if (need > summary->longest) {
        summary->need_full = last_final_missing ? 0 : 1;
        decided = true;
    } else if (last_final_missing && summary->errors != 0) {
        summary->need_full = 0;
        decided = true;
    }
    // Without a decision the guess is still made, for the context scores, but not shown.
    const int hidden = (state->py_options & kForcedGuess) ? 1 : (decided ? 0 : 1);
    // The forced bits are tested first and win even over a decided sentence. Otherwise hidden is
    // simply the opposite of decided.
    ncd_search_handle* handle = &state->search;
    if (handle->bigram != nullptr) {
        // Allocated on the first search that needs it and kept in the state for later ones. On
        // failure the function returns with no guess and the context still at none.
        if (state->ngram == nullptr) state->ngram = ncd_ngram_state_new();
        if (state->ngram == nullptr) return;
        const ncd_ngram_user user = {state, user_path_words, user_word_class, ngram_lemma_text};
        // The first history item serves as the word before the sentence; without history the guess
        // gets a null word and length 0.
        const candidate_item* previous =
            input->history.history_size > 0 ? &input->history.history_items[0] : nullptr;
        state->guess = ncd_ngram_guess(
            handle, state->ngram, &state->lattice, state->total_length,
            static_cast<int>(summary->need_full), previous != nullptr ? previous->word : nullptr,
            previous != nullptr ? static_cast<int>(word_length(*previous)) : 0, hidden, 1, &user);
        // Set whether or not a guess came back, while the span branch below sets its context only
        // for a non-null guess.
        state->guess_context = NCD_GUESS_CONTEXT_NGRAM;
    } else {
        if (state->guess_matrix == nullptr) {
            state->guess_matrix =
                static_cast<ncd_guess_matrix*>(calloc(1, sizeof(ncd_guess_matrix)));
        }
        if (state->guess_matrix == nullptr) return;
        // The callbacks get the module state back as their untyped user pointer, and each casts it
        // to ncd_module_state, so no other pointer may be put here.
        const ncd_guess_user user = {state, user_edges, {state, span_lemma_text}};
        state->guess = ncd_guess(handle, state->guess_matrix, &state->lattice, state->total_length,
                                 static_cast<int>(summary->need_full), 1,
                                 static_cast<uint32_t>(hidden), &user);
        if (state->guess != nullptr) state->guess_context = NCD_GUESS_CONTEXT_SPANS;
    }
    if (state->guess != nullptr) state->guess_cost = state->guess->largest_cost;
}

ncd_score_context ncd_search_score_context(const ncd_module_state* state) {
    // At most one of the two buffers is filled in below, and both stay null when no guess was
    // made. The pointers borrow buffers owned by the state, which the next search hands to a new
    // guess, so a context should not be kept across searches.
    ncd_score_context context = {nullptr, nullptr, state->total_length - 1, state->guess_cost};
    if (state->guess_context == NCD_GUESS_CONTEXT_NGRAM && state->ngram != nullptr) {
        context.ngram = &state->ngram->work;
    } else if (state->guess_context == NCD_GUESS_CONTEXT_SPANS) {
        context.matrix = state->guess_matrix;
    }
    return context;
}
