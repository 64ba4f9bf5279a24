// The user's shortcuts: key strings that expand into phrases (several per key), kept in memory,
// persisted in "shortcut.lst" and matched against the alternatives of the typed keys.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/u16string.h"

namespace keyvane {
class IReadWriteFile;
}

class Environment;

class ShortcutStore {
public:
    // Keys in unit order (units compare unsigned); equal keys keep their insertion order.
    using Entries = std::multimap<u16string, u16string>;
    using Range = std::pair<Entries::const_iterator, Entries::const_iterator>;

    // file may be null: the store then lives in memory only.
    explicit ShortcutStore(keyvane::IReadWriteFile* file);
    ~ShortcutStore();
    ShortcutStore(const ShortcutStore&) = delete;
    ShortcutStore& operator=(const ShortcutStore&) = delete;

    bool load();
    // False when a write or the flush failed; the entries stay and the next save rewrites the
    // whole file. True without a file.
    bool save();
    // False when the pair exists already, or when the key or the phrase is longer than a reader
    // of the file accepts (it would hide every later entry at the next load).
    bool add(const u16string& key, const u16string& phrase);
    bool remove(const u16string& key, const u16string& phrase);
    // Refills the shortcut candidate list with every entry, in entry order.
    bool list_all(Environment& environment);
    // One range per key of exactly alternatives.size() units whose unit i occurs in
    // alternatives[i], in key order.
    std::vector<Range> match(const std::vector<u16string>& alternatives) const;

    const Entries& entries() const { return entries_; }

private:
    Entries::iterator find_entry(const u16string& key, const u16string& phrase);

    Entries entries_;
    keyvane::IReadWriteFile* file_;
    std::set<u16string> keys_;
};
