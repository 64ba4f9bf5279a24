// What the pinyin and zhuyin module targets share: the main image, the module opened over it and
// an empty user image, the key callback, and a round's search, history and association read off
// the fuzzer's input (header only: the targets are built outside CMake).
#pragma once

#include <cstdint>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "fuzz_input.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace kvfuzz {

// The bytes the key callback draws from, and the units it offers for each key.
struct ChineseKeys {
    std::vector<uint8_t> bytes;
    vqunicode_t (*precise_unit)(uint32_t code, uint8_t b, int i);
    vqunicode_t (*correction_unit)(uint8_t b, int i);
};

inline int chinese_keys(uint32_t code, void* context, key_letters* precise, key_letters* correction,
                        key_letters* symbols) {
    auto* keys = static_cast<ChineseKeys*>(context);
    if (code >= 64) return code & 1;
    const uint8_t b = keys->bytes.empty() ? 0 : keys->bytes[code % keys->bytes.size()];
    precise->count = b & 3 ? 1 : 40;  // counts beyond the arrays are clamped by the module
    for (int i = 0; i < VQ_KEY_LETTERS_SIZE; ++i) {
        precise->letters[i] = keys->precise_unit(code, b, i);
        correction->letters[i] = keys->correction_unit(b, i);
        symbols->letters[i] = static_cast<vqunicode_t>(b * 31 + i);
    }
    correction->count = (b >> 2) & 7;
    symbols->count = (b >> 5) ? 33 : 0;
    return 0;
}

// An empty user image of 2048 bytes whose header names it (e.g. "chs.usr").
inline std::vector<uint8_t> empty_user_image(const char* name) {
    std::vector<uint8_t> usr = kvtest::user_image(kvtest::store_part({}), 2048);
    std::vector<uint8_t> header = kvtest::image_header(name, "5.008", "1.0");
    std::copy(header.begin(), header.end(), usr.begin());
    return usr;
}

// Input codes, key bytes and filter (units from filter_unit); stroke codes when with_strokes;
// options and request size. The Chinese record goes unset when the options' low bit is set.
inline void read_search_input(FuzzInput& in, ChineseKeys* keys, vqunicode_t (*filter_unit)(uint8_t),
                              bool with_strokes, dictionary_input* out_input,
                              chinese_info* out_info) {
    *out_input = {};
    out_input->input_codes_size = in.byte() % 70;  // beyond 63 is refused
    for (uint32_t i = 0; i < out_input->input_codes_size && i < VQ_MAX_INPUT_CODES; ++i) {
        out_input->input_codes[i] = in.byte() % 66;
    }
    keys->bytes = in.bytes(8);
    out_input->key_callback = chinese_keys;
    out_input->key_callback_context = keys;
    *out_info = {};
    for (int i = 0; i < VQ_FILTER_SIZE - 1; ++i) {
        const uint8_t b = in.byte();
        out_info->filter[i] = b < 200 ? filter_unit(b) : 0;
        if (out_info->filter[i] == 0) break;
    }
    if (with_strokes) {
        out_info->bihua_input_codes_size = in.byte() % 4;
        for (uint32_t i = 0; i < out_info->bihua_input_codes_size; ++i) {
            out_info->bihua_input_codes[i] = 0x31CF + in.byte() % 8;
        }
    }
    out_info->py_options = in.u32();
    out_input->chinese = (out_info->py_options & 1) ? nullptr : out_info;
    out_input->request_size = in.byte() % 41;
}

// A main image built once, where the host keeps it.
struct ChineseRom {
    explicit ChineseRom(const kvtest::ChineseImageSpec& plan)
        : bytes(kvtest::build_chinese_image(plan).bytes),
          file(kvtest::memory_record(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                     VQ_MEMORY_HOST, VQ_RomFile)) {}
    std::vector<uint8_t> bytes;
    dictionary_file file;
};

// The module opened over the main image and a fresh empty user image (user_name names it in
// its header); closed at the end. handle is null when the module refused the files.
struct ChineseModuleRun {
    ChineseModuleRun(ChineseRom* rom, const char* user_name, void (*build_ops)(dictionary_ops*))
        : user(kvtest::RamStorage::kHeap, empty_user_image(user_name)) {
        user.record()->role = VQ_UsrFile;
        build_ops(&ops);
        dictionary_file* files[] = {&rom->file, user.record()};
        handle = ops.initialize(files, 2);
    }
    ~ChineseModuleRun() {
        if (handle != nullptr) ops.deinitialize(handle);
    }
    ChineseModuleRun(const ChineseModuleRun&) = delete;
    ChineseModuleRun& operator=(const ChineseModuleRun&) = delete;

    kvtest::RamFile user;
    dictionary_ops ops = {};
    dictionary_handle* handle = nullptr;
};

// A round's page (over its own items and spelling list) and history.
struct ChineseRound {
    std::vector<result_item> items = std::vector<result_item>(40);
    filter_spelling_list list = {};
    result_page page = {};
    word_history history = {};
};

// One round: a search read off the input and one page turned; then, when it found anything, a
// history of its items selected and their association asked for. False when the search found
// nothing.
inline bool play_round(FuzzInput& in, const ChineseModuleRun& run, ChineseKeys* keys,
                       vqunicode_t (*filter_unit)(uint8_t), bool with_strokes,
                       ChineseRound* out_round) {
    dictionary_input input;
    chinese_info info;
    read_search_input(in, keys, filter_unit, with_strokes, &input, &info);
    result_page& page = out_round->page;
    page = {};
    page.items = out_round->items.data();
    page.spelling_list = &out_round->list;
    run.ops.search(run.handle, &input, &page);
    run.ops.retrieve_next_page(run.handle, in.byte() % 41, &page);
    if (page.count == 0) return false;
    word_history& history = out_round->history;
    history = {};
    history.history_size = in.byte() % 9;  // beyond five is clamped
    for (uint32_t i = 0; i < VQ_MAX_HISTORY; ++i) {
        history.history_items[i] = page.items[i % page.count].item;
        history.history_items[i].tag = in.byte() % 10;
    }
    run.ops.after_word_selected(run.handle, &history);
    run.ops.retrieve_next_word_candidates(run.handle, &history, in.byte() % 41, &page);
    return true;
}

}  // namespace kvfuzz
