// Dialect equivalents of Mandarin words, one word map per dialect id. The built-in map is Wu
// (Shanghainese) under id 92, offered for languages with a cell dictionary of that number.
#pragma once

#include <cstdint>
#include <map>

#include "core/u16string.h"

class DialectTable {
public:
    static constexpr int32_t kWuDialect = 92;

    using WordMap = std::map<u16string, u16string>;

    DialectTable();
    virtual ~DialectTable();
    DialectTable(const DialectTable&) = delete;
    DialectTable& operator=(const DialectTable&) = delete;

    // The dialect word, valid while the table lives; null for an unknown id or word, or a word
    // whose equivalent the table does not know.
    const u16string* lookup(const u16string& word, int32_t dialect_id) const;
    // The words of one dialect, or null.
    const WordMap* get_words(int32_t dialect_id) const;

private:
    std::map<int32_t, WordMap*> dialects_;
};
