#include "core/file_cache.h"

FileCache::~FileCache() { close_all(); }

void FileCache::close_entry_file(Entry& entry) {
    if (entry.file != nullptr && storage_ != nullptr) storage_->close_file(entry.file);
    entry.file = nullptr;
}

void FileCache::acquire(const std::string& path, int mode, bool keep_open) {
    auto it = entries_.find(path);
    if (it == entries_.end()) {
        entries_.emplace(path, Entry{nullptr, kRegistered, mode, 1, keep_open});
        return;
    }
    Entry& entry = it->second;
    if (entry.state == kKept) --kept_count_;
    entry.state = kRegistered;
    ++entry.reference_count;
}

keyvane::IFileBase* FileCache::open(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return nullptr;
    Entry& entry = it->second;
    if (entry.state != kRegistered && entry.state != kOpen) return nullptr;
    if (entry.file != nullptr) return entry.file;
    keyvane::IFileBase* file =
        storage_ != nullptr ? storage_->open_file(path, entry.mode) : nullptr;
    if (file == nullptr) {
        entries_.erase(it);
        return nullptr;
    }
    entry.file = file;
    entry.state = kOpen;
    return file;
}

void FileCache::release(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return;
    Entry& entry = it->second;
    if (entry.state != kRegistered && entry.state != kOpen) return;
    if (--entry.reference_count > 0) return;
    entry.reference_count = 0;
    if (!entry.keep_open) {
        close_entry_file(entry);
        entries_.erase(it);
        return;
    }
    entry.state = kKept;
    ++kept_count_;
    // The next user reads from the start of the window without a seek of its own. Only readable
    // files can be rewound; every file the host hands out is one.
    if (auto* readable = dynamic_cast<keyvane::IReadFile*>(entry.file)) {
        readable->seek(0, keyvane::IReadFile::kBegin);
    }
    if (kept_count_ >= kKeptLimit) purge_kept();
}

void FileCache::purge_kept() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.state != kKept) {
            ++it;
            continue;
        }
        close_entry_file(it->second);
        it = entries_.erase(it);
        --kept_count_;
    }
}

void FileCache::close_all() {
    for (auto& [path, entry] : entries_) close_entry_file(entry);
    entries_.clear();
    kept_count_ = 0;
}
