#include "core/environment.h"

#include <gtest/gtest.h>

#include "interfaces/external_engine.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/edit_record.h"
#include "core/editor_context.h"
#include "core/error_record.h"
#include "core/events/core_events.h"
#include "core/input_history.h"
#include "core/ranged_text.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/script_fakes.h"
#include "support/core_fakes/external_engine_fake.h"

TEST(Environment, BeforeInitialisation) {
    Environment environment;
    EXPECT_FALSE(environment.statistics_enabled());
    EXPECT_EQ(environment.get_current_language(), nullptr);
    EXPECT_EQ(environment.get_current_focus(), 0);
    EXPECT_EQ(environment.get_key_group_mode(), 0);
    EXPECT_EQ(environment.is_bopomofo_tone(0), 0);
    EXPECT_EQ(environment.find_dictionary_by_handle(1), nullptr);
    EXPECT_EQ(environment.get_changed(), 0u);
    EXPECT_EQ(environment.main_candidates->get_kind(), 1);
    EXPECT_EQ(environment.shortcut_candidates->get_kind(), 2);
    EXPECT_EQ(environment.userword_candidates->get_kind(), 3);
    EXPECT_EQ(environment.dialect_candidates->get_kind(), 4);
    EXPECT_EQ(environment.cloud_candidates->get_kind(), 5);
}

TEST(Environment, ToneIndexIsBounded) {
    Environment environment;
    const int indexes[] = {-1, 0, 4, 5, 1000};
    for (int index : indexes) EXPECT_EQ(environment.is_bopomofo_tone(index), 0) << index;
}

TEST(Environment, SettingsDrivenQueries) {
    FakeSettings settings;
    Environment environment;
    environment.settings = &settings;
    settings.bools[34] = true;
    EXPECT_TRUE(environment.statistics_enabled());
    const int schemes[] = {1, 5, 6, 7, 8, 9};
    const int modes[] = {0, 0, 1, 1, 1, 0};
    for (int i = 0; i < 6; ++i) {
        settings.ints[51] = schemes[i];
        EXPECT_EQ(environment.get_key_group_mode(), modes[i]) << schemes[i];
    }
}

TEST(Environment, FocusQueries) {
    FakeSystemConfig config;
    Environment environment;
    environment.system_config = &config;
    std::vector<int> focus;
    environment.focus_stack = &focus;
    EXPECT_TRUE(environment.focus_has_content());
    EXPECT_FALSE(environment.focus_on_list_or_numkey());
    config.numkey = true;
    EXPECT_TRUE(environment.focus_on_list_or_numkey());
    focus.push_back(2);
    EXPECT_FALSE(environment.focus_has_content());
    environment.main_candidates->add_item(u16("a"), 1, 0);
    EXPECT_TRUE(environment.focus_has_content());
    focus.push_back(1);
    EXPECT_FALSE(environment.focus_has_content());  // no kind-2 filter list published
    EXPECT_TRUE(environment.focus_on_list_or_numkey());
    // Page 0 of an empty page table is past the table.
    EXPECT_TRUE(environment.last_page_or_navigation_key());
    environment.main_candidates->page_table() = {0};
    EXPECT_FALSE(environment.last_page_or_navigation_key());
    config.navigation_keys = true;
    EXPECT_TRUE(environment.last_page_or_navigation_key());
}

TEST(ErrorRecord, CodesAndMessages) {
    struct Row {
        int code;
        const char* message;
    };
    const Row rows[] = {
        {kErrorLanguageFatal, error_text::kLanguageFatal},
        {kErrorLoad, error_text::kLanguageError},
        {kErrorLoad, error_text::kSurfaceLoadError},
        {kErrorLoad, error_text::kLoadSurfaceError},
        {kErrorLoad, error_text::kMainDictionaryError},
        {kErrorLoad, error_text::kMixDictionaryError},
        {kErrorLanguageWarn, error_text::kLanguageWarn},
        {kErrorLanguageWarn, error_text::kMainDictionaryWarn},
        {kErrorSurfaceWarn, error_text::kSurfaceWarn},
        {kErrorAddUserword, error_text::kAddUserwordWarn},
        {kErrorScript, error_text::kLuaCallWarn},
        {kErrorScript, error_text::kHardkeyWarn},
        {kErrorRecognise, error_text::kRecogniseWarn},
        {kErrorRecogniserInit, error_text::kRecogniserInitWarn},
        {kErrorCurveEmpty, error_text::kCurveEmptyWarn},
        {kErrorNoDictionary, error_text::kNoDictionaryWarn},
    };
    const struct {
        int code;
        const char* text;
    } expected[] = {
        {1, "Fatal: language install failed"},
        {2, "Error: language install failed"},
        {2, "Error: surface load failed"},
        {2, "Error: load surface failed"},
        {2, "Error: initialize the dictionary of main language"},
        {2, "Error: attach the dictionary of mix language"},
        {3, "Warn: language install failed"},
        {3,
         "Warn: unable to initialize the dictionary of main language, but external engine works"},
        {4, "Warn: surface load failed"},
        {5, "Warn: add userword operation failed"},
        {7, "Warn: lua call failed"},
        {7, "Warn: can't find hardkey"},
        {8, "Warn: handwrite engine fails to recog"},
        {9, "Warn: handwrite engine initialized failed"},
        {10, "Warn: curve result empty"},
        {11, "Warn: language without dictionary"},
    };
    static_assert(sizeof(rows) / sizeof(rows[0]) == sizeof(expected) / sizeof(expected[0]), "");
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        EXPECT_EQ(rows[i].code, expected[i].code) << i;
        EXPECT_STREQ(rows[i].message, expected[i].text) << i;
    }
    EXPECT_EQ(kErrorImported, 6);
    EXPECT_EQ(kErrorImageCheck, 12);
    EXPECT_STREQ(error_text::kBackgroundLanguages, "background language list");
}

TEST(ChangeFlags, BitsByName) {
    const uint32_t bits[] = {
        kChangedSurface,         kChangedKeyTitles,
        kChangedPopup,           kChangedSupportedOperations,
        kChangedCandidates,      kChangedHighlight,
        kChangedFilters,         kChangedFilterActive,
        kChangedInline,          kChangedExplicit,
        kChangedCommit,          kChangedSurfaceList,
        kChangedUserwordList,    kChangedDialectList,
        kChangedCorrections,     kChangedCorrectionActive,
        kChangedDropped,         kChangedHandwriteMask,
        kChangedCloudCandidates, kChangedCloudFeedback,
        kChangedLastSearchFlag,  kChangedAccessibility,
    };
    for (size_t i = 0; i < sizeof(bits) / sizeof(bits[0]); ++i) EXPECT_EQ(bits[i], 1u << i) << i;
    EXPECT_EQ(kChangedWarning, 0x4000000u);
    EXPECT_EQ(kChangedError, 0x8000000u);
    EXPECT_EQ(kChangedLastPage, 0x80000000u);
}

TEST(Environment, ResetForOperationClearsFlagsCommitsAndError) {
    Environment environment;
    environment.set_changed(kChangedCandidates);
    environment.set_changed(kChangedError);
    EXPECT_EQ(environment.get_changed(), 0x8000010u);
    environment.set_error(6, 3, "a.bak b.bak ", error_text::kBackgroundLanguages);
    EXPECT_EQ(environment.error_record->code, 6);
    EXPECT_EQ(environment.error_record->internal_code, 3);
    EXPECT_EQ(environment.error_record->message, "a.bak b.bak ");
    EXPECT_EQ(environment.get_changed(), 0x8000010u);  // set_error raises nothing
    environment.commit_list->add_text(u16("x"), 1);
    environment.reset_for_operation();
    EXPECT_EQ(environment.get_changed(), 0u);
    EXPECT_EQ(environment.commit_list->get_count(), 0);
    EXPECT_EQ(environment.error_record->code, 0);
    EXPECT_EQ(environment.error_record->internal_code, 0);
    EXPECT_TRUE(environment.error_record->message.empty());
    EXPECT_TRUE(environment.error_record->language_id.empty());
}

TEST(Environment, CurrentEventSlot) {
    Environment environment;
    TimerEvent event(1);
    RecircleEvent recircle;
    environment.clear_current_event();
    environment.set_current_event(&event);
    EXPECT_EQ(environment.get_current_event(), &event);
    EXPECT_FALSE(environment.is_event_consumed());
    environment.set_event_consumed();
    environment.set_current_event(&recircle);
    EXPECT_TRUE(environment.is_event_consumed());
    environment.clear_current_event();
    EXPECT_EQ(environment.get_current_event(), nullptr);
    EXPECT_FALSE(environment.is_event_consumed());
}

using FakeEngine = FakeExternalEngine;

TEST(Environment, ExternalEngineRegistry) {
    Environment environment;
    FakeEngine first(3), second(3), other(4), stray(9);
    environment.register_external_engine(&other, 1);
    environment.register_external_engine(&first, 1);
    environment.register_external_engine(&second, 1);
    ASSERT_EQ(environment.external_engines.size(), 2u);
    EXPECT_EQ(environment.external_engines[1], &second);  // replaced in place
    EXPECT_EQ(environment.find_external_engine(3), &second);
    environment.register_external_engine(&stray, 2);
    environment.register_external_engine(&stray, 7);
    EXPECT_EQ(environment.external_engines.size(), 2u);
    environment.register_external_engine(&first, 2);
    EXPECT_EQ(environment.find_external_engine(3), nullptr);
    EXPECT_EQ(environment.find_external_engine(4), &other);
}

class EditRecordsTest : public ::testing::Test {
protected:
    EditRecordsTest() { environment.editor_context->set_editor(&editor); }

    void apply(RangedText* inline_text, int editor_length, int selected_length) {
        for (IEditRecord* record : environment.edit_records) {
            record->apply(inline_text, environment.commit_list, editor_length, selected_length);
        }
    }

    std::vector<size_t> lengths() {
        std::vector<size_t> result;
        for (int i = 0; i < environment.commit_list->get_count(); ++i) {
            result.push_back(
                static_cast<const ICommitTextItem*>(environment.commit_list->get_item(i))
                    ->get_text()
                    .size());
        }
        return result;
    }

    FakeEditor editor;
    Environment environment;
};

TEST_F(EditRecordsTest, NoConstraintsNoRecords) {
    environment.collect_edit_records();
    EXPECT_TRUE(environment.edit_records.empty());
}

TEST_F(EditRecordsTest, SecondStartKeepsTheFirstRecords) {
    editor.char_limit = 10;
    environment.collect_edit_records();
    ASSERT_EQ(environment.edit_records.size(), 1u);
    IEditRecord* first = environment.edit_records[0];
    editor.allowed = u16("abc");
    environment.collect_edit_records();
    ASSERT_EQ(environment.edit_records.size(), 1u);
    EXPECT_EQ(environment.edit_records[0], first);
    environment.clear_edit_records();
    EXPECT_TRUE(environment.edit_records.empty());
}

TEST_F(EditRecordsTest, CharacterLimitLeavesRoom) {
    struct Row {
        int first;
        int second;
        int editor_length;
        int selected;
        std::vector<size_t> expected;
    };
    const Row rows[] = {
        {4, 4, 4, 1, {4, 3}},
        {7, 1, 4, 1, {7}},
        {4, 4, 12, 0, {4, 4}},  // room is negative: nothing cut
    };
    editor.char_limit = 10;
    environment.collect_edit_records();
    for (const Row& row : rows) {
        environment.commit_list->clear();
        environment.commit_list->add_text(u16string(static_cast<size_t>(row.first), 'a'), 1);
        environment.commit_list->add_text(u16string(static_cast<size_t>(row.second), 'b'), 1);
        RangedText inline_text;
        inline_text.set_text(u16("abcdefghijklmnop"));
        apply(&inline_text, row.editor_length, row.selected);
        EXPECT_EQ(lengths(), row.expected);
        int room = row.selected - row.editor_length + 10;
        EXPECT_EQ(inline_text.get_text().size(), room < 0 ? 16u : static_cast<size_t>(room));
    }
}

TEST_F(EditRecordsTest, AllowedCharactersOutliveTheHostString) {
    editor.allowed = u16("ab");
    environment.collect_edit_records();
    editor.allowed = u16("zzz");  // the host changes its string
    environment.commit_list->add_text(u16("abcab"), 1);
    RangedText inline_text;
    inline_text.set_text(u16("xaby"));
    apply(&inline_text, 0, 0);
    EXPECT_EQ(inline_text.get_text(), u16("ab"));
    EXPECT_EQ(static_cast<const ICommitTextItem*>(environment.commit_list->get_item(0))->get_text(),
              u16("abab"));
}

TEST(Environment, PushCommitsToHistoryOnce) {
    Environment environment;
    environment.commit_list->add_text(u16("ab"), 1);
    environment.commit_list->add_key(0x20080);
    environment.push_commits_to_history();
    environment.push_commits_to_history();
    EXPECT_EQ(environment.history->item_count(), 2u);
    EXPECT_TRUE(environment.commit_list->get_item(0)->has_flag(ICommitItem::kInHistory));
    EXPECT_EQ(environment.history->get_word(1), u16("ab"));
}

// Notes how many surfaces were gone when the interpreter closed.
class ClosingScriptHost : public FakeScriptHost {
public:
    ClosingScriptHost(const int* deletions, int* seen) : deletions_(deletions), seen_(seen) {}
    ~ClosingScriptHost() override { *seen_ = *deletions_; }

private:
    const int* deletions_;
    int* seen_;
};

TEST(Environment, ShownPopupGoesBeforeTheScriptHost) {
    int deletions = 0;
    int seen_at_close = -1;
    {
        Environment environment;
        environment.script_host = new ClosingScriptHost(&deletions, &seen_at_close);
        environment.popup_surface = new FakeSurface(7, &deletions);
        environment.edit_records.push_back(new OffsetEditRecord(3));
    }
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(seen_at_close, 1);
}
