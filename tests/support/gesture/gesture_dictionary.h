// A western dictionary as the gesture search sees it, for the gesture tests and benchmarks: a
// trie image of the given words, the qwerty configuration with a word buffer, the word index
// and optionally a user dictionary, joined in a curve_owner with its context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "gesture/nerith_curve.h"
#include "support/gesture/curve_index_builder.h"
#include "support/gesture/curve_trace_builder.h"
#include "support/trie/trie_image_builder.h"
#include "support/trie/user_image_builder.h"

namespace kvtest {

struct GestureDictionaryOptions {
    std::vector<std::string> buffered;     // words served from the word buffer
    std::vector<std::string> predictions;  // buffered words that may be offered as predictions
    std::vector<std::pair<std::string, int32_t>> user_words;  // with their priorities
    bool with_index = true;
};

class GestureDictionary {
public:
    explicit GestureDictionary(const std::vector<WordEntry>& words,
                               const GestureDictionaryOptions& options = {});
    ~GestureDictionary();
    GestureDictionary(const GestureDictionary&) = delete;
    GestureDictionary& operator=(const GestureDictionary&) = delete;

    bool ok() const { return owner_.context != nullptr; }
    curve_owner* owner() { return &owner_; }
    curve_context* context() { return owner_.context; }
    const curve_layout* layout() const;
    const std::vector<std::string>& words_by_dn() const { return image_.words_by_dn; }
    UserDictionary* user() { return user_.get(); }

    // One search; the page's words in order.
    std::vector<std::string> search(const std::vector<curve_trace_point>& trace, uint16_t size = 30,
                                    uint32_t need_predict = 0, uint32_t options = 0);
    std::vector<std::string> next_page(uint32_t size);
    std::vector<std::string> suggestions(const std::string& word, uint32_t size = 30);
    // The items of the last page read.
    const std::vector<result_item>& items() const { return items_; }

private:
    std::vector<std::string> read_page(uint16_t count);

    BuiltImage image_;
    std::unique_ptr<OpenImage> open_;
    std::vector<uint8_t> config_;
    std::vector<uint8_t> index_;
    dictionary_file config_file_{};
    dictionary_file index_file_{};
    std::unique_ptr<UserDictionary> user_;
    dictionary_handle handle_{};
    bitset* marks_ = nullptr;
    curve_owner owner_{};
    std::vector<result_item> items_;
};

}  // namespace kvtest
