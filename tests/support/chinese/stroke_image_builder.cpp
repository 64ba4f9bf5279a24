#include "support/chinese/stroke_image_builder.h"

#include "support/dictionary/image_fixture.h"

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
    std::vector<uint8_t> out = image_header(plan.short_name, plan.struct_version,
                                            plan.data_version);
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
    put32(&out, static_cast<uint32_t>(2 * plan.list.size()));
    return out;
}

}  // namespace kvtest
