/*
 * Serves script files to tests from memory or from the samples directory, and runs Lua chunks for
 * them. A text held in memory wins over a sample of the same name. The storage counts open
 * attempts per name and files now open, so tests can check both lookups and leaks. The fixture
 * connects its cache to the storage and, when it ends, closes the interpreter first and then the
 * cache, while the storage still exists.
 */
#include "script_storage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lauxlib.h"
#include "lua.h"
#include "script/script_sandbox.h"
#include "support/core_fakes/memory_read_file.h"

namespace {

bool read_sample(const std::string& name, std::string* out) {
    // Samples are addressed by plain file name; a name with a slash, such as a/b, counts as not
    // found.
    if (name.empty() || name.find('/') != std::string::npos) return false;
    std::ifstream in(std::string(KV_SCRIPT_SAMPLES_DIR) + "/" + name, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *out = bytes.str();
    return true;
}

}  // namespace

keyvane::IFileBase* ScriptStorage::open_file(const std::string& name, int mode) {
    // Counted before the lookup, so a failed attempt counts too and opens() answers 0 only for a
    // name never asked for.
    ++opens_[name];
    std::string text;
    auto it = files_.find(name);
    if (it != files_.end()) {
        text = it->second;
    } else if (!read_sample(name, &text)) {
        return nullptr;
    }
    ++open_count_;
    auto claimed = claimed_sizes_.find(name);
    // A claimed size takes precedence over the short-read mark.
    if (claimed != claimed_sizes_.end()) return new ClaimingReadFile(text, claimed->second);
    return new MemoryReadFile(text, short_files_.count(name) != 0);
}

void ScriptStorage::close_file(keyvane::IFileBase* file) {
    if (file == nullptr) return;
    // Balances the increment in open_file, which a failed open never reaches; hence the null check
    // first.
    --open_count_;
    delete file;
}

int ScriptStorage::opens(const std::string& name) const {
    auto it = opens_.find(name);
    return it == opens_.end() ? 0 : it->second;
}

std::string script_eval(lua_State* L, const std::string& chunk) {
    // Each way out returns the stack to this height, so callers may keep values on it.
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) != 0) {
        ADD_FAILURE() << chunk << ": " << lua_tostring(L, -1);
        lua_settop(L, top);
        return "compile error";
    }
    std::string out;
    if (lua_pcall(L, 0, 1, 0) != 0) {
        out = std::string("error: ") + lua_tostring(L, -1);
    } else if (lua_isstring(L, -1)) {
        out = lua_tostring(L, -1);
    } else {
        out = lua_typename(L, lua_type(L, -1));
    }
    lua_settop(L, top);
    return out;
}

ScriptFixture::ScriptFixture() : L(script_open_state()) {
    cache.set_storage(&storage);
}

ScriptFixture::~ScriptFixture() {
    script_close_state(L);
    cache.close_all();
}

void ScriptFixture::run(const std::string& chunk) {
    // A failed ASSERT returns from run only; the calling test goes on.
    ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
}

int ScriptFixture::global_int(const char* name) {
    lua_getglobal(L, name);
    int value = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}
