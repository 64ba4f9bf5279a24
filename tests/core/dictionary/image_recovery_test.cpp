// Writable images reach their files at every save point, and neither a kill nor a write that
// fails half-way leaves an image that opens with half of each version.
#include "core/dictionary/image_recovery.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/change_flags.h"
#include "core/dictionary/dictionary_file_registry.h"
#include "support/core_fakes/dictionary_adapter.h"
#include "support/core_fakes/disk_storage.h"
#include "support/core_fakes/language_core.h"

using kvtest::u;

namespace {

// A new adapter over the files another one left.
void reopen_over(DictionaryAdapter& next, const DictionaryAdapter& previous) {
    next.storage.files = previous.storage.files;
    for (const auto& open : {std::string("en.usr"), std::string("en.usr.bak")}) {
        if (previous.storage.has(open)) next.storage.files[open] = previous.storage.bytes(open);
    }
}

std::vector<u16string> reopened_words(const DictionaryAdapter& previous) {
    DictionaryAdapter next;
    reopen_over(next, previous);
    EXPECT_NE(next.open(), nullptr);
    return next.engines.empty() ? std::vector<u16string>() : next.module().user_words();
}

}  // namespace

TEST(ImageRecoveryTest, ASavePointWritesTheImageAndItsCopy) {
    DictionaryAdapter f;
    f.open();
    f.engine().add_word(u("saved"), u("s"), 3, 1, false);
    EXPECT_TRUE(f.environment.dictionary_file_registry->save());
    EXPECT_TRUE(f.storage.has("en.usr.bak"));
    EXPECT_EQ(reopened_words(f), (std::vector<u16string>{u("saved")}));
    EXPECT_EQ(f.environment.error_record->code, 0);
}

TEST(ImageRecoveryTest, AnUnchangedImageIsNotWrittenAgain) {
    DictionaryAdapter f;
    f.open();
    // The opening looked for a copy to put back.
    const int opens = f.storage.opens["en.usr.bak"];
    EXPECT_TRUE(f.environment.dictionary_file_registry->save());
    EXPECT_EQ(f.storage.opens["en.usr.bak"], opens);
    f.engine().add_word(u("new"), u("n"), 3, 1, false);
    EXPECT_TRUE(f.environment.dictionary_file_registry->save());
    EXPECT_TRUE(f.environment.dictionary_file_registry->save());
    EXPECT_EQ(f.storage.opens["en.usr.bak"], opens + 1);
}

TEST(ImageRecoveryTest, ACopyThatFailsHalfWayLeavesTheOldImage) {
    DictionaryAdapter f;
    f.open();
    f.engine().add_word(u("first"), u("f"), 3, 1, false);
    ASSERT_TRUE(f.environment.dictionary_file_registry->save());
    f.engine().add_word(u("second"), u("s"), 3, 1, false);
    f.storage.fail_write_after["en.usr.bak"] = {1, 100};
    EXPECT_FALSE(f.environment.dictionary_file_registry->save());
    EXPECT_EQ(f.environment.error_record->code, kErrorSave);
    EXPECT_EQ(f.environment.error_record->message, "en.usr ");
    EXPECT_NE(f.environment.get_changed() & kChangedError, 0u);
    // The image in memory is kept.
    EXPECT_EQ(f.module().user_words(), (std::vector<u16string>{u("first"), u("second")}));
    EXPECT_EQ(reopened_words(f), (std::vector<u16string>{u("first")}));
}

TEST(ImageRecoveryTest, AnImageThatFailsHalfWayIsRestoredFromItsCopy) {
    DictionaryAdapter f;
    f.open();
    f.engine().add_word(u("first"), u("f"), 3, 1, false);
    ASSERT_TRUE(f.environment.dictionary_file_registry->save());
    f.engine().add_word(u("second"), u("s"), 3, 1, false);
    // The image's own file object, held open by the cache: its next write stops after 40 bytes.
    auto* image = static_cast<kvtest::FaultyHostFile*>(f.environment.file_cache->open("en.usr"));
    image->fail_write_call(1, 40);
    EXPECT_FALSE(f.environment.dictionary_file_registry->save());
    EXPECT_EQ(f.environment.error_record->code, kErrorSave);
    // Half written in place: the copy puts the new version back at the next open.
    EXPECT_EQ(reopened_words(f), (std::vector<u16string>{u("first"), u("second")}));
}

TEST(ImageRecoveryTest, AnAppliedCopyIsNotPutBack) {
    DictionaryAdapter f;
    f.open();
    f.engine().add_word(u("mine"), u("m"), 3, 1, false);
    ASSERT_TRUE(f.environment.dictionary_file_registry->save());
    DictionaryAdapter next;
    reopen_over(next, f);
    // The host replaces the image (an import, an update): the applied copy leaves it alone.
    next.storage.files["en.usr"] = {0, 0, 0, 0};
    ASSERT_NE(next.open(), nullptr);
    EXPECT_TRUE(next.module().user_words().empty());
}

TEST(ImageRecoveryTest, AFinalWriteThatFailsKeepsTheImageForTheNextSave) {
    DictionaryAdapter f;
    f.open();
    f.engine().add_word(u("kept"), u("k"), 3, 1, false);
    f.storage.fail_write_after["en.usr.bak"] = {1, 0};
    f.engines.clear();
    EXPECT_EQ(f.environment.error_record->code, kErrorSave);
    EXPECT_EQ(f.environment.dictionary_file_registry->use_count("en.usr"), 0);
    f.storage.fail_write_after.clear();
    EXPECT_TRUE(f.environment.dictionary_file_registry->save());
    EXPECT_EQ(reopened_words(f), (std::vector<u16string>{u("kept")}));
}

TEST(ImageRecoveryTest, AWordSavedBeforeAKillIsThereAfterIt) {
    char directory[] = "/tmp/kvkill-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    DiskStorage disk(directory);
    std::ofstream(disk.path("en.rom")) << "r";
    {
        std::ofstream user(disk.path("en.usr"), std::ios::binary);
        user.write("\0\0\0\0", 4);
    }
    auto build = [&](LanguageCore& core) {
        core.host_storage = &disk;
        core.language("en");
        disk.installed = {"en"};
        core.settings.strings[10] = "en";
        core.init();
        core.start_input();
    };

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LanguageCore core;
        build(core);
        DictionaryEngine* engine = core.main_dictionary();
        if (engine == nullptr) _exit(2);
        engine->add_word(u("survivor"), u("s"), 3, 1, true);
        // A word too short to add; its event still ends in a save point.
        AddUserwordOperation add(u("x"), u("x"), 3);
        core.driver->process_operation(&add);
        // No shutdown: nothing after the save point may be needed.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    {
        LanguageCore core;
        build(core);
        ASSERT_NE(core.main_module(), nullptr);
        EXPECT_EQ(core.main_module()->user_words(), (std::vector<u16string>{u("survivor")}));
    }
    for (const char* name : {"en.rom", "en.usr", "en.usr.bak", "language.ckr"}) {
        unlink(disk.path(name).c_str());
    }
    rmdir(directory);
}
