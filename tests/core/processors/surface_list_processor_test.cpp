// The tabs of the shown panel's group over the real pipeline and script host, and a tab chosen
// through the driver switching the surface.
#include "core/processors/surface_list_processor.h"

#include <gtest/gtest.h>

#include "core/operations/operations.h"
#include "core/surface_list.h"
#include "surface_fixture.h"

namespace {

std::string codes_of(const SurfaceList* list) {
    std::string codes;
    for (int i = 0; list != nullptr && i < list->get_size(); ++i) {
        if (!codes.empty()) codes += " ";
        codes += list->get_item(i)->get_code();
    }
    return codes;
}

// Two keyboards and the panels beside each.
std::vector<SurfaceSpec> two_groups() {
    return {{"qwerty", 1}, {"hard", 5},  {"digits", 2}, {"symbols", 2},
            {"off", 2},    {"emoji", 6}, {"kaomoji", 6}};
}

TEST(SurfaceListProcessorTest, ListsThePanelsBesideTheKeyboard) {
    SurfaceFixture fx;
    fx.language(two_groups());
    fx.settings.disabled = {"off", "kaomoji"};
    fx.start();
    EXPECT_EQ(fx.env.surface_list->get_size(), 0);  // a keyboard: the empty list

    fx.switch_to("symbols");
    EXPECT_EQ(codes_of(fx.env.surface_list), "digits symbols");
    EXPECT_EQ(fx.env.surface_list->get_active_item()->get_code(), "symbols");
    EXPECT_EQ(fx.env.surface_list->get_item(0)->get_text(), u16("digits tab"));
    EXPECT_NE(fx.env.get_changed() & kChangedSurfaceList, 0u);

    // A switched-off panel is listed while it is shown.
    fx.switch_to("off");
    EXPECT_EQ(codes_of(fx.env.surface_list), "digits symbols off");
    EXPECT_EQ(fx.env.surface_list->get_active_item()->get_code(), "off");

    // The hardware keyboard's panels are group 6.
    fx.switch_to("hard");
    EXPECT_EQ(fx.env.surface_list->get_size(), 0);
    fx.switch_to("kaomoji");
    EXPECT_EQ(codes_of(fx.env.surface_list), "emoji kaomoji");
    EXPECT_EQ(fx.env.surface_list->get_active_item()->get_code(), "kaomoji");
}

TEST(SurfaceListProcessorTest, PanelOutsideTheListedGroupHasNoActiveItem) {
    SurfaceFixture fx;
    fx.language(two_groups());
    fx.start();
    fx.switch_to("emoji");  // a group-6 panel over a type-1 keyboard: group 2 is listed
    const SurfaceList* list = fx.env.surface_list;
    EXPECT_EQ(codes_of(list), "digits symbols off");
    EXPECT_EQ(list->get_active_index(), list->get_size());
    EXPECT_EQ(list->get_active_item(), nullptr);
}

TEST(SurfaceListProcessorTest, EmptyListIsAnnouncedOnceWithoutASurface) {
    SurfaceFixture fx;
    fx.language(two_groups());
    fx.start();
    fx.switch_to("digits");
    fx.switch_to("qwerty");  // back on a keyboard: the empty list, announced every time
    EXPECT_NE(fx.env.get_changed() & kChangedSurfaceList, 0u);
    fx.switch_to("qwerty");
    EXPECT_NE(fx.env.get_changed() & kChangedSurfaceList, 0u);

    fx.switch_to("digits");
    FinishInputEvent finish;
    fx.post(finish);
    EXPECT_EQ(fx.env.current_surface, nullptr);
    EXPECT_EQ(fx.env.surface_list->get_size(), 0);
    EXPECT_NE(fx.env.get_changed() & kChangedSurfaceList, 0u);
    fx.env.input_started = 0;
    FinishInputViewEvent view;  // reported again without a surface: nothing new to announce
    fx.post(view);
    EXPECT_EQ(fx.env.get_changed() & kChangedSurfaceList, 0u);
}

TEST(SurfaceListProcessorTest, TabSwitchesTheSurface) {
    SurfaceFixture fx;
    fx.language(two_groups());
    fx.start();
    fx.switch_to("digits");
    const SurfaceListItem* symbols = fx.env.surface_list->get_item(1);
    TabOperation other_value(symbols, 1);
    fx.driver->process_operation(&other_value);
    EXPECT_EQ(fx.current_id(), "digits");

    TabOperation tab(symbols, 0);
    fx.driver->process_operation(&tab);
    EXPECT_EQ(fx.current_id(), "symbols");
    EXPECT_EQ(fx.env.surface_list->get_active_item()->get_code(), "symbols");
    // An item of no list of the core names nothing.
    SurfaceListItem stray(u16("digits"), "digits", nullptr);
    TabOperation stale(&stray, 0);
    fx.driver->process_operation(&stale);
    EXPECT_EQ(fx.current_id(), "symbols");
}

}  // namespace
