// The zhuyin module over a small zhuyin image and "cht" user image, driven by host arguments made
// from the input: bopomofo keys with tone marks, corrections and symbols, filters, options,
// histories and page sizes through search (with its tone trials), paging, association, learning
// and word changes by the items the pages return.
#include <cstdint>
#include <vector>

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

struct Keys {
    std::vector<uint8_t> bytes;
};

int fuzz_keys(uint32_t code, void* context, key_letters* precise, key_letters* correction,
              key_letters* symbols) {
    auto* keys = static_cast<Keys*>(context);
    if (code >= 64) return code & 1;
    const uint8_t b = keys->bytes.empty() ? 0 : keys->bytes[code % keys->bytes.size()];
    precise->count = b & 3 ? 1 : 40;  // counts beyond the arrays are clamped by the module
    for (int i = 0; i < VQ_KEY_LETTERS_SIZE; ++i) {
        precise->letters[i] = zhuyin_unit(static_cast<uint8_t>(code * 5 + b + i));
        correction->letters[i] = zhuyin_unit(static_cast<uint8_t>(b * 7 + i));
        symbols->letters[i] = static_cast<vqunicode_t>(b * 31 + i);
    }
    correction->count = (b >> 2) & 7;
    symbols->count = (b >> 5) ? 33 : 0;
    return 0;
}

struct World {
    World() {
        kvtest::ChineseImageSpec plan = kvtest::zhuyin_spec({"ㄇㄚˉ", "ㄋㄧˇ", "ㄏㄠˇ", "ㄓˉ"});
        auto path = [&](const char* s) { return kvtest::zhuyin_path(plan.tokens, s); };
        plan.phrases = {{u"媽", path("ㄇㄚˉ"), 200},       {u"媽媽", path("ㄇㄚˉ ㄇㄚˉ"), 220},
                        {u"你", path("ㄋㄧˇ"), 200},       {u"你好", path("ㄋㄧˇ ㄏㄠˇ"), 230},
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
    std::vector<uint8_t> usr = kvtest::user_image(kvtest::store_part({}), 2048);
    std::vector<uint8_t> header = kvtest::image_header("cht.usr", "5.008", "1.0");
    std::copy(header.begin(), header.end(), usr.begin());
    kvtest::RamFile user(kvtest::RamStorage::kHeap, usr);
    user.record()->role = VQ_UsrFile;
    dictionary_file* files[] = {&world.rom_file, user.record()};
    dictionary_ops ops = {};
    ncps_build_ops(&ops);
    dictionary_handle* handle = ops.initialize(files, 2);
    if (handle == nullptr) return 0;
    Keys keys;
    std::vector<result_item> items(40);
    filter_spelling_list list = {};
    for (int round = 0; round < 4 && in.left() > 0; ++round) {
        dictionary_input input = {};
        input.input_codes_size = in.byte() % 70;  // beyond 63 is refused
        for (uint32_t i = 0; i < input.input_codes_size && i < VQ_MAX_INPUT_CODES; ++i) {
            input.input_codes[i] = in.byte() % 66;
        }
        keys.bytes = in.bytes(8);
        input.key_callback = fuzz_keys;
        input.key_callback_context = &keys;
        chinese_info info = {};
        for (int i = 0; i < VQ_FILTER_SIZE - 1; ++i) {
            const uint8_t b = in.byte();
            info.filter[i] = b < 200 ? zhuyin_unit(b) : 0;
            if (info.filter[i] == 0) break;
        }
        info.py_options = in.u32();
        input.chinese = (info.py_options & 1) ? nullptr : &info;
        input.request_size = in.byte() % 41;
        result_page page = {};
        page.items = items.data();
        page.spelling_list = &list;
        ops.search(handle, &input, &page);
        ops.retrieve_next_page(handle, in.byte() % 41, &page);
        if (page.count == 0) continue;
        word_history history = {};
        history.history_size = in.byte() % 9;  // beyond five is clamped
        for (uint32_t i = 0; i < VQ_MAX_HISTORY; ++i) {
            history.history_items[i] = page.items[i % page.count].item;
            history.history_items[i].tag = in.byte() % 10;
        }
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
