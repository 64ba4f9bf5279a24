/*
 * Serialises a stroke plan into image bytes, little-endian throughout, and can put another header
 * on a finished image. The trailing counts and lengths let a reader find the sections backwards,
 * so the order of the writes is the format.
 */
#include "support/chinese/stroke_image_builder.h"

#include <algorithm>

#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace kvtest {

namespace {

const size_t kTables = 64;

void put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>* out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> build_stroke_image(const StrokeImagePlan& plan) {
    std::vector<uint8_t> out =
        image_header(plan.short_name, plan.struct_version, plan.data_version);
    // Entry 0 stays 0 because the tables start at one character. A phrase that is empty or longer
    // than 63 matches no table and is left out.
    std::vector<uint32_t> counts(kTables, 0);
    // Table g lies below table g + 1, so the tables go out by rising length.
    for (size_t g = 1; g < kTables; ++g) {
        for (const std::u16string& phrase : plan.phrases) {
            if (phrase.size() != g) continue;
            for (char16_t c : phrase) put16(&out, c);
            ++counts[g];
        }
    }
    for (uint32_t count : counts) put32(&out, count);
    for (uint16_t entry : plan.list) put16(&out, entry);
    // A length in bytes, two per entry: three entries give 6.
    put32(&out, static_cast<uint32_t>(2 * plan.list.size()));
    return out;
}

std::vector<uint8_t> with_image_header(std::vector<uint8_t> bytes, const std::string& name,
                                       const std::string& struct_version) {
    std::vector<uint8_t> header = image_header(name, struct_version, "1.0");
    // Overwrites in place without growing, so bytes must be at least as long as the header.
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

std::vector<uint8_t> empty_stroke_ram() {
    return with_image_header(ram_image({}, "bh.ram"), "bh.ram", "5.009");
}

}  // namespace kvtest
