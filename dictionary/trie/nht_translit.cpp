#include "dictionary/trie/nht_translit.h"

#include <cstring>

#include "dictionary/wchar_utils.h"

namespace {

constexpr int kMaxKey = 3;
constexpr vqunicode_t kVirama = 0x094D;
constexpr vqunicode_t kShortI = 'i';

struct Key {
    vqunicode_t units[kMaxKey + 1];
};

Key make_key(const vqunicode_t* letters, int length) {
    Key k = {};
    for (int i = 0; i < length; ++i) k.units[i] = letters[i];
    return k;
}

bool has_second(const nhd_map* map, const Key& k) {
    return nhd_map_get_sec_value_no_buf_copy(map, k.units) != nullptr;
}

// The second value opens a word or follows a key that has one (a vowel); else the sign.
const vqunicode_t* vowel_aware_value(const nhd_map* map, const Key& k, bool at_start,
                                     bool prev_has_second) {
    const vqunicode_t* second = nhd_map_get_sec_value_no_buf_copy(map, k.units);
    if (second != nullptr && (at_start || prev_has_second)) return second;
    return nhd_map_get_no_buf_copy(map, k.units);
}

bool non_empty(const vqunicode_t* v) { return v != nullptr && v[0] != 0; }

// A plain consonant-like key: has a value, no vowel form, not special.
bool takes_virama(const nhd_map* map, const Key& k) {
    return nhd_map_get_no_buf_copy(map, k.units) != nullptr && !has_second(map, k) &&
           nhd_map_get_special_no_buf_copy(map, k.units) == nullptr;
}

bool is_digit(vqunicode_t c) { return c >= '0' && c <= '9'; }

}  // namespace

void nht_to_lower_case(vqunicode_t* text) {
    if (text == nullptr) return;
    for (; *text != 0; ++text) *text = vq_lower_case(*text);
}

int nht_transliterate(const nhd_map* map, const vqunicode_t* letters, int count, vqunicode_t* out,
                      int out_capacity) {
    if (out == nullptr || out_capacity < 1) return -1;
    out[0] = 0;
    if (map == nullptr || letters == nullptr || count <= 0) return 0;
    if (out_capacity < NHT_UNITS_PER_LETTER * count + 1) return -1;

    Key prev = {};
    int length = 0;
    int last_start = -1;  // where the last written piece begins; -1 before the first
    for (int i = 0; i < count; ++i) {
        const bool at_start = i == 0;
        const bool prev_second = has_second(map, prev);

        Key k1 = make_key(letters + i, 1);
        const vqunicode_t* v1 = vowel_aware_value(map, k1, at_start, prev_second);
        if (v1 == nullptr) {
            nht_to_lower_case(k1.units);
            v1 = nhd_map_get_no_buf_copy(map, k1.units);
        }
        const vqunicode_t* v2 = nullptr;
        Key k2 = {};
        if (i < count - 1) {
            k2 = make_key(letters + i, 2);
            v2 = vowel_aware_value(map, k2, at_start, prev_second);
        }
        const vqunicode_t* v3 = nullptr;
        Key k3 = {};
        if (i < count - 2) {
            k3 = make_key(letters + i, 3);
            v3 = nhd_map_get_no_buf_copy(map, k3.units);
        }

        const vqunicode_t* result = nullptr;
        int consumed = 1;
        Key chosen = k1;
        if (non_empty(v3)) {
            result = v3, consumed = 3, chosen = k3;
        } else if (non_empty(v2)) {
            result = v2, consumed = 2, chosen = k2;
        } else if (non_empty(v1)) {
            result = v1;
        }

        const bool virama = result != nullptr && takes_virama(map, prev) &&
                            takes_virama(map, chosen) && !is_digit(prev.units[0]) &&
                            !is_digit(chosen.units[0]) && chosen.units[0] != 'M' &&
                            chosen.units[0] != 'H';
        prev = chosen;
        const bool first_is_i = letters[i] == kShortI;

        vqunicode_t piece[NHT_UNITS_PER_LETTER + 1] = {};
        int piece_length = 0;
        if (result == nullptr) {
            piece[piece_length++] = letters[i];
        } else if (result[0] != NHD_NOTHING) {
            if (virama) piece[piece_length++] = kVirama;
            for (int u = 0; result[u] != 0 && piece_length < NHT_UNITS_PER_LETTER; ++u) {
                piece[piece_length++] = result[u];
            }
        }
        i += consumed - 1;
        if (piece_length == 0) continue;

        if (first_is_i && i > 0 && last_start >= 0) {
            // The short i sign is written before the piece it follows.
            const int prev_length = length - last_start;
            std::memmove(out + last_start + piece_length, out + last_start,
                         static_cast<size_t>(prev_length) * sizeof(vqunicode_t));
            std::memcpy(out + last_start, piece, static_cast<size_t>(piece_length) * sizeof(vqunicode_t));
            length += piece_length;
            last_start += piece_length;
        } else {
            std::memcpy(out + length, piece, static_cast<size_t>(piece_length) * sizeof(vqunicode_t));
            last_start = length;
            length += piece_length;
        }
    }
    out[length] = 0;
    return length;
}
