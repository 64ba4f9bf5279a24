// The core's one way of opening files by name. Counts users per path, opens through the host
// storage on first use and keeps often-reopened files (scripts, dictionaries) open after their
// last user, so that loading a language again costs no host call.
#pragma once

#include <map>
#include <string>

#include "interfaces/storage.h"

class FileCache {
public:
    // Kept entries are closed together when this many accumulate.
    static constexpr int kKeptLimit = 64;

    enum State { kRegistered = 1, kOpen = 2, kKept = 3 };

    FileCache() = default;
    ~FileCache();
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;

    void set_storage(keyvane::IStorage* storage) { storage_ = storage; }

    // Registers one user of path; the mode and keep-open flag of an existing entry stay.
    void acquire(const std::string& path, int mode, bool keep_open);
    // The open file of a registered path, opened on first use; null when the path is not
    // registered (or only kept) or the host refuses it, which forgets the entry.
    keyvane::IFileBase* open(const std::string& path);
    // Unregisters one user; the last one keeps (rewound) or closes the file.
    void release(const std::string& path);
    // Closes and forgets every kept entry.
    void purge_kept();
    // Closes every file, in use or kept, and forgets every entry.
    void close_all();

    int kept_count() const { return kept_count_; }

private:
    struct Entry {
        keyvane::IFileBase* file;
        int state;
        int mode;
        int reference_count;
        bool keep_open;
    };

    void close_entry_file(Entry& entry);

    keyvane::IStorage* storage_ = nullptr;
    std::map<std::string, Entry> entries_;
    int kept_count_ = 0;
};
