// The pinyin module over a small reference image and user image, driven by host arguments made
// from the input: key letters (with corrections and symbols), filter, strokes, options, history
// and page sizes through search, paging, association, next phrase and learning.
#include <cstdint>
#include <memory>
#include <vector>

#include "chinese_module_fuzz.h"
#include "dictionary/chinese/ncd_module.h"
#include "fuzz_input.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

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
    kvtest::RamFile user(kvtest::RamStorage::kHeap, kvfuzz::empty_user_image("chs.usr"));
    user.record()->role = VQ_UsrFile;
    dictionary_file* files[] = {&world.rom_file, user.record()};
    dictionary_ops ops = {};
    ncd_build_ops(&ops);
    dictionary_handle* handle = ops.initialize(files, 2);
    if (handle == nullptr) return 0;
    kvfuzz::ChineseKeys keys = {{}, pinyin_key, pinyin_correction};
    std::vector<result_item> items(40);
    filter_spelling_list list = {};
    for (int round = 0; round < 4 && in.left() > 0; ++round) {
        dictionary_input input;
        chinese_info info;
        kvfuzz::read_search_input(in, &keys, pinyin_filter, true, &input, &info);
        result_page page = kvfuzz::search_and_page(in, ops, handle, input, items.data(), &list);
        if (page.count == 0) continue;
        word_history history = kvfuzz::read_history(in, page);
        ops.after_word_selected(handle, &history);
        ops.retrieve_next_word_candidates(handle, &history, in.byte() % 41, &page);
        ops.next_phrase(handle, &history, 0, in.byte() % 41, &page);
        candidate_item item = page.items[0].item;
        ops.adjust_priority(handle, &item, static_cast<int8_t>(in.byte() % 5),
                            static_cast<int8_t>(in.byte()));
    }
    ops.deinitialize(handle);
    return 0;
}
