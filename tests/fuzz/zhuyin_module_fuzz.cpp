// The zhuyin module over a small zhuyin image and "cht" user image, driven by host arguments made
// from the input: bopomofo keys with tone marks, corrections and symbols, filters, options,
// histories and page sizes through search (with its tone trials), paging, association, learning
// and word changes by the items the pages return.
#include <cstdint>
#include <vector>

#include "chinese_module_fuzz.h"
#include "dictionary/chinese/ncd_module.h"
#include "fuzz_input.h"

namespace {

// Bopomofo U+3105..U+3129, the five tone marks, U+0060 and one Latin letter.
vqunicode_t zhuyin_unit(uint8_t b) {
    static const vqunicode_t kOthers[] = {0x02C9, 0x02CA, 0x02C7, 0x02CB, 0x02D9, 0x60, 'm'};
    const int n = b % (37 + 7);
    return n < 37 ? static_cast<vqunicode_t>(0x3105 + n) : kOthers[n - 37];
}

vqunicode_t zhuyin_key(uint32_t code, uint8_t b, int i) {
    return zhuyin_unit(static_cast<uint8_t>(code * 5 + b + i));
}
vqunicode_t zhuyin_correction(uint8_t b, int i) {
    return zhuyin_unit(static_cast<uint8_t>(b * 7 + i));
}

kvtest::ChineseImageSpec zhuyin_plan() {
    kvtest::ChineseImageSpec plan = kvtest::zhuyin_spec({"ㄇㄚˉ", "ㄋㄧˇ", "ㄏㄠˇ", "ㄓˉ"});
    auto path = [&](const char* s) { return kvtest::zhuyin_path(plan.tokens, s); };
    plan.phrases = {{u"媽", path("ㄇㄚˉ"), 200},
                    {u"媽媽", path("ㄇㄚˉ ㄇㄚˉ"), 220},
                    {u"你", path("ㄋㄧˇ"), 200},
                    {u"你好", path("ㄋㄧˇ ㄏㄠˇ"), 230},
                    {u"之", path("ㄓˉ"), 150}};
    const auto numbers = kvtest::zhuyin_token_numbers(plan.tokens);
    for (const auto& [c, s] : {std::pair<char16_t, const char*>{u'媽', "ㄇㄚˉ"},
                               std::pair<char16_t, const char*>{u'你', "ㄋㄧˇ"}}) {
        kvtest::Reading r{0, 0};
        kvtest::cut_zhuyin_syllable(numbers, kvtest::utf16(s), &r);
        plan.readings[c] = {r};
    }
    return plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvfuzz::ChineseRom rom(zhuyin_plan());
    kvfuzz::FuzzInput in(data, size);
    const kvfuzz::ChineseModuleRun run(&rom, "cht.usr", ncps_build_ops);
    if (run.handle == nullptr) return 0;
    kvfuzz::ChineseKeys keys = {{}, zhuyin_key, zhuyin_correction};
    kvfuzz::ChineseRound r;
    for (int round = 0; round < 4 && in.left() > 0; ++round) {
        if (!kvfuzz::play_round(in, run, &keys, zhuyin_unit, false, &r)) continue;
        if (r.page.count == 0) continue;
        // The page's own items, their idx and tag as the host hands them back (or changed).
        candidate_item item = r.page.items[in.byte() % r.page.count].item;
        item.tag &= 0x3FFF;
        if (in.byte() & 1) item.idx ^= in.u32();
        run.ops.adjust_priority(run.handle, &item, static_cast<int8_t>(in.byte() % 5),
                                static_cast<int8_t>(in.byte()));
        run.ops.is_user_word(run.handle, &item);
        run.ops.add_word(run.handle, &item, r.page.items[0].evidence);
        run.ops.remove_word(run.handle, &item);
    }
    return 0;
}
