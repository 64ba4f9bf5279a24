// The script host: start-up, module loading, dofile, the registry, and the handlers of the
// current surface.
#include "script/lua_script_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/environment.h"
#include "core/error_record.h"
#include "core/file_cache.h"
#include "core/operations/operations.h"
#include "core/script_api/i_language_loader.h"
#include "lauxlib.h"
#include "lua.h"
#include "platform/log_capture.h"
#include "script/language_config.h"
#include "script/script_sandbox.h"
#include "script/script_surface.h"
#include "script_storage.h"

namespace {

// The destructor body runs before any member is destroyed, so the cache closes its files while the
// storage they came from still exists.
struct HostTest : ::testing::Test {
    HostTest() { cache.set_storage(&storage); }
    ~HostTest() override { cache.close_all(); }

    // Runs chunk in the host's interpreter as a call from the engine would; its one result as a
    // string, or "error" (the message goes to the log).
    std::string eval(const char* chunk) {
        // out is assigned in the last step, so a compile error, which lua_error hands to
        // script_protect, or a raise inside the chunk leaves "error" standing. lua_isstring also
        // accepts numbers: a chunk returning 5 answers "5", while true answers "boolean" and no
        // result "nil".
        std::string out = "error";
        script_protect(host.get_state(), [chunk, &out](lua_State* L) {
            if (luaL_loadstring(L, chunk) != 0) lua_error(L);
            lua_call(L, 0, 1);
            out = lua_isstring(L, -1) ? lua_tostring(L, -1) : lua_typename(L, lua_type(L, -1));
        });
        return out;
    }
    void start() { ASSERT_EQ(host.init(pipeline(), &cache), 1); }
    // The address of an int stands in for the pipeline. The tests pass it in and compare it but do
    // not look behind it, so no real pipeline has to be built.
    EventPipeline* pipeline() { return reinterpret_cast<EventPipeline*>(&pipeline_stand_in); }
    // Loads a surface and makes it the current one.
    ScriptSurface* show(const char* name) {
        // load_surface runs before reset drops the old surface, so the surface that is still
        // current can take part in the load. A failed load makes the current surface null. No host
        // call belongs between this line and the next, because current_surface may point at the
        // deleted surface until then.
        surface.reset(static_cast<ScriptSurface*>(host.load_surface(name)));
        environment.current_surface = surface.get();
        return surface.get();
    }
    ISoftKeyScript* key(const char* name) { return surface->get_key(surface->get_key_id(name)); }
    int global_int(const char* name) {
        // An unset global reads as 0. So does a failed chunk or a table, because atoi finds no
        // digits in "error" or a type name; a test expecting 0 cannot tell these cases apart.
        return std::atoi(eval((std::string("return ") + name + " or 0").c_str()).c_str());
    }

    int pipeline_stand_in = 0;
    ScriptStorage storage;
    FileCache cache;
    Environment environment;
    LuaScriptHost host{&environment};
    std::unique_ptr<ScriptSurface> surface;  // destroyed before the host closes the interpreter
};

TEST_F(HostTest, InitStartsOnce) {
    EXPECT_EQ(host.get_language_loader(), nullptr);
    // Without a cache init refuses and creates no interpreter, but the refusal is not final: the
    // same host starts with the next call.
    EXPECT_EQ(host.init(pipeline(), nullptr), 0);
    EXPECT_EQ(host.get_state(), nullptr);
    EXPECT_EQ(host.init(pipeline(), &cache), 1);
    EXPECT_NE(host.get_language_loader(), nullptr);
    lua_State* L = host.get_state();
    EXPECT_EQ(host.init(pipeline(), &cache), 0);
    EXPECT_EQ(host.get_state(), L);
}

TEST_F(HostTest, StartupScriptsRunAndModulesJoinTheProductTable) {
    start();
    EXPECT_EQ(global_int("config_ran"), 1);
    EXPECT_EQ(global_int("product_ran"), 1);
    for (const char* name :
         {"pending_input", "candidates", "filter_list", "current_focus", "tri_status"}) {
        EXPECT_EQ(eval((std::string("return type(") + name + ")").c_str()), "nil") << name;
        EXPECT_EQ(eval((std::string("return type(inkwarden.") + name + ")").c_str()), "table")
            << name;
    }
    // The product script's own sub-module table is kept and extended.
    EXPECT_EQ(eval("return inkwarden.pending_input.product_own()"), "1");
    EXPECT_EQ(eval("return inkwarden.version"), "3");
    EXPECT_EQ(environment.error_record->code, 0);
}

TEST_F(HostTest, RegistryTokensAndLoaders) {
    start();
    lua_State* L = host.get_state();
    EXPECT_EQ(LuaScriptHost::get_environment(L), &environment);
    EXPECT_EQ(LuaScriptHost::get_engine(L), pipeline());
    EXPECT_EQ(lua_gettop(L), 0);
    // The tokens are keys by address: no string key of their names exists.
    lua_getfield(L, LUA_REGISTRYINDEX, "environment");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
    // # binds tighter than .., so the text is the number of loaders followed by the type of the
    // first. Stock Lua 5.1 has four; here one function is left, and require has no second place to
    // look.
    EXPECT_EQ(eval("return #package.loaders .. type(package.loaders[1])"), "1function");
}

TEST_F(HostTest, MissingOrBrokenModulesAreNotFound) {
    storage.add_file("broken.lua", "return {");
    start();
    // pcall answers false and the message, and select(2, ...) keeps the message. A module that
    // does not compile gives the same text as an absent one.
    EXPECT_EQ(eval("return select(2, pcall(require, 'absent'))"), "module 'absent' not found:");
    EXPECT_EQ(eval("return select(2, pcall(require, 'broken'))"), "module 'broken' not found:");
    storage.add_file("good.lua", "return { answer = 42 }");
    EXPECT_EQ(eval("return require('good').answer"), "42");
    EXPECT_EQ(storage.opens("good"), 0);  // modules get the suffix
}

TEST_F(HostTest, DofileReadsThroughTheCache) {
    storage.add_file("chunk", "return 1, 2, 3");
    storage.add_file("bad", "return (");
    storage.add_short_file("short");
    start();
    // Taken after start-up, because files the cache may still hold from there are not dofile's
    // doing.
    int open_before = storage.open_file_count();
    // dofile passes on all results of the file, three here. An absent file gives no results
    // instead of raising, while a short read and a compile error do raise.
    EXPECT_EQ(eval("return select('#', dofile('chunk'))"), "3");
    EXPECT_EQ(eval("return select('#', dofile('absent'))"), "0");
    EXPECT_EQ(eval("return select(2, pcall(dofile, 'short'))"), "read file failed");
    EXPECT_NE(eval("return select(2, pcall(dofile, 'bad'))").find("bad"), std::string::npos);
    EXPECT_EQ(storage.open_file_count(), open_before);  // dofile keeps nothing open
}

TEST_F(HostTest, NonTableGlobalOfAModuleNameIsAnErrorRecord) {
    // config.lua runs before the modules are registered, so its number already occupies the name
    // when luaL_register, which needs a table or nil there, comes to candidates. The raise is
    // caught and becomes a script warning in the error record, and the start still succeeds.
    storage.add_file("config.lua", "candidates = 5");
    platform::LogCapture log;
    EXPECT_EQ(host.init(pipeline(), &cache), 1);  // no panic: the host is started
    EXPECT_EQ(environment.error_record->code, kErrorScript);
    EXPECT_EQ(environment.error_record->message, error_text::kLuaCallWarn);
    EXPECT_NE(environment.get_changed() & kChangedWarning, 0u);
    EXPECT_EQ(log.count("MAROVIA:", "name conflict for module 'candidates'"), 1);
    EXPECT_NE(host.get_language_loader(), nullptr);
}

TEST_F(HostTest, BrokenProductScriptIsLoggedAndStartGoesOn) {
    // The open brace keeps the script from compiling, so it never sets its global, and the host
    // provides the inkwarden table itself. Unlike a name conflict, this is only logged: the error
    // record stays at 0.
    storage.add_file("inkwarden.lua", "inkwarden = {");
    platform::LogCapture log;
    EXPECT_EQ(host.init(pipeline(), &cache), 1);
    EXPECT_EQ(log.count("MAROVIA:", "module 'inkwarden' not found:"), 1);
    EXPECT_EQ(eval("return type(inkwarden.candidates)"), "table");
    EXPECT_EQ(environment.error_record->code, 0);
}

TEST_F(HostTest, SoftKeyHandlerResults) {
    start();
    ASSERT_NE(show("qwerty"), nullptr);
    // action is the number of a handler: 0 is on_click, 3 on_double_click, 4 on_slide_up. The
    // expected code, message and changed flag all follow from internal_code.
    struct Row {
        const char* key;
        int action;
        int internal_code;  // 0: nothing recorded
    };
    // A result is recorded when Lua can read it as a number other than 0, so 5 and "5" give
    // internal_code 5, code kErrorScript and a warning flag. nil, true and a table record nothing,
    // and neither does an action number without a handler, such as 14 or -1.
    const std::vector<Row> rows = {
        {"q", 0, 5},                            // answers 5
        {"sk_auto_1", 0, 5},                    // answers the string "5"
        {"a", 0, 0},                            // answers 0
        {"a", 4, 0},                            // answers nothing (nil)
        {"q", 3, 0},                            // answers true
        {"q", 4, 0},                            // answers a table
        {"a", 3, 0},                            // no on_double_click
        {"a", 14, 0},                           // no such action
        {"a", -1, 0},        {"broken", 0, 0},  // raises: logged only
    };
    for (const Row& row : rows) {
        // The rows share one environment. Without the reset, the 5 recorded by the second row
        // would still be there when the third expects 0.
        environment.reset_for_operation();
        platform::LogCapture log;
        host.fire_softkey(SoftKeyOperation(key(row.key), row.action, 2));
        EXPECT_EQ(environment.key_extra_value, 2);
        EXPECT_EQ(environment.error_record->internal_code, row.internal_code) << row.key;
        EXPECT_EQ(environment.error_record->code, row.internal_code ? kErrorScript : 0) << row.key;
        EXPECT_EQ(environment.get_changed(), row.internal_code ? kChangedWarning : 0u) << row.key;
        if (row.internal_code != 0) {
            EXPECT_EQ(environment.error_record->message, error_text::kLuaCallWarn);
        }
        // An error code that a handler returns goes to the record and not to the log. A raise does
        // the reverse, so only the broken row has a line.
        EXPECT_EQ(log.lines().size(), std::string(row.key) == "broken" ? 1u : 0u) << row.key;
        EXPECT_EQ(lua_gettop(host.get_state()), 0) << row.key;
    }
    EXPECT_EQ(eval("return clicked"), "a");  // the key's own table is the argument
}

TEST_F(HostTest, HardKeyWithoutHandlerIsCommitted) {
    start();
    ASSERT_NE(show("qwerty"), nullptr);
    host.fire_hardkey(HardKeyOperation(66, 0, 0));
    EXPECT_EQ(global_int("hard_calls"), 1);
    EXPECT_EQ(environment.commit_list->get_count(), 0);
    EXPECT_EQ(environment.get_changed(), 0u);

    host.fire_hardkey(HardKeyOperation(67, 0, 0));
    ASSERT_EQ(environment.commit_list->get_count(), 1);
    ICommitItem* item = environment.commit_list->get_item(0);
    ASSERT_EQ(item->get_type(), ICommitItem::kKey);
    EXPECT_EQ(static_cast<ICommitKeyItem*>(item)->get_key_code(), 67);
    EXPECT_EQ(environment.get_changed(), kChangedCommit | kChangedWarning);
    EXPECT_EQ(environment.error_record->code, kErrorScript);
    // 0 tells this warning from a handler that answered an error code, since both use
    // kErrorScript.
    EXPECT_EQ(environment.error_record->internal_code, 0);
    EXPECT_EQ(environment.error_record->message, error_text::kHardkeyWarn);

    environment.reset_for_operation();
    // A key that has handlers but not the wanted one is committed like a key with none. The count
    // of 1 also shows that the reset emptied the list; with key 67 still in it the count would be
    // 2.
    host.fire_hardkey(HardKeyOperation(66, 5, 0));  // no on_slide_down for that key
    EXPECT_EQ(environment.commit_list->get_count(), 1);
    EXPECT_EQ(lua_gettop(host.get_state()), 0);
}

TEST_F(HostTest, HardKeyOnASurfaceWithoutHardkeys) {
    start();
    ASSERT_NE(show("numbers"), nullptr);
    // With no hardkeys table to look in, the key takes the same default path as one missing from
    // the table: commit and warning.
    host.fire_hardkey(HardKeyOperation(66, 0, 0));
    ASSERT_EQ(environment.commit_list->get_count(), 1);
    EXPECT_EQ(environment.get_changed(), kChangedCommit | kChangedWarning);
    EXPECT_EQ(environment.error_record->message, error_text::kHardkeyWarn);
    EXPECT_EQ(lua_gettop(host.get_state()), 0);
}

TEST_F(HostTest, ModuleEntriesJoinAndOverwriteTheProductsOwnTable) {
    // luaL_register fills the table already in package.loaded, so a module can be given entries
    // before the bindings exist.
    storage.add_file("config.lua",
                     "package.loaded.pending_input = { from_module = function() return 7 end,"
                     "                                 shared = 'module' }");
    // The host copies the module's entries into the product's table, which leaves own, from_module
    // and one shared. The copy comes second, so shared changes from 'product' to 'module'; own
    // survives because the product's table is extended and not replaced.
    storage.add_file("inkwarden.lua",
                     "inkwarden = { pending_input = { own = 1, shared = 'product' } }");
    start();
    EXPECT_EQ(eval("return inkwarden.pending_input.from_module()"), "7");
    EXPECT_EQ(eval("return inkwarden.pending_input.shared"), "module");
    EXPECT_EQ(eval("return inkwarden.pending_input.own"), "1");
    EXPECT_EQ(eval("return type(pending_input)"), "nil");
    // Without a table of the product's, the module table itself is used.
    EXPECT_EQ(eval("return tostring(rawequal(inkwarden.candidates, package.loaded.candidates))"),
              "true");
}

TEST_F(HostTest, GesturesNamedFunctionsAndOnLoad) {
    start();
    ASSERT_NE(show("qwerty"), nullptr);
    // Of these three calls only the first runs a function. A handler value that cannot be called
    // and a gesture without a handler are passed over, so slips stays at 1.
    host.fire_gesture(SurfaceOperation(0));
    host.fire_gesture(SurfaceOperation(3));  // on_curve is no function
    host.fire_gesture(SurfaceOperation(7));
    EXPECT_EQ(global_int("slips"), 1);
    host.call_function("after_cand_op");
    host.call_function("after_hw_op");
    host.call_function(nullptr);
    EXPECT_EQ(global_int("after_calls"), 1);
    host.fire_load(surface.get());
    // fire_load is overloaded for surfaces and languages, so a bare nullptr would be ambiguous;
    // the cast picks the overload. A null of either type is ignored.
    host.fire_load(static_cast<ScriptSurface*>(nullptr));
    EXPECT_EQ(global_int("loads"), 1);

    // The assignment sits inside on_load, so language_loads shows that fire_load ran the handler
    // and not merely that the file was loaded.
    storage.add_file("onload_lang", "return { on_load = function() language_loads = 1 end }");
    LanguageConfig language("onload_lang");
    ASSERT_EQ(host.get_language_loader()->load_language(&cache, &language), 1);
    host.fire_load(&language);
    host.fire_load(static_cast<LanguageConfig*>(nullptr));
    EXPECT_EQ(global_int("language_loads"), 1);
    EXPECT_EQ(lua_gettop(host.get_state()), 0);
}

TEST_F(HostTest, SurfacesLoadOverTheCurrentOne) {
    start();
    // This load has to come before show. With no current surface numbers lacks the key extra; once
    // qwerty is current the same file yields a surface that has it, so the result depends on the
    // environment as well as on the file.
    std::unique_ptr<ISurface> alone(host.load_surface("numbers"));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->get_key_id("extra"), -1);
    ASSERT_NE(show("qwerty"), nullptr);
    std::unique_ptr<ISurface> over(host.load_surface("numbers"));
    ASSERT_NE(over, nullptr);
    EXPECT_GE(over->get_key_id("extra"), 0);
    EXPECT_EQ(host.load_surface("absent"), nullptr);
}

TEST_F(HostTest, NothingRunsWithoutACurrentSurface) {
    start();
    host.call_function("after_cand_op");
    host.fire_gesture(SurfaceOperation(0));
    EXPECT_EQ(global_int("after_calls") + global_int("slips"), 0);
}

// A surface whose tables raise on every missing key once the global armed is set.
const char kTrapSurface[] =
    "local function trap(t) return setmetatable(t, { __index = function(_, k) "
    "  if armed then error('trap ' .. k) end end }) end "
    "return trap({ softkeys = trap({ a = trap({ main_title = 'a' }), "
    "                                spin = { on_click = function() while true do end end } }), "
    "              hardkeys = trap({}) })";

TEST_F(HostTest, RaisingTablesAndEndlessHandlersNeverEndTheProcess) {
    storage.add_file("trap", kTrapSurface);
    storage.add_file("trap_language",
                     "return setmetatable({}, { __index = function(_, k) "
                     "  if armed then error('trap ' .. k) end end })");
    start();
    // Loading may read optional fields that the trap tables lack, so the surface and the language
    // are both loaded before armed is set.
    ASSERT_NE(show("trap"), nullptr);
    LanguageConfig language("trap_language");
    ASSERT_EQ(host.get_language_loader()->load_language(&cache, &language), 1);
    eval("armed = true");
    // run is a stored callback so that each step starts after its own reset and log capture.
    // logged is the part of the message that shows which lookup raised.
    struct Row {
        const char* name;
        std::function<void()> run;
        const char* logged;
    };
    // spin is a plain table with a handler of its own, so its row reaches the endless loop and not
    // a trap. The others raise on a missing key; for the hard key that is the number 66, which Lua
    // concatenates as text.
    const std::vector<Row> rows = {
        {"soft key without its handler",
         [&] { host.fire_softkey(SoftKeyOperation(key("a"), 0, 0)); }, "trap on_click"},
        {"hard key",
         [&] {
             // The lookup itself raises, yet the key is still committed, so a faulty surface does
             // not swallow hardware keys.
             host.fire_hardkey(HardKeyOperation(66, 0, 0));
             EXPECT_EQ(environment.commit_list->get_count(), 1);  // the default handling
         },
         "trap 66"},
        {"named function", [&] { host.call_function("after_cand_op"); }, "trap after_cand_op"},
        {"gesture", [&] { host.fire_gesture(SurfaceOperation(0)); }, "trap on_slip_left"},
        {"on_load", [&] { host.fire_load(surface.get()); }, "trap on_load"},
        {"titles", [&] { surface->load_softkey_titles(nullptr, true); }, "trap case_sensitive"},
        {"constant candidates", [&] { surface->load_const_candidates(); }, "trap const_candidates"},
        {"surface alias", [&] { EXPECT_EQ(surface->get_statistic_alias(), ""); },
         "trap statistic_alias"},
        {"language alias", [&] { EXPECT_EQ(language.get_statistic_alias(), ""); },
         "trap statistic_alias"},
        {"endless handler", [&] { host.fire_softkey(SoftKeyOperation(key("spin"), 0, 0)); },
         "instruction budget exceeded"},
    };
    for (const Row& row : rows) {
        environment.reset_for_operation();
        platform::LogCapture log;
        row.run();
        // This has to be an ASSERT, because the next check reads element 0.
        ASSERT_EQ(log.lines().size(), 1u) << row.name;
        EXPECT_NE(log.lines()[0].text.find(row.logged), std::string::npos)
            << row.name << ": " << log.lines()[0].text;
        EXPECT_EQ(lua_gettop(host.get_state()), 0) << row.name;
    }
    EXPECT_EQ(eval("armed = false return 'alive'"), "alive");
}

TEST_F(HostTest, StartupScriptsCannotEndTheProcess) {
    // The interpreter has no os.exit, so this line calls nil and raises instead of ending the test
    // process. The second script still gets its turn and is stopped by the instruction budget.
    storage.add_file("config.lua", "os.exit(3)");
    storage.add_file("inkwarden.lua", "while true do end");
    platform::LogCapture log;
    start();
    EXPECT_EQ(log.count("MAROVIA:", "instruction budget exceeded"), 1);
    EXPECT_EQ(eval("return type(inkwarden.candidates)"), "table");
}

}  // namespace
