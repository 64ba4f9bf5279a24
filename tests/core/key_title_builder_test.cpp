#include "core/key_title_builder.h"

#include <gtest/gtest.h>

#include "core/environment.h"
#include "core/script_api/i_surface.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/script_fakes.h"
#include "support/core_fakes/tri_status_fake.h"

class KeyTitleBuilderTest : public ::testing::Test {
protected:
    KeyTitleBuilderTest() {
        environment.current_traits = &traits;
        environment.tri_status = &tri_status;
        key.titles[ISoftKeyScript::kMainTitle] = u16("a");
        key.titles[ISoftKeyScript::kAltTitle] = u16("Alt");
        key.titles[ISoftKeyScript::kLeftTitle] = u16("Left");
        key.titles[ISoftKeyScript::kRightTitle] = u16("Right");
    }

    PreviewInfo fill(int mode) {
        PreviewInfo record;
        KeyTitleBuilder(&environment, &key, mode).fill(record);
        return record;
    }

    FakeCharTraits traits;
    FixedTriStatus tri_status;
    FakeSoftKey key;
    Environment environment;
};

TEST_F(KeyTitleBuilderTest, DisplayModes) {
    struct Row {
        int mode;
        const char* text1;
        const char* text3;
        const char* text4;
        uint32_t flags;
    };
    const Row rows[] = {
        {0, "a", "Left", "Right", 0xD},
        {4, "a", "Left", "Right", 0xD},
        {5, "Alt", "", "", 1},
        {10, "Alt", "", "", 1},
        {11, "Alt", "", "", 1},
        {6, "Left", "", "", 1},
        {8, "Left", "", "", 1},
        {7, "Right", "", "", 1},
        {9, "Right", "", "", 1},
        {1, "", "", "", 0},
        {12, "", "", "", 0},
    };
    for (const Row& row : rows) {
        PreviewInfo record = fill(row.mode);
        EXPECT_EQ(record.text1, u16(row.text1)) << row.mode;
        EXPECT_EQ(record.text3, u16(row.text3)) << row.mode;
        EXPECT_EQ(record.text4, u16(row.text4)) << row.mode;
        EXPECT_EQ(record.flags, row.flags) << row.mode;
        EXPECT_TRUE(record.text2.empty());
    }
}

TEST_F(KeyTitleBuilderTest, ShiftTitleAloneAndUnconverted) {
    key.titles[ISoftKeyScript::kShiftTitle] = u16("Sh");
    tri_status.statuses[0] = 3;
    PreviewInfo record = fill(4);
    EXPECT_EQ(record.text1, u16("Sh"));
    EXPECT_EQ(record.flags, 1u);
    EXPECT_TRUE(record.text3.empty());
}

TEST_F(KeyTitleBuilderTest, CaseFollowsStatusZeroInConvertingModes) {
    tri_status.statuses[0] = 3;
    EXPECT_EQ(fill(8).text1, u16("left"));
    EXPECT_EQ(fill(0).text3, u16("Left"));  // mode 0 never converts
    tri_status.statuses[0] = 1;
    EXPECT_EQ(fill(9).text1, u16("RIGHT"));
    EXPECT_EQ(fill(4).text1, u16("A"));
    tri_status.statuses[0] = 2;
    EXPECT_EQ(fill(9).text1, u16("Right"));
    environment.tri_status = nullptr;
    EXPECT_EQ(fill(8).text1, u16("Left"));
}

TEST_F(KeyTitleBuilderTest, KeyWithoutTitlesLeavesTheRecord) {
    FakeSoftKey bare;
    PreviewInfo record;
    record.text1 = u16("keep");
    KeyTitleBuilder(&environment, &bare, 0).fill(record);
    EXPECT_EQ(record.text1, u16("keep"));
    EXPECT_EQ(record.flags, 0u);
}
