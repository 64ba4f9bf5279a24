// Loads a shared library only after checking its bytes against an expected SHA-256. The file is
// opened once, copied into sealed memory while it is hashed, and the loader maps that copy, so the
// bytes that run are the bytes that were checked.
#pragma once

#include <string>

// A sealed in-memory copy of the regular file at path (symbolic links refused) when its SHA-256
// equals expected_hex; -1 otherwise, including when expected_hex is not a digest.
int loader_verified_copy(const std::string& path, const std::string& expected_hex);

// dlopen of a copy made by loader_verified_copy, with immediate binding. Null when it fails or
// when a library already loaded carries the same descriptor name. The descriptor stays the
// caller's; keep it open until every library of a set is loaded, since the loader knows them by
// that name.
void* loader_open_copy(int fd);
