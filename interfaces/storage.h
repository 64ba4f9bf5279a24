// Host storage: files by name and mode, whole files as byte streams, the installed languages and
// the three named files of the core.
#pragma once

#include <string>

#include "interfaces/file.h"

namespace keyvane {

class IStorage {
public:
    // An open file or null. Mode bit 0 read, bit 1 write.
    virtual IFileBase* open_file(const std::string& name, int mode) = 0;
    // Deletes the file object and closes its descriptor; null is ignored.
    virtual void close_file(IFileBase* file) = 0;
    // Size in bytes and the cached buffer (owned by the storage), or -1.
    virtual int load_file(const std::string& name, char** data) = 0;
    virtual void release_file(const std::string& name) = 0;
    // Number of installed languages; ids are written only when 1 <= count <= max.
    virtual int get_installed_language_ids(std::string* ids, unsigned int max) = 0;
    virtual IFileBase* get_recorder_file() = 0;
    virtual IFileBase* get_shortcut_file() = 0;
    virtual IFileBase* get_checker_file() = 0;
    virtual void remove_checker_file() = 0;
    virtual ~IStorage() = default;
};

}  // namespace keyvane
