// Paging of a pinyin search: the merge's units best first, each turned into a result item with
// its word, priority, tag, source flags and evidence; words the options exclude are dropped.
#include <cstdlib>
#include <cstring>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_module.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/chinese/ncd_search_guess.h"
#include "dictionary/chinese/ncd_sources.h"
#include "dictionary/chinese/ncud_search.h"
#include "dictionary/item_utils.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/wchar_utils.h"

namespace {

// Three groups share this enum: bits tested in py_options, values written to item.tag, and marks
// written to item.idx. The TAG_ values stay below bit 24, because source_flags is ORed into bits
// 24 and 25 of some tags.
enum : uint32_t {
    OPTION_NO_SINGLE = 1u << 22,
    OPTION_NO_LONGER = 1u << 23,
    OPTION_TYPED_SINGLES = 1u << 24,
    TAG_IMAGE = 2,
    TAG_TEXT = 5,
    TAG_GUESS = 1,
    TAG_KEY_WORD = 8,
    TAG_LEARNED = 9,
    TAG_LEARNED_TWO_WORDS = 0x1409,
    OPTION_SECOND_BLOCK = 1u << 25,
    IDX_CELL = 0x10000000u,
    IDX_ZHUYIN_USER = 0x10000000u,  // with the length in bits 24-27; cells are told by their tag
    ZHUYIN_OWN_FINALS_FIRST = 15,   // finals 15..53 are syllables of their own
    ZHUYIN_OWN_FINALS_LAST = 53,
};

// Length 1 falls to OPTION_NO_SINGLE and 2 or more to OPTION_NO_LONGER. A length of 0 passes both
// tests.
bool dropped_by_length(uint32_t options, uint32_t length) {
    if ((options & OPTION_NO_SINGLE) && length == 1) return true;
    return (options & OPTION_NO_LONGER) && length >= 2;
}

// Source flags of a match: whole and one beyond, whole, or partial.
uint32_t source_flags(uint32_t match) {
    // The order of the tests matters: a match of 13 (1, 4 and 8) gives 0x3000000, not 0x1000000. A
    // match of 5 gives 0x1000000, and a match of 1 alone gives 0x2000000.
    if ((match & 1) && (match & 8)) return 0x3000000u;
    return (match & 4) ? 0x1000000u : 0x2000000u;
}

// Copies at most VQ_WORD_SIZE - 1 units so that the terminator fits. The source may end before the
// given length.
void copy_word(candidate_item* item, const vqunicode_t* text, uint32_t length) {
    if (length > VQ_WORD_SIZE - 1) length = VQ_WORD_SIZE - 1;
    // A text range produces only the part after the matched characters.
    for (uint32_t i = 0; i < length; ++i) {
        // Shrinking length also ends the loop: with length 4 and a zero at index 2, two units are
        // copied.
        if (text[i] == 0) length = i;
    }
    memcpy(item->word, text, length * sizeof(vqunicode_t));
    item->word[length] = 0;
}

bool final_type(const ncd_image_context* context, uint32_t token) {
    return ncd_token_is_final(context, token) != 0;
}

// A one-character phrase agrees with the typed letters at the places its path spells.
bool agrees_with_typed(const ncd_module_state* state, const uint8_t* path, int length) {
    // The path is spelled without cutting any letters and compared with the typed ones. For a path
    // spelling "ni" and no filter, typed letters n, 0 agree, while n, a do not.
    vqunicode_t evidence[VQ_EVIDENCE_SIZE];
    if (ncd_is_zhuyin(state)) {
        ncps_build_evidence(&state->image, path, length, evidence);
    } else {
        ncd_build_evidence(&state->image, path, length, VQ_EVIDENCE_SIZE, evidence);
    }
    // Typed letters that belong to the filter come first and are skipped, so the phrase is
    // compared from the position after them.
    int at = state->filter_length;
    // One NUL separates syllables and two end the evidence, so the loop stops at the second NUL in
    // a row, or at once when the evidence is empty.
    for (int i = 0; i < VQ_EVIDENCE_SIZE && !(evidence[i] == 0 && (i == 0 || evidence[i - 1] == 0));
         ++i) {
        // A separator uses up no typed position, so `at` advances by letters alone.
        if (evidence[i] == 0) continue;
        if (at >= NCD_KEY_POSITIONS) break;
        const vqunicode_t typed = state->typed_letters[at++];
        // A zero in typed_letters puts no demand on that position; a differing nonzero letter
        // rejects the phrase.
        if (typed != 0 && typed != evidence[i]) return false;
    }
    return true;
}

// Cell words keep the pinyin spelling rules in the zhuyin module too.
void spell_evidence(const ncd_module_state* state, const uint8_t* path, int path_length,
                    int covered, result_item* out, bool cell = false) {
    // Chooses one of three spellings of the path. `covered` matters in the last branch alone,
    // where letters beyond it are cut off. The double-pinyin branch also sets evidence_count,
    // which ncd_retrieve_next_page later replaces with key_positions.
    if (ncd_is_zhuyin(state) && !cell) {
        ncps_build_evidence(&state->image, path, path_length, out->evidence);
    } else if (state->shuangpin) {
        int keys = 0, units = 0;
        ncd_sp_build_evidence(&state->scheme, &state->image, out->evidence, VQ_EVIDENCE_SIZE,
                              path, path_length, &keys, &units);
        out->evidence_count = static_cast<uint32_t>(keys);
    } else {
        ncd_build_evidence(&state->image, path, path_length, covered, out->evidence);
    }
}

// The next text of a key-word source with the evidence that found it, else the row's key.
bool take_key_word(ncd_module_state* state, ncd_key_word_source* source, result_item* out) {
    // Returning false means no item was produced; the caller then leaves the page slot unfilled.
    if (source->row_index >= source->row_count) return false;
    // Fetched before the take, so that the fallback below reads the key of the row that row_index
    // named on entry.
    const key_word_row* row = source->rows[source->row_index];
    if (!ncd_key_word_take(source, out->item.word, VQ_WORD_SIZE)) return false;
    out->item.idx = 0;
    out->item.tag = TAG_KEY_WORD;
    out->item.priority = convert_pri255_to_pri7(255);
    // Evidence is present when look_up_complete_word stored that of the word which led to these
    // rows. Otherwise the row's key stands in as the evidence, as one syllable closed by two NULs.
    if (source->evidence_set && source->evidence != nullptr) {
        memcpy(out->evidence, source->evidence, sizeof(out->evidence));
        if (state->shuangpin) out->evidence_count = source->input_length;
    } else {
        int n = 0;
        // The key is read up to its zero or VQ_WORD_SIZE units, and the second bound keeps two
        // units free for the closing NULs.
        while (n < VQ_WORD_SIZE && n < VQ_EVIDENCE_SIZE - 2 && row->key[n] != 0) {
            out->evidence[n] = row->key[n];
            ++n;
        }
        out->evidence[n] = 0;
        out->evidence[n + 1] = 0;
    }
    return true;
}

// A complete word that is a key-word row's key brings that row in through the merge.
void look_up_complete_word(ncd_module_state* state, const result_item* item) {
    // Both lookups run when the second block is enabled, as rows from either one are enough to go
    // on.
    int found = ncd_enum_lookup_key(state, item->item.word, 0, 0);
    if (state->py_options & OPTION_SECOND_BLOCK) found |= ncd_enum_lookup_key(state, item->item.word, 1, 0);
    if (!found) return;
    ncd_key_word_source* source = &state->key_word_merged;
    // The buffer is allocated on first use and then reused, so each later word that finds rows
    // overwrites the evidence of the one before. If the allocation fails, the rows are still
    // merged and take_key_word can fall back to their keys.
    if (source->evidence == nullptr) {
        source->evidence = static_cast<vqunicode_t*>(calloc(VQ_EVIDENCE_SIZE, sizeof(vqunicode_t)));
    }
    if (source->evidence != nullptr) {
        memcpy(source->evidence, item->evidence, VQ_EVIDENCE_SIZE * sizeof(vqunicode_t));
        source->evidence_set = 1;
    }
    // Outside double pinyin this is still 0, since the page's counts are worked out at its end;
    // take_key_word reads it in double pinyin alone.
    source->input_length = item->evidence_count;
    ncd_merge_iter_add_enum_results(state, state->merge, NCD_SCORE_TOP);
}

// Fills the item from the current unit; false when the unit's word is dropped.
bool fill_item(ncd_module_state* state, unit_iter* unit, bool normal, result_item* out,
               bool* complete) {
    // Expects a zeroed `out` and `*complete` set to false: several kinds leave idx, evidence or
    // completeness untouched and rely on those values. The unit's kind decides which struct the
    // pointer is cast to, so kind and cast must stay in step.
    const uint32_t options = state->py_options;
    candidate_item* item = &out->item;
    switch (unit->kind) {
    case NCD_UNIT_PHRASE: {
        auto* phrase = reinterpret_cast<ncd_phrase_iter*>(unit);
        if (phrase->text == nullptr) {  // a normal-mode unit is stepped here first
            if (!ncd_phrase_iter_next(phrase, 0)) return false;
        }
        const result_set* record = phrase->record;
        if (dropped_by_length(options, phrase->length)) return false;
        if ((options & OPTION_TYPED_SINGLES) && phrase->length == 1 &&
            !agrees_with_typed(state, record->token_path, record->path_length)) {
            return false;
        }
        copy_word(item, phrase->text, phrase->length);
        item->priority = convert_pri255_to_pri7(phrase->priority);
        // The low 24 bits hold the node position and bits 24-27 the length: position 0x1234 with
        // length 2 gives 0x2001234.
        item->idx = (record->node_position & 0xffffffu) | (phrase->length & 15u) << 24;
        // Complete needs bits 1 and 4 together, so a match can carry the 0x3000000 flags and still
        // not be complete, as 9 does.
        item->tag = TAG_IMAGE | source_flags(record->match_kind);
        *complete = (record->match_kind & 5) == 5;
        if (normal) {
            spell_evidence(state, record->token_path, record->path_length, record->matched, out);
        }
        return true;
    }
    case NCD_UNIT_USER:
    case NCD_UNIT_CELL: {
        auto* user = reinterpret_cast<ncud_unit*>(unit);
        const ncud_result* record = user->record;
        if (dropped_by_length(options, user->length)) return false;
        vqunicode_t text[VQ_WORD_SIZE];
        uint32_t length = user->length < VQ_WORD_SIZE ? user->length : VQ_WORD_SIZE - 1;
        for (uint32_t i = 0; i < length; ++i) {
            // The characters are stored as bytes, low byte first, and are joined into units here.
            text[i] = static_cast<vqunicode_t>(user->chars[2 * i] | user->chars[2 * i + 1] << 8);
        }
        copy_word(item, text, length);
        item->priority = convert_pri255_to_pri7(static_cast<int32_t>(user->priority));
        ncud_dictionary* store = unit->kind == NCD_UNIT_USER
                                     ? state->user
                                     : state->cells[user->cell_index];
        // Without a record or a valid offset the lemma part is 0. A null record also gives match
        // 0, hence the partial flags, no completeness and no evidence.
        const int64_t offset =
            record != nullptr ? ncud_lemma_offset(store, record->position, record->index_kind) : -1;
        const uint32_t lemma = offset >= 0 ? static_cast<uint32_t>(offset) & 0xffffffu : 0;
        const uint32_t match = record != nullptr ? record->match_flags : 0;
        const bool zhuyin = ncd_is_zhuyin(state);
        if (unit->kind == NCD_UNIT_USER) {
            // In the zhuyin module a user word of length 2 with lemma 0x345 gets 0x12000345. The
            // pinyin module marks user lemmas with NCUD_LEMMA_HANDLE instead and leaves the
            // 0x10000000 mark to cells.
            item->idx = zhuyin ? IDX_ZHUYIN_USER | (length & 15u) << 24 | lemma
                               : lemma | NCUD_LEMMA_HANDLE;
            item->tag = user->tag;
        } else {
            item->idx = zhuyin ? 0 : lemma | IDX_CELL;
            // cell_index is the slot in the state's arrays; the tag carries the number that
            // cell_indexes holds for that slot.
            item->tag = NCUD_CELL_TAG_BASE + static_cast<uint32_t>(state->cell_indexes[user->cell_index]);
        }
        item->tag |= source_flags(match);
        *complete = (match & 5) == 5;
        if (normal && record != nullptr) {
            spell_evidence(state, record->path, record->path_length, record->end, out,
                           unit->kind == NCD_UNIT_CELL);
        }
        return true;
    }
    case NCD_UNIT_GUESS: {
        auto* guess = reinterpret_cast<ncd_guess_unit*>(unit);
        // OPTION_NO_LONGER drops guesses whatever their length, without going through
        // dropped_by_length.
        if ((options & OPTION_NO_LONGER) || guess->text == nullptr) return false;
        copy_word(item, guess->text, guess->length);
        item->priority = convert_pri255_to_pri7(guess->priority);
        item->idx = 0;
        // A guess counts as complete when the last token of its path is a final; an empty path is
        // not complete.
        item->tag = TAG_GUESS;
        *complete = guess->path_length > 0 &&
                    shuang_token_is_final(&state->image, guess->path[guess->path_length - 1]);
        if (normal) {
            spell_evidence(state, guess->path, static_cast<int>(guess->path_length),
                           state->total_length, out);
        }
        return true;
    }
    case NCD_UNIT_LEARNED: {
        auto* learned = reinterpret_cast<ncd_learned_unit*>(unit);
        // Learned words pass no length option and get no evidence, and idx stays 0.
        copy_word(item, learned->word, learned->length);
        item->priority = convert_pri255_to_pri7(learned->priority);
        item->tag = learned->two_word ? TAG_LEARNED_TWO_WORDS : TAG_LEARNED;
        return true;
    }
    case NCD_UNIT_SYMBOL: {
        auto* symbols = reinterpret_cast<ncd_symbol_source*>(unit);
        const vqunicode_t* row = ncd_symbol_row(symbols->row);
        // A zero in the row's column marks an empty place, which yields no item.
        if (row == nullptr || row[symbols->column] == 0) return false;
        item->word[0] = row[symbols->column];
        item->tag = TAG_TEXT;
        item->priority = convert_pri255_to_pri7(symbols->priority);
        return true;
    }
    case NCD_UNIT_WESTERN: {
        if (options & (OPTION_NO_SINGLE | OPTION_NO_LONGER)) return false;
        const local_candidate_item* c = reinterpret_cast<ncd_western_unit*>(unit)->current;
        if (c == nullptr || c->word == nullptr) return false;
        const vqunicode_t* shown = c->display != nullptr ? c->display : c->word;
        copy_word(item, shown, static_cast<uint32_t>(wchar_len(shown)));
        item->idx = c->dn;
        item->tag = c->kind;
        item->priority = (c->priority & 0xFFF) & 7;
        // Set here because the caller puts its own handle into the items of the other kinds.
        out->source = state->secondary;
        if (normal) {
            int n = 0;
            // Three units are kept free: one for a possible 0x60 and two for the closing NULs.
            while (n < c->length && n < VQ_EVIDENCE_SIZE - 3 && c->word[n] != 0) {
                out->evidence[n] = c->word[n];
                ++n;
            }
            const int after = n < NCD_KEY_POSITIONS ? n : NCD_KEY_POSITIONS - 1;
            // Looks at the key that follows the word's letters: the first filter cell when there
            // is a filter, else the typed letter at that position, held within the array. A 0x60
            // found there becomes part of the evidence.
            const vqunicode_t next = state->filter_length > 0 ? state->key_cells[0].letters[0]
                                                              : state->typed_letters[after];
            if (next == 0x60) out->evidence[n++] = 0x60;
            out->evidence[n] = 0;
            out->evidence[n + 1] = 0;
        }
        return true;
    }
    case NCD_UNIT_KEYWORD:
        return take_key_word(state, reinterpret_cast<ncd_key_word_source*>(unit), out);
    default:
        return false;
    }
}

// The stroke filter applies to phrases, user words, cell words and guesses; units of other kinds
// pass unchecked.
bool passes_strokes(ncd_module_state* state, const unit_iter* unit, const candidate_item* item) {
    if (unit->kind != NCD_UNIT_PHRASE && unit->kind != NCD_UNIT_USER &&
        unit->kind != NCD_UNIT_CELL && unit->kind != NCD_UNIT_GUESS) {
        return true;
    }
    return ncd_check_bihua(&state->image, state->store, state->strokes.low, state->strokes.high,
                           state->strokes.count, item->word) != 0;
}

}  // namespace

namespace {

// Whether the token joins the syllable an initial opened: a final does, in zhuyin unless it is
// one of the finals that are syllables of their own.
bool joins_initial(const ncd_image_context* context, uint32_t token, bool zhuyin) {
    // In zhuyin a final token such as 20 starts a new syllable even right after an initial,
    // because it lies in 15..53.
    if (!zhuyin) return final_type(context, token);
    const bool own = token >= ZHUYIN_OWN_FINALS_FIRST && token <= ZHUYIN_OWN_FINALS_LAST;
    return ncps_token_is_final(context, token) != 0 && !own;
}

// Unlike joins_initial, this counts the zhuyin finals 15..53 as finals too, so none of them leaves
// a syllable waiting for another final.
bool is_final_token(const ncd_image_context* context, uint32_t token, bool zhuyin) {
    return zhuyin ? ncps_token_is_final(context, token) != 0 : final_type(context, token);
}

// The evidence of a token path: syllables closed by NULs, then the letters the keys did not
// reach (beyond `covered`) cut off, then the closing NULs. Its unit count.
int build_evidence(const ncd_image_context* context, const uint8_t* path, int path_length,
                   int covered, bool zhuyin, vqunicode_t* out) {
    // If four tokens spell n, i, h, ao with `covered` 4, the loop writes n i 0 h a o 0 and counts
    // 5 letters. The cut removes the o, leaving n i 0 h a 0 plus two NULs, and 6 is returned.
    int n = 0;            // units written
    int letters = 0;      // letters counted
    bool open = false;    // a syllable is being written
    bool after_initial = false;
    // Room for the two closing NULs is kept at every step.
    const int room = VQ_EVIDENCE_SIZE - 2;
    auto close = [&]() {
        if (open && n < VQ_EVIDENCE_SIZE) out[n++] = 0;
        open = false;
    };
    for (int i = 0; i < path_length && path != nullptr; ++i) {
        const uint32_t token = path[i];
        // Writes nothing but ends the initial's claim, so a final after it begins a new syllable.
        if (token == 255) {
            after_initial = false;
            continue;
        }
        // Token 0 becomes a syllable of its own, written as 0x60 and counted as one letter.
        if (token == 0) {
            close();
            if (n + 1 > room) break;
            out[n++] = 0x60;
            open = true;
            ++letters;
            close();
            after_initial = false;
            continue;
        }
        vqunicode_t spelling[NCD_TOKEN_UNITS + 1] = {};
        const int length = ncd_token_spelling(context, token, spelling);
        // Every token closes the open syllable except a final that joins the initial just before
        // it. Two initials in a row thus become two syllables.
        if (!(after_initial && joins_initial(context, token, zhuyin))) close();
        // Tests the whole spelling plus its separator, so a token that does not fit is left out
        // entirely instead of being split.
        if (n + length + 1 > room) break;
        for (int j = 0; j < length; ++j) out[n++] = spelling[j];
        letters += length;
        open = true;
        after_initial = !is_final_token(context, token, zhuyin);
    }
    close();
    // Cut the letters the keys did not reach.
    int surplus = letters - covered;
    // Separators are skipped without counting, since surplus counts letters. A negative surplus
    // cuts nothing, and `covered` 0 empties the evidence.
    while (surplus > 0 && n > 0) {
        while (n > 0 && out[n - 1] == 0) --n;
        if (n == 0) break;
        --n;
        --surplus;
    }
    // The 0x60 step can fill the room and then add its separator, bringing n to VQ_EVIDENCE_SIZE -
    // 1. The clamp drops that NUL, and the next lines write it again together with the end mark.
    if (n > VQ_EVIDENCE_SIZE - 2) n = VQ_EVIDENCE_SIZE - 2;
    if (n > 0 && out[n - 1] != 0) out[n++] = 0;
    out[n] = 0;
    if (n + 1 < VQ_EVIDENCE_SIZE) out[n + 1] = 0;
    return n;
}

}  // namespace

int ncd_build_evidence(const ncd_image_context* context, const uint8_t* path, int path_length,
                       int covered, vqunicode_t* out) {
    return build_evidence(context, path, path_length, covered, false, out);
}

// Passes the full buffer size as the covered count, which the letters cannot exceed, so zhuyin
// evidence is not cut.
int ncps_build_evidence(const ncd_image_context* context, const uint8_t* path, int path_length,
                        vqunicode_t* out) {
    return build_evidence(context, path, path_length, VQ_EVIDENCE_SIZE, true, out);
}

// The return value is 0 in every case; the result is in page->count and the items. A null handle
// or page leaves everything untouched.
int ncd_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page) {
    if (handle == nullptr || page == nullptr) return 0;
    ncd_module_state* state = ncd_state(handle);
    if (state->search_mode == NCD_SEARCH_GESTURE) {
        ncd_curve_next_page(state, request_size, page);
        return 0;
    }
    NCUD_check_reload(state->user);
    const bool normal = state->search_mode == NCD_SEARCH_NORMAL;
    const bool zhuyin = ncd_is_zhuyin(state);
    const ncd_score_context context = ncd_search_score_context(state);
    uint32_t filled = 0;
    ncd_key_word_source* bound = &state->key_word_bound;
    while (filled < request_size && page->items != nullptr) {
        result_item* out = &page->items[filled];
        // A dropped candidate does not advance `filled`, so the same slot is used again and must
        // be cleared of what the dropped one wrote.
        memset(out, 0, sizeof(*out));
        if (bound->row_count > 0 && bound->row_index >= bound->row_count) {
            ncd_key_word_reset(bound);
        }
        unit_iter* unit = nullptr;
        // For a bound row, kind is the 1-based place in the results: kind 3 is due once two items
        // are out. `emitted` lives in the state and goes on counting over pages, so the place
        // refers to the whole search.
        const bool bound_due =
            bound->row_index < bound->row_count &&
            static_cast<int32_t>(bound->rows[bound->row_index]->kind) <= state->emitted + 1;
        const int more = zhuyin ? ncps_merge_iter_next(state->merge)
                                : ncd_merge_iter_next(&state->search, state->merge, &context);
        if (bound_due || !more) {
            // The merge ran dry: the position-bound rows still come, else the page ends.
            if (bound->row_index >= bound->row_count) break;
            unit = reinterpret_cast<unit_iter*>(bound);
        } else {
            unit = state->merge->current;
        }
        bool complete = false;
        if (!fill_item(state, unit, normal, out, &complete)) continue;
        if (!passes_strokes(state, unit, &out->item)) continue;
        if (unit->kind != NCD_UNIT_WESTERN) out->source = handle;
        // Key-word items are left out because take_key_word sets their count itself. This must
        // come before look_up_complete_word, which copies the count into the source.
        if (state->shuangpin && unit->kind != NCD_UNIT_KEYWORD) {
            out->evidence_count = static_cast<uint32_t>(state->key_positions);
        }
        // Runs after the option and stroke filters, so a dropped word brings in no key-word rows.
        if (complete && !zhuyin) look_up_complete_word(state, out);
        ++filled;
        ++state->emitted;
    }
    page->count = static_cast<uint16_t>(filled);
    // In the other modes the counts are derived from the finished evidence, replacing the 0 left
    // by the clearing.
    if (!state->shuangpin) {
        for (uint32_t i = 0; i < filled; ++i) {
            page->items[i].evidence_count = calculate_evidence_count(page->items[i].evidence);
        }
    }
    return 0;
}

// Same path as pinyin: the state behind the handle tells the module, and the merge step and
// evidence rules are chosen from it.
int ncps_retrieve_next_page(dictionary_handle* handle, uint32_t request_size, result_page* page) {
    return ncd_retrieve_next_page(handle, request_size, page);
}
