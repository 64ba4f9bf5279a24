#include "core/candidate_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/environment.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/word_holder_fake.h"

// Dictionary results: count words "w0", "w1", ... with the given source.
static std::vector<std::unique_ptr<CandidateItem>> make_words(int count, int source = 1) {
    std::vector<std::unique_ptr<CandidateItem>> words;
    for (int i = 0; i < count; ++i) {
        words.push_back(std::make_unique<CandidateItem>(
            nullptr, u16(("w" + std::to_string(i)).c_str()), source));
    }
    return words;
}

class CandidateListTest : public ::testing::Test {
protected:
    CandidateListTest() { environment.system_config = &config; }

    CandidateList& list() { return *environment.main_candidates; }

    FakeSystemConfig config;
    Environment environment;
};

TEST_F(CandidateListTest, FetchesFifteenItemsAtATime) {
    auto words = make_words(100);
    FakeWordCursor cursor(&words);
    FakeWordCursor end;
    list().set_source(&cursor, &end);
    ASSERT_NE(list().get_item(0), nullptr);
    EXPECT_EQ(list().get_item_count(), 15);
    EXPECT_EQ(cursor.advanced, 15);
    ASSERT_NE(list().get_item(15), nullptr);
    EXPECT_EQ(list().get_item_count(), 30);
    EXPECT_EQ(list().get_item(15)->get_text(), u16("w15"));
}

TEST_F(CandidateListTest, FreshListFetchesToTheEndOfTheBlock) {
    auto words = make_words(100);
    FakeWordCursor cursor(&words);
    FakeWordCursor end;
    list().set_source(&cursor, &end);
    ASSERT_NE(list().get_item(29), nullptr);
    EXPECT_EQ(list().get_item_count(), 30);
    // A short cursor leaves the list short and the cursor at its end.
    auto few = make_words(4);
    FakeWordCursor short_cursor(&few);
    list().clear();
    list().set_source(&short_cursor, &end);
    EXPECT_EQ(list().get_item(7), nullptr);
    EXPECT_EQ(list().get_item_count(), 4);
    EXPECT_TRUE(short_cursor.exhausted());
}

TEST_F(CandidateListTest, RefusedWordsStillAdvanceTheCursor) {
    std::vector<std::unique_ptr<CandidateItem>> words;
    for (int i = 0; i < 20; ++i)
        words.push_back(std::make_unique<CandidateItem>(nullptr, u16("same"), 1));
    FakeWordCursor cursor(&words);
    FakeWordCursor end;
    list().set_source(&cursor, &end);
    EXPECT_EQ(list().get_item(1), nullptr);
    EXPECT_EQ(list().get_item_count(), 1);
    EXPECT_TRUE(cursor.exhausted());
    EXPECT_EQ(cursor.advanced, 20);
}

TEST_F(CandidateListTest, DuplicateOfAWorseGroupTakesTheNewSource) {
    list().add_item(u16("hi"), 1, 0);  // tag group 3
    CandidateItem* added = list().add_item(u16("there"), 4, 1);
    ASSERT_NE(added, nullptr);
    // A shortcut entry (source 111, group 0) with the same text merges into the first item.
    EXPECT_EQ(list().add_keyed_item(u16("h"), u16("hi"), 0), nullptr);
    ASSERT_EQ(list().get_item_count(), 2);
    EXPECT_EQ(list().get_item(0)->get_source(), 111);
    // A worse group does not take over.
    EXPECT_EQ(list().add_item(u16("there"), 103, 0), nullptr);
    EXPECT_EQ(list().get_item(1)->get_source(), 4);
}

TEST_F(CandidateListTest, DuplicateMergeCopiesFlagsAndRanking) {
    std::vector<std::unique_ptr<CandidateItem>> words;
    words.push_back(std::make_unique<CandidateItem>(nullptr, u16("go"), 107));  // group 5
    auto better = std::make_unique<CandidateItem>(nullptr, u16("go"), 4);       // group 2
    better->set_flag1(1);
    better->set_priority(6);
    better->set_aux_int1(33);
    better->set_aux_int2(static_cast<intptr_t>(0x7f0000001000));
    words.push_back(std::move(better));
    FakeWordCursor cursor(&words);
    FakeWordCursor end;
    list().set_source(&cursor, &end);
    list().fetch_until(5);
    ASSERT_EQ(list().get_item_count(), 1);
    const ICandidateItem* item = list().get_item(0);
    EXPECT_EQ(item->get_source(), 4);
    EXPECT_EQ(item->get_flag1(), 1);
    EXPECT_EQ(item->get_priority(), 6);
    EXPECT_EQ(item->get_aux_int1(), 33);
    EXPECT_EQ(item->get_aux_int2(), static_cast<intptr_t>(0x7f0000001000));
}

TEST_F(CandidateListTest, SourceCategoryTableInOrder) {
    struct Row {
        int source;
        uint8_t flag4;
        int category;
    };
    const Row rows[] = {
        {8192, 0, 2},   {12287, 0, 2},  {0x0066, 0, 8}, {0x0077, 0, 8}, {0x0004, 1, 3},
        {0x0004, 0, 2}, {0x006D, 1, 3}, {0x0075, 0, 2}, {0x0000, 0, 9}, {0x0008, 0, 9},
        {0x006C, 0, 9}, {0x006E, 0, 9}, {0x0073, 0, 9}, {0x0001, 0, 2}, {0x0007, 0, 2},
        {0x0003, 0, 3}, {0x0005, 0, 6}, {0x0009, 0, 6}, {0x0067, 0, 1}, {0x0071, 0, 1},
        {0x006F, 0, 4}, {0x0074, 0, 7}, {0x0076, 0, 5}, {0x100B, 0, 2}, {0x000B, 0, 9},
        {0x3066, 0, 8},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(candidate_source_category(row.source, row.flag4), row.category)
            << std::hex << row.source;
    }
}

TEST_F(CandidateListTest, SourceOverrideRulesEveryItem) {
    CandidateItem* item = list().add_item(u16("x"), 3, 0);
    list().set_source_override(108);
    EXPECT_EQ(item->get_source(), 108);
    EXPECT_EQ(item->get_source_category(), 9);
}

TEST_F(CandidateListTest, EmptyPageTable) {
    EXPECT_TRUE(list().is_first_page());
    EXPECT_TRUE(list().is_last_page());
    EXPECT_EQ(list().get_first_index(), 0);
    EXPECT_EQ(list().get_last_index(), CandidateList::kNoIndex);
    EXPECT_EQ(list().sync_page(), 1);
    EXPECT_FALSE(list().page_down());
    EXPECT_FALSE(list().page_up());
}

TEST_F(CandidateListTest, PagingOverAPageTable) {
    for (int i = 0; i < 10; ++i) list().add_item(u16(("c" + std::to_string(i)).c_str()), 1, i);
    list().page_table() = {4, 9};
    EXPECT_EQ(list().get_last_index(), 4);
    ASSERT_TRUE(list().page_down());
    EXPECT_EQ(list().get_page(), 1u);
    EXPECT_EQ(list().get_default_index(), 5);
    EXPECT_EQ(list().get_first_index(), 5);
    EXPECT_FALSE(list().page_down());  // no item 10
    ASSERT_TRUE(list().page_up());
    EXPECT_EQ(list().get_default_index(), 0);
}

TEST_F(CandidateListTest, PageEndAtTheLargestIndexIsTheLastPage) {
    // Page ends come from candidate events; the largest int must not step past itself.
    list().add_item(u16("a"), 1, 0);
    list().page_table() = {INT_MAX, INT_MAX};
    EXPECT_TRUE(list().is_last_page());
    EXPECT_FALSE(list().page_down());
    list().set_page(1);
    EXPECT_EQ(list().get_first_index(), INT_MAX);
    EXPECT_FALSE(list().is_on_current_page(list().get_item(0)));
    list().set_default_index(0);
    EXPECT_EQ(list().sync_page(), 2);
    EXPECT_EQ(list().get_page(), 0u);
}

TEST_F(CandidateListTest, SyncPageFollowsTheDefaultIndex) {
    for (int i = 0; i < 12; ++i) list().add_item(u16(("c" + std::to_string(i)).c_str()), 1, i);
    list().page_table() = {3, 7, 11};
    list().set_default_index(-1);
    EXPECT_EQ(list().sync_page(), 1);
    list().set_default_index(9);
    EXPECT_EQ(list().sync_page(), 3);
    EXPECT_EQ(list().get_page(), 2u);
    list().set_default_index(1);
    EXPECT_EQ(list().sync_page(), 2);
    EXPECT_EQ(list().get_page(), 0u);
    list().set_default_index(2);
    EXPECT_EQ(list().sync_page(), 1);
    list().set_default_index(20);  // past the table
    EXPECT_EQ(list().sync_page(), 3);
    EXPECT_EQ(list().get_page(), 3u);
}

TEST_F(CandidateListTest, ClearDropsFiltersSoTheNextAddInstallsOne) {
    list().add_item(u16("a"), 1, 0);
    list().add_front_item(u16("b"), 103, 0);
    EXPECT_EQ(list().get_filter_count(), 2u);
    list().set_visible(1);
    list().clear();
    EXPECT_EQ(list().get_filter_count(), 0u);
    EXPECT_TRUE(list().is_visible());
    EXPECT_EQ(list().get_default_index(), -1);
    list().add_shortcut_entry(u16("k"), u16("v"), 0);
    EXPECT_EQ(list().get_filter_count(), 0u);
    list().add_item(u16("a"), 1, 0);
    EXPECT_EQ(list().get_filter_count(), 1u);
    EXPECT_EQ(list().add_item(u16("a"), 1, 0), nullptr);
}

TEST_F(CandidateListTest, AddersFillTheirFields) {
    CandidateItem* spelled = list().add_spelled_item(u16("word"), u16("wd"), u16("w d "), 0);
    EXPECT_EQ(spelled->get_source(), 118);
    EXPECT_EQ(spelled->get_aux_text1(), u16("wd"));
    EXPECT_EQ(spelled->get_aux_text2(), u16("w d "));
    EXPECT_EQ(spelled->get_input_length(), 2);
    CandidateItem* learned = list().add_learned_item(u16("lw"), u16("l"), 3, 99);
    EXPECT_EQ(learned->get_source(), 117);
    EXPECT_EQ(learned->get_flag4(), 1);
    EXPECT_EQ(learned->get_prediction(), u16("lw"));
    EXPECT_EQ(learned->get_aux_text3(), u16("l"));
    EXPECT_EQ(learned->get_extra(), 3);
    EXPECT_EQ(learned->get_input_length(), 0);
    EXPECT_EQ(list().index_of(learned), 1);  // position clamped to the count
    CandidateItem* dialect = list().add_dialect_item(u16("dw"), u16("w"), 2, 0);
    EXPECT_EQ(dialect->get_source(), 110);
    EXPECT_EQ(dialect->get_flag4(), 0);
    EXPECT_EQ(list().index_of(dialect), 0);
    CandidateItem* keyed = list().add_keyed_item(u16("k"), u16("phrase"), 0);
    EXPECT_EQ(keyed->get_input(), u16("k"));
    EXPECT_EQ(keyed->get_prediction(), u16("phrase"));
    EXPECT_EQ(keyed->get_input_length(), 1);
}

TEST_F(CandidateListTest, ItemStateShowsDefaultFocusAndPage) {
    int focus_values[] = {2};
    std::vector<int> focus(focus_values, focus_values + 1);
    CandidateItem* first = list().add_item(u16("a"), 1, 0);
    CandidateItem* second = list().add_item(u16("b"), 1, 1);
    list().set_default_index(0);
    // No page table: every item is on the page.
    EXPECT_EQ(first->get_state(), 1);
    EXPECT_EQ(second->get_state(), 0);
    config.numkey = true;
    EXPECT_EQ(first->get_state(), 5);
    config.numkey = false;
    environment.focus_stack = &focus;
    EXPECT_EQ(first->get_state(), 7);
    EXPECT_EQ(second->get_state(), 4);
    list().page_table() = {0, 1};
    EXPECT_EQ(second->get_state(), 0);  // on page 1, the list shows page 0
    environment.focus_stack = nullptr;
}
