#include "dictionary/trie/nkod_hangul.h"

#include "dictionary/wchar_utils.h"

namespace {

constexpr vqunicode_t kJamoFirst = 0x3131;
constexpr vqunicode_t kJamoLast = 0x3163;
constexpr vqunicode_t kVowelFirst = 0x314F;
constexpr vqunicode_t kSyllableFirst = 0xAC00;
constexpr vqunicode_t kSyllableLast = 0xD7A3;
constexpr int kVowels = 21;
constexpr int kFinals = 28;  // T = 0 is "no final"

// 2-set keys for U+3131..U+3163; '0' has no key.
constexpr char kKeys[] = "rR0s00eEf0000000aqQ0tTdwWczxvgkoiOjpuPh000yn000bm0l";

constexpr vqunicode_t kInitials[] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                     0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                     0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
// Finals for T = 1..27.
constexpr vqunicode_t kFinalJamo[] = {0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137,
                                      0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E, 0x313F,
                                      0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146, 0x3147,
                                      0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

struct Pair {
    vqunicode_t first, second, combined;
};
constexpr Pair kPairs[] = {
    {0x3157, 0x314F, 0x3158}, {0x3157, 0x3150, 0x3159}, {0x3157, 0x3163, 0x315A},
    {0x315C, 0x3153, 0x315D}, {0x315C, 0x3154, 0x315E}, {0x315C, 0x3163, 0x315F},
    {0x3161, 0x3163, 0x3162},  // vowels
    {0x3131, 0x3145, 0x3133}, {0x3134, 0x3148, 0x3135}, {0x3134, 0x314E, 0x3136},
    {0x3139, 0x3131, 0x313A}, {0x3139, 0x3141, 0x313B}, {0x3139, 0x3142, 0x313C},
    {0x3139, 0x3145, 0x313D}, {0x3139, 0x314C, 0x313E}, {0x3139, 0x314D, 0x313F},
    {0x3139, 0x314E, 0x3140}, {0x3142, 0x3145, 0x3144},  // consonants
};

bool is_vowel(vqunicode_t c) { return c >= kVowelFirst && c <= kJamoLast; }
bool is_consonant(vqunicode_t c) { return c >= kJamoFirst && c < kVowelFirst; }

vqunicode_t combine(vqunicode_t a, vqunicode_t b) {
    for (const Pair& p : kPairs) {
        if (p.first == a && p.second == b) return p.combined;
    }
    return 0;
}

const Pair* split(vqunicode_t c) {
    for (const Pair& p : kPairs) {
        if (p.combined == c) return &p;
    }
    return nullptr;
}

int initial_index(vqunicode_t c) {
    for (int i = 0; i < static_cast<int>(sizeof kInitials / sizeof kInitials[0]); ++i) {
        if (kInitials[i] == c) return i;
    }
    return -1;
}

int final_index(vqunicode_t c) {
    for (int i = 0; i < static_cast<int>(sizeof kFinalJamo / sizeof kFinalJamo[0]); ++i) {
        if (kFinalJamo[i] == c) return i + 1;
    }
    return -1;
}

int write_split(vqunicode_t c, vqunicode_t* out) {
    const Pair* p = split(c);
    if (p == nullptr) {
        out[0] = c;
        return 1;
    }
    out[0] = p->first;
    out[1] = p->second;
    return 2;
}

// A lone jamo (is_syllable false) or an open syllable.
struct Unit {
    bool is_syllable;
    vqunicode_t jamo;  // lone jamo
    int l, v, t;
    vqunicode_t final_jamo;  // T's jamo, 0 when none
};

vqunicode_t unit_code(const Unit& u) {
    if (!u.is_syllable) return u.jamo;
    return static_cast<vqunicode_t>(kSyllableFirst + (u.l * kVowels + u.v) * kFinals + u.t);
}

Unit lone(vqunicode_t c) { return Unit{false, c, 0, 0, 0, 0}; }

// One automaton step: absorb c into u (whose last absorbed jamo is `last`).
bool compose_step(const Unit& u, vqunicode_t last, vqunicode_t c, Unit* out) {
    if (!u.is_syllable) {
        const vqunicode_t both = combine(u.jamo, c);
        if (both != 0) {
            *out = lone(both);
            return true;
        }
        const int l = initial_index(u.jamo);
        if (l >= 0 && is_vowel(c)) {
            *out = Unit{true, 0, l, c - kVowelFirst, 0, 0};
            return true;
        }
        return false;
    }
    if (is_vowel(last)) {
        if (is_consonant(c)) {
            const int t = final_index(c);
            if (t < 0) return false;
            *out = u;
            out->t = t;
            out->final_jamo = c;
            return true;
        }
        const vqunicode_t vowel = combine(static_cast<vqunicode_t>(kVowelFirst + u.v), c);
        if (vowel == 0) return false;
        *out = u;
        out->v = vowel - kVowelFirst;
        return true;
    }
    const vqunicode_t compound = combine(u.final_jamo, c);
    const int t = compound != 0 ? final_index(compound) : -1;
    if (t < 0) return false;
    *out = u;
    out->t = t;
    out->final_jamo = compound;
    return true;
}

}  // namespace

char nkod_jamo_key(vqunicode_t jamo) {
    if (jamo < kJamoFirst || jamo > kJamoLast) return 0;
    const char k = kKeys[jamo - kJamoFirst];
    return k == '0' ? 0 : k;
}

bool nkod_is_syllable(vqunicode_t c) { return c >= kSyllableFirst && c <= kSyllableLast; }

int nkod_decompose_syllable(vqunicode_t syllable, vqunicode_t* out_jamo) {
    if (!nkod_is_syllable(syllable)) return 0;
    const int i = syllable - kSyllableFirst;
    const int t = i % kFinals;
    const int v = (i - t) % (kVowels * kFinals) / kFinals;
    const int l = i / (kVowels * kFinals);
    int n = 0;
    out_jamo[n++] = kInitials[l];
    n += write_split(static_cast<vqunicode_t>(kVowelFirst + v), out_jamo + n);
    if (t > 0) n += write_split(kFinalJamo[t - 1], out_jamo + n);
    return n;
}

int nkod_compose_jamo(const vqunicode_t* jamo, int count, vqunicode_t* out) {
    int n = 0;
    if (count <= 0 || jamo == nullptr) {
        if (out != nullptr) out[0] = 0;
        return 0;
    }
    Unit current = lone(jamo[0]);
    Unit before = current;  // the unit before its last jamo was absorbed
    vqunicode_t last = jamo[0];
    for (int i = 1; i < count; ++i) {
        const vqunicode_t c = jamo[i];
        Unit next;
        if (compose_step(current, last, c, &next)) {
            before = current;
        } else if (compose_step(lone(last), last, c, &next)) {
            // The last jamo moves on to start the next unit.
            out[n++] = unit_code(before);
            before = lone(last);
        } else {
            out[n++] = unit_code(current);
            next = lone(c);
            before = next;
        }
        current = next;
        last = c;
    }
    out[n++] = unit_code(current);
    out[n] = 0;
    return n;
}

int nkod_word_keys(const vqunicode_t* word, vqunicode_t* out_keys) {
    int n = 0;
    for (const vqunicode_t* p = word; *p != 0; ++p) {
        vqunicode_t jamo[NKOD_MAX_SYLLABLE_JAMO];
        int count = nkod_decompose_syllable(*p, jamo);
        if (count == 0) {
            if (nkod_jamo_key(*p) == 0) return -1;  // not a sequence of Hangul
            jamo[0] = *p;
            count = 1;
        }
        if (n + count > NKOD_MAX_KEYS) return -1;  // the key sequence is too long
        for (int j = 0; j < count; ++j) out_keys[n++] = static_cast<vqunicode_t>(nkod_jamo_key(jamo[j]));
    }
    out_keys[n] = 0;
    return n;
}

int nkod_make_stored_form(const vqunicode_t* word, vqunicode_t* out, int capacity) {
    vqunicode_t keys[NKOD_MAX_KEYS + 1];
    const int n = nkod_word_keys(word, keys);
    if (n < 0) return -1;
    const int word_length = wchar_len(word);
    if (capacity < n + 1 + word_length + 1) return -1;
    wchar_cpy(out, keys);
    out[n] = '#';
    wchar_cpy(out + n + 1, word);
    return n + 1 + word_length;
}
