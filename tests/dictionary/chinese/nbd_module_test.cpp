/*
 * Opens a stroke dictionary on small images built in memory and checks, through the VQ_ calls,
 * which words a typed stroke sequence brings up and in what order. SetUp fills the two plans py_
 * and bh_ with a known set of characters and phrases; a test may edit them before build() turns
 * them into bytes and file records. open() then makes the handle, and search() and next_page()
 * read pages from it as plain vectors. Paging state lives behind the handle, so a new search
 * replaces the one before it.
 */
#include "dictionary/chinese/nbd_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "dictionary/dictionary_api.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/stroke_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::text_of;

// The characters of the fixture and their strokes, written h s p n z (codes 3 5 6 9 10).
const char16_t kYi = u'\u4E00';         // 一 h
const char16_t kEr = u'\u4E8C';         // 二 hh
const char16_t kShi = u'\u5341';        // 十 hs
const char16_t kYiZ = u'\u4E59';        // 乙 z
const char16_t kGun = u'\u4E28';        // 丨 s
const char16_t kSan = u'\u4E09';        // 三 hhh
const char16_t kWang = u'\u738B';       // 王 hhsh
const char16_t kDa = u'\u5927';         // 大 hpn
const char16_t kTian = u'\u5929';       // 天 hhpn
const char16_t kRen = u'\u4EBA';        // 人 pn
const char16_t kZhong = u'\u4E2D';      // 中 szhs
const char16_t kSixteen = u'\u9F98';    // sixteen h
const char16_t kFifteen = u'\u9F49';    // fifteen h
const char16_t kLing = u'\u3007';       // 〇 z, in the extra table only
const char16_t kRareFirst = u'\u9E00';  // the list's last 90 entries, each h
const int kRare = 90;

// h s p n z: their codes and the symbols typed for them.
const std::string kLetters = "hspnz";
// Parallel to kLetters and kSymbols: one index serves all three, so 'p' at index 2 has code 6 and
// symbol 0x31D3. Adding or moving a letter means changing all three together.
const uint64_t kCodes[] = {3, 5, 6, 9, 10};
const uint32_t kSymbols[] = {0x31D0, 0x31D1, 0x31D3, 0x31CF, 0x31D5};

// Packs one stroke into four bits, the first stroke lowest: "hs" gives 3 | 5 << 4 = 0x53. Sixteen
// strokes fill the 64 bits and later letters are dropped. No stroke has code 0, so a zero nibble
// marks the end of a shorter sequence. The letters must come from kLetters, because the result of
// find is used as an index directly.
uint64_t strokes_of(const std::string& letters) {
    uint64_t code = 0;
    for (size_t i = 0; i < letters.size() && i < 16; ++i) {
        code |= kCodes[kLetters.find(letters[i])] << (4 * i);
    }
    return code;
}

// Typed strokes: h s p n z, "*" and "`" between characters; anything else is passed as is.
std::vector<uint32_t> typed(const std::string& keys) {
    std::vector<uint32_t> out;
    for (char k : keys) {
        const size_t at = kLetters.find(k);
        // The cast to uint8_t keeps a char with its top bit set from being sign-extended into a
        // huge code; "*" becomes 0x2A and "`" becomes 0x60.
        out.push_back(at == std::string::npos ? static_cast<uint8_t>(k) : kSymbols[at]);
    }
    return out;
}

// The same codes as a string, for comparing with the evidence of a result. Narrowing loses
// nothing, since the stroke symbols and the passed characters lie below 0x10000.
std::u16string symbols(const std::string& keys) {
    std::u16string out;
    for (uint32_t c : typed(keys)) out.push_back(static_cast<char16_t>(c));
    return out;
}

// Key callback that reports zero letters in all three lists, so the typed codes themselves are all
// that a search has to go on.
int no_letters(uint32_t, void*, key_letters* precise, key_letters* correction, key_letters* other) {
    precise->count = correction->count = other->count = 0;
    return 0;
}

class NbdModuleTest : public ::testing::Test {
protected:
    // Fills the plans but builds nothing, which leaves a test free to replace the list or add
    // strokes before it calls open_world() or build().
    void SetUp() override {
        py_ = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
        auto path = [&](const char* s) { return kvtest::pinyin_path(py_.tokens, s); };
        auto reading = [&](const char* s) {
            kvtest::Reading r{0, 0};
            kvtest::cut_pinyin_syllable(py_.tokens, s, &r);
            return r;
        };
        // 一 and 乙 share the reading "yi". 丨, 〇 and the filler characters get strokes but no
        // reading here.
        const std::pair<char16_t, const char*> readings[] = {
            {kYi, "yi"},     {kEr, "er"}, {kShi, "shi"},   {kYiZ, "yi"},  {kSan, "san"},
            {kWang, "wang"}, {kDa, "da"}, {kTian, "tian"}, {kRen, "ren"}, {kZhong, "zhong"}};
        for (const auto& r : readings) py_.readings[r.first] = {reading(r.second)};
        // What follows 一 in the association, best first.
        py_.phrases = {{u"\u4E00\u4E8C", path("yi er"), 200},
                       {u"\u4E00\u5341", path("yi shi"), 180},
                       {u"\u4E00\u4E59", path("yi yi"), 170},
                       {u"\u4E00\u4EBA", path("yi ren"), 160}};
        const std::pair<char16_t, const char*> strokes[] = {
            {kYi, "h"},      {kEr, "hh"},   {kShi, "hs"},     {kYiZ, "z"},
            {kGun, "s"},     {kSan, "hhh"}, {kWang, "hhsh"},  {kDa, "hpn"},
            {kTian, "hhpn"}, {kRen, "pn"},  {kZhong, "szhs"}, {kLing, "z"}};
        // The stroke table belongs to the pinyin plan, while the stroke plan holds the order of
        // the characters and the phrases. A character needs its strokes here to be found, even
        // when the list names it.
        for (const auto& s : strokes) py_.strokes[s.first] = strokes_of(s.second);
        py_.strokes[kSixteen] = strokes_of(std::string(16, 'h'));
        py_.strokes[kFifteen] = strokes_of(std::string(15, 'h'));
        bh_.list = {};
        // 〇 is left out on purpose of this list: it has strokes in py_ but no list entry, which is
        // what makes it a case for the extra table.
        for (char16_t c : {kYi, kEr, kShi, kYiZ, kGun, kSan, kWang, kDa, kTian, kRen, kZhong,
                           kSixteen, kFifteen}) {
            bh_.list.push_back(kvtest::stroke_list_entry(c));
        }
        // Covers U+9E00 to U+9E59. These must stay the last entries of the list, because the tests
        // of NBD_RARELY_USED depend on exactly these 90 being hidden without the flag.
        for (int i = 0; i < kRare; ++i) {
            const char16_t c = static_cast<char16_t>(kRareFirst + i);
            py_.strokes[c] = strokes_of("h");
            bh_.list.push_back(kvtest::stroke_list_entry(c));
        }
        bh_.phrases = {u"\u4E00\u4E8C",         // 一二
                       u"\u5341\u4E09",         // 十三
                       u"\u4E59\u4E8C",         // 乙二
                       u"\u4E00\u4E59",         // 一乙
                       u"\u4EBA\u5927",         // 人大
                       u"\u4E00\u4E8C\u4E09"};  // 一二三
    }

    void TearDown() override {
        // Runs after a failed assertion too. A test that closes the handle itself has to set
        // handle_ to null, or it would be released twice.
        if (handle_ != nullptr) VQ_DeinitializeDictionary(handle_);
    }

    // Builds the images from the plans; the files as they are handed over.
    void build() {
        // The records made below are given pointers to the bytes of these vectors. They are
        // members, so the bytes stay in place until TearDown has closed the handle; they must not
        // be reassigned or resized while it is open.
        rom_ = kvtest::build_chinese_image(py_).bytes;
        stroke_rom_ = kvtest::build_stroke_image(bh_);
        stroke_ram_ = kvtest::empty_stroke_ram();
        // Starts with no user words, since store_part gets an empty list; tests add theirs through
        // the open handle.
        user_ = std::make_unique<kvtest::RamFile>(
            kvtest::RamStorage::kHeap,
            kvtest::with_image_header(kvtest::user_image(kvtest::store_part({}), 4096), "chs.usr",
                                      "5.008"));
        user_->record()->role = VQ_UsrFile;
        rom_file_ = kvtest::memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()),
                                          VQ_MEMORY_HOST, VQ_RomFile);
        stroke_file_ =
            kvtest::memory_record(stroke_rom_.data(), static_cast<uint32_t>(stroke_rom_.size()),
                                  VQ_MEMORY_HOST, VQ_RomFile);
        ram_file_ =
            kvtest::memory_record(stroke_ram_.data(), static_cast<uint32_t>(stroke_ram_.size()),
                                  VQ_MEMORY_HOST, VQ_RamFile);
    }

    // Needs build() first, as user_ is null until then. The pointers lead to the members
    // themselves, so a record replaced between build() and this call is the one that gets opened.
    // The stroke image and the pinyin image both have the role VQ_RomFile, and the stroke image is
    // put first.
    std::vector<dictionary_file*> files() {
        return {&stroke_file_, &ram_file_, &rom_file_, user_->record()};
    }

    // Returns null on refusal without asserting, so that tests of bad images can use it as well.
    dictionary_handle* open(std::vector<dictionary_file*> list) {
        return VQ_ChineseInitializeDictionary(VQ_DICTIONARY_TYPE_STROKE, list.data(),
                                              static_cast<uint32_t>(list.size()));
    }

    void open_world() {
        build();
        handle_ = open(files());
        ASSERT_NE(handle_, nullptr);
    }

    // The first page of the typed keys; the search's result into *result.
    std::vector<result_item> search(const std::string& keys, uint32_t options = 0,
                                    const std::u16string& history = u"", uint16_t request = 60,
                                    int* result = nullptr) {
        dictionary_input input = {};
        std::vector<uint32_t> codes = typed(keys);
        // Copies without a length check: keys may hold at most VQ_MAX_INPUT_CODES characters, a
        // length that one test uses in full.
        std::copy(codes.begin(), codes.end(), input.input_codes);
        input.input_codes_size = static_cast<uint32_t>(codes.size());
        input.key_callback = no_letters;
        input.options = options;
        input.request_size = request;
        if (!history.empty()) {
            input.history.history_size = 1;
            input.history.history_items[0] = kvtest::make_item(history, 0);
        }
        // The page writes into this vector, which has room for exactly the number of items
        // requested. Cutting it to page.count afterwards leaves just the filled ones; a refused
        // search that reports a count of 0 gives an empty vector.
        std::vector<result_item> items(request);
        result_page page = {};
        page.items = items.data();
        const int r = VQ_SearchDictionary(handle_, &input, &page);
        if (result != nullptr) *result = r;
        items.resize(page.count);
        return items;
    }

    // Continues the latest search on handle_. The return code is ignored and an empty vector
    // stands for the end, which is what the paging loops below stop on.
    std::vector<result_item> next_page(uint32_t request) {
        std::vector<result_item> items(request);
        result_page page = {};
        page.items = items.data();
        VQ_RetrieveNextPage(handle_, request, &page);
        items.resize(page.count);
        return items;
    }

    static std::vector<std::u16string> words(const std::vector<result_item>& items) {
        std::vector<std::u16string> out;
        for (const result_item& item : items) out.push_back(text_of(item.item.word));
        return out;
    }

    void add_user_word(const std::u16string& word) {
        candidate_item item = kvtest::make_item(word, 3);
        ASSERT_EQ(VQ_AddWordToDictionary(handle_, &item, nullptr), 0);
    }

    kvtest::ChineseImageSpec py_;
    kvtest::StrokeImagePlan bh_;
    std::vector<uint8_t> rom_, stroke_rom_, stroke_ram_;
    std::unique_ptr<kvtest::RamFile> user_;
    // Set only by the test that reads the stroke image as a stream; a member so that it outlives
    // the handle reading from it.
    std::unique_ptr<kvtest::MemoryHostFile> host_;
    dictionary_file rom_file_, stroke_file_, ram_file_;
    dictionary_handle* handle_ = nullptr;
};

std::u16string chars(std::initializer_list<char16_t> list) {
    return std::u16string(list);
}

std::vector<std::u16string> singles(const std::u16string& list) {
    std::vector<std::u16string> out;
    for (char16_t c : list) out.push_back(std::u16string(1, c));
    return out;
}

TEST_F(NbdModuleTest, ExactStrokeCountFirstThenLongerCharacters) {
    open_world();
    // The characters with two or more strokes that begin with h, in list order. The 90 fillers do
    // not show up in these rows because no search here sets NBD_RARELY_USED.
    const std::u16string longer_h = chars({kEr, kShi, kSan, kWang, kDa, kTian, kSixteen, kFifteen});
    struct Row {
        std::string keys;
        std::u16string expected;
    };
    const Row rows[] = {
        // Exactly one stroke, then more strokes, each beginning with a horizontal one.
        {"h", chars({kYi}) + longer_h},
        // "*" matches any first stroke; the extra table follows the list.
        {"*", chars({kYi, kYiZ, kGun, kLing, kEr, kShi, kSan, kWang, kDa, kTian, kRen, kZhong,
                     kSixteen, kFifteen})},
        {"h*", chars({kEr, kShi, kSan, kWang, kDa, kTian, kSixteen, kFifteen})},
        {"hhh", chars({kSan, kSixteen, kFifteen})},
        {"pn", chars({kRen})},
        // Only sixteen strokes count: exactly sixteen, and nothing has more.
        {std::string(18, 'h'), chars({kSixteen})},
    };
    for (const Row& row : rows) {
        // singles() turns a row's string into one-character words, so both the set and the order
        // are compared, and a stray phrase would fail the row.
        EXPECT_EQ(words(search(row.keys)), singles(row.expected)) << row.keys;
    }
    std::vector<result_item> items = search(std::string(18, 'h'));
    ASSERT_EQ(items.size(), 1u);
    // The evidence repeats all 18 typed symbols, although just the first sixteen take part in the
    // match.
    EXPECT_EQ(text_of(items[0].evidence), symbols(std::string(18, 'h')));
    EXPECT_EQ(items[0].item.tag, 2u);
    EXPECT_EQ(items[0].source, handle_);
}

TEST_F(NbdModuleTest, StrokeFilteredAssociationBetweenExactAndLonger) {
    open_world();
    // 二 and 十 are expected twice: once from the association, in the order of their values 200 and
    // 180, and again among the longer characters. The two sources are not merged.
    std::vector<result_item> items = search("h", 0, u"\u4E00");
    // 一, then what follows 一 beginning with a horizontal stroke (二, 十; not 乙 or 人), then
    // the characters of more strokes.
    EXPECT_EQ(
        words(items),
        singles(chars({kYi, kEr, kShi, kEr, kShi, kSan, kWang, kDa, kTian, kSixteen, kFifteen})));
    ASSERT_GE(items.size(), 3u);
    // Items 1 and 2 are the association's. They must look like stroke results, with the typed
    // stroke as evidence and the stroke handle as source.
    for (int i : {1, 2}) {
        EXPECT_EQ(text_of(items[i].evidence), symbols("h"));
        EXPECT_EQ(items[i].item.tag, 2u);
        EXPECT_EQ(items[i].source, handle_);
    }
}

TEST_F(NbdModuleTest, PagesContinueWhereTheyStopped) {
    open_world();
    const std::vector<std::u16string> whole = words(search("h", 0, u"\u4E00"));
    // With eleven results and pages of two, the first page ends inside the association (一 二 | 十 二
    // | ...) and the second runs from it into the longer characters. Resuming is thus tested both
    // within a section and across a border.
    std::vector<std::u16string> paged = words(search("h", 0, u"\u4E00", 2));
    // The guard ends the loop if the pages never run out; six pages are enough here.
    for (int guard = 0; guard < 20; ++guard) {
        std::vector<std::u16string> page = words(next_page(2));
        if (page.empty()) break;
        paged.insert(paged.end(), page.begin(), page.end());
    }
    EXPECT_EQ(paged, whole);
}

TEST_F(NbdModuleTest, TwoGroupsListImagePhrasesThenUserAndCellPhrases) {
    // The stroke image is read through the page cache of a stream.
    build();
    host_ = std::make_unique<kvtest::MemoryHostFile>(stroke_rom_, 1);
    // Has to follow build(), which sets stroke_file_ to the in-memory record. files() takes the
    // member's address later and so picks up the stream. stream_record is given no length, hence
    // the size set by hand below.
    stroke_file_ = kvtest::stream_record(host_.get(), VQ_RomFile);
    stroke_file_.size = static_cast<uint32_t>(stroke_rom_.size());
    // Cell 7 holds 二十 (both begin with h) and 人大 (人 does not).
    auto codes = [&](std::initializer_list<const char*> syllables) {
        std::vector<uint8_t> out;
        for (const char* s : syllables) {
            kvtest::Reading r{0, 0};
            kvtest::cut_pinyin_syllable(py_.tokens, s, &r);
            // Two bytes for a syllable, so "er shi" becomes four.
            out.insert(out.end(), {r.first, r.second});
        }
        return out;
    };
    kvtest::RamFile cell(
        kvtest::RamStorage::kHeap,
        kvtest::with_image_header(
            kvtest::user_image(kvtest::store_part({{u"\u4E8C\u5341", codes({"er", "shi"})},
                                                   {u"\u4EBA\u5927", codes({"ren", "da"})}})),
            "chs.007", "5.008"));
    cell.record()->role = VQ_CellFile;
    std::vector<dictionary_file*> list = files();
    list.push_back(cell.record());
    handle_ = open(list);
    ASSERT_NE(handle_, nullptr);
    add_user_word(u"\u4E09\u738B");  // 三王: both begin with h
    add_user_word(u"\u4E2D\u5929");  // 中天: 中 begins with s
    // Two groups ask for phrases of two characters: 一二三 also begins with h and h but is not
    // expected. 一乙 and 乙二 drop out because 乙 is a z, 人大 because 人 begins with p.
    std::vector<result_item> items = search("h`h");
    std::vector<std::u16string> expected = {u"\u4E00\u4E8C", u"\u5341\u4E09", u"\u4E09\u738B",
                                            u"\u4E8C\u5341"};
    // Single characters come after the phrases and are matched against the first group alone: 一
    // with exactly one stroke, then the longer ones.
    for (const std::u16string& w :
         singles(chars({kYi, kEr, kShi, kSan, kWang, kDa, kTian, kSixteen, kFifteen}))) {
        expected.push_back(w);
    }
    EXPECT_EQ(words(items), expected);
    ASSERT_GE(items.size(), 5u);
    EXPECT_EQ(text_of(items[0].evidence), symbols("h`h"));
    EXPECT_EQ(items[0].item.tag, 2u);
    EXPECT_EQ(items[2].item.tag, 3u);
    EXPECT_EQ(items[2].source, handle_);
    // The tag is 8192 plus the cell number 7, the number in the image name "chs.007"; the user
    // word above has tag 3 instead.
    EXPECT_EQ(items[3].item.tag, 8192u + 7);
    EXPECT_EQ(text_of(items[3].evidence), symbols("h`h"));
    // A single character shows the first group and the separator typed after it.
    EXPECT_EQ(text_of(items[4].evidence), symbols("h`"));
    // Group places count: a second stroke in the first group needs two strokes there.
    EXPECT_EQ(words(search("hs`h")), (std::vector<std::u16string>{u"\u5341\u4E09", u"\u5341"}));
    // The handle must be closed before the local cell file goes out of scope, which happens before
    // TearDown runs.
    VQ_DeinitializeDictionary(handle_);
    handle_ = nullptr;
}

TEST_F(NbdModuleTest, RarelyUsedFlagShowsTheListsLast90) {
    open_world();
    auto rare_count = [](const std::vector<std::u16string>& list) {
        return std::count_if(list.begin(), list.end(), [](const std::u16string& w) {
            return w.size() == 1 && w[0] >= kRareFirst && w[0] < kRareFirst + kRare;
        });
    };
    // Pages of five check that the hidden entries stay hidden when a search is resumed, not just
    // on the first page.
    std::vector<std::u16string> all = words(search("h", 0, u"", 5));
    for (int guard = 0; guard < 50; ++guard) {
        std::vector<std::u16string> page = words(next_page(5));
        if (page.empty()) break;
        all.insert(all.end(), page.begin(), page.end());
    }
    EXPECT_EQ(rare_count(all), 0);
    // 200 leaves room for everything on one page: 一, the 90 fillers and the eight longer
    // characters make 99.
    std::vector<std::u16string> shown = words(search("h", NBD_RARELY_USED, u"", 200));
    EXPECT_EQ(rare_count(shown), kRare);
    ASSERT_GE(shown.size(), 2u);
    // The fillers have exactly one stroke, so they follow 一 directly and precede the longer
    // characters.
    EXPECT_EQ(shown[1], std::u16string(1, kRareFirst));
}

TEST_F(NbdModuleTest, OtherCodesGiveAnEmptyPage) {
    open_world();
    for (const std::string& keys : {std::string("ha"), std::string("1"), std::string("h`a")}) {
        int result = 0;
        EXPECT_TRUE(search(keys, 0, u"", 60, &result).empty()) << keys;
        EXPECT_EQ(result, -1) << keys;
        // A refused search must also leave nothing to continue, so no results of an earlier search
        // can appear here.
        EXPECT_TRUE(next_page(60).empty()) << keys;
    }
    // More codes than an input holds: refused by the module as well.
    dictionary_input input = {};
    for (uint32_t i = 0; i <= VQ_MAX_INPUT_CODES; ++i) input.input_codes[i] = 0x60;
    input.input_codes_size = VQ_MAX_INPUT_CODES + 1;
    std::vector<result_item> items(10);
    result_page page = {};
    page.items = items.data();
    // A stale count, so that the check below proves the search resets it to 0.
    page.count = 7;
    // Calls the module's entry in the ops table directly instead of VQ_SearchDictionary, so the
    // answer is the module's own.
    EXPECT_EQ(handle_->ops.search(handle_, &input, &page), -1);
    EXPECT_EQ(page.count, 0);
}

TEST_F(NbdModuleTest, LeadingSeparatorAndSixtyFourGroups) {
    open_world();
    add_user_word(u"\u4E2D\u5929");  // 中天
    const std::u16string all = chars(
        {kYi, kEr, kShi, kYiZ, kGun, kSan, kWang, kDa, kTian, kRen, kZhong, kSixteen, kFifteen});
    // An empty first group matches any character; nothing has exactly no strokes.
    std::vector<std::u16string> expected = {u"\u4E00\u4E8C", u"\u5341\u4E09", u"\u4E59\u4E8C",
                                            u"\u4EBA\u5927", u"\u4E2D\u5929"};
    // With no strokes to count, all listed characters are "longer" and keep their list order. 〇 is
    // absent: in the "*" search it came with the exact matches, and here there are none.
    for (const std::u16string& w : singles(all)) expected.push_back(w);
    EXPECT_EQ(words(search("`h")), expected);
    // 63 separators: 64 empty groups, which no phrase has.
    EXPECT_EQ(words(search(std::string(VQ_MAX_INPUT_CODES, '`'))), singles(all));
}

TEST_F(NbdModuleTest, ListEntriesPastTheHanziRangeUseTheExtraTable) {
    const char16_t listed = u'\u9FB0';      // with a record: listed once
    const char16_t unrecorded = u'\u9FB1';  // without one: dropped
    py_.strokes[listed] = strokes_of("h");
    // The entry without strokes and the 0xFFFF entry must be passed over without ending the walk,
    // since 一 behind them is still expected.
    bh_.list = {kvtest::stroke_list_entry(listed), kvtest::stroke_list_entry(unrecorded), 0xFFFF,
                kvtest::stroke_list_entry(kYi)};
    open_world();
    // The flag is needed because the list has just four entries, fewer than the 90 that are hidden
    // without it.
    EXPECT_EQ(words(search("h", NBD_RARELY_USED)), singles(chars({listed, kYi})));
}

TEST_F(NbdModuleTest, ShortListShowsNothingWithoutTheFlag) {
    // Two entries less the hidden 90 must count as none left, not as a negative or wrapped number.
    bh_.list = {kvtest::stroke_list_entry(kYi), kvtest::stroke_list_entry(kEr)};
    open_world();
    EXPECT_TRUE(words(search("h")).empty());
    EXPECT_EQ(words(search("h", NBD_RARELY_USED)), singles(chars({kYi, kEr})));
}

TEST_F(NbdModuleTest, WalksAtMostTheHanziCountOfTheList) {
    // One entry more than the 20902 characters from U+4E00 to U+9FA5, so the count read back from
    // the module's state shows the cut.
    bh_.list.assign(20903, kvtest::stroke_list_entry(kYi));
    open_world();
    EXPECT_EQ(nbd_state(handle_)->image.list_count, 20902u);
}

TEST_F(NbdModuleTest, OpenRefusesMissingOrDamagedImages) {
    build();
    // Takes the bytes by value and patches the copy, so stroke_rom_ stays intact for the other
    // rows. The position counts back from the end: 4 is the last 32-bit value.
    auto with_u32 = [](std::vector<uint8_t> bytes, size_t from_end, uint32_t value) {
        kvtest::put_u32_at(&bytes, bytes.size() - from_end, value);
        return bytes;
    };
    // Two bytes for a list entry: 103 entries give 206.
    const uint32_t n = static_cast<uint32_t>(2 * bh_.list.size());
    // What remains of the image is 32 + tables + 260 + n bytes. A list length of n + tables + 2
    // would therefore leave 30 bytes at the front, two fewer than the 32 there.
    const uint32_t tables = static_cast<uint32_t>(stroke_rom_.size()) - 32 - 260 - n;
    struct Row {
        const char* what;
        std::vector<uint8_t> stroke_rom;
        bool with_ram;
        bool with_pinyin;
    };
    // The first row is the control: it opens with the same steps, so a refusal in another row
    // comes from the one thing that row changes.
    const std::vector<Row> rows = {
        {"the images as built", stroke_rom_, true, true},
        {"no bh.ram", stroke_rom_, false, true},
        {"no inner pinyin image", stroke_rom_, true, false},
        {"list longer than the file", with_u32(stroke_rom_, 4, 0xFFFFFFF0u), true, true},
        {"list reaching the header", with_u32(stroke_rom_, 4, n + tables + 2), true, true},
        // count[2] at -(N + 260) + 8
        {"phrase count past the data", with_u32(stroke_rom_, n + 260 - 8, 0x40000000u), true, true},
        {"old structure", kvtest::with_image_header(stroke_rom_, "bh.rom", "5.007"), true, true},
    };
    for (const Row& row : rows) {
        // A private, writable copy for the record to point to; it lives until the handle is closed
        // at the end of the pass.
        std::vector<uint8_t> bytes = row.stroke_rom;
        dictionary_file stroke = kvtest::memory_record(
            bytes.data(), static_cast<uint32_t>(bytes.size()), VQ_MEMORY_HOST, VQ_RomFile);
        std::vector<dictionary_file*> list = {&stroke};
        if (row.with_ram) list.push_back(&ram_file_);
        if (row.with_pinyin) list.push_back(&rom_file_);
        list.push_back(user_->record());
        dictionary_handle* handle = open(list);
        // The row's text decides what is expected, so rewording the first label means changing
        // this string too.
        EXPECT_EQ(handle != nullptr, std::string(row.what) == "the images as built") << row.what;
        if (handle != nullptr) VQ_DeinitializeDictionary(handle);
    }
}

TEST_F(NbdModuleTest, OperationsReachTheInnerDictionary) {
    open_world();
    EXPECT_EQ(VQ_GetDictionaryVersion(handle_), 38310);
    char version[8] = {};
    EXPECT_EQ(VQ_GetSupportStructVersion(VQ_DICTIONARY_TYPE_STROKE, version), 0);
    EXPECT_STREQ(version, "5.008");
    candidate_item word = kvtest::make_item(u"\u4E09\u738B", 3);
    EXPECT_EQ(VQ_IsUserDefinedWord(handle_, &word), 0);
    EXPECT_EQ(VQ_AddWordToDictionary(handle_, &word, nullptr), 0);
    EXPECT_EQ(VQ_IsUserDefinedWord(handle_, &word), 1);
    EXPECT_EQ(VQ_IsWordExists(handle_, &word), 1);
    // One buffer of ten items serves the later calls as well, each overwriting the last; none of
    // them asks for more than ten.
    std::vector<result_item> items(10);
    result_page page = {};
    page.items = items.data();
    EXPECT_EQ(VQ_DumpUserDictionary(handle_, 10, &page), 0);
    ASSERT_EQ(page.count, 1);
    EXPECT_EQ(page.items[0].source, handle_);
    EXPECT_EQ(VQ_RemoveWordFromDictionary(handle_, &word), 0);
    EXPECT_EQ(VQ_IsUserDefinedWord(handle_, &word), 0);
    // The word was removed just above, so there is no entry left to adjust.
    EXPECT_EQ(VQ_AdjustWordPriority(handle_, &word, 1, 3), -1);
    // No conversion table among the files.
    const vqunicode_t text[] = {kYi, 0};
    EXPECT_EQ(VQ_SimpToTrad(handle_, text, 1, 5, &page), -1);
    // The association belongs to the stroke handle; its further pages come from the inner one.
    word_history history = {};
    history.history_size = 1;
    history.history_items[0] = kvtest::make_item(u"\u4E00", 0, 5, 1234);
    // Takes two of the four followers of 一, leaving 乙 and 人 for the next page. No strokes filter
    // them here, and the evidence is empty because nothing was typed.
    EXPECT_EQ(VQ_RetrieveNextWordCandidates(handle_, &history, 2, &page), 0);
    ASSERT_EQ(page.count, 2);
    EXPECT_EQ(text_of(page.items[0].item.word), std::u16string(1, kEr));
    EXPECT_EQ(page.items[0].source, handle_);
    EXPECT_EQ(page.items[0].item.idx, 0u);
    EXPECT_EQ(page.items[0].evidence[0], 0);
    EXPECT_EQ(VQ_RetrieveNextPage(handle_, 10, &page), 0);
    // The page wrote into items, so its first page.count elements are the new results.
    EXPECT_EQ(words(std::vector<result_item>(items.begin(), items.begin() + page.count)),
              singles(chars({kYiZ, kRen})));
    EXPECT_EQ(page.items[0].source, handle_);
}

}  // namespace
