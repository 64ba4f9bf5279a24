// keyvane::IEditorInfo over the host: the editor comes from Marovia.getEditor() at each call,
// since the host replaces it as the user moves between text fields.
#pragma once

#include <jni.h>

#include "interfaces/editor_info.h"
#include "core/u16string.h"

class EditorInfo : public keyvane::IEditorInfo {
public:
    // marovia: the host's Marovia object.
    EditorInfo(JNIEnv* env, jobject marovia);
    ~EditorInfo() override;
    EditorInfo(const EditorInfo&) = delete;
    EditorInfo& operator=(const EditorInfo&) = delete;

    int get_cursor_caps_mode() override { return caps_mode_; }
    int get_current_cursor() override;
    int get_input_type() override { return input_type_; }
    int get_text_before_cursor(int n, unsigned short* buf) override;
    int get_text_after_cursor(int n, unsigned short* buf) override;
    const u16string& get_allow_chars() override { return allow_chars_; }
    int get_char_limit() override { return 0; }
    int get_text_length() override { return 0; }

    // The values the host gave when input or the input view started.
    void update_all(int caps_mode, int input_type);

private:
    jobject get_editor();
    int editor_text(jmethodID method, const char* what, int n, unsigned short* buf);

    jmethodID get_text_before_cursor_;
    jmethodID get_text_after_cursor_;
    jmethodID get_editor_;
    jmethodID get_current_cursor_;
    JNIEnv* env_;
    jobject marovia_;
    int caps_mode_ = 0;
    int input_type_ = 0;
    u16string allow_chars_;
};
