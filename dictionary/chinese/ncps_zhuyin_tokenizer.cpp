// Zhuyin: each letter enters its token, toned forms when a tone may follow, medial
// combinations with the next letter; validation then drops pieces that form no syllable.
#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_tokenizer.h"

namespace {

// Fills a token lattice from cells of zhuyin letters and prunes it against the syllable table of
// the image. ncps_cut_zhuyin_tokens hands each letter to add_letter, which picks tokens by looking
// up to two cells ahead; ncps_add_cut_result works out their span and stores them. Validation can
// only run after all letters are in, since a piece may depend on its neighbours. The code leans on
// token numbering: the forms of one letter follow each other. The lattice is not cleared here, so
// a caller can build it in several cuts.
const uint16_t kSeparatorLetter = 0x60;
const uint16_t kFirstLetter = 0x3105;
const uint16_t kLastLetter = 0x3129;
const uint16_t kFirstRetroflex = 0x3113;  // U+3113..U+3119 have a syllabic form
const uint16_t kLastInitial = 0x3119;
const uint16_t kFirstMedial = 0x3127;

// First token of each letter U+3105..U+3129.
const uint8_t kFirstTokens[] = {
    1,   2,   3,   4,   5,  6,  7,  8,  9,  10, 11,  12,  13,  14,  // U+3105..U+3112
    15,  21,  27,  34,  37, 43, 49,                                 // U+3113..U+3119
    54,  60,  66,  245, 72, 77, 82, 87, 93, 98, 104, 110, 115,      // U+311A..U+3126
    120, 171, 219,                                                  // U+3127..U+3129
};

// Tokens whose second unit is a final after each medial.
const uint8_t kMedialRanges[][2] = {{127, 170}, {177, 218}, {225, 244}};

bool is_tone(uint32_t c) {
    return c == 0x02C7 || c == 0x02C9 || c == 0x02CA || c == 0x02CB || c == 0x02D9;
}

// These letters can form a syllable without a final. Their numbering has two tokens ahead of the
// toned forms, where other letters have one, and add_letter skips them accordingly.
bool has_syllabic_form(uint16_t letter) {
    return (letter >= kFirstRetroflex && letter <= kLastInitial) || letter >= kFirstMedial;
}

// units must end in 0, because validate passes it on to ncps_is_valid_syllable, which looks for
// that end; hence the extra place.
struct spelled {
    vqunicode_t units[NCD_TOKEN_UNITS + 1];
    int length;
};

spelled spell(const ncd_image_context* context, uint32_t token) {
    spelled s;
    s.length = ncd_token_spelling(context, token, s.units);
    return s;
}

bool carries_tone(const spelled& s) {
    for (int i = 0; i < s.length; ++i) {
        if (is_tone(s.units[i])) return true;
    }
    return false;
}

// An empty cell gives 0, which is no tone, so the look-ahead needs no separate test for it.
uint16_t first_letter(const key_context_cell& cell) {
    return cell.count > 0 ? cell.letters[0] : 0;
}

// The count may exceed the array, so it is cut to the letters a cell can really hold.
int cell_letters(const key_context_cell& cell) {
    int n = cell.count;
    return n > NCD_KEY_CELL_LETTERS ? static_cast<int>(NCD_KEY_CELL_LETTERS) : n;
}

void add_letter(const ncd_image_context* context, uint32_t py_options, int filter_length,
                const key_context_cell* cells, int n, int i, uint16_t letter,
                token_lattice* lattice) {
    const bool next_tone = i + 1 < n && is_tone(first_letter(cells[i + 1]));
    if (letter == kSeparatorLetter) {
        ncps_add_cut_result(context, py_options, filter_length, i, 0, lattice, 0);
        return;
    }
    // Tone marks end here as well: a mark gets no token of its own but is covered by the token of
    // the letter before it.
    if (letter < kFirstLetter || letter > kLastLetter) return;
    const uint32_t first = kFirstTokens[letter - kFirstLetter];
    if (letter < kFirstRetroflex) {
        // An initial from this group cannot carry a tone, so nothing is added when one follows.
        if (!next_tone)
            ncps_add_cut_result(context, py_options, filter_length, i, first, lattice, 0);
        return;
    }
    // First toned form of the letter: U+311A has first token 54 and starts at 55, while U+3113 has
    // a syllabic form and goes from 15 to 17.
    const uint32_t start = first + (has_syllabic_form(letter) ? 2 : 1);
    if (next_tone) {
        uint16_t tone = first_letter(cells[i + 1]);
        for (uint32_t t = start; t < context->token_count; ++t) {
            spelled s = spell(context, t);
            // The toned forms lie in one run, so the first token with another letter or without a
            // tone ends the search.
            if (s.length == 0 || s.units[0] != letter || !carries_tone(s)) break;
            // The tone was really typed, so only the form ending in it is added, and its full span
            // covers letter and mark.
            if (s.units[s.length - 1] == tone) {
                ncps_add_cut_result(context, py_options, filter_length, i, t, lattice, 0);
            }
        }
        return;
    }
    if (has_syllabic_form(letter)) {
        ncps_add_cut_result(context, py_options, filter_length, i, first, lattice, 0);
    }
    // No tone was typed, so every toned form is offered, flagged so that the missing mark takes up
    // no cell.
    for (uint32_t t = start; t < context->token_count; ++t) {
        spelled s = spell(context, t);
        if (s.length == 0 || s.units[0] != letter || !carries_tone(s)) break;
        ncps_add_cut_result(context, py_options, filter_length, i, t, lattice, 1);
    }
    if (letter < kFirstMedial || i + 1 >= n) return;
    const bool tone_after_next = i + 2 < n && is_tone(first_letter(cells[i + 2]));
    // Tokens that open with this medial; U+3127, for example, has 127 to 170.
    const uint8_t* range = kMedialRanges[letter - kFirstMedial];
    const key_context_cell& next = cells[i + 1];
    for (int m = 0; m < cell_letters(next); ++m) {
        for (uint32_t t = range[0]; t <= range[1] && t < context->token_count; ++t) {
            spelled s = spell(context, t);
            if (s.length < 2 || s.units[1] != next.letters[m]) continue;
            // With a mark two cells on, only the token ending in it fits, covering three cells.
            // Otherwise each toned combination is added and covers just the two typed letters.
            if (tone_after_next) {
                if (s.length >= 3 && s.units[2] == first_letter(cells[i + 2])) {
                    ncps_add_cut_result(context, py_options, filter_length, i, t, lattice, 0);
                }
            } else if (s.length >= 3) {
                ncps_add_cut_result(context, py_options, filter_length, i, t, lattice, 1);
            }
        }
    }
}

// Slots count from 1, and later entries move down by one, so a caller's loop must look at the same
// slot again after a removal. The 255 is a passing mark that validate resets.
void remove_entry(token_lattice* lattice, int position, int slot) {
    int n = lattice->entry_count[position];
    for (int k = slot; k < n; ++k) lattice->cells[position][k] = lattice->cells[position][k + 1];
    lattice->entry_count[position] = static_cast<int8_t>(n - 1);
    lattice->removal[position] = 255;
}

// 1 when the spelling of an entry ending exactly at `position` completes `s` to a syllable.
bool completes_earlier(const ncd_image_context* context, const token_lattice* lattice, int position,
                       const spelled& s) {
    for (int back = 1; back <= 2; ++back) {
        int p = position - back;
        if (p < 0) break;
        for (int k = 1; k <= lattice->entry_count[p]; ++k) {
            const token_entry& e = lattice->cells[p][k];
            // Only an entry ending right where `s` begins can be joined with it.
            if (e.span != back) continue;
            spelled before = spell(context, e.token);
            // The joined spelling has to leave room for its closing 0.
            if (before.length + s.length > NCD_SYLLABLE_SPELLING_UNITS - 1) continue;
            vqunicode_t joined[NCD_SYLLABLE_SPELLING_UNITS];
            std::memcpy(joined, before.units, sizeof(vqunicode_t) * before.length);
            std::memcpy(joined + before.length, s.units, sizeof(vqunicode_t) * s.length);
            joined[before.length + s.length] = 0;
            if (ncps_is_valid_syllable(context, joined, context->syllable_count)) return true;
        }
    }
    return false;
}

void validate(const ncd_image_context* context, token_lattice* lattice) {
    // Runs from right to left, so entries leading into an emptied position are gone before their
    // own position is judged.
    for (int p = lattice->count - 1; p >= 0; --p) {
        bool had = lattice->entry_count[p] > 0;
        for (int k = 1; k <= lattice->entry_count[p];) {
            const token_entry& e = lattice->cells[p][k];
            spelled s = spell(context, e.token);
            // Initials are kept without a lookup because their final may still follow; a final
            // that is no syllable by itself needs a fitting piece before it.
            bool keep =
                e.token == 0 || e.token == 255 ||
                (s.length > 0 && s.units[0] >= kFirstLetter && s.units[0] <= kLastInitial) ||
                ncps_is_valid_syllable(context, s.units, context->syllable_count) ||
                completes_earlier(context, lattice, p, s);
            if (keep) {
                ++k;
            } else {
                remove_entry(lattice, p, k);
            }
        }
        // Applies only to positions that lost their last entry in this pass. One that was empty
        // from the start, such as that of a tone mark, must not cost the tokens around it.
        if (!had || lattice->entry_count[p] > 0) continue;
        for (int back = 1; back <= 2; ++back) {
            int q = p - back;
            if (q < 0) break;
            for (int k = 1; k <= lattice->entry_count[q];) {
                if (lattice->cells[q][k].span == back) {
                    remove_entry(lattice, q, k);
                } else {
                    ++k;
                }
            }
        }
    }
    // Removals may have emptied the tail, so the count is taken anew as the last filled position
    // plus one: entries at 0, 1 and 3 give 4.
    int count = 0;
    for (int p = 0; p < NCD_LATTICE_POSITIONS; ++p) {
        if (lattice->entry_count[p] > 0) count = p + 1;
        if (lattice->removal[p] == 255) lattice->removal[p] = 0;
    }
    lattice->count = static_cast<int8_t>(count);
}

}  // namespace

// Orders by unit value but stops with 0 once both spellings have a tone at the same index, so
// syllables differing only in tone compare equal. A spelling without the tone sorts before the
// toned one, as its closing 0 is smaller.
int ncps_cmp_spelling_tone(const vqunicode_t* a, const vqunicode_t* b) {
    for (int i = 0;; ++i) {
        if (is_tone(a[i]) && is_tone(b[i])) return 0;
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
        if (a[i] == 0) return 0;
    }
}

int ncps_is_valid_syllable(const ncd_image_context* context, const vqunicode_t* spelling,
                           uint32_t record_count) {
    if (record_count > context->syllable_count) record_count = context->syllable_count;
    int length = 0;
    while (spelling[length] != 0) ++length;
    if (length == 0) return 0;
    ncd_syllable_record r;
    // Signed bounds let an empty table start with hi at -1, so the loop is skipped. The records
    // must be sorted in the order of ncps_cmp_spelling_tone.
    int lo = 0, hi = static_cast<int>(record_count) - 1, hit = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        ncd_read_syllable_record(context, static_cast<uint32_t>(mid), &r);
        int c = ncps_cmp_spelling_tone(r.spelling, spelling);
        if (c == 0) {
            hit = mid;
            break;
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (hit < 0) return 0;
    // The search may land anywhere among records that differ only in tone, so it steps back to the
    // first of them.
    while (hit > 0) {
        ncd_read_syllable_record(context, static_cast<uint32_t>(hit - 1), &r);
        if (ncps_cmp_spelling_tone(r.spelling, spelling) != 0) break;
        --hit;
    }
    for (uint32_t i = static_cast<uint32_t>(hit); i < record_count; ++i) {
        ncd_read_syllable_record(context, i, &r);
        if (ncps_cmp_spelling_tone(r.spelling, spelling) != 0) break;
        // The comparison ignored which tone it was, so the last unit is checked here. Only records
        // with an option_mask of 0 count.
        if (r.option_mask == 0 && r.spelling[length - 1] == spelling[length - 1]) return 1;
    }
    return 0;
}

void ncps_add_cut_result(const ncd_image_context* context, uint32_t py_options, int filter_length,
                         int position, uint32_t token, token_lattice* lattice, int toned) {
    int at = filter_length + position;
    // Tokens are stored in one byte, so larger numbers are refused rather than cut short.
    if (at < 0 || at >= NCD_LATTICE_POSITIONS || token > 0xFF) return;
    if (token >= context->token_count) return;
    spelled s = spell(context, token);
    // Cells covered: a three-unit token spans 3 when its tone was typed and 2 when `toned` says it
    // was not. The separator counts as 1.
    int span = (token == 0 ? 1 : s.length) - (toned ? 1 : 0);
    if (span <= 0) return;
    uint32_t typed = token;
    if (toned) {
        // Walks down to the nearest token of another length, taken as the form without tone. From
        // 57, where 55 to 59 have two units and 54 has one, it stops at 54. For U+3113 to U+3119
        // it goes one further, past the syllabic form to the initial.
        for (uint32_t t = token; t-- > 1;) {
            spelled before = spell(context, t);
            if (before.length == s.length) continue;
            typed = t;
            if (before.length > 0 && before.units[0] >= kFirstRetroflex &&
                before.units[0] <= kLastInitial) {
                typed = t - 1;
            }
            break;
        }
    }
    for (int k = 1; k <= lattice->entry_count[at]; ++k) {
        const token_entry& e = lattice->cells[at][k];
        // The same token with another typed form is a separate entry; only the exact pair is
        // skipped, along with its fuzzy variants.
        if (e.token == token && e.typed_token == typed) return;
    }
    if (ncd_lattice_append(lattice, at, static_cast<uint8_t>(token), static_cast<uint8_t>(typed),
                           static_cast<uint8_t>(span), 0, 0) != 0) {
        return;
    }
    ncd_lattice_add_fuzzy(context, py_options, at, token, lattice, static_cast<uint8_t>(span), 0,
                          0);
}

void ncps_cut_zhuyin_tokens(const ncd_image_context* context, uint32_t options, uint32_t py_options,
                            const key_context_cell* cells, const uint32_t* letters, int key_count,
                            token_lattice* lattice, int filter_length, int validate_cut) {
    (void)options;
    if (filter_length < 0 || filter_length >= NCD_LATTICE_POSITIONS) return;
    int n = key_count;
    // Keys that would run past the end of the lattice are dropped.
    if (n > NCD_LATTICE_POSITIONS - filter_length) n = NCD_LATTICE_POSITIONS - filter_length;
    if (n <= 0) return;
    key_context_cell own[NCD_LATTICE_POSITIONS];
    if (cells == nullptr) {
        if (letters == nullptr) return;
        // Plain letters are wrapped as cells with one letter each. A letter of 0 is harmless,
        // since add_letter finds no token for it.
        for (int i = 0; i < n; ++i) {
            own[i].count = 1;
            own[i].letters[0] = static_cast<uint16_t>(letters[i]);
        }
        cells = own;
    }
    for (int i = 0; i < n; ++i) {
        for (int l = 0; l < cell_letters(cells[i]); ++l) {
            add_letter(context, py_options, filter_length, cells, n, i, cells[i].letters[l],
                       lattice);
        }
    }
    // Works on the whole lattice, so entries from an earlier cut, such as the filter's, are
    // checked again together with the new ones.
    if (validate_cut) validate(context, lattice);
}
