#include "core/user_data/statistic_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string buckets_with(int n, unsigned int value) {
    std::string text;
    for (int i = 1; i <= StatisticTable::kBucketCount; ++i) {
        if (i > 1) text += "#";
        text += std::to_string(i == n ? value : 0u);
    }
    return text;
}

TEST(StatisticTableTest, TextRoundTripsInCreationOrder) {
    StatisticTable table;
    table.add_value("en_total", 5);
    table.increment_bucket("en_nc_length", 3);
    table.increment_bucket("en_nc_length", 3);
    table.add_value("en_total", 2);
    const std::string text = table.save();
    EXPECT_EQ(text, "en_total 7 en_nc_length " + buckets_with(3, 2) + " ");

    StatisticTable loaded;
    loaded.load(text);
    EXPECT_EQ(loaded.get_count(), 2);
    EXPECT_EQ(loaded.get_name(0), "en_total");
    EXPECT_EQ(loaded.get_name(1), "en_nc_length");
    EXPECT_EQ(loaded.get_value("en_nc_length"), buckets_with(3, 2));
    EXPECT_EQ(loaded.save(), text);
}

TEST(StatisticTableTest, LoadingRules) {
    struct Case {
        const char* name;
        std::string text;
        std::string saved;  // what the table holds afterwards
    };
    const Case cases[] = {
        {"one entry", "a 5 ", "a 5 "},
        {"two spaces between entries", "a 5  b 6", "a 5 b 6 "},
        {"a name given twice keeps its first counters", "a 5 a 9 b 1", "a 5 b 1 "},
        {"two values clear everything", "a 5 b 1#2 ", ""},
        {"a foreign character clears everything", "a 5 b 7x ", ""},
        {"an empty counter field clears everything", "a 5 b", ""},
        {"empty pieces are skipped", "a 5## ", "a 5 "},
        {"sixty-four values", "d " + buckets_with(64, 8), "d " + buckets_with(64, 8) + " "},
        {"leading spaces", "   a 1", "a 1 "},
        {"empty text", "", ""},
    };
    for (const Case& c : cases) {
        StatisticTable table;
        table.add_value("old", 1);
        table.load(c.text);
        EXPECT_EQ(table.save(), c.saved) << c.name;
    }
}

TEST(StatisticTableTest, CountsAndBuckets) {
    StatisticTable table;
    table.add_value("plain", 1);
    table.increment_bucket("plain", 2);  // a plain count is no distribution
    table.increment_bucket("dist", 0);
    table.increment_bucket("dist", 65);
    EXPECT_EQ(table.get_count(), 1);
    table.increment_bucket("dist", 64);
    table.add_value("dist", 3);  // grows the last counter
    EXPECT_EQ(table.get_value("plain"), "1");
    EXPECT_EQ(table.get_value("dist"), buckets_with(64, 4));
    EXPECT_EQ(table.get_value("unknown"), "");
    EXPECT_EQ(table.get_name(2), "");
    EXPECT_EQ(table.get_name(-1), "");
}

}  // namespace
