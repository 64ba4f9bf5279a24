#include "core/user_data/usage_statistics.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "core/user_data/statistic_table.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/script_fakes.h"

namespace {

struct Commit {
    u16string text;
    u16string evidence;
    int tag;
    int match_kind = 0;
    std::vector<InputRecord> records = {};
};

struct StatisticsFixture {
    StatisticsFixture() {
        environment.settings = &settings;
        settings.bools[Environment::kSettingStatistics] = true;
        environment.statistic_alias = "zh_pinyin";
    }
    void commit(const Commit& c) {
        environment.commit_list->add_text_full(c.text, c.evidence, c.text, 0, c.tag, 0, 0,
                                               c.match_kind, c.records);
        environment.set_changed(kChangedCommit);
    }
    // Every counter the table holds, by name.
    std::map<std::string, std::string> counters() const {
        std::map<std::string, std::string> all;
        const StatisticTable* table = environment.statistic_table;
        for (int i = 0; i < table->get_count(); ++i) {
            all[table->get_name(i)] = table->get_value(table->get_name(i));
        }
        return all;
    }
    std::string bucket(int n) const {
        std::string text;
        for (int i = 1; i <= StatisticTable::kBucketCount; ++i) {
            text += (i > 1 ? "#" : "") + std::string(i == n ? "1" : "0");
        }
        return text;
    }

    FakeSettings settings;
    Environment environment;
};

TEST(UsageStatisticsTest, CountersByCommitKind) {
    StatisticsFixture f;
    const std::string a = "zh_pinyin_";
    struct Case {
        const char* name;
        Commit commit;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"handwriting",
         {u16("ab"), u16("ab"), 101},
         {{a + "total", "1"}, {a + "handwrite", "1"}}},
        {"gesture trace",
         {u16("ab"), u16("ab"), 102},
         {{a + "total", "1"}, {a + "curve", "1"}}},
        {"a prediction from the dictionary",
         {u16("abcd"), u16("ab"), 0x1205},
         {{a + "total", "1"},
          {a + "nerith", "1"},
          {a + "nc_length", f.bucket(4)},
          {a + "nc_input", f.bucket(2)},
          {a + "nc_associate", "1"},
          {a + "nc_next_table", "1"},
          {a + "nc_predict_length", f.bucket(2)}}},
        {"a cell word",
         {u16("xy"), u16("xy"), 0x2003},
         {{a + "total", "1"},
          {a + "nerith", "1"},
          {a + "nc_length", f.bucket(2)},
          {a + "nc_input", f.bucket(2)},
          {a + "nc_userword", "1"},
          {a + "nc_equal_length", "1"},
          {a + "nc_cell", "1"},
          {a + "nc_subcell_3", "1"}}},
        {"an abbreviation typed as a sentence",
         {u16("xyz"), u16("xy"), 1, 0x2000000},
         {{a + "total", "1"},
          {a + "nerith", "1"},
          {a + "nc_length", f.bucket(3)},
          {a + "nc_input", f.bucket(2)},
          {a + "nc_predict_length", f.bucket(1)},
          {a + "nc_sentence1", "1"},
          {a + "nc_jianpin", "1"}}},
        {"a spell-check word, no prediction length",
         {u16("abc"), u16("ab"), 0x1000},
         {{a + "total", "1"},
          {a + "nerith", "1"},
          {a + "nc_length", f.bucket(3)},
          {a + "nc_input", f.bucket(2)},
          {a + "nc_spell_check", "1"}}},
        {"an untyped tag counts only the total",
         {u16("ab"), u16("ab"), 0},
         {{a + "total", "1"}}},
        {"a word of the built-in table, under its key alone",
         {u16string{0x624B, 0x673A}, u16(""), 0},
         {{a + "total", "1"}, {"shouji", "1"}}},
        {"a touch correction",
         {u16("ab"), u16("ab"), 108},
         {{a + "total", "1"}, {a + "nc_touch_correct", "1"}}},
        {"a word of 65 units leaves the length distribution alone",
         {u16string(65, 'a'), u16string(65, 'a'), 2},
         {{a + "total", "1"}, {a + "nerith", "1"}, {a + "nc_equal_length", "1"}}},
    };
    for (const Case& c : cases) {
        StatisticsFixture fixture;
        fixture.commit(c.commit);
        count_committed_text(fixture.environment);
        EXPECT_EQ(fixture.counters(), c.expected) << c.name;
    }
}

TEST(UsageStatisticsTest, NothingIsCountedWithoutTheSettingACommitOrAUsableAlias) {
    const Commit word = {u16("ab"), u16("ab"), 2};
    struct Case {
        const char* name;
        void (*change)(StatisticsFixture&);
    };
    const Case cases[] = {
        {"statistics off",
         [](StatisticsFixture& f) { f.settings.bools[Environment::kSettingStatistics] = false; }},
        {"no commit flag", [](StatisticsFixture& f) { f.environment.change_flags = 0; }},
        {"empty alias", [](StatisticsFixture& f) { f.environment.statistic_alias.clear(); }},
        // Saved, such a name would empty the whole table at the next load.
        {"alias with a space", [](StatisticsFixture& f) { f.environment.statistic_alias = "zh py"; }},
    };
    for (const Case& c : cases) {
        StatisticsFixture fixture;
        fixture.commit(word);
        c.change(fixture);
        count_committed_text(fixture.environment);
        EXPECT_EQ(fixture.environment.statistic_table->get_count(), 0) << c.name;
    }

    StatisticsFixture keys;
    keys.environment.commit_list->add_key(65);
    keys.environment.set_changed(kChangedCommit);
    count_committed_text(keys.environment);
    EXPECT_EQ(keys.environment.statistic_table->get_count(), 0);
}

TEST(UsageStatisticsTest, AWordOfAnotherDictionaryThanTheMainOneCountsAsMixed) {
    StatisticsFixture f;
    DictionaryEngine main(nullptr, &f.environment);
    DictionaryEngine* engines[] = {&main};
    f.environment.dictionaries = engines;
    f.environment.dictionary_count = 1;
    f.environment.commit_list->add_text_full(u16("ab"), u16("ab"), u16("ab"), 0, 2, 0,
                                             /*source_dictionary=*/0x1234, 0, {});
    f.environment.commit_list->add_text_full(u16("cd"), u16("cd"), u16("cd"), 0, 2, 0, 0, 0, {});
    f.environment.set_changed(kChangedCommit);
    count_committed_text(f.environment);
    EXPECT_EQ(f.environment.statistic_table->get_value("zh_pinyin_nc_mix"), "1");
    EXPECT_EQ(f.environment.statistic_table->get_value("zh_pinyin_total"), "2");
    f.environment.dictionaries = nullptr;
    f.environment.dictionary_count = 0;
}

TEST(UsageStatisticsTest, CorrectionMatrixStopsAtTheFirstKeyThatIsNoLetterKey) {
    StatisticsFixture f;
    f.environment.statistic_alias = "english_qwerty";
    FakeSurface surface;
    surface.surface_sub_type = 2;
    f.environment.current_surface = &surface;
    FakeCharTraits traits;
    f.environment.current_traits = &traits;
    KeyIdRegistry& keys = *f.environment.key_registry;
    auto key = [&](const char* text, const char* alt) {
        InputRecord record;
        record.code = static_cast<uint32_t>(keys.register_label(KeyLabel(u16(text), u16(alt), u16(""))));
        return record;
    };
    InputRecord digit;
    digit.code = '5';
    // "Sad5x": s exact, w for a (first neighbour), f for d (second neighbour), then a digit.
    f.commit({u16("Sad5x"), u16("Sad5x"), 2, 0,
              {key("s", "ad"), key("w", "ae"), key("f", "gd"), digit, key("x", "zc")}});
    count_committed_text(f.environment);

    const auto counters = f.counters();
    const std::string a = "english_qwerty_";
    EXPECT_EQ(counters.at(a + "nc_correct"), "1");
    EXPECT_EQ(counters.at(a + "nc_correction_length"), f.bucket(2));
    EXPECT_EQ(counters.at(a + "nc_correction_matrix_column1"), f.bucket('w' - 96));
    EXPECT_EQ(counters.at(a + "nc_correction_matrix_column2"), f.bucket('s' - 96));
    EXPECT_EQ(counters.at(a + "nc_correction_matrix_column3"), f.bucket('f' - 96));
}

}  // namespace
