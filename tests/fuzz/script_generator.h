// Turns fuzz bytes into a keyboard script: a surface or language table whose keys are the ones
// the loader reads, filled with values a hostile script would give (raising metatables, number
// keys, lengths without entries, handlers that loop, overflow or allocate). Raw text rarely gets
// past the parser; this reaches the loader's reads in a few steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string generate_script(const uint8_t* data, size_t size);
