// A pinyin or zhuyin image of a few phrases with its search handle, and the lattice of typed
// keys, for the graph search, guess and merge tests.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    // The dearest level, 0, costs 3000 and the cheapest, 255, costs 450, so no level reaches zero.
    for (int i = 0; i < 256; ++i) costs[i] = 3000 - 10 * i;
    return costs;
}

struct PhraseRow {
    const char* text;       // UTF-8
    const char* syllables;  // space-separated pinyin
    uint8_t priority;
};

// Owns everything a search handle points at: the opened image, the result records and one lattice.
// The handle holds raw pointers to these members, so the object has to stay where it was made; the
// destructor and the unique_ptr member rule out both moving and copying.
class GraphSearchImage {
public:
    explicit GraphSearchImage(const std::vector<PhraseRow>& rows)
        : GraphSearchImage(pinyin_rows(rows), NCD_IMAGE_PINYIN) {}
    // Any plan (its costs replaced by falling ones) of either kind.
    GraphSearchImage(ChineseImageSpec plan, uint32_t kind) : spec_(std::move(plan)) {
        // Has to come before the build, which reads the costs from spec_.
        spec_.costs = falling_costs();
        built_ = build_chinese_image(spec_);
        // The image takes its bytes by value, so built_ keeps its own copy along with the node map
        // that node() reads.
        image_.reset(new OpenedChineseImage(built_.bytes, kind, "5.008"));
        // Fields not set below start at zero. The handle gets its lattice only from cut() or
        // lattice_of(), so one of them runs before a search.
        std::memset(&handle_, 0, sizeof(handle_));
        handle_.context = image_->context();
        handle_.store = image_->store();
        handle_.result_limit = NCD_RESULT_LIMIT;
        handle_.node_limit = NCD_NODE_LIMIT;
        handle_.cloud_flag = 1;
        // Sized once, before data() is handed to the handle; growing the vector later would leave
        // handle_.results dangling.
        results_.resize(NCD_RESULT_CAPACITY);
        std::memset(results_.data(), 0, sizeof(result_set) * results_.size());
        handle_.results = results_.data();
    }
    ~GraphSearchImage() {
        // Covers the whole capacity, also records no search has filled, which is why the
        // constructor zeroes them. The image is still open here, since members are destroyed after
        // this body.
        for (result_set& r : results_) ncd_free_result_path(&r);
    }

    // Static because the delegating constructor calls it before any member exists.
    static ChineseImageSpec pinyin_rows(const std::vector<PhraseRow>& rows) {
        ChineseImageSpec plan = pinyin_spec(standard_pinyin_syllables());
        for (const PhraseRow& row : rows) {
            // A row with a syllable that does not cut gets an empty path, not an error.
            plan.phrases.push_back(
                {utf16(row.text), pinyin_path(plan.tokens, row.syllables), row.priority});
        }
        return plan;
    }

    int load_result() const { return image_->load_result(); }
    ncd_search_handle* handle() { return &handle_; }
    // Throws std::out_of_range for a path the graph lacks. Prefixes count as paths: with only "ni
    // hao" as a phrase, "ni" still has a node.
    uint32_t node(const char* syllables) { return built_.nodes.at(path(syllables)); }
    uint32_t node(const std::vector<uint8_t>& labels) { return built_.nodes.at(labels); }
    const std::map<std::vector<uint8_t>, uint32_t>& nodes() const { return built_.nodes; }
    std::vector<uint8_t> path(const char* syllables) {
        return pinyin_path(spec_.tokens, syllables);
    }
    int token(const char* spelling) { return token_number(spec_.tokens, spelling); }

    // Cuts the keys with the 26-key automaton; the handle's lengths follow.
    const token_lattice* cut(const std::string& keys, int filter_length = 0) {
        std::vector<uint32_t> letters(keys.begin(), keys.end());
        std::vector<key_context_cell> cells(keys.size());
        // Each key offers exactly one letter, its own character, matching the same index in
        // letters.
        for (size_t i = 0; i < keys.size(); ++i) {
            cells[i].count = 1;
            cells[i].letters[0] = static_cast<uint16_t>(keys[i]);
        }
        // The lattice is reused by each call, so entries of an earlier one are dropped first;
        // pointers returned before then see the new content.
        ncd_lattice_clear(&lattice_);
        const ncd_image_context* c = image_->context();
        ncd_cut_pinyin_tokens(c, NCD_OPTION_WALK, 0, &c->dfa26, NCD_DFA_KIND_26, cells.data(),
                              letters.data(), static_cast<int>(keys.size()), &lattice_,
                              filter_length, 0);
        handle_.lattice = &lattice_;
        handle_.filter_length = filter_length;
        // With a filter length of 2 and four keys the total is 6.
        handle_.total_length = filter_length + static_cast<int>(keys.size());
        return &lattice_;
    }
    token_lattice* lattice() { return &lattice_; }
    // A hand-made lattice of (token, span) entries per position; typed token = token.
    const token_lattice* lattice_of(
        const std::vector<std::vector<std::pair<int, int>>>& positions) {
        ncd_lattice_clear(&lattice_);
        for (size_t p = 0; p < positions.size(); ++p) {
            for (const auto& e : positions[p]) {
                ncd_lattice_append(&lattice_, static_cast<int>(p), static_cast<uint8_t>(e.first),
                                   static_cast<uint8_t>(e.first), static_cast<uint8_t>(e.second), 0,
                                   0);
            }
        }
        // Counts positions, not entries, so a position with an empty list still takes up a key.
        // {{{5, 2}}, {}} gives token 5 with span 2 at position 0 and a count of 2.
        lattice_.count = static_cast<int8_t>(positions.size());
        handle_.lattice = &lattice_;
        handle_.filter_length = 0;
        handle_.total_length = static_cast<int>(positions.size());
        return &lattice_;
    }
    // The records of the last result search.
    std::vector<const result_set*> records(int count) const {
        // The pointers lead into results_, so the next search may overwrite what they show. The
        // count must not exceed NCD_RESULT_CAPACITY.
        std::vector<const result_set*> out;
        for (int i = 0; i < count; ++i) out.push_back(&results_[static_cast<size_t>(i)]);
        return out;
    }

private:
    ChineseImageSpec spec_;
    BuiltChineseImage built_;
    std::unique_ptr<OpenedChineseImage> image_;
    ncd_search_handle handle_;
    std::vector<result_set> results_;
    token_lattice lattice_;
};

// Reads up to the terminating zero; a null pointer gives an empty string.
inline std::u16string text_of(const vqunicode_t* s) {
    std::u16string out;
    while (s != nullptr && *s != 0) out += static_cast<char16_t>(*s++);
    return out;
}

}  // namespace kvtest
