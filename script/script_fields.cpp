/*
 * Converts fields of script tables to C++ values, loads script files and wraps protected calls.
 * The field readers push a field of the table at the top of the stack, test its type, convert it
 * and pop it, so several can run in a row on one table. A lookup can run a metamethod and raise,
 * so these readers need a protected call around them. File loading acquires the cache entry, opens
 * and reads it, and releases it on each path out.
 */
#include "script/script_fields.h"

#include <memory>

#include "core/file_cache.h"
#include "core/text_conversions.h"
#include "interfaces/file.h"
#include "lua.h"

bool script_read_string(lua_State* L, const char* key, std::string* out) {
    lua_getfield(L, -1, key);
    bool found = lua_isstring(L, -1) != 0;
    // The bytes are copied while the value is still on the stack; once it is popped, Lua may
    // collect the string.
    if (found) *out = script_to_string(L, -1);
    lua_pop(L, 1);
    return found;
}

bool script_read_u16string(lua_State* L, const char* key, u16string* out) {
    std::string bytes;
    if (!script_read_string(L, key, &bytes)) return false;
    *out = utf8_to_u16string(bytes.c_str());
    return true;
}

int script_read_int(lua_State* L, const char* key, int fallback) {
    lua_getfield(L, -1, key);
    // lua_isnumber also accepts numeric strings, and the cast drops the fraction: 2.9 and "2.9"
    // both give 2.
    int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tonumber(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

bool script_read_bool(lua_State* L, const char* key, bool fallback) {
    lua_getfield(L, -1, key);
    // lua_toboolean alone would take 0 and "false" for true, so other types are turned away first.
    bool value = lua_isboolean(L, -1) ? lua_toboolean(L, -1) != 0 : fallback;
    lua_pop(L, 1);
    return value;
}

template <class Convert>
static void read_list(lua_State* L, const char* key, Convert convert) {
    lua_getfield(L, -1, key);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {  // key at -2, value at -1
            if (lua_isstring(L, -1)) convert(script_to_string(L, -1));
            // Only the value is popped: lua_next needs the key to find the next entry.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

void script_read_string_list(lua_State* L, const char* key, std::vector<std::string>* out) {
    out->clear();
    read_list(L, key, [out](std::string text) { out->push_back(std::move(text)); });
}

void script_read_u16string_list(lua_State* L, const char* key, std::vector<u16string>* out) {
    out->clear();
    read_list(L, key,
              [out](const std::string& text) { out->push_back(utf8_to_u16string(text.c_str())); });
}

// The caller frees the array with delete[]. {5, "x", 7} has length 3 and gives {4, 5, 7, 0, 0}:
// the first element comes from the length, not from how many numbers were stored.
int* script_read_int_list(lua_State* L, const char* key) {
    lua_getfield(L, -1, key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return new int[2]{1, 0};
    }
    size_t table_length = lua_objlen(L, -1);
    int length = table_length < static_cast<size_t>(kScriptListLimit)
                     ? static_cast<int>(table_length)
                     : kScriptListLimit;
    // Owned until returned: lua_next raises when a metamethod has changed the table.
    std::unique_ptr<int[]> list(new int[length + 2]());
    list[0] = length + 1;
    int stored = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Named fields are walked too: {1, 2, n = 9} holds three numbers for a length of 2, and
        // the bound keeps the third out. Numeric strings are skipped here.
        if (stored < length && lua_type(L, -1) == LUA_TNUMBER) {
            list[1 + stored] = static_cast<int>(lua_tonumber(L, -1));
            ++stored;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return list.release();
}

int* script_read_additional_candidate(lua_State* L, const char* key) {
    constexpr int kDefaultSlot = 2;  // source and position of a table that leaves them out
    lua_getfield(L, -1, key);
    bool present = lua_istable(L, -1);
    int source = kDefaultSlot, position = kDefaultSlot;
    if (present) {
        source = script_read_int(L, "source", kDefaultSlot);
        position = script_read_int(L, "position", kDefaultSlot);
    }
    lua_pop(L, 1);
    // The third value of the records after the first is never read; it is 0, not garbage.
    if (!present) return new int[4]{1, 2, 0, 0};
    // {source = 5} gives the records {1, 5, 2}, {3, 0, 0} and {2, 0, 0}.
    return new int[10]{3, 1, source, position, 3, 0, 0, 2, 0, 0};
}

std::string script_to_string(lua_State* L, int index) {
    // A copy is converted, never the slot: converting a key in place breaks lua_next.
    lua_pushvalue(L, index);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string bytes = text ? std::string(text, length) : std::string();
    lua_pop(L, 1);
    return bytes;
}

// Reads what the file holds up to kScriptFileLimit. A read is all or nothing and may move the
// position when it fails, so a failed piece is read again from its start in halves.
static bool read_available(keyvane::IReadFile* file, std::string* out_bytes) {
    constexpr unsigned int kPiece = 64u << 10;
    out_bytes->clear();
    unsigned int piece = kPiece;
    for (;;) {
        size_t at = out_bytes->size();
        // One byte past the limit may be read, which tells a file that is too large from one that
        // just fits.
        unsigned int room = kScriptFileLimit + 1 - static_cast<unsigned int>(at);
        unsigned int want = piece < room ? piece : room;
        out_bytes->resize(at + want);
        if (file->read(&(*out_bytes)[at], want) == static_cast<int>(want)) {
            if (out_bytes->size() > kScriptFileLimit) return false;
            continue;
        }
        out_bytes->resize(at);
        if (piece == 1) return true;  // the end of the file
        file->seek(static_cast<int>(at), keyvane::IReadFile::kBegin);
        // The piece never grows back: 100000 bytes arrive as 65536, 32768, 1024, 512, 128 and 32.
        piece /= 2;
    }
}

ScriptFileResult script_read_file(FileCache* cache, const std::string& name, bool keep_open,
                                  std::string* out_bytes) {
    constexpr int kReadMode = 1;
    cache->acquire(name, kReadMode, keep_open);
    auto* file = dynamic_cast<keyvane::IReadFile*>(cache->open(name));
    if (file == nullptr) {
        cache->release(name);
        return kScriptFileMissing;
    }
    unsigned int size = file->size();
    bool complete;
    if (size <= kScriptFileLimit) {
        out_bytes->assign(size, '\0');
        // An empty file is complete without a read, as it has no first byte to point at.
        complete = size == 0 || file->read(&(*out_bytes)[0], size) == static_cast<int>(size);
    } else {
        complete = read_available(file, out_bytes);
    }
    cache->release(name);
    if (!complete) {
        out_bytes->clear();
        return kScriptFileShortRead;
    }
    return kScriptFileLoaded;
}

void script_log_error(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    log_debug("%s", message ? message : "(error object is not a string)");
    lua_pop(L, 1);
}

// On success nresults values replace the function and its arguments; on failure nothing of them is
// left.
bool script_pcall(lua_State* L, int nargs, int nresults) {
    if (lua_pcall(L, nargs, nresults, 0) == 0) return true;
    script_log_error(L);
    return false;
}
