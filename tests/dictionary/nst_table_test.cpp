/*
 * Converts words between simplified and traditional Chinese with tables built from small pair
 * lists, and checks the words, the return value and whether the result page was written. The
 * parameterized cases run on a memory buffer and on a stream, which must agree. A word is first
 * looked up whole and otherwise converted character by character. The last cases damage or shorten
 * the image, or use real OpenCC data if a directory for it is configured. A table is opened with
 * nst_init, used, and closed with nst_deinit while its file still exists.
 */
#include "dictionary/nst_table.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/dictionary/st_image_fixture.h"

namespace {

using kvtest::StPair;

// Two words stand here beside their single characters so that a whole-word match can be told
// apart: 台风 gives 颱風, while 台 alone gives 臺.
std::vector<StPair> simplified_pairs() {
    return {
        {u"发", u"發"},     {u"发", u"髮"}, {u"发", u"発"},  // three variants, in the order offered
        {u"后", u"後"},     {u"台", u"臺"}, {u"头", u"頭"}, {u"头发", u"頭髮"},
        {u"台风", u"颱風"}, {u"干", u"乾"}, {u"干", u"幹"},
    };
}

// Holds single characters only, so no longer word can be found whole in this direction.
std::vector<StPair> traditional_pairs() {
    return {{u"發", u"发"}, {u"髮", u"发"}, {u"後", u"后"}, {u"頭", u"头"}};
}

enum class StStorage { kMemory, kStream };

// A table image handed over as a memory buffer or as a read-only stream (read through the
// page cache).
class StFile {
public:
    // record_ refers to bytes_ or to host_, both owned here, so a StFile has to outlive the table
    // that was opened on it.
    StFile(StStorage storage, std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
        if (storage == StStorage::kStream) {
            host_ = std::make_unique<kvtest::MemoryHostFile>(bytes_, 1);
            record_ = kvtest::stream_record(host_.get());
        } else {
            record_ = kvtest::memory_record(bytes_.data(), static_cast<uint32_t>(bytes_.size()),
                                            VQ_MEMORY_HOST);
        }
    }
    dictionary_file* record() { return &record_; }

private:
    std::vector<uint8_t> bytes_;
    std::unique_ptr<kvtest::MemoryHostFile> host_;
    dictionary_file record_;
};

// page.items points into this object's own vector, so a copied Page would still refer to the items
// of its source.
struct Page {
    explicit Page(size_t room) : items(room) {
        page.items = items.data();
        page.count = 99;  // shows whether the page was touched
    }
    std::vector<std::u16string> words() const {
        std::vector<std::u16string> out;
        // The count is also limited by the room, since an untouched page still says 99 while items
        // holds fewer.
        for (uint16_t i = 0; i < page.count && i < items.size(); ++i) {
            out.emplace_back(reinterpret_cast<const char16_t*>(items[i].item.word));
        }
        return out;
    }
    std::vector<result_item> items;
    result_page page = {};
};

// Direction 0 goes from simplified to traditional, 1 the other way. A negative length stands for
// the word's own size, which leaves 0 free to be passed as a bad length. The zero appended to the
// word is not part of the length.
int convert(nst_table* table, const std::u16string& word, Page* page, int32_t max,
            int32_t direction, int32_t length = -1) {
    std::vector<vqunicode_t> units(word.begin(), word.end());
    units.push_back(0);
    return simp_trad_convert(table, units.data(), &page->page,
                             length < 0 ? static_cast<int32_t>(word.size()) : length, max,
                             direction);
}

class StConversionTest : public ::testing::TestWithParam<StStorage> {
protected:
    void SetUp() override {
        file_ = std::make_unique<StFile>(GetParam(),
                                         kvtest::st_image(simplified_pairs(), traditional_pairs()));
        table_ = nst_init(file_->record());
        ASSERT_NE(table_, nullptr);
    }
    // Runs before file_ is destroyed, so the table is closed while its bytes still exist. If SetUp
    // failed, table_ may be null, which nst_deinit accepts.
    void TearDown() override { nst_deinit(table_); }

    std::unique_ptr<StFile> file_;
    nst_table* table_ = nullptr;
};

// A word found whole gives one item per variant, in the order of the pair list and at most max of
// them: 发 gives three for 3 or 30, and only 發 for 1.
TEST_P(StConversionTest, WholeWordsGiveTheirVariants) {
    struct Row {
        std::u16string word;
        int32_t max;
        int32_t direction;
        std::vector<std::u16string> expected;
    };
    const std::vector<Row> rows = {
        {u"发", 3, 0, {u"發", u"髮", u"発"}},
        {u"发", 1, 0, {u"發"}},
        {u"发", 30, 0, {u"發", u"髮", u"発"}},
        {u"干", 30, 0, {u"乾", u"幹"}},
        {u"头发", 30, 0, {u"頭髮"}},
        {u"台风", 30, 0, {u"颱風"}},
        {u"發", 30, 1, {u"发"}},
    };
    for (const Row& row : rows) {
        Page page(30);
        EXPECT_EQ(convert(table_, row.word, &page, row.max, row.direction), 0);
        EXPECT_EQ(page.words(), row.expected);
    }
}

// The page gets a single item, in which each character becomes its first variant or stays as it
// is. For 发的 the first character becomes 發, 的 stays, and the result is -1 because the last
// character had no entry. So -1 does not mean that the page is empty.
TEST_P(StConversionTest, OtherWordsConvertCharacterByCharacter) {
    struct Row {
        std::u16string word;
        int32_t direction;
        std::u16string expected;
        int result;  // that of the last character
    };
    const std::vector<Row> rows = {
        {u"发的", 0, u"發的", -1},
        {u"的发", 0, u"的發", 0},
        {u"后台", 0, u"後臺", 0},
        {u"的", 0, u"的", -1},
        {u"abc", 0, u"abc", -1},
        {u"头发", 1, u"头发", -1},  // the length-2 section of this direction is empty
        {u"頭髮後", 1, u"头发后", 0},
    };
    for (const Row& row : rows) {
        Page page(30);
        EXPECT_EQ(convert(table_, row.word, &page, 30, row.direction), row.result);
        EXPECT_EQ(page.words(), std::vector<std::u16string>({row.expected}));
    }
}

// A bad direction has its own code, -2. The count of 99 after these calls shows that none of them
// wrote to the page, unlike the 63-unit word at the end, which also returns -1 but is copied out.
TEST_P(StConversionTest, BadArgumentsLeaveThePageAlone) {
    Page page(30);
    EXPECT_EQ(convert(table_, u"发", &page, 30, 0, 0), -1);
    EXPECT_EQ(convert(table_, std::u16string(64, u'a'), &page, 30, 0), -1);
    EXPECT_EQ(convert(table_, u"发", &page, 30, 2), -2);
    EXPECT_EQ(convert(table_, u"发", &page, 30, -1), -2);
    EXPECT_EQ(convert(table_, u"发", &page, 0, 0), -1);
    EXPECT_EQ(convert(nullptr, u"发", &page, 30, 0), -1);
    EXPECT_EQ(page.page.count, 99);
    // 63 units is the longest word.
    EXPECT_EQ(convert(table_, std::u16string(63, u'a'), &page, 30, 0), -1);
    EXPECT_EQ(page.words(), std::vector<std::u16string>({std::u16string(63, u'a')}));
}

INSTANTIATE_TEST_SUITE_P(Storage, StConversionTest,
                         ::testing::Values(StStorage::kMemory, StStorage::kStream),
                         [](const ::testing::TestParamInfo<StStorage>& info) {
                             // The case names end in Memory or Stream, so a failure shows which
                             // storage it belongs to.
                             return std::string(info.param == StStorage::kMemory ? "Memory"
                                                                                 : "Stream");
                         });

// Offsets 32 and 36, right behind the 32-byte header, hold the start and end of the section for
// single characters in direction 0. With a bad bound the table still opens: 后发 comes back
// unchanged with -1, and direction 1 still converts 頭.
TEST(StConversionDamage, BoundsOutsideTheFileMakeSectionsAbsent) {
    const std::vector<uint8_t> good = kvtest::st_image(simplified_pairs(), traditional_pairs());
    struct Row {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const std::vector<Row> rows = {
        {"start wraps past 4 GiB", 32, 0xFFFFFFF0},
        {"end beyond the file", 36, 0x7FFFFFFF},
        {"end before start", 36, 0},
        {"equal bounds", 36, kvtest::u32_at(good, 32)},
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh copy, so just one bound is wrong at a time.
        std::vector<uint8_t> image = good;
        kvtest::put_u32_at(&image, row.offset, row.value);
        for (StStorage storage : {StStorage::kMemory, StStorage::kStream}) {
            StFile file(storage, image);
            nst_table* table = nst_init(file.record());
            ASSERT_NE(table, nullptr);
            Page page(30);
            EXPECT_EQ(convert(table, u"后发", &page, 30, 0), -1) << row.what;
            EXPECT_EQ(page.words(), std::vector<std::u16string>({u"后发"})) << row.what;
            EXPECT_EQ(convert(table, u"頭", &page, 30, 1), 0) << row.what;
            nst_deinit(table);
        }
    }
}

TEST(StConversionDamage, TooShortForItsBoundsIsRefused) {
    std::vector<uint8_t> image = kvtest::st_image({}, {});
    // With 511 bytes behind the 32-byte header the bounds are incomplete, and the table is refused
    // as a whole instead of losing single sections.
    image.resize(32 + 511);
    StFile file(StStorage::kMemory, image);
    EXPECT_EQ(nst_init(file.record()), nullptr);
    EXPECT_EQ(nst_init(nullptr), nullptr);
    EXPECT_EQ(nst_deinit(nullptr), 0);
}

#ifdef KV_OPENCC_TEXT_DIR
// Every phrase and character of the simplified-to-traditional data converts to its first
// variant, through the page cache.
TEST(StConversionRealData, OpenccPairsRoundTrip) {
    std::vector<StPair> pairs = kvtest::read_opencc_pairs(KV_OPENCC_TEXT_DIR "/STCharacters.txt");
    std::vector<StPair> phrases = kvtest::read_opencc_pairs(KV_OPENCC_TEXT_DIR "/STPhrases.txt");
    // The skip leaves the test before a table is opened, so there is nothing to close.
    if (pairs.empty()) GTEST_SKIP() << "no OpenCC text data";
    pairs.insert(pairs.end(), phrases.begin(), phrases.end());
    std::vector<uint8_t> image = kvtest::st_image(pairs, {});
    StFile file(StStorage::kStream, image);
    nst_table* table = nst_init(file.record());
    ASSERT_NE(table, nullptr);
    std::map<std::u16string, std::u16string> first_variant;
    for (const StPair& pair : pairs) {
        if (pair.source.size() == pair.target.size() && pair.source.size() <= 63) {
            // emplace keeps the first target seen for a source, and pairs come in file order with
            // characters before phrases, so this is the variant that must be offered first.
            // Sources above 63 units are left out because the conversion refuses them.
            first_variant.emplace(pair.source, pair.target);
        }
    }
    size_t checked = 0;
    for (const auto& entry : first_variant) {
        // Room for one item and a max of 1 ask for just the first variant.
        Page page(1);
        ASSERT_EQ(convert(table, entry.first, &page, 1, 0), 0);
        ASSERT_EQ(page.words(), std::vector<std::u16string>({entry.second}));
        ++checked;
    }
    // Keeps the test from passing on a data file that yields hardly any usable pairs.
    EXPECT_GT(checked, 1000u);
    nst_deinit(table);
}
#endif

}  // namespace
