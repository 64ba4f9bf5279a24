// The pinyin module over a small reference image and user image, driven by host arguments made
// from the input: key letters (with corrections and symbols), filter, strokes, options, history
// and page sizes through search, paging, association, next phrase and learning.
#include <cstdint>
#include <vector>

#include "chinese_module_fuzz.h"
#include "dictionary/chinese/ncd_module.h"
#include "fuzz_input.h"

namespace {

vqunicode_t pinyin_key(uint32_t, uint8_t b, int i) {
    return static_cast<vqunicode_t>('a' + (b + i) % 27);
}
vqunicode_t pinyin_correction(uint8_t b, int i) {
    return static_cast<vqunicode_t>('a' + (b * 7 + i) % 26);
}
vqunicode_t pinyin_filter(uint8_t b) {
    return static_cast<vqunicode_t>('a' + b % 27);
}

kvtest::ChineseImageSpec pinyin_plan() {
    kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
    auto path = [&](const char* s) { return kvtest::pinyin_path(plan.tokens, s); };
    plan.phrases = {{u"\u4F60\u597D", path("ni hao"), 200},
                    {u"\u4F60", path("ni"), 150},
                    {u"\u4E2D\u570B", path("zhong guo"), 200},
                    {u"\u4E2D", path("zhong"), 150}};
    kvtest::Reading r{0, 0};
    kvtest::cut_pinyin_syllable(plan.tokens, "ni", &r);
    plan.readings[u'\u4F60'] = {r};
    kvtest::cut_pinyin_syllable(plan.tokens, "zhong", &r);
    plan.readings[u'\u4E2D'] = {r};
    return plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvfuzz::ChineseRom rom(pinyin_plan());
    kvfuzz::FuzzInput in(data, size);
    const kvfuzz::ChineseModuleRun run(&rom, "chs.usr", ncd_build_ops);
    if (run.handle == nullptr) return 0;
    kvfuzz::ChineseKeys keys = {{}, pinyin_key, pinyin_correction};
    kvfuzz::ChineseRound r;
    for (int round = 0; round < 4 && in.left() > 0; ++round) {
        if (!kvfuzz::play_round(in, run, &keys, pinyin_filter, true, &r)) continue;
        run.ops.next_phrase(run.handle, &r.history, 0, in.byte() % 41, &r.page);
        candidate_item item = r.page.items[0].item;
        run.ops.adjust_priority(run.handle, &item, static_cast<int8_t>(in.byte() % 5),
                                static_cast<int8_t>(in.byte()));
    }
    return 0;
}
