#include <gtest/gtest.h>

#include "interfaces/storage.h"
#include "core/file_cache.h"
#include "core/filter_list.h"
#include "script/language_config.h"
#include "support/core_fakes/memory_read_file.h"
#include "support/core_fakes/stub_storage.h"
#include "tests/core/driver/core_fixture.h"

namespace {

TEST(DriverQueriesTest, FilterListPrefersHandwritingThenSpellingsThenAlternatives) {
    struct Row {
        const char* name;
        bool handwriting;
        bool spellings;
        int kind;
    };
    const std::vector<Row> rows = {
        {"all filled", true, true, 4},
        {"spellings and alternatives", false, true, 2},
        {"only alternatives", false, false, 1},
    };
    for (const Row& row : rows) {
        CoreFixture f;
        FilterList alternatives(FilterList::kKeyAlternatives, &f.environment);
        FilterList spellings(FilterList::kSpellings, &f.environment);
        FilterList handwriting(FilterList::kHandwriting, &f.environment);
        alternatives.add_unique(u16("a"));
        if (row.spellings) spellings.add_unique(u16("ni"));
        if (row.handwriting) handwriting.add_unique(u16("x"));
        f.environment.alternative_filters = &alternatives;
        f.environment.spelling_filters = &spellings;
        f.environment.handwriting_filters = &handwriting;
        ASSERT_NE(f.driver->get_filter_list(), nullptr) << row.name;
        EXPECT_EQ(f.driver->get_filter_list()->get_type(), row.kind) << row.name;
    }
}

// Opens the names it holds bytes for; records every name asked for.
class RecordingStorage : public StubStorage {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;
    int closed = 0;

    keyvane::IFileBase* open_file(const std::string& name, int) override {
        opened.push_back(name);
        auto it = files.find(name);
        return it != files.end() ? new MemoryReadFile(it->second) : nullptr;
    }
    void close_file(keyvane::IFileBase* file) override {
        ++closed;
        delete file;
    }
};

TEST(DriverQueriesTest, CheckLanguageImagesChecksEachCellDictionaryNamed) {
    struct Row {
        const char* name;
        std::string setting;
        std::vector<std::string> checked;
        bool openable;
        int answer;
    };
    const std::vector<Row> rows = {
        {"nothing to check", "", {}, false, 1},
        {"only spaces", "    ", {}, false, 1},
        // Neither exists: a file that cannot be found passes.
        {"two names among spaces", "  a.img   b.img", {"a.img", "b.img"}, false, 1},
        // Opened, but not an image any module accepts.
        {"not an image", "a.img", {"a.img"}, true, 0},
        {"name too long", std::string(128, 'n'), {}, false, 0},
    };
    for (const Row& row : rows) {
        CoreFixture f;
        RecordingStorage storage;
        for (const std::string& name : row.checked) {
            if (row.openable) storage.files[name] = std::string(64, 'x');
        }
        f.environment.file_cache->set_storage(&storage);
        f.settings.strings[16] = row.setting;
        LanguageConfig language("xx");
        EXPECT_EQ(f.driver->check_language_images(&language), row.answer) << row.name;
        EXPECT_EQ(storage.opened, row.checked) << row.name;
        // Files opened for the check only are closed again.
        EXPECT_EQ(storage.closed, row.openable ? static_cast<int>(row.checked.size()) : 0)
            << row.name;
    }
}

TEST(DriverQueriesTest, CountersAndDefaults) {
    CoreFixture f;
    EXPECT_EQ(f.driver->get_callback_ticks(), 0u);
    keyvane::TimerOperation timer(0, 1);
    f.driver->process_operation(&timer);
    EXPECT_EQ(f.driver->get_callback_ticks(), 0u);
    EXPECT_EQ(f.driver->get_marovia_ticks(), 0u);
    EXPECT_EQ(f.driver->get_reserved(), 0);
    EXPECT_EQ(f.driver->get_current_surface(), nullptr);
    EXPECT_EQ(f.driver->get_input_type(), 0);
    EXPECT_EQ(f.driver->is_bopomofo_tone(1), 0);
    EXPECT_EQ(f.driver->is_handwrite_mask_visible(), 0);
    EXPECT_EQ(f.driver->get_candidate_list(), f.environment.main_candidates);
    EXPECT_EQ(f.driver->get_error(), f.environment.error_record);
}

}  // namespace
