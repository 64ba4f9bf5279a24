/*
 * Builds gesture index images for western words and pinyin strings, and the western word buffer.
 * Rows, corner counts and lengths come from the library's own layout functions, so the entries
 * depend on the layout passed in. Western data is planned first, and the plan then feeds both the
 * index image and the buffer's group starts; pinyin is planned and written in one go. Both indexes
 * file an entry by its last key, then by corner count, then by length, and find buckets through
 * running entry counts.
 */
#include "support/gesture/curve_index_builder.h"

#include <algorithm>

#include "support/dictionary/image_fixture.h"

namespace kvtest {

namespace {

void put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Keeps only the low 16 bits of the value, low byte first.
void put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

// Corner counts 0 to 14 have a bucket each; 15 and above share the last.
constexpr int kBuckets = 16;

}  // namespace

// Each byte becomes one unit, with no UTF-8 decoding. The final zero marks the end, as the layout
// functions are given no length.
std::vector<vqunicode_t> curve_units(const std::string& text) {
    std::vector<vqunicode_t> units(text.begin(), text.end());
    units.push_back(0);
    return units;
}

WesternIndexSpec western_index_spec(const curve_layout* layout,
                                    const std::vector<std::string>& words_by_dn) {
    WesternIndexSpec plan;
    plan.rows = static_cast<uint32_t>(curve_get_key_number(layout));
    plan.buckets.assign(plan.rows, std::vector<std::vector<CurveIndexEntry>>(kBuckets));
    for (uint32_t dn = 0; dn < words_by_dn.size(); ++dn) {
        const std::string& word = words_by_dn[dn];
        // An empty word is not indexed but still uses up its number, so later words keep theirs.
        if (word.empty()) continue;
        const vqunicode_t first = static_cast<vqunicode_t>(static_cast<uint8_t>(word[0]));
        // A group opens whenever the first byte changes, so words should come grouped by first
        // letter. "at", "an", "be" give groups 'a' at 0 and 'b' at 2.
        if (plan.group_letters.empty() || plan.group_letters.back() != first) {
            plan.group_letters.push_back(first);
            plan.group_first_dn.push_back(dn);
        }
        // Only the part before '#' is traced; without a '#', find returns npos and substr keeps
        // the whole word.
        const std::vector<vqunicode_t> text = curve_units(word.substr(0, word.find('#')));
        vqunicode_t keys[256];
        const int n = curve_union_key(layout, text.data(), keys, 256);
        // The word has already counted towards its group, so a group may start at a word that has
        // no entry.
        if (n < 1) continue;
        int corners = curve_get_expect_count(layout, keys, nullptr, 0);
        corners = std::min(std::max(corners, 0), kBuckets - 1);
        const int32_t row = curve_index_by_key(layout, keys[n - 1]);
        // The cap is the largest value that fits the 12 bits the length gets in the packed entry.
        const uint32_t length = std::min<uint32_t>(curve_get_tl(layout, keys), 4095);
        plan.buckets[row][corners].push_back({dn, length});
    }
    for (auto& row : plan.buckets) {
        for (auto& bucket : row) {
            // Entries were added in ascending dn, so words of equal length stay in that order.
            std::stable_sort(bucket.begin(), bucket.end(),
                             [](const auto& a, const auto& b) { return a.length < b.length; });
        }
    }
    return plan;
}

std::vector<uint8_t> western_index_bytes(const WesternIndexSpec& plan) {
    std::vector<uint8_t> out = image_header("gw", "1.000", "1.000");
    put32(&out, plan.layout);
    put32(&out, static_cast<uint32_t>(plan.group_letters.size()));
    for (vqunicode_t c : plan.group_letters) put16(&out, c);
    for (uint32_t dn : plan.group_first_dn) put32(&out, dn);
    put32(&out, plan.rows);
    uint32_t start = 0;
    std::vector<uint32_t> data;
    for (const auto& row : plan.buckets) {
        for (const auto& bucket : row) {
            put32(&out, start);
            // The length takes the low 12 bits, leaving 20 for dn: dn 5 with length 300 packs to 5
            // * 4096 + 300 = 20780.
            for (const CurveIndexEntry& e : bucket) data.push_back(e.dn << 12 | (e.length & 0xFFF));
            start += static_cast<uint32_t>(bucket.size());
        }
    }
    // The total doubles as the end of the last bucket: sizes 2, 0, 1 give starts 0, 2, 2 and then
    // 3.
    put32(&out, static_cast<uint32_t>(data.size()));
    for (uint32_t v : data) put32(&out, v);
    return out;
}

std::vector<uint8_t> western_word_buffer(const WesternIndexSpec& plan,
                                         std::vector<CurveBufferWord> words) {
    // The group starts below are found by scanning for the first dn that is large enough, which
    // needs ascending order. The list is a copy, so the caller's stays as it was.
    std::stable_sort(words.begin(), words.end(),
                     [](const auto& a, const auto& b) { return a.dn < b.dn; });
    std::vector<uint8_t> out;
    put32(&out, static_cast<uint32_t>(words.size()));
    uint32_t text_bytes = 0;
    for (const auto& w : words) text_bytes += static_cast<uint32_t>(w.text.size());
    put32(&out, text_bytes);
    for (size_t g = 0; g < plan.group_first_dn.size(); ++g) {
        // With groups starting at dn 0 and 4 and words 1, 2 and 6, the starts are 0 and 2. A group
        // beyond the last word gets the word count.
        uint32_t first = 0;
        while (first < words.size() && words[first].dn < plan.group_first_dn[g]) ++first;
        put32(&out, first);
    }
    // The lowest bit is the predict flag: dn 6 with predict set is stored as 13.
    for (const auto& w : words) put32(&out, w.dn << 1 | (w.predict ? 1 : 0));
    uint32_t offset = 0;
    for (const auto& w : words) {
        // Texts are joined without terminators, so a word ends at the next offset, or at
        // text_bytes for the last: lengths 3 and 2 give offsets 0 and 3, total 5.
        put32(&out, offset);
        offset += static_cast<uint32_t>(w.text.size());
    }
    for (const auto& w : words) out.insert(out.end(), w.text.begin(), w.text.end());
    return out;
}

std::vector<uint8_t> pinyin_index_bytes(const curve_layout* layout,
                                        const std::vector<PinyinIndexEntry>& entries) {
    const uint32_t rows = static_cast<uint32_t>(curve_get_key_number(layout));
    std::vector<std::vector<std::vector<std::pair<int16_t, uint32_t>>>> buckets(
        rows, std::vector<std::vector<std::pair<int16_t, uint32_t>>>(kBuckets));
    for (const PinyinIndexEntry& e : entries) {
        const std::vector<vqunicode_t> text = curve_units(e.key_string);
        vqunicode_t keys[256];
        const int n = curve_union_key(layout, text.data(), keys, 256);
        if (n < 1) continue;
        const int corners =
            std::min(std::max(curve_get_expect_count(layout, keys, nullptr, 0), 0), kBuckets - 1);
        const int32_t row = curve_index_by_key(layout, keys[n - 1]);
        // Lengths are stored as signed 16-bit values here, hence a higher cap than in the western
        // index.
        const int16_t length =
            static_cast<int16_t>(std::min<uint32_t>(curve_get_tl(layout, keys), 32767));
        // The lowest bit marks an abbreviation: node 9 becomes 19 with it and 18 without.
        buckets[row][corners].push_back({length, e.node << 1 | (e.abbreviation ? 1 : 0)});
    }
    std::vector<uint8_t> out = image_header("gp", "1.000", "1.000");
    put32(&out, rows);
    // Lists the key code of each row in index order, the same index that selected the row above.
    for (uint32_t r = 0; r < rows; ++r) {
        curve_point centre;
        curve_key_by_index(&centre, layout, static_cast<int32_t>(r));
        put16(&out, centre.key);
    }
    put32(&out, rows);
    std::vector<std::pair<int16_t, uint32_t>> data;
    for (auto& row : buckets) {
        for (auto& bucket : row) {
            std::stable_sort(bucket.begin(), bucket.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            // The size before appending is the bucket's start, so an empty bucket shares its start
            // with the next.
            put32(&out, static_cast<uint32_t>(data.size()));
            data.insert(data.end(), bucket.begin(), bucket.end());
        }
    }
    put32(&out, static_cast<uint32_t>(data.size()));
    // Lengths and nodes go into two separate arrays in the same order; entry i of one belongs to
    // entry i of the other.
    for (const auto& d : data) put16(&out, static_cast<uint16_t>(d.first));
    for (const auto& d : data) put32(&out, d.second);
    return out;
}

}  // namespace kvtest
