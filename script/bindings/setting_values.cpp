#include "script/bindings/setting_values.h"

#include "interfaces/settings.h"
#include "lauxlib.h"
#include "lua.h"

namespace {

struct SettingRange {
    int first;
    int last;
};

// Boolean settings, as inclusive ranges of ids.
constexpr SettingRange kBoolSettings[] = {
    {1, 2}, {5, 5}, {7, 8}, {12, 12}, {15, 15}, {17, 28}, {30, 32}, {34, 34}, {36, 43}, {45, 48},
};
constexpr int kIntSettings[] = {3, 4, 9, 29, 33, 44};
constexpr int kStringSettings[] = {10, 11, 16, 35, 49};
// Readable, never written by a script.
constexpr int kReadOnlyBool = 39;
// Written only with an explicit type.
constexpr int kUntypedWriteInt = 4;

}  // namespace

SettingType setting_type_for_read(int id) {
    for (const SettingRange& range : kBoolSettings) {
        if (id >= range.first && id <= range.last) return kSettingBool;
    }
    for (int setting : kIntSettings) {
        if (id == setting) return kSettingInt;
    }
    for (int setting : kStringSettings) {
        if (id == setting) return kSettingString;
    }
    return kSettingUntyped;
}

SettingType setting_type_for_write(int id) {
    if (id == kReadOnlyBool || id == kUntypedWriteInt) return kSettingUntyped;
    return setting_type_for_read(id);
}

bool setting_type_valid(lua_Integer type) {
    return type >= kSettingBool && type <= kSettingString;
}

SettingArguments setting_read_arguments(lua_State* L, int first, int count) {
    SettingArguments arguments;
    if (count == 1 || count == 3) arguments.setting_type = luaL_checkinteger(L, first + count - 1);
    if (count >= 2) {
        arguments.category_type = static_cast<int>(luaL_checkinteger(L, first));
        size_t length = 0;
        const char* value = luaL_checklstring(L, first + 1, &length);
        arguments.category_value.assign(value, length);
    }
    return arguments;
}

int setting_push_value(lua_State* L, keyvane::ISettings& settings, int id, SettingType type,
                       const SettingArguments& arguments, bool category) {
    const int kind = arguments.category_type;
    const std::string& value = arguments.category_value;
    switch (type) {
        case kSettingBool:
            lua_pushboolean(L, category ? settings.get_bool_setting(id, kind, value)
                                        : settings.get_bool_setting(id));
            return 1;
        case kSettingInt:
            lua_pushnumber(L, category ? settings.get_int_setting(id, kind, value)
                                       : settings.get_int_setting(id));
            return 1;
        case kSettingString: {
            const std::string text = category ? settings.get_string_setting(id, kind, value)
                                              : settings.get_string_setting(id);
            lua_pushlstring(L, text.data(), text.size());
            return 1;
        }
        default:
            return 0;
    }
}

void setting_write_value(lua_State* L, keyvane::ISettings& settings, int id, SettingType type,
                         const SettingArguments& arguments, bool category) {
    const int kind = arguments.category_type;
    const std::string& language = arguments.category_value;
    switch (type) {
        case kSettingBool: {
            const bool value = lua_toboolean(L, 2) != 0;
            if (category) {
                settings.set_bool_setting(id, kind, language, value);
            } else {
                settings.set_bool_setting(id, value);
            }
            return;
        }
        case kSettingInt: {
            const int value = static_cast<int>(luaL_checkinteger(L, 2));
            if (category) {
                settings.set_int_setting(id, kind, language, value);
            } else {
                settings.set_int_setting(id, value);
            }
            return;
        }
        case kSettingString: {
            size_t length = 0;
            const char* text = luaL_checklstring(L, 2, &length);
            const std::string value(text, length);
            if (category) {
                settings.set_string_setting(id, kind, language, value);
            } else {
                settings.set_string_setting(id, value);
            }
            return;
        }
        default:
            return;
    }
}
