// The host editor as the core sees it.
#pragma once

#include <string>

namespace keyvane {

class IEditorInfo {
public:
    virtual ~IEditorInfo() = default;
    virtual int get_cursor_caps_mode() = 0;
    virtual int get_current_cursor() = 0;
    virtual int get_input_type() = 0;
    // Up to n UTF-16 units before the cursor into buf (room for n + 1), then a zero unit. Answers
    // the number of units, 0 without an editor (buf untouched), -1 when the editor gives no text.
    virtual int get_text_before_cursor(int n, unsigned short* buf) = 0;
    virtual int get_text_after_cursor(int n, unsigned short* buf) = 0;
    virtual const std::basic_string<unsigned short>& get_allow_chars() = 0;
    virtual int get_char_limit() = 0;
    virtual int get_text_length() = 0;
};

}  // namespace keyvane
