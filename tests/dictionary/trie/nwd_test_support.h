// Typing into a western dictionary in the tests: a key per letter, its neighbours as the
// correction letters, and the page read back as text.
#pragma once

#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/nwd_handle.h"

namespace kvtest {

// Input code = the letter; `neighbours` maps a letter to the letters a mistyped press may mean.
struct TypedKeys {
    std::string neighbours[128];
};

inline int typed_key_callback(uint32_t code, void* context, key_letters* precise,
                              key_letters* correction, key_letters* symbols) {
    const auto* keys = static_cast<const TypedKeys*>(context);
    if (code == 0 || code >= 128) return -1;
    precise->letters[0] = static_cast<vqunicode_t>(code);
    precise->count = 1;
    const std::string& n = keys->neighbours[code];
    for (size_t i = 0; i < n.size() && i < VQ_KEY_LETTERS_SIZE; ++i) {
        correction->letters[i] = static_cast<uint8_t>(n[i]);
    }
    correction->count = static_cast<uint32_t>(n.size());
    symbols->count = 0;
    return 0;
}

inline dictionary_input typed_input(const std::string& text, TypedKeys* keys,
                                    uint32_t options = NWD_OPTION_CORRECTION,
                                    uint16_t request_size = 10) {
    dictionary_input in = {};
    for (size_t i = 0; i < text.size() && i < VQ_MAX_INPUT_CODES; ++i) {
        in.input_codes[i] = static_cast<uint8_t>(text[i]);
    }
    in.input_codes_size = static_cast<uint32_t>(text.size());
    in.key_callback = typed_key_callback;
    in.key_callback_context = keys;
    in.options = options;
    in.request_size = request_size;
    return in;
}

inline std::string narrow(const vqunicode_t* units) {
    std::string out;
    for (int i = 0; i < VQ_WORD_SIZE && units[i] != 0; ++i) {
        out += units[i] < 128 ? static_cast<char>(units[i]) : '?';
    }
    return out;
}

// A result page with room for `size` items.
struct Page {
    explicit Page(size_t size = 30) : items(size) { page.items = items.data(); }
    std::vector<std::string> words() const {
        std::vector<std::string> out;
        for (uint16_t i = 0; i < page.count; ++i) out.push_back(narrow(page.items[i].item.word));
        return out;
    }
    std::vector<result_item> items;
    result_page page = {};
};

inline candidate_item word_item(const std::string& word, uint32_t tag = 0, int32_t priority = 4,
                                uint32_t idx = 0xFFFFFFFFu) {
    candidate_item item = {};
    item.idx = idx;
    item.tag = tag;
    item.priority = priority;
    for (size_t i = 0; i < word.size() && i < VQ_WORD_SIZE - 1; ++i) {
        item.word[i] = static_cast<uint8_t>(word[i]);
    }
    return item;
}

}  // namespace kvtest
