#include "core/key_group_table.h"

#include "core/text_conversions.h"

static constexpr int kBackquoteCode = 96;
static constexpr int kSemicolonCode = 59;

struct GroupRow {
    const char* group;
    int code;
};

// Later rows replace earlier ones, so the single letters l and m end with their own codes.
static const GroupRow kGroupRows[] = {
    {"abc", 50},  // phone keypad: the digits 2 to 9
    {"def", 51}, {"ghi", 52}, {"jkl", 53}, {"mno", 54}, {"pqrs", 55}, {"tuv", 56}, {"wxyz", 57},
    {"qw", 200},  // half keyboard
    {"er", 201}, {"ty", 202}, {"ui", 203}, {"op", 204}, {"as", 205},  {"df", 206}, {"gh", 207},
    {"jk", 208}, {"l", 209},  {"zx", 210}, {"cv", 211}, {"bn", 212},  {"m", 213},
};

KeyGroupTable::KeyGroupTable() {
    for (const GroupRow& row : kGroupRows) codes_[utf8_to_u16string(row.group)] = row.code;
    for (uint16_t letter = 'a'; letter <= 'z'; ++letter) codes_[u16string(1, letter)] = letter;
    codes_[u16string(1, static_cast<uint16_t>('`'))] = kBackquoteCode;
}

int KeyGroupTable::lookup(const u16string& group, int semicolon_mode) const {
    auto it = codes_.find(group);
    if (it == codes_.end()) return 0;
    if (it->second == kBackquoteCode && semicolon_mode != 0) return kSemicolonCode;
    return it->second;
}
