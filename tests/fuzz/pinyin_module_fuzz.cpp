// The pinyin module over a small reference image and user image, driven by host arguments made
// from the input: key letters (with corrections and symbols), filter, strokes, options, history
// and page sizes through search, paging, association, next phrase and learning.
#include <cstdint>
#include <memory>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "fuzz_input.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

struct Keys {
    std::vector<uint8_t> bytes;
};

int fuzz_keys(uint32_t code, void* context, key_letters* precise, key_letters* correction,
              key_letters* symbols) {
    auto* keys = static_cast<Keys*>(context);
    if (code >= 64) return code & 1;
    // Counts beyond the letter arrays must be clamped by the module.
    const uint8_t b = keys->bytes.empty() ? 0 : keys->bytes[code % keys->bytes.size()];
    precise->count = b & 3 ? 1 : 40;
    for (int i = 0; i < VQ_KEY_LETTERS_SIZE; ++i) {
        precise->letters[i] = static_cast<vqunicode_t>('a' + (b + i) % 27);
        correction->letters[i] = static_cast<vqunicode_t>('a' + (b * 7 + i) % 26);
        symbols->letters[i] = static_cast<vqunicode_t>(b * 31 + i);
    }
    correction->count = (b >> 2) & 7;
    symbols->count = (b >> 5) ? 33 : 0;
    return 0;
}

struct World {
    World() {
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
    std::vector<uint8_t> header = kvtest::image_header("chs.usr", "5.008", "1.0");
    std::copy(header.begin(), header.end(), usr.begin());
    kvtest::RamFile user(kvtest::RamStorage::kHeap, usr);
    user.record()->role = VQ_UsrFile;
    dictionary_file* files[] = {&world.rom_file, user.record()};
    dictionary_ops ops = {};
    ncd_build_ops(&ops);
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
            info.filter[i] = b < 200 ? static_cast<vqunicode_t>('a' + b % 27) : 0;
            if (info.filter[i] == 0) break;
        }
        info.bihua_input_codes_size = in.byte() % 4;
        for (uint32_t i = 0; i < info.bihua_input_codes_size; ++i) {
            info.bihua_input_codes[i] = 0x31CF + in.byte() % 8;
        }
        info.py_options = in.u32();
        input.chinese = (info.py_options & 1) ? nullptr : &info;
        input.request_size = in.byte() % 41;
        result_page page = {};
        page.items = items.data();
        page.spelling_list = &list;
        ops.search(handle, &input, &page);
        ops.retrieve_next_page(handle, in.byte() % 41, &page);
        if (page.count > 0) {
            word_history history = {};
            history.history_size = in.byte() % 9;  // beyond five is clamped
            for (uint32_t i = 0; i < VQ_MAX_HISTORY; ++i) {
                history.history_items[i] = page.items[i % page.count].item;
                history.history_items[i].tag = in.byte() % 10;
            }
            ops.after_word_selected(handle, &history);
            ops.retrieve_next_word_candidates(handle, &history, in.byte() % 41, &page);
            ops.next_phrase(handle, &history, 0, in.byte() % 41, &page);
            candidate_item item = page.items[0].item;
            ops.adjust_priority(handle, &item, static_cast<int8_t>(in.byte() % 5),
                                static_cast<int8_t>(in.byte()));
        }
    }
    ops.deinitialize(handle);
    return 0;
}
