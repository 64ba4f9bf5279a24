#include "script/char_traits.h"

#include <cstdio>

#include "core/text_conversions.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/script_fields.h"
#include "script/script_sandbox.h"

static constexpr uint8_t kYes = 1;
static constexpr uint8_t kNo = 255;

CharTraits::CharTraits(lua_State* state, FileCache* cache, const std::string& file_name)
    : state_(state) {
    if (file_name.empty()) return;
    std::string bytes;
    if (script_read_file(cache, file_name, true, &bytes) != kScriptFileLoaded) return;
    script_protect(state_, [this, &bytes, &file_name](lua_State* L) {
        bool ran = false;
        if (luaL_loadbuffer(L, bytes.data(), bytes.size(), file_name.c_str()) != 0) {
            script_log_error(L);
        } else {
            ran = script_pcall(L, 0, 1);
        }
        if (!ran) lua_pushnil(L);
        // The result is kept whatever it is; only a table is ever indexed.
        bool is_table = lua_istable(L, -1);
        lua_pushvalue(L, -1);
        table_ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
        has_table_ = is_table;
        if (!has_table_) {
            std::fputs("LUA:char traits is not a table!\n", stdout);
            return;
        }
        u16string separator;
        if (script_read_u16string(L, "separator", &separator) && !separator.empty()) {
            separator_ = separator[0];
        }
        case_sensitive_ = script_read_bool(L, "case_sensitive", case_sensitive_);
        max_candidate_length_ = script_read_int(L, "max_candidate_length", max_candidate_length_);
        commit_input_size_ = script_read_int(L, "commit_input_size", commit_input_size_);
        chinese_charset_ = script_read_int(L, "chinese_charset", chinese_charset_);
    });
}

CharTraits::~CharTraits() {
    if (table_ref_ >= 0) luaL_unref(state_, LUA_REGISTRYINDEX, table_ref_);
}

template <class Read>
bool CharTraits::ask(int table_ref, const char* name, uint16_t c, Read read) {
    bool answered = false;
    script_protect(state_, [table_ref, name, c, &read, &answered](lua_State* L) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, table_ref);
        if (!lua_istable(L, -1)) return;
        lua_getfield(L, -1, name);
        if (!lua_isfunction(L, -1)) return;
        lua_pushnumber(L, c);
        lua_call(L, 1, 1);
        read(L);
        answered = true;
    });
    return answered;
}

bool CharTraits::ask_bool(int table_ref, const char* name, uint16_t c, bool fallback) {
    bool answer = fallback;
    ask(table_ref, name, c, [&answer](lua_State* L) {
        if (lua_isboolean(L, -1)) answer = lua_toboolean(L, -1) != 0;
    });
    return answer;
}

// A numeric answer's low 16 bits, else c.
static uint16_t unit_answer(lua_State* L, uint16_t c) {
    if (!lua_isnumber(L, -1)) return c;
    return static_cast<uint16_t>(static_cast<unsigned int>(lua_tonumber(L, -1)) & 0xFFFFu);
}

uint16_t CharTraits::ask_unit(int table_ref, const char* name, uint16_t c) {
    uint16_t answer = c;
    ask(table_ref, name, c, [&answer, c](lua_State* L) { answer = unit_answer(L, c); });
    return answer;
}

// A cached legality answer counts for every table.
bool CharTraits::legal_in(int table_ref, uint16_t c) {
    auto it = answers_.find(c);
    if (it != answers_.end() && it->second.answer[kLegal] != 0) {
        return it->second.answer[kLegal] == kYes;
    }
    return ask_bool(table_ref, "is_legal_character", c, true);
}

int CharTraits::table_for(uint16_t c) {
    if (has_table_ && legal_in(table_ref_, c)) return table_ref_;
    for (int ref : chain_) {
        if (legal_in(ref, c)) return ref;
    }
    return -1;
}

bool CharTraits::cached(Question q, const char* name, uint16_t c, bool chained, bool fallback) {
    Answers& answers = answers_[c];
    if (answers.answer[q] != 0) return answers.answer[q] == kYes;
    bool value;
    if (chained) {
        int table = table_for(c);
        value = table >= 0 && ask_bool(table, name, c, fallback);
    } else {
        value = has_table_ ? ask_bool(table_ref_, name, c, fallback) : fallback;
    }
    answers.answer[q] = value ? kYes : kNo;
    return value;
}

bool CharTraits::is_input_character(uint16_t c) {
    return cached(kInput, "is_input_character", c, true, false);
}
bool CharTraits::is_output_character(uint16_t c) {
    return cached(kOutput, "is_output_character", c, true, false);
}

// The resolved table is asked again, so a new character costs two calls of its function.
bool CharTraits::is_legal_character(uint16_t c) {
    return cached(kLegal, "is_legal_character", c, true, true);
}

bool CharTraits::is_userword_character(uint16_t c) {
    return cached(kUserword, "is_userword_character", c, false, false);
}
bool CharTraits::is_userword_begin_character(uint16_t c) {
    return cached(kUserwordBegin, "is_userword_begin_character", c, false, false);
}
bool CharTraits::is_userword_end_character(uint16_t c) {
    return cached(kUserwordEnd, "is_userword_end_character", c, false, false);
}
bool CharTraits::is_contact_character(uint16_t c) {
    return cached(kContact, "is_contact_character", c, false, false);
}

bool CharTraits::has_non_userword_character(const u16string& text) {
    for (uint16_t unit : text) {
        if (!is_userword_character(unit)) return true;
    }
    return false;
}

int CharTraits::is_word_begin_character(uint16_t c) {
    if (!is_input_character(c)) return 3;
    int table = table_for(c);
    if (table < 0) return 2;
    return ask_bool(table, "is_word_begin_character", c, true) ? 1 : 2;
}

bool CharTraits::is_case_sensitive_character(uint16_t c) {
    return cached(kCaseSensitive, "is_case_sensitive_character", c, true, false);
}
bool CharTraits::is_upper_case(uint16_t c) {
    return cached(kUpperCase, "is_upper_case", c, true, false);
}
bool CharTraits::is_lower_case(uint16_t c) {
    return cached(kLowerCase, "is_lower_case", c, true, false);
}

uint16_t CharTraits::to_upper_case(uint16_t c) {
    // Dotless and dotted i differ by language, so i asks the script.
    if (c >= 'a' && c <= 'z' && c != 'i') return static_cast<uint16_t>(c - 32);
    if (c >= 'A' && c <= 'Z') return c;
    Answers& answers = answers_[c];
    if (answers.upper != 0) return answers.upper;
    int table = table_for(c);
    uint16_t upper = table >= 0 ? ask_unit(table, "to_upper_case", c) : c;
    answers.upper = upper;
    return upper;
}

uint16_t CharTraits::to_lower_case(uint16_t c) {
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(c + 32);
    Answers& answers = answers_[c];
    if (answers.lower != 0) return answers.lower;
    int table = table_for(c);
    uint16_t lower = table >= 0 ? ask_unit(table, "to_lower_case", c) : c;
    answers.lower = lower;
    return lower;
}

u16string CharTraits::to_upper_case_string(const u16string& text) {
    u16string out(text);
    for (auto& unit : out) unit = to_upper_case(unit);
    return out;
}

u16string CharTraits::to_lower_case_string(const u16string& text) {
    u16string out(text);
    for (auto& unit : out) unit = to_lower_case(unit);
    return out;
}

bool CharTraits::is_append_seperator(uint16_t c) {
    return cached(kAppendSeperator, "is_append_seperator", c, true, false);
}
bool CharTraits::is_no_append_when_eat_seperator(uint16_t c) {
    return cached(kNoAppendWhenEatSeperator, "is_no_append_when_eat_seperator", c, true, false);
}
bool CharTraits::is_no_append_prefix(uint16_t c) {
    return cached(kNoAppendPrefix, "is_no_append_prefix", c, true, false);
}

uint16_t CharTraits::get_output_char(uint16_t c) {
    if (!output_char_on_) return c;
    auto it = output_char_cache_.find(c);
    if (it != output_char_cache_.end()) return it->second;
    uint16_t out = c;
    if (!has_table_ || !ask(table_ref_, "get_output_char", c,
                            [&out, c](lua_State* L) { out = unit_answer(L, c); })) {
        output_char_on_ = false;  // no usable function: never ask again
        return c;
    }
    output_char_cache_[c] = out;
    return out;
}

u16string CharTraits::get_output_string(const u16string& text) {
    u16string out(text);
    for (auto& unit : out) unit = get_output_char(unit);
    return out;
}

uint16_t CharTraits::get_trans_letter(uint16_t c) {
    return has_table_ ? ask_unit(table_ref_, "get_trans_letter", c) : c;
}

u16string CharTraits::get_trans_string(const u16string& text) {
    u16string out(text);
    for (auto& unit : out) unit = get_trans_letter(unit);
    return out;
}

bool CharTraits::is_ignore_when_candidate_empty(uint16_t c) {
    return cached(kIgnoreWhenCandidateEmpty, "is_ignore_when_candidate_empty", c, true, false);
}
bool CharTraits::is_wubi_z_code(uint16_t c) {
    return cached(kWubiZCode, "is_wubi_z_code", c, true, false);
}
bool CharTraits::is_bopomofo_tone(uint16_t c) {
    return cached(kBopomofoTone, "is_bopomofo_tone", c, true, false);
}
bool CharTraits::is_userword_separator(uint16_t c) {
    return cached(kUserwordSeparator, "is_userword_separator", c, true, false);
}

const u16string* CharTraits::get_accent_letters(uint16_t c) {
    auto it = accent_cache_.find(c);
    if (it != accent_cache_.end()) return &it->second;
    std::vector<int> tables;
    if (has_table_) tables.push_back(table_ref_);
    tables.insert(tables.end(), chain_.begin(), chain_.end());
    bool answered = false;
    u16string merged;
    for (int table : tables) {
        if (!legal_in(table, c)) continue;
        bool is_text = false;
        u16string letters;
        ask(table, "get_accent_letters", c, [&is_text, &letters](lua_State* L) {
            is_text = lua_isstring(L, -1) != 0;
            if (is_text) letters = utf8_to_u16string(script_to_string(L, -1).c_str());
        });
        if (is_text) {
            if (!answered) {
                merged = letters;
                answered = true;
            } else {
                for (uint16_t unit : letters) {
                    if (merged.find(unit) == u16string::npos) merged.push_back(unit);
                }
            }
        }
    }
    if (!answered) return nullptr;
    return &(accent_cache_[c] = merged);
}

int CharTraits::push_value(int table_ref) {
    chain_.push_back(table_ref);
    accent_cache_.clear();
    return 1;
}

void CharTraits::clear_values() {
    chain_.clear();
    accent_cache_.clear();
}
