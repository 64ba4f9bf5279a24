#include "core/editor_context.h"

#include <gtest/gtest.h>

#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/environment.h"
#include "core/ranged_text.h"
#include "support/core_fakes/host_fakes.h"

class EditorContextTest : public ::testing::Test {
protected:
    EditorContextTest() {
        config.internal_editor = true;
        environment.system_config = &config;
        context().set_editor(&editor);
    }

    EditorContext& context() { return *environment.editor_context; }

    u16string before(int n = 100) {
        unsigned short buffer[128] = {};
        int count = context().get_text_before_cursor(n, buffer);
        if (count < 0) return u16("<fail>");
        return u16string(buffer, buffer + count);
    }

    u16string after(int n = 100) {
        unsigned short buffer[128] = {};
        int count = context().get_text_after_cursor(n, buffer);
        if (count < 0) return u16("<fail>");
        return u16string(buffer, buffer + count);
    }

    FakeSystemConfig config;
    FakeEditor editor;
    Environment environment;
};

TEST_F(EditorContextTest, CommittedTextIsAnsweredWithoutAHostCall) {
    editor.before = u16("x");
    EXPECT_EQ(before(), u16("x"));
    const int calls = editor.text_calls;
    environment.commit_list->add_text(u16("abc"), 1);
    environment.set_changed(kChangedCommit);
    context().update();
    unsigned short buffer[16] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(context().get_text_before_cursor(10, buffer), 4);
    EXPECT_EQ(u16string(buffer, buffer + 4), u16("xabc"));
    EXPECT_EQ(buffer[4], 0);
    EXPECT_EQ(editor.text_calls, calls);
    EXPECT_EQ(before(2), u16("bc"));
}

TEST_F(EditorContextTest, DeleteKeyRemovesAUnitOrOnlyThePending) {
    editor.before = u16("abc");
    ASSERT_TRUE(context().reload());
    context().on_commit_key(kKeyDeleteBefore);
    EXPECT_EQ(before(), u16("ab"));
    // A composing text of two units shown in the editor is pending.
    RangedText composing;
    composing.set_text(u16("xy"));
    composing.add_range({0, 2, 1});
    context().on_inline_changed(composing);
    EXPECT_EQ(before(), u16("abxy"));
    EXPECT_EQ(context().get_pending_before(), 2u);
    context().on_commit_key(kKeyDeleteBefore);
    EXPECT_EQ(before(), u16("ab"));
    EXPECT_EQ(context().get_pending_before(), 0u);
}

TEST_F(EditorContextTest, SpaceKeyThenWordStartCapitals) {
    editor.before = u16("hi");
    editor.caps_mode = 2;
    EXPECT_EQ(context().get_current_cursor(), 0);
    context().on_commit_key(kKeySpace);
    EXPECT_EQ(before(), u16("hi "));
    EXPECT_EQ(context().get_current_cursor(), 1);
}

TEST_F(EditorContextTest, SentenceCapitalsRule) {
    struct Row {
        const char* text;
        int expected;
    };
    const Row rows[] = {
        {"word. ", 2},  {"e.g. ", 0}, {"word.", 0},     {"why? ", 2},  {"no!\t", 2},
        {"", 2},        {"  \t ", 2}, {"line\n", 2},    {"line\r", 2}, {"word ", 0},
        {"a.b 9. ", 2}, {"x. ", 2},   {"at.home. ", 0},
    };
    editor.caps_mode = 3;
    for (const Row& row : rows) {
        editor.before = u16(row.text);
        context().invalidate();
        EXPECT_EQ(context().get_current_cursor(), row.expected) << '"' << row.text << '"';
    }
    editor.caps_mode = 1;
    EXPECT_EQ(context().get_current_cursor(), 0);
}

TEST_F(EditorContextTest, MirrorHoldsAtMostAHundredUnitsEachWay) {
    editor.before = u16string(150, 'a');
    editor.after = u16string(150, 'b');
    EXPECT_EQ(before(120).size(), 100u);
    EXPECT_EQ(after(120).size(), 100u);
    context().on_commit_text(u16("z"));
    u16string text = before();
    EXPECT_EQ(text.size(), 100u);
    EXPECT_EQ(text.back(), 'z');
}

TEST_F(EditorContextTest, HostEditorAnswersWhenTheInternalEditorIsOff) {
    config.internal_editor = false;
    editor.before = u16("abc");
    editor.cursor_answer = 9;
    EXPECT_EQ(before(), u16("abc"));
    EXPECT_EQ(context().get_current_cursor(), 9);
    EXPECT_FALSE(context().is_loaded());
    editor.before = u16("abcd");
    EXPECT_EQ(before(), u16("abcd"));
}

TEST_F(EditorContextTest, FailedLoadAnswersMinusOneAndRetries) {
    editor.fail = true;
    EXPECT_EQ(before(), u16("<fail>"));
    EXPECT_EQ(context().get_current_cursor(), 0);
    EXPECT_FALSE(context().is_loaded());
    editor.fail = false;
    editor.before = u16("ok");
    EXPECT_EQ(before(), u16("ok"));
}

TEST_F(EditorContextTest, DroppedFlagClearsPendingWithoutRemoving) {
    editor.before = u16("ab");
    ASSERT_TRUE(context().reload());
    RangedText composing;
    composing.set_text(u16("cd"));
    composing.add_range({0, 2, 1});
    context().on_inline_changed(composing);
    environment.set_changed(kChangedDropped);
    context().update();
    EXPECT_EQ(context().get_pending_before(), 0u);
    EXPECT_EQ(before(), u16("abcd"));
}

TEST_F(EditorContextTest, ShownInlineTextIsSplitAroundTheCursor) {
    editor.before = u16("wo");
    editor.after = u16("rd!");
    ASSERT_TRUE(context().reload());
    // First: a composing text that replaces nothing.
    RangedText composing;
    composing.set_text(u16("x"));
    composing.add_range({0, 1, 1});
    context().on_inline_changed(composing);
    // Then the word around the cursor shown as style-5 text: two units before, two after.
    RangedText shown;
    shown.set_text(u16("word"));
    shown.add_range({0, 4, 5});
    shown.set_erase_before(2);
    shown.set_erase_after(2);
    context().on_inline_changed(shown);
    EXPECT_EQ(before(), u16("wowo"));
    EXPECT_EQ(after(), u16("rdrd!"));
    EXPECT_EQ(context().get_pending_before(), 2u);
    EXPECT_EQ(context().get_pending_after(), 2u);
}

TEST_F(EditorContextTest, ForwardedQuestions) {
    editor.allowed = u16("0123456789");
    editor.char_limit = 5;
    editor.text_length = 3;
    editor.input_type = 2;
    EXPECT_EQ(context().get_allow_chars(), u16("0123456789"));
    EXPECT_EQ(context().get_char_limit(), 5);
    EXPECT_EQ(context().get_text_length(), 3);
    EXPECT_EQ(context().get_input_type(), 2);
}

TEST(TextRing, PushFrontDropsTheNewestWhenFull) {
    TextRing ring;
    for (int i = 0; i < 100; ++i) ring.push_back(static_cast<uint16_t>(i));
    ring.push_front(500);
    EXPECT_EQ(ring.size(), 100u);
    EXPECT_EQ(ring.at(0), 500);
    EXPECT_EQ(ring.at(99), 98);
    ring.pop_front();
    ring.pop_back();
    EXPECT_EQ(ring.at(0), 0);
    EXPECT_EQ(ring.size(), 98u);
    ring.clear();
    ring.pop_back();
    EXPECT_TRUE(ring.empty());
}
