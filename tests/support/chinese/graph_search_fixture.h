// A pinyin or zhuyin image of a few phrases with its search handle, and the lattice of typed
// keys, for the graph search, guess and merge tests.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/chinese/ncd_tokenizer.h"
#include "support/chinese/chinese_image_builder.h"

namespace kvtest {

// Level i costs 3000 - 10 i: higher priorities are cheaper.
inline std::vector<int32_t> falling_costs() {
    std::vector<int32_t> costs(256);
    for (int i = 0; i < 256; ++i) costs[i] = 3000 - 10 * i;
    return costs;
}

struct PhraseRow {
    const char* text;       // UTF-8
    const char* syllables;  // space-separated pinyin
    uint8_t priority;
};

class GraphSearchImage {
public:
    explicit GraphSearchImage(const std::vector<PhraseRow>& rows) {
        spec_ = pinyin_spec(standard_pinyin_syllables());
        spec_.costs = falling_costs();
        for (const PhraseRow& row : rows) {
            spec_.phrases.push_back(
                {utf16(row.text), pinyin_path(spec_.tokens, row.syllables), row.priority});
        }
        built_ = build_chinese_image(spec_);
        image_.reset(new OpenedChineseImage(built_.bytes, NCD_IMAGE_PINYIN, "5.008"));
        std::memset(&handle_, 0, sizeof(handle_));
        handle_.context = image_->context();
        handle_.store = image_->store();
        handle_.result_limit = NCD_RESULT_LIMIT;
        handle_.node_limit = NCD_NODE_LIMIT;
        handle_.cloud_flag = 1;
        results_.resize(NCD_RESULT_CAPACITY);
        std::memset(results_.data(), 0, sizeof(result_set) * results_.size());
        handle_.results = results_.data();
    }
    ~GraphSearchImage() {
        for (result_set& r : results_) ncd_free_result_path(&r);
    }

    int load_result() const { return image_->load_result(); }
    ncd_search_handle* handle() { return &handle_; }
    uint32_t node(const char* syllables) { return built_.nodes.at(path(syllables)); }
    std::vector<uint8_t> path(const char* syllables) {
        return pinyin_path(spec_.tokens, syllables);
    }
    int token(const char* spelling) { return token_number(spec_.tokens, spelling); }

    // Cuts the keys with the 26-key automaton; the handle's lengths follow.
    const token_lattice* cut(const std::string& keys, int filter_length = 0) {
        std::vector<uint32_t> letters(keys.begin(), keys.end());
        std::vector<key_context_cell> cells(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            cells[i].count = 1;
            cells[i].letters[0] = static_cast<uint16_t>(keys[i]);
        }
        ncd_lattice_clear(&lattice_);
        const ncd_image_context* c = image_->context();
        ncd_cut_pinyin_tokens(c, NCD_OPTION_WALK, 0, &c->dfa26, NCD_DFA_KIND_26, cells.data(),
                              letters.data(), static_cast<int>(keys.size()), &lattice_,
                              filter_length, 0);
        handle_.lattice = &lattice_;
        handle_.filter_length = filter_length;
        handle_.total_length = filter_length + static_cast<int>(keys.size());
        return &lattice_;
    }
    token_lattice* lattice() { return &lattice_; }

private:
    ChineseImageSpec spec_;
    BuiltImage built_;
    std::unique_ptr<OpenedChineseImage> image_;
    ncd_search_handle handle_;
    std::vector<result_set> results_;
    token_lattice lattice_;
};

inline std::u16string text_of(const vqunicode_t* s) {
    std::u16string out;
    while (s != nullptr && *s != 0) out += static_cast<char16_t>(*s++);
    return out;
}

}  // namespace kvtest
