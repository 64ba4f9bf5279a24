#include "dictionary/v4_user_import.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/dictionary/v4_user_fixture.h"

namespace {

using kvtest::V4Node;

std::u16string text(const vqunicode_t* units) {
    std::u16string out;
    for (; units != nullptr && *units != 0; ++units) out.push_back(static_cast<char16_t>(*units));
    return out;
}

struct Added {
    std::u16string word;
    std::u16string key;  // the evidence; empty when none was passed
    bool has_key;
    uint32_t tag;
    int32_t priority;
    bool operator==(const Added& other) const {
        return word == other.word && key == other.key && has_key == other.has_key &&
               tag == other.tag && priority == other.priority;
    }
};

std::ostream& operator<<(std::ostream& out, const Added& added) {
    return out << "{" << added.word.size() << " units, key " << added.has_key << ", tag "
               << added.tag << ", priority " << added.priority << "}";
}

// A dictionary handle that knows some words and records what is added to it.
struct FakeDictionary {
    dictionary_handle base;
    std::set<std::u16string>* existing;
    std::vector<Added>* added;
};

FakeDictionary* fake(dictionary_handle* handle) {
    return reinterpret_cast<FakeDictionary*>(handle);
}

class V4ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dictionary_.base = {};
        dictionary_.existing = &existing_;
        dictionary_.added = &added_;
        dictionary_.base.ops.is_word_exists = [](dictionary_handle* h, candidate_item* item) {
            return fake(h)->existing->count(text(item->word)) ? 1 : 0;
        };
        dictionary_.base.ops.add_word = [](dictionary_handle* h, candidate_item* item,
                                           const vqunicode_t* evidence) {
            fake(h)->added->push_back(
                {text(item->word), text(evidence), evidence != nullptr, item->tag, item->priority});
            fake(h)->existing->insert(text(item->word));
            item->priority = 0;  // a module may change the item; the next line must not care
            return 0;
        };
    }
    dictionary_handle* handle() { return &dictionary_.base; }

    // Imports `bytes` handed over as a stream, as the core does.
    int import_western(const std::string& bytes) {
        kvtest::MemoryHostFile host(std::vector<uint8_t>(bytes.begin(), bytes.end()), 1);
        dictionary_file file = kvtest::stream_record(&host, VQ_UsrFile);
        return nwd_import_v4_user_dictionary(handle(), &file);
    }

    int import_chinese(const std::vector<uint8_t>& bytes) {
        kvtest::MemoryHostFile host(bytes, 1);
        dictionary_file file = kvtest::stream_record(&host, VQ_UsrFile);
        int stream_result = ncd_import_v4_user_dictionary(handle(), &file);
        // The same file as a memory image gives the same words.
        std::vector<Added> from_stream = added_;
        added_.clear();
        existing_.clear();
        std::vector<uint8_t> copy = bytes;
        dictionary_file memory = kvtest::memory_record(
            copy.data(), static_cast<uint32_t>(copy.size()), VQ_MEMORY_HOST, VQ_UsrFile);
        EXPECT_EQ(ncd_import_v4_user_dictionary(handle(), &memory), stream_result);
        EXPECT_EQ(added_, from_stream);
        return stream_result;
    }

    std::set<std::u16string> existing_;
    std::vector<Added> added_;
    FakeDictionary dictionary_;
};

Added plain(const std::u16string& word) {
    return {word, u"", false, 3, 4};
}
Added keyed(const std::u16string& word, const std::u16string& key) {
    return {word, key, true, 3, 4};
}
Added hanzi(const std::u16string& word) {
    return {word, u"", false, 0, 0};
}

TEST_F(V4ImportTest, WesternLinesBecomeWords) {
    struct Row {
        const char* what;
        std::string file;
        std::vector<Added> expected;
    };
    const std::string token63(63, 'x');
    const std::string token64(64, 'y');
    const std::vector<Row> rows = {
        {"one line without separator", "hello", {plain(u"hello")}},
        {"CR, LF, CR LF and empty lines",
         "hi\r\nthere\n\n\rworld\n",
         {plain(u"hi"), plain(u"there"), plain(u"world")}},
        {"key and word, third token ignored", "hk hello extra", {keyed(u"hello", u"hk")}},
        {"tabs and leading blanks", " \tab\tabc  \n", {keyed(u"abc", u"ab")}},
        {"UTF-8 words", "caf\xc3\xa9 \xe4\xbd\xa0\xe5\xa5\xbd", {keyed(u"你好", u"café")}},
        {"63-unit token fits, 64 does not",
         token63 + "\n" + token64 + "\nb " + token64,
         {plain(std::u16string(63, u'x'))}},
        {"line of 1023 bytes", "a" + std::string(1022, ' '), {plain(u"a")}},
        {"line of 1024 bytes passed over", "b" + std::string(1023, ' ') + "\nc", {plain(u"c")}},
        {"empty file", "", {}},
    };
    for (const Row& row : rows) {
        added_.clear();
        existing_.clear();
        EXPECT_EQ(import_western(row.file), 0) << row.what;
        EXPECT_EQ(added_, row.expected) << row.what;
    }
}

TEST_F(V4ImportTest, WesternWordsAlreadyThereAreNotAddedAgain) {
    existing_ = {u"dup"};
    EXPECT_EQ(import_western("dup\nnew\nk dup\nnew"), 0);
    EXPECT_EQ(added_, std::vector<Added>({plain(u"new")}));
}

TEST_F(V4ImportTest, WesternFileThatCannotBeReadWholeIsRefused) {
    kvtest::MemoryHostFile host(std::vector<uint8_t>{'a', 'b'}, 1);
    dictionary_file file = kvtest::stream_record(&host, VQ_UsrFile);
    file.size = 10;  // more than the host can deliver
    EXPECT_EQ(nwd_import_v4_user_dictionary(handle(), &file), -1);
    EXPECT_TRUE(added_.empty());
    EXPECT_EQ(nwd_import_v4_user_dictionary(nullptr, &file), -1);
    EXPECT_EQ(nwd_import_v4_user_dictionary(handle(), nullptr), -1);
}

V4Node sample_tree() {
    V4Node one{{u"你", u"好"}, {V4Node{{u"你好", u"世界"}, {V4Node{{u"一二三"}, {}}}}}};
    V4Node other{{u"中"}, {}};
    return V4Node{{}, {one, other}};
}

TEST_F(V4ImportTest, ChineseTreeAddsEveryWord) {
    EXPECT_EQ(import_chinese(kvtest::v4_chinese_tree(sample_tree())), 0);
    EXPECT_EQ(added_, std::vector<Added>({hanzi(u"你"), hanzi(u"好"), hanzi(u"你好"),
                                          hanzi(u"世界"), hanzi(u"一二三"), hanzi(u"中")}));
}

TEST_F(V4ImportTest, ChineseRootWordsAreEmptyAndSkipped) {
    V4Node root = sample_tree();
    root.words = {u"", u""};
    EXPECT_EQ(import_chinese(kvtest::v4_chinese_tree(root)), 0);
    EXPECT_EQ(added_.size(), 6u);
}

TEST_F(V4ImportTest, ChineseDamageStopsTheImport) {
    const std::vector<uint8_t> good = kvtest::v4_chinese_tree(sample_tree());
    // Offsets in the sample: root at 4, first child node at 18, its records at 32 and 39.
    ASSERT_EQ(kvtest::u32_at(good, 4 + 6), 18u);
    ASSERT_EQ(kvtest::u32_at(good, 18 + 2), 32u);
    ASSERT_EQ(kvtest::u32_at(good, 32 + 1), 39u);
    struct Row {
        const char* what;
        size_t offset;
        uint32_t value;
        std::vector<Added> kept;  // checked when not empty
    };
    const uint32_t size = static_cast<uint32_t>(good.size());
    const std::vector<Row> rows = {
        {"size field one more than the file", 0, size + 1, {}},
        {"size field one less than the file", 0, size - 1, {}},
        {"child beyond the file", 4 + 6, size + 10, {}},
        {"child node cut by the end of the file", 4 + 6, size - 5, {}},
        {"word record beyond the file", 32 + 1, size, {hanzi(u"你")}},
        {"word record looping onto itself", 32 + 1, 32, {}},  // adds a bounded number of times
        {"sibling looping onto itself", 18 + 10, 18, {}},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> bytes = good;
        kvtest::put_u32_at(&bytes, row.offset, row.value);
        added_.clear();
        existing_.clear();
        EXPECT_EQ(import_chinese(bytes), -1) << row.what;
        if (!row.kept.empty()) {
            EXPECT_EQ(added_, row.kept) << row.what;
        }
        EXPECT_LE(added_.size(), good.size()) << row.what;
    }
}

TEST_F(V4ImportTest, ChineseTreeDeeperThan64LevelsStops) {
    EXPECT_EQ(import_chinese(kvtest::v4_chinese_tree(kvtest::v4_deep_chain(63, u'一'))), 0);
    EXPECT_EQ(added_.size(), 63u);
    EXPECT_EQ(added_.back().word, std::u16string(63, u'一'));

    added_.clear();
    existing_.clear();
    EXPECT_EQ(import_chinese(kvtest::v4_chinese_tree(kvtest::v4_deep_chain(65, u'一'))), -1);
    EXPECT_EQ(added_.size(), 63u);
}

TEST_F(V4ImportTest, ChineseWordWithLatinLetterStopsButKeepsEarlierWords) {
    V4Node root{{}, {V4Node{{u"你", u"a", u"好"}, {}}, V4Node{{u"中"}, {}}}};
    EXPECT_EQ(import_chinese(kvtest::v4_chinese_tree(root)), -1);
    EXPECT_EQ(added_, std::vector<Added>({hanzi(u"你")}));
    // The range ends at U+9FA5.
    V4Node edge{{}, {V4Node{{u"\u4E00", u"\u9FA5", u"\u9FA6"}, {}}}};
    added_.clear();
    existing_.clear();
    EXPECT_EQ(import_chinese(kvtest::v4_chinese_tree(edge)), -1);
    EXPECT_EQ(added_, std::vector<Added>({hanzi(u"\u4E00"), hanzi(u"\u9FA5")}));
}

}  // namespace
