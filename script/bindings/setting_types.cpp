#include "script/bindings/setting_types.h"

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
