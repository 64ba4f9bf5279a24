#include "core/filter_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/environment.h"
#include "support/core_fakes/host_fakes.h"

static std::vector<u16string> texts(const FilterList& list) {
    std::vector<u16string> result;
    for (int i = 0; i < list.get_size(); ++i) result.push_back(list.get_item(i)->get_text());
    return result;
}

TEST(FilterList, SortsLongerFirstThenByFirstDifferingUnit) {
    FilterList list(FilterList::kSpellings, nullptr);
    const char* inputs[] = {"abcd", "abcde", "abc", "abca", "zz"};
    for (const char* text : inputs) list.add_unique(u16(text));
    list.sort();
    EXPECT_EQ(texts(list), (std::vector<u16string>{u16("abcde"), u16("abca"), u16("abcd"),
                                                   u16("abc"), u16("zz")}));
}

TEST(FilterList, AddUniqueKeepsOneItemPerText) {
    FilterList list(FilterList::kSpellings, nullptr);
    list.add_unique(u16("ni"));
    list.add_unique(u16("ni"));
    EXPECT_EQ(list.get_size(), 1);
    EXPECT_EQ(list.get_item(0)->get_list_kind(), FilterList::kSpellings);
}

TEST(FilterList, ResetActiveModes) {
    FilterList list(FilterList::kCorrections, nullptr);
    for (const char* text : {"a", "b", "c"}) list.add_unique(u16(text));
    EXPECT_EQ(list.reset_active(1), 1);
    EXPECT_EQ(list.get_active_index(), 0);
    list.set_active_index(1);
    list.reset_active(1);
    EXPECT_EQ(list.get_active_index(), 1);
    list.set_active_index(7);
    list.reset_active(1);
    EXPECT_EQ(list.get_active_index(), 0);
    list.reset_active(2);
    EXPECT_EQ(list.get_active_index(), 0);
    list.reset_active(0);
    EXPECT_EQ(list.get_active_index(), -1);
    EXPECT_EQ(list.get_active_item(), nullptr);
}

TEST(FilterList, ItemsOutOfRangeAreNull) {
    FilterList list(FilterList::kHandwriting, nullptr);
    list.add_unique(u16("x"));
    EXPECT_EQ(list.get_item(1), nullptr);
    EXPECT_EQ(list.get_item(-1), nullptr);
    list.set_active_index(5);
    EXPECT_EQ(list.get_active_item(), nullptr);
}

TEST(FilterList, ActiveItemStateFollowsTheFocus) {
    Environment environment;
    std::vector<int> focus{1};
    FilterList list(FilterList::kSpellings, &environment);
    list.add_unique(u16("a"));
    list.add_unique(u16("b"));
    list.set_active_item(list.get_item(1));
    EXPECT_EQ(list.get_active_index(), 1);
    EXPECT_EQ(list.get_item(1)->get_state(), 1);
    EXPECT_EQ(list.get_item(0)->get_state(), 0);
    environment.focus_stack = &focus;
    EXPECT_EQ(list.get_item(1)->get_state(), 3);
    environment.focus_stack = nullptr;
    FilterItem detached(u16("a"), nullptr);
    EXPECT_EQ(detached.get_state(), 0);
    EXPECT_EQ(detached.get_list_kind(), 0);
}

TEST(FilterList, SnapshotEqualityAndOwnership) {
    FilterList list(FilterList::kSpellings, nullptr);
    list.add_unique(u16("a"));
    list.add_unique(u16("b"));
    FilterList snapshot(list);
    EXPECT_TRUE(snapshot.equals(list));
    EXPECT_EQ(snapshot.get_item(0)->get_owner(), &snapshot);
    list.set_active_index(0);
    EXPECT_TRUE(snapshot.differs(list));
    snapshot = list;
    EXPECT_TRUE(snapshot.equals(list));
    list.clear();
    EXPECT_TRUE(snapshot.differs(list));
    EXPECT_EQ(list.get_active_index(), -1);
    FilterList other_kind(FilterList::kCorrections, nullptr);
    FilterList empty(FilterList::kSpellings, nullptr);
    EXPECT_TRUE(other_kind.differs(empty));
}
