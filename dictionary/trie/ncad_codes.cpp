/*
 * Translates between characters, key letters and the keys and sort scores of the code-table image.
 * Character codes are read from a fixed-size table in the rom, and word codes are put together
 * from the codes of chosen characters. Radicals and key letters are matched through one small
 * constant table. The remaining functions are plain arithmetic on priorities and scores and keep
 * no state.
 */
#include "dictionary/trie/ncad_codes.h"

#include "dictionary/image_store.h"
#include "dictionary/image_version.h"
#include "dictionary/item_utils.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr int32_t kFieldMax = 15;  // 4-bit score fields
constexpr int32_t kRuleStep = 100; // a rule adjustment below 155 adds this much
constexpr int32_t kRuleJumpBelow = 155;
constexpr int32_t kRuleTop = 255;

struct Radical {
    char letter;
    vqunicode_t radical;
};
constexpr Radical kRadicals[NCAD_RADICALS] = {
    {'q', 0x624B}, {'w', 0x7530}, {'e', 0x6C34}, {'r', 0x53E3}, {'t', 0x5EFF},
    {'y', 0x535C}, {'u', 0x5C71}, {'i', 0x6208}, {'o', 0x4EBA}, {'p', 0x5FC3},
    {'a', 0x65E5}, {'s', 0x5C38}, {'d', 0x6728}, {'f', 0x706B}, {'g', 0x571F},
    {'h', 0x7AF9}, {'j', 0x5341}, {'k', 0x5927}, {'l', 0x4E2D}, {'x', 0x96E3},
    {'c', 0x91D1}, {'v', 0x5973}, {'b', 0x6708}, {'n', 0x5F13}, {'m', 0x4E00},
};

// Holds a part within 0..15, so that it cannot spill into its neighbour in the packed score.
int32_t clamp_field(int32_t v) { return v < 0 ? 0 : (v > kFieldMax ? kFieldMax : v); }

}  // namespace

int64_t ncad_wubi_table_offset(uint32_t rom_size) {
    if (rom_size < static_cast<uint32_t>(VQ_IMAGE_HEADER_SIZE + NCAD_WUBI_TABLE_SIZE)) return -1;
    // The table is the last block of the file, so its place follows from the file size alone.
    return static_cast<int64_t>(rom_size) - NCAD_WUBI_TABLE_SIZE;
}

// The record number is the distance from U+4E00: U+4E01 is read at table_offset + 4, and the last
// character at table_offset + 83,604. code gets no terminator after a four-letter code, so the
// caller provides a zeroed fifth unit where it needs a string.
int ncad_get_word_key(image_store* rom, uint32_t table_offset, vqunicode_t c, vqunicode_t* code) {
    if (rom == nullptr || c < NCAD_WUBI_FIRST || c > NCAD_WUBI_LAST) return -1;
    uint8_t record[NCAD_CODE_LETTERS];
    const uint64_t at = static_cast<uint64_t>(table_offset) + static_cast<uint32_t>(c - NCAD_WUBI_FIRST) * 4u;
    if (at > UINT32_MAX - NCAD_CODE_LETTERS ||
        rom->read(record, NCAD_CODE_LETTERS, static_cast<uint32_t>(at), rom) != NCAD_CODE_LETTERS) {
        return -1;
    }
    for (int i = 0; i < NCAD_CODE_LETTERS; ++i) code[i] = record[i];
    // A three-letter code is padded with a space in the rom; 0 in its place makes it end as a
    // string.
    if (code[3] == ' ') code[3] = 0;
    return 0;
}

int ncad_word_to_key(image_store* rom, uint32_t table_offset, const vqunicode_t* word,
                     int32_t length, vqunicode_t* code) {
    if (word == nullptr || length < 2 || length > NCAD_MAX_WORD) return -1;
    vqunicode_t c[4][NCAD_CODE_LETTERS];
    // Characters to look up: the first three and the last. Length 5 picks 0, 1, 2 and 4; for
    // length 2 the later picks repeat character 1 to stay inside the word. One character without a
    // record fails the whole word.
    const int32_t picks[4] = {0, 1, length > 2 ? 2 : 1, length - 1};
    for (int i = 0; i < 4; ++i) {
        if (ncad_get_word_key(rom, table_offset, word[picks[i]], c[i]) != 0) return -1;
    }
    // Two characters give two letters each; three give one, one and two; longer words give one
    // letter from each of the first three and the last.
    if (length == 2) {
        code[0] = c[0][0], code[1] = c[0][1], code[2] = c[1][0], code[3] = c[1][1];
    } else if (length == 3) {
        code[0] = c[0][0], code[1] = c[1][0], code[2] = c[2][0], code[3] = c[2][1];
    } else {
        code[0] = c[0][0], code[1] = c[1][0], code[2] = c[2][0], code[3] = c[3][0];
    }
    code[4] = 0;
    return 0;
}

int ncad_get_radical(int32_t index, vqunicode_t* out_letter, vqunicode_t* out_radical) {
    if (index < 0 || index >= NCAD_RADICALS) return -1;
    *out_letter = static_cast<vqunicode_t>(kRadicals[index].letter);
    *out_radical = kRadicals[index].radical;
    return 0;
}

vqunicode_t ncad_radical_key(vqunicode_t radical) {
    for (const Radical& r : kRadicals) {
        if (r.radical == radical) return static_cast<vqunicode_t>(r.letter);
    }
    return 0;
}

vqunicode_t ncad_key_radical(vqunicode_t letter) {
    for (const Radical& r : kRadicals) {
        if (r.letter == letter) return r.radical;
    }
    return 0;
}

int ncad_make_entry_key(char* out, const vqunicode_t* code, int32_t code_length,
                        const vqunicode_t* word) {
    vqunicode_t key[NCAD_ENTRY_KEY_SIZE + 2];
    const int32_t word_length = wchar_len(word);
    // Counts units, which protects the local key array; the converted bytes can be more, and the
    // size passed to wstr_to_str bounds those.
    if (code_length < 0 || code_length + 1 + word_length > NCAD_ENTRY_KEY_SIZE) return -1;
    for (int32_t i = 0; i < code_length; ++i) key[i] = code[i];
    key[code_length] = '#';
    for (int32_t i = 0; i <= word_length; ++i) key[code_length + 1 + i] = word[i];
    if (wstr_to_str(out, key, NCAD_ENTRY_KEY_SIZE + 1) != 0) return -1;
    return CHARLEN(out);
}

// Climbs fast, then slowly: 100 becomes 200, 154 becomes 254, 155 to 254 become 255, and from 255
// on each call adds 1 until 1023 is reached.
int32_t ncad_get_new_priority(int32_t p) {
    if (p < kRuleJumpBelow) return p + kRuleStep;
    if (p < kRuleTop) return kRuleTop;
    return p + 1 < NCAD_MAX_PRIORITY ? p + 1 : NCAD_MAX_PRIORITY;
}

// Mode 0 applies the climbing rule, mode 1 sets a level 0..7, and mode 2 moves the current level
// by value, held within 0..7. The last two go through the eight-level scale, so finer differences
// in old are lost.
int32_t ncad_adjust_priority_value(int32_t mode, int32_t value, int32_t old) {
    switch (mode) {
    case 0: return ncad_get_new_priority(old);
    case 1: return value >= 0 && value <= 7 ? convert_pri7_to_pri255(value) : old;
    case 2: {
        int32_t level = convert_pri255_to_pri7(old) + value;
        level = level < 0 ? 0 : (level > 7 ? 7 : level);
        return convert_pri7_to_pri255(level);
    }
    default: return old;
    }
}

// Higher is better. Code length weighs most (bits 20-23), then mismatches (16-19), priority (4-13)
// and word length (0-3), each turned round so that less gives more. No mismatch, code length 4,
// priority 200 and word length 2 give 0xBF0C8D.
int32_t ncad_candidate_score(int32_t mismatches, int32_t code_length, int32_t priority,
                             int32_t word_length) {
    const int32_t p = priority < 0 ? 0 : (priority > NCAD_MAX_PRIORITY ? NCAD_MAX_PRIORITY : priority);
    return clamp_field(kFieldMax - mismatches) << 16 | clamp_field(kFieldMax - code_length) << 20 |
           p << 4 | clamp_field(kFieldMax - word_length);
}
