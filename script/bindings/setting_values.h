// The host settings as scripts read and write them by id: the type of each id (the ids' meanings
// belong to the host and the core; an id outside the tables takes its type from the script's
// argument), the optional arguments, and reading and writing a value of a type.
#pragma once

#include <string>

#include "lua.h"

namespace keyvane {
class ISettings;
}

enum SettingType { kSettingUntyped = 0, kSettingBool = 1, kSettingInt = 2, kSettingString = 3 };

// The type of a setting read by id; kSettingUntyped for an id outside the table.
SettingType setting_type_for_read(int id);
// The same for a write: setting 39 is read-only and 4 is written only with an explicit type.
SettingType setting_type_for_write(int id);

bool setting_type_valid(lua_Integer type);

// The arguments after the id and (for writes) the value: [category type, category value]
// [, setting type], by their count.
struct SettingArguments {
    int category_type = -1;
    std::string category_value;
    lua_Integer setting_type = kSettingUntyped;

    bool has_category() const { return category_type >= 0 && !category_value.empty(); }
};

// count arguments from index first: 1 the setting type; 2 category type and value; 3 both.
SettingArguments setting_read_arguments(lua_State* L, int first, int count);
// Pushes the value of the setting as type (category forms when category is set); answers the
// number of values pushed.
int setting_push_value(lua_State* L, keyvane::ISettings& settings, int id, SettingType type,
                       const SettingArguments& arguments, bool category);
// Writes the value at index 2 as type; category forms when category is set.
void setting_write_value(lua_State* L, keyvane::ISettings& settings, int id, SettingType type,
                         const SettingArguments& arguments, bool category);
