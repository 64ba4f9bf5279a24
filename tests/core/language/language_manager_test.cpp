#include "core/language/language_manager.h"

#include <gtest/gtest.h>

#include "core/file_cache.h"
#include "support/core_fakes/language_fakes.h"

namespace {

struct ManagerFixture {
    ManagerFixture() : loader(&cache) { cache.set_storage(&storage); }

    LanguageSpec& add(const std::string& id, int keyboards = 3) {
        LanguageSpec plan;
        plan.id = id;
        plan.support_keyboard = keyboards;
        plan.categories[6] = id;
        loader.add(plan);
        storage.installed.push_back(id);
        return loader.specs[id];
    }
    LanguageManager& make() {
        manager = std::make_unique<LanguageManager>(&storage, &settings, &loader);
        return *manager;
    }
    static std::vector<std::string> ids(const LanguageManager::LanguageList& list) {
        std::vector<std::string> out;
        for (const ILanguageConfig* language : list) out.push_back(language->get_id());
        return out;
    }

    MemoryStorage storage;
    LanguageSettings settings;
    FileCache cache;
    FakeLanguageLoader loader;
    std::unique_ptr<LanguageManager> manager;
};

}  // namespace

TEST(LanguageManagerTest, InstallAnswersWhatLoaded) {
    struct Row {
        std::vector<std::pair<std::string, bool>> languages;  // id, script fails
        int result;
        std::vector<std::string> installed;
    };
    const Row rows[] = {
        {{}, LanguageManager::kNoLanguage, {}},
        {{{"a", true}}, LanguageManager::kNoLanguage, {}},
        {{{"a", false}, {"b", true}, {"c", false}}, LanguageManager::kSomeFailed, {"a", "c"}},
        {{{"a", false}, {"b", false}}, LanguageManager::kLoaded, {"a", "b"}},
    };
    for (const Row& row : rows) {
        ManagerFixture f;
        for (const auto& language : row.languages)
            f.add(language.first).script_fails = language.second;
        LanguageManager& manager = f.make();
        EXPECT_EQ(manager.install(), row.result);
        EXPECT_EQ(ManagerFixture::ids(manager.get_languages()), row.installed);
        if (row.result == LanguageManager::kSomeFailed) {
            EXPECT_EQ(manager.get_failed_id(), "b");
        }
        for (const ILanguageConfig* language : manager.get_languages()) {
            EXPECT_EQ(language->get_load_level(), 1u);
        }
    }
}

TEST(LanguageManagerTest, PartitionsSwapFromBothEnds) {
    ManagerFixture f;
    f.add("L1");
    f.add("L2");
    f.add("L3");
    f.settings.disabled = {"L1", "L3"};
    LanguageManager& manager = f.make();
    manager.install();
    EXPECT_EQ(ManagerFixture::ids(manager.get_enabled_languages()),
              (std::vector<std::string>{"L2"}));
    // L2 swapped with L1, so L1 now follows at the place L2 left.
    EXPECT_EQ(ManagerFixture::ids(manager.get_languages()),
              (std::vector<std::string>{"L2", "L1", "L3"}));
    EXPECT_EQ(manager.get_enabled_count(), 1);
    EXPECT_EQ(manager.find_language("L1"), nullptr);
}

TEST(LanguageManagerTest, KeyboardMaskThenEnabledThenCommonSupport) {
    ManagerFixture f;
    f.add("a", 1);
    f.add("b", 2);
    f.add("c", 3);
    f.add("d", 2);
    f.settings.disabled = {"d"};
    LanguageManager& manager = f.make();
    manager.install();
    manager.set_keyboard_mask(2);
    EXPECT_EQ(ManagerFixture::ids(manager.get_masked_languages()),
              (std::vector<std::string>{"c", "b", "d"}));
    EXPECT_EQ(ManagerFixture::ids(manager.get_enabled_languages()),
              (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(manager.common_keyboard_support(), 2);
    manager.set_keyboard_mask(4);
    EXPECT_TRUE(manager.get_masked_languages().empty());
    EXPECT_EQ(manager.common_keyboard_support(), ~0);
    EXPECT_EQ(manager.get_enabled_count(), 0);
}

TEST(LanguageManagerTest, ActivateBuildsTheGroupAndLoadsItFully) {
    ManagerFixture f;
    f.add("a");
    f.add("b");
    f.add("c");
    f.add("m", 1);
    LanguageManager& manager = f.make();
    manager.install();
    manager.set_keyboard_mask(2);
    ILanguageConfig* c = manager.find_language("c");
    ILanguageConfig* a = manager.find_language("a");
    ILanguageConfig* m = manager.get_languages().back();
    ILanguageConfig* mixed[] = {a, m};
    EXPECT_EQ(manager.activate(c, mixed, 2), LanguageManager::kLoaded);
    EXPECT_EQ(manager.get_current_language(), c);
    // The masked-out language is not mixed in.
    EXPECT_EQ(ManagerFixture::ids(manager.get_mixed_languages()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(c->get_load_level(), 7u);
    EXPECT_EQ(a->get_load_level(), 7u);
    EXPECT_EQ(static_cast<FakeLanguage*>(c)->traits->pushed, (std::vector<int>{1}));

    EXPECT_EQ(manager.activate(m), LanguageManager::kActivateFailed);
    EXPECT_EQ(manager.get_failed_id(), "m");

    manager.activate(nullptr);
    EXPECT_EQ(manager.get_current_language(), nullptr);
    EXPECT_TRUE(manager.get_mixed_languages().empty());
    manager.release_unused({"c"});
    EXPECT_EQ(c->get_load_level(), 7u);
    EXPECT_EQ(a->get_load_level(), 1u);
    EXPECT_TRUE(static_cast<FakeLanguage*>(c)->traits->pushed.empty());
}

TEST(LanguageManagerTest, LoadLevelsOpenTheirFileListsThroughTheCache) {
    ManagerFixture f;
    LanguageSpec& plan = f.add("a");
    plan.dictionary.files = {file_spec("main.rom", 1), file_spec("big.gram", 5),
                             file_spec("host.bin", 1, 0x18, 3)};
    plan.curve.files = {file_spec("curve.idx", 6)};
    plan.handwrite.files = {file_spec("hand.dat", 1)};
    plan.surfaces = {{1, 0, 0, 0, "s1", {}},
                     {3, 0, 0, 0, "s3", {}},
                     {1, 0, 0, 0, "s1b", {}},
                     {2, 0, 0, 0, "s2", {}}};
    for (const char* name : {"main.rom", "big.gram", "host.bin", "curve.idx", "hand.dat"}) {
        f.storage.files[name] = {1};
    }
    LanguageManager& manager = f.make();
    manager.install();
    auto* language = static_cast<FakeLanguage*>(manager.get_languages()[0]);
    // Entries sorted by type, the order within a type kept.
    ASSERT_EQ(language->surface_entries().size(), 4u);
    EXPECT_EQ(language->surface_entries()[1].surface_id, "s1b");
    EXPECT_EQ(language->ranges[1], std::make_pair(size_t{0}, size_t{2}));
    EXPECT_EQ(language->ranges[2], std::make_pair(size_t{2}, size_t{3}));
    EXPECT_EQ(language->ranges[3], std::make_pair(size_t{3}, size_t{4}));
    EXPECT_EQ(language->ranges[4], std::make_pair(size_t{4}, size_t{4}));

    LanguageLoader& levels = manager.loader();
    ASSERT_TRUE(levels.set_load_level(LanguageLoader::kScript | LanguageLoader::kFiles, *language));
    EXPECT_NE(f.cache.open("main.rom"), nullptr);
    EXPECT_NE(f.cache.open("curve.idx"), nullptr);
    // Loaded by the host: never through the cache.
    EXPECT_EQ(f.cache.open("host.bin"), nullptr);
    EXPECT_EQ(f.cache.open("hand.dat"), nullptr);
    ASSERT_TRUE(levels.set_load_level(LanguageLoader::kFull, *language));
    EXPECT_NE(f.cache.open("hand.dat"), nullptr);

    // Back to the script: the dictionary files stay open as kept files, the bigram and gesture
    // files (never kept) are closed.
    ASSERT_TRUE(levels.set_load_level(LanguageLoader::kScript, *language));
    EXPECT_EQ(language->get_load_level(), 1u);
    EXPECT_EQ(f.cache.kept_count(), 1);
    EXPECT_EQ(f.cache.open("big.gram"), nullptr);
    ASSERT_TRUE(levels.set_load_level(0, *language));
    EXPECT_EQ(language->get_traits(), nullptr);
    EXPECT_TRUE(language->surface_entries().empty());
}

TEST(LanguageManagerTest, ModeSearchPrefersTheFirstInstalledLanguage) {
    ManagerFixture f;
    f.add("a").support_mode = 1;
    f.add("b").support_mode = 2;
    LanguageManager& manager = f.make();
    manager.install();
    EXPECT_EQ(manager.find_language_for_mode(1)->get_id(), "a");
    EXPECT_EQ(manager.find_language_for_mode(2)->get_id(), "b");
    EXPECT_EQ(manager.find_language_for_mode(0)->get_id(), "a");
    EXPECT_EQ(manager.find_language_for_mode(4), nullptr);
    f.settings.disabled = {"a"};
    manager.force_enable(manager.get_languages()[0]);
    manager.filter_enabled();
    EXPECT_NE(manager.find_language("a"), nullptr);
}

TEST(LanguageManagerTest, ARemovedLanguageIsTheCallersTheRestGoWithTheManager) {
    ManagerFixture f;
    f.add("a");
    f.add("b");
    *FakeLanguage::deletions() = 0;
    LanguageManager& manager = f.make();
    manager.install();
    ILanguageConfig* b = manager.get_languages()[1];
    manager.remove_language("b");
    EXPECT_EQ(ManagerFixture::ids(manager.get_languages()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ManagerFixture::ids(manager.get_distinct_languages()),
              (std::vector<std::string>{"a"}));
    f.manager.reset();
    EXPECT_EQ(*FakeLanguage::deletions(), 1);
    delete b;
}
