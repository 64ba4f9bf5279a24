/*
 * Works on readings as zero-terminated lists of syllables parted by kSeparator, copying or
 * counting syllables and reducing them to initials. The first-syllable test builds on the copying
 * and counting functions, and takes a list built by generate_jianpin as readily as a full reading.
 */
#include "gesture/curve_pinyin.h"

#include "dictionary/wchar_utils.h"

namespace {

constexpr vqunicode_t kSeparator = '`';

bool two_letter_initial(const vqunicode_t* s) {
    // The second unit is read only after the first matched a letter, so a string that ends here is
    // not overrun.
    return (s[0] == 'z' || s[0] == 'c' || s[0] == 's') && s[1] == 'h';
}

}  // namespace

int get_first_yin(const vqunicode_t* reading, vqunicode_t* out, int room) {
    int n = 0;
    while (reading[n] != 0 && reading[n] != kSeparator && n + 1 < room) {
        out[n] = reading[n];
        ++n;
    }
    // A cut copy still gets its terminator. The next loop then walks on to the syllable's real
    // end, so the result does not depend on room: "zhong`guo" with room 4 gives "zho" and 1.
    if (room > 0) out[n] = 0;
    while (reading[n] != 0 && reading[n] != kSeparator) ++n;
    return reading[n] == kSeparator ? 1 : 0;
}

int curve_syllable_count(const vqunicode_t* reading) {
    if (reading[0] == 0) return 0;
    int count = 1;
    for (int i = 0; reading[i] != 0; ++i) {
        // A closing separator starts no syllable, so "z`g`" counts 2, just as "zhong`guo" does.
        if (reading[i] == kSeparator && reading[i + 1] != 0) ++count;
    }
    return count;
}

int generate_jianpin(const vqunicode_t* reading, int syllables, vqunicode_t* out, int room) {
    if (syllables < 2 || syllables > 4) return 0;
    vqunicode_t first[4];
    bool two[4];
    int found = 0;
    bool any_two = false;
    const vqunicode_t* s = reading;
    while (found < syllables && *s != 0) {
        first[found] = s[0];
        two[found] = two_letter_initial(s);
        any_two = any_two || two[found];
        ++found;
        while (*s != 0 && *s != kSeparator) ++s;
        if (*s == kSeparator) ++s;
    }
    if (found < syllables) return 0;
    // One letter and "`" per syllable, a terminator, and the second list likewise with two
    // letters for a two-letter initial, then the closing terminator.
    const int needed = 2 * syllables + 1 + (any_two ? 3 * syllables + 1 : 0) + 1;
    // The second list is reckoned at three units a syllable, its upper bound. "zhong`guo" asks for
    // 5 + 7 + 1 = 13 units.
    if (needed > room) return 0;
    int n = 0;
    for (int i = 0; i < syllables; ++i) {
        out[n++] = first[i];
        out[n++] = kSeparator;
    }
    out[n++] = 0;
    if (!any_two) {
        out[n] = 0;
        return 1;
    }
    for (int i = 0; i < syllables; ++i) {
        out[n++] = first[i];
        if (two[i]) out[n++] = 'h';
        out[n++] = kSeparator;
    }
    out[n++] = 0;
    out[n] = 0;
    return 2;
}

int curve_first_syllable_passes(const chinese_info* chinese, const vqunicode_t* reading) {
    if (chinese == nullptr || chinese->filter[0] == 0) return 1;
    vqunicode_t first[VQ_SPELLING_SIZE + 2];
    get_first_yin(reading, first, VQ_SPELLING_SIZE + 2);
    // With the filter "zh", "zh`g`" passes and "z`g`" does not.
    return curve_syllable_count(reading) >= 2 && wchar_cmp(first, chinese->filter) == 0 ? 1 : 0;
}
