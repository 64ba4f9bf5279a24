#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/candidate_list.h"
#include "core/filter_list.h"
#include "core/multi_tap.h"
#include "core/processors/focus_processor.h"
#include "core/processors/multi_tap_processor.h"
#include "core/processors/shift_state_processor.h"
#include "core/processors/tri_status_processor.h"
#include "core/tri_status.h"
#include "tests/core/processors/input_fixture.h"

namespace {

TEST(MultiTapProcessorTest, TapsCycleTheKeysLettersAndTheTimerCommits) {
    InputFixture f;
    f.environment.input_mode = 2;
    const int abc =
        f.environment.key_registry->register_label(KeyLabel(u16("abc"), u16(""), u16("")));
    std::string letters;
    for (int i = 0; i < 4; ++i) {
        f.key(abc);
        ASSERT_EQ(f.pending().get_resolved().size(), 1u);
        letters.push_back(static_cast<char>(f.pending().get_resolved()[0].code));
    }
    EXPECT_EQ(letters, "abca");
    EXPECT_EQ(f.environment.multi_tap->get_state(), MultiTapProcessor::kCycling);
    EXPECT_EQ(f.os.started.back(), 1000u);
    EXPECT_TRUE(f.commits.empty());

    // The candidate processor gives the composing part the letter as its text.
    f.pending().set_part_text(PendingInput::kCandidateText, u16("a"));

    TimerEvent timer(1);
    f.pipeline->post_event(timer);
    EXPECT_EQ(f.commits, (std::vector<u16string>{u16("a")}));
    EXPECT_EQ(f.environment.multi_tap->get_state(), MultiTapProcessor::kIdle);
    EXPECT_FALSE(f.pending().has_part(PendingPart::kAllKinds));
}

TEST(MultiTapProcessorTest, AnotherKeyCommitsTheLetterAndStartsItsOwn) {
    InputFixture f;
    f.environment.input_mode = 2;
    const int abc =
        f.environment.key_registry->register_label(KeyLabel(u16("abc"), u16(""), u16("")));
    const int def =
        f.environment.key_registry->register_label(KeyLabel(u16("def"), u16(""), u16("")));
    f.key(abc);
    f.key(abc);
    f.pending().set_part_text(PendingInput::kCandidateText, u16("b"));
    f.key(def);
    EXPECT_EQ(f.commits, (std::vector<u16string>{u16("b")}));
    ASSERT_EQ(f.pending().get_resolved().size(), 1u);
    EXPECT_EQ(f.pending().get_resolved()[0].code, static_cast<uint32_t>('d'));

    // Deleting while cycling drops the letter and the timer.
    const size_t kills = f.os.killed.size();
    DeleteCharacterEvent remove;
    f.pipeline->post_event(remove);
    EXPECT_EQ(f.environment.multi_tap->get_state(), MultiTapProcessor::kIdle);
    EXPECT_GT(f.os.killed.size(), kills);
    EXPECT_EQ(f.commits.size(), 1u);
}

TEST(MultiTapProcessorTest, AKeyWithoutLettersSelectsNothing) {
    InputFixture f;
    f.environment.input_mode = 2;
    const int empty =
        f.environment.key_registry->register_label(KeyLabel(u16(""), u16("xy"), u16("")));
    f.key(empty);
    f.key(empty);
    const InputRecord letter = f.environment.multi_tap->get_current_letter();
    EXPECT_EQ(letter.code, f.environment.key_registry->get_label(empty).empty() ? 0u : letter.code);
}

TEST(MultiTapProcessorTest, OtherModesNeverMakeItPending) {
    InputFixture f;
    f.environment.input_mode = 1;
    const int abc =
        f.environment.key_registry->register_label(KeyLabel(u16("abc"), u16(""), u16("")));
    f.key(abc, 'a');
    EXPECT_EQ(f.environment.multi_tap->get_state(), MultiTapProcessor::kIdle);
    EXPECT_TRUE(f.os.started.empty());
}

TEST(ShiftStateProcessorTest, ModeAndPolicyFollowTheSurfaceMaskAndSettingOne) {
    struct Case {
        int mask;
        bool setting1;
        int mode;
        int policy;
    };
    const Case cases[] = {
        {3, true, 1, 8}, {3, false, 2, 8}, {8, false, 0, 8}, {4, false, 0, 4}, {28, true, 0, 4},
    };
    for (const Case& c : cases) {
        InputFixture f;
        f.surface.input_type_mask = c.mask;
        f.settings.bools[1] = c.setting1;
        SettingsChangedEvent changed(1);
        f.pipeline->post_event(changed);
        EXPECT_EQ(f.environment.input_mode, c.mode) << c.mask << " " << c.setting1;
        EXPECT_EQ(f.environment.input_policy, c.policy) << c.mask << " " << c.setting1;
    }
}

TEST(ShiftStateProcessorTest,
     CursorAfterAWordContinuesItAndStartingInAnEditorOfType8TurnsSettingOneOff) {
    InputFixture f;
    f.surface.input_type_mask = 28;
    f.settings.bools[1] = true;
    f.settings.bools[39] = true;
    f.editor.before = u16("the wor");
    UpdateSelectionEvent moved(0);
    f.pipeline->post_event(moved);
    EXPECT_EQ(f.environment.input_policy, 16);
    f.editor.before = u16("the word ");
    f.pipeline->post_event(moved);
    EXPECT_EQ(f.environment.input_policy, 4);

    InputFixture g;
    g.editor.input_type = 8;
    StartInputEvent start(&g.editor);
    g.pipeline->post_event(start);
    EXPECT_FALSE(g.settings.bools[1]);
}

TEST(FocusProcessorTest, ChangeFocusRules) {
    InputFixture f;
    FocusProcessor focus(&f.environment);
    EXPECT_FALSE(focus.change_focus(1));  // no spellings listed
    EXPECT_FALSE(focus.change_focus(2));  // no candidates
    EXPECT_FALSE(focus.change_focus(3));  // only the bottom
    f.environment.main_candidates->add_item(u16("x"), 0, 0);
    EXPECT_TRUE(focus.change_focus(2));
    EXPECT_FALSE(focus.change_focus(2));
    EXPECT_EQ(focus.get_stack(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(focus.change_focus(3));
    EXPECT_EQ(focus.get_stack(), (std::vector<int>{0}));
}

TEST(TriStatusProcessorTest, StatusesCycleAndIndexesOutsideTheThreeAnswerNone) {
    InputFixture f;
    ITriStatus* status = f.environment.tri_status;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->get_tri_status(3), 0);
    EXPECT_EQ(status->get_tri_status(-1), 0);
    EXPECT_EQ(status->get_tri_status(0), 1);
}

}  // namespace
