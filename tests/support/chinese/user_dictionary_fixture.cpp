/*
 * Builds user dictionary images out of lemma specs, and a small pinyin main image with a context
 * to use them against. Each lemma becomes one record; the records are joined, and two lists of
 * offsets index them, one ordered by codes and one by characters. The current and the older image
 * layouts both wrap that same arrangement. The remaining helpers convert between strings and the
 * module's zero-terminated units.
 */
#include "support/chinese/user_dictionary_fixture.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "dictionary/chinese/ncd_image.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace kvtest {

// Eight bytes of head, then two code bytes per character, then the characters low byte first, so a
// record takes 8 + 4n bytes.
std::vector<uint8_t> lemma_record(const LemmaSpec& lemma) {
    const size_t n = lemma.chars.size();
    std::vector<uint8_t> out(8 + 4 * n, 0);
    // The count shares its byte with bits 8 to 11 of the priority: two characters at priority
    // 0x123 give 0x12, then 0x23. Only four bits hold the count, so a lemma must stay within 15
    // characters for it to agree with the record's length.
    out[0] = static_cast<uint8_t>((n & 0x0F) | ((lemma.priority >> 8) & 0x0F) << 4);
    out[1] = static_cast<uint8_t>(lemma.priority);
    out[2] = lemma.tag;
    out[7] = lemma.removed ? 1 : 0;
    // Missing codes stay 0 and surplus ones are ignored, so the characters keep their position.
    for (size_t i = 0; i < 2 * n && i < lemma.codes.size(); ++i) out[8 + i] = lemma.codes[i];
    for (size_t i = 0; i < n; ++i) {
        out[8 + 2 * n + 2 * i] = static_cast<uint8_t>(lemma.chars[i]);
        out[8 + 2 * n + 2 * i + 1] = static_cast<uint8_t>(lemma.chars[i] >> 8);
    }
    return out;
}

namespace {

// area holds the records in input order; a and b hold byte offsets into it, sorted by codes and by
// characters.
struct Laid {
    std::vector<uint8_t> area;
    std::vector<uint32_t> a, b;
};

Laid lay_out(const std::vector<LemmaSpec>& lemmas) {
    Laid laid;
    std::vector<size_t> order_a, order_b;
    for (size_t i = 0; i < lemmas.size(); ++i) {
        laid.a.push_back(static_cast<uint32_t>(laid.area.size()));
        std::vector<uint8_t> record = lemma_record(lemmas[i]);
        laid.area.insert(laid.area.end(), record.begin(), record.end());
        order_a.push_back(i);
    }
    order_b = order_a;
    // At this point laid.a is still in input order, so it serves as the table from lemma index to
    // offset before it is refilled in sorted order. Lemmas of two and three characters start at 0
    // and 16.
    std::vector<uint32_t> offsets = laid.a;
    auto codes_less = [&](size_t x, size_t y) {
        const auto& cx = lemmas[x].codes;
        const auto& cy = lemmas[y].codes;
        return std::lexicographical_compare(cx.begin(), cx.end(), cy.begin(), cy.end());
    };
    auto chars_less = [&](size_t x, size_t y) { return lemmas[x].chars < lemmas[y].chars; };
    // Stable sorts keep lemmas with equal keys in input order, so the image is the same on each
    // run.
    std::stable_sort(order_a.begin(), order_a.end(), codes_less);
    std::stable_sort(order_b.begin(), order_b.end(), chars_less);
    laid.a.clear();
    for (size_t i : order_a) laid.a.push_back(offsets[i]);
    for (size_t i : order_b) laid.b.push_back(offsets[i]);
    return laid;
}

void put_u16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void append_u32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// The offsets count from the first record, four bytes into the part. The lemma count and the area
// size close the part, and both lists have one entry per lemma, removed ones included.
std::vector<uint8_t> store_part(const std::vector<LemmaSpec>& lemmas, uint16_t counter,
                                uint16_t id) {
    Laid laid = lay_out(lemmas);
    std::vector<uint8_t> out;
    put_u16(&out, counter);
    put_u16(&out, id);
    out.insert(out.end(), laid.area.begin(), laid.area.end());
    for (uint32_t v : laid.a) append_u32(&out, v);
    for (uint32_t v : laid.b) append_u32(&out, v);
    append_u32(&out, static_cast<uint32_t>(lemmas.size()));
    append_u32(&out, static_cast<uint32_t>(laid.area.size()));
    return out;
}

std::vector<uint8_t> user_image(const std::vector<uint8_t>& part0, uint32_t capacity) {
    // A capacity smaller than the part is raised to the part's size, so 0 leaves no spare room.
    uint32_t room = std::max<uint32_t>(capacity, static_cast<uint32_t>(part0.size()));
    return ram_image(
        {{part0, room}, {{}, 0}, {std::vector<uint8_t>(8, 0), 8}, {std::vector<uint8_t>(4, 0), 4}},
        "chs");
}

std::vector<uint8_t> old_user_image(const std::vector<LemmaSpec>& lemmas) {
    Laid laid = lay_out(lemmas);
    std::vector<uint8_t> out = image_header("usr.chs", "5.007", "20110101");
    put_u16(&out, 9);
    put_u16(&out, 9);
    out.insert(out.end(), laid.area.begin(), laid.area.end());
    while (out.size() % 4 != 0) out.push_back(0);
    for (uint32_t v : laid.a) append_u32(&out, v);
    for (uint32_t v : laid.b) append_u32(&out, v);
    append_u32(&out, static_cast<uint32_t>(lemmas.size()));
    // The size of the records alone, without the padding added before the offset lists.
    append_u32(&out, static_cast<uint32_t>(laid.area.size()));
    return out;
}

UserDictionaryWorld::UserDictionaryWorld() {
    spec_ = pinyin_spec(standard_pinyin_syllables());
    auto reading = [&](const char* s) {
        Reading r{0, 0};
        cut_pinyin_syllable(spec_.tokens, s, &r);
        return r;
    };
    spec_.readings[u'\u4E2D'] = {reading("zhong")};                    // 中
    spec_.readings[u'\u56FD'] = {reading("guo")};                      // 国
    spec_.readings[u'\u548C'] = {reading("he"), reading("huo")};       // 和
    spec_.readings[u'\u4F60'] = {reading("ni")};                       // 你
    spec_.readings[u'\u597D'] = {reading("hao")};                      // 好
    spec_.readings[u'\u957F'] = {reading("chang"), reading("zhang")};  // 长
    spec_.readings[u'\u963F'] = {reading("a")};                        // 阿
    spec_.readings[u'\u4EBA'] = {reading("ren")};                      // 人
    spec_.readings[u'\u5927'] = {reading("da")};                       // 大
    spec_.readings[u'\u5463'] = {{255, 255}};                          // a bad first reading
    spec_.pronunciations = {u"m"};
    spec_.phrases = {{u"\u4E2D\u56FD", pinyin_path(spec_.tokens, "zhong guo"), 180}};
    // The image is built from spec_ as it stands, so the readings and phrases must be filled in
    // before this.
    BuiltChineseImage built = build_chinese_image(spec_);
    image_.reset(new OpenedChineseImage(built.bytes, NCD_IMAGE_PINYIN, "5.008"));
    // Fields that are not set below stay zero. The image has to be opened first, because the
    // context takes its pointers from it.
    std::memset(&context_, 0, sizeof(context_));
    context_.image = image_->context();
    context_.main_store = image_->store();
}

uint8_t UserDictionaryWorld::token(const std::string& spelling) const {
    return static_cast<uint8_t>(token_number(spec_.tokens, spelling));
}

// Gives two bytes for each syllable, even when the second is 0, which is the layout lemma_record
// copies for each character.
std::vector<uint8_t> UserDictionaryWorld::codes(const std::string& syllables) const {
    std::istringstream in(syllables);
    std::string s;
    std::vector<uint8_t> out;
    while (in >> s) {
        Reading r{0, 0};
        cut_pinyin_syllable(spec_.tokens, s, &r);
        out.push_back(r.first);
        out.push_back(r.second);
    }
    return out;
}

// Zeroing the item also terminates the word. The length is not checked, so word must be shorter
// than item.word.
candidate_item make_item(const std::u16string& word, uint32_t tag, int32_t priority, uint32_t idx) {
    candidate_item item;
    std::memset(&item, 0, sizeof(item));
    item.idx = idx;
    item.tag = tag;
    item.priority = priority;
    std::copy(word.begin(), word.end(), item.word);
    return item;
}

// Reads up to the first zero unit, so units must be terminated, as the result of units_of is.
std::u16string text_of(const vqunicode_t* units) {
    std::u16string out;
    while (*units != 0) out += static_cast<char16_t>(*units++);
    return out;
}

std::vector<vqunicode_t> units_of(const std::u16string& text) {
    std::vector<vqunicode_t> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

}  // namespace kvtest
