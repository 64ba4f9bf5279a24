// Small fakes of the host interfaces for core tests: scripted answers, counted calls.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "interfaces/editor_info.h"
#include "interfaces/settings.h"
#include "interfaces/system_config.h"
#include "core/u16string.h"

// Settings by id; a long-form read finds the value stored for (id, category, language) or else
// the short-form value.
class FakeSettings : public keyvane::ISettings {
public:
    std::map<int, bool> bools;
    std::map<int, int> ints;
    std::map<int, std::string> strings;
    std::map<std::tuple<int, int, std::string>, int> language_ints;
    // Counts value reads of all three kinds; setting_exist and the enabled questions leave it
    // alone.
    int reads = 0;

    // Looks only at the maps keyed by id, so a value stored just for a category and language does
    // not count as existing.
    bool setting_exist(int id) override {
        return bools.count(id) != 0 || ints.count(id) != 0 || strings.count(id) != 0;
    }
    bool get_bool_setting(int id) override {
        ++reads;
        // Using find instead of the index operator keeps a read from inserting a default, which
        // would make setting_exist true afterwards.
        auto it = bools.find(id);
        return it != bools.end() && it->second;
    }
    // Category and language are ignored for bools and strings; only ints have values of their own
    // per language.
    bool get_bool_setting(int id, int, const std::string&) override { return get_bool_setting(id); }
    int get_int_setting(int id) override {
        ++reads;
        auto it = ints.find(id);
        return it != ints.end() ? it->second : 0;
    }
    // With 2 stored for (5, 3, "en") and 1 for id 5, asking for "en" gives 2 and asking for "fr"
    // gives 1. Either path adds one to reads, since the fallback does its own counting.
    int get_int_setting(int id, int category, const std::string& language) override {
        auto it = language_ints.find(std::make_tuple(id, category, language));
        if (it != language_ints.end()) {
            ++reads;
            return it->second;
        }
        return get_int_setting(id);
    }
    std::string get_string_setting(int id) override {
        ++reads;
        auto it = strings.find(id);
        return it != strings.end() ? it->second : std::string();
    }
    std::string get_string_setting(int id, int, const std::string&) override {
        return get_string_setting(id);
    }
    void set_bool_setting(int id, bool value) override { bools[id] = value; }
    void set_bool_setting(int id, int, const std::string&, bool value) override {
        bools[id] = value;
    }
    void set_int_setting(int id, int value) override { ints[id] = value; }
    // Writes only the exact key, so the short-form value and other languages keep theirs. The bool
    // and string versions overwrite the value shared by all languages.
    void set_int_setting(int id, int category, const std::string& language, int value) override {
        language_ints[std::make_tuple(id, category, language)] = value;
    }
    void set_string_setting(int id, const std::string& value) override { strings[id] = value; }
    void set_string_setting(int id, int, const std::string&, const std::string& value) override {
        strings[id] = value;
    }
    bool language_enabled(const std::string&) override { return true; }
    bool symbol_enabled(const std::string&) override { return true; }
};

class FakeSystemConfig : public keyvane::ISystemConfig {
public:
    bool numkey = false;
    bool navigation_keys = false;
    bool internal_editor = false;
    u16string locale;

    int get_orientation() override { return 0; }
    bool dedicate_numkey_exist() override { return numkey; }
    bool nevigation_key_exist() override { return navigation_keys; }
    int update_select_action() override { return 0; }
    int get_batch_mode() override { return 0; }
    bool use_internal_editor() override { return internal_editor; }
    int handwrite_engine_type() override { return 0; }
    // The reference is to the member itself, so a later change to locale shows through it.
    const u16string& get_locale() override { return locale; }
};

// An editor holding the text around the cursor; fail makes both text questions answer -1.
class FakeEditor : public keyvane::IEditorInfo {
public:
    u16string before;
    u16string after;
    u16string allowed;
    int caps_mode = 0;
    int cursor_answer = 0;
    int input_type = 0;
    int char_limit = 0;
    int text_length = 0;
    bool fail = false;
    int text_calls = 0;

    int get_cursor_caps_mode() override { return caps_mode; }
    int get_current_cursor() override { return cursor_answer; }
    int get_input_type() override { return input_type; }
    // Gives the units nearest the cursor: with "hello" before it and n of 3, copying starts at 2
    // and yields "llo". The buffer needs room for n + 1 units because of the terminator, and n
    // must not be negative.
    int get_text_before_cursor(int n, unsigned short* buf) override {
        // Both text questions share this counter, and failed ones are counted too.
        ++text_calls;
        if (fail) return -1;
        size_t count = std::min(static_cast<size_t>(n), before.size());
        before.copy(buf, count, before.size() - count);
        buf[count] = 0;
        return static_cast<int>(count);
    }
    // Takes from the front of the text, where the cursor is: "hello" with n of 3 yields "hel".
    int get_text_after_cursor(int n, unsigned short* buf) override {
        ++text_calls;
        if (fail) return -1;
        size_t count = std::min(static_cast<size_t>(n), after.size());
        after.copy(buf, count, 0);
        buf[count] = 0;
        return static_cast<int>(count);
    }
    const u16string& get_allow_chars() override { return allowed; }
    int get_char_limit() override { return char_limit; }
    // Set by the test on its own, not worked out from before and after.
    int get_text_length() override { return text_length; }
};

// A UTF-16 string from ASCII text, for readable expectations.
inline u16string u16(const char* text) {
    u16string result;
    // The cast stops a byte above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
    // Each byte becomes one unit, so UTF-8 sequences are not decoded.
    for (const char* p = text; *p != '\0'; ++p) result.push_back(static_cast<unsigned char>(*p));
    return result;
}
