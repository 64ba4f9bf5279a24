// A host storage over the files of a directory, opened as the host's own file objects, so that
// what a test writes reaches the disk the way the engine's writes do.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bridge/adapters/android_file.h"
#include "interfaces/storage.h"
#include "support/core_fakes/stub_storage.h"

// The directory must already exist, since opening can create a file but not its folder.
class DiskStorage : public keyvane::IStorage {
public:
    explicit DiskStorage(const std::string& directory) : directory_(directory) {}

    keyvane::IFileBase* open_file(const std::string& name, int mode) override {
        // Bit 2 of mode asks for writing and bit 4 for creation: mode 1 opens read-only, and mode
        // 7 opens for both and creates a missing file.
        int flags = (mode & 2) != 0 ? O_RDWR : O_RDONLY;
        if ((mode & 4) != 0) flags |= O_CREAT;
        const int fd = ::open(path(name).c_str(), flags | O_CLOEXEC, 0600);
        if (fd < 0) return nullptr;
        struct stat status;
        // No file object owns the descriptor yet, so it has to be closed here.
        if (fstat(fd, &status) != 0) {
            ::close(fd);
            return nullptr;
        }
        // The size is the one measured at opening. The caller gives the object back through
        // close_file, which deletes it.
        return new keyvane::AndroidFile(fd, name.c_str(), 0,
                                        static_cast<unsigned int>(status.st_size),
                                        (mode & 2) != 0 ? 3 : 1);
    }
    void close_file(keyvane::IFileBase* file) override { delete file; }
    int load_file(const std::string&, char**) override { return -1; }
    void release_file(const std::string&) override {}
    int get_installed_language_ids(std::string* ids, unsigned int max) override {
        return answer_installed_ids(installed, ids, max);
    }
    keyvane::IFileBase* get_recorder_file() override { return nullptr; }
    keyvane::IFileBase* get_shortcut_file() override { return nullptr; }
    // Mode 7 creates the checker file when it is missing, so asking for it is enough to make it
    // exist.
    keyvane::IFileBase* get_checker_file() override { return open_file("language.ckr", 7); }
    void remove_checker_file() override { unlink(path("language.ckr").c_str()); }

    std::string path(const std::string& name) const { return directory_ + "/" + name; }

    std::vector<std::string> installed;

private:
    std::string directory_;
};
