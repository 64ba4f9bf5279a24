// The surface list: items by index, the active item by code, and indexes outside the list.
#include "core/surface_list.h"

#include <gtest/gtest.h>

#include "support/core_fakes/host_fakes.h"

namespace {

TEST(SurfaceListTest, IndexesOutsideTheListGiveNoItem) {
    SurfaceList list;
    EXPECT_EQ(list.get_item(0), nullptr);
    EXPECT_EQ(list.get_active_item(), nullptr);  // active index 0 of an empty list
    list.add(u16("Digits"), "digits");
    list.add(u16("Symbols"), "symbols");
    for (int index : {-1, -2147483647 - 1, 2, 3, 2147483647}) {
        EXPECT_EQ(list.get_item(index), nullptr) << index;
    }
    ASSERT_NE(list.get_item(1), nullptr);
    EXPECT_EQ(list.get_item(1)->get_code(), "symbols");
    EXPECT_EQ(list.get_item(1)->get_text(), u16("Symbols"));
}

TEST(SurfaceListTest, ChooseByCodeMovesTheActiveItem) {
    SurfaceList list;
    list.add(u16("Digits"), "digits");
    list.add(u16("Symbols"), "symbols");
    list.add(u16("Symbols again"), "symbols");
    EXPECT_TRUE(list.get_item(0)->is_active());  // index 0 from the start
    list.choose_by_code("symbols");
    EXPECT_EQ(list.get_active_index(), 1);
    EXPECT_TRUE(list.get_item(1)->is_active());
    EXPECT_FALSE(list.get_item(2)->is_active());
    list.choose_by_code("Symbols");  // byte for byte
    EXPECT_EQ(list.get_active_index(), list.get_size());
    EXPECT_EQ(list.get_active_item(), nullptr);
    for (int i = 0; i < list.get_size(); ++i) EXPECT_FALSE(list.get_item(i)->is_active());
}

TEST(SurfaceListTest, ItemWithoutOwnerIsNeverActive) {
    SurfaceListItem item(u16("Digits"), "digits", nullptr);
    EXPECT_FALSE(item.is_active());
    SurfaceList list;
    EXPECT_EQ(list.index_of(&item), -1);
}

}  // namespace
