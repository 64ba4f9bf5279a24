// A character-traits fake with ASCII case rules, a separator and a table of accent letters.
#pragma once

#include <map>

#include "core/script_api/i_char_traits.h"

// A test shapes the answers through the two public fields, separator and accents; the rest are
// fixed. The case conversions all rest on is_upper_case and is_lower_case, so a change to either
// range carries through to single characters, strings and in-place conversion alike.
class FakeCharTraits : public ICharTraits {
public:
    uint16_t separator = 0;
    std::map<uint16_t, u16string> accents;

    bool is_input_character(uint16_t) override { return true; }
    bool is_output_character(uint16_t) override { return true; }
    bool is_legal_character(uint16_t) override { return true; }
    bool is_userword_character(uint16_t) override { return true; }
    bool is_userword_begin_character(uint16_t) override { return true; }
    bool is_userword_end_character(uint16_t) override { return true; }
    bool is_contact_character(uint16_t) override { return true; }
    bool has_non_userword_character(const u16string&) override { return false; }
    int is_word_begin_character(uint16_t) override { return 1; }
    // True for ASCII letters alone, so digits, punctuation and accented letters count as having no
    // case.
    bool is_case_sensitive_character(uint16_t c) override {
        return is_upper_case(c) || is_lower_case(c);
    }
    uint16_t get_separator() const override { return separator; }
    bool is_upper_case(uint16_t c) override { return c >= 'A' && c <= 'Z'; }
    bool is_lower_case(uint16_t c) override { return c >= 'a' && c <= 'z'; }
    // ASCII cases lie 32 apart: 'a' is 97 and becomes 65, 'A'. Anything outside a-z comes back
    // unchanged, so 0xE9 stays 0xE9.
    uint16_t to_upper_case(uint16_t c) override { return is_lower_case(c) ? c - 32 : c; }
    // Converts a copy unit by unit, so the argument is untouched and the length stays the same.
    u16string to_upper_case_string(const u16string& text) override {
        u16string result = text;
        for (uint16_t& c : result) c = to_upper_case(c);
        return result;
    }
    void to_upper_case_in_place(uint16_t& c) override { c = to_upper_case(c); }
    uint16_t to_lower_case(uint16_t c) override { return is_upper_case(c) ? c + 32 : c; }
    u16string to_lower_case_string(const u16string& text) override {
        u16string result = text;
        for (uint16_t& c : result) c = to_lower_case(c);
        return result;
    }
    bool is_case_sensitive() const override { return true; }
    bool is_append_seperator(uint16_t) override { return false; }
    bool is_no_append_when_eat_seperator(uint16_t) override { return false; }
    bool is_no_append_prefix(uint16_t) override { return false; }
    uint16_t get_output_char(uint16_t c) override { return c; }
    u16string get_output_string(const u16string& text) override { return text; }
    uint16_t get_trans_letter(uint16_t c) override { return c; }
    u16string get_trans_string(const u16string& text) override { return text; }
    bool is_ignore_when_candidate_empty(uint16_t) override { return false; }
    bool is_wubi_z_code(uint16_t) override { return false; }
    bool is_bopomofo_tone(uint16_t) override { return false; }
    // Null means the letter has no entry, while an entry with an empty string still gives a
    // pointer. The lookup adds nothing to the table. The pointer refers to the string inside
    // accents, so it holds only until that entry is erased or the fake is destroyed.
    const u16string* get_accent_letters(uint16_t c) override {
        auto it = accents.find(c);
        return it != accents.end() ? &it->second : nullptr;
    }
    int spare() override { return 0; }
    bool is_userword_separator(uint16_t) override { return false; }
    int max_candidate_length() const override { return 100; }
    int commit_input_size() const override { return 100; }
    int chinese_charset() const override { return 0; }
    int push_value(int) override { return 1; }
    void clear_values() override {}
    int get_table_ref() const override { return 0; }
};
