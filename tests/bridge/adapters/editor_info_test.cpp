#include "bridge/adapters/editor_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

using kvtest::call_count;
using kvtest::call_void;
using kvtest::jni_env;

namespace {

struct Host {
    jobject marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
    jobject editor = kvtest::new_object("com/quenlo/inkwarden5/engine/Editor");

    void attach_editor() {
        call_void(marovia, "setEditor", "(Lcom/quenlo/inkwarden5/engine/Editor;)V", editor);
    }
    // Java strings from UTF-16 units, so that any unit can be tested.
    void set_text(const char* setter, const u16string& text) {
        call_void(editor, setter, "(Ljava/lang/String;)V", java_u16(text));
    }
    static jstring java_u16(const u16string& text) {
        return jni_env()->NewString(text.data(), static_cast<jsize>(text.size()));
    }
};

u16string units(const char* ascii) { return u16string(ascii, ascii + strlen(ascii)); }

TEST(EditorInfoTest, TextAroundTheCursorIsCutToNAndTerminated) {
    struct Row {
        const char* what;
        u16string text;
        int n;
        int answer;
        u16string copied;
    };
    const Row rows[] = {
        {"longer than n", units("hello world"), 5, 5, units("hello")},
        {"shorter than n", units("hi"), 10, 2, units("hi")},
        {"empty", u16string(), 4, 0, u16string()},
        {"n of zero", units("abc"), 0, 0, u16string()},
        {"surrogates and a zero unit", u16string{0xD83D, 0xDE00, 0, 'x'}, 4, 4,
         u16string{0xD83D, 0xDE00, 0, 'x'}},
    };
    for (const char* setter : {"setTextBefore", "setTextAfter"}) {
        for (const Row& row : rows) {
            Host host;
            host.attach_editor();
            host.set_text(setter, row.text);
            EditorInfo editor(jni_env(), host.marovia);
            unsigned short buf[16];
            std::fill(std::begin(buf), std::end(buf), 0x7777);
            int answer = setter[7] == 'B' ? editor.get_text_before_cursor(row.n, buf)
                                          : editor.get_text_after_cursor(row.n, buf);
            EXPECT_EQ(answer, row.answer) << setter << ": " << row.what;
            EXPECT_EQ(u16string(buf, buf + answer), row.copied) << setter << ": " << row.what;
            EXPECT_EQ(buf[answer], 0) << setter << ": " << row.what;
            EXPECT_EQ(buf[answer + 1], 0x7777) << setter << ": " << row.what;
        }
    }
}

TEST(EditorInfoTest, WithoutAnEditorNothingIsWritten) {
    Host host;
    EditorInfo editor(jni_env(), host.marovia);
    unsigned short buf[4] = {9, 9, 9, 9};
    EXPECT_EQ(editor.get_text_before_cursor(3, buf), 0);
    EXPECT_EQ(editor.get_text_after_cursor(3, buf), 0);
    EXPECT_EQ(editor.get_current_cursor(), 0);
    EXPECT_EQ(buf[0], 9);
    EXPECT_EQ(call_count(host.marovia, "getEditor"), 3);
}

TEST(EditorInfoTest, AnEditorWithoutTextAnswersMinusOne) {
    Host host;
    host.attach_editor();
    call_void(host.editor, "setTextBefore", "(Ljava/lang/String;)V", static_cast<jobject>(nullptr));
    EditorInfo editor(jni_env(), host.marovia);
    unsigned short buf[4] = {9, 9, 9, 9};
    EXPECT_EQ(editor.get_text_before_cursor(3, buf), -1);
    EXPECT_EQ(buf[0], 9);
    EXPECT_EQ(kvtest::recorded_calls(host.editor),
              std::vector<std::string>{"getTextBeforeCursor(3)"});
}

TEST(EditorInfoTest, CursorComesFromTheEditorAndStartValuesFromUpdateAll) {
    Host host;
    host.attach_editor();
    call_void(host.editor, "setCurrentCursor", "(I)V", 0x3000);
    EditorInfo editor(jni_env(), host.marovia);
    EXPECT_EQ(editor.get_current_cursor(), 0x3000);
    EXPECT_EQ(editor.get_cursor_caps_mode(), 0);
    EXPECT_EQ(editor.get_input_type(), 0);
    editor.update_all(0x2000, 0x21);
    EXPECT_EQ(editor.get_cursor_caps_mode(), 0x2000);
    EXPECT_EQ(editor.get_input_type(), 0x21);
    EXPECT_TRUE(editor.get_allow_chars().empty());
    EXPECT_EQ(editor.get_char_limit(), 0);
    EXPECT_EQ(editor.get_text_length(), 0);
}

}  // namespace
