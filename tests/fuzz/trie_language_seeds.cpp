// Writes the seed corpus of the Korean/Hindi/code-table fuzzer: the files of a small Hindi
// dictionary from the test builder, as the Hindi and the transliteration type.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/trie/hindi_dictionary_builder.h"

namespace {

void put_u32(std::vector<uint8_t>& out, size_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> pack(uint8_t type, const kvtest::HindiFiles& files) {
    std::vector<uint8_t> out = {type};
    put_u32(out, files.rom.size());
    put_u32(out, files.ram.size());
    out.insert(out.end(), files.rom.begin(), files.rom.end());
    out.insert(out.end(), files.ram.begin(), files.ram.end());
    out.insert(out.end(), files.usr.begin(), files.usr.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const kvtest::HindiFiles files =
        kvtest::build_hindi_files({{u"\u0915", 3}, {u"\u0915\u0916", 5}}, {{u"\u0915\u094D\u0915", 2}});
    kvfuzz::write_seed(argv[1], "hindi", pack(2, files));
    kvfuzz::write_seed(argv[1], "translit", pack(3, files));
    return 0;
}
