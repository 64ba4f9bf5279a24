/*
 * Turns typed syllables into one guessed sentence by scoring chains of dictionary words. From the
 * start positions, a walk follows the token lattice and the image graph together and puts the
 * phrases it meets in the matrix cell of their span. A backward pass then joins words to the
 * partial sentences that begin right after them, keeping pointers into the matrix and its own work
 * table. ncd_ngram_guess runs these steps in order, picks a chain from position 0 and copies its
 * text and path into a new guess unit. Costs add up, and lower is better.
 */
#include "dictionary/chinese/ncd_ngram.h"

#include <cstring>

#include "dictionary/chinese/ncd_bigram.h"
#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncd_shuangpin.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "dictionary/nerith_memory.h"

// Returns null when the allocation fails. The cleared counts make a fresh state read as empty
// before the first guess.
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
    if (tables == nullptr) return 0;
    // Eight priorities share one index, and a higher priority gets a lower index: 255 gives 0, 200
    // gives 55 >> 3 = 6, and 0 gives 31.
    return ncd_get_wic(tables, static_cast<uint32_t>(255 - priority) >> 3);
}

uint32_t ncd_user_word_class(int tag4, int length) {
    if (tag4) return NCD_CLASS_USER_TAG4;
    return length < 4 ? NCD_CLASS_USER_SHORT : NCD_CLASS_USER;
}

// Cost of putting word in front of the partial sentence entry. The sentence is built from its end,
// so c1 is the class of the word that follows and c2 the class of the new one. link_context looks
// up its pairs in the same order.
int32_t calculate_prob(const ncd_search_handle* handle, const sentence_entry* entry,
                       const path_word* word) {
    const ncd_bigram_tables* tables = handle != nullptr ? handle->bigram : nullptr;
    uint32_t c1 = entry->word != nullptr ? entry->word->word_class : 0;
    uint32_t c2 = word->word_class;
    // Summed in 64 bits because a saturated entry cost plus extra_cost would overflow 32 bits
    // before the clamp below could act.
    int64_t cost = static_cast<int64_t>(entry->cost) + word->class_weight;
    uint32_t b = tables != nullptr ? ncd_get_class_bi(tables, c1, c2) : 0;
    if (b != 0) {
        cost += ncd_get_bi_prob(tables, b);
    } else if (tables != nullptr) {
        // With no bigram for the pair, the model backs off to the back-off weight of the following
        // class plus the unigram cost of the new one.
        cost += static_cast<int64_t>(ncd_get_class_bow(tables, c1)) + ncd_get_class_uni(tables, c2);
    }
    cost += word->extra_cost;
    // Saturates rather than wraps: a negative cost would win the comparisons in backward_search.
    if (cost > 0x7fffffff) cost = 0x7fffffff;
    return static_cast<int32_t>(cost);
}

namespace {

// Costs of the path words of the walk.
const uint32_t kCorrectionCost = 25000;
const uint32_t kPenalty = 100000;  // a partial syllable, any correction, flagged entries
const uint8_t kExpansionCorrections = 30;
const uint8_t kZeroInitialTyped = 46;
const uint8_t kFilterSeparator = 0xFF;
const int kMaxWalkDepth = 2 * NCD_PATH_CAPACITY;

// Ranks a word without its neighbours, to decide which words a full cell keeps. The extra_cost is
// not part of the value; it counts only later, in calculate_prob.
uint32_t word_value(const ncd_bigram_tables* tables, const path_word& w) {
    if (tables == nullptr) return w.class_weight;
    return ncd_get_class_uni(tables, w.word_class) + w.class_weight;
}

// Shared by reference through the whole recursion from one start. The path is a single buffer in
// which sibling branches overwrite the same slots, so just the first path_length bytes of the
// current step are meaningful.
struct NgramWalk {
    ncd_search_handle* handle;
    ncd_path_word_matrix* matrix;
    const token_lattice* lattice;
    int start;
    int end;
    int allow_partial;
    uint8_t path[NCD_PATH_CAPACITY];
};

// Passed by value, so that a branch changes its own copy and nothing has to be undone on return.
struct NgramStep {
    int position;
    uint32_t node;
    int path_length;
    uint32_t corrections;
    uint8_t flags;
    int partial_count;
    int unusable;  // an end-of-input expansion was followed
    int skip_words;
    int depth;
};

bool is_final(const NgramWalk& w, uint32_t token) {
    return ncd_token_is_final(w.handle->context, token) != 0;
}

// Offers the phrases of node s.node for the span from the walk's start to the last position
// consumed. The end is inclusive: a walk from 2 that now stands at 5 fills cell [2][4].
void add_words(NgramWalk& w, const NgramStep& s, uint32_t h) {
    image_store* store = w.handle->store;
    const ncd_bigram_tables* tables = w.handle->bigram;
    int end = s.position - 1;
    // At the first step nothing is consumed and end is start - 1, so it returns. The upper bound
    // keeps end + 1 a valid index for backward_search.
    if (end < w.start || end >= NCD_NGRAM_POSITIONS - 1) return;
    int count = ncd_img_read_num_phrase(store, s.node, h);
    int length = ncd_img_read_phrase_length(store, s.node, h);
    int added = 0;
    for (int row = 0; row < count && added < NCD_NGRAM_PHRASES_PER_NODE; ++row) {
        int text_index = ncd_img_read_unicode_pos(store, row, s.node, h);
        // Class ids are kept by text index, not by row. The word still stores the row, because
        // ncd_get_phrase takes a row and finds the text index itself.
        uint32_t id = ncd_img_read_bigram(tables, s.node, static_cast<uint32_t>(text_index));
        if (!ncd_class_usable(ncd_get_class(id))) continue;  // no class
        path_word word;
        std::memset(&word, 0, sizeof(word));
        word.source = s.node;
        word.index = static_cast<uint32_t>(row);
        word.length = static_cast<uint32_t>(length);
        word.word_class = ncd_get_class(id);
        word.class_weight = ncd_get_wic(tables, ncd_get_wic_index(id));
        // Copied now because the walk reuses w.path for its next branch.
        std::memcpy(word.path, w.path, static_cast<size_t>(s.path_length));
        word.path_length = static_cast<uint32_t>(s.path_length);
        word.corrections = s.corrections;
        if (s.unusable) {
            word.extra_cost = NCD_UNUSABLE_COST;
        } else {
            // The flat penalties are added once however many corrections there are. Two
            // corrections on a partial syllable cost 2 * 25000 + 100000 + 100000 = 250000.
            uint32_t extra = kCorrectionCost * s.corrections;
            if (s.partial_count > 0) extra += kPenalty;
            if (s.corrections > 0) extra += kPenalty;
            if (s.flags != 0) extra += kPenalty;
            word.extra_cost = extra;
        }
        ncd_ngram_add_path_word(w.handle, w.matrix, w.start, end, &word);
        // Counts phrases offered, whether or not the cell kept them. Rows without a usable class
        // are skipped above and do not use up the limit.
        ++added;
    }
}

// Adds the words of the current node, then extends the path by one token and recurses, moving
// through the lattice by position and through the image by node. Each recursion lengthens the path
// by one, even where the node or the position stays the same.
void ngram_walk(NgramWalk& w, NgramStep s) {
    if (s.depth > kMaxWalkDepth) return;
    image_store* store = w.handle->store;
    uint32_t h = ncd_img_read_header(store, s.node);
    if (ncd_node_type(h, 0) == NCD_NODE_PHRASES && !s.skip_words) add_words(w, s, h);
    // Cleared here so that the flag covers just this one visit; steps further down add their words
    // again.
    s.skip_words = 0;
    ++s.depth;
    const int p = s.position;
    bool last_final = s.path_length > 0 && is_final(w, w.path[s.path_length - 1]);
    if (p >= w.end) {
        // A partial last syllable: every final below its initial.
        if (!w.allow_partial || s.partial_count > 0 || last_final || s.node == 0) return;
        int n = ncd_node_child_count(h, 0);
        for (int i = 0; i < n; ++i) {
            uint32_t label = ncd_img_read_label(store, s.node, h, i);
            uint32_t child = ncd_img_read_edge(store, s.node, h, i);
            if (label == 0 || !is_final(w, label)) continue;
            // A child must lie after its parent inside the graph, so a damaged edge cannot send
            // the walk back to a node it came from.
            if (!ncd_child_in_graph(w.handle->context, s.node, child)) continue;
            if (s.path_length >= NCD_PATH_CAPACITY) return;
            w.path[s.path_length] = static_cast<uint8_t>(label);
            NgramStep next = s;
            next.node = child;
            next.path_length = s.path_length + 1;
            // The position stays at the end of the input, so the next call comes back to this
            // branch and stops on the count. At most one final is filled in per word.
            next.partial_count = s.partial_count + 1;
            ngram_walk(w, next);
        }
        return;
    }
    if (s.path_length >= NCD_PATH_CAPACITY) return;  // a full path ends the branch
    bool inside_filter = w.handle->filter_length != 0 && p < w.handle->filter_length;
    // A separator takes one position and leaves the node alone, so the node's words are added
    // again over the span that includes it. The chain depends on this, since no word starts on a
    // separator: with keys 0 and 1 and a separator at 2, the word over [0][2] is the one that
    // joins a word starting at 3.
    if (is_spliter(w.lattice, p)) {
        w.path[s.path_length] = inside_filter ? kFilterSeparator : 0;
        NgramStep next = s;
        next.position = p + 1;
        next.path_length = s.path_length + 1;
        ngram_walk(w, next);
        return;
    }
    const int entries = p < NCD_LATTICE_POSITIONS ? w.lattice->entry_count[p] : 0;
    // The entries of a position are numbered from 1, so the count itself is a valid index.
    for (int e = 1; e <= entries; ++e) {
        const token_entry& entry = w.lattice->cells[p][e];
        NgramStep next = s;
        next.position = p + entry.span;
        next.path_length = s.path_length + 1;
        if (entry.token == NCD_SEPARATOR_TOKEN) {
            if (!w.handle->shuangpin || entry.typed_token != kZeroInitialTyped) continue;
            // The zero-initial marker: an exact key over its span, from the same node.
            w.path[s.path_length] = NCD_SP_PATH_OPEN_INITIAL;
            // The node does not change in this step, so without the flag its words would be added
            // a second time for the longer span.
            next.skip_words = 1;
            ngram_walk(w, next);
            continue;
        }
        int index = 0;
        int32_t child = ncd_find_child_edge(store, s.node, entry.token, h, &index);
        if (child < 0 ||
            !ncd_child_in_graph(w.handle->context, s.node, static_cast<uint32_t>(child))) {
            continue;
        }
        // The edge was found with entry.token, but the path records typed_token, so a corrected
        // word still carries what was typed.
        w.path[s.path_length] = entry.typed_token;
        next.node = static_cast<uint32_t>(child);
        next.corrections = s.corrections + entry.corrections;
        next.flags = static_cast<uint8_t>(s.flags | entry.flags);
        // This value marks an expansion rather than a number of corrections. The mark is inherited
        // by the steps below, and add_words then sets NCD_UNUSABLE_COST in place of the summed
        // penalties.
        if (entry.corrections == kExpansionCorrections) next.unusable = 1;
        ngram_walk(w, next);
    }
}

}  // namespace

int ncd_ngram_add_path_word(const ncd_search_handle* handle, ncd_path_word_matrix* matrix,
                            int start, int end, const path_word* word) {
    // Both ends are inclusive, and a one-position word has start equal to end.
    if (start < 0 || end < start || end >= NCD_NGRAM_POSITIONS) return 1;
    if (handle != nullptr && handle->shuangpin &&
        shuangpin_valid_tokens_input(handle->context, word->path,
                                     static_cast<int>(word->path_length), start != 0) != 0) {
        return 0;
    }
    uint8_t& count = matrix->counts[start][end];
    path_word* words = matrix->words[start][end];
    if (count < NCD_NGRAM_WORDS) {
        words[count++] = *word;
        return 0;
    }
    const ncd_bigram_tables* tables = handle != nullptr ? handle->bigram : nullptr;
    // A full cell gives up its most expensive word, and only to a strictly cheaper one. With
    // values 10, 20, 30, 40, 50 and 60, a new 35 replaces the 60, while a new 60 is turned away
    // and the older word stays.
    int worst = 0;
    uint32_t worst_value = word_value(tables, words[0]);
    for (int i = 1; i < NCD_NGRAM_WORDS; ++i) {
        uint32_t v = word_value(tables, words[i]);
        if (v > worst_value) {
            worst = i;
            worst_value = v;
        }
    }
    if (word_value(tables, *word) >= worst_value) return 1;
    words[worst] = *word;
    return 0;
}

void ncd_search_ngram_edges(ncd_search_handle* handle, ncd_path_word_matrix* matrix,
                            const token_lattice* lattice, int key_count, int allow_partial) {
    if (key_count > NCD_NGRAM_POSITIONS - 1) key_count = NCD_NGRAM_POSITIONS - 1;
    for (int start = 0; start < key_count; ++start) {
        // Separators are taken up at the end of the word before them, so a word starting here
        // would have nothing to spell.
        if (is_spliter(lattice, start)) continue;
        NgramWalk w;
        w.handle = handle;
        w.matrix = matrix;
        w.lattice = lattice;
        w.start = start;
        w.end = key_count;
        w.allow_partial = allow_partial;
        NgramStep s;
        // Zero also sets the node, so the walk begins at node 0 with an empty path and no
        // penalties.
        std::memset(&s, 0, sizeof(s));
        s.position = start;
        ngram_walk(w, s);
    }
}

static bool digits_only(const vqunicode_t* word, int length) {
    if (length <= 0) return false;
    for (int i = 0; i < length; ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
    }
    return true;
}

// The committed previous word as a path word; 0 when it is known nowhere.
static int context_word(ncd_search_handle* handle, const vqunicode_t* word, int length,
                        const ncd_ngram_user* user, path_word* out) {
    std::memset(out, 0, sizeof(*out));
    if (digits_only(word, length)) return 1;  // class 0, weight 0
    if (length >= VQ_WORD_SIZE) return 0;
    candidate_item item;
    std::memset(&item, 0, sizeof(item));
    std::memcpy(item.word, word, sizeof(vqunicode_t) * static_cast<size_t>(length));
    uint32_t node = 0;
    int text_index = -1;
    if (ncd_dict_lookup(handle->context, handle->store, &item, 0, 0, &node, &text_index, nullptr, 0,
                        0, nullptr, nullptr) == 1 &&
        text_index >= 0) {
        uint32_t id = ncd_img_read_bigram(handle->bigram, node, static_cast<uint32_t>(text_index));
        // A word found in the image without a usable class ends the search here; the user's lookup
        // is not asked.
        if (!ncd_class_usable(ncd_get_class(id))) return 0;
        out->word_class = ncd_get_class(id);
        out->class_weight = ncd_get_wic(handle->bigram, ncd_get_wic_index(id));
        return 1;
    }
    uint32_t word_class = 0, weight = 0;
    if (user != nullptr && user->lookup != nullptr &&
        user->lookup(user->user, word, length, &word_class, &weight)) {
        out->word_class = word_class;
        out->class_weight = weight;
        return 1;
    }
    return 0;
}

// Goes from the last position to the first, so the sentences that start after a word are finished
// before the word is joined to them. Positions from which the end cannot be reached keep a count
// of 0 and add nothing, so each stored chain leads to the sentinel at n.
static void backward_search(ncd_search_handle* handle, ncd_ngram_state* state, int n,
                            int32_t* largest) {
    ncd_ngram_work* work = &state->work;
    ncd_path_word_matrix* matrix = &state->matrix;
    for (int p = n - 1; p >= 0; --p) {
        for (int e = n - 1; e >= p; --e) {
            for (int wi = 0; wi < matrix->counts[p][e]; ++wi) {
                const path_word* w = &matrix->words[p][e][wi];
                for (int xi = 0; xi < work->counts[e + 1]; ++xi) {
                    const sentence_entry* x = &work->entries[e + 1][xi];
                    int32_t cost = calculate_prob(handle, x, w);
                    // Tracks the highest cost among usable sentences, including those not kept; a
                    // chain holding an unusable word costs too much to count.
                    if (cost < static_cast<int32_t>(NCD_UNUSABLE_COST) && cost > *largest) {
                        *largest = cost;
                    }
                    sentence_entry* kept = work->entries[p];
                    uint8_t& count = work->counts[p];
                    if (count < NCD_NGRAM_ENTRIES) {
                        kept[count++] = {x, w, cost};
                        continue;
                    }
                    int worst = 0;
                    for (int i = 1; i < NCD_NGRAM_ENTRIES; ++i) {
                        if (kept[i].cost > kept[worst].cost) worst = i;
                    }
                    // The three entries are in no order, so readers must scan for the cheapest.
                    // Overwriting is harmless to the links because entries at p are pointed to
                    // only from lower positions, which come later.
                    if (cost < kept[worst].cost) kept[worst] = {x, w, cost};
                }
            }
        }
    }
}

// Picks, among the sentences kept for position 0, the one that follows the context word at the
// lowest cost. That cost only decides the choice and is not stored. Returns null when no sentence
// covers the input from its start.
static const sentence_entry* link_context(ncd_search_handle* handle, ncd_ngram_work* work) {
    const ncd_bigram_tables* tables = handle->bigram;
    const path_word& c = work->context_word;
    const sentence_entry* best = nullptr;
    int64_t best_cost = 0;
    for (int i = 0; i < work->counts[0]; ++i) {
        const sentence_entry* x = &work->entries[0][i];
        uint32_t xc = x->word->word_class;
        int64_t cost = static_cast<int64_t>(c.class_weight) + x->cost;
        uint32_t b = ncd_get_class_bi(tables, xc, c.word_class);
        cost += b != 0 ? static_cast<int64_t>(ncd_get_bi_prob(tables, b))
                       : static_cast<int64_t>(ncd_get_class_bow(tables, xc)) +
                             ncd_get_class_uni(tables, c.word_class);
        if (best == nullptr || cost < best_cost) {
            best = x;
            best_cost = cost;
        }
    }
    if (best == nullptr) return nullptr;
    work->context_entry.next = best;
    work->context_entry.word = &work->context_word;
    work->context_entry.cost = 0;
    return &work->context_entry;
}

ncd_guess_unit* ncd_ngram_guess(ncd_search_handle* handle, ncd_ngram_state* state,
                                const token_lattice* lattice, int key_count, int allow_partial,
                                const vqunicode_t* previous_word, int previous_length,
                                int show_nothing, int force, const ncd_ngram_user* user) {
    // Without the user classes and the end sentinel the model cannot cost a sentence.
    if (state == nullptr || !ncd_bigram_covers_user_classes(handle->bigram)) return nullptr;
    // Position n itself holds the sentinel, so n may be at most the last index, 64.
    int n = key_count < NCD_NGRAM_POSITIONS - 1 ? key_count : NCD_NGRAM_POSITIONS - 1;
    if (n <= 0) return nullptr;
    handle->lattice = lattice;
    ncd_ngram_work* work = &state->work;
    ncd_path_word_matrix* matrix = &state->matrix;
    std::memset(work, 0, sizeof(*work));
    // Clearing the counts is enough: words left from the last guess lie beyond them and are not
    // read.
    std::memset(matrix->counts, 0, sizeof(matrix->counts));
    ncd_search_ngram_edges(handle, matrix, lattice, n, allow_partial);
    // User words must be in place before backward_search, which stores pointers to matrix words; a
    // later replacement in a cell would change sentences already built.
    if (user != nullptr && user->search != nullptr) {
        user->search(user->user, handle, matrix, lattice, n, allow_partial);
    }
    // The keys fill positions 0 to n - 1, so cell [n][n] is free for the end marker. Words ending
    // at n - 1 join it at cost 0, and its class lets the model price the end of a sentence.
    path_word& sentinel = matrix->words[n][n][0];
    std::memset(&sentinel, 0, sizeof(sentinel));
    sentinel.word_class = NCD_CLASS_END;
    matrix->counts[n][n] = 1;
    work->entries[n][0] = {nullptr, &sentinel, 0};
    work->counts[n] = 1;

    int32_t largest = 0;
    backward_search(handle, state, n, &largest);

    const sentence_entry* first = nullptr;
    if (previous_word != nullptr && previous_length > 0 &&
        context_word(handle, previous_word, previous_length, user, &work->context_word)) {
        const sentence_entry* linked = link_context(handle, work);
        // Skips the context entry itself: the previous word is already committed and must not
        // appear in the guess again.
        if (linked != nullptr) first = linked->next;
    }
    if (first == nullptr) {
        for (int i = 0; i < work->counts[0]; ++i) {
            if (first == nullptr || work->entries[0][i].cost < first->cost) {
                first = &work->entries[0][i];
            }
        }
    }

    vqunicode_t text[NCD_PATH_CAPACITY + 1];
    uint8_t path[NCD_PATH_CAPACITY];
    int text_length = 0, path_length = 0;
    uint32_t corrections = 0;
    const path_word* head = nullptr;
    bool complete = first != nullptr;
    // Links run from the first word to the last, so text and path can be appended in reading
    // order.
    for (const sentence_entry* e = first; e != nullptr && e->word != nullptr; e = e->next) {
        const path_word* w = e->word;
        if (w->word_class == NCD_CLASS_END || w->path_length == 0) break;
        if (head == nullptr) head = w;
        // Text that does not fit drops the whole sentence, whereas the path below is cut to the
        // room left.
        if (text_length + static_cast<int>(w->length) > NCD_PATH_CAPACITY) {
            complete = false;
            break;
        }
        if (w->user_flag) {
            int got = user != nullptr && user->lemma_text != nullptr
                          ? user->lemma_text(user->user, w->index, text + text_length,
                                             NCD_PATH_CAPACITY - text_length)
                          : -1;
            if (got < 0) {
                complete = false;
                break;
            }
            text_length += got;
        } else {
            // This also writes a zero after the phrase, which is why text has one unit more than
            // the capacity; the next word overwrites it.
            ncd_get_phrase(handle->store, w->source, static_cast<int>(w->index),
                           static_cast<int>(w->length), text + text_length);
            text_length += static_cast<int>(w->length);
        }
        int room = NCD_PATH_CAPACITY - path_length;
        int take =
            static_cast<int>(w->path_length) < room ? static_cast<int>(w->path_length) : room;
        std::memcpy(path + path_length, w->path, static_cast<size_t>(take));
        path_length += take;
        corrections += w->corrections;
    }
    text[text_length] = 0;
    int guessed = n - (handle->filter_length != 0 ? 1 : 0);
    // One character is not shown as a sentence. Two characters need an uncorrected path and at
    // least 4 guessed positions, so with a filter set 5 keys are the minimum. Three or more
    // characters have no such condition.
    bool shown = complete && head != nullptr && text_length > 1 &&
                 (text_length != 2 || (corrections == 0 && guessed >= 4));
    if (!shown && !force) return nullptr;
    ncd_guess_unit* unit = ncd_guess_unit_new();
    if (unit == nullptr) return nullptr;
    unit->largest_cost = largest;
    unit->guessed_positions = guessed;
    // The unit carries the covered state and the numbers but no text, so callers must check the
    // state first.
    if (!shown || show_nothing) {
        unit->state = NCD_GUESS_STATE_COVERED;
        return unit;
    }
    unit->text = static_cast<vqunicode_t*>(
        nerith_malloc(sizeof(vqunicode_t) * static_cast<size_t>(text_length + 1)));
    unit->path = static_cast<uint8_t*>(nerith_malloc(path_length > 0 ? path_length : 1));
    if (unit->text == nullptr || unit->path == nullptr) {
        ncd_guess_iter_close(unit);
        return nullptr;
    }
    // The unit gets its own copies because the next guess clears the work table and refills the
    // matrix.
    std::memcpy(unit->text, text, sizeof(vqunicode_t) * static_cast<size_t>(text_length + 1));
    std::memcpy(unit->path, path, static_cast<size_t>(path_length));
    unit->path_length = static_cast<uint32_t>(path_length);
    unit->length = static_cast<uint8_t>(text_length);
    // Identifies the first word of the sentence by node and row, or by lemma index with source 0.
    unit->first_length = head->length;
    unit->first_source = head->source;
    unit->first_index = head->index;
    unit->first_cell_index = -1;
    return unit;
}
