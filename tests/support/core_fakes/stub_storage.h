// A host storage that has nothing installed and no named files; a test storage adds how files
// open and close.
#pragma once

#include <string>

#include "interfaces/storage.h"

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
