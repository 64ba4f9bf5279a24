// Every binding checks its argument count first and raises its own message, word for word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/bindings/binding_fixture.h"

namespace {

struct ArgumentRow {
    const char* function;
    const char* arguments;
    const char* message;
};

TEST(BindingArgumentsTest, WrongCountsRaiseTheirOwnMessages) {
    const std::vector<ArgumentRow> rows = {
        // inkwarden: input
        {"inkwarden.input_multi", "'a', 'b'",
         "Argument error: input_multi(str, sym, shift) takes 3 arguments"},
        {"inkwarden.input_precise", "'a', '', ''",
         "Argument error: input_precise(char, mistyping, sym, shift) takes 4 arguments"},
        {"inkwarden.input_keycode", "", "Argument error: input_keycode(code) takes 1 arguments"},
        {"inkwarden.input_smart_symbol", "'a', 'b'",
         "Argument error: input_smart_symbol(str) takes 1 arguments"},
        {"inkwarden.input_string", "", "Argument error: input_string(code) takes 1 arguments"},
        {"inkwarden.delete_commit", "1", "Argument error: delete_commit() takes 0 arguments"},
        {"inkwarden.is_shift_pressed", "1", "Argument error: is_shift_pressed() takes 0 arguments"},
        {"inkwarden.is_ctrl_pressed", "1", "Argument error: is_ctrl_pressed() takes 0 arguments"},
        {"inkwarden.is_alt_pressed", "1", "Argument error: is_alt_pressed() takes 0 arguments"},
        {"inkwarden.is_func_pressed", "1", "Argument error: is_func_pressed() takes 0 arguments"},
        {"inkwarden.get_cache_input", "1", "Argument error: get_cache_input() takes 0 arguments"},
        // inkwarden: surfaces and languages
        {"inkwarden.get_current_surface", "1",
         "Argument error: get_current_surface() takes 0 arguments"},
        {"inkwarden.change_surface_by_type", "",
         "Argument error: change_surface_by_type(type) takes 1 arguments"},
        {"inkwarden.change_surface_by_subtype", "1, 2",
         "Argument error: change_surface_by_subtype(subtype) takes 1 arguments"},
        {"inkwarden.change_surface_by_id", "",
         "Argument error: change_surface_by_id(id) takes 1 arguments"},
        {"inkwarden.back_to_previous", "1", "Argument error: back_to_previous() takes 0 arguments"},
        {"inkwarden.back_to_keyboard", "1", "Argument error: back_to_keyboard() takes 0 arguments"},
        {"inkwarden.popup_surface", "", "Argument error: popup_surface(sur) takes 1 arguments"},
        {"inkwarden.set_default_key", "",
         "Argument error: set_default_key(index) takes 1 arguments"},
        {"inkwarden.sync_display", "1", "Argument error: sync_display() takes 0 arguments"},
        {"inkwarden.sync_const_candidates", "1",
         "Argument error: sync_const_candidates() takes 0 arguments"},
        {"inkwarden.get_enabled_languages", "1",
         "Argument error: get_enabled_languages() takes 0 arguments"},
        {"inkwarden.get_mixed_languages", "1",
         "Argument error: get_mixed_languages() takes 0 arguments"},
        {"inkwarden.get_language", "", "Argument error: get_language(id) takes 1 arguments"},
        {"inkwarden.get_current_language", "1",
         "Argument error: get_current_language() takes 0 arguments"},
        {"inkwarden.set_current_language", "",
         "Argument error: set_current_language(id) takes 1 arguments"},
        // inkwarden: settings, editor, system
        {"inkwarden.get_setting_value", "",
         "Argument error: get_setting_value(id [, category_type, category_value][, "
         "setting_type]) takes 1 ~ 4 arguments"},
        {"inkwarden.get_setting_value", "1, 2, 3, 4, 5",
         "Argument error: get_setting_value(id [, category_type, category_value][, "
         "setting_type]) takes 1 ~ 4 arguments"},
        {"inkwarden.set_setting_value", "1",
         "Argument error: set_setting_value(id, value[, category_type, category_value][, "
         "setting_type]) takes 2 ~ 5 arguments"},
        {"inkwarden.set_setting_value", "1, 2, 3, 4, 5, 6",
         "Argument error: set_setting_value(id, value[, category_type, category_value][, "
         "setting_type]) takes 2 ~ 5 arguments"},
        {"inkwarden.get_input_policy", "1", "Argument error: get_input_policy() takes 0 arguments"},
        {"inkwarden.get_locale", "1", "Argument error: get_local() takes 0 arguments"},
        {"inkwarden.get_orientation", "1", "Argument error: get_orientation() takes 0 arguments"},
        {"inkwarden.handwrite_engine_type", "1",
         "Argument error: handwrite_engine_type() takes 0 arguments"},
        {"inkwarden.input_type", "1", "Argument error: input_type() takes 0 arguments"},
        {"inkwarden.get_text_before_cursor", "",
         "Argument error: get_text_before_cursor(n) takes 1 arguments"},
        {"inkwarden.get_text_after_cursor", "1, 2",
         "Argument error: get_text_after_cursor(n) takes 1 arguments"},
        {"inkwarden.get_selected_length", "1",
         "Argument error: get_selected_length() takes 0 arguments"},
        {"inkwarden.get_tick_count", "1", "Argument error: get_tick_count() takes 0 arguments"},
        // inkwarden: user words, handwriting, text
        {"inkwarden.userword_begin", "1", "Argument error: userword_begin() takes 0 arguments"},
        {"inkwarden.userword_end", "1", "Argument error: userword_end() takes 0 arguments"},
        {"inkwarden.is_userword_mode", "1", "Argument error: is_userword_mode() takes 0 arguments"},
        {"inkwarden.userword_list_empty", "1",
         "Argument error: userword_list_empty() takes 0 arguments"},
        {"inkwarden.userword_list_visible", "1",
         "Argument error: userword_list_visible() takes 0 arguments"},
        {"inkwarden.dialect_list_empty", "1",
         "Argument error: dialect_list_empty() takes 0 arguments"},
        {"inkwarden.dialect_list_visible", "1",
         "Argument error: dialect_list_visible() takes 0 arguments"},
        {"inkwarden.is_curve_ready", "1", "Argument error: is_curve_ready() takes 0 arguments"},
        {"inkwarden.bopomofo_tone", "", "Argument error: bopomofo_tone(tone) takes 1 arguments"},
        {"inkwarden.set_transaction", "", "Argument error: set_transaction(cmd) takes 1 arguments"},
        {"inkwarden.handwrite_mask_visible", "1",
         "Argument error: handwrite_mask_visible() takes 0 arguments"},
        {"inkwarden.set_handwrite_mask", "",
         "Argument error: set_handwrite_mask(act) takes 1 arguments"},
        {"inkwarden.set_accessibility_string", "",
         "Argument error: set_accessibility_string(str) takes 1 arguments"},
        {"inkwarden.get_accent_letters", "",
         "Argument error: get_accent_letters(c) takes 1 arguments"},
        {"inkwarden.to_upper_case", "", "Argument error: to_upper_case(str) takes 1 arguments"},
        {"inkwarden.to_lower_case", "'a', 'b'",
         "Argument error: to_lower_case(str) takes 1 arguments"},
        {"inkwarden.utf8_to_utf16", "", "Argument error: utf8_to_utf16(instr) takes 1 arguments"},
        {"inkwarden.u16code", "'a'", "Argument error: u16code(u16str, index) takes 2 arguments"},
        {"inkwarden.u16char", "", "Argument error: u16char(code) takes 1 arguments"},
        // pending_input
        {"inkwarden.pending_input.range_exist", "",
         "Argument error: pending_input.range_exist(range) takes 1 arguments"},
        {"inkwarden.pending_input.stroke_filter_empty", "1",
         "Argument error: pending_input.stroke_filter_empty() takes 0 arguments"},
        {"inkwarden.pending_input.get_stroke_filter", "1",
         "Argument error: pending_input.get_stroke_filter() takes 0 arguments"},
        {"inkwarden.pending_input.delete_stroke", "1",
         "Argument error: pending_input.delete_stroke() takes 0 arguments"},
        {"inkwarden.pending_input.delete_character", "1",
         "Argument error: pending_input.delete_character() takes 0 arguments"},
        {"inkwarden.pending_input.delete_range", "1",
         "Argument error: pending_input.delete_range() takes 0 arguments"},
        {"inkwarden.pending_input.cancel_confirm", "1",
         "Argument error: pending_input.cancel_confirm() takes 0 arguments"},
        {"inkwarden.pending_input.commit_input", "1",
         "Argument error: pending_input.commit_input() takes 0 arguments"},
        {"inkwarden.pending_input.get_word_filter", "1",
         "Argument error: pending_input.get_word_filter() takes 0 arguments"},
        {"inkwarden.pending_input.set_word_filter", "",
         "Argument error: pending_input.set_word_filter(filter) takes 1 arguments"},
        {"inkwarden.pending_input.context_empty", "1",
         "Argument error: pending_input.context_empty() takes 0 arguments"},
        {"inkwarden.pending_input.finish_composing", "1",
         "Argument error: pending_input.finish_composing() takes 0 arguments"},
        {"inkwarden.pending_input.cancel_resolve", "1",
         "Argument error: pending_input.cancel_resolve() takes 0 arguments"},
        {"inkwarden.pending_input.get_signal_code", "1",
         "Argument error: pending_input.get_signal_code() takes 0 arguments"},
        {"inkwarden.pending_input.get_last_input", "1",
         "Argument error: pending_input.get_last_input() takes 0 arguments"},
        {"inkwarden.pending_input.get_input_size", "1",
         "Argument error: pending_input.get_input_size() takes 0 arguments"},
        // candidates
        {"inkwarden.candidates.empty", "1", "Argument error: candidates.empty() takes 0 arguments"},
        {"inkwarden.candidates.clear", "1", "Argument error: candidates.clear() takes 0 arguments"},
        {"inkwarden.candidates.visible", "1",
         "Argument error: candidates.visible() takes 0 arguments"},
        {"inkwarden.candidates.get_item", "",
         "Argument error: candidates.get_item(index) takes 1 arguments"},
        {"inkwarden.candidates.get_default_index", "1",
         "Argument error: candidates.get_default_index() takes 0 arguments"},
        {"inkwarden.candidates.set_default_index", "",
         "Argument error: candidates.set_default_index(index) takes 1 arguments"},
        {"inkwarden.candidates.get_first_index", "1",
         "Argument error: candidates.get_first_index() takes 0 arguments"},
        {"inkwarden.candidates.get_last_index", "1",
         "Argument error: candidates.get_last_index() takes 0 arguments"},
        {"inkwarden.candidates.is_first_page", "1",
         "Argument error: candidates.is_first_page() takes 0 arguments"},
        {"inkwarden.candidates.is_last_page", "1",
         "Argument error: candidates.is_last_page() takes 0 arguments"},
        {"inkwarden.candidates.page_up", "1",
         "Argument error: candidates.page_up() takes 0 arguments"},
        {"inkwarden.candidates.page_down", "1",
         "Argument error: candidates.page_down() takes 0 arguments"},
        {"inkwarden.candidates.add_page_info", "",
         "Argument error: candidates.add_page_info() takes 1 arguments"},
        {"inkwarden.candidates.confirm_item", "",
         "Argument error: candidates.confirm_item(index) takes 1 arguments"},
        {"inkwarden.candidates.add_items_to_front", "",
         "Argument error: candidates.add_items_to_front() takes 1 arguments"},
        {"inkwarden.candidates.add_items_to_end", "{}, {}",
         "Argument error: candidates.add_items_to_end() takes 1 arguments"},
        {"inkwarden.candidates.get_item_source", "",
         "Argument error: candidates.get_item_source() takes 1 arguments"},
        {"inkwarden.candidates.has_multi_word", "",
         "Argument error: candidates.has_multi_word() takes 1 arguments"},
        // filter_list
        {"inkwarden.filter_list.size", "1", "Argument error: filter_list.size() takes 0 arguments"},
        {"inkwarden.filter_list.clear", "1",
         "Argument error: filter_list.clear() takes 0 arguments"},
        {"inkwarden.filter_list.get_filter", "",
         "Argument error: filter_list.get_filter(index) takes 1 arguments"},
        {"inkwarden.filter_list.get_active_index", "1",
         "Argument error: filter_list.get_active_index() takes 0 arguments"},
        {"inkwarden.filter_list.set_active_index", "",
         "Argument error: filter_list.set_active_index(index) takes 1 arguments"},
        {"inkwarden.filter_list.cancel_correct", "1",
         "Argument error: cancel_correct() takes 0 arguments"},
        // current_focus
        {"inkwarden.current_focus.get_current_focus", "1",
         "Argument error: current_status.get_current_focus() takes 0 arguments"},
        {"inkwarden.current_focus.set_current_focus", "",
         "Argument error: current_focus.set_current_focus() takes 1 arguments"},
        // tri_status
        {"inkwarden.tri_status.get_tri_status", "",
         "Argument error: get_current_surface() takes 1 arguments"},
        {"inkwarden.tri_status.set_tri_status", "1",
         "Argument error: set_current_surface() takes 2 arguments"},
    };
    BindingFixture f;
    for (const ArgumentRow& row : rows) {
        // Called through pcall, so that no script position precedes the message.
        const std::string arguments =
            *row.arguments != '\0' ? std::string(", ") + row.arguments : "";
        const std::string call =
            std::string("return select(2, pcall(") + row.function + arguments + "))";
        EXPECT_EQ(f.eval(call), row.message) << row.function << "(" << row.arguments << ")";
    }
    EXPECT_TRUE(f.posted.empty());
}

// The standard argument errors of the interpreter guard the value types.
TEST(BindingArgumentsTest, WrongValueTypesRaiseTheStandardErrors) {
    BindingFixture f;
    EXPECT_EQ(f.eval("return select(2, pcall(inkwarden.pending_input.range_exist, 'x'))"),
              "bad argument #1 to '?' (number expected, got string)");
    EXPECT_EQ(f.eval("return select(2, pcall(inkwarden.input_multi, {}, nil, true))"),
              "bad argument #1 to '?' (string expected, got table)");
    // A number stands for its text where a string is asked for.
    EXPECT_EQ(f.eval("return inkwarden.to_upper_case(12)"), "nil");
    EXPECT_TRUE(f.posted.empty());
}

// A handler that gets the count wrong is stopped there: nothing is posted.
TEST(BindingArgumentsTest, AnArgumentErrorInAHandlerPostsNothing) {
    BindingFixture f;
    std::string log = f.run("inkwarden.input_keycode(0x20008, 1) inkwarden.delete_commit()");
    EXPECT_NE(log.find("Argument error: input_keycode(code) takes 1 arguments"), std::string::npos)
        << log;
    EXPECT_TRUE(f.posted.empty());
}

}  // namespace
