// Typing into the Korean and Hindi dictionaries in the tests: each input code is the letter
// itself, and the page is read back as UTF-16 words.
#pragma once

#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"

namespace kvtest {

// Lets a test type text directly: letters_input() stores each letter as an input code and installs
// this callback, which answers a code with that one letter as the precise choice and with no
// corrections or symbols. The results land in a WidePage, which supplies the item storage and
// reads the words back as UTF-16, while wide_item() makes a candidate from a word by hand.
inline int letter_callback(uint32_t code, void*, key_letters* precise, key_letters* correction,
                           key_letters* symbols) {
    precise->letters[0] = static_cast<vqunicode_t>(code);
    precise->count = 1;
    correction->count = 0;
    symbols->count = 0;
    return 0;
}

inline dictionary_input letters_input(const std::u16string& letters, uint16_t request = 10) {
    dictionary_input in = {};
    for (size_t i = 0; i < letters.size() && i < VQ_MAX_INPUT_CODES; ++i) {
        in.input_codes[i] = letters[i];
    }
    in.input_codes_size = static_cast<uint32_t>(letters.size());
    in.key_callback = letter_callback;
    in.request_size = request;
    return in;
}

struct WidePage {
    // The page points into items, so items must keep its size while the page is in use.
    explicit WidePage(size_t size = 20) : items(size) { page.items = items.data(); }
    std::vector<std::u16string> words() const {
        std::vector<std::u16string> out;
        for (uint16_t i = 0; i < page.count; ++i) out.push_back(word(i));
        return out;
    }
    std::u16string word(size_t i) const {
        // Reads up to the terminating zero unit of the word.
        return reinterpret_cast<const char16_t*>(items[i].item.word);
    }
    std::vector<result_item> items;
    result_page page = {};
};

inline candidate_item wide_item(const std::u16string& word, int32_t priority = 9) {
    candidate_item item = {};
    item.idx = 0xFFFFFFFFu;
    item.priority = priority;
    // Stops one unit short of the field, so the zeroed item always keeps a terminator; longer
    // words are cut.
    for (size_t i = 0; i < word.size() && i < VQ_WORD_SIZE - 1; ++i) item.word[i] = word[i];
    return item;
}

}  // namespace kvtest
