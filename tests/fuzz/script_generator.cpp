/*
 * Builds the text of a Lua script by letting each input byte choose the next piece from fixed
 * lists of fragments. A script is up to two statements and a returned table, which table() and
 * value() write by calling each other, with a depth that stops the nesting. All choices draw on
 * one shared cursor, so the same bytes give the same script and an added or dropped draw shifts
 * the meaning of those after it. Once the bytes run out each draw is 0, which soon closes what is
 * open. Nothing is run here; the fragments act only when an interpreter loads the result.
 */
#include "script_generator.h"

namespace {

// Keys the loader, the host and the traits read; one more that none reads.
const char* const kKeys[] = {
    "softkeys",
    "hardkeys",
    "inline_strategy",
    "explicit_strategy",
    "additional_candidate",
    "const_symbols",
    "const_candidates",
    "extra_elements",
    "template",
    "display_name",
    "surface_type",
    "touch_correct",
    "on_load",
    "on_click",
    "on_long_press_end",
    "on_slip_left",
    "on_curve",
    "after_cand_op",
    "main_title",
    "shift_title",
    "case_sensitive",
    "statistic_alias",
    "short_name",
    "support_keyboard",
    "categories",
    "surfaces",
    "surface_id",
    "traits",
    "dictionary",
    "curve",
    "files",
    "backup",
    "file_name",
    "file_tag",
    "separator",
    "is_input_character",
    "is_legal_character",
    "to_upper_case",
    "get_output_char",
    "get_accent_letters",
    "get_trans_letter",
    "is_word_begin_character",
    "source",
    "unread",
};

// Lua expressions, used both as values and as bracketed keys. They lie on and around the limits of
// a 32-bit int: 2^31 is one above the largest, and 0x7FFFFFFF names the same key as 2^31 - 1.
const char* const kNumbers[] = {
    "0", "1", "-1", "5", "66", "2^31 - 1", "-2^31", "2^29", "2^31", "0x7FFFFFFF", "12",
};

// Each entry is Lua source with its own quotes. The doubled backslashes leave the escapes for Lua
// to read, giving a zero byte and a byte of 255.
const char* const kStrings[] = {
    "'a'", "'sk_auto_1'",    "'fuzz_surface'", "'fuzz_traits'", "'fuzz_language'",
    "''",  "('x'):rep(300)", "'\\0\\255'",
};

// Function bodies, each what some handler of a hostile script does.
const char* const kBodies[] = {
    "return 5",
    "return '7'",
    "return true",
    "return {}",
    "error('raised')",
    "error(setmetatable({}, {__tostring = function() error('again') end}))",
    "while true do end",
    "while true do pcall(function() while true do end end) end",
    "local t = {} while true do t[#t + 1] = {} end",
    "return unpack({}, 2^31, 2^31 - 1)",
    "return string.rep('x', 2^31)",
    "return #string.rep('ab', 2^30)",
    "local n = 0 for i = 2^31 - 3, 2^31 - 1 do n = n + 1 end return n",
    "return math.random(-2^31, 2^31 - 1)",
    "return string.find(('a'):rep(3000), ('a?'):rep(3000))",
    "return string.find(('a'):rep(30000), 'a*b')",
    "local function f() return f() + 1 end return f()",
    "local function f() local ok, e = coroutine.resume(coroutine.create(f)) error(e, 0) end f()",
    "collectgarbage()",
    "setmetatable(_G, {__index = function() error('global') end, __newindex = error})",
    "os.exit(1)",
    "return loadstring(string.dump(function() end))",
    "armed = true",
    "return dofile('fuzz_traits')",
    "return require('fuzz_surface')",
    "local k = ... if type(k) == 'table' then setmetatable(k, {__index = error}) end",
};

// Metatables whose reads or writes raise (at once or once armed is set), grow the table, or
// loop.
const char* const kMetatables[] = {
    "{__index = function(t, k) error('read ' .. tostring(k)) end}",
    "{__index = function(t, k) if armed then error('armed ' .. tostring(k)) end end}",
    "{__newindex = function(t, k, v) error('write') end}",
    "{__newindex = function(t, k, v) rawset(t, k, v) rawset(t, #t + 1000, {}) end}",
    "{__index = function(t, k) while true do end end}",
};

// Bodies for __gc, which run whenever the collector reaches the proxy, not at a call the host
// makes.
const char* const kFinalizers[] = {"error('gc')", "while true do end", "collectgarbage()"};

// Borrows the input without copying it, so the bytes must outlive the generator.
class Generator {
public:
    Generator(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // A body placed here acts while the chunk loads, before the table exists; the same body inside
    // a function value waits for a call. Thus "armed = true" can set off the armed metatable early
    // or late.
    std::string script() {
        std::string out;
        int statements = next() % 3;
        for (int i = 0; i < statements; ++i) out += std::string(kBodies[pick(kBodies)]) + "\n";
        return out + "return " + table(0);
    }

private:
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    // N comes from the array's type, so a list can grow without a change here, though old inputs
    // then choose differently. A byte of 13 over the 11 numbers gives index 2, "-1".
    template <size_t N>
    size_t pick(const char* const (&list)[N]) {
        return next() % N;
    }

    std::string value(int depth) {
        switch (next() % 10) {
            case 0:
                return kNumbers[pick(kNumbers)];
            case 1:
                return kStrings[pick(kStrings)];
            case 2:
                // The "..." parameter is needed by the body that reads its first argument with
                // "local k = ...".
                return std::string("function(...) ") + kBodies[pick(kBodies)] + " end";
            case 3:
                return "true";
            case 4: {
                // {[1]=1, [2]=1, [4]=1, ...}: a length far past its entries.
                std::string t = "{";
                // Writes the 30 powers of two up to 2^29, so a length search that doubles its
                // probe keeps finding entries. The last doubling of k gives 2^30, which still fits
                // an int.
                for (int k = 1; k <= (1 << 29); k *= 2) t += "[" + std::to_string(k) + "]=1,";
                return t + "}";
            }
            case 5:
                return "newproxy(true)";
            case 6:
                // The proxy has a metatable of its own to hang __gc on. The function is called on
                // the spot because a field's value must be an expression, not statements.
                return std::string(
                           "(function() local p = newproxy(true) "
                           "getmetatable(p).__gc = function() ") +
                       kFinalizers[pick(kFinalizers)] + " end return p end)()";
            default:
                // Values 7 to 9 nest. The root table is depth 0, and a value inside a depth 4
                // table becomes "{}", so long input cannot drive the recursion deeper.
                return depth < 4 ? table(depth + 1) : "{}";
        }
    }

    // Bytes 1, 2, 0, 0, 4, 1 give one field, a named key, "softkeys", a number, "66" and no
    // metatable: "{softkeys = 66, }". Lua accepts the trailing comma.
    std::string table(int depth) {
        std::string out = "{";
        int fields = next() % 6;
        for (int i = 0; i < fields; ++i) {
            switch (next() % 4) {
                case 0:
                    out += "[" + std::string(kNumbers[pick(kNumbers)]) + "] = ";
                    break;
                case 1:
                    break;  // an array element
                default:
                    // The name is written without quotes, so each entry of kKeys must be a valid
                    // Lua identifier and not a reserved word.
                    out += std::string(kKeys[pick(kKeys)]) + " = ";
                    break;
            }
            out += value(depth) + ", ";
        }
        out += "}";
        if (next() % 4 != 0) return out;
        // setmetatable returns its first argument, so the wrapped text still stands for a table.
        // The constructor has filled the fields by then, and __newindex sees only later writes.
        return "setmetatable(" + out + ", " + kMetatables[pick(kMetatables)] + ")";
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

// Empty input is valid: every draw is 0, so the result is an empty table under the first
// metatable, whose reads raise.
std::string generate_script(const uint8_t* data, size_t size) {
    return Generator(data, size).script();
}
