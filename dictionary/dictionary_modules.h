// Module selection: one row per dictionary type in dictionary_modules.cpp, filled in by each
// module when it is built. A type whose row has no module yields no handle and answers the
// API's failure values.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct dictionary_module {
    uint32_t type;
    // Sets the type's slots in a table whose 32 slots are all null.
    void (*build_ops)(dictionary_ops* out_ops);
    // Outside the table; null when the type has none.
    int (*import_v4_user_dictionary)(dictionary_handle* handle, dictionary_file* file);
    int (*set_subdictionary_priority)(dictionary_handle* handle, int32_t index, uint32_t priority);
};

// The row of a type with a built module, or null.
const dictionary_module* vq_find_module(uint32_t type);

// Builds the module's table, calls its initialize and copies the table into the new handle.
dictionary_handle* vq_open_dictionary(const dictionary_module* module, dictionary_file** files,
                                      uint32_t count);
