// The core's UTF-16 text type: words, display texts and candidates, as the host's jchar units.
#pragma once

#include <string>

using u16string = std::basic_string<unsigned short>;
