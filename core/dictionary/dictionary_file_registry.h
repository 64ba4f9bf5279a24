// The records of open dictionary files, shared by name between the engines of one language and
// counted: a writable image is written back at every save point and when its last holder lets go.
#pragma once

#include <map>
#include <string>

namespace keyvane {
class IFileBase;
}

struct FileSpec;
struct dictionary_file;
class Environment;

class DictionaryFileRegistry {
public:
    explicit DictionaryFileRegistry(Environment* environment) : environment_(environment) {}
    ~DictionaryFileRegistry();
    DictionaryFileRegistry(const DictionaryFileRegistry&) = delete;
    DictionaryFileRegistry& operator=(const DictionaryFileRegistry&) = delete;

    // The shared record of the plan's file, or null when it cannot be made.
    dictionary_file* acquire(const FileSpec& plan);
    void release(dictionary_file* record);
    // Writes every writable image back. A failure is recorded (code 13 with the names, error
    // flag) and the image stays in memory; false then.
    bool save();

    // Holders of a name; 0 when it is not held.
    int use_count(const std::string& name) const;

private:
    struct Entry {
        int reference_count;
        dictionary_file* record;  // may be null
        bool write_failed;        // released while its last write-back failed: kept for a retry
        // A heap image as its file holds it: an image unchanged since is not written again.
        uint32_t saved_size;
        uint32_t saved_checksum;
    };

    // True when the record's file is not writable or took the write.
    bool write_back(const std::string& name, Entry& entry);
    void free_record(const std::string& name, dictionary_file* record);
    // The open file of name, acquired for the call when the cache no longer holds it for use.
    keyvane::IFileBase* open_file(const std::string& name, bool* out_acquired);
    void report_failures(const std::string& names);

    Environment* environment_;
    std::map<std::string, Entry> entries_;
};
