// Writes the seed images of the gesture configuration fuzzer into the directory given.
#include <cstdio>
#include <string>
#include <vector>

#include "support/gesture/curve_config_builder.h"

namespace {

// A file that can't be opened is skipped silently, and main still returns 0. The directory must
// already exist, as fopen doesn't create it.
void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    write(dir + "/qwerty", kvtest::qwerty_config_image());
    kvtest::CurveLayoutSpec two_rows;
    // Keys a and b touch at x = 40 in the first row, while c lies below them, its top at 50 where
    // the second row begins.
    two_rows.keys = {{"a", 0, 0, 40, 50, ""}, {"b", 40, 0, 80, 50, ""}, {"c", 10, 50, 70, 90, ""}};
    two_rows.aliases = {{"A", "a"}};
    two_rows.rows = {{0, 50}, {50, 90}};
    write(dir + "/two_rows",
          kvtest::curve_config_image({two_rows}, kvtest::curve_parameter_lines(), {1, 2, 3, 4}));
    return 0;
}
