// Typing by strokes over a stroke image built from the system's rime data (essay frequencies,
// luna pinyin words) with the luna pinyin image inside: common characters and a word come up
// on the first page.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "dictionary/chinese/nbd_module.h"
#include "dictionary/dictionary_api.h"
#include "support/chinese/rime_data.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

const uint16_t kPage = 10;

// Reports no letters for a key, leaving the search with the typed codes alone.
int no_letters(uint32_t, void*, key_letters* precise, key_letters* correction, key_letters* other) {
    precise->count = correction->count = other->count = 0;
    return 0;
}

// The stroke symbols of a character's sequence.
std::vector<uint32_t> stroke_symbols(uint64_t code) {
    // Reads four bits at a time from the low end, the first stroke first, and stops at a zero
    // nibble or after sixteen: 0x53 gives 0x31D0, then 0x31D1.
    std::vector<uint32_t> out;
    for (int i = 0; i < 16 && ((code >> (4 * i)) & 15) != 0; ++i) {
        switch ((code >> (4 * i)) & 15) {
            case 3:
                out.push_back(0x31D0);
                break;
            case 5:
                out.push_back(0x31D1);
                break;
            case 6:
                out.push_back(0x31D3);
                break;
            case 9:
                out.push_back(0x31CF);
                break;
            // Takes code 10 and any other value not named above; zero cannot get here, as the loop
            // condition stops on it.
            default:
                out.push_back(0x31D5);
                break;
        }
    }
    return out;
}

// Starts a fresh search for the whole sequence on each call, so typing one stroke more means
// passing the longer prefix again, and nothing carries over from the call before.
std::vector<std::u16string> first_page(dictionary_handle* handle,
                                       const std::vector<uint32_t>& codes) {
    dictionary_input input = {};
    std::copy(codes.begin(), codes.end(), input.input_codes);
    input.input_codes_size = static_cast<uint32_t>(codes.size());
    input.key_callback = no_letters;
    input.request_size = kPage;
    std::vector<result_item> items(kPage);
    result_page page = {};
    page.items = items.data();
    // A non-fatal check, which is allowed in a function that returns a value; a failed search is
    // reported and the words on the page are still returned.
    EXPECT_EQ(VQ_SearchDictionary(handle, &input, &page), 0);
    std::vector<std::u16string> words;
    for (int i = 0; i < page.count; ++i) words.push_back(kvtest::text_of(items[i].item.word));
    return words;
}

bool shows(const std::vector<std::u16string>& page, const std::u16string& word) {
    return std::find(page.begin(), page.end(), word) != page.end();
}

TEST(NbdRimeTest, CommonCharactersAndAWordByTheirStrokes) {
    const std::string dir = kvtest::rime_data_dir();
    if (dir.empty()) GTEST_SKIP() << "rime data not installed";
    const kvtest::ChineseImageSpec py = kvtest::luna_pinyin_spec(dir);
    // The file records below point to the bytes of these vectors, so they have to stay unchanged
    // until the handle is released at the end of the test.
    std::vector<uint8_t> rom = kvtest::build_chinese_image(py).bytes;
    std::vector<uint8_t> stroke_rom = kvtest::build_stroke_image(kvtest::rime_stroke_plan(dir));
    std::vector<uint8_t> stroke_ram = kvtest::empty_stroke_ram();
    kvtest::RamFile user(kvtest::RamStorage::kHeap,
                         kvtest::with_image_header(kvtest::user_image(kvtest::store_part({}), 4096),
                                                   "chs.usr", "5.008"));
    user.record()->role = VQ_UsrFile;
    dictionary_file rom_file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()),
                                                     VQ_MEMORY_HOST, VQ_RomFile);
    dictionary_file stroke_file = kvtest::memory_record(
        stroke_rom.data(), static_cast<uint32_t>(stroke_rom.size()), VQ_MEMORY_HOST, VQ_RomFile);
    dictionary_file ram_file = kvtest::memory_record(
        stroke_ram.data(), static_cast<uint32_t>(stroke_ram.size()), VQ_MEMORY_HOST, VQ_RamFile);
    dictionary_file* files[] = {&stroke_file, &ram_file, &rom_file, user.record()};
    dictionary_handle* handle = VQ_ChineseInitializeDictionary(VQ_DICTIONARY_TYPE_STROKE, files, 4);
    ASSERT_NE(handle, nullptr);

    // 的 一 是 我 中 國 愛: each is on the first page once its strokes are typed, usually sooner.
    int keys = 0;
    for (char16_t c :
         {u'\u7684', u'\u4E00', u'\u662F', u'\u6211', u'\u4E2D', u'\u570B', u'\u611B'}) {
        auto it = py.strokes.find(c);
        // Fatal, because the iterator is dereferenced next.
        ASSERT_NE(it, py.strokes.end());
        const std::vector<uint32_t> all = stroke_symbols(it->second);
        size_t typed = 0;
        // Adds one stroke at a time and stops at the first prefix that brings the character onto
        // the page. If none does, typed ends at the full length.
        while (typed < all.size()) {
            ++typed;
            if (shows(first_page(handle, {all.begin(), all.begin() + typed}),
                      std::u16string(1, c))) {
                break;
            }
        }
        // Repeats the last search, since the loop ends in the same way whether the character was
        // found or the strokes ran out.
        EXPECT_TRUE(
            shows(first_page(handle, {all.begin(), all.begin() + typed}), std::u16string(1, c)))
            << kvtest::utf8(std::u16string(1, c));
        std::cout << kvtest::utf8(std::u16string(1, c)) << ": " << typed << " of " << all.size()
                  << " strokes\n";
        keys += static_cast<int>(typed);
    }
    std::cout << "strokes typed for 7 characters: " << keys << "\n";

    // 學校, a luna word, by the first strokes of both characters.
    const std::u16string school = u"\u5B78\u6821";
    const std::vector<uint32_t> first = stroke_symbols(py.strokes.at(school[0]));
    const std::vector<uint32_t> second = stroke_symbols(py.strokes.at(school[1]));
    size_t k = 0;
    bool shown = false;
    // Gives both characters the same number of strokes and raises it until the word shows. The
    // longer sequence sets the limit; beyond it the typed codes would no longer change.
    while (!shown && k < std::max(first.size(), second.size())) {
        ++k;
        // The clamp keeps the shorter character at its full sequence while the other goes on
        // growing. With k = 2 the input is two strokes, the separator and two strokes, five codes;
        // sixteen strokes on both sides would make 33.
        std::vector<uint32_t> word(first.begin(), first.begin() + std::min(k, first.size()));
        // 0x60 is the separator "`", which starts the second character's group.
        word.push_back(0x60);
        word.insert(word.end(), second.begin(), second.begin() + std::min(k, second.size()));
        shown = shows(first_page(handle, word), school);
    }
    // The counts of strokes are printed for information; the test only requires that the word came
    // up at some length.
    EXPECT_TRUE(shown);
    std::cout << kvtest::utf8(school) << ": " << k << " strokes of each character\n";
    VQ_DeinitializeDictionary(handle);
}

}  // namespace
