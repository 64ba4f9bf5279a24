// A host storage that has nothing installed and no named files; a test storage adds how files
// open and close.
#pragma once

#include <string>
#include <vector>

#include "interfaces/storage.h"

// The storage protocol's answer for the installed ids: the count, the ids written only when
// they fit.
inline int answer_installed_ids(const std::vector<std::string>& installed, std::string* ids,
                                unsigned int max) {
    const unsigned int count = static_cast<unsigned int>(installed.size());
    if (ids != nullptr && count >= 1 && count <= max) {
        for (unsigned int i = 0; i < count; ++i) ids[i] = installed[i];
    }
    return static_cast<int>(count);
}

class StubStorage : public keyvane::IStorage {
public:
    int load_file(const std::string&, char**) override { return -1; }
    void release_file(const std::string&) override {}
    int get_installed_language_ids(std::string*, unsigned int) override { return 0; }
    keyvane::IFileBase* get_recorder_file() override { return nullptr; }
    keyvane::IFileBase* get_shortcut_file() override { return nullptr; }
    keyvane::IFileBase* get_checker_file() override { return nullptr; }
    void remove_checker_file() override {}
};
