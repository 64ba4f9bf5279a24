// Surfaces read from their tables: keys, titles, masks, lists and flags.
#include "script/script_surface.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/settings.h"
#include "core/environment.h"
#include "core/pending_input.h"
#include "core/text_conversions.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/char_traits.h"
#include "script/lua_config_loader.h"
#include "script/soft_key_script.h"
#include "script_storage.h"

namespace {

u16string u16(const char* text) {
    return utf8_to_u16string(text);
}

// The loader keeps working on the cache and interpreter of fx, so fx is declared first and
// destroyed last. Surfaces from load are locals of the tests and go before both.
struct SurfaceTest : ::testing::Test {
    std::unique_ptr<ScriptSurface> load(const char* name) {
        return std::unique_ptr<ScriptSurface>(loader.load_surface(name, 0));
    }
    // The names of table.softkeys in traversal order, sk_auto_N for number keys.
    std::vector<std::string> traversal_order(const char* chunk) {
        // Builds the table a second time, apart from the surface under test, to learn the order in
        // which Lua walks it. This works because the same chunk builds both tables in the same
        // way.
        std::vector<std::string> names;
        EXPECT_EQ(luaL_loadstring(fx.L, chunk), 0);
        EXPECT_EQ(lua_pcall(fx.L, 0, 1, 0), 0);
        lua_getfield(fx.L, -1, "softkeys");
        lua_pushnil(fx.L);
        while (lua_next(fx.L, -2) != 0) {
            // The type is tested first because lua_tostring would turn a number key into a string
            // in place and upset the next lua_next.
            if (lua_type(fx.L, -2) == LUA_TNUMBER) {
                names.push_back("sk_auto_" +
                                std::to_string(static_cast<int>(lua_tonumber(fx.L, -2))));
            } else {
                names.push_back(lua_tostring(fx.L, -2));
            }
            lua_pop(fx.L, 1);
        }
        lua_settop(fx.L, 0);
        return names;
    }

    ScriptFixture fx;
    LuaConfigLoader loader{&fx.cache, fx.L};
};

const char kKeysChunk[] =
    "return { softkeys = { a = {}, [1] = {}, b = {}, [7] = {}, c = 'no table', [3] = {} } }";

TEST_F(SurfaceTest, KeyIdsFollowTraversalOrder) {
    std::vector<std::string> order = traversal_order(kKeysChunk);
    // Six, not five: c has a string for its value but still takes an id.
    ASSERT_EQ(order.size(), 6u);
    fx.storage.add_file("keys", kKeysChunk);
    auto surface = load("keys");
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->get_key_count(), 6);
    // An id is the position in the traversal, so the n-th name walked has id n, counted from 0.
    // Number keys take part in this under their sk_auto_ names.
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(surface->get_key_id(order[i]), static_cast<int>(i)) << order[i];
    }
    // A key table gets a SoftKeyScript; the string entry only an id.
    int c = surface->get_key_id("c");
    EXPECT_EQ(surface->get_key(c), nullptr);
    auto* one = static_cast<SoftKeyScript*>(surface->get_key(surface->get_key_id("sk_auto_1")));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->get_name(), "sk_auto_1");

    // The script table now holds the number keys under their names only.
    lua_rawgeti(fx.L, LUA_REGISTRYINDEX, surface->get_table_ref());
    lua_getfield(fx.L, -1, "softkeys");
    // Each number key has moved: softkeys[7] is nil now and softkeys.sk_auto_7 holds its table.
    // Scripts reading a surface after loading have to use the names.
    for (int n : {1, 3, 7}) {
        lua_pushnumber(fx.L, n);
        // lua_gettable replaces the pushed key with the value, so a single pop brings softkeys
        // back to the top.
        lua_gettable(fx.L, -2);
        EXPECT_TRUE(lua_isnil(fx.L, -1)) << n;
        lua_pop(fx.L, 1);
        lua_getfield(fx.L, -1, ("sk_auto_" + std::to_string(n)).c_str());
        EXPECT_TRUE(lua_istable(fx.L, -1)) << n;
        lua_pop(fx.L, 1);
    }
    lua_settop(fx.L, 0);
}

TEST_F(SurfaceTest, KeyQueriesAreBounded) {
    auto surface = load("qwerty");
    ASSERT_NE(surface, nullptr);
    int count = surface->get_key_count();
    ASSERT_EQ(count, 5);
    EXPECT_EQ(surface->get_key(-1), nullptr);
    EXPECT_EQ(surface->get_key(count), nullptr);
    EXPECT_EQ(surface->get_key_id("nope"), -1);
    // -7 is a mark that no id can have, so a write to the buffer would show.
    std::vector<int> ids(count, -7);
    // The answer is the number of ids needed, whether or not they fit. With room for 4 of the 5
    // keys the call answers 5 and writes nothing; with room for 5 it writes 0 to 4. A caller
    // therefore has to compare the answer with its buffer size before reading it.
    EXPECT_EQ(surface->get_all_key_id(ids.data(), count - 1), count);
    EXPECT_EQ(ids, std::vector<int>(count, -7));  // too small: nothing written
    EXPECT_EQ(surface->get_all_key_id(ids.data(), count), count);
    for (int i = 0; i < count; ++i) EXPECT_EQ(ids[i], i);
    EXPECT_EQ(surface->get_extra_elements_count(), 1);
    EXPECT_EQ(surface->get_extra_element(0), "globe");
    // An index past the end or below 0 gives an empty string, not an error.
    EXPECT_EQ(surface->get_extra_element(1), "");
    EXPECT_EQ(surface->get_extra_element(-1), "");
    EXPECT_EQ(surface->get_default_key_id(), -1);
}

TEST_F(SurfaceTest, FieldsHandlersAndLists) {
    auto surface = load("qwerty");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->get_surface_id(), "qwerty");
    EXPECT_EQ(surface->get_surface_template(), "letters");
    EXPECT_EQ(surface->get_display_name(), u16("Qwerty"));
    EXPECT_EQ(surface->get_surface_type(), 1);
    EXPECT_EQ(surface->get_surface_sub_type(), 3);  // a numeric string counts
    EXPECT_EQ(surface->get_surface_layout(), 0);
    EXPECT_TRUE(surface->is_touch_correct());  // the number 0 is no boolean
    EXPECT_TRUE(surface->is_resolve_mode());
    EXPECT_FALSE(surface->is_handwrite_mask());
    // on_slip_left bit 1, on_curve (any value but nil) bit 8.
    EXPECT_EQ(surface->get_gesture_handler_mask(), 1 | 8);

    auto* a = surface->get_key(surface->get_key_id("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->get_supported_operation(), (1 << 0) | (1 << 4));  // on_click, on_slide_up

    // The first int counts what follows it, the closing 0 included: three values give 4, 1, 2, 3,
    // 0. An empty list is 1, 0. The pointer carries no length, so a reader has to go by the count
    // or the 0.
    const int* inline_list = surface->get_inline_strategy();
    EXPECT_EQ(std::vector<int>(inline_list, inline_list + 5), (std::vector<int>{4, 1, 2, 3, 0}));
    const int* explicit_list = surface->get_explicit_strategy();
    EXPECT_EQ(std::vector<int>(explicit_list, explicit_list + 2), (std::vector<int>{1, 0}));
    // Here the first int counts groups of three: 3 announces 1,5,2 then 3,0,0 then 2,0,0, so 1 + 3
    // * 3 = 10 ints are read.
    const int* extra = surface->get_additional_candidate();
    EXPECT_EQ(std::vector<int>(extra, extra + 10),
              (std::vector<int>{3, 1, 5, 2, 3, 0, 0, 2, 0, 0}));

    // Numbers in these lists become text, as the last symbol, 7, and the last candidate, 12, show.
    std::vector<u16string> symbols = {u16(","), u16("."), u16("7")};
    EXPECT_EQ(surface->get_const_symbols(), symbols);
    std::vector<u16string> candidates = {u16("ok"), u16("12")};
    EXPECT_EQ(surface->get_const_candidates(), candidates);
    EXPECT_EQ(surface->get_statistic_alias(), "qw");
}

// The numbers belong to two separate masks: on_click and on_slip_left are both bit 0, one in the
// key's mask and one in the surface's.
TEST_F(SurfaceTest, HandlerMasksFollowTheHandlerNameTables) {
    struct Row {
        const char* handler;
        bool gesture;  // a surface handler rather than a key handler
        int bit;
    };
    const std::vector<Row> rows = {
        {"on_click", false, 0},
        {"on_double_click", false, 3},
        {"on_slide_downright", false, 11},
        {"on_long_press_end", false, 13},
        {"on_slip_left", true, 0},
        {"on_slip_stroke", true, 2},
        {"on_handwrite", true, 4},
        {"on_slip_down", true, 6},
    };
    for (const Row& row : rows) {
        std::string handler = std::string(row.handler) + " = function() end";
        std::string text = row.gesture ? "return { " + handler + ", softkeys = { k = {} } }"
                                       : "return { softkeys = { k = { " + handler + " } } }";
        // Each row's file is named after its handler, so no row gets a file that an earlier one
        // left in the cache.
        fx.storage.add_file(row.handler, text);
        auto surface = load(row.handler);
        ASSERT_NE(surface, nullptr) << row.handler;
        ISoftKeyScript* k = surface->get_key(surface->get_key_id("k"));
        ASSERT_NE(k, nullptr) << row.handler;
        // Each row also checks that the other mask stays 0. For on_slide_downright the key's mask
        // is 1 << 11, or 2048, and the surface's is 0.
        EXPECT_EQ(k->get_supported_operation(), row.gesture ? 0 : 1 << row.bit) << row.handler;
        EXPECT_EQ(surface->get_gesture_handler_mask(), row.gesture ? 1 << row.bit : 0)
            << row.handler;
    }
}

TEST_F(SurfaceTest, DefaultsOfABareSurface) {
    fx.storage.add_file("bare", "return {}");
    auto surface = load("bare");
    ASSERT_NE(surface, nullptr);
    // Without fields of their own, the template and the display name both fall back to the name
    // the surface was loaded by.
    EXPECT_EQ(surface->get_surface_template(), "bare");
    EXPECT_EQ(surface->get_display_name(), u16("bare"));
    EXPECT_EQ(surface->get_surface_type(), 4);
    EXPECT_EQ(surface->get_surface_sub_type(), 4);
    EXPECT_EQ(surface->get_key_count(), 0);
    EXPECT_TRUE(surface->is_touch_correct());
    EXPECT_FALSE(surface->is_default_nextword());
    const int* extra = surface->get_additional_candidate();
    // With nothing configured one group of three is left, 2,0,0, which is also the group that
    // ended the list of qwerty.
    EXPECT_EQ(std::vector<int>(extra, extra + 4), (std::vector<int>{1, 2, 0, 0}));
    const int* inline_list = surface->get_inline_strategy();
    EXPECT_EQ(std::vector<int>(inline_list, inline_list + 2), (std::vector<int>{1, 0}));
    EXPECT_EQ(surface->get_statistic_alias(), "");
}

TEST_F(SurfaceTest, IntListsHoldOnlyTheArrayLength) {
    fx.storage.add_file("lists",
                        "return { inline_strategy = { 5, 6, extra = 9 }, explicit_strategy = {},"
                        "         additional_candidate = { source = 'x', position = 4 } }");
    auto surface = load("lists");
    ASSERT_NE(surface, nullptr);
    // extra is a named field and not part of the array, so the length is 2: the list is the count
    // 2 + 1 = 3, then 5, 6 and the closing 0.
    const int* inline_list = surface->get_inline_strategy();
    EXPECT_EQ(std::vector<int>(inline_list, inline_list + 4), (std::vector<int>{3, 5, 6, 0}));
    const int* explicit_list = surface->get_explicit_strategy();
    EXPECT_EQ(std::vector<int>(explicit_list, explicit_list + 2), (std::vector<int>{1, 0}));
    const int* extra = surface->get_additional_candidate();
    // The group starts with 1, then source and position. The text 'x' is no number, so source
    // falls back to 2, while position keeps its 4.
    EXPECT_EQ(std::vector<int>(extra, extra + 4), (std::vector<int>{3, 1, 2, 4}));
}

TEST_F(SurfaceTest, TitlesWithUpperCasing) {
    fx.storage.add_file("traits", "return { to_upper_case = function(c) return c end }");
    CharTraits traits(fx.L, &fx.cache, "traits");
    auto surface = load("qwerty");
    ASSERT_NE(surface, nullptr);
    // true asks for upper case, which applies to keys marked as case-sensitive: a becomes A while
    // q stays as it is.
    surface->load_softkey_titles(&traits, true);
    auto* a = surface->get_key(surface->get_key_id("a"));
    auto* q = surface->get_key(surface->get_key_id("q"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(a->get_title_flags(), ISoftKeyScript::kMainTitle | ISoftKeyScript::kShiftTitle);
    EXPECT_EQ(a->get_title(ISoftKeyScript::kMainTitle), u16("A"));
    EXPECT_EQ(a->get_title(3), u16("A"));  // any other kind: the main title
    EXPECT_EQ(q->get_title(ISoftKeyScript::kMainTitle), u16("q"));  // not case-sensitive
    EXPECT_EQ(q->get_title(ISoftKeyScript::kAltTitle), u16("7"));
    auto* broken = surface->get_key(surface->get_key_id("broken"));
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->has_no_title());

    // A title taken away keeps its text but loses its flag.
    lua_rawgeti(fx.L, LUA_REGISTRYINDEX, surface->get_table_ref());
    lua_getfield(fx.L, -1, "softkeys");
    lua_getfield(fx.L, -1, "a");
    // Setting a field to nil removes it from the table, so the next load finds no shift title.
    lua_pushnil(fx.L);
    lua_setfield(fx.L, -2, "shift_title");
    lua_settop(fx.L, 0);
    // Flags are worked out afresh on each load, while a text is overwritten only when the table
    // has one. Callers therefore have to check the flag before they use a title. The main title is
    // present, so without upper-casing it goes back from A to a.
    surface->load_softkey_titles(&traits, false);
    EXPECT_EQ(a->get_title_flags(), ISoftKeyScript::kMainTitle);
    EXPECT_EQ(a->get_title(ISoftKeyScript::kShiftTitle), u16("A"));
    EXPECT_EQ(a->get_title(ISoftKeyScript::kMainTitle), u16("a"));
}

TEST_F(SurfaceTest, ConstCandidatesReloadFromTheTable) {
    auto surface = load("qwerty");
    ASSERT_NE(surface, nullptr);
    lua_rawgeti(fx.L, LUA_REGISTRYINDEX, surface->get_table_ref());
    // The chunk leaves the new list on top of the surface's table, which is then at -2 for
    // lua_setfield.
    luaL_loadstring(fx.L, "return { 'x', 'y' }");
    lua_pcall(fx.L, 0, 1, 0);
    lua_setfield(fx.L, -2, "const_candidates");
    lua_settop(fx.L, 0);
    // Reloading replaces the old entries: the result is x and y alone, without the former ok and
    // 12.
    surface->load_const_candidates();
    EXPECT_EQ(surface->get_const_candidates(), (std::vector<u16string>{u16("x"), u16("y")}));
}

// Bool settings from a map; everything else is unset.
class MapSettings : public keyvane::ISettings {
public:
    bool setting_exist(int id) override { return bools.count(id) != 0; }
    // count is asked first because bools[id] would insert a missing id, and setting_exist would
    // then answer true for it.
    bool get_bool_setting(int id) override { return bools.count(id) != 0 && bools[id]; }
    // The form with more arguments ignores them, so one entry in the map answers for both.
    bool get_bool_setting(int id, int, const std::string&) override { return get_bool_setting(id); }
    int get_int_setting(int) override { return 0; }
    int get_int_setting(int, int, const std::string&) override { return 0; }
    std::string get_string_setting(int) override { return ""; }
    std::string get_string_setting(int, int, const std::string&) override { return ""; }
    void set_bool_setting(int id, bool value) override { bools[id] = value; }
    void set_bool_setting(int id, int, const std::string&, bool value) override {
        bools[id] = value;
    }
    void set_int_setting(int, int) override {}
    void set_int_setting(int, int, const std::string&, int) override {}
    void set_string_setting(int, const std::string&) override {}
    void set_string_setting(int, int, const std::string&, const std::string&) override {}
    bool language_enabled(const std::string&) override { return true; }
    bool symbol_enabled(const std::string&) override { return true; }

    std::map<int, bool> bools;
};

TEST_F(SurfaceTest, SupportedOperationFromHandlersSettingsAndInput) {
    fx.storage.add_file(
        "slides",
        "local f = function() end "
        "return { surface_type = 3, on_slip_left = f, on_slip_right = f, on_slip_stroke = f,"
        "         on_curve = f, on_handwrite = f }");
    // is_keyboard matters because pending input shuts off the slides only on the keyboard surface
    // itself.
    struct Row {
        const char* scenario;
        bool slides_on;  // bool setting 5
        bool composing;
        int input_mode;
        bool is_keyboard;  // the surface is also the keyboard surface
        int expected;
    };
    // With the setting on, both slides count: 1 | 2. Composing on the keyboard surface takes them
    // away, leaving 0, or 4 for on_slip_stroke alone when input_mode is 4. Mode 4 without pending
    // input changes nothing. on_curve and on_handwrite are defined as well but appear in none of
    // the results.
    const std::vector<Row> rows = {
        {"slides", true, false, 0, false, 1 | 2},
        {"slides off", false, false, 0, false, 0},
        {"composing on the keyboard", true, true, 0, true, 0},
        {"composing on another surface", true, true, 0, false, 1 | 2},
        {"strokes", true, true, 4, true, 4},
        {"stroke mode without input", true, false, 4, false, 1 | 2},
    };
    for (const Row& row : rows) {
        Environment environment;
        MapSettings settings;
        settings.bools[5] = row.slides_on;
        environment.settings = &settings;
        // A new surface for each row starts with no supported operation, and the check of the
        // return value below builds on that.
        auto surface = load("slides");
        ASSERT_NE(surface, nullptr);
        // All five handlers are found: 1 + 2 + 4 + 8 + 16 = 31. The rows below can therefore lose
        // a bit only through settings or input.
        ASSERT_EQ(surface->get_gesture_handler_mask(), 31);
        environment.current_surface = surface.get();
        environment.keyboard_surface = row.is_keyboard ? surface.get() : nullptr;
        environment.input_mode = row.input_mode;
        if (row.composing) {
            InputRecord record;
            record.code = 'a';
            environment.pending_input->append_record(record, PendingPart::kComposing);
        }
        // The return value says whether the mask changed. From 0 a result of 1 | 2 is a change and
        // a result of 0 is not; the second call finds the same mask and answers false.
        EXPECT_EQ(surface->update_supported_operation(&environment), row.expected != 0)
            << row.scenario;
        EXPECT_EQ(surface->get_supported_operation(), row.expected) << row.scenario;
        EXPECT_FALSE(surface->update_supported_operation(&environment)) << row.scenario;
        // The surface is declared after the environment and so destroyed before it. Clearing both
        // pointers keeps the environment from holding a deleted surface while it is taken down.
        environment.current_surface = nullptr;
        environment.keyboard_surface = nullptr;
    }
}

}  // namespace
