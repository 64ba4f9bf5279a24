// UTF-8 and UTF-16 text of the fixtures and the system data the tests read.
#pragma once

#include <string>

namespace kvtest {

// Four-byte sequences become surrogate pairs; a sequence cut short at the end is dropped.
std::u16string utf16(const std::string& utf8);
// Units of the basic plane only (surrogates are written as they stand).
std::string utf8(const std::u16string& text);

}  // namespace kvtest
