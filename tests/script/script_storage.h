// Test host storage serving script files: the sample scripts of tests/script/scripts/ by name,
// overridden or added to by in-memory texts. Counts opens per name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/file_cache.h"
#include "support/core_fakes/stub_storage.h"

struct lua_State;

class ScriptStorage : public StubStorage {
public:
    keyvane::IFileBase* open_file(const std::string& name, int mode) override;
    void close_file(keyvane::IFileBase* file) override;

    // A file whose reads come up short.
    void add_short_file(const std::string& name) {
        short_files_[name] = true;
        files_[name] = "x";
    }
    void add_file(const std::string& name, const std::string& text) { files_[name] = text; }
    // A file whose size() answers claimed whatever it holds (a host reporting -1).
    void add_file_claiming(const std::string& name, const std::string& text, unsigned int claimed) {
        files_[name] = text;
        claimed_sizes_[name] = claimed;
    }
    int opens(const std::string& name) const;
    int open_file_count() const { return open_count_; }

private:
    std::map<std::string, std::string> files_;
    std::map<std::string, bool> short_files_;
    std::map<std::string, unsigned int> claimed_sizes_;
    std::map<std::string, int> opens_;
    int open_count_ = 0;
};

// Runs chunk in L and answers its one result as text (the type name for a value that is not a
// string or number), or "error: " and the message; fails the test when it does not compile.
std::string script_eval(lua_State* L, const std::string& chunk);

// A fresh interpreter as the script host makes it, over a cache of a ScriptStorage, for the
// loader, surface and traits tests that need no script host.
struct ScriptFixture {
    ScriptFixture();
    ~ScriptFixture();

    // Runs chunk; fails the test on an error.
    void run(const std::string& chunk);
    // The global name as an int (0 when not a number).
    int global_int(const char* name);

    ScriptStorage storage;
    FileCache cache;
    lua_State* L;
};
