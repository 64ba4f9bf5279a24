// Double pinyin: every key stands for the initials and finals its scheme puts on it.
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_shuangpin.h"
#include "dictionary/chinese/ncd_tokenizer.h"

static const uint16_t kSeparatorLetter = 0x60;
// Typed for a syllable without initial: the entry {0, typed 46} marks it.
static const uint8_t kZeroInitialTyped = 46;

// Maps a..z to 0..25 and the scheme's extra character to 26. An extra_char of 0 means there is
// none, so a zero letter gives -1 like other unknown letters.
static int key_of_letter(const ncd_shuangpin_scheme* scheme, uint16_t letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (scheme->extra_char != 0 && letter == scheme->extra_char) return NCD_SP_EXTRA_KEY;
    return -1;
}

static int cell_letters(const key_context_cell& cell) {
    int n = cell.count;
    return n > NCD_KEY_CELL_LETTERS ? static_cast<int>(NCD_KEY_CELL_LETTERS) : n;
}

// Works in two passes: the first checks that each key offers a usable letter, the second fills the
// cells at filter_length + key index. Keys past the last lattice position are dropped: with
// filter_length 60 and 10 keys, 4 are cut into tokens.
void ncd_cut_sp_tokens(const ncd_shuangpin_scheme* scheme, const ncd_image_context* context,
                       uint32_t options, uint32_t py_options, const key_context_cell* cells,
                       const uint32_t* letters, int key_count, token_lattice* lattice,
                       int filter_length, const vqunicode_t* typed_letters) {
    if (cells == nullptr || filter_length < 0 || filter_length >= NCD_LATTICE_POSITIONS) return;
    int n = key_count;
    if (n > NCD_LATTICE_POSITIONS - filter_length) n = NCD_LATTICE_POSITIONS - filter_length;
    if (n <= 0) return;
    lattice->count = static_cast<int8_t>(filter_length + n);
    for (int i = 0; i < n; ++i) {
        bool usable = false;
        for (int l = 0; l < cell_letters(cells[i]) && !usable; ++l) {
            uint16_t c = cells[i].letters[l];
            usable = c == kSeparatorLetter || key_of_letter(scheme, c) >= 0;
        }
        if (usable) continue;
        // One key with neither a separator nor a scheme letter empties the cells of all n keys, so
        // no partial path is left. The filter's cells before them stay.
        for (int k = 0; k < n; ++k) lattice->entry_count[filter_length + k] = 0;
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int position = filter_length + i;
        lattice->entry_count[position] = 0;
        bool zero_initial = false;
        uint8_t zero_corrections = 0;
        for (int l = 0; l < cell_letters(cells[i]); ++l) {
            uint16_t c = cells[i].letters[l];
            if (c == kSeparatorLetter) {
                ncd_lattice_append(lattice, position, 0, 0, 1, 0, 0);
                continue;
            }
            int key = key_of_letter(scheme, c);
            if (key < 0) continue;
            uint8_t corrections =
                typed_letters != nullptr && typed_letters[i] != 0 && c != typed_letters[i] ? 1 : 0;
            for (int which = 0; which < 2; ++which) {
                if (which == 1 && i == 0) break;  // the first key opens a syllable
                const uint8_t* tokens = ncd_sp_key_tokens(scheme, key, which);
                for (; tokens != nullptr && *tokens != NCD_SP_LIST_END; ++tokens) {
                    // The earliest letter wins: a token it has added is not added again for a
                    // later letter of the same cell, so the first correction count stays.
                    ncd_sp_lattice_add(context, py_options, position, *tokens, lattice, corrections,
                                       1);
                }
            }
            if (key == scheme->zero_key) {
                zero_initial = true;
                zero_corrections = corrections;
            }
        }
        if (zero_initial) {
            // Appended once after the letter loop, however many letters hit zero_key. Typed 46
            // sets it apart from the separator entry, whose typed token is 0; is_spliter relies on
            // that difference.
            ncd_lattice_append(lattice, position, 0, kZeroInitialTyped, 1, zero_corrections, 0);
        }
    }
    (void)options;
    (void)letters;
}

// Lays the filter out from position 0, ahead of the keys. An initial and a final take positions 0
// and 1; a final alone takes position 0 with span 2, covering both. The separator goes to the last
// filter position, so filter_length 3 with both parts gives initial, final, separator.
void ncd_sp_filter_token_to_cutresult(const ncd_image_context* context, uint32_t py_options,
                                      int initial, int final_token, int filter_length,
                                      token_lattice* lattice) {
    if (initial >= 0 && final_token >= 0) {
        ncd_sp_lattice_add(context, py_options, 0, static_cast<uint32_t>(initial), lattice, 0, 1);
        ncd_sp_lattice_add(context, py_options, 1, static_cast<uint32_t>(final_token), lattice, 0,
                           1);
    } else if (initial >= 0) {
        ncd_sp_lattice_add(context, py_options, 0, static_cast<uint32_t>(initial), lattice, 0, 1);
    } else if (final_token >= 0) {
        ncd_sp_lattice_add(context, py_options, 0, static_cast<uint32_t>(final_token), lattice, 0,
                           2);
    }
    if (filter_length >= 1) {
        ncd_sp_lattice_add(context, py_options, filter_length - 1, 0, lattice, 0, 1);
    }
}
