// Lenient readers of script table fields, script file loading and protected calls, shared by the
// loader, the surfaces and the character traits. A missing or mistyped field gives its default.
#pragma once

#include <string>
#include <vector>

#include "core/u16string.h"

struct lua_State;
class FileCache;

// Lists whose size a script table's length gives are cut to this many entries: a length can be
// made huge without the memory behind it ({[1]=1, [2]=1, [4]=1, ...}), and no real script comes
// near it.
constexpr int kScriptListLimit = 4096;
// A script file that claims more bytes than this is read for what it holds, up to this bound.
constexpr unsigned int kScriptFileLimit = 16u << 20;

// Readers of table[key] for the table at the top of the stack; each leaves the stack as it was.
// A string or number is copied as bytes; otherwise the target keeps its value and false is
// answered.
bool script_read_string(lua_State* L, const char* key, std::string* out);
bool script_read_u16string(lua_State* L, const char* key, u16string* out);
// A number or numeric string, else fallback.
int script_read_int(lua_State* L, const char* key, int fallback);
// A boolean, else fallback.
bool script_read_bool(lua_State* L, const char* key, bool fallback);
// Emptied, then every string or number value in traversal order.
void script_read_string_list(lua_State* L, const char* key, std::vector<std::string>* out);
void script_read_u16string_list(lua_State* L, const char* key, std::vector<u16string>* out);
// A new[] array: the table's array length (at most kScriptListLimit) plus one, the numeric values
// in traversal order (at most that length), then 0. {1, 0} without a table.
int* script_read_int_list(lua_State* L, const char* key);
// A new[] array: a count, then that many {kind, source, position} records.
int* script_read_additional_candidate(lua_State* L, const char* key);

// The value at index (a string or number) as bytes; never converts the slot itself, so it is safe
// on a key during lua_next.
std::string script_to_string(lua_State* L, int index);

enum ScriptFileResult { kScriptFileLoaded, kScriptFileMissing, kScriptFileShortRead };

// Reads the whole file through the cache (acquired for reading, released before returning). A
// size within kScriptFileLimit must read in full; a larger claim (a host reporting -1) reads
// what the file holds, which must fit the bound.
ScriptFileResult script_read_file(FileCache* cache, const std::string& name, bool keep_open,
                                  std::string* out_bytes);

// lua_pcall; an error's message goes to the debug log and is popped. Answers success.
bool script_pcall(lua_State* L, int nargs, int nresults);

// Writes an error object at the top of the stack to the debug log and pops it.
void script_log_error(lua_State* L);
