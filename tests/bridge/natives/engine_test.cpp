#include "bridge/engine.h"

#include <gtest/gtest.h>

#include "interfaces/settings.h"
#include "core/operations/handwrite_operation.h"
#include "core/operations/operations.h"
#include "bridge_host.h"
#include "support/core_fakes/word_holder_fake.h"
#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

using kvtest::call_void;
using kvtest::recorded_calls;
using Calls = std::vector<std::string>;

namespace {

void add_candidates(CandidateList& list, int n) {
    for (int i = 0; i < n; ++i) {
        list.add_item(u16string(1, static_cast<unsigned short>('a' + i)), 0, i);
    }
}

// Forty distinct one-unit words, as a dictionary search yields them.
std::vector<std::unique_ptr<CandidateItem>> forty_words() {
    std::vector<std::unique_ptr<CandidateItem>> words;
    for (int i = 0; i < 40; ++i) {
        words.push_back(std::make_unique<CandidateItem>(
            nullptr, u16string(1, static_cast<unsigned short>(0x4E00 + i)), 1));
    }
    return words;
}

void add_filters(FilterList& list, int n) {
    for (int i = 0; i < n; ++i) list.add_unique(u16string(1, static_cast<unsigned short>('p' + i)));
}

void cleanup(BridgeHost& host) {
    call_void(host.marovia, "fireCleanupOperation", "()V");
}
void process(BridgeHost& host) {
    call_void(host.marovia, "processEvent", "()V");
}

// A current language and a surface of four keys, so soft keys can be queued.
struct Keyboard {
    LanguageConfig language{"en"};
    FakeSurface surface;
    explicit Keyboard(FakeDriver& driver) {
        surface.add_keys(4);
        driver.current_language = &language;
        driver.surface = &surface;
    }
};

}  // namespace

TEST(EngineTest, ClickTransactionPrecedesAllButSoftKeysAndTransactions) {
    BridgeHost host;
    Keyboard keyboard(*host.driver);
    add_candidates(host.driver->candidates, 2);
    call_void(host.marovia, "setClickTransMode", "(Z)V", JNI_TRUE);
    EXPECT_TRUE(kvtest::call_bool(host.marovia, "isClickTransMode", "()Z"));

    call_void(host.marovia, "fireSelectCandidateOperation", "(I)V", 1);
    call_void(host.marovia, "fireKeyOperation", "(III)V", 2, 0, 0);
    call_void(host.marovia, "fireTransactionOperation", "(I)V", 1);
    call_void(host.marovia, "fireHardKeyOperation", "(III)V", 0x41, 0, 0);
    EXPECT_EQ((Calls{"TransactionOperation", "CandidateOperation", "SoftKeyOperation",
                     "TransactionOperation", "TransactionOperation", "HardKeyOperation"}),
              queued_types(*host.engine));
}

TEST(EngineTest, TransactionAfterSoftKeyEndsClickTransactionMode) {
    struct Row {
        const char* name;
        bool soft_key_first;
        bool mode_after;
    };
    for (Row row : {Row{"after a soft key", true, false}, Row{"after a hard key", false, true}}) {
        SCOPED_TRACE(row.name);
        BridgeHost host;
        Keyboard keyboard(*host.driver);
        host.engine->set_click_trans_mode(true);
        if (row.soft_key_first) {
            call_void(host.marovia, "fireKeyOperation", "(III)V", 0, 0, 0);
        } else {
            call_void(host.marovia, "fireHardKeyOperation", "(III)V", 0x41, 0, 0);
        }
        call_void(host.marovia, "fireTransactionOperation", "(I)V", 2);
        process(host);
        EXPECT_EQ(row.mode_after, host.engine->is_click_trans_mode());
    }
}

TEST(EngineTest, SettingsAboveFiftyOneAreDroppedAndFourteenReloadsTheRecogniser) {
    struct Row {
        int id;
        bool dispatched;
        bool reloads;
    };
    for (Row row : {Row{52, false, false}, Row{51, true, false}, Row{14, true, true}}) {
        SCOPED_TRACE(row.id);
        BridgeHost host;
        host.engine->load_external_engine();
        host.driver->external_engine_actions.clear();
        host.driver->processed.clear();
        host.driver->flags_script = {0x2};
        call_void(host.marovia, "fireSettingsChangedOperation", "(I)V", row.id);
        process(host);
        EXPECT_EQ(row.dispatched ? 1u : 0u,
                  host.driver->processed.size() - host.driver->external_engine_actions.size());
        EXPECT_EQ(row.dispatched ? Calls{"updateResult(2, -1)"} : Calls{},
                  recorded_calls(host.marovia));
        EXPECT_EQ(row.reloads ? (std::vector<int>{2, 1}) : std::vector<int>{},
                  host.driver->external_engine_actions);
        EXPECT_NE(nullptr, host.engine->get_handwrite_engine());
    }
}

TEST(EngineTest, FinishOperationsGoOnOnlyInTheirInputViewState) {
    struct Row {
        const char* native;
        int state;
        bool dispatched;
    };
    const std::vector<Row> rows = {
        {"fireFinishInputOperation", 2, true},      {"fireFinishInputOperation", 1, false},
        {"fireFinishInputOperation", 0, false},     {"fireFinishInputViewOperation", 1, true},
        {"fireFinishInputViewOperation", 0, false}, {"fireFinishInputViewOperation", 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.native) + " in state " + std::to_string(row.state));
        BridgeHost host;
        host.driver->input_view_state = row.state;
        host.driver->flags_script = {0x1};
        call_void(host.marovia, row.native, "()V");
        process(host);
        EXPECT_EQ(row.dispatched ? 1u : 0u, host.driver->processed.size());
        EXPECT_EQ(row.dispatched ? 1u : 0u, recorded_calls(host.marovia).size());
        EXPECT_EQ(0u, host.engine->get_queue_size());
    }
}

TEST(EngineTest, GrowingTextCallsManualOperationOnceBeforeUpdateResult) {
    struct Row {
        const char* name;
        const char16_t* inline_after;
        const char16_t* explicit_after;
        Calls expected;
    };
    const std::vector<Row> rows = {
        {"inline grows", u"abc", u"x", {"onManualOperation()", "updateResult(4, -1)"}},
        {"both grow", u"abc", u"xyz", {"onManualOperation()", "updateResult(4, -1)"}},
        {"explicit grows, inline shrinks",
         u"a",
         u"xy",
         {"onManualOperation()", "updateResult(4, -1)"}},
        {"inline shrinks", u"a", u"x", {"updateResult(4, -1)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BridgeHost host;
        FakeDriver* driver = host.driver;
        driver->inline_text.set_text(u16(u"ab"));
        driver->explicit_text.set_text(u16(u"x"));
        driver->flags_script = {0x4};
        driver->on_process = [&](keyvane::IOperation*) {
            driver->inline_text.set_text(u16(row.inline_after));
            driver->explicit_text.set_text(u16(row.explicit_after));
        };
        cleanup(host);
        process(host);
        EXPECT_EQ(row.expected, recorded_calls(host.marovia));
    }
}

TEST(EngineTest, FlagsLoseTheirTopBitAndCarryTheSourceCode) {
    struct Row {
        const char* name;
        std::function<void(BridgeHost&)> fire;
        uint32_t flags;
        Calls expected;
    };
    const std::vector<Row> rows = {
        {"hard key",
         [](BridgeHost& h) { call_void(h.marovia, "fireHardKeyOperation", "(III)V", 1, 0, 0); },
         0x80000010u,
         {"updateResult(16, 0)"}},
        {"handwriting",
         [](BridgeHost& h) { h.engine->fire_handwrite_operation(); },
         0x8000000u,
         {"updateResult(134217728, 1)"}},
        {"import",
         [](BridgeHost& h) { call_void(h.marovia, "fireImportUserDataOperation", "()V"); },
         0x4000000u,
         {"updateResult(67108864, 2)"}},
        {"other", [](BridgeHost& h) { cleanup(h); }, 0x20u, {"updateResult(32, -1)"}},
        {"nothing changed", [](BridgeHost& h) { cleanup(h); }, 0u, {}},
        {"top bit alone", [](BridgeHost& h) { cleanup(h); }, 0x80000000u, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BridgeHost host;
        host.driver->flags_script = {row.flags};
        row.fire(host);
        process(host);
        EXPECT_EQ(row.expected, recorded_calls(host.marovia));
    }
}

TEST(EngineTest, ChangedListsDropTheSelectionsQueuedFromThem) {
    struct Row {
        uint32_t flags;
        Calls processed;
    };
    const std::vector<Row> rows = {
        {0x80000010u, {"CleanupOperation", "FilterOperation"}},
        {0x40u, {"CleanupOperation", "CandidateOperation", "CandidateOperation"}},
        {0x50u, {"CleanupOperation"}},
        {0x1u, {"CleanupOperation", "CandidateOperation", "CandidateOperation", "FilterOperation"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        BridgeHost host;
        add_candidates(host.driver->candidates, 3);
        add_filters(host.driver->filters, 2);
        host.driver->flags_script = {row.flags};
        cleanup(host);
        call_void(host.marovia, "fireSelectCandidateOperation", "(I)V", 0);
        call_void(host.marovia, "fireSetDefaultCandidateOperation", "(I)V", 2);
        call_void(host.marovia, "fireSelectFilterOperation", "(I)V", 1);
        process(host);
        EXPECT_EQ(row.processed, host.driver->processed);
    }
}

TEST(EngineTest, SelectionsOfMissingItemsQueueNothing) {
    BridgeHost host;
    add_candidates(host.driver->candidates, 2);
    call_void(host.marovia, "fireSelectCandidateOperation", "(I)V", 2);
    call_void(host.marovia, "fireSelectCandidateOperation", "(I)V", -1);
    call_void(host.marovia, "fireSelectUserwordOperation", "(I)V", 0);
    call_void(host.marovia, "fireSelectFilterOperation", "(I)V", 0);
    call_void(host.marovia, "fireDeleteUserWordOperation", "(IZ)V", 5, JNI_TRUE);
    call_void(host.marovia, "fireKeyOperation", "(III)V", 0, 0, 0);  // no language
    EXPECT_EQ(0u, host.engine->get_queue_size());
}

TEST(EngineTest, DrainRefusesReentryAndHandlesWhatCallbacksQueue) {
    BridgeHost host;
    int calls = 0;
    // Local references of the test's frame are not valid inside the native's own frame.
    jobject marovia = kvtest::jni_env()->NewGlobalRef(host.marovia);
    host.driver->on_process = [&](keyvane::IOperation*) {
        if (++calls > 1) return;
        // From inside the drain: the nested drain returns at once, the new operation waits.
        call_void(marovia, "processEvent", "()V");
        call_void(marovia, "fireConfigChangeOperation", "()V");
    };
    cleanup(host);
    process(host);
    kvtest::jni_env()->DeleteGlobalRef(marovia);
    EXPECT_EQ((Calls{"CleanupOperation", "ConfigChangedOperation"}), host.driver->processed);
    EXPECT_EQ(0u, host.engine->get_queue_size());
}

TEST(EngineTest, OperationsQueuedFromUpdateResultRunInTheSameDrain) {
    BridgeHost host;
    host.driver->flags_script = {0x2};
    call_void(host.marovia, "reactToNextUpdate", "()V");
    call_void(host.marovia, "fireConfigChangeOperation", "()V");
    process(host);
    EXPECT_EQ((Calls{"ConfigChangedOperation", "CleanupOperation"}), host.driver->processed);
    EXPECT_EQ(Calls{"updateResult(2, -1)"}, recorded_calls(host.marovia));
    EXPECT_EQ(0u, host.engine->get_queue_size());
}

TEST(EngineTest, PersistentOperationsSurviveTheDrain) {
    BridgeHost host;
    HandWriteOperation* handwriting = host.engine->get_handwrite_operation();
    host.engine->fire_handwrite_operation();
    host.engine->fire_handwrite_operation();
    host.engine->fire_cloud_result_operation();
    EXPECT_EQ(handwriting, host.engine->get_queued(1));
    process(host);
    EXPECT_EQ((Calls{"HandWriteOperation", "HandWriteOperation", "CloudResultOperation"}),
              host.driver->processed);
    host.engine->fire_handwrite_operation();
    EXPECT_EQ(handwriting, host.engine->get_queued(0));
    // Destroying the engine with them still queued deletes each once.
}

TEST(EngineTest, InitHandsStartUpAndRecogniserToTheCoreDirectly) {
    BridgeHost host;
    host.engine->init_engine(kvtest::jni_env());
    EXPECT_EQ((Calls{"InitOperation", "SetupEXEngineOperation"}), host.driver->processed);
    EXPECT_EQ(host.engine->get_handwrite_engine(), host.driver->registered_engine);
    EXPECT_EQ(1003, kvtest::call_int(host.marovia, "getHandwriteEngineType", "()I"));
    EXPECT_EQ(Calls{}, recorded_calls(host.marovia));
    host.engine->unload_external_engine();
    EXPECT_EQ((std::vector<int>{1, 2}), host.driver->external_engine_actions);
    EXPECT_EQ(nullptr, host.engine->get_handwrite_engine());
    EXPECT_EQ(0, kvtest::call_int(host.marovia, "getHandwriteEngineType", "()I"));
}

TEST(EngineTest, ChangedCandidatesFetchTheFirstPageOfAVisibleList) {
    struct Row {
        const char* name;
        bool visible;
        uint32_t flags;
        int held_after;
    };
    const std::vector<Row> rows = {
        {"visible, candidates changed", true, 0x10, 15},
        {"hidden, candidates changed", false, 0x10, 0},
        {"visible, only filters changed", true, 0x40, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BridgeHost host;
        std::vector<std::unique_ptr<CandidateItem>> words = forty_words();
        FakeWordCursor cursor(&words), end;
        CandidateList& list = host.driver->candidates;
        list.set_source(&cursor, &end);
        list.set_visible(row.visible ? 1 : 0);
        host.driver->flags_script = {row.flags};
        cleanup(host);
        process(host);
        EXPECT_EQ(row.held_after, list.get_item_count());
        list.clear();
    }
}

TEST(EngineTest, SettingsCacheIsForgottenOnChangeAndAtTheStartOfInput) {
    struct Row {
        const char* name;
        int id;
        std::function<void(BridgeHost&)> fire;
    };
    const std::vector<Row> rows = {
        {"dropped change of 60", 60,
         [](BridgeHost& h) { call_void(h.marovia, "fireSettingsChangedOperation", "(I)V", 60); }},
        {"dispatched change of 7", 7,
         [](BridgeHost& h) { call_void(h.marovia, "fireSettingsChangedOperation", "(I)V", 7); }},
        {"start of input", 61,
         [](BridgeHost& h) { call_void(h.marovia, "fireStartInputOperation", "(II)V", 0, 1); }},
        {"start of the input view", 62,
         [](BridgeHost& h) { call_void(h.marovia, "fireStartInputViewOperation", "(II)V", 0, 1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BridgeHost host;
        keyvane::ISettings* settings = nullptr;
        host.driver->on_process = [&](keyvane::IOperation* op) {
            if (op->get_type() == InitOperation::type()) {
                settings = static_cast<InitOperation*>(op)->settings;
            }
        };
        host.engine->init_engine(kvtest::jni_env());
        ASSERT_NE(nullptr, settings);
        EXPECT_FALSE(settings->get_bool_setting(row.id));
        call_void(host.settings, "putBool", "(IZ)V", row.id, JNI_TRUE);
        EXPECT_FALSE(settings->get_bool_setting(row.id));  // still the cached value
        row.fire(host);
        process(host);
        EXPECT_TRUE(settings->get_bool_setting(row.id));
    }
}

TEST(EngineTest, ChangedCandidatesDropQueuedOperationsHoldingACandidate) {
    BridgeHost host;
    add_candidates(host.driver->candidates, 2);
    host.driver->flags_script = {0x10};
    cleanup(host);
    call_void(host.marovia, "fireDeleteUserWordOperation", "(IZ)V", 0, JNI_FALSE);
    call_void(host.marovia, "fireAdjustWordpriorityOperation", "(III)V", 1, 5, 1);
    call_void(host.marovia, "fireDeleteUserWordOperation",
              "(Ljava/lang/String;Ljava/lang/String;IZ)V", kvtest::java_string("k"),
              kvtest::java_string("w"), 1, JNI_FALSE);
    call_void(host.marovia, "fireAdjustWordpriorityOperation", "(Ljava/lang/String;III)V",
              kvtest::java_string("w"), 5, 1, 0);
    process(host);
    EXPECT_EQ((Calls{"CleanupOperation", "DeleteUserwordOperation", "AdjustWordpriorityOperation"}),
              host.driver->processed);
}

TEST(EngineTest, SettingFourteenIsReportedBeforeTheRecogniserReloads) {
    BridgeHost host;
    host.engine->load_external_engine();
    host.driver->flags_script = {0x2};
    Calls heard_at_reload;
    // The reload runs inside the native's frame, where the test's local references are invalid.
    jobject marovia = kvtest::jni_env()->NewGlobalRef(host.marovia);
    host.driver->on_setup = [&](int) { heard_at_reload = recorded_calls(marovia); };
    call_void(host.marovia, "fireSettingsChangedOperation", "(I)V", 14);
    process(host);
    host.driver->on_setup = nullptr;
    kvtest::jni_env()->DeleteGlobalRef(marovia);
    EXPECT_EQ(Calls{"updateResult(2, -1)"}, heard_at_reload);
}

TEST(EngineTest, SelectionBeyondTheFetchedItemsFetchesItsBlockFirst) {
    struct Row {
        int index;
        int held_after;
        size_t queued;
    };
    // Forty words behind the cursor, none fetched yet.
    for (Row row : {Row{20, 30, 1}, Row{39, 40, 1}, Row{40, 40, 0}}) {
        SCOPED_TRACE(row.index);
        BridgeHost host;
        std::vector<std::unique_ptr<CandidateItem>> words = forty_words();
        FakeWordCursor cursor(&words), end;
        CandidateList& list = host.driver->candidates;
        list.set_source(&cursor, &end);
        call_void(host.marovia, "fireSelectCandidateOperation", "(I)V", row.index);
        EXPECT_EQ(row.held_after, list.get_item_count());
        ASSERT_EQ(row.queued, host.engine->get_queue_size());
        if (row.queued == 1) {
            auto* op = static_cast<const CandidateOperation*>(host.engine->get_queued(0));
            EXPECT_EQ(list.get_items()[static_cast<size_t>(row.index)], op->item);
        }
        list.clear();
    }
}
