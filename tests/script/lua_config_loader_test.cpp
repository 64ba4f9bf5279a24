// Reading language and surface scripts into engine objects.
#include "script/lua_config_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text_conversions.h"
#include "lauxlib.h"
#include "lua.h"
#include "platform/log_capture.h"
#include "script/char_traits.h"
#include "script/language_config.h"
#include "script/script_fields.h"
#include "script/script_surface.h"
#include "script_storage.h"

namespace {

// Feeds LuaConfigLoader good, broken and deliberately awkward Lua scripts and checks the languages
// and surfaces it builds from them. A script is put into the fixture's storage under a name, the
// loader is asked for that name, and the result is compared along with the captured log and the
// Lua stack. load_language fills an object that the caller owns, while load_surface returns a new
// one that the caller must delete, or null on failure. Several tests end by checking that the
// stack is empty, because a loader that leaves values behind would disturb later loads on the same
// state.
u16string u16(const char* text) {
    return utf8_to_u16string(text);
}

struct LoaderTest : ::testing::Test {
    ScriptFixture fx;
    // Built from the fixture's cache and state, so it must stay declared after fx: members are
    // initialised in the order of declaration.
    LuaConfigLoader loader{&fx.cache, fx.L};
};

TEST_F(LoaderTest, LanguageFileYieldsItsDescription) {
    LanguageConfig language("testlang");
    ASSERT_EQ(loader.load_language(&fx.cache, &language), 1);
    EXPECT_EQ(language.get_short_name(), u16("TL"));
    EXPECT_EQ(language.get_full_name(), u16("Test Language"));
    EXPECT_EQ(language.get_support_keyboard(), 1 | 4 | 16);
    EXPECT_EQ(language.get_support_mode(), 3);
    for (int i = 0; i < LanguageConfig::kCategoryCount; ++i) {
        const char* expected = i == 0    ? "tl_general"
                               : i == 5  ? "tl_curve"
                               : i == 11 ? "tl_last"
                                         : "";
        EXPECT_EQ(language.get_category_name(i), expected) << i;
    }
    EXPECT_EQ(language.get_category_name(12), "");
    EXPECT_EQ(language.get_category_name(-1), "");

    const auto& entries = language.surface_entries();
    // The element that is not a table still takes its place in the list, so the entry after it
    // keeps its position.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].surface_id, "qwerty");
    EXPECT_EQ(entries[0].surface_type, 1);
    EXPECT_EQ(entries[0].support_mode, 7);
    EXPECT_EQ(entries[0].surface_display_name, u16("QWERTY"));
    EXPECT_EQ(entries[1].surface_type, 0);  // the string element leaves its entry empty
    EXPECT_EQ(entries[1].surface_id, "");
    EXPECT_EQ(entries[2].surface_layout, 40);
    // The empty entry counts with subtype and layout 0; layout 40 is past the mask.
    EXPECT_EQ(language.get_subtype_mask(), (1 << 0) | (1 << 1) | (1 << 3));
    EXPECT_EQ(language.get_layout_mask(), (1 << 0) | (1 << 2));

    const EngineFileSet& dictionary = language.get_dictionary_files();
    EXPECT_EQ(dictionary.engine_type, 1);
    EXPECT_EQ(dictionary.dict_type, 5);
    ASSERT_EQ(dictionary.files.size(), 2u);
    EXPECT_EQ(dictionary.files[0].file_name, "tl.rom");
    EXPECT_EQ(dictionary.files[0].file_type, 2);
    EXPECT_EQ(dictionary.files[0].file_tag, 0x3FFFF);
    EXPECT_EQ(dictionary.files[0].open_mode, 1);
    EXPECT_EQ(dictionary.files[0].load_mode, 1);
    EXPECT_EQ(dictionary.files[1].file_tag, 7);
    EXPECT_EQ(dictionary.files[1].open_mode, 3);
    EXPECT_EQ(dictionary.files[1].load_mode, 4);
    ASSERT_EQ(dictionary.backup.size(), 1u);
    EXPECT_EQ(dictionary.backup[0].open_mode, 0);  // backup and config default to 0
    EXPECT_TRUE(dictionary.config.empty());

    EXPECT_TRUE(language.is_support_curve());
    EXPECT_EQ(language.get_curve_files().engine_type, 0);  // table without the key
    EXPECT_EQ(language.get_curve_files().files.size(), 1u);
    EXPECT_EQ(language.get_handwrite_files().engine_type, -1);  // no table at all
    EXPECT_EQ(language.get_handwrite_files().dict_type, -1);
    EXPECT_EQ(language.get_statistic_alias(), "tl");
    ASSERT_NE(language.get_char_traits(), nullptr);
    // 32 comes from the traits script, as the default is 100; loading the language therefore
    // loaded its traits too.
    EXPECT_EQ(language.get_char_traits()->max_candidate_length(), 32);
}

TEST_F(LoaderTest, LanguageDefaultsAndFailures) {
    fx.storage.add_file("bare", "return { dictionary = {} }");
    fx.storage.add_file("number", "return 5");
    fx.storage.add_file("broken", "return {");
    LanguageConfig missing("absent");
    // An absent file is a failed load and leaves the language without traits. The files in the
    // loop below exist, so they count as loaded even if they hold no table or do not compile.
    EXPECT_EQ(loader.load_language(&fx.cache, &missing), 0);
    EXPECT_EQ(missing.get_char_traits(), nullptr);

    for (const char* id : {"bare", "number", "broken"}) {
        platform::LogCapture log;
        LanguageConfig language(id);
        EXPECT_EQ(loader.load_language(&fx.cache, &language), 1) << id;
        EXPECT_TRUE(language.surface_entries().empty()) << id;
        EXPECT_EQ(language.get_subtype_mask(), 0) << id;
        EXPECT_FALSE(language.is_support_curve()) << id;
        EXPECT_EQ(language.get_curve_files().engine_type, -1) << id;
        EXPECT_NE(language.get_char_traits(), nullptr) << id;
        // Only the syntax error is logged; a script that returns a number is passed over silently.
        EXPECT_EQ(log.lines().size(), std::string(id) == "broken" ? 1u : 0u) << id;
    }
    LanguageConfig bare("bare");
    loader.load_language(&fx.cache, &bare);
    // An empty dictionary table gives 0 for both types, whereas a set with no table at all keeps
    // -1.
    EXPECT_EQ(bare.get_dictionary_files().engine_type, 0);
    EXPECT_EQ(bare.get_dictionary_files().dict_type, 0);
    EXPECT_TRUE(bare.get_dictionary_files().files.empty());
    EXPECT_EQ(lua_gettop(fx.L), 0);
}

TEST_F(LoaderTest, SurfaceScriptFailuresYieldNoSurface) {
    struct Row {
        const char* name;
        const char* text;  // null: no such file
        // Compile and run errors leave one line each; an absent file or a result that is not a
        // table leaves none.
        size_t log_lines;
    };
    const std::vector<Row> rows = {
        {"missing", nullptr, 0},
        {"number", "return 5", 0},
        {"syntax", "return {", 1},
        {"raises", "error('no surface')", 1},
    };
    for (const Row& row : rows) {
        if (row.text != nullptr) fx.storage.add_file(row.name, row.text);
        platform::LogCapture log;
        EXPECT_EQ(loader.load_surface(row.name, 0), nullptr) << row.name;
        EXPECT_EQ(log.lines().size(), row.log_lines) << row.name;
        EXPECT_EQ(lua_gettop(fx.L), 0) << row.name;
    }
    fx.storage.add_short_file("short");
    EXPECT_EQ(loader.load_surface("short", 0), nullptr);
}

TEST_F(LoaderTest, OnLoadRunsBeforeKeysOnlyWithParent) {
    ScriptSurface* parent = loader.load_surface("qwerty", 0);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(fx.global_int("loads"), 0);  // no parent: on_load not called
    ScriptSurface* alone = loader.load_surface("numbers", 0);
    // The parent is passed as the registry reference of its table, and passing one is what makes
    // the loader call on_load.
    ScriptSurface* over = loader.load_surface("numbers", parent->get_table_ref());
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(alone->get_key_id("extra"), -1);
    // on_load adds this key to the table. It can be found only because the loader reads the keys
    // after that call; reading them first would miss it.
    int extra = over->get_key_id("extra");
    ASSERT_GE(extra, 0);
    over->load_softkey_titles(nullptr, false);
    EXPECT_EQ(over->get_key(extra)->get_title(ISoftKeyScript::kMainTitle), u16("Qwerty"));
    delete over;
    delete alone;
    delete parent;
    EXPECT_EQ(lua_gettop(fx.L), 0);
}

// A table whose every read raises: the loader must log it and go on.
const char kRaising[] = "setmetatable({}, {__index = function(t, k) error('read of ' .. k) end})";
// {[1]=1, [2]=1, [4]=1, ..., [2^29]=1}: thirty entries in the hash part, of length 2^29.
std::string long_table() {
    // Lua's length search doubles its probe while it finds values, so it passes 1, 2, 4 up to
    // 2^29, meets nil at 2^30 and narrows back to 2^29. A script of a few hundred characters thus
    // claims over half a billion elements.
    std::string text = "{";
    for (int k = 1; k <= (1 << 29); k *= 2) text += "[" + std::to_string(k) + "]=1,";
    return text + "}";
}

TEST_F(LoaderTest, HostileSurfaceTablesFailTheLoadNotTheProcess) {
    struct Row {
        const char* name;
        std::string text;
        const char* logged;  // part of the one log line
    };
    // Each row raises at a different stage of the load: the first look at the surface, a field's
    // table, a key's table, the renaming of number keys, and on_load. In the renaming row the
    // loader stores key 1 under a name of its own; that name is new to the table, so the write
    // goes to __newindex.
    const std::vector<Row> rows = {
        {"surface", std::string("return ") + kRaising, "read of on_load"},
        {"field table", std::string("return { additional_candidate = ") + kRaising + " }",
         "read of source"},
        {"key table", std::string("return { softkeys = { a = ") + kRaising + " } }",
         "read of on_click"},
        {"softkeys written",
         "return { softkeys = setmetatable({ [1] = {} }, "
         "{ __newindex = function() error('no renames') end }) }",
         "no renames"},
        {"parent on_load raising",  // logged, and the load goes on
         "return { on_load = function() error('on_load failed') end, softkeys = { a = {} } }",
         "on_load failed"},
    };
    // All the rows load with a parent, since without one on_load would not be called and the last
    // row would raise nothing.
    ScriptSurface* parent = loader.load_surface("numbers", 0);
    ASSERT_NE(parent, nullptr);
    for (const Row& row : rows) {
        fx.storage.add_file(row.name, row.text);
        platform::LogCapture log;
        ScriptSurface* surface = loader.load_surface(row.name, parent->get_table_ref());
        // A raise while the tables are read or written gives up the surface; a raise inside
        // on_load is only logged and the keys are still read.
        EXPECT_EQ(surface != nullptr, std::string(row.name) == "parent on_load raising")
            << row.name;
        delete surface;
        // Exactly one line means that the load stopped at the first raise instead of running into
        // others, or that it went on cleanly after on_load.
        ASSERT_EQ(log.lines().size(), 1u) << row.name;
        EXPECT_NE(log.lines()[0].text.find(row.logged), std::string::npos)
            << row.name << ": " << log.lines()[0].text;
        // The error leaves the reading midway, so whatever was on the stack at that moment has to
        // be removed as well.
        EXPECT_EQ(lua_gettop(fx.L), 0) << row.name;
    }
    delete parent;
}

TEST_F(LoaderTest, RaisingFinalizerDuringTheLoadersCollection) {
    // The proxy is unreachable once the chunk returns, so its finalizer waits for the next
    // collection.
    fx.run("local p = newproxy(true) getmetatable(p).__gc = function() error('gc raised') end");
    // Opened after the chunk and before the load, so the error counted below was raised while the
    // surface was loading.
    platform::LogCapture log;
    std::unique_ptr<ScriptSurface> surface(loader.load_surface("numbers", 0));
    EXPECT_NE(surface, nullptr);
    EXPECT_EQ(log.count("MAROVIA:", "gc raised"), 1);
}

TEST_F(LoaderTest, NumberKeyRenamesEndWhenNewindexAddsNumberKeys) {
    fx.storage.add_file("growing",
                        "local n = 100 return { softkeys = setmetatable({ [1] = {}, [2] = {} }, "
                        "{ __newindex = function(t, k, v) rawset(t, k, v) n = n + 1 "
                        "rawset(t, n, {}) end }) }");
    std::unique_ptr<ScriptSurface> surface(loader.load_surface("growing", 0));
    ASSERT_NE(surface, nullptr);
    // Every rename makes __newindex add another number key: the first adds 101, the second 102.
    // Renaming whatever number keys turn up would never end, so only the two present at the start
    // become keys.
    EXPECT_EQ(surface->get_key_count(), 2);
    EXPECT_GE(surface->get_key_id("sk_auto_1"), 0);
    EXPECT_GE(surface->get_key_id("sk_auto_2"), 0);
}

TEST_F(LoaderTest, LengthsFromScriptTablesAreBounded) {
    fx.storage.add_file("long_lists", std::string("return { inline_strategy = ") + long_table() +
                                          ", explicit_strategy = { 7, 8 } }");
    std::unique_ptr<ScriptSurface> surface(loader.load_surface("long_lists", 0));
    ASSERT_NE(surface, nullptr);
    const int* inline_strategy = surface->get_inline_strategy();
    // Slot 0 holds the number of slots in use, itself included: { 7, 8 } gives 3, so a list cut at
    // the limit gives the limit plus one.
    EXPECT_EQ(inline_strategy[0], kScriptListLimit + 1);
    // 30 is not a power of two, so no value stands at that key in the script. A 1 here shows that
    // the values found are packed together, not placed by key.
    EXPECT_EQ(inline_strategy[30], 1);  // the thirty values
    EXPECT_EQ(inline_strategy[31], 0);
    // One past the last counted slot; it can still be read and holds 0.
    EXPECT_EQ(inline_strategy[kScriptListLimit + 1], 0);
    EXPECT_EQ(surface->get_explicit_strategy()[0], 3);

    fx.storage.add_file("long_language", "return { surfaces = " + long_table() + " }");
    LanguageConfig language("long_language");
    ASSERT_EQ(loader.load_language(&fx.cache, &language), 1);
    // The elements are plain numbers, yet each position up to the limit gets an entry, so the
    // list's size shows where the length was cut.
    EXPECT_EQ(language.surface_entries().size(), static_cast<size_t>(kScriptListLimit));
}

TEST_F(LoaderTest, HostileLanguageAndTraitsTablesKeepTheirDefaults) {
    fx.storage.add_file("raising_language", std::string("return ") + kRaising);
    fx.storage.add_file(
        "raising_sets",
        std::string("return { short_name = 'RS', dictionary = { files = { ") + kRaising + " } } }");
    fx.storage.add_file("raising_traits", std::string("return ") + kRaising);
    fx.storage.add_file("raising_surfaces",
                        std::string("return { surfaces = { {}, ") + kRaising + " } }");
    fx.storage.add_file("raising_dictionary",
                        std::string("return { dictionary = ") + kRaising + " }");
    // The language table itself reads without trouble; it is the traits script it names that
    // raises.
    fx.storage.add_file("with_traits", "return { traits = 'raising_traits' }");
    struct Row {
        const char* id;
        const char* logged;
        size_t lines;
    };
    const std::vector<Row> rows = {
        {"raising_language", "read of short_name", 1},
        {"raising_sets", "read of file_type", 1},
        {"raising_surfaces", "read of surface_id", 1},
        {"raising_dictionary", "read of engine_type", 1},
        {"with_traits", "read of separator", 1},
    };
    for (const Row& row : rows) {
        platform::LogCapture log;
        LanguageConfig language(row.id);
        // Unlike a surface, a language whose table raises still counts as loaded and keeps its
        // defaults for what was not read.
        EXPECT_EQ(loader.load_language(&fx.cache, &language), 1) << row.id;
        ASSERT_EQ(log.lines().size(), row.lines) << row.id;
        EXPECT_NE(log.lines()[0].text.find(row.logged), std::string::npos)
            << row.id << ": " << log.lines()[0].text;
        // The traits object is made even when reading the language broke off, so callers have one
        // to ask after every load that returns 1.
        ASSERT_NE(language.get_char_traits(), nullptr) << row.id;
        EXPECT_EQ(language.get_char_traits()->max_candidate_length(), 100) << row.id;
        EXPECT_EQ(lua_gettop(fx.L), 0) << row.id;
    }
    platform::LogCapture log;
    // Loaded once more to look at what a load that broke off leaves behind.
    LanguageConfig sets("raising_sets");
    loader.load_language(&fx.cache, &sets);
    EXPECT_EQ(sets.get_short_name(), u16("RS"));  // read before the raising key
    // The one file element raised while being read, and no partly filled entry is left for it.
    EXPECT_TRUE(sets.get_dictionary_files().files.empty());
}

TEST_F(LoaderTest, ScriptFilesAreReadForWhatTheyHold) {
    const std::string text = "return { template = 'claimed' }";
    // All three claims are above the limit; the largest would be -1 as a signed int. None may be
    // used as a buffer size, and the loader must take the text that is really there.
    for (unsigned int claimed : {0xFFFFFFFFu, 0x7FFFFFFFu, kScriptFileLimit + 1}) {
        std::string name = "claims_" + std::to_string(claimed);
        // The claim is part of the name, so no round can pick up the file of an earlier one.
        fx.storage.add_file_claiming(name, text, claimed);
        std::unique_ptr<ScriptSurface> surface(loader.load_surface(name, 0));
        ASSERT_NE(surface, nullptr) << claimed;
        EXPECT_EQ(surface->get_surface_template(), "claimed") << claimed;
    }
    // A claim within the bound must hold: fewer bytes are a short read.
    fx.storage.add_file_claiming("claims_more", text, 4096);
    EXPECT_EQ(loader.load_surface("claims_more", 0), nullptr);
}

}  // namespace
