// Character traits: answers from the traits script, cached per character and question.
#include "script/char_traits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/text_conversions.h"
#include "lauxlib.h"
#include "lua.h"
#include "platform/log_capture.h"
#include "script_storage.h"

namespace {

// Puts questions to CharTraits and checks both the answers and how often the Lua script was really
// called. A test builds the object on the fixture's Lua state and cache, asks, and then reads
// counters that the script keeps in the global table calls. A test with its own script adds it to
// the fixture's storage before building the object, and a test of the chain pushes registry
// references made by table_ref. The counters live as long as the Lua state, so the order of
// questions inside a test matters: a cached answer must leave them unchanged.
u16string u16(const char* text) {
    return utf8_to_u16string(text);
}

struct TraitsTest : ::testing::Test {
    // Gives 0 both when the script has not made the global table and when the entry is missing,
    // since lua_tonumber turns nil into 0. The pops leave the stack as it was, so a count can be
    // taken between any two questions.
    int calls(const char* name) {
        lua_getglobal(fx.L, "calls");
        int n = 0;
        if (lua_istable(fx.L, -1)) {
            lua_getfield(fx.L, -1, name);
            n = static_cast<int>(lua_tonumber(fx.L, -1));
            lua_pop(fx.L, 1);
        }
        lua_pop(fx.L, 1);
        return n;
    }
    // A registry reference to the table that chunk returns.
    int table_ref(const char* chunk) {
        EXPECT_EQ(luaL_loadstring(fx.L, chunk), 0);
        EXPECT_EQ(lua_pcall(fx.L, 0, 1, 0), 0);
        // luaL_ref pops the table and anchors it in the registry, so the collector cannot take it
        // while C++ holds just the integer.
        int ref = luaL_ref(fx.L, LUA_REGISTRYINDEX);
        refs.push_back(ref);
        return ref;
    }
    // Runs before the fixture's members are destroyed, so fx.L can still be used to release the
    // references.
    void TearDown() override {
        for (int ref : refs) luaL_unref(fx.L, LUA_REGISTRYINDEX, ref);
    }

    ScriptFixture fx;
    std::vector<int> refs;
};

TEST_F(TraitsTest, KeysOfTheTraitsTable) {
    CharTraits traits(fx.L, &fx.cache, "testlang_traits");
    EXPECT_GE(traits.get_table_ref(), 0);
    EXPECT_EQ(traits.get_separator(), '\'');
    // False here and 32 below differ from what an unusable script gives (true and 100), so they
    // prove the keys were read from the table.
    EXPECT_FALSE(traits.is_case_sensitive());
    EXPECT_EQ(traits.max_candidate_length(), 32);
    EXPECT_EQ(traits.commit_input_size(), 100);
    EXPECT_EQ(traits.chinese_charset(), 1);
    EXPECT_EQ(traits.spare(), 0);
}

TEST_F(TraitsTest, EachQuestionAsksTheScriptOncePerCharacter) {
    CharTraits traits(fx.L, &fx.cache, "testlang_traits");
    // Three rounds tell first answers from repeated ones. Two characters put to the input function
    // cost 2 calls in total, where asking every time would cost 6; the refusal of 'A' is
    // remembered just like the acceptance of 'a'.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(traits.is_input_character('a'));
        EXPECT_FALSE(traits.is_input_character('A'));
        EXPECT_FALSE(traits.is_userword_character('a'));  // answers the number 1: no boolean
    }
    EXPECT_EQ(calls("input"), 2);
    EXPECT_EQ(calls("userword"), 1);
    // Legality: resolving the table asks until slot 4 itself caches it.
    EXPECT_TRUE(traits.is_legal_character('a'));
    // Taken after the first question, so the check below does not depend on how many calls the
    // resolving needed.
    int legal = calls("legal");
    EXPECT_TRUE(traits.is_legal_character('a'));
    EXPECT_FALSE(traits.is_output_character('a'));
    EXPECT_EQ(calls("legal"), legal);
    // An illegal character answers the chained questions false without asking them.
    int input = calls("input");
    EXPECT_FALSE(traits.is_legal_character('@'));
    EXPECT_FALSE(traits.is_input_character('@'));
    EXPECT_EQ(calls("input"), input);
    // A question no function answers takes its default.
    EXPECT_FALSE(traits.is_bopomofo_tone('a'));
}

TEST_F(TraitsTest, WordBeginIsNeverCached) {
    CharTraits traits(fx.L, &fx.cache, "testlang_traits");
    EXPECT_EQ(traits.is_word_begin_character('1'), 3);  // not an input character
    EXPECT_EQ(traits.is_word_begin_character('a'), 1);
    EXPECT_EQ(traits.is_word_begin_character('\''), 2);
    EXPECT_EQ(traits.is_word_begin_character('a'), 1);
    // Four questions but three calls: '1' is turned away before the script function is reached,
    // while the second 'a' asks again.
    EXPECT_EQ(calls("begin"), 3);
}

TEST_F(TraitsTest, CaseConversion) {
    CharTraits traits(fx.L, &fx.cache, "testlang_traits");
    EXPECT_EQ(traits.to_upper_case('b'), 'B');
    EXPECT_EQ(traits.to_lower_case('I'), 'i');
    EXPECT_EQ(calls("upper"), 0);               // ASCII letters need no script
    // The lower-case direction above stayed within ASCII, but 304 lies outside it and can only
    // come from the script; a plain ASCII shift would give 'I', 73.
    EXPECT_EQ(traits.to_upper_case('i'), 304);  // i goes through the script
    EXPECT_EQ(traits.to_upper_case('i'), 304);
    EXPECT_EQ(calls("upper"), 1);
    // Each unit follows the single-character rule: b and g take the ASCII path, and the i between
    // them becomes 304.
    EXPECT_EQ(traits.to_upper_case_string(u16("big")), (u16string{'B', 304, 'G'}));
    EXPECT_EQ(traits.to_lower_case_string(u16("ABC")), u16("abc"));
    uint16_t unit = 'x';
    traits.to_upper_case_in_place(unit);
    EXPECT_EQ(unit, 'X');
}

TEST_F(TraitsTest, OutputCharTurnsOffForGoodAfterAFailedCall) {
    CharTraits traits(fx.L, &fx.cache, "testlang_traits");
    platform::LogCapture log;
    EXPECT_EQ(traits.get_output_char('a'), 'A');
    EXPECT_EQ(traits.get_output_char('a'), 'A');
    EXPECT_EQ(calls("output"), 1);
    EXPECT_EQ(traits.get_output_char('x'), 'x');  // raises: logged, switched off
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(traits.get_output_char('b'), 'b');
    // 'a' was answered 'A' above, so getting it back unchanged shows that the switch-off also
    // overrides an answer already given.
    EXPECT_EQ(traits.get_output_string(u16("ab")), u16("ab"));
    // One call for the first 'a' and one for the 'x' that raised; nothing after that reached the
    // script.
    EXPECT_EQ(calls("output"), 2);
}

TEST_F(TraitsTest, OutputCharWithoutAFunctionIsNeverAskedAgain) {
    fx.storage.add_file("plain", "return {}");
    CharTraits traits(fx.L, &fx.cache, "plain");
    // This question finds no function, and it is that finding which must be remembered. It has to
    // come before the function is added below.
    EXPECT_EQ(traits.get_output_char('a'), 'a');
    // A function added later is not looked for.
    lua_rawgeti(fx.L, LUA_REGISTRYINDEX, traits.get_table_ref());
    fx.run("output_calls = 0");
    ASSERT_EQ(luaL_loadstring(fx.L,
                              "return function(c) output_calls = output_calls + 1 "
                              "return c - 32 end"),
              0);
    ASSERT_EQ(lua_pcall(fx.L, 0, 1, 0), 0);
    // Pops the new function into the traits' own table, which lies just below it on the stack. The
    // table now really has the function, so only the remembered finding can keep it from being
    // called.
    lua_setfield(fx.L, -2, "get_output_char");
    lua_settop(fx.L, 0);
    // If the added function were used, 'b' (98) would come back as 66, 'B'.
    EXPECT_EQ(traits.get_output_char('b'), 'b');
    EXPECT_EQ(fx.global_int("output_calls"), 0);
}

TEST_F(TraitsTest, TransLetterAsksEveryTime) {
    CharTraits traits(fx.L, &fx.cache, "testlang_traits");
    EXPECT_EQ(traits.get_trans_string(u16("ab")), u16("bc"));
    EXPECT_EQ(traits.get_trans_letter('a'), 'b');
    // Two calls for the string and one for the single letter, although 'a' had just been
    // translated as part of the string.
    EXPECT_EQ(calls("trans"), 3);
}

TEST_F(TraitsTest, AccentLettersMergeInChainOrder) {
    CharTraits traits(fx.L, &fx.cache, "testlang_traits");
    // No accents at all is reported as a null pointer, not as an empty string.
    EXPECT_EQ(traits.get_accent_letters('z'), nullptr);
    traits.push_value(table_ref("return { get_accent_letters = function(c) return 'bc' end }"));
    traits.push_value(table_ref("return { get_accent_letters = function(c) return 'cad' end }"));
    const u16string* accents = traits.get_accent_letters('a');
    ASSERT_NE(accents, nullptr);
    // The own table gives "ab"; "bc" adds only c, and "cad" adds only d. Letters already present
    // are skipped and the rest keep the order of the chain.
    EXPECT_EQ(*accents, u16("abcd"));
    int asked = calls("accent");
    // The pointers are compared, not the texts: a repeated question hands back the same stored
    // string.
    EXPECT_EQ(traits.get_accent_letters('a'), accents);
    EXPECT_EQ(calls("accent"), asked);
    // Clearing the chain must also drop the merged string, or the next question would still answer
    // "abcd".
    traits.clear_values();
    accents = traits.get_accent_letters('a');
    ASSERT_NE(accents, nullptr);
    EXPECT_EQ(*accents, u16("ab"));
}

TEST_F(TraitsTest, ChainAnswersForCharactersTheOwnTableRefuses) {
    CharTraits traits(fx.L, &fx.cache, "testlang_traits");
    // 64 is '@', which the testlang table refuses as illegal, so a yes to either question below
    // has to come from this pushed table.
    traits.push_value(
        table_ref("return { is_input_character = function(c) return c == 64 end,"
                  "         is_legal_character = function(c) return true end }"));
    EXPECT_TRUE(traits.is_input_character('@'));  // own table: '@' not legal
    EXPECT_TRUE(traits.is_legal_character('@'));
}

TEST_F(TraitsTest, MissingOrBrokenScriptsGiveDefaults) {
    struct Row {
        const char* name;
        const char* text;  // null: no such file
        // Whether building the object writes the "not a table" line to standard output.
        bool prints;
        bool stored;  // the result holds a registry reference
    };
    const std::vector<Row> rows = {
        {"absent", nullptr, false, false},
        {"number", "return 1", true, true},
        {"raises", "error('bad traits')", true, false},
        // Stored, but never indexed: its __index would count.
        {"userdata",
         "local p = newproxy(true) getmetatable(p).__index = function() indexed = 1 end return p",
         true, true},
    };
    platform::LogCapture log;
    for (const Row& row : rows) {
        if (row.text != nullptr) fx.storage.add_file(row.name, row.text);
        // The message is printed by the constructor, so the capture must start just before it and
        // be collected right after; gtest allows one stdout capture at a time.
        testing::internal::CaptureStdout();
        CharTraits traits(fx.L, &fx.cache, row.name);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, row.prints ? "LUA:char traits is not a table!\n" : "") << row.name;
        if (row.stored) {
            EXPECT_GE(traits.get_table_ref(), 0) << row.name;
        } else {
            EXPECT_EQ(traits.get_table_ref(), -1) << row.name;
        }
        EXPECT_FALSE(traits.is_input_character('a')) << row.name;
        EXPECT_FALSE(traits.is_legal_character('a')) << row.name;
        EXPECT_FALSE(traits.is_userword_character('a')) << row.name;
        // 0xE9 is not ASCII, so the built-in letter conversion does not cover it; without a script
        // it comes back unchanged.
        EXPECT_EQ(traits.to_upper_case(0xE9), 0xE9) << row.name;
        EXPECT_EQ(traits.get_output_char('a'), 'a') << row.name;
        EXPECT_EQ(traits.get_trans_letter('a'), 'a') << row.name;
        EXPECT_EQ(traits.get_accent_letters('a'), nullptr) << row.name;
        EXPECT_TRUE(traits.is_case_sensitive()) << row.name;
        EXPECT_EQ(traits.max_candidate_length(), 100) << row.name;
    }
    // The log spans all the rows, so this also shows that no other row reported the same error.
    EXPECT_EQ(log.count("MAROVIA:", "bad traits"), 1);
    // The userdata's __index would set this global to 1, so 0 means that none of the questions
    // above indexed it.
    EXPECT_EQ(fx.global_int("indexed"), 0);
    EXPECT_EQ(lua_gettop(fx.L), 0);
}

TEST_F(TraitsTest, LegalityOfANewCharacterAsksTheResolvedTableAgain) {
    CharTraits traits(fx.L, &fx.cache, "testlang_traits");
    EXPECT_TRUE(traits.is_legal_character('b'));
    EXPECT_EQ(calls("legal"), 2);  // once to resolve the table, once as the question
    EXPECT_TRUE(traits.is_legal_character('b'));
    EXPECT_FALSE(traits.is_legal_character('@'));  // refused by the own table: nothing to ask
    // The repeated 'b' adds nothing and '@' adds one call: the refusal ends the resolving, so no
    // second call follows as it did for 'b'.
    EXPECT_EQ(calls("legal"), 3);
}

TEST_F(TraitsTest, NoLegalityFunctionMakesEveryCharacterLegal) {
    // The testlang table refuses '@' as illegal and so never asks its input function about it.
    // Here the missing function counts as a yes, and the input question goes through.
    fx.storage.add_file("plain", "return { is_input_character = function(c) return true end }");
    CharTraits traits(fx.L, &fx.cache, "plain");
    EXPECT_TRUE(traits.is_legal_character('@'));
    EXPECT_TRUE(traits.is_input_character('@'));
}

}  // namespace
