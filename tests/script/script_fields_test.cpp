// Lenient readers of script table fields.
#include "script/script_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lauxlib.h"
#include "lua.h"
#include "script_storage.h"

namespace {

TEST(ScriptFieldsTest, KeysReadDuringTraversalStayKeys) {
    ScriptFixture fx;
    ASSERT_EQ(luaL_loadstring(fx.L, "return { 10, 20, 30, [7] = 1, name = 2 }"), 0);
    ASSERT_EQ(lua_pcall(fx.L, 0, 1, 0), 0);
    std::vector<std::string> keys;
    lua_pushnil(fx.L);
    while (lua_next(fx.L, -2) != 0) {
        int type = lua_type(fx.L, -2);
        // lua_tolstring turns a number key into a string in place, and lua_next then fails to find
        // its position. The reader has to convert without touching the key, which the type check
        // on the next line verifies.
        keys.push_back(script_to_string(fx.L, -2));
        EXPECT_EQ(lua_type(fx.L, -2), type);  // a number key is not turned into a string
        // Pops the value and leaves the key, from which lua_next continues.
        lua_pop(fx.L, 1);
    }
    lua_settop(fx.L, 0);
    // The keys are 1, 2, 3, 7 and name; Lua walks the array part first, so "1" leads.
    EXPECT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0], "1");
}

TEST(ScriptFieldsTest, ValuesAreReadLeniently) {
    ScriptFixture fx;
    struct Row {
        const char* value;      // a Lua expression
        int as_int;             // fallback -1
        int as_bool;            // -1 false, 1 true, 2 not a boolean (the fallback)
        const char* as_string;  // null: not read, the target keeps "kept"
    };
    const std::vector<Row> rows = {
        {"12", 12, 2, "12"},      {"'34'", 34, 2, "34"},      {"'x'", -1, 2, "x"},
        {"true", -1, 1, nullptr}, {"false", -1, -1, nullptr}, {"{}", -1, 2, nullptr},
        {"nil", -1, 2, nullptr},
    };
    for (const Row& row : rows) {
        std::string chunk = std::string("return { v = ") + row.value + " }";
        ASSERT_EQ(luaL_loadstring(fx.L, chunk.c_str()), 0) << row.value;
        ASSERT_EQ(lua_pcall(fx.L, 0, 1, 0), 0) << row.value;
        EXPECT_EQ(script_read_int(fx.L, "v", -1), row.as_int) << row.value;
        bool fallback_true = script_read_bool(fx.L, "v", true);
        bool fallback_false = script_read_bool(fx.L, "v", false);
        // Reading with both fallbacks shows whether the fallback was used. For v = true both reads
        // give true, so 1; for false both give false, so -1; for 12 they differ, so 2.
        int as_bool = fallback_true != fallback_false ? 2 : fallback_true ? 1 : -1;
        EXPECT_EQ(as_bool, row.as_bool) << row.value;
        std::string text = "kept";
        EXPECT_EQ(script_read_string(fx.L, "v", &text), row.as_string != nullptr) << row.value;
        EXPECT_EQ(text, row.as_string != nullptr ? row.as_string : "kept") << row.value;
        // Each reader has to leave just the table on the stack, also when it rejects the value.
        EXPECT_EQ(lua_gettop(fx.L), 1) << row.value;
        lua_settop(fx.L, 0);
    }
}

}  // namespace
