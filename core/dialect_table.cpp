/*
 * Expands a compiled-in list of UTF-8 word pairs into a UTF-16 map at construction, then answers
 * lookups by dialect id and exact word. The table owns its maps and frees them on destruction.
 */
#include "core/dialect_table.h"

#include "core/text_conversions.h"

namespace {
struct DialectPair {
    const char* mandarin;
    const char* dialect;
};

const DialectPair kWuPairs[] = {
#include "core/dialect_wu_table.inc"
};
}  // namespace

DialectTable::DialectTable() {
    WordMap* wu = new WordMap();
    // Assigning through operator[] lets a later pair with the same Mandarin word replace an
    // earlier one, so the order of the list matters for duplicates.
    for (const DialectPair& pair : kWuPairs) {
        (*wu)[utf8_to_u16string(pair.mandarin)] = utf8_to_u16string(pair.dialect);
    }
    dialects_[kWuDialect] = wu;
}

DialectTable::~DialectTable() {
    for (auto& dialect : dialects_) {
        dialect.second->clear();
        delete dialect.second;
    }
    dialects_.clear();
}

const DialectTable::WordMap* DialectTable::get_words(int32_t dialect_id) const {
    auto it = dialects_.find(dialect_id);
    return it != dialects_.end() ? it->second : nullptr;
}

const u16string* DialectTable::lookup(const u16string& word, int32_t dialect_id) const {
    const WordMap* words = get_words(dialect_id);
    if (words == nullptr) return nullptr;
    auto it = words->find(word);
    if (it == words->end() || it->second.empty()) return nullptr;
    return &it->second;
}
