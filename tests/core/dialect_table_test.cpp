#include "core/dialect_table.h"

#include <gtest/gtest.h>

#include "core/text_conversions.h"

static u16string u8(const char* text) {
    return utf8_to_u16string(text);
}

TEST(DialectTableTest, WuWordsUnderTheirIdOnly) {
    DialectTable table;
    struct Row {
        const char* mandarin;
        int dialect;
        const char* wu;  // null: none
    };
    const Row rows[] = {
        {"他们", 92, "伊拉"},     {"她们", 92, "伊拉"},     {"他们", 91, nullptr},
        {"小气", 92, "小家败气"},  // the second insertion replaces the first
        {"认识", 92, "认得"},     {"一下子", 92, "一记头"}, {"悠哉", 92, "笃悠悠"},
        {"不认", 92, nullptr},    // only a prefix of a key
        {"不认识", 92, nullptr},  // a key whose equivalent is not known
        {"", 92, nullptr},
    };
    for (const Row& row : rows) {
        const u16string* found = table.lookup(u8(row.mandarin), row.dialect);
        if (row.wu == nullptr) {
            EXPECT_EQ(found, nullptr) << row.mandarin;
        } else {
            ASSERT_NE(found, nullptr) << row.mandarin;
            EXPECT_EQ(*found, u8(row.wu)) << row.mandarin;
        }
    }
}

TEST(DialectTableTest, WuMapHoldsEveryMandarinWordOnce) {
    DialectTable table;
    const DialectTable::WordMap* words = table.get_words(DialectTable::kWuDialect);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->size(), 171u);
    EXPECT_EQ(words->count(u8("不识抬举")), 1u);
    EXPECT_EQ(table.get_words(91), nullptr);
}
