// Full pinyin: the letter automata find, for every position, the syllable pieces that begin
// there; the pieces' tokens go into the lattice, with the end-of-input expansions.
#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_tokenizer.h"

namespace {

const uint32_t kSeparatorLetter = 0x60;
// Syllable records from this index on carry no walk mask.
const uint32_t kMaskedSyllables = 521;
// A path through a separator outweighs any choice of longer syllables.
const int kSeparatorScore = 100;

struct candidates {
    ncd_dfa_record records[NCD_MAX_CANDIDATE_RECORDS];
    int count;
};

struct token_list {
    uint8_t tokens[NCD_MAX_CANDIDATE_RECORDS];
    int count;
};

bool list_has(const token_list& list, uint8_t token) {
    for (int i = 0; i < list.count; ++i) {
        if (list.tokens[i] == token) return true;
    }
    return false;
}

void list_add(token_list& list, uint8_t token) {
    if (list_has(list, token) || list.count >= NCD_MAX_CANDIDATE_RECORDS) return;
    list.tokens[list.count++] = token;
}

// Tokens that cannot open a syllable after an initial piece.
bool is_special(uint32_t t) {
    return t == 30 || t == 33 || (t >= 35 && t <= 45) || t == 47 || (t >= 49 && t <= 62);
}

bool second_token_present(uint8_t u) {
    return u >= 1 && u <= 127;
}

int token_letters(const ncd_image_context* context, uint32_t token) {
    if (token == NCD_SEPARATOR_TOKEN) return 1;
    return ncd_token_length(context, token);
}

bool record_mask_applies(const ncd_image_context* context, uint32_t syllable, uint32_t limit,
                         uint32_t options) {
    if (syllable >= limit || syllable >= context->syllable_count) return true;
    ncd_syllable_record record;
    if (ncd_read_syllable_record(context, syllable, &record) != 0) return true;
    return ncd_mask_applies(record.option_mask, options) != 0;
}

void add_candidate(candidates& c, const ncd_dfa_record& r, bool unique_syllable) {
    if (c.count >= NCD_MAX_CANDIDATE_RECORDS) return;
    if (unique_syllable) {
        for (int i = 0; i < c.count; ++i) {
            if (c.records[i].syllable == r.syllable) return;
        }
    }
    c.records[c.count++] = r;
}

void separator_candidate(candidates& c) {
    ncd_dfa_record r = {0, NCD_SEPARATOR_TOKEN, 0, 0};
    c.count = 0;
    add_candidate(c, r, false);
}

// The records of a state, following the next links (a crafted cycle ends after the table).
void collect_records(const ncd_image_context* context, const ncd_automaton* dfa, uint32_t state,
                     uint32_t options, uint32_t mask_limit, bool unique_syllable, candidates& out) {
    uint16_t first_edge, record;
    if (ncd_dfa_state(dfa, state, &first_edge, &record) != 0) return;
    for (uint32_t steps = 0; record != 0 && steps < dfa->record_count; ++steps) {
        ncd_dfa_record r;
        if (ncd_dfa_record_at(dfa, record, &r) != 0) return;
        if (record_mask_applies(context, r.syllable, mask_limit, options)) {
            add_candidate(out, r, unique_syllable);
        }
        record = r.next;
    }
}

void walk_single(const ncd_image_context* context, const ncd_automaton* dfa, uint32_t options,
                 const uint32_t* letters, int n, candidates* cand) {
    uint32_t state = NCD_DFA_START_STATE;
    for (int i = n - 1; i >= 0; --i) {
        if (letters[i] == kSeparatorLetter) {
            state = NCD_DFA_START_STATE;
            separator_candidate(cand[i]);
            continue;
        }
        state = ncd_dfa_step(dfa, state, letters[i]);
        if (state == 0) state = NCD_DFA_START_STATE;
        collect_records(context, dfa, state, options, kMaskedSyllables, false, cand[i]);
    }
}

void walk_sets(const ncd_image_context* context, const ncd_automaton* dfa, uint32_t options,
               const key_context_cell* cells, int n, candidates* cand) {
    uint32_t set[NCD_MAX_CANDIDATE_RECORDS] = {NCD_DFA_START_STATE};
    int set_count = 1;
    for (int i = n - 1; i >= 0; --i) {
        const key_context_cell& cell = cells[i];
        int letter_count = cell.count;
        if (letter_count > NCD_KEY_CELL_LETTERS) letter_count = NCD_KEY_CELL_LETTERS;
        if (letter_count == 1 && cell.letters[0] == kSeparatorLetter) {
            set[0] = NCD_DFA_START_STATE;
            set_count = 1;
            separator_candidate(cand[i]);
            continue;
        }
        uint32_t next[NCD_MAX_CANDIDATE_RECORDS];
        int next_count = 0;
        for (int s = 0; s < set_count; ++s) {
            for (int l = 0; l < letter_count; ++l) {
                uint16_t letter = cell.letters[l];
                if (letter < 'a' || letter > 'z') continue;
                uint32_t target = ncd_dfa_step(dfa, set[s], letter);
                if (target == 0) continue;
                bool seen = false;
                for (int k = 0; k < next_count && !seen; ++k) seen = next[k] == target;
                if (!seen && next_count < NCD_MAX_CANDIDATE_RECORDS) next[next_count++] = target;
            }
        }
        if (next_count == 0) next[next_count++] = NCD_DFA_START_STATE;
        std::memcpy(set, next, sizeof(uint32_t) * next_count);
        set_count = next_count;
        for (int s = 0; s < set_count; ++s) {
            collect_records(context, dfa, set[s], options, context->syllable_count, true, cand[i]);
        }
    }
}

uint8_t entry_flags(const ncd_image_context* context, uint32_t token, uint32_t syllable,
                    bool above_initials_only) {
    if (syllable < context->syllable_count) return 0;
    if (above_initials_only && token < NCD_FIRST_FINAL_TOKEN) return 0;
    return NCD_ENTRY_BEYOND_SYLLABLES;
}

bool no_or_special_candidates(const candidates& c) {
    for (int i = 0; i < c.count; ++i) {
        if (!is_special(c.records[i].token)) return false;
    }
    return true;
}

void defer_all(const candidates& c, token_list& deferred) {
    for (int i = 0; i < c.count; ++i) list_add(deferred, c.records[i].token);
}

void enter_normal(const ncd_image_context* context, uint32_t py_options, const candidates* cand,
                  int n, token_lattice* lattice, int filter_length) {
    token_list deferred[NCD_LATTICE_POSITIONS];
    std::memset(deferred, 0, sizeof(deferred));
    for (int p = 0; p < n; ++p) {
        for (int r = 0; r < cand[p].count; ++r) {
            const ncd_dfa_record& rec = cand[p].records[r];
            uint8_t t = rec.token, u = rec.second_token;
            if (u >= 128 && list_has(deferred[p], t)) continue;
            int q = p + token_letters(context, t);
            if ((u == 0 || u > 127) && q < n) {
                if (cand[q].count == 0) {
                    list_add(deferred[p], t);
                    continue;
                }
                if (no_or_special_candidates(cand[q])) {
                    defer_all(cand[q], deferred[q]);
                    list_add(deferred[p], t);
                    continue;
                }
            }
            ncd_lattice_add(context, py_options, filter_length + p, t, lattice,
                            entry_flags(context, t, rec.syllable, true));
            if (!second_token_present(u) || q >= n) continue;
            int after = q + token_letters(context, u);
            if (after < n && no_or_special_candidates(cand[after])) {
                defer_all(cand[after], deferred[after]);
                list_add(deferred[q], u);
                continue;
            }
            ncd_lattice_add(context, py_options, filter_length + q, u, lattice,
                            entry_flags(context, u, rec.syllable, false));
        }
    }
}

// Letters and mask of a candidate's syllable record; past the records, the letters of its
// tokens' spellings and no mask.
void record_shape(const ncd_image_context* context, const ncd_dfa_record& r, int* out_letters,
                  uint32_t* out_mask) {
    ncd_syllable_record s;
    if (r.syllable < context->syllable_count &&
        ncd_read_syllable_record(context, r.syllable, &s) == 0) {
        *out_letters = s.letter_count;
        *out_mask = s.option_mask;
        return;
    }
    int letters = token_letters(context, r.token);
    if (second_token_present(r.second_token)) letters += token_letters(context, r.second_token);
    *out_letters = letters;
    *out_mask = 0;
}

void enter_best_path(const ncd_image_context* context, uint32_t py_options, const candidates* cand,
                     int n, token_lattice* lattice, int filter_length) {
    int score[NCD_LATTICE_POSITIONS + 1];
    candidates best[NCD_LATTICE_POSITIONS + 1];
    for (int i = 0; i <= n; ++i) {
        score[i] = -1;
        best[i].count = 0;
    }
    score[0] = 0;
    for (int p = 0; p < n; ++p) {
        if (score[p] < 0) continue;
        for (int r = 0; r < cand[p].count; ++r) {
            const ncd_dfa_record& rec = cand[p].records[r];
            int c;
            uint32_t mask;
            record_shape(context, rec, &c, &mask);
            int e = p + c;
            if (c <= 0 || e > n) continue;
            int s = score[p];
            if (rec.syllable == 0) {
                s += kSeparatorScore;
            } else if (ncd_mask_applies(mask, py_options) && c >= 2) {
                s += c - 1;
            }
            if (s > score[e]) {
                score[e] = s;
                best[e].count = 0;
            }
            if (s == score[e]) add_candidate(best[e], rec, false);
        }
    }
    bool handled[NCD_LATTICE_POSITIONS + 1] = {};
    int pending[NCD_LATTICE_POSITIONS + 1];
    int top = 0;
    pending[top++] = n;
    while (top > 0) {
        int e = pending[--top];
        if (handled[e]) continue;
        handled[e] = true;
        for (int r = 0; r < best[e].count; ++r) {
            const ncd_dfa_record& rec = best[e].records[r];
            int c;
            uint32_t mask;
            record_shape(context, rec, &c, &mask);
            int start = e - c;
            if (start < 0) continue;
            ncd_lattice_add(context, py_options, filter_length + start, rec.token, lattice,
                            entry_flags(context, rec.token, rec.syllable, true));
            if (second_token_present(rec.second_token)) {
                int at = e - token_letters(context, rec.second_token);
                if (at >= 0) {
                    ncd_lattice_add(context, py_options, filter_length + at, rec.second_token,
                                    lattice,
                                    entry_flags(context, rec.second_token, rec.syllable, false));
                }
            }
            if (!handled[start] && top <= NCD_LATTICE_POSITIONS) pending[top++] = start;
        }
    }
}

// {m3, m2, m1} (-1: any), the position back from the end, and the tokens appended.
struct expansion_row {
    int16_t m3, m2, m1;
    uint8_t back;
    uint8_t tokens[10];
};

const expansion_row kExpansions[] = {
    {-1, -1, 29, 1, {31, 32, 33, 34}},
    {-1, 29, 11, 2, {33}},
    {-1, -1, 24, 1, {25, 26, 27, 28}},
    {-1, 24, 11, 2, {27}},
    {-1, 46, 11, 2, {47}},
    {-1, -1, 46, 1, {47, 48}},
    {-1, -1, 35, 1, {36, 37, 38, 39, 40, 41, 42, 43, 44}},
    {-1, 35, 24, 2, {37, 38, 39}},
    {35, 24, 11, 3, {38}},
    {-1, 35, 11, 2, {42}},
    {-1, 35, 46, 2, {43}},  // "io" may open "iong", as "ion" does below
    {35, 46, 11, 3, {43}},
    {-1, -1, 49, 1, {50, 51, 52, 53, 54, 56, 57, 58}},
    {-1, 49, 24, 2, {51, 52, 53}},
    {49, 24, 11, 3, {53}},
    {-1, -1, 59, 1, {61}},
};

bool span_one_typed(const token_lattice* lattice, int position, int token) {
    if (token < 0) return true;
    if (position < 0) return false;
    int n = lattice->entry_count[position];
    for (int i = 1; i <= n; ++i) {
        const token_entry& e = lattice->cells[position][i];
        if (e.span == 1 && e.typed_token == token) return true;
    }
    return false;
}

void expand_end_of_input(token_lattice* lattice) {
    const int n = lattice->count;
    // Decided on the entries before any expansion.
    bool apply[sizeof(kExpansions) / sizeof(kExpansions[0])];
    int row = 0;
    for (const expansion_row& x : kExpansions) {
        apply[row++] = n - x.back >= 0 && span_one_typed(lattice, n - 1, x.m1) &&
                       span_one_typed(lattice, n - 2, x.m2) && span_one_typed(lattice, n - 3, x.m3);
    }
    row = 0;
    for (const expansion_row& x : kExpansions) {
        if (!apply[row++]) continue;
        for (uint8_t token : x.tokens) {
            if (token == 0) break;
            ncd_lattice_append(lattice, n - x.back, token, token, x.back, NCD_EXPANSION_CORRECTION,
                               0);
        }
    }
}

}  // namespace

void ncd_cut_pinyin_tokens(const ncd_image_context* context, uint32_t options, uint32_t py_options,
                           const ncd_automaton* dfa, uint32_t kind, const key_context_cell* cells,
                           const uint32_t* letters, int key_count, token_lattice* lattice,
                           int filter_length, int expand_end) {
    if (dfa == nullptr || filter_length < 0 || filter_length >= NCD_LATTICE_POSITIONS) return;
    int n = key_count;
    if (n > NCD_LATTICE_POSITIONS - filter_length) n = NCD_LATTICE_POSITIONS - filter_length;
    if (n <= 0) return;
    if (kind == NCD_DFA_KIND_26_V ? cells == nullptr : letters == nullptr) return;
    candidates cand[NCD_LATTICE_POSITIONS];
    for (int i = 0; i < n; ++i) cand[i].count = 0;
    if (kind == NCD_DFA_KIND_26_V) {
        walk_sets(context, dfa, options, cells, n, cand);
    } else {
        walk_single(context, dfa, options, letters, n, cand);
    }
    if (py_options & NCD_PY_OPTION_BEST_PATH) {
        enter_best_path(context, py_options, cand, n, lattice, filter_length);
    } else {
        enter_normal(context, py_options, cand, n, lattice, filter_length);
    }
    if (expand_end) expand_end_of_input(lattice);
}
