// The zhuyin module over a small zhuyin image and "cht" user image, driven by host arguments made
// from the input: bopomofo keys with tone marks, corrections and symbols, filters, options,
// histories and page sizes through search (with its tone trials), paging, association, learning
// and word changes by the items the pages return.
#include <cstdint>
#include <vector>

#include "chinese_module_fuzz.h"
#include "dictionary/chinese/ncd_module.h"
#include "fuzz_input.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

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

struct World {
    World() {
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
        rom = kvtest::build_chinese_image(plan).bytes;
        rom_file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()),
                                         VQ_MEMORY_HOST, VQ_RomFile);
    }
    std::vector<uint8_t> rom;
    dictionary_file rom_file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    kvfuzz::FuzzInput in(data, size);
    kvtest::RamFile user(kvtest::RamStorage::kHeap, kvfuzz::empty_user_image("cht.usr"));
    user.record()->role = VQ_UsrFile;
    dictionary_file* files[] = {&world.rom_file, user.record()};
    dictionary_ops ops = {};
    ncps_build_ops(&ops);
    dictionary_handle* handle = ops.initialize(files, 2);
    if (handle == nullptr) return 0;
    kvfuzz::ChineseKeys keys = {{}, zhuyin_key, zhuyin_correction};
    std::vector<result_item> items(40);
    filter_spelling_list list = {};
    for (int round = 0; round < 4 && in.left() > 0; ++round) {
        dictionary_input input;
        chinese_info info;
        kvfuzz::read_search_input(in, &keys, zhuyin_unit, false, &input, &info);
        result_page page = kvfuzz::search_and_page(in, ops, handle, input, items.data(), &list);
        if (page.count == 0) continue;
        word_history history = kvfuzz::read_history(in, page);
        ops.after_word_selected(handle, &history);
        ops.retrieve_next_word_candidates(handle, &history, in.byte() % 41, &page);
        if (page.count == 0) continue;
        // The page's own items, their idx and tag as the host hands them back (or changed).
        candidate_item item = page.items[in.byte() % page.count].item;
        item.tag &= 0x3FFF;
        if (in.byte() & 1) item.idx ^= in.u32();
        ops.adjust_priority(handle, &item, static_cast<int8_t>(in.byte() % 5),
                            static_cast<int8_t>(in.byte()));
        ops.is_user_word(handle, &item);
        ops.add_word(handle, &item, page.items[0].evidence);
        ops.remove_word(handle, &item);
    }
    ops.deinitialize(handle);
    return 0;
}
