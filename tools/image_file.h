// Writing an image file of the tools; a failure is reported on stderr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool write_image_file(const std::string& path, const std::vector<uint8_t>& bytes);
