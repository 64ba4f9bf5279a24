// The types of the host settings that scripts read and write by id. The ids' meanings belong to
// the host and the core; an id outside these tables takes its type from the script's argument.
#pragma once

enum SettingType { kSettingUntyped = 0, kSettingBool = 1, kSettingInt = 2, kSettingString = 3 };

// The type of a setting read by id; kSettingUntyped for an id outside the table.
SettingType setting_type_for_read(int id);
// The same for a write: setting 39 is read-only and 4 is written only with an explicit type.
SettingType setting_type_for_write(int id);
