// The interpreter's limits: hostile scripts end in a logged error and the process goes on.
#include "script/script_sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lauxlib.h"
#include "lua.h"
#include "platform/log_capture.h"
#include "script_storage.h"

namespace {

struct SandboxTest : ::testing::Test {
    // Runs chunk as one call from the engine; its result as text, or "error" when the call
    // failed.
    std::string call(const std::string& chunk) {
        // This text stays when the chunk fails to compile or raises, because out is assigned last.
        // The leading = in the chunk name makes Lua use the rest, case, as it is in messages.
        std::string out = "error";
        script_protect(fx.L, [&chunk, &out](lua_State* L) {
            if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=case") != 0) lua_error(L);
            lua_call(L, 0, 1);
            out = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        });
        return out;
    }

    ScriptFixture fx;
};

struct Case {
    const char* name;
    const char* chunk;
    const char* result;  // "error" for a failed call
    const char* logged;  // a part of the one log line, or null for none
};

TEST_F(SandboxTest, HostileScriptsEndInALoggedError) {
    // The loops end at the edge of the 32-bit range, where one more step would overflow. The wide
    // step visits -2^31, -2^30, 0 and 2^30, so 4; the next value, 2^31, no longer fits. The
    // downward loop visits -2^31 + 2, -2^31 + 1 and -2^31, so 3. Behind pcall the budget error has
    // to get past the script's own handler, or the outer loop would go on for ever.
    const std::vector<Case> cases = {
        {"unpack range overflows", "return unpack({}, 2^31, 2^31 - 1)", "error",
         "too many results to unpack"},
        {"rep of a negative count", "return #string.rep('x', 2^31)", "0", nullptr},
        {"rep of the empty string", "return #string.rep('', 2^31 - 1)", "0", nullptr},
        {"rep past memory", "return #string.rep('x', 2^30)", "error", "not enough memory"},
        {"for up to INT_MAX", "local n = 0 for i = 2^31 - 8, 2^31 - 1 do n = n + 1 end return n",
         "8", nullptr},
        {"for down to INT_MIN",
         "local n = 0 for i = -2^31 + 2, -2^31, -1 do n = n + 1 end return n", "3", nullptr},
        {"for with a wide step",
         "local n = 0 for i = -2^31, 2^31 - 1, 2^30 do n = n + 1 end return n", "4", nullptr},
        {"random over the whole range", "local v = math.random(-2^31, 2^31 - 1) return type(v)",
         "number", nullptr},
        {"pattern too deep", "return string.find(('a'):rep(300000), ('a?'):rep(300000))", "error",
         "pattern too complex"},
        {"pattern too slow", "return string.find(('a'):rep(100000), 'a*b')", "error",
         "pattern too complex"},
        {"endless loop", "while true do end", "error", "instruction budget exceeded"},
        {"endless loop behind pcall", "while true do pcall(function() while true do end end) end",
         "error", "instruction budget exceeded"},
        {"endless finalizer",
         "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end "
         "p = nil collectgarbage() return 'collected'",
         "error", "instruction budget exceeded"},
        {"endless allocation",
         "local t = {} while true do t[#t + 1] = {1, 2, 3, 4, 5, 6, 7, 8} end", "error",
         "not enough memory"},
        {"deep recursion", "local function f() return 1 + f() end return f()", "error",
         "stack overflow"},
        {"nested coroutines",
         "local function f() local ok, e = coroutine.resume(coroutine.create(f)) "
         "if not ok then error(e, 0) end end f()",
         "error", "C stack overflow"},
        {"binary chunk", "return select(2, loadstring(string.dump(function() end)))",
         "binary chunks are not accepted", nullptr},
        {"process functions are gone",
         "return tostring(os.exit) .. tostring(os.execute) .. tostring(io.popen) .. "
         "tostring(package.loadlib) .. tostring(debug.sethook) .. tostring(debug.getregistry) .. "
         "tostring(debug.setmetatable) .. tostring(debug.setlocal)",
         "nilnilnilnilnilnilnilnil", nullptr},
        {"the rest of the libraries stay",
         "return type(os.time) .. type(io.write) .. type(debug.traceback) .. type(require)",
         "functionfunctionfunctionfunction", nullptr},
    };
    // The cases share one interpreter, so damage done by one would show in those after it.
    for (const Case& c : cases) {
        platform::LogCapture log;

        EXPECT_EQ(call(c.chunk), c.result) << c.name;
        if (c.logged == nullptr) {
            EXPECT_TRUE(log.lines().empty()) << c.name;
        } else {
            // A failed call logs exactly one line, and the check below needs that line to exist.
            ASSERT_EQ(log.lines().size(), 1u) << c.name;
            EXPECT_NE(log.lines()[0].text.find(c.logged), std::string::npos)
                << c.name << ": " << log.lines()[0].text;
        }
        // The interpreter serves the next call.
        EXPECT_EQ(call("local t = {} for i = 1, 1000 do t[i] = ('y'):rep(100) end return #t"),
                  "1000")
            << c.name;
    }
}

TEST_F(SandboxTest, RandomDrawsSpanTheirRange) {
    // With 200 draws from three values, the chance of missing one of them is below 10^-34, so the
    // test does not fail by bad luck. An unseen number reads as nil, which not turns into true.
    EXPECT_EQ(call("local seen = {} for i = 1, 200 do seen[math.random(10, 12)] = true end "
                   "return tostring(seen[10] and seen[11] and seen[12] and not seen[9] and "
                   "not seen[13])"),
              "true");
    // With one argument the range starts at 1. A draw outside 1 to 3 is returned and so shows up
    // in the failure message.
    EXPECT_EQ(call("for i = 1, 200 do local v = math.random(3) if v < 1 or v > 3 then return v "
                   "end end return 'in range'"),
              "in range");
}

TEST_F(SandboxTest, NestedCallsShareTheOuterBudget) {
    platform::LogCapture log;
    int inner_calls = 0;
    bool inner_ok = true;
    script_protect(fx.L, [&](lua_State*) {
        for (int i = 0; i < 100 && inner_ok; ++i) {
            ++inner_calls;
            // An inner call draws on what the outer one has left. With a budget of its own, each
            // of the 100 loops would finish and inner_ok would stay true.
            inner_ok = script_protect(fx.L, [](lua_State* L) {
                luaL_loadstring(L, "for i = 1, 1000000 do end");
                lua_call(L, 0, 0);
            });
        }
    });
    // Twenty million instructions last about twenty such loops, not a hundred.
    EXPECT_FALSE(inner_ok);
    EXPECT_LT(inner_calls, 100);
    // The failure is logged once although two protected calls are open: the inner one only answers
    // false, and the outer function then returns normally.
    EXPECT_EQ(log.count("MAROVIA:", "instruction budget exceeded"), 1);
    // A new outermost call starts with a full budget again.
    EXPECT_EQ(call("return 'fresh'"), "fresh");
}

// No fixture is used, because ScriptFixture closes its interpreter itself and this test has to do
// the closing.
TEST(SandboxCloseTest, LoopingFinalizersEndAtClose) {
    lua_State* L = script_open_state();
    ASSERT_NE(L, nullptr);
    platform::LogCapture log;
    // The global kept holds the three proxies, so their finalizers do not run before the
    // interpreter closes. Lua 5.1 honours __gc for userdata but not for tables, hence newproxy.
    ASSERT_TRUE(script_protect(L, [](lua_State* state) {
        luaL_loadstring(state,
                        "kept = {} for i = 1, 3 do local p = newproxy(true) "
                        "getmetatable(p).__gc = function() while true do end end kept[i] = p end");
        lua_call(state, 0, 0);
    }));
    script_close_state(L);  // returns: each finalizer is stopped by the budget
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
