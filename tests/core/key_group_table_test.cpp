#include "core/key_group_table.h"

#include <gtest/gtest.h>

#include "support/core_fakes/host_fakes.h"

TEST(KeyGroupTable, LookupTable) {
    struct Row {
        const char* group;
        int semicolon;
        int code;
    };
    const Row rows[] = {
        {"abc", 0, 50}, {"pqrs", 0, 55}, {"wxyz", 0, 57}, {"qw", 0, 200},
        {"jk", 0, 208}, {"zx", 0, 210},  {"bn", 0, 212},  {"l", 0, 108},
        {"m", 0, 109},  {"a", 0, 97},    {"z", 0, 122},   {"xyz", 0, 0},
        {"", 0, 0},     {"`", 0, 96},    {"`", 1, 59},    {"abc", 1, 50},
    };
    KeyGroupTable table;
    for (const Row& row : rows) {
        EXPECT_EQ(table.lookup(u16(row.group), row.semicolon), row.code) << row.group;
    }
}
