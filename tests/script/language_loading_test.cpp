// The core's language manager over the script loader: languages read from their scripts.
#include <gtest/gtest.h>

#include "core/language/language_manager.h"
#include "script/language_config.h"
#include "script/lua_config_loader.h"
#include "script_storage.h"
#include "support/core_fakes/host_fakes.h"

namespace {

// Drives the core's LanguageManager with languages read from Lua scripts: install loads the listed
// ids, activate raises the load level, and setting the level to 0 drops what was loaded. This
// storage only supplies the list of installed ids, while the scripts are read through the
// fixture's cache.
class InstalledStorage : public ScriptStorage {
public:
    std::vector<std::string> installed;
    int get_installed_language_ids(std::string* ids, unsigned int max) override {
        return answer_installed_ids(installed, ids, max);
    }
};

}  // namespace

TEST(LanguageLoadingTest, ScriptLanguagesLoadAndUnloadTheirLevels) {
    ScriptFixture fx;
    LuaConfigLoader loader{&fx.cache, fx.L};
    InstalledStorage storage;
    // No script exists for "missing", so install has to report a partial failure and still keep
    // testlang.
    storage.installed = {"testlang", "missing"};
    FakeSettings settings;
    LanguageManager manager(&storage, &settings, &loader);
    EXPECT_EQ(manager.install(), LanguageManager::kSomeFailed);
    EXPECT_EQ(manager.get_failed_id(), "missing");
    ASSERT_EQ(manager.get_languages().size(), 1u);
    ILanguageConfig& language = *manager.get_languages()[0];
    ASSERT_NE(language.get_traits(), nullptr);
    // The entry of no type sorts first; the two surfaces follow as types 1 and 2.
    SurfaceRange keyboards;
    language.get_surface_records(&keyboards, 1);
    ASSERT_EQ(keyboards.end - keyboards.begin, 1);
    EXPECT_EQ(keyboards.begin->surface_id, "qwerty");

    ASSERT_EQ(manager.activate(&language), LanguageManager::kLoaded);
    EXPECT_EQ(language.get_load_level(), 7u);
    ASSERT_TRUE(manager.loader().set_load_level(0, language));
    // The language object outlives its content: at level 0 the manager's entry remains, but its
    // traits and surface entries are gone.
    EXPECT_EQ(language.get_traits(), nullptr);
    EXPECT_TRUE(language.surface_entries().empty());
}
