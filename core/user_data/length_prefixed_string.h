// Strings as the core's own files store them: a little-endian u32 count (UTF-16 units or bytes),
// then the units, little-endian, without a terminator.
#pragma once

#include <string>

#include "core/u16string.h"

namespace keyvane {
class IReadFile;
class IReadWriteFile;
}  // namespace keyvane

// Longest string a reader accepts, in units (or bytes).
constexpr unsigned int kMaxStoredStringLength = 256;

// False when the count cannot be read, exceeds the limit (s unchanged) or the units cannot be read.
bool read_u16string(keyvane::IReadFile* file, u16string& s);
// True unless the write of the count or of the units failed.
bool write_u16string_to_file(keyvane::IReadWriteFile* file, const u16string& s);
bool read_string(keyvane::IReadFile* file, std::string& s);
bool write_string_to_file(keyvane::IReadWriteFile* file, const std::string& s);
