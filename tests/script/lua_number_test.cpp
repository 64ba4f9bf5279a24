// The interpreter's number type: 32-bit ints with floor division and no trap on any divisor.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

// Runs short Lua chunks and checks that numbers behave as 32-bit integers: division rounds down,
// overflow wraps, and a zero divisor is an ordinary script error. Run compiles and calls a chunk
// on the test's own interpreter state and returns an Outcome, which holds either the value or the
// error message. The last test uses a C++ function instead of a chunk, to see how an error leaves
// C++ frames.
struct Outcome {
    bool ok;
    int value;
    std::string text;  // the value as a string, or the error message
};

class LuaNumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        L_ = luaL_newstate();
        // The chunks use tonumber, pcall, math and string, which a bare state does not have.
        luaL_openlibs(L_);
    }
    void TearDown() override { lua_close(L_); }

    // Compile errors and run errors come back the same way, as ok false with the message in text,
    // so a test can expect either. The stack is emptied each time, so one state serves many
    // chunks.
    Outcome Run(const std::string& chunk) {
        Outcome out{false, 0, ""};
        // The leading '=' makes Lua use the name as it stands in messages, which gives the
        // "chunk:3:" that a test below looks for.
        if (luaL_loadbuffer(L_, chunk.data(), chunk.size(), "=chunk") != 0) {
            out.text = lua_tostring(L_, -1);
        } else if (lua_pcall(L_, 0, 1, 0) != 0) {
            out.text = lua_tostring(L_, -1);
        } else {
            out.ok = true;
            out.value = static_cast<int>(lua_tointeger(L_, -1));
            // lua_isstring also accepts numbers, and lua_tostring then turns the stack value
            // itself into a string. That is why the integer is read first.
            if (lua_isstring(L_, -1)) out.text = lua_tostring(L_, -1);
        }
        // Must come after the texts are copied: the characters belong to Lua and may be collected
        // once their value is off the stack.
        lua_settop(L_, 0);
        return out;
    }

    lua_State* L_ = nullptr;
};

struct ValueCase {
    const char* chunk;
    int expected;
};

// Floor division gives -7 / 2 = -4 with remainder 1, as -4 * 2 + 1 = -7, and a remainder takes the
// divisor's sign, so 7 % -3 is -2. Results wrap at 32 bits: 65536 * 65536 is 2^32, which leaves 0,
// and 0xFF00FF00 is 4278255360 - 2^32 = -16711936.
TEST_F(LuaNumberTest, ArithmeticGivesIntegerResults) {
    // Each operation is tried folded (constants) and at run time (locals), which are two code
    // paths.
    const std::vector<ValueCase> cases = {
        {"return 7 / 2", 3},
        {"local a, b = 7, 2 return a / b", 3},
        {"return -7 % 3", 2},
        {"local a, b = -7, 3 return a % b", 2},
        {"local a, b = 7, -3 return a % b", -2},
        {"local a, b = -7, 2 return a / b", -4},  // floor, so that a == (a / b) * b + a % b
        {"local a, b = -7, 2 return (a / b) * b + a % b", -7},
        {"local a, b = 6, -3 return a / b", -2},
        {"return 2 ^ 10", 1024},
        {"local a, b = -3, 3 return a ^ b", -27},
        {"local a, b = 2, -1 return a ^ b", 0},
        {"return 2147483647 + 1", INT_MIN},
        {"local a = 2147483647 return a + 1", INT_MIN},
        {"local a = -2147483647 - 1 return -a", INT_MIN},
        {"local a = 65536 return a * a", 0},
        {"return '9' / '2'", 4},  // string operands take the interpreter's slow path
        {"return tonumber('0xFF00FF00')", -16711936},
        {"return tonumber('-12')", -12},
        {"return math.huge", INT_MAX},
        {"return math.floor(7)", 7},
    };
    for (const auto& c : cases) {
        Outcome out = Run(c.chunk);
        ASSERT_TRUE(out.ok) << c.chunk << ": " << out.text;
        EXPECT_EQ(out.value, c.expected) << c.chunk;
    }
}

// The true quotient, 2^31, is one more than an int can hold, and some processors trap on this
// division. The minimum is written as -2147483647 - 1 because 2147483648 would not fit as a
// literal.
TEST_F(LuaNumberTest, MinimumDividedByMinusOneWraps) {
    const std::vector<ValueCase> cases = {
        {"local m, d = -2147483647 - 1, -1 return m / d", INT_MIN},
        {"local m, d = -2147483647 - 1, -1 return m % d", 0},
        {"return (-2147483647 - 1) / -1", INT_MIN},
        {"return (-2147483647 - 1) % -1", 0},
    };
    for (const auto& c : cases) {
        Outcome out = Run(c.chunk);
        ASSERT_TRUE(out.ok) << c.chunk << ": " << out.text;
        EXPECT_EQ(out.value, c.expected) << c.chunk;
    }
}

// Constants, locals and string operands reach the division by different routes, and each must end
// in the same kind of error.
TEST_F(LuaNumberTest, ZeroDivisorIsAScriptError) {
    const std::vector<std::string> chunks = {
        "return 1 / 0",
        "return 1 % 0",
        "local z = 0 return 5 / z",
        "local z = 0 return 5 % z",
        "return '5' / '0'",
        "return '5' % 0",
    };
    for (const auto& chunk : chunks) {
        Outcome out = Run(chunk);
        EXPECT_FALSE(out.ok) << chunk;
        EXPECT_NE(out.text.find("by zero"), std::string::npos) << chunk << ": " << out.text;
    }
    // The state stays usable, and pcall inside a script sees the error as well.
    Outcome caught =
        Run("local ok = pcall(function() local z = 0 return 1 / z end) return ok and 1 or 0");
    ASSERT_TRUE(caught.ok) << caught.text;
    // The inner pcall returned false, so the chunk itself finished normally and chose 0.
    EXPECT_EQ(caught.value, 0);
}

TEST_F(LuaNumberTest, ZeroDivisorErrorNamesItsLine) {
    Outcome out = Run("local a = 0\nlocal b = 5\nreturn b / a\n");
    ASSERT_FALSE(out.ok);
    EXPECT_NE(out.text.find("chunk:3:"), std::string::npos) << out.text;
}

TEST_F(LuaNumberTest, NumbersPrintAndParseAsIntegers) {
    Outcome out =
        Run("return tostring(7 / 2) .. ' ' .. tostring(-2147483647 - 1) .. ' ' .. "
            "string.format('%d', 42)");
    ASSERT_TRUE(out.ok) << out.text;
    EXPECT_EQ(out.text, "3 -2147483648 42");
    EXPECT_FALSE(Run("return 1.5").ok);  // a fraction is not a number literal
    // Where the literal above fails to compile, tonumber on a fraction quietly gives nil.
    Outcome fraction = Run("return tonumber('2.5') == nil and 1 or 0");
    ASSERT_TRUE(fraction.ok);
    EXPECT_EQ(fraction.value, 1);
}

struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

// A global because a plain C function given to Lua captures nothing from the test.
bool g_destroyed = false;

// luaL_error does not return. The destructor of s runs only if the interpreter raises errors as
// C++ exceptions; a longjmp would skip it and leave the flag false.
int RaiseWithLocal(lua_State* L) {
    Sentinel s{&g_destroyed};
    return luaL_error(L, "raised");
}

TEST_F(LuaNumberTest, ScriptErrorUnwindsCppFrames) {
    // Cleared first because the flag outlives the test, and a repeated run would otherwise pass on
    // the old value.
    g_destroyed = false;
    lua_pushcfunction(L_, RaiseWithLocal);
    EXPECT_NE(lua_pcall(L_, 0, 0, 0), 0);
    EXPECT_TRUE(g_destroyed);
}

}  // namespace
