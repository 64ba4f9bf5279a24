// The image checks of a language's files, as the driver query and the pipeline's check-image
// event run them.
#include "core/pipeline/image_check.h"

#include <gtest/gtest.h>

#include "core/change_flags.h"
#include "core/file_cache.h"
#include "script/language_config.h"
#include "script/lua_config_loader.h"
#include "tests/core/driver/core_fixture.h"
#include "tests/script/script_storage.h"

namespace {

// A language whose dictionary set names a read-only image and two user dictionaries, one of
// which the storage does not have. No file that exists passes: no dictionary module takes these
// bytes; the missing one passes.
struct LanguageFixture {
    LanguageFixture() {
        scripts.storage.add_file("ck", R"(return { dictionary = { dict_type = 0, files = {
            { file_name = "ck.rom", file_type = 1 },
            { file_name = "ck.usr", file_type = 3 },
            { file_name = "gone.usr", file_type = 3 } } } })");
        scripts.storage.add_file("ck.rom", std::string(64, 'r'));
        scripts.storage.add_file("ck.usr", std::string(64, 'u'));
        LuaConfigLoader loader(&scripts.cache, scripts.L);
        loaded = loader.load_language(&scripts.cache, &language);
        core.environment.file_cache->set_storage(&scripts.storage);
    }

    ScriptFixture scripts;
    LanguageConfig language{"ck"};
    bool loaded = false;
    CoreFixture core;
};

TEST(ImageCheckTest, AFileThatCannotBeFoundPasses) {
    LanguageFixture f;
    FileCache& cache = *f.core.environment.file_cache;
    EXPECT_TRUE(check_image_file(&cache, "gone.usr", 3, 0));
    EXPECT_EQ(f.scripts.storage.opens("gone.usr"), 1);
    EXPECT_EQ(cache.kept_count(), 0);
    EXPECT_FALSE(check_image_file(&cache, "ck.usr", 3, 0));
    EXPECT_FALSE(check_image_file(nullptr, "ck.usr", 3, 0));
}

TEST(ImageCheckTest, AFileHeldByAnotherUserStaysOpen) {
    LanguageFixture f;
    FileCache& cache = *f.core.environment.file_cache;
    cache.acquire("ck.usr", 1, false);
    ASSERT_NE(cache.open("ck.usr"), nullptr);
    check_image_file(&cache, "ck.usr", 3, 0);
    EXPECT_EQ(f.scripts.storage.opens("ck.usr"), 1);
    EXPECT_NE(cache.open("ck.usr"), nullptr);  // no second open: still the first user's file
    EXPECT_EQ(f.scripts.storage.opens("ck.usr"), 1);
    cache.release("ck.usr");
}

TEST(ImageCheckTest, TheDriverChecksEveryDictionaryFileInOrder) {
    LanguageFixture f;
    ASSERT_TRUE(f.loaded);
    const int open_before = f.scripts.storage.open_file_count();  // the script, kept by its cache
    EXPECT_EQ(f.core.driver->check_language_images(&f.language), 0);
    for (const char* name : {"ck.rom", "ck.usr", "gone.usr"}) {
        EXPECT_EQ(f.scripts.storage.opens(name), 1) << name;
    }
    // Files opened for the check alone are closed again.
    EXPECT_EQ(f.scripts.storage.open_file_count(), open_before);
}

TEST(ImageCheckTest, ThePipelineChecksTheUserDictionariesAndReportsTheFailedNames) {
    LanguageFixture f;
    ASSERT_TRUE(f.loaded);
    Environment& env = f.core.environment;
    std::string failed;
    EXPECT_FALSE(f.core.pipeline->check_language_user_files(f.language, failed));
    EXPECT_EQ(failed, "ck.usr ");
    EXPECT_EQ(f.scripts.storage.opens("ck.rom"), 0);

    env.file_cache->acquire("ck.rom", 1, true);
    ASSERT_NE(env.file_cache->open("ck.rom"), nullptr);
    env.file_cache->release("ck.rom");
    ASSERT_EQ(env.file_cache->kept_count(), 1);

    f.core.pipeline->report_image_check_failures(failed);
    EXPECT_NE(env.get_changed() & kChangedWarning, 0u);
    EXPECT_EQ(env.error_record->code, 12);
    EXPECT_EQ(env.error_record->message, "ck.usr ");
    EXPECT_EQ(env.error_record->language_id, "background language list");
    EXPECT_EQ(env.file_cache->kept_count(), 0);

    // Nothing failed: nothing is reported.
    env.change_flags = 0;
    env.error_record->clear();
    f.core.pipeline->report_image_check_failures(std::string());
    EXPECT_EQ(env.get_changed(), 0u);
    EXPECT_EQ(env.error_record->code, 0);
}

}  // namespace
