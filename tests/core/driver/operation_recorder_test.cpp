#include "core/driver/operation_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/candidate_list.h"
#include "core/driver/driver.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/operations/handwrite_operation.h"
#include "core/operations/operations.h"
#include "core/pipeline/event_pipeline.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/language_core.h"
#include "support/core_fakes/stub_storage.h"
#include "support/dictionary/memory_host_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the log's encodings, to spell out expected records.
struct Log {
    Bytes bytes;
    Log& u8(int v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Log& i32(int v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Log& str(const std::string& s) {
        i32(static_cast<int>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Log& u16s(const u16string& s) {
        i32(static_cast<int>(s.size()));
        for (unsigned short unit : s) u8(unit & 0xFF).u8(unit >> 8);
        return *this;
    }
};

class RecorderStorage : public StubStorage {
public:
    explicit RecorderStorage(keyvane::IFileBase* recorder) : recorder_(recorder) {}
    keyvane::IFileBase* open_file(const std::string&, int) override { return nullptr; }
    void close_file(keyvane::IFileBase*) override {}
    int get_installed_language_ids(std::string*, unsigned int) override { return 2; }
    keyvane::IFileBase* get_recorder_file() override { return recorder_; }

private:
    keyvane::IFileBase* recorder_;
};

struct RecorderFixture {
    RecorderFixture() {
        environment.settings = &settings;
        environment.system_config = &config;
        environment.storage = &storage;
        environment.editor_context->set_editor(&editor);
        editor.before = u16("ab");
        editor.after = u16("cd");
        editor.caps_mode = 3;
        editor.cursor_answer = 2;
        editor.char_limit = 100;
        editor.text_length = 4;
        settings.bools[1] = true;
        settings.ints[3] = 7;
        settings.strings[10] = "en";
        settings.bools[42] = true;
        settings.ints[91] = -5;
        config.locale = u16("de");
    }

    // The snapshot of this state, with the editor's input type and units around the cursor.
    Log snapshot(int input_type, int before, int after) const {
        Log log;
        log.i32(2);                                 // installed languages
        log.i32(0).u8(0).u8(0).i32(0).u16s(u16("de"));  // system configuration
        log.u8(1).i32(3).i32(2).i32(input_type).i32(before).i32(after).i32(100).i32(4);
        log.u8(1).u8(0).i32(7).i32(0).u8(0).u8(0).u8(0).i32(0).str("en").str("").u8(0);
        log.i32(0);  // languages
        log.u8(0).str("");
        for (int id = 17; id <= 28; ++id) log.u8(0);
        log.i32(0).u8(0).u8(0).i32(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(1);
        log.i32(0).i32(0).i32(0).i32(0);  // the four per-language lists
        log.str("").i32(0).str("").i32(0).u8(0).i32(0).i32(-5).u8(0);
        return log;
    }

    Bytes record(const keyvane::IOperation& op) {
        kvtest::MemoryHostFile file(Bytes{});
        OperationRecorder recorder(&environment, &file);
        recorder.record(op);
        return file.contents();
    }

    FakeSettings settings;
    FakeSystemConfig config;
    FakeEditor editor;
    RecorderStorage storage{nullptr};
    Environment environment;
};

TEST(OperationRecorderTest, CommitIsLoggedAfterTheSnapshot) {
    RecorderFixture f;
    Log expected = f.snapshot(0, 'b', 'c');
    expected.str("CommitOperation").u16s(u16("hello")).i32(9).i32(1);
    EXPECT_EQ(f.record(CommitOperation(u16("hello"), 9, 1)), expected.bytes);
}

TEST(OperationRecorderTest, PasswordEditorsLeaveTheTextsBlank) {
    RecorderFixture f;
    f.editor.input_type = 0x81;  // text, password variation
    Log expected = f.snapshot(0x81, 0, 0);
    expected.str("CommitOperation").u16s(u16("")).i32(9).i32(1);
    EXPECT_EQ(f.record(CommitOperation(u16("secret"), 9, 1)), expected.bytes);

    Log add = f.snapshot(0x81, 0, 0);
    add.str("AddUserwordOperation").u16s(u16("")).u16s(u16("")).i32(3);
    EXPECT_EQ(f.record(AddUserwordOperation(u16("word"), u16("code"), 3)), add.bytes);
}

TEST(OperationRecorderTest, PasswordInputTypes) {
    for (int type : {0x81, 0x91, 0xE1, 0x12, 0x4081}) EXPECT_TRUE(is_password_input_type(type)) << type;
    for (int type : {0, 1, 2, 0x21, 0x11, 0x82, 8}) EXPECT_FALSE(is_password_input_type(type)) << type;
}

TEST(OperationRecorderTest, RecordsOfSomeOperationTypes) {
    RecorderFixture f;
    HandWriteOperation handwrite;
    EXPECT_EQ(f.record(handwrite), f.snapshot(0, 'b', 'c').bytes);

    Log candidate = f.snapshot(0, 'b', 'c');
    candidate.str("CandidateOperation").i32(-1).u16s(u16("x")).i32(3);
    EXPECT_EQ(f.record(CandidateOperation(u16("x"), 3)), candidate.bytes);

    Log selection = f.snapshot(0, 'b', 'c');
    selection.str("UpdateSelectionOperation").i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7);
    EXPECT_EQ(f.record(UpdateSelectionOperation(1, 2, 3, 4, 5, 6, 7)), selection.bytes);

    Log import = f.snapshot(0, 'b', 'c');
    import.str("ImportUserdataOperation");
    EXPECT_EQ(f.record(ImportUserdataOperation()), import.bytes);
}

TEST(OperationRecorderTest, ItemsArePlacedByTheirPositionInTheirList) {
    RecorderFixture f;
    CandidateList& main = *f.environment.main_candidates;
    main.add_item(u16("one"), 0, 0);
    CandidateItem* second = main.add_item(u16("two"), 0, 1);
    CandidateList other(&f.environment, CandidateList::kUserword);
    CandidateItem* stranger = other.add_item(u16("three"), 0, 0);

    Log in_list = f.snapshot(0, 'b', 'c');
    in_list.str("AdjustWordpriorityOperation").i32(1).u16s(u16("")).i32(5).i32(2).i32(0);
    EXPECT_EQ(f.record(AdjustWordpriorityOperation(second, 5, 2)), in_list.bytes);

    Log absent = f.snapshot(0, 'b', 'c');
    absent.str("DeleteUserwordOperation").i32(2).u16s(u16("")).u16s(u16("")).i32(0).u8(1);
    EXPECT_EQ(f.record(DeleteUserwordOperation(stranger, true)), absent.bytes);
}

TEST(OperationRecorderTest, TheSnapshotListsTheLanguagesOfTheManagerInItsOrder) {
    LanguageCore core;
    core.language("en");
    core.language("fr");
    core.init();
    kvtest::MemoryHostFile file(Bytes{});
    OperationRecorder recorder(core.environment.get(), &file);
    recorder.record(keyvane::FinishInputOperation());
    const Bytes bytes = file.contents();
    // The id list: count, then each id with its enabled byte.
    const Bytes ids = Log().i32(2).str("en").u8(1).str("fr").u8(1).bytes;
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), ids.begin(), ids.end()), bytes.end());
}

TEST(OperationRecorderTest, AbsentEditorContextIsOneZeroByte) {
    RecorderFixture f;
    EditorContext* context = f.environment.editor_context;
    f.environment.editor_context = nullptr;
    const Bytes with_editor = f.snapshot(0, 'b', 'c').bytes;
    const Bytes without = f.record(keyvane::FinishInputOperation());
    f.environment.editor_context = context;
    // Installed languages and system configuration, then one byte instead of 29.
    const size_t head = 4 + 4 + 1 + 1 + 4 + 4 + 4;
    ASSERT_GT(without.size(), head);
    EXPECT_EQ(without[head], 0);
    EXPECT_EQ(without.size(), with_editor.size() - 28 + 4 + std::string("FinishInputOperation").size());
}

TEST(OperationRecorderTest, DriverRecordsOnlyWithARecorderFileAndInitAfterHandlingIt) {
    FakeSettings settings;
    FakeSystemConfig config;
    settings.bools[1] = true;
    kvtest::MemoryHostFile log(Bytes{});
    RecorderStorage with_file(&log);
    RecorderStorage without_file(nullptr);

    for (RecorderStorage* storage : {&without_file, &with_file}) {
        Environment environment;
        EventPipeline pipeline(&environment);
        Driver driver(&pipeline, &environment);
        InitOperation init(&settings, storage, &config, nullptr);
        driver.process_operation(&init);
        CommitOperation commit(u16("a"), 0, 1);
        driver.process_operation(&commit);
    }
    const Bytes bytes = log.contents();
    // The init's snapshot already sees the settings it installed: B 1 right after the editor.
    const std::string init_name = "InitOperation";
    auto at = std::search(bytes.begin(), bytes.end(), init_name.begin(), init_name.end());
    ASSERT_NE(at, bytes.end());
    const std::string commit_name = "CommitOperation";
    EXPECT_NE(std::search(at, bytes.end(), commit_name.begin(), commit_name.end()), bytes.end());
    const size_t settings_start = 4 + 4 + 1 + 1 + 4 + 4 + 1 + 7 * 4;
    ASSERT_GT(bytes.size(), settings_start);
    EXPECT_EQ(bytes[settings_start], 1);
}

}  // namespace
