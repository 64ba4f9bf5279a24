// Writes the seed corpus of the western dictionary fuzzer: a rom and its ram from the test
// builder, in the fuzzer's input layout (u32 rom size, rom, ram).
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/trie/western_dictionary_builder.h"

namespace {

std::vector<uint8_t> pack(const kvtest::WesternFiles& files) {
    std::vector<uint8_t> out;
    const uint32_t n = static_cast<uint32_t>(files.rom.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), files.rom.begin(), files.rom.end());
    out.insert(out.end(), files.ram.begin(), files.ram.end());
    out.push_back('d');  // typed letters come from the input's last bytes
    out.push_back('o');
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::vector<kvtest::WesternWord> words = {
        {"dog", 5, 12}, {"dot", 3, 7}, {"do", 6, 4}, {"paris#Paris", 4, 12}, {"a", 7, 9}};
    kvfuzz::write_seed(argv[1], "western", pack(kvtest::build_western_files(words)));
    kvtest::WesternBuildOptions legacy;
    legacy.struct_version = "5.002";
    kvfuzz::write_seed(argv[1], "legacy", pack(kvtest::build_western_files(words, legacy)));
    return 0;
}
