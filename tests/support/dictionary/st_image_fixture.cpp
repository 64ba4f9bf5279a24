/*
 * Lays out a simplified/traditional table image in memory and turns OpenCC text lines into the
 * pairs it takes. The bounds tables of both directions are reserved as zeros first, then each
 * direction sorts its pairs, appends them and fills its own bounds in place. The directions share
 * one growing byte vector, so the second's sections begin where the first's end.
 */
#include "support/dictionary/st_image_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/dictionary/image_fixture.h"

namespace kvtest {

namespace {

// Entries 0 to 62 of a bounds table hold the starts of lengths 1 to 63; entry 63 holds the end of
// the last section.
constexpr size_t kLengths = 64;
constexpr size_t kBoundsBytes = 2 * kLengths * 4;  // both directions

void put_u32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void put_units(std::vector<uint8_t>* bytes, const std::u16string& units) {
    for (char16_t unit : units) {
        bytes->push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes->push_back(static_cast<uint8_t>(unit >> 8));
    }
}

// Appends one direction's sections and fills its bounds (offsets counted from byte 32).
void append_direction(std::vector<StPair> pairs, size_t bounds_at, std::vector<uint8_t>* image) {
    // The single pass below needs the pairs grouped by length; the stable sort keeps a source's
    // variants in the caller's order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const StPair& a, const StPair& b) {
        if (a.source.size() != b.source.size()) return a.source.size() < b.source.size();
        return a.source < b.source;  // char16_t compares as unsigned
    });
    size_t next = 0;
    for (size_t length = 1; length < kLengths; ++length) {
        // Written before the section, so an empty length gets the same offset as the next one. The
        // first direction starts at 544 - 32 = 512; a lone pair of two units adds 8 bytes, making
        // every bound from length 3 on 520.
        put_u32(image, bounds_at + 4 * (length - 1), static_cast<uint32_t>(image->size() - 32));
        // With <= an empty source is consumed at length 1 and dropped by the check below, instead
        // of blocking the pass.
        for (; next < pairs.size() && pairs[next].source.size() <= length; ++next) {
            const StPair& pair = pairs[next];
            if (pair.source.size() != length || pair.target.size() != length) continue;
            put_units(image, pair.source);
            put_units(image, pair.target);
        }
    }
    put_u32(image, bounds_at + 4 * (kLengths - 1), static_cast<uint32_t>(image->size() - 32));
}

}  // namespace

std::vector<uint8_t> st_image(const std::vector<StPair>& simp_to_trad,
                              const std::vector<StPair>& trad_to_simp) {
    std::vector<uint8_t> image = image_header("st.rom", "5.000", "1");
    image.resize(32 + kBoundsBytes, 0);
    append_direction(simp_to_trad, 32, &image);
    append_direction(trad_to_simp, 32 + kLengths * 4, &image);
    return image;
}

std::vector<StPair> read_opencc_pairs(const std::string& path) {
    std::vector<StPair> pairs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::u16string source = utf16(line.substr(0, tab));
        std::istringstream targets(line.substr(tab + 1));
        std::string target;
        while (targets >> target) pairs.push_back({source, utf16(target)});
    }
    return pairs;
}

}  // namespace kvtest
