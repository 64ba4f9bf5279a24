// The input of the gesture search fuzzer, shared with its seed writer: a mode byte (bit 0: the
// pinyin form), u16 index length, the index (after its header), u16 buffer length, the word
// buffer, then the trace as x, y byte pairs; and the pinyin image the pinyin form searches.
#pragma once

#include <cstdint>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "fuzz_input.h"
#include "support/chinese/chinese_image_builder.h"

namespace kvfuzz {

struct CurveSearchParts {
    bool pinyin = false;
    std::vector<uint8_t> index;
    std::vector<uint8_t> buffer;
    std::vector<curve_trace_point> trace;
};

inline std::vector<uint8_t> sized_part(FuzzInput* in) {
    const size_t n = in->byte() | static_cast<size_t>(in->byte()) << 8;
    return in->bytes(n);
}

inline CurveSearchParts split_curve_search(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    CurveSearchParts p;
    p.pinyin = (in.byte() & 1) != 0;
    p.index = sized_part(&in);
    p.buffer = sized_part(&in);
    while (in.left() >= 2) {
        const uint8_t x = in.byte();
        const uint8_t y = in.byte();
        p.trace.push_back({static_cast<uint16_t>(x * 2), static_cast<uint16_t>(y * 4 / 3)});
    }
    return p;
}

inline void put_sized_part(std::vector<uint8_t>* out, const std::vector<uint8_t>& part) {
    out->push_back(static_cast<uint8_t>(part.size()));
    out->push_back(static_cast<uint8_t>(part.size() >> 8));
    out->insert(out->end(), part.begin(), part.end());
}

// A few phrases of one and two syllables.
inline kvtest::BuiltChineseImage curve_pinyin_image() {
    kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
    auto path = [&](const char* s) { return kvtest::pinyin_path(plan.tokens, s); };
    plan.phrases = {{u"\u4E2D", path("zhong"), 200},
                    {u"\u4E2D\u56FD", path("zhong guo"), 180},
                    {u"\u4F60\u597D", path("ni hao"), 190},
                    {u"\u4F60", path("ni"), 150}};
    return kvtest::build_chinese_image(plan);
}

}  // namespace kvfuzz
