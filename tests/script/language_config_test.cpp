// The language description: surface ranges and masks, surface handles.
#include "script/language_config.h"

#include <gtest/gtest.h>

#include "script/lua_config_loader.h"
#include "script/script_surface.h"
#include "script_storage.h"

namespace {

// Checks the masks, ranges and handles that LanguageConfig derives from what it is given, mostly
// without reading a language script. The handle tests wrap surfaces from the loader in counted
// SharedBlocks and follow the counts as the language takes, swaps and drops references. In those
// tests the language lives in an inner block, so its destructor runs while the test still holds
// references through which the counts can be read.
struct LanguageConfigTest : ::testing::Test {
    // The second argument 0 means no parent surface. The new block starts with one reference,
    // which belongs to the caller and must be given back with shared_release.
    SharedBlock* handle_of(const char* surface_name) {
        return shared_create(loader.load_surface(surface_name, 0));
    }

    ScriptFixture fx;
    LuaConfigLoader loader{&fx.cache, fx.L};
};

TEST_F(LanguageConfigTest, SurfaceMasksAndRanges) {
    LanguageConfig language("masks");
    // Refers to the language's own list, so the pushes and the later resize are seen by the
    // getters.
    std::vector<SurfaceEntry>& entries = language.surface_entries();
    for (int subtype : {1, 1, 3, 40}) {
        SurfaceEntry entry;
        entry.surface_type = 2;
        entry.surface_subtype = subtype;
        entry.surface_layout = subtype == 40 ? 256 + 5 : 0;  // only the low 8 bits count
        entries.push_back(entry);
    }
    // Bits 1 and 3 give 2 + 8 = 10. The repeated subtype sets its bit once, and 40 is past the
    // mask and adds nothing.
    EXPECT_EQ(language.get_subtype_mask(), 10);
    EXPECT_EQ(language.get_layout_mask(), (1 << 0) | (1 << 5));

    // The range is half open: entries 1 and 2 belong to type 2, and 3 is one past the end.
    language.set_type_range(2, 1, 3);
    SurfaceRange range;
    language.get_surface_records(&range, 2);
    EXPECT_EQ(range.begin, entries.data() + 1);
    EXPECT_EQ(range.end, entries.data() + 3);
    // Type 0 selects the whole list, whatever ranges were recorded.
    language.get_surface_records(&range, 0);
    EXPECT_EQ(range.end - range.begin, 4);
    language.get_surface_records(&range, 1);  // never recorded: empty
    EXPECT_EQ(range.begin, range.end);
    language.get_surface_records(&range, 8);
    EXPECT_EQ(range.begin, range.end);
    entries.resize(2);  // a range past the list is cut to it
    language.get_surface_records(&range, 2);
    EXPECT_EQ(range.end, entries.data() + 2);
}

TEST_F(LanguageConfigTest, SurfaceHandleNeedsASurfaceUnlessForced) {
    SharedBlock* qwerty = handle_of("qwerty");
    // A valid block that holds no surface, which the setter must tell apart from a null handle.
    SharedBlock* empty = shared_create(nullptr);
    {
        LanguageConfig language("handles");
        EXPECT_EQ(language.set_surface_handle(0, qwerty), 1);
        EXPECT_EQ(qwerty->count, 2u);
        EXPECT_EQ(language.set_surface_handle(0, qwerty), 1);  // the one already held survives
        EXPECT_EQ(qwerty->count, 2u);
        // Unforced, a block without a surface is refused just as a null handle is, and the handle
        // already held stays.
        EXPECT_EQ(language.set_surface_handle(0, empty), 0);
        EXPECT_EQ(language.set_surface_handle(0, nullptr), 0);
        EXPECT_EQ(language.get_surface_handle(), qwerty);
        // The first argument 1 forces the change. Taking the new block releases the old one, so
        // qwerty falls back to the test's own reference.
        EXPECT_EQ(language.set_surface_handle(1, empty), 1);
        EXPECT_EQ(language.get_surface_handle(), empty);
        EXPECT_EQ(qwerty->count, 1u);
    }
    EXPECT_EQ(empty->count, 1u);  // the language's reference went with it
    shared_release(&qwerty);
    shared_release(&empty);
}

TEST_F(LanguageConfigTest, PreviousHandleChangesOnlyForADifferentSurface) {
    SharedBlock* qwerty = handle_of("qwerty");
    SharedBlock* numbers = handle_of("numbers");
    SharedBlock* empty = shared_create(nullptr);
    auto* qwerty_surface = static_cast<ScriptSurface*>(qwerty->object);
    auto* numbers_surface = static_cast<ScriptSurface*>(numbers->object);
    // A second object from the same script: another address but the same surface id, which tells a
    // comparison by content from one by pointer.
    std::unique_ptr<ScriptSurface> twin(loader.load_surface("qwerty", 0));
    {
        LanguageConfig language("previous");
        EXPECT_EQ(language.set_previous_surface_handle(twin.get(), qwerty, 0),
                  0);  // same id, template
        EXPECT_EQ(language.get_previous_surface_handle(), nullptr);
        EXPECT_EQ(language.set_previous_surface_handle(twin.get(), qwerty, 1), 1);
        EXPECT_EQ(language.get_previous_surface_handle(), qwerty);
        EXPECT_EQ(language.set_previous_surface_handle(qwerty_surface, numbers, 0), 1);
        // A null surface against a block that has one counts as a difference.
        EXPECT_EQ(language.set_previous_surface_handle(nullptr, numbers, 0), 1);
        EXPECT_EQ(language.set_previous_surface_handle(numbers_surface, empty, 0), 1);
        // Neither side has a surface, so there is nothing to change and the handle held stays.
        EXPECT_EQ(language.set_previous_surface_handle(nullptr, empty, 0), 0);
        EXPECT_EQ(qwerty->count, 1u);
        EXPECT_EQ(empty->count, 2u);
    }
    EXPECT_EQ(empty->count, 1u);
    shared_release(&qwerty);
    shared_release(&numbers);
    shared_release(&empty);
}

TEST_F(LanguageConfigTest, StatisticAliasNeedsAString) {
    fx.storage.add_file("numeric", "return { statistic_alias = 5 }");
    LanguageConfig language("numeric");
    EXPECT_EQ(language.get_statistic_alias(), "");  // no table yet
    ASSERT_EQ(loader.load_language(&fx.cache, &language), 1);
    // Lua would readily turn the number 5 into "5"; the alias accepts only a value that is a
    // string already.
    EXPECT_EQ(language.get_statistic_alias(), "");
}

}  // namespace
