/*
 * Builds the key word table and checks its two blocks: the order inside each, some known rows and
 * the form shared by the rows. The fixture makes a fresh table for each test and frees it
 * afterwards. Lookups stay within one block, because the same key can stand in both with different
 * words.
 */
#include "dictionary/key_word_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/wchar_utils.h"

namespace {

std::u16string text(const vqunicode_t* units) {
    std::u16string out;
    for (; *units != 0; ++units) out.push_back(static_cast<char16_t>(*units));
    return out;
}

// Searches from the row from up to but not including to, and returns the first match or null. The
// pointer leads into the table's rows, so use it before the table is freed.
const key_word_row* find_row(const key_word_table& table, uint32_t from, uint32_t to,
                             const std::u16string& key) {
    for (uint32_t i = from; i < to; ++i) {
        if (text(table.rows[i].key) == key) return &table.rows[i];
    }
    return nullptr;
}

class KeyWordTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ncd_enum_key_word_init(&table_), 0); }
    // GoogleTest calls TearDown even when the assertion in SetUp has failed. That works because
    // table_ starts zeroed and a zeroed table may be freed.
    void TearDown() override { ncd_enum_key_word_free(&table_); }
    key_word_table table_ = {};
};

TEST_F(KeyWordTableTest, BlocksHoldTheirRowsInAscendingKeyOrder) {
    ASSERT_NE(table_.rows, nullptr);
    EXPECT_EQ(table_.first_block_count, 99u);
    EXPECT_EQ(table_.total_count, 514u);
    for (uint32_t i = 1; i < table_.first_block_count; ++i) {
        EXPECT_LT(wchar_cmp(table_.rows[i - 1].key, table_.rows[i].key), 0) << "row " << i;
    }
    // Starting one past the block's first row leaves out the comparison of rows 98 and 99, since
    // each block is sorted on its own. Strictly less also rules out duplicate keys inside a block.
    for (uint32_t i = table_.first_block_count + 1; i < table_.total_count; ++i) {
        EXPECT_LT(wchar_cmp(table_.rows[i - 1].key, table_.rows[i].key), 0) << "row " << i;
    }
}

TEST_F(KeyWordTableTest, StartUpRowCarriesTheEngineVersion) {
    // The row is taken by index, so adding or removing a row that sorts before it breaks this
    // test.
    const key_word_row& row = table_.rows[20];
    EXPECT_EQ(text(row.key), u"quenloshurufabanbenhao");
    EXPECT_EQ(text(row.word), u"38310#");
    EXPECT_EQ(row.kind, 1u);
}

TEST_F(KeyWordTableTest, KnownRows) {
    struct Row {
        bool first_block;
        std::u16string key;
        std::u16string word;
        uint32_t kind;
    };
    const std::vector<Row> rows = {
        {true, u"baifenhao", u"％#", 1},   {true, u"aazhi", u"AA制#", 2},
        {true, u"bchao", u"B超#", 3},      {true, u"bichao", u"B超#", 4},
        {true, u"xguang", u"X光#", 5},     {true, u"句号", u"。#", 1},
        {true, u"哈哈", u"(^0^)#", 1},     {true, u"摄氏度", u"℃#", 1},
        {false, u"一点钟", u"\uE024#", 1}, {false, u"七点钟", u"\uE02A#", 1},
        {false, u"三角", u"\uE23A#", 1},   {false, u"中国国旗", u"\uE513#", 1},
        {false, u"龙卷风", u"\uE443#", 1},
    };
    for (const Row& row : rows) {
        uint32_t from = row.first_block ? 0 : table_.first_block_count;
        uint32_t to = row.first_block ? table_.first_block_count : table_.total_count;
        const key_word_row* found = find_row(table_, from, to, row.key);
        // Must be fatal, because the next lines dereference found.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(text(found->word), row.word);
        EXPECT_EQ(found->kind, row.kind);
    }
    // Pictograph names also used as emoticon names stay apart in their blocks.
    EXPECT_NE(text(find_row(table_, 0, 99, u"哈哈")->word),
              text(find_row(table_, 99, 514, u"哈哈")->word));
}

TEST_F(KeyWordTableTest, EveryRowHasTheCandidateForm) {
    for (uint32_t i = 0; i < table_.total_count; ++i) {
        const key_word_row& row = table_.rows[i];
        std::u16string word = text(row.word);
        ASSERT_FALSE(text(row.key).empty()) << "row " << i;
        ASSERT_GE(word.size(), 2u) << "row " << i;
        EXPECT_EQ(word.back(), u'#') << "row " << i;
        EXPECT_GE(row.kind, 1u);
        EXPECT_LE(row.kind, 5u);
        if (i >= table_.first_block_count) {
            // A word in the second block is one private use character followed by #.
            ASSERT_EQ(word.size(), 2u) << "row " << i;
            EXPECT_GE(word[0], 0xE001);
            EXPECT_LE(word[0], 0xE536);
            EXPECT_EQ(row.kind, 1u);
        }
    }
}

// GoogleTest does not let TEST and TEST_F share a suite name, so this suite is named differently
// from the fixture.
TEST(KeyWordTable, FreeingAnEmptyTableIsHarmless) {
    key_word_table table = {};
    ncd_enum_key_word_free(&table);
    ncd_enum_key_word_free(nullptr);
    EXPECT_EQ(ncd_enum_key_word_init(nullptr), -1);
}

}  // namespace
