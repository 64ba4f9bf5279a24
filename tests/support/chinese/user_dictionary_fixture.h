// Chinese user dictionary fixtures: lemma records, part-0 stores, four-part user images, old
// "5.007" user images, and a small pinyin image with the readings the user-dictionary tests
// spell, wrapped as the store's module context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncud_store.h"
#include "support/chinese/chinese_image_builder.h"

namespace kvtest {

struct LemmaSpec {
    std::u16string chars;
    std::vector<uint8_t> codes;  // two per character
    uint32_t priority = 100;
    uint8_t tag = 3;
    bool removed = false;
};

std::vector<uint8_t> lemma_record(const LemmaSpec& lemma);
// Part 0: counter, id, the lemmas in the given order, both indexes sorted, the trailer.
std::vector<uint8_t> store_part(const std::vector<LemmaSpec>& lemmas, uint16_t counter = 0,
                                uint16_t id = 0);
// A four-part user image (parts 1-3 small) around a part 0.
std::vector<uint8_t> user_image(const std::vector<uint8_t>& part0, uint32_t capacity = 0);
// The old layout: header "usr.chs s=5.007 d=20110101" (fields at bytes 8 and 16), counter, id,
// area, index A, index B, trailer.
std::vector<uint8_t> old_user_image(const std::vector<LemmaSpec>& lemmas);

// A pinyin image with readings of a few characters (see the .cpp) and a context over it.
class UserDictionaryWorld {
public:
    UserDictionaryWorld();
    ncud_context* context() { return &context_; }
    const ChineseImageSpec& plan() const { return spec_; }
    uint8_t token(const std::string& spelling) const;
    // The two tokens of a syllable.
    std::vector<uint8_t> codes(const std::string& syllables) const;

private:
    ChineseImageSpec spec_;
    std::unique_ptr<OpenedChineseImage> image_;
    ncud_context context_;
};

candidate_item make_item(const std::u16string& word, uint32_t tag = 3, int32_t priority = 5,
                         uint32_t idx = 0);
std::u16string text_of(const vqunicode_t* units);
std::vector<vqunicode_t> units_of(const std::u16string& text);

}  // namespace kvtest
