// What the bindings answer: index conventions, settings by id and type, the editor and the
// system, text helpers, and the guarded reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/candidate_list.h"
#include "core/filter_list.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "core/selection_tracker.h"
#include "script/bindings/binding_fixture.h"
#include "support/core_fakes/char_traits_fake.h"

namespace {

// Both members point to string literals, which live as long as the program, so the rows can be
// copied freely.
struct QueryRow {
    const char* expression;
    const char* answer;
};

// Every row gets its own surface and click. Lua globals and the state in f.env therefore carry
// over from row to row, while f.posted afterwards describes the last row alone. A row that does
// not match is reported with its expression and the next one still runs.
void check_rows(BindingFixture& f, const std::vector<QueryRow>& rows) {
    for (const QueryRow& row : rows)
        EXPECT_EQ(f.value(row.expression), row.answer) << row.expression;
}

// Five candidates "c0" .. "c4" with sources 100 .. 104; page 1 holds list indexes 2 to 4.
void two_pages(BindingFixture& f) {
    CandidateList& list = *f.env.main_candidates;
    for (int i = 0; i < 5; ++i) {
        list.add_item(u16(("c" + std::to_string(i)).c_str()), 100 + i, i);
    }
    // An entry is the last list index of its page: page 0 ends at 1 and page 1 at 4, so page 1
    // starts at 2. The table has to be in place before page 1 is selected.
    list.page_table() = {1, 4};
    list.set_page(1);
}

TEST(BindingQueriesTest, CandidateIndexesCountFromOneOnTheCurrentPage) {
    BindingFixture f;
    two_pages(f);
    // The first and last index are list indexes from zero, but get_item counts from one within the
    // page: get_item(1) is list index 2, whose source is 102, and get_item(3) is list index 4,
    // source 104. A position outside the page returns no value at all, which shows as "none" and
    // not as "nil".
    check_rows(
        f, {
               {"inkwarden.candidates.get_first_index()", "2"},
               {"inkwarden.candidates.get_last_index()", "4"},
               {"inkwarden.candidates.is_first_page(), inkwarden.candidates.is_last_page()",
                "false|true"},
               {"inkwarden.candidates.get_item_source(inkwarden.candidates.get_item(1))", "102"},
               {"inkwarden.candidates.get_item_source(inkwarden.candidates.get_item(3))", "104"},
               {"inkwarden.candidates.get_item(4)", "none"},
               {"inkwarden.candidates.get_item(-5)", "none"},
               {"inkwarden.candidates.get_default_index()", "0"},
               {"inkwarden.candidates.empty(), inkwarden.candidates.visible()", "false|false"},
           });
    // The list stores list indexes and the binding answers page positions: 2 - 2 + 1 = 1 here, and
    // 4 - 2 + 1 = 3 below. The 0 answered before this means that no candidate on the page is the
    // default.
    f.env.main_candidates->set_default_index(2);
    EXPECT_EQ(f.value("inkwarden.candidates.get_default_index()"), "1");
    f.env.main_candidates->set_default_index(4);
    EXPECT_EQ(f.value("inkwarden.candidates.get_default_index()"), "3");

    // Page indexes for confirm_item and set_default_index, list indexes for add_page_info.
    f.run(
        "inkwarden.candidates.confirm_item(1) inkwarden.candidates.set_default_index(2) "
        "inkwarden.candidates.add_page_info(1)");
    // The events carry list indexes. confirm_item(1) becomes 2 + 1 - 1 = 2 and brings its item
    // along; set_default_index(2) becomes 3 and has no item, hence the dash. add_page_info(1)
    // ignores the page start and becomes 1 - 1 = 0, which is "c0".
    EXPECT_EQ(f.posted,
              (std::vector<std::string>{"CandidateEvent 1 2 \"c2\"", "CandidateEvent 2 3 -",
                                        "CandidateEvent 6 0 \"c0\""}));
}

TEST(BindingQueriesTest, MultiWordLooksAtListIndexesFromZero) {
    BindingFixture f;
    CandidateList& list = *f.env.main_candidates;
    list.add_item(u16("a"), 100, 0);
    list.add_item(u16("bc"), 100, 1);
    // Without a language there are no output characters to ask about.
    EXPECT_EQ(f.value("inkwarden.candidates.has_multi_word(2)"), "false");
    FakeCharTraits traits;
    f.env.current_traits = &traits;
    // The argument acts as a count of leading items. With 1 just "a" is looked at, with 2 "bc" is
    // included, 100 stops at the end of the list, and a negative count covers nothing.
    check_rows(f, {
                      {"inkwarden.candidates.has_multi_word(1)", "false"},
                      {"inkwarden.candidates.has_multi_word(2)", "true"},
                      {"inkwarden.candidates.has_multi_word(100)", "true"},
                      {"inkwarden.candidates.has_multi_word(-1)", "false"},
                  });
}

// Only the address of an item the list holds names an item; nothing else is looked into.
TEST(BindingQueriesTest, ItemSourceOnlyForItemsOfTheList) {
    BindingFixture f;
    two_pages(f);
    // kept is a Lua global, so the item outlives this click and can be asked about from the
    // surfaces that the rows below create.
    f.run("kept = inkwarden.candidates.get_item(1)");
    // io.stdout is a userdata that does not come from the candidate list; the number and nil are
    // not userdata at all. All three get no value instead of an error.
    check_rows(f, {
                      {"inkwarden.candidates.get_item_source(kept)", "102"},
                      {"inkwarden.candidates.get_item_source(io.stdout)", "none"},
                      {"inkwarden.candidates.get_item_source(7)", "none"},
                      {"inkwarden.candidates.get_item_source(nil)", "none"},
                  });
    // kept still holds the old address once the list is empty, so the binding has to look for it
    // among the current items and must not read through it.
    f.env.main_candidates->clear();
    EXPECT_EQ(f.value("inkwarden.candidates.get_item_source(kept)"), "none");
}

TEST(BindingQueriesTest, FilterIndexes) {
    BindingFixture f;
    FilterList primary(FilterList::kSpellings, nullptr);
    primary.add_unique(u16("p1"));
    primary.add_unique(u16("p2"));
    FilterList handwriting(FilterList::kHandwriting, nullptr);
    f.env.spelling_filters = &primary;
    f.env.handwriting_filters = &handwriting;
    // get_filter counts from zero and answers an empty string outside the list, not nil.
    // get_active_index counts from one, which leaves 0 free to mean that no filter is active.
    check_rows(f, {
                      {"inkwarden.filter_list.get_filter(0)", "p1"},
                      {"inkwarden.filter_list.get_filter(1)", "p2"},
                      {"inkwarden.filter_list.get_filter(2)", ""},
                      {"inkwarden.filter_list.get_filter(-1)", ""},
                      {"inkwarden.filter_list.get_active_index()", "0"},
                      {"inkwarden.filter_list.size()", "2"},
                  });
    // List index 1 is reported as 2.
    primary.set_active_index(1);
    EXPECT_EQ(f.value("inkwarden.filter_list.get_active_index()"), "2");
    // The handwriting list answers for the size whenever it has items.
    handwriting.add_unique(u16("h1"));
    // The spelling list still has its two entries, so an answer of 1 can come only from the
    // handwriting list.
    EXPECT_EQ(f.value("inkwarden.filter_list.size()"), "1");
}

TEST(BindingQueriesTest, PendingInputQueries) {
    BindingFixture f;
    PendingInput& pending = *f.env.pending_input;
    // With nothing pending the answer is an empty string and not nil.
    EXPECT_EQ(f.value("inkwarden.pending_input.get_last_input()"), "");
    pending.set_stroke_filter(u16("12"));
    pending.set_word_filter(5);
    pending.set_signal_code(9);
    pending.set_context_before(u16("x"));
    InputRecord letter;
    letter.code = 'a';
    pending.append_record(letter, PendingPart::kComposing);
    // The input size is 1 although filters, a signal code and a context are set as well: the
    // appended record is what counts. The last input is that record's code 'a' as text.
    check_rows(f, {
                      {"inkwarden.pending_input.range_exist(0x800)", "true"},
                      {"inkwarden.pending_input.range_exist(0x1000)", "false"},
                      {"inkwarden.pending_input.stroke_filter_empty()", "false"},
                      {"inkwarden.pending_input.get_stroke_filter()", "12"},
                      {"inkwarden.pending_input.get_word_filter()", "5"},
                      {"inkwarden.pending_input.get_signal_code()", "9"},
                      {"inkwarden.pending_input.context_empty()", "false"},
                      {"inkwarden.pending_input.get_input_size()", "1"},
                      {"inkwarden.pending_input.get_last_input()", "a"},
                  });
    // A registered key answers its texts.
    InputRecord key;
    // The record carries the id from the registry instead of a character, so the binding has to
    // look its text up there. The expected answer is the key's text followed by its alternative
    // text, built from the same registry.
    key.code = static_cast<uint32_t>(f.env.key_registry->register_multi(u16("abc"), u16("")));
    pending.append_record(key, PendingPart::kComposing);
    EXPECT_EQ(f.value("inkwarden.pending_input.get_last_input()"),
              u16string_to_utf8(f.env.key_registry->get_text(static_cast<int>(key.code)) +
                                f.env.key_registry->get_alt_text(static_cast<int>(key.code))));
    // Keeps the comparison above from passing merely because both sides are empty.
    EXPECT_NE(f.value("inkwarden.pending_input.get_last_input()"), "");
}

TEST(BindingQueriesTest, LastInputIsEmptyWithoutAComposingPart) {
    BindingFixture f;
    InputRecord record;
    record.code = 'q';
    // The record goes into the selected part. The same kind of record in the composing part would
    // be answered as its character.
    f.env.pending_input->append_record(record, PendingPart::kSelected);
    EXPECT_EQ(f.value("inkwarden.pending_input.get_last_input()"), "");
}

TEST(BindingQueriesTest, SettingsByIdAndType) {
    BindingFixture f;
    f.settings.bools[7] = true;
    f.settings.ints[3] = 4;
    f.settings.strings[10] = "en";
    f.settings.ints[60] = 9;
    // Ids 7, 3 and 10 have a known type and need no further argument. Id 60 has none: type 2 reads
    // the int 9, type 1 reads a bool that was not stored and gives false, and no type gives nil.
    // When a language follows, the second argument is the category and no longer the type, so (60,
    // 1, 'zh') is again without a type and gives nil.
    check_rows(f, {
                      {"inkwarden.get_setting_value(7)", "true"},
                      {"inkwarden.get_setting_value(3)", "4"},
                      {"inkwarden.get_setting_value(10)", "en"},
                      {"inkwarden.get_setting_value(60, 2)", "9"},
                      {"inkwarden.get_setting_value(60, 1)", "false"},
                      {"inkwarden.get_setting_value(60)", "nil"},
                      {"inkwarden.get_setting_value(60, 1, 'zh')", "nil"},
                      {"inkwarden.get_setting_value(7, 1, '')", "true"},
                      {"inkwarden.get_setting_value(7, -1, 'zh')", "true"},
                  });
    // An empty language or a negative category falls back to the read by id alone. Those reads are
    // not logged, so the log is still empty after all rows.
    EXPECT_TRUE(f.settings.category_calls.empty());
    // The known type of id 7 wins over the type given as the fourth argument: the logged call is
    // get_bool although 3 was passed.
    EXPECT_EQ(f.value("inkwarden.get_setting_value(7, 1, 'zh', 3)"), "true");
    EXPECT_EQ(f.settings.category_calls, std::vector<std::string>{"get_bool 7 1 zh"});

    // pcall returns false and then the message, and select(2, ...) keeps the message. The type is
    // argument 2 in the short form and argument 4 after a category and language. The setter has
    // the value in between, so there it is argument 3 or 5. The last two calls try 0 and 4, the
    // nearest values outside the range.
    EXPECT_EQ(f.eval("return select(2, pcall(inkwarden.get_setting_value, 60, 9))"),
              "Argument error: argument 2 of get_setting_value should be a 1, 2 or 3");
    EXPECT_EQ(f.eval("return select(2, pcall(inkwarden.get_setting_value, 60, 1, 'zh', 0))"),
              "Argument error: argument 4 of get_setting_value should be a 1, 2 or 3");
    EXPECT_EQ(f.eval("return select(2, pcall(inkwarden.set_setting_value, 60, 5, 9))"),
              "Argument error: argument 3 of set_setting_value should be a 1, 2 or 3");
    EXPECT_EQ(f.eval("return select(2, pcall(inkwarden.set_setting_value, 60, 5, 1, 'zh', 4))"),
              "Argument error: argument 5 of set_setting_value should be a 1, 2 or 3");
}

TEST(BindingQueriesTest, SettingWrites) {
    BindingFixture f;
    // Ids 10 and 3 have a known type and are written. Id 60 is written because its type is given.
    // Ids 39, 4 and 61 come without a type, and nothing is stored for them.
    f.run(
        "inkwarden.set_setting_value(10, 'fr') inkwarden.set_setting_value(60, 5, 2) "
        "inkwarden.set_setting_value(39, true) inkwarden.set_setting_value(4, 1) "
        "inkwarden.set_setting_value(3, 2, 1, 'zh') inkwarden.set_setting_value(61, 'x', 1, 'zh')");
    EXPECT_EQ(f.settings.strings[10], "fr");
    EXPECT_EQ(f.settings.ints[60], 5);
    // count() is used because operator[] would add the missing entry and so hide whether the
    // binding wrote it.
    EXPECT_EQ(f.settings.bools.count(39), 0u);
    EXPECT_EQ(f.settings.ints.count(4), 0u);
    // Id 3 was written with a category and a language. Id 61 had them too, but without a type it
    // does not get as far as the settings.
    EXPECT_EQ(f.settings.category_calls, std::vector<std::string>{"set_int 3 1 zh"});
    // Id 60 was written as well but is absent here: a write with an explicit type to an id outside
    // the table posts no event.
    EXPECT_EQ(f.posted,
              (std::vector<std::string>{"SettingsChangedEvent 10", "SettingsChangedEvent 3"}));
    // With an explicit type, 39 is written like any id outside the table, without an event.
    f.run("inkwarden.set_setting_value(39, true, 1)");
    EXPECT_TRUE(f.settings.bools[39]);
    // run() empties posted first, so this speaks of the last write alone.
    EXPECT_TRUE(f.posted.empty());
    // Id 3 takes a number and 'x' cannot be converted to one, so Lua's own argument check raises
    // the error. The function is called through pcall and has no name there, hence the '?'.
    EXPECT_EQ(f.eval("return select(2, pcall(inkwarden.set_setting_value, 3, 'x'))"),
              "bad argument #2 to '?' (number expected, got string)");
}

TEST(BindingQueriesTest, SystemAndEditor) {
    BindingFixture f;
    f.system_config.locale = u16("de");
    f.system_config.orientation = 2;
    f.system_config.engine_type = 3;
    f.os.ticks = 12345;
    f.editor.input_type = 7;
    // Mode and policy get different values, so the answer 4 shows that get_input_policy reads the
    // policy.
    f.env.input_mode = 2;
    f.env.input_policy = 4;
    check_rows(f, {
                      {"inkwarden.get_locale()", "de"},
                      {"inkwarden.get_orientation()", "2"},
                      {"inkwarden.handwrite_engine_type()", "3"},
                      {"inkwarden.get_tick_count()", "12345"},
                      {"inkwarden.input_type()", "7"},
                      {"inkwarden.get_input_policy()", "4"},
                      {"inkwarden.get_selected_length()", "-1"},
                      {"inkwarden.is_curve_ready()", "false"},
                      {"inkwarden.get_cache_input()", "0"},
                  });
}

// n = 0 still asks the editor; a negative n asks nothing; a huge n is capped.
TEST(BindingQueriesTest, TextAroundTheCursor) {
    BindingFixture f;
    f.editor.before = u16("hello");
    f.editor.after = u16("xyz");
    // The number beside a row is how many times the editor must have been asked. The binding
    // returns a length and a text: 3 characters before the cursor are the end of "hello", 2 after
    // it are the start of "xyz". The length is that of the text found, so the huge request answers
    // 5.
    const std::vector<std::pair<QueryRow, int>> rows = {
        {{"inkwarden.get_text_before_cursor(3)", "3|llo"}, 1},
        {{"inkwarden.get_text_before_cursor(0)", "0|"}, 1},
        {{"inkwarden.get_text_before_cursor(-1)", "0|"}, 0},
        {{"inkwarden.get_text_before_cursor(0x7FFFFFFF)", "5|hello"}, 1},
        {{"inkwarden.get_text_after_cursor(2)", "2|xy"}, 1},
        {{"inkwarden.get_text_after_cursor(-7)", "0|"}, 0},
    };
    for (const auto& row : rows) {
        // The fake adds up its calls, so the count starts from zero for every row.
        f.editor.text_calls = 0;
        EXPECT_EQ(f.value(row.first.expression), row.first.answer) << row.first.expression;
        EXPECT_EQ(f.editor.text_calls, row.second) << row.first.expression;
    }
    // A failing editor is told apart from an empty text by the length: -1 here, 0 there.
    f.editor.fail = true;
    EXPECT_EQ(f.value("inkwarden.get_text_before_cursor(4)"), "-1|");
}

TEST(BindingQueriesTest, TextHelpers) {
    BindingFixture f;
    // u16code counts from one, so 0 and 3 lie outside 'ab' and give nil. The doubled backslashes
    // let Lua see the bytes 195 and 169, the UTF-8 form of code 233. u16char keeps the low 16
    // bits: 0x10061 becomes 0x61, the letter a. Without character traits the accent and case
    // helpers answer nil.
    check_rows(f, {
                      {"inkwarden.u16code('ab', 0)", "nil"},
                      {"inkwarden.u16code('ab', 1)", "97"},
                      {"inkwarden.u16code('ab', 2)", "98"},
                      {"inkwarden.u16code('ab', 3)", "nil"},
                      {"inkwarden.u16code('', 1)", "nil"},
                      {"#inkwarden.utf8_to_utf16('')", "0"},
                      {"unpack(inkwarden.utf8_to_utf16('a\\195\\169'))", "97|233"},
                      {"inkwarden.u16char(0x10061)", "a"},
                      {"inkwarden.u16char(233)", "\xC3\xA9"},
                      {"inkwarden.get_accent_letters(97)", "nil"},
                      {"inkwarden.to_upper_case('ab')", "nil"},
                      {"inkwarden.bopomofo_tone(1), inkwarden.bopomofo_tone(99)", "false|false"},
                      {"inkwarden.tri_status.get_tri_status(3)", "nil"},
                  });
    FakeCharTraits traits;
    traits.accents['a'] = u16("\xE0");
    f.env.current_traits = &traits;
    // 0x10061 is again reduced to 0x61 before the accents are looked up. With traits present, a
    // letter without accents answers an empty string and no longer nil.
    check_rows(f, {
                      {"inkwarden.get_accent_letters(0x10061)", "\xC3\xA0"},
                      {"inkwarden.get_accent_letters(98)", ""},
                      {"inkwarden.to_upper_case('ab')", "AB"},
                      {"inkwarden.to_lower_case('AbC')", "abc"},
                  });
}

TEST(BindingQueriesTest, PrintWritesOneDebugLine) {
    BindingFixture f;
    // Calls run() and not value(), which expects an empty log. A tab precedes every argument, the
    // first one included, and values such as nil or a table are shown by the name of their type.
    EXPECT_EQ(f.run("inkwarden.print(5, nil, false)"), "\t5\tother lua type: nil\tfalse");
    // The percent signs come out unchanged, so the text must not be used as a format string.
    EXPECT_EQ(f.run("inkwarden.print('%s%n', true, {})"), "\t%s%n\ttrue\tother lua type: table");
    EXPECT_EQ(f.run("inkwarden.print()"), "");
}

TEST(BindingQueriesTest, UserwordAndHandwritingState) {
    BindingFixture f;
    f.tri_status.statuses[1] = 2;
    check_rows(
        f, {
               {"inkwarden.is_userword_mode()", "false"},
               {"inkwarden.userword_list_empty(), inkwarden.userword_list_visible()", "true|false"},
               {"inkwarden.dialect_list_empty(), inkwarden.dialect_list_visible()", "true|false"},
               {"inkwarden.handwrite_mask_visible()", "false"},
               {"inkwarden.tri_status.get_tri_status(1)", "2"},
               {"inkwarden.current_focus.get_current_focus()", "0"},
           });
    f.env.dialect_candidates->add_item(u16("d"), 110, 0);
    f.env.dialect_candidates->set_visible(1);
    f.env.handwrite_mask = 1;
    // value() builds a surface without extra fields, so the handler stores its answer in the
    // global result itself and eval() fetches it. The mask is set in the environment and also
    // declared by the surface, unlike in the row above that answers false.
    f.show("result = tostring(inkwarden.handwrite_mask_visible())", "handwrite_mask = true,");
    f.click();
    EXPECT_EQ(f.eval("return result"), "true");
    // The item and the visible flag were set separately, and both answers have changed from
    // "true|false".
    check_rows(
        f, {
               {"inkwarden.dialect_list_empty(), inkwarden.dialect_list_visible()", "false|true"},
           });
}

}  // namespace
