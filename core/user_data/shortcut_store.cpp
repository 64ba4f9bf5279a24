#include "core/user_data/shortcut_store.h"

#include <cstdint>

#include "core/text_conversions.h"
#include "core/user_data/length_prefixed_string.h"
#include "interfaces/file.h"

ShortcutStore::ShortcutStore(keyvane::IReadWriteFile* file) : file_(file) { load(); }

ShortcutStore::~ShortcutStore() {
    save();
    entries_.clear();
    keys_.clear();
}

bool ShortcutStore::load() {
    entries_.clear();
    keys_.clear();
    if (file_ == nullptr) return true;
    file_->seek(0, keyvane::IReadFile::kBegin);
    uint8_t bytes[4] = {};
    uint32_t count = 0;
    if (file_->read(bytes, sizeof bytes) == static_cast<int>(sizeof bytes)) {
        count = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    }
    for (uint32_t i = 0; i < count; ++i) {
        u16string key;
        u16string phrase;
        if (!read_u16string(file_, key) || !read_u16string(file_, phrase)) break;
        keys_.insert(key);
        entries_.emplace(std::move(key), std::move(phrase));
    }
    return true;
}

bool ShortcutStore::save() {
    if (file_ == nullptr) return true;
    bool written = file_->seek(0, keyvane::IReadFile::kBegin);
    const uint32_t count = static_cast<uint32_t>(entries_.size());
    const uint8_t bytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                              static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    written = file_->write(bytes, sizeof bytes) == static_cast<int>(sizeof bytes) && written;
    for (const auto& entry : entries_) {
        // Stop at the first failure: the rest would land after a gap or over the wrong bytes.
        if (!written) break;
        written = write_u16string_to_file(file_, entry.first) &&
                  write_u16string_to_file(file_, entry.second);
    }
    const bool flushed = file_->flush();
    if (!written || !flushed) {
        log_debug("shortcut store: saving %u entries failed", count);
        return false;
    }
    return true;
}

ShortcutStore::Entries::iterator ShortcutStore::find_entry(const u16string& key,
                                                           const u16string& phrase) {
    auto range = entries_.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == phrase) return it;
    }
    return entries_.end();
}

bool ShortcutStore::add(const u16string& key, const u16string& phrase) {
    if (key.size() > kMaxStoredStringLength || phrase.size() > kMaxStoredStringLength) {
        return false;
    }
    if (find_entry(key, phrase) != entries_.end()) return false;
    entries_.emplace(key, phrase);
    keys_.insert(key);
    return true;
}

bool ShortcutStore::remove(const u16string& key, const u16string& phrase) {
    auto it = find_entry(key, phrase);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    if (entries_.find(key) == entries_.end()) keys_.erase(key);
    return true;
}

static bool unit_in(unsigned short unit, const u16string& alternatives) {
    return alternatives.find(unit) != u16string::npos;
}

std::vector<ShortcutStore::Range> ShortcutStore::match(
    const std::vector<u16string>& alternatives) const {
    std::vector<Range> ranges;
    const size_t n = alternatives.size();
    if (n == 0) return ranges;
    for (const u16string& key : keys_) {
        if (key.size() != n) continue;
        bool fits = true;
        for (size_t i = 0; i < n && fits; ++i) fits = unit_in(key[i], alternatives[i]);
        if (!fits) continue;
        auto range = entries_.equal_range(key);
        if (range.first != range.second) ranges.push_back(range);
    }
    return ranges;
}
