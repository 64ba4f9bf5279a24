#include "dictionary/trie/alphabet.h"

#include <cstring>

#include "dictionary/nerith_memory.h"

const uint16_t alph_case_map[ALPH_HIGHEST_CODE + 1] = {
#include "dictionary/trie/alph_case_map_table.inc"
};

namespace {

struct alph_run {
    uint16_t first;
    uint16_t last;
};

struct alph_language_row {
    const char* code;
    int32_t letter_count;
    int32_t run_count;
    alph_run runs[64];  // Vietnamese needs 60
};

// Indexed by language number; "gb", "us" and "cn" are aliases of row 3.
const alph_language_row alph_languages[] = {
#define ALPH_ROW(code, count, runs, ...) {code, count, runs, __VA_ARGS__},
#include "dictionary/trie/alph_letters_table.inc"
#undef ALPH_ROW
};

constexpr int kLanguageCount = sizeof(alph_languages) / sizeof(alph_languages[0]);
constexpr int kMaxLetters = 120;
constexpr int kMaxNarrow = 15;

struct short_name_pair {
    const char* name;
    const char* code;
};

const short_name_pair short_names[] = {
    {"sr_cy", "ry"}, {"sr_la", "ra"}, {"pt_br", "pb"}, {"bs_la", "sa"}, {"bs_cy", "bs"},
};

}  // namespace

static_assert(sizeof(alph_languages) / sizeof(alph_languages[0]) == 59, "59 letter lists");

// The 8-bit form of a code or short name; 0 when it does not fit in 15 bytes (or is not ASCII,
// which no entry of either table is).
static int narrow(char* out, const vqunicode_t* s) {
    int n = 0;
    for (; s[n] != 0; ++n) {
        if (n >= kMaxNarrow || s[n] >= 0x80) return 0;
        out[n] = static_cast<char>(s[n]);
    }
    out[n] = 0;
    return 1;
}

static int find_language(const vqunicode_t* code) {
    char name[kMaxNarrow + 1];
    if (code == nullptr || !narrow(name, code)) return -1;
    if (!strcmp(name, "en") || !strcmp(name, "gb") || !strcmp(name, "us") || !strcmp(name, "cn"))
        return ALPH_LANGUAGE_ENGLISH;
    for (int i = 0; i < kLanguageCount; ++i) {
        if (!strcmp(name, alph_languages[i].code)) return i;
    }
    return -1;
}

int32_t alph_init(alphabet* alpha, const vqunicode_t* code) {
    const int index = find_language(code);
    if (index < 0) return -1;
    const alph_language_row& row = alph_languages[index];

    vqunicode_t scratch[kMaxLetters] = {};
    int n = 0;
    for (int r = 0; r < row.run_count; ++r) {
        for (uint32_t c = row.runs[r].first; c <= row.runs[r].last && n < kMaxLetters; ++c)
            scratch[n++] = static_cast<vqunicode_t>(c);
    }
    auto* letters =
        static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * row.letter_count));
    if (letters == nullptr) return -1;
    memcpy(letters, scratch, sizeof(vqunicode_t) * row.letter_count);

    nerith_free(alpha->letters);
    nerith_free(alpha->special_from);
    nerith_free(alpha->special_to);
    alpha->language = static_cast<uint32_t>(index);
    alpha->letter_count = row.letter_count;
    alpha->letters = letters;
    alpha->highest_code = ALPH_HIGHEST_CODE;
    alpha->case_map = alph_case_map;
    alpha->special_count = 0;
    alpha->special_from = nullptr;
    alpha->special_to = nullptr;
    return 0;
}

int32_t alph_deinit(alphabet* alpha) {
    alpha->case_map = nullptr;
    nerith_free(alpha->letters);
    nerith_free(alpha->special_from);
    nerith_free(alpha->special_to);
    alpha->letters = nullptr;
    alpha->special_from = nullptr;
    alpha->special_to = nullptr;
    alpha->letter_count = 0;
    alpha->special_count = 0;
    alpha->highest_code = 0;
    return 0;
}

static uint16_t entry_of(const alphabet* alpha, int32_t c) {
    if (c < 0 || c > alpha->highest_code || c > ALPH_HIGHEST_CODE) return 0;
    return alph_case_map[c];
}

static int class_of(const alphabet* alpha, int32_t c) {
    return entry_of(alpha, c) >> 14;
}

static bool is_turkish(const alphabet* alpha) {
    return alpha->highest_code != 0 && alpha->language == ALPH_LANGUAGE_TURKISH;
}

int32_t alph_is_alpha(const alphabet* alpha, int32_t c) {
    if (is_turkish(alpha) && (c == 0x49 || c == 0x69 || c == 0x130 || c == 0x131)) return 1;
    return entry_of(alpha, c) != 0;
}

int32_t alph_is_upper(const alphabet* alpha, int32_t c) {
    if (is_turkish(alpha)) {
        if (c == 0x49 || c == 0x130) return 1;
        if (c == 0x69 || c == 0x131) return 0;
    }
    return class_of(alpha, c) == ALPH_CLASS_UPPER;
}

int32_t alph_is_lower(const alphabet* alpha, int32_t c) {
    if (is_turkish(alpha)) {
        if (c == 0x69 || c == 0x131) return 1;
        if (c == 0x49 || c == 0x130) return 0;
    }
    return class_of(alpha, c) == ALPH_CLASS_LOWER;
}

int32_t alph_is_same(const alphabet* alpha, int32_t c) {
    return class_of(alpha, c) == ALPH_CLASS_CASELESS;
}

int32_t alph_other_case(const alphabet* alpha, int32_t c) {
    if (is_turkish(alpha)) {
        switch (c) {
            case 0x49:
                return 0x131;
            case 0x131:
                return 0x49;
            case 0x130:
                return 0x69;
            case 0x69:
                return 0x130;
            default:
                break;
        }
    }
    return entry_of(alpha, c) & 0x3FFF;
}

int32_t alph_to_lower(const alphabet* alpha, int32_t c) {
    return alph_is_upper(alpha, c) ? alph_other_case(alpha, c) : c;
}

int32_t alph_to_upper(const alphabet* alpha, int32_t c) {
    return alph_is_lower(alpha, c) ? alph_other_case(alpha, c) : c;
}

int32_t alph_to_lower_word(const alphabet* alpha, vqunicode_t* word) {
    for (; *word != 0; ++word) *word = static_cast<vqunicode_t>(alph_to_lower(alpha, *word));
    return 0;
}

int32_t alph_to_upper_word(const alphabet* alpha, vqunicode_t* word) {
    for (; *word != 0; ++word) *word = static_cast<vqunicode_t>(alph_to_upper(alpha, *word));
    return 0;
}

int32_t alph_char_map(const alphabet* alpha, vqunicode_t* out, int32_t c) {
    if (alpha->highest_code == 0 || !alph_is_alpha(alpha, c)) return 0;
    *out = static_cast<vqunicode_t>(alph_is_upper(alpha, c) ? alph_other_case(alpha, c) : c);
    return 1;
}

int32_t alph_special_char_map(const alphabet* alpha, vqunicode_t* out, int32_t c) {
    if (alpha->special_count <= 0) return 0;
    const uint32_t key = static_cast<uint32_t>(c);
    int lo = 0;
    int hi = alpha->special_count - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const uint32_t v = alpha->special_from[mid];
        if (v == key) {
            *out = alpha->special_to[mid];
            return 1;
        }
        if (v < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    for (int i = 0; i < alpha->special_count; ++i) {
        if (alpha->special_to[i] == key) {
            *out = static_cast<vqunicode_t>(c);
            return 1;
        }
    }
    return 0;
}

static void copy_units(vqunicode_t* out, const vqunicode_t* in) {
    while ((*out++ = *in++) != 0) {
    }
}

static void widen(vqunicode_t* out, const char* in) {
    while ((*out++ = static_cast<unsigned char>(*in++)) != 0) {
    }
}

void short_name_map(vqunicode_t* out, const vqunicode_t* name) {
    char s[kMaxNarrow + 1];
    if (narrow(s, name)) {
        for (const short_name_pair& p : short_names) {
            if (!strcmp(s, p.name)) return widen(out, p.code);
        }
    }
    if (out != name) copy_units(out, name);
}

void short_name_map_inverse(vqunicode_t* out, const vqunicode_t* code) {
    char s[kMaxNarrow + 1];
    if (narrow(s, code)) {
        for (const short_name_pair& p : short_names) {
            if (!strcmp(s, p.code)) return widen(out, p.name);
        }
    }
    if (out != code) copy_units(out, code);
}
