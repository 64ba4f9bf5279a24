// Word learning of the pinyin and zhuyin modules: committed words into the user dictionary,
// successions into the learned-succession store, texts learned word by word, priority changes,
// and words of several readings added reading by reading.
#include "dictionary/chinese/ncd_learning.h"

#include <algorithm>
#include <cstring>

#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncud_spelling.h"
#include "dictionary/item_utils.h"
#include "dictionary/sort_search.h"
#include "dictionary/wchar_utils.h"

namespace {

enum : int32_t {
    MAX_MULTI_SOUND_CHARS = NCUD_MAX_CHARS,
    MAX_LEARN_SPAN = 16,
    MAX_READINGS = 3,
    MAX_MULTI_SOUND_TRIES = 64,
};

// The tags are compared with the low 14 bits of an item's tag; from NCUD_CELL_TAG_BASE up a tag
// names a cell dictionary. A bit inside USER_HANDLE_BITS tells a user lemma handle from a
// fixed-phrase index.
enum : uint32_t {
    TAG_OUTSIDE = 0,
    TAG_IMAGE = 2,
    TAG_USER = 3,
    TAG_MULTI_SOUND = 4,
    USER_HANDLE_BITS = 0xF0000000u,
};

ncud_context* user_context(ncd_module_state* state, int zhuyin) {
    return ncd_user_context(state, zhuyin);
}

uint32_t word_length(const candidate_item* item) {
    return ncd_word_length(item);
}

bool is_image_phrase(ncd_module_state* state, const candidate_item* item) {
    uint32_t node = 0;
    int phrase = 0;
    return ncd_dict_lookup(&state->image, state->store, item, 0, 0, &node, &phrase, nullptr, 0, 0,
                           nullptr, nullptr) == 1;
}

// A cell's tag is its index plus NCUD_CELL_TAG_BASE, and cell_indexes runs parallel to cells. Null
// means that no cell in the state has this tag, so callers test for it.
ncud_dictionary* cell_of(ncd_module_state* state, uint32_t tag) {
    for (int32_t i = 0; i < state->cell_count; ++i) {
        if (static_cast<uint32_t>(state->cell_indexes[i]) + NCUD_CELL_TAG_BASE == tag) {
            return state->cells[i];
        }
    }
    return nullptr;
}

// The dictionary goes in by address, so the add is able to change state->user; read it again
// afterwards rather than keeping a copy.
int32_t add_plain(ncd_module_state* state, candidate_item* item, const vqunicode_t* evidence,
                  int zhuyin) {
    return NCUD_add_word(user_context(state, zhuyin), &state->user, item, evidence, 0, 0, 0,
                         nullptr, 0, zhuyin);
}

// State shared by all levels of the walk. codes takes two bytes per character, and at depth place
// the first 2 * place bytes hold the readings chosen so far.
struct multi_sound_walk {
    ncd_module_state* state;
    candidate_item* item;
    uint32_t length;
    int maximum;
    int zhuyin;
    int added;
    int tries;
    uint8_t codes[2 * MAX_MULTI_SOUND_CHARS];
};

// Depth first over the readings of character `place`.
void walk_readings(multi_sound_walk* walk, uint32_t place) {
    if (walk->added >= walk->maximum || walk->tries > MAX_MULTI_SOUND_TRIES) return;
    ncd_module_state* state = walk->state;
    // The 64th full combination is still tried; the 65th raises tries to 65 and stops the walk.
    // Four characters with three readings each would make 81.
    if (place == walk->length) {
        // Failing adds must not make the walk run through every combination.
        if (++walk->tries > MAX_MULTI_SOUND_TRIES) return;
        vqunicode_t evidence[VQ_EVIDENCE_SIZE] = {};
        if (ncd_spell_codes(&state->image, walk->codes, static_cast<int>(walk->length), evidence,
                            VQ_EVIDENCE_SIZE) != 0) {
            return;
        }
        if (NCUD_add_word(user_context(state, walk->zhuyin), &state->user, walk->item, evidence,
                          0, 1, 0, nullptr, 0, walk->zhuyin) >= 0) {
            ++walk->added;
        }
        return;
    }
    const vqunicode_t c = walk->item->word[place];
    for (int r = 0; r < MAX_READINGS && walk->added < walk->maximum; ++r) {
        const uint32_t first = get_u2p(&state->image, state->store, c, r, 0);
        // An unusable reading is skipped without ending the loop. If a character has no usable
        // reading at all, no combination gets past it and nothing is added for the word.
        if (first < 1 || first > 254) continue;
        walk->codes[2 * place] = static_cast<uint8_t>(first);
        walk->codes[2 * place + 1] =
            static_cast<uint8_t>(get_u2p(&state->image, state->store, c, r, 1));
        walk_readings(walk, place + 1);
    }
}

// Binary search, which needs the table sorted in ascending order of its 16-bit units.
int32_t fixed_phrase_index(const ncd_module_state* state, const candidate_item* item) {
    const uint8_t* table = state->image.buffers[NCD_E_FIXED_PHRASES];
    const uint32_t count = state->image.lengths[NCD_E_FIXED_PHRASES] / NCD_FIXED_PHRASE_ENTRY_SIZE;
    if (table == nullptr || count == 0) return -1;
    // Entries are 10 units, zero-padded; compare with the word cut to that width.
    vqunicode_t key[NCD_FIXED_PHRASE_ENTRY_SIZE / 2 + 1] = {};
    for (int i = 0; i < NCD_FIXED_PHRASE_ENTRY_SIZE / 2 && item->word[i] != 0; ++i) {
        key[i] = item->word[i];
    }
    // Only the first ten units were copied, so without this test an eleven-unit word could match
    // an entry equal to its beginning.
    if (word_length(item) > static_cast<uint32_t>(NCD_FIXED_PHRASE_ENTRY_SIZE / 2)) return -1;
    int32_t lo = 0, hi = static_cast<int32_t>(count) - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint8_t* entry = table + static_cast<size_t>(mid) * NCD_FIXED_PHRASE_ENTRY_SIZE;
        int cmp = 0;
        for (int i = 0; i < NCD_FIXED_PHRASE_ENTRY_SIZE / 2 && cmp == 0; ++i) {
            const uint32_t a = key[i];
            const uint32_t b = ncd_le16(entry + 2 * i);
            cmp = a < b ? -1 : (a > b ? 1 : 0);
            // Both sides end here, so they are equal. When just one ends, its zero unit has
            // already sorted it first, as AB before ABC.
            if (a == 0 && b == 0) break;
        }
        if (cmp == 0) return mid;
        if (cmp < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return -1;
}

}  // namespace

// The tag picks the route, and a tag with no route gives -1. The item's tag is rewritten for the
// add and put back at the end, so the caller finds it unchanged.
int32_t ncd_learn_selected_word(ncd_module_state* state, candidate_item* item, int zhuyin) {
    if (state->user == nullptr || item == nullptr) return -1;
    const uint32_t tag = item->tag & 0x3FFF;
    const uint32_t saved = item->tag;
    int32_t result = -1;
    ncud_context* context = user_context(state, zhuyin);
    if (tag == TAG_IMAGE || tag == TAG_MULTI_SOUND) {
        item->tag = tag;
        result = add_plain(state, item, nullptr, zhuyin);
    } else if (tag == TAG_OUTSIDE) {
        if (NCUD_contains(context, state->user, item, 0, 0, zhuyin) < 0) {
            item->tag = TAG_USER;
            result = add_plain(state, item, nullptr, zhuyin);
        }
    } else if (tag >= NCUD_CELL_TAG_BASE) {
        ncud_dictionary* cell = cell_of(state, tag);
        const int32_t position =
            cell != nullptr ? NCUD_contains(context, cell, item, 0, 0, zhuyin) : -1;
        if (position >= 0) {
            vqunicode_t evidence[VQ_EVIDENCE_SIZE] = {};
            ncud_get_evidence(context, cell, static_cast<uint32_t>(position), NCUD_INDEX_A,
                              evidence, VQ_EVIDENCE_SIZE);
            NCUD_check_reload(state->user);
            item->tag = TAG_USER;
            result = add_plain(state, item, evidence, zhuyin);
        }
    }
    item->tag = saved;
    return result;
}

int32_t ncd_dict_learn_word_id(ncd_module_state* state, const candidate_item* item, int zhuyin) {
    candidate_item copy = *item;
    const int32_t id = ncud_get_dn(user_context(state, zhuyin), &state->user, &copy, 1, zhuyin);
    // A word known in both places gives its user handle, which matters because learning demands
    // such handles for the earlier words.
    if (id != -1) return id;
    return fixed_phrase_index(state, item);
}

// history_items[0] is the newest word. Two words teach one succession; three teach the pair and
// then the triple. Each word used needs an id, and those before the newest need user handles.
int ncd_dict_adaptive_learning_learn(ncd_module_state* state, const word_history* history,
                                     int zhuyin) {
    if (state->user == nullptr || !state->learning_ready || history == nullptr) return -1;
    const uint32_t size = std::min<uint32_t>(history->history_size, VQ_MAX_HISTORY);
    if (size < 2) return -1;
    const int32_t w0 = ncd_dict_learn_word_id(state, &history->history_items[0], zhuyin);
    const int32_t w1 = ncd_dict_learn_word_id(state, &history->history_items[1], zhuyin);
    int32_t w2 = 0;
    if (size >= 3) w2 = ncd_dict_learn_word_id(state, &history->history_items[2], zhuyin);
    if (w0 < 0 || w1 < 0 || w2 < 0) return -1;
    // An id of 5 as w1 is a fixed-phrase index and is refused, while 0x10000005 has a bit in the
    // mask and passes.
    if ((static_cast<uint32_t>(w1) & USER_HANDLE_BITS) == 0) return -1;
    if (size >= 3 && (static_cast<uint32_t>(w2) & USER_HANDLE_BITS) == 0) return -1;
    // A pair that is itself an image phrase is found as that phrase.
    const uint32_t n1 = word_length(&history->history_items[1]);
    const uint32_t n0 = word_length(&history->history_items[0]);
    // Strictly less leaves a terminating zero after the joined text, which has the older word
    // first. A pair too long for the buffer skips this check.
    if (n1 + n0 < VQ_WORD_SIZE) {
        candidate_item pair = {};
        memcpy(pair.word, history->history_items[1].word, n1 * sizeof(vqunicode_t));
        memcpy(pair.word + n1, history->history_items[0].word, n0 * sizeof(vqunicode_t));
        if (is_image_phrase(state, &pair)) return -1;
    }
    int result = nerith_adaptive_learning_learn(&state->learning, w1, -1, w0);
    if (size >= 3) {
        const int two = nerith_adaptive_learning_learn(&state->learning, w2, w1, w0);
        // The AND gives -1 only if both calls gave -1; a 0 from either makes the result 0.
        result = result & two;
    }
    return result;
}

// Cuts the text greedily: at each position the longest piece known to the image or the user
// dictionary becomes the next word. Pieces of 2, 1 and 3 units move p from 0 to 2, 3 and 6.
int ncd_dict_learn_text(ncd_module_state* state, const vqunicode_t* text, int32_t length,
                        int zhuyin) {
    if (text == nullptr || length < 1) return 0;
    word_history history = {};
    int32_t p = 0;
    while (p < length) {
        int32_t n = std::min<int32_t>(length - p, MAX_LEARN_SPAN);
        candidate_item word = {};
        for (; n >= 1; --n) {
            // Without clearing, a shorter piece would keep the tail of the longer one tried before
            // it.
            memset(&word, 0, sizeof(word));
            memcpy(word.word, text + p, static_cast<size_t>(n) * sizeof(vqunicode_t));
            if (is_image_phrase(state, &word)) break;
            if (state->user != nullptr &&
                NCUD_contains(user_context(state, zhuyin), state->user, &word, 0, 0, zhuyin) >= 0) {
                break;
            }
        }
        // An unknown unit breaks the chain, so the words on its two sides are not learned as
        // neighbours. The old items stay in the array but are overwritten before the size covers
        // them again.
        if (n < 1) {
            history.history_size = 0;
            ++p;
            continue;
        }
        history.history_items[2] = history.history_items[1];
        history.history_items[1] = history.history_items[0];
        history.history_items[0] = word;
        if (history.history_size < 3) ++history.history_size;
        ncd_dict_adaptive_learning_learn(state, &history, zhuyin);
        p += n;
    }
    return 0;
}

// Finds the base priority, makes sure that the user dictionary holds the word, then works out and
// stores the new priority. An image word thus gets a user entry on its first change.
int ncd_dict_adjust_priority(ncd_module_state* state, candidate_item* item, int mode,
                             int32_t value, int zhuyin) {
    if (state->user == nullptr || item == nullptr) return -1;
    ncud_context* context = user_context(state, zhuyin);
    const uint32_t tag = item->tag & 0x3FFF;
    int32_t base = -1;
    vqunicode_t evidence[VQ_EVIDENCE_SIZE] = {};
    const vqunicode_t* evidence_in = nullptr;
    if (tag == TAG_IMAGE) {
        uint32_t node = 0;
        int phrase = 0;
        if (ncd_dict_lookup(&state->image, state->store, item, 0, 0, &node, &phrase, nullptr,
                            zhuyin, 0, nullptr, nullptr) != 1) {
            return -1;
        }
        base = ncd_dict_get_priority(state->store, node, phrase);
    } else if (tag == TAG_USER) {
        base = 4;
    } else if (tag >= NCUD_CELL_TAG_BASE) {
        ncud_dictionary* cell = cell_of(state, tag);
        const int32_t position = cell != nullptr ? NCUD_contains(context, cell, item, 0, 0, zhuyin)
                                                 : -1;
        if (position >= 0) {
            base = 4;
            ncud_get_evidence(context, cell, static_cast<uint32_t>(position), NCUD_INDEX_A,
                              evidence, VQ_EVIDENCE_SIZE);
            evidence_in = evidence;
        }
    }
    // The 1 goes with NCUD_INDEX_B, through which the priority is read and written below; the cell
    // search passes 0 and goes with NCUD_INDEX_A.
    int32_t u = NCUD_contains(context, state->user, item, 0, 1, zhuyin);
    if (u < 0) {
        // The copy takes the new tag and priority, leaving the caller's item alone. Without a user
        // or cell tag, a word is accepted only as an image phrase.
        candidate_item added = *item;
        if (tag == TAG_USER || tag >= NCUD_CELL_TAG_BASE) {
            added.tag = TAG_USER;
        } else {
            if (!is_image_phrase(state, item)) return -1;
            added.tag = TAG_IMAGE;
        }
        if (base >= 0) added.priority = base;
        if (NCUD_add_word(context, &state->user, &added, evidence_in, 1, 0, 0, &u, 1, zhuyin) < 0 ||
            u < 0) {
            return -1;
        }
    }
    // This has to stay after the add, or a base made from value would become the new entry's
    // priority. It serves mode 3 when no source gave a base.
    if (base < 0) base = convert_pri7_to_pri255(value);
    const int32_t c = static_cast<int32_t>(get_lemma_priority(state->user, static_cast<uint32_t>(u),
                                                              NCUD_INDEX_B));
    int32_t next;
    switch (mode) {
    case 1:
        // A priority of 255 or more is kept when the top level is asked for again, so earlier
        // raises beyond 255 are not lost.
        if (c >= 255 && value >= 7) next = c;
        else if (value > 7) next = 255;
        else if (value >= 0) next = convert_pri7_to_pri255(value);
        else next = 0;
        break;
    case 2: {
        // Level 5 moved by 4 makes 9, past the top, so a priority below 255 becomes 255. From 255
        // up, passing the top adds just 1 whatever the value, until NCUD_MAX_PRIORITY.
        const int32_t s = convert_pri255_to_pri7(c) + value;
        if (s < 0) next = 0;
        else if (s <= 7) next = convert_pri7_to_pri255(s);
        else if (c >= 255 && c < NCUD_MAX_PRIORITY) next = c + 1;
        else if (c == NCUD_MAX_PRIORITY) next = c;
        else next = 255;
        break;
    }
    case 3:
        next = base;
        break;
    default:
        // 100 becomes 130, 224 becomes 254, and 225 to 254 become 255; from there each call adds 1
        // until NCUD_MAX_PRIORITY.
        if (c >= 255 && c < NCUD_MAX_PRIORITY) next = c + 1;
        else if (c == NCUD_MAX_PRIORITY) next = c;
        else if (c < 225) next = c + 30;
        else next = 255;
        break;
    }
    return ncud_set_priority(state->user, static_cast<uint32_t>(u), NCUD_INDEX_B, next) == 0 ? 0
                                                                                          : -1;
}

// The length limit also keeps the walk inside its codes array. A result of 0 can mean refused
// input or that no combination was added.
int ncd_add_multi_sound_phrase(ncd_module_state* state, candidate_item* item, int maximum,
                               int zhuyin) {
    if (state->user == nullptr || item == nullptr || maximum < 1) return 0;
    multi_sound_walk walk = {};
    walk.state = state;
    walk.item = item;
    walk.length = word_length(item);
    // Longer words cannot be stored: refused instead of tried reading by reading.
    if (walk.length < 1 || walk.length > static_cast<uint32_t>(MAX_MULTI_SOUND_CHARS)) return 0;
    walk.maximum = maximum;
    walk.zhuyin = zhuyin;
    walk_readings(&walk, 0);
    return walk.added;
}
