/*
 * Runs whole events through EventPipeline and checks what happens around the dispatch rounds:
 * pre-handling, history, transactions, pop-ups and the loading and saving of user data. Most tests
 * build a CoreFixture, set state in its environment, post an event and then read back the result,
 * the change flags and the events seen by the processors. The fixture's hook stands in for
 * processor work: it can fail, ask for more rounds or run a test's callback in the middle of an
 * event. A result of 0 from post_event covers both a failed event and one that stopped before the
 * processors, so the tests also look at the recorded events or state to tell these apart.
 */
#include "core/pipeline/event_pipeline.h"

#include <gtest/gtest.h>

#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/file_cache.h"
#include "core/input_history.h"
#include "core/pending_input.h"
#include "core/user_data/shortcut_store.h"
#include "core/user_data/statistic_table.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/stub_storage.h"
#include "support/dictionary/memory_host_file.h"
#include "tests/core/driver/core_fixture.h"

namespace {

TEST(EventPipelineTest, FactoryBuildsTheFrameworkProcessorsInTheirPlaces) {
    Environment environment;
    EventPipeline pipeline(&environment);
    const ProcessorList& list = pipeline.get_processors();
    ASSERT_EQ(list.size(), static_cast<size_t>(kProcessorCount));
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[0]->get_type(), kInputViewStartProcessor);
    ASSERT_NE(list[1], nullptr);
    EXPECT_EQ(list[1]->get_type(), kEventSourceProcessor);
    // Valid types are 0 to 21, so these two calls try the first value past either end.
    EXPECT_EQ(pipeline.create_processor(22), nullptr);
    EXPECT_EQ(pipeline.create_processor(-1), nullptr);
    // The input-view start processor never has work; the event source always reports a change.
    EXPECT_FALSE(list[0]->process());
    EXPECT_TRUE(list[1]->process());
}

// Logs its type when deleted.
class DeletionLogger : public IProcessor {
public:
    DeletionLogger(int type, std::vector<int>* log)
        : IProcessor(nullptr, kProcessorInputMasks[type]), type_(type), log_(log) {}
    ~DeletionLogger() override { log_->push_back(type_); }
    int get_type() const override { return type_; }
    bool process() override { return false; }
    void notify(int, void*) override {}

private:
    int type_;
    std::vector<int>* log_;
};

TEST(EventPipelineTest, ProcessorsAreDeletedInTheirOwnOrder) {
    std::vector<int> deleted;
    {
        // The pipeline is declared last and so is destroyed first, while its environment still
        // exists. The deleted vector sits outside the block because the destructors write to it.
        Environment environment;
        EventPipeline pipeline(&environment);
        for (int type = 0; type < kProcessorCount; ++type) {
            // The pipeline takes over each logger and deletes it. Installing by ascending type
            // keeps the expected sequence from being a mere echo, or reversal, of the installation
            // order.
            pipeline.install_processor(new DeletionLogger(type, &deleted));
        }
        ASSERT_TRUE(deleted.empty());
    }
    const std::vector<int> expected = {20, 18, 15, 4, 16, 10, 21, 14, 3, 12, 9,
                                       13, 17, 8,  7, 0,  19, 1,  6,  5, 2,  11};
    EXPECT_EQ(deleted, expected);
    // Ties the literal sequence to the table, so a change to kProcessorDestructionOrder has to be
    // made here as well.
    EXPECT_EQ(
        std::vector<int>(kProcessorDestructionOrder, kProcessorDestructionOrder + kProcessorCount),
        expected);
}

TEST(EventPipelineTest, AnEventWithoutChangesRunsOneRound) {
    CoreFixture f;
    TimerEvent timer(3);
    EXPECT_EQ(f.pipeline->post_event(timer), 1);
    EXPECT_EQ(f.posted_types(), std::vector<std::string>{"TimerEvent"});
    EXPECT_EQ(f.hook->end_rounds, 1);
    EXPECT_EQ(f.environment.history->event_count(), 1u);
}

TEST(EventPipelineTest, ThreeRoundsGiveOneHistoryRecordAndRecircleLater) {
    CoreFixture f;
    // Two extra rounds on top of the first make three. The hook sees the timer in round one and a
    // RecircleEvent in rounds two and three, yet only the timer enters the history.
    f.hook->extra_rounds = 2;
    TimerEvent timer(3);
    EXPECT_EQ(f.pipeline->post_event(timer), 1);
    EXPECT_EQ(f.hook->end_rounds, 3);
    ASSERT_EQ(f.hook->current_events.size(), 3u);
    EXPECT_EQ(f.hook->current_events[0], TimerEvent::type());
    EXPECT_EQ(f.hook->current_events[1], RecircleEvent::type());
    EXPECT_EQ(f.hook->current_events[2], RecircleEvent::type());
    ASSERT_EQ(f.environment.history->event_count(), 1u);
    EXPECT_EQ(f.environment.history->get_event(0)->get_type(), TimerEvent::type());
}

TEST(EventPipelineTest, FailedProcessorAbandonsTheEvent) {
    CoreFixture f;
    f.hook->fail = true;
    // These rounds must never be asked for: the failure ends the event before any end_round call,
    // so the count checked below stays 0.
    f.hook->extra_rounds = 5;
    TimerEvent timer(3);
    EXPECT_EQ(f.pipeline->post_event(timer), 0);
    EXPECT_EQ(f.hook->end_rounds, 0);
    EXPECT_TRUE(f.hook->is_pending());
    // An abandoned event still leaves its record in the history.
    EXPECT_EQ(f.environment.history->event_count(), 1u);
}

TEST(EventPipelineTest, NestedEventLeavesTheOuterOneCurrent) {
    CoreFixture f;
    const IEvent* seen_after_nested = nullptr;
    f.hook->hook = [&](Environment& env, IEvent* current) {
        // Keeps the callback to the outer event. Without it, a call made for the nested event
        // would post yet another one from inside itself.
        if (current->get_type() != TimerEvent::type()) return;
        ConfigChangedEvent nested(1);
        f.pipeline->post_event(nested);
        seen_after_nested = env.get_current_event();
    };
    TimerEvent timer(3);
    f.pipeline->post_event(timer);
    // The pointer is compared, not just the type: after the nested call the environment must again
    // name this very timer object, and null once the outer event is done.
    EXPECT_EQ(seen_after_nested, &timer);
    EXPECT_EQ(f.environment.get_current_event(), nullptr);
}

TEST(EventPipelineTest, InitStoresTheHostInterfacesAndStartsTheScripts) {
    CoreFixture f;
    // Cleared first, so that the pointers found afterwards can only have come from the InitEvent.
    f.environment.settings = nullptr;
    f.environment.system_config = nullptr;
    FakeSystemConfig config;
    InitEvent init(&f.settings, nullptr, &config, nullptr);
    // Without a storage no language is installed: the language processor fails the event.
    EXPECT_EQ(f.pipeline->post_event(init), 0);
    EXPECT_EQ(f.environment.error_record->code, kErrorLanguageFatal);
    // The interfaces are in place and the scripts started although the event failed, so this part
    // of the set-up does not depend on the language being installed.
    EXPECT_EQ(f.environment.settings, &f.settings);
    EXPECT_EQ(f.environment.system_config, &config);
    EXPECT_EQ(f.script_host->calls, std::vector<std::string>{"init"});
    EXPECT_EQ(f.script_host->engine, f.pipeline.get());
    EXPECT_EQ(f.script_host->cache, f.environment.file_cache);
}

// Hands out one shortcut file.
class ShortcutStorage : public StubStorage {
public:
    explicit ShortcutStorage(keyvane::IFileBase* file) : file_(file) {}
    keyvane::IFileBase* open_file(const std::string&, int) override { return nullptr; }
    void close_file(keyvane::IFileBase*) override {}
    keyvane::IFileBase* get_shortcut_file() override { return file_; }

private:
    keyvane::IFileBase* file_;
};

TEST(EventPipelineTest, InitLoadsShortcutsAndStatisticsAndFinishingInputSavesTheStatistics) {
    // One shortcut "k" -> "kay" on file. The file outlives the core, whose store saves last.
    kvtest::MemoryHostFile file(std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 'k', 0, 3, 0, 0, 0,
                                                     'k', 0, 'a', 0, 'y', 0});
    // Declared before the fixture, like the file, so that both still exist when the core is torn
    // down.
    ShortcutStorage storage(&file);
    CoreFixture f;
    // This switch governs both directions: reading the text into the table on init and writing the
    // table back when input finishes. The second half of the test leaves it off.
    f.settings.bools[Environment::kSettingStatistics] = true;
    f.settings.strings[Environment::kSettingStatisticsText] = "en_total 3 ";
    InitEvent init(&f.settings, &storage, &f.system_config, nullptr);
    f.pipeline->post_event(init);
    ASSERT_NE(f.environment.shortcut_store, nullptr);
    EXPECT_EQ(f.environment.shortcut_store->entries().size(), 1u);
    EXPECT_EQ(f.environment.statistic_table->get_value("en_total"), "3");

    // Each shortcut event changes the store and saves it.
    const u16string key = u16("b");
    const u16string phrase = u16("bee");
    AddShortCutEvent add(&key, &phrase);
    EXPECT_TRUE(f.pipeline->run_user_dictionary_event(add));
    // The first byte follows the number of shortcuts: 1 at the start, 2 after adding "b", 1 again
    // after removing it. Checking after each event shows that saving does not wait for shutdown.
    EXPECT_EQ(file.contents()[0], 2);
    DeleteShortCutEvent remove(&key, &phrase);
    EXPECT_TRUE(f.pipeline->run_user_dictionary_event(remove));
    EXPECT_EQ(file.contents()[0], 1);

    // Raises the loaded 3 to 4 in memory; the settings text is expected to follow once
    // FinishInputEvent has been posted.
    f.environment.statistic_table->add_value("en_total", 1);
    FinishInputEvent finish;
    f.pipeline->post_event(finish);
    EXPECT_EQ(f.settings.strings[Environment::kSettingStatisticsText], "en_total 4 ");

    // With the statistics off nothing is loaded or written.
    CoreFixture off;
    off.settings.strings[Environment::kSettingStatisticsText] = "en_total 3 ";
    InitEvent init_off(&off.settings, nullptr, &off.system_config, nullptr);
    off.pipeline->post_event(init_off);
    EXPECT_EQ(off.environment.statistic_table->get_count(), 0);
    // The store exists even without a storage to load it from, so the statistics switch and a null
    // storage do not leave this pointer empty.
    ASSERT_NE(off.environment.shortcut_store, nullptr);
    // Gives the table something that could be written, so the unchanged text below shows that
    // saving was skipped and not that there was nothing to save.
    off.environment.statistic_table->add_value("x", 1);
    FinishInputEvent finish_off;
    off.pipeline->post_event(finish_off);
    EXPECT_EQ(off.settings.strings[Environment::kSettingStatisticsText], "en_total 3 ");
}

// One case of the transaction rule: the state before a TransactionEvent, its command (1 begins, 2
// ends) and what must hold afterwards.
struct TransactionRow {
    const char* name;
    bool surface;
    int policy;
    int command;
    uint8_t open_before;
    uint8_t open_after;
    int result;  // of post_event
    // Whether the event got as far as the processors; in these rows that goes together with a
    // result of 1.
    bool rounds;
};

// A begin opens the transaction when there is no surface or the policy is 4. An end closes an open
// one in any case, but goes on to the processors only with a surface and policy 4. All other rows
// stop early with 0, and a begin while open or an end while closed changes nothing.
TEST(EventPipelineTest, TransactionRule) {
    const std::vector<TransactionRow> rows = {
        {"begin without surface", false, 0, 1, 0, 1, 0, false},
        {"begin with surface, policy 4", true, 4, 1, 0, 1, 0, false},
        {"begin with surface, other policy", true, 8, 1, 0, 0, 0, false},
        {"begin while open", false, 0, 1, 1, 1, 0, false},
        {"end without surface", false, 0, 2, 1, 0, 0, false},
        {"end with surface, policy 4, reaches the processors", true, 4, 2, 1, 0, 1, true},
        {"end with surface, other policy", true, 8, 2, 1, 0, 0, false},
        {"end while closed", true, 4, 2, 0, 0, 0, false},
        {"other command", false, 0, 3, 0, 0, 0, false},
    };
    for (const TransactionRow& row : rows) {
        // A new fixture per row keeps the flag and the recorded events of one case out of the
        // next.
        CoreFixture f;
        if (row.surface) f.show_surface();
        f.environment.input_policy = row.policy;
        f.environment.transaction_open = row.open_before;
        TransactionEvent event(row.command);
        EXPECT_EQ(f.pipeline->post_event(event), row.result) << row.name;
        EXPECT_EQ(f.environment.transaction_open, row.open_after) << row.name;
        EXPECT_EQ(f.posted.size(), row.rounds ? 1u : 0u) << row.name;
    }
}

// One case of an event arriving while a transaction is open. The event is built by a function so
// that each row makes its own when it runs.
struct BreakRow {
    const char* name;
    std::function<std::unique_ptr<IEvent>()> make;
    int cached_keys;
    int policy;
    // True when the open transaction has to be ended before the event is handled.
    bool breaks;
};

TEST(EventPipelineTest, HeldKeysKeepTheTransactionOpenOnlyForInputCharacters) {
    FakeCharTraits traits;
    const std::vector<BreakRow> rows = {
        {"input character", [] { return std::make_unique<KeyEvent>('a', 'a', 0, 0); }, 2, 4, false},
        {"host key code", [] { return std::make_unique<KeyEvent>(0x20080, 0x20080, 0, 0); }, 2, 4,
         false},
        {"setting 33", [] { return std::make_unique<SettingsChangedEvent>(33); }, 2, 4, false},
        {"tri-status 6", [] { return std::make_unique<TriStatusEvent>(6, 1); }, 2, 4, false},
        {"other setting", [] { return std::make_unique<SettingsChangedEvent>(12); }, 2, 4, true},
        {"timer", [] { return std::make_unique<TimerEvent>(1); }, 2, 4, true},
        {"no held keys", [] { return std::make_unique<TimerEvent>(1); }, 0, 4, false},
        {"other policy", [] { return std::make_unique<KeyEvent>('a', 'a', 0, 0); }, 2, 8, true},
    };
    for (const BreakRow& row : rows) {
        CoreFixture f;
        f.show_surface();
        f.environment.current_traits = &traits;
        f.environment.input_policy = row.policy;
        f.environment.transaction_open = 1;
        // Held keys are a condition for the break: the timer that ends the transaction with 2 keys
        // held leaves it alone with 0.
        f.environment.pending_input->set_cache_input(row.cached_keys);
        std::unique_ptr<IEvent> event = row.make();
        f.pipeline->post_event(*event);
        std::vector<std::string> expected;
        // The end reaches the processors only under policy 4; a new transaction begins after.
        if (row.breaks && row.policy == 4) expected.push_back("TransactionEvent");
        expected.push_back(event->get_type());
        EXPECT_EQ(f.posted_types(), expected) << row.name;
        // After a break, the new begin follows the transaction rule. The timer under policy 4 is
        // recorded after a TransactionEvent and finds the flag back at 1; the key under policy 8
        // is recorded alone and leaves it at 0, since a begin with a surface is refused there.
        EXPECT_EQ(f.environment.transaction_open, row.breaks && row.policy != 4 ? 0 : 1)
            << row.name;
    }
}

TEST(EventPipelineTest, PopupIsDismissedBeforeTheProcessorsSeeAnUnrelatedEvent) {
    CoreFixture f;
    FakeSurface* keyboard = f.show_surface();
    int deletions = 0;
    // The pipeline takes over the surface and deletes it on dismissal, which the counter makes
    // visible.
    f.pipeline->show_popup_surface(new FakeSurface(7, &deletions));
    EXPECT_NE(f.environment.get_changed() & kChangedPopup, 0u);

    // Echoes, held tri-status and transactions leave the popup up.
    UpdateSelectionEvent echo(1);
    TriStatusEvent held(6, 1);
    TransactionEvent transaction(3);
    for (IEvent* event : std::vector<IEvent*>{&echo, &held, &transaction}) {
        // Showing the pop-up has already raised kChangedPopup, so the flags are cleared before
        // each post to see only what that event does.
        f.environment.change_flags = 0;
        f.pipeline->post_event(*event);
        EXPECT_EQ(f.environment.current_surface->get_surface_type(), 7) << event->get_type();
        EXPECT_EQ(f.environment.get_changed() & kChangedPopup, 0u) << event->get_type();
    }

    const ISurface* seen_by_processors = nullptr;
    // Reads the current surface from inside a round; a check after post_event could not tell
    // whether the dismissal came before or after the processors ran.
    f.hook->hook = [&](Environment& env, IEvent*) { seen_by_processors = env.current_surface; };
    KeyEvent key('a', 'a', 0, 0);
    f.environment.change_flags = 0;
    f.pipeline->post_event(key);
    EXPECT_EQ(seen_by_processors, keyboard);
    EXPECT_EQ(f.environment.popup_surface, nullptr);
    EXPECT_EQ(f.environment.surface_under_popup, nullptr);
    EXPECT_EQ(deletions, 1);
    EXPECT_NE(f.environment.get_changed() & kChangedPopup, 0u);
}

TEST(EventPipelineTest, PopupOverPopupReplacesItAndReturnsToTheKeyboard) {
    CoreFixture f;
    FakeSurface* keyboard = f.show_surface();
    int deletions = 0;
    f.pipeline->show_popup_surface(new FakeSurface(7, &deletions));
    f.pipeline->show_popup_surface(new FakeSurface(7, &deletions));
    EXPECT_EQ(deletions, 1);
    // The surface underneath must stay the keyboard. Were it the first pop-up, which has just been
    // deleted, dismissing the second would return to a dead object.
    EXPECT_EQ(f.environment.surface_under_popup, keyboard);
    KeyEvent key('a', 'a', 0, 0);
    f.pipeline->post_event(key);
    EXPECT_EQ(f.environment.current_surface, keyboard);
    EXPECT_EQ(deletions, 2);
}

// One delete key, code 0x20008, is committed per UTF-16 unit of the last text, so "abc" gives
// three. With no text in the history a single key is still sent.
TEST(EventPipelineTest, DeleteCommitTakesBackEveryUnitOfTheLastText) {
    struct Row {
        const char* name;
        bool text;
        size_t keys;
    };
    for (const Row& row : std::vector<Row>{{"three-unit text", true, 3}, {"nothing", false, 1}}) {
        CoreFixture f;
        if (row.text) {
            f.environment.commit_list->add_text(u16("abc"), 120);
            f.environment.push_commits_to_history();
            // The history now holds the text; emptying the list leaves only the event's own keys
            // to be counted below.
            f.environment.commit_list->clear();
        }
        DeleteCommitEvent event;
        EXPECT_EQ(f.pipeline->post_event(event), 1) << row.name;
        CommitList& commits = *f.environment.commit_list;
        ASSERT_EQ(static_cast<size_t>(commits.get_count()), row.keys) << row.name;
        for (int i = 0; i < commits.get_count(); ++i) {
            ASSERT_EQ(commits.get_item(i)->get_type(), ICommitItem::kKey);
            EXPECT_EQ(static_cast<const ICommitKeyItem*>(commits.get_item(i))->get_key_code(),
                      0x20008);
        }
        EXPECT_NE(f.environment.get_changed() & kChangedCommit, 0u) << row.name;
    }
}

TEST(EventPipelineTest, UserwordModeAndAccessibilityText) {
    CoreFixture f;
    // Called directly and not through an event, so no processor sees anything and f.posted stays
    // empty to the end of this part.
    f.pipeline->run_userword_command(1);
    EXPECT_EQ(f.environment.userword_mode, 1);
    // Committed text is collected while the mode is on; ending it adds the text and forgets it.
    f.environment.commit_list->add_text(u16("brb"), 120);
    // The text is collected at this step, when the commits move to the history, and not when it is
    // added to the commit list.
    f.environment.push_commits_to_history();
    ASSERT_EQ(f.environment.history->get_userword_text(), u16("brb"));
    f.pipeline->run_userword_command(2);
    EXPECT_EQ(f.environment.userword_mode, 0);
    EXPECT_TRUE(f.environment.history->get_userword_text().empty());
    EXPECT_TRUE(f.posted.empty());

    f.pipeline->set_accessibility_text(u16("read me"));
    EXPECT_EQ(f.environment.accessibility_text, u16("read me"));
    EXPECT_NE(f.environment.get_changed() & kChangedAccessibility, 0u);
}

// The bindings' events reach their pre-handlers: the pop-up and the user-word command go on to
// the processors, the accessibility text does not.
TEST(EventPipelineTest, PreHandlersOfTheBindingsEvents) {
    CoreFixture f;
    FakeSurface* keyboard = f.show_surface();
    // Not deleted by the test, because the pipeline owns the surface once the event has been
    // handled.
    auto* popup = new FakeSurface(7);
    PopupSurfaceEvent shown(popup);
    EXPECT_EQ(f.pipeline->post_event(shown), 1);
    EXPECT_EQ(f.environment.current_surface, popup);
    EXPECT_EQ(f.environment.popup_surface, popup);
    EXPECT_EQ(f.environment.surface_under_popup, keyboard);
    EXPECT_NE(f.environment.get_changed() & kChangedPopup, 0u);
    // The history's copy of the event never reaches the pop-up, which goes when dismissed.
    const IEvent* kept = f.environment.history->get_event(0);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->get_type(), PopupSurfaceEvent::type());
    EXPECT_EQ(static_cast<const PopupSurfaceEvent*>(kept)->surface, nullptr);

    PopupSurfaceEvent empty(nullptr);
    // An event without a surface has nothing to show and ends with 0.
    EXPECT_EQ(f.pipeline->post_event(empty), 0);

    UserwordEvent begin(UserwordEvent::kBegin);
    EXPECT_EQ(f.pipeline->post_event(begin), 1);
    EXPECT_EQ(f.environment.userword_mode, 1);
    UserwordEvent end(UserwordEvent::kEnd);
    EXPECT_EQ(f.pipeline->post_event(end), 1);
    EXPECT_EQ(f.environment.userword_mode, 0);

    // The earlier events did reach the processors, so their records have to go before the check
    // that this one does not.
    f.posted.clear();
    AccessibilityStringEvent text(u16("read me"));
    // Here 0 means that the pre-handler finished the work, not that it failed: the text is stored
    // and the change flag raised.
    EXPECT_EQ(f.pipeline->post_event(text), 0);
    EXPECT_EQ(f.environment.accessibility_text, u16("read me"));
    EXPECT_NE(f.environment.get_changed() & kChangedAccessibility, 0u);
    EXPECT_TRUE(f.posted.empty());
}

// A timer has nothing to do with candidates, so the list becoming visible comes from batch mode
// together with the one held key.
TEST(EventPipelineTest, BatchModeShowsTheCandidatesWhileKeysAreHeld) {
    struct BatchConfig : FakeSystemConfig {
        int get_batch_mode() override { return 1; }
    };
    CoreFixture f;
    BatchConfig config;
    // Replaces the fixture's own configuration, so that the pipeline reads batch mode 1 from the
    // override.
    f.environment.system_config = &config;
    f.environment.pending_input->set_cache_input(1);
    TimerEvent timer(1);
    f.pipeline->post_event(timer);
    EXPECT_NE(f.environment.get_changed() & kChangedCandidates, 0u);
    EXPECT_TRUE(f.environment.main_candidates->is_visible());
}

}  // namespace
