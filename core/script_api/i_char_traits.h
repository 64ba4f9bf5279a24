// Per-language character questions, answered by the language's traits script.
#pragma once

#include <cstdint>

#include "core/u16string.h"

class ICharTraits {
public:
    virtual ~ICharTraits() = default;

    virtual bool is_input_character(uint16_t c) = 0;
    virtual bool is_output_character(uint16_t c) = 0;
    virtual bool is_legal_character(uint16_t c) = 0;
    virtual bool is_userword_character(uint16_t c) = 0;
    virtual bool is_userword_begin_character(uint16_t c) = 0;
    virtual bool is_userword_end_character(uint16_t c) = 0;
    virtual bool is_contact_character(uint16_t c) = 0;
    virtual bool has_non_userword_character(const u16string& text) = 0;
    // 1 the unit may start a composition, 2 it is swallowed when nothing is composing,
    // 3 it is no input character.
    virtual int is_word_begin_character(uint16_t c) = 0;
    virtual bool is_case_sensitive_character(uint16_t c) = 0;
    virtual uint16_t get_separator() const = 0;
    virtual bool is_upper_case(uint16_t c) = 0;
    virtual bool is_lower_case(uint16_t c) = 0;
    virtual uint16_t to_upper_case(uint16_t c) = 0;
    virtual u16string to_upper_case_string(const u16string& text) = 0;
    virtual void to_upper_case_in_place(uint16_t& c) = 0;
    virtual uint16_t to_lower_case(uint16_t c) = 0;
    virtual u16string to_lower_case_string(const u16string& text) = 0;
    virtual bool is_case_sensitive() const = 0;
    virtual bool is_append_seperator(uint16_t c) = 0;
    virtual bool is_no_append_when_eat_seperator(uint16_t c) = 0;
    virtual bool is_no_append_prefix(uint16_t c) = 0;
    virtual uint16_t get_output_char(uint16_t c) = 0;
    virtual u16string get_output_string(const u16string& text) = 0;
    virtual uint16_t get_trans_letter(uint16_t c) = 0;
    virtual u16string get_trans_string(const u16string& text) = 0;
    virtual bool is_ignore_when_candidate_empty(uint16_t c) = 0;
    virtual bool is_wubi_z_code(uint16_t c) = 0;
    virtual bool is_bopomofo_tone(uint16_t c) = 0;
    // The accented forms of c, owned by the traits; null when no table gives any.
    virtual const u16string* get_accent_letters(uint16_t c) = 0;
    virtual int spare() = 0;
    virtual bool is_userword_separator(uint16_t c) = 0;
    virtual int max_candidate_length() const = 0;
    virtual int commit_input_size() const = 0;
    virtual int chinese_charset() const = 0;
    // Appends a registry reference of a further traits table; answers 1.
    virtual int push_value(int table_ref) = 0;
    virtual void clear_values() = 0;
    virtual int get_table_ref() const = 0;
};
