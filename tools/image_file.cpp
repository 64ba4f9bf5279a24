/*
 * Replaces a file's contents with the given bytes in one binary write.
 */
#include "tools/image_file.h"

#include <fstream>
#include <iostream>

bool write_image_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, since its failbit stays set.
    if (!out) std::cerr << "cannot write " << path << "\n";
    return static_cast<bool>(out);
}
