// What the pinyin and zhuyin module targets share: the key callback, the empty user image and the
// reading of one round's search input, history and pages from the fuzzer's input (header only:
// the targets are built outside CMake).
#pragma once

#include <cstdint>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "fuzz_input.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"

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

// Searches and turns one page over the caller's items and spelling list.
inline result_page search_and_page(FuzzInput& in, const dictionary_ops& ops,
                                   dictionary_handle* handle, const dictionary_input& input,
                                   result_item* items, filter_spelling_list* list) {
    result_page page = {};
    page.items = items;
    page.spelling_list = list;
    ops.search(handle, &input, &page);
    ops.retrieve_next_page(handle, in.byte() % 41, &page);
    return page;
}

// A history of the page's items (page->count > 0) with tags from the input.
inline word_history read_history(FuzzInput& in, const result_page& page) {
    word_history history = {};
    history.history_size = in.byte() % 9;  // beyond five is clamped
    for (uint32_t i = 0; i < VQ_MAX_HISTORY; ++i) {
        history.history_items[i] = page.items[i % page.count].item;
        history.history_items[i].tag = in.byte() % 10;
    }
    return history;
}

}  // namespace kvfuzz
