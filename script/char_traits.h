// A language's character traits: the functions of its traits script, asked once per character and
// question and cached; further tables can be chained behind the own one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/script_api/i_char_traits.h"

struct lua_State;
class FileCache;

class CharTraits : public ICharTraits {
public:
    // Runs the traits script of that name; without it every answer is a default.
    CharTraits(lua_State* state, FileCache* cache, const std::string& file_name);
    ~CharTraits() override;
    CharTraits(const CharTraits&) = delete;
    CharTraits& operator=(const CharTraits&) = delete;

    bool is_input_character(uint16_t c) override;
    bool is_output_character(uint16_t c) override;
    bool is_legal_character(uint16_t c) override;
    bool is_userword_character(uint16_t c) override;
    bool is_userword_begin_character(uint16_t c) override;
    bool is_userword_end_character(uint16_t c) override;
    bool is_contact_character(uint16_t c) override;
    bool has_non_userword_character(const u16string& text) override;
    int is_word_begin_character(uint16_t c) override;
    bool is_case_sensitive_character(uint16_t c) override;
    uint16_t get_separator() const override { return separator_; }
    bool is_upper_case(uint16_t c) override;
    bool is_lower_case(uint16_t c) override;
    uint16_t to_upper_case(uint16_t c) override;
    u16string to_upper_case_string(const u16string& text) override;
    void to_upper_case_in_place(uint16_t& c) override { c = to_upper_case(c); }
    uint16_t to_lower_case(uint16_t c) override;
    u16string to_lower_case_string(const u16string& text) override;
    bool is_case_sensitive() const override { return case_sensitive_; }
    bool is_append_seperator(uint16_t c) override;
    bool is_no_append_when_eat_seperator(uint16_t c) override;
    bool is_no_append_prefix(uint16_t c) override;
    uint16_t get_output_char(uint16_t c) override;
    u16string get_output_string(const u16string& text) override;
    uint16_t get_trans_letter(uint16_t c) override;
    u16string get_trans_string(const u16string& text) override;
    bool is_ignore_when_candidate_empty(uint16_t c) override;
    bool is_wubi_z_code(uint16_t c) override;
    bool is_bopomofo_tone(uint16_t c) override;
    const u16string* get_accent_letters(uint16_t c) override;
    int spare() override { return 0; }
    bool is_userword_separator(uint16_t c) override;
    int max_candidate_length() const override { return max_candidate_length_; }
    int commit_input_size() const override { return commit_input_size_; }
    int chinese_charset() const override { return chinese_charset_; }
    int push_value(int table_ref) override;
    void clear_values() override;
    int get_table_ref() const override { return table_ref_; }

private:
    // Indexes of the answer bytes.
    enum Question {
        kInput,
        kOutput,
        kLegal,
        kUserword,
        kUserwordBegin,
        kUserwordEnd,
        kContact,
        kCaseSensitive,
        kUpperCase,
        kLowerCase,
        kAppendSeperator,
        kNoAppendWhenEatSeperator,
        kNoAppendPrefix,
        kIgnoreWhenCandidateEmpty,
        kWubiZCode,
        kBopomofoTone,
        kUserwordSeparator,
        kQuestionCount
    };

    struct Answers {
        uint8_t answer[kQuestionCount + 1] = {};  // 0 not asked, 1 true, 255 false; one spare
        uint16_t upper = 0;                       // 0 not asked
        uint16_t lower = 0;
    };

    // Calls table[name](c) in a protected call and hands its result, at the top of the stack, to
    // read; answers false when the table or the function is missing or the call fails.
    template <class Read>
    bool ask(int table_ref, const char* name, uint16_t c, Read read);
    // The script's boolean answer, or fallback.
    bool ask_bool(int table_ref, const char* name, uint16_t c, bool fallback);
    // The table whose traits answer for c: the own one or the first chained one in which c is
    // legal; -1 when there is none.
    int table_for(uint16_t c);
    bool legal_in(int table_ref, uint16_t c);
    bool cached(Question q, const char* name, uint16_t c, bool chained, bool fallback);
    // A numeric answer's low 16 bits; c otherwise.
    uint16_t ask_unit(int table_ref, const char* name, uint16_t c);

    lua_State* state_;
    int table_ref_ = -1;  // whatever the script returned
    bool has_table_ = false;
    std::vector<int> chain_;
    uint16_t separator_ = 0;
    bool case_sensitive_ = true;
    int max_candidate_length_ = 100;
    int commit_input_size_ = 100;
    int chinese_charset_ = 0;
    std::map<uint16_t, u16string> accent_cache_;
    bool output_char_on_ = true;
    std::map<uint16_t, uint16_t> output_char_cache_;
    std::map<uint16_t, Answers> answers_;
};
