// Writes seeds for the gesture search fuzzer: a word index and word buffer of a few words from
// the builder, with traces of some of them.
#include <cstdio>
#include <string>
#include <vector>

#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_index_builder.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    kvtest::LoadedCurveConfig config(kvtest::qwerty_config_image());
    const std::vector<std::string> words = {"cat",   "cart",  "hello", "help",
                                            "there", "three", "word"};
    const kvtest::WesternIndexSpec plan = kvtest::western_index_spec(config.layout(), words);
    std::vector<uint8_t> index = kvtest::western_index_bytes(plan);
    index.erase(index.begin(), index.begin() + 32);
    std::vector<kvtest::CurveBufferWord> buffered;
    for (uint32_t dn = 0; dn < words.size(); ++dn) buffered.push_back({dn, words[dn], dn % 2 == 0});
    const std::vector<uint8_t> buffer = kvtest::western_word_buffer(plan, buffered);
    for (const char* traced : {"hello", "there", "cat"}) {
        std::vector<uint8_t> seed;
        for (const std::vector<uint8_t>* part :
             {static_cast<const std::vector<uint8_t>*>(&index), &buffer}) {
            seed.push_back(static_cast<uint8_t>(part->size()));
            seed.push_back(static_cast<uint8_t>(part->size() >> 8));
            seed.insert(seed.end(), part->begin(), part->end());
        }
        for (const char* c = traced; *c != 0; ++c) {
            const auto centre = kvtest::qwerty_centre(*c);
            seed.push_back(static_cast<uint8_t>(centre.first / 2));
            seed.push_back(static_cast<uint8_t>(centre.second * 3 / 4));
        }
        const std::string path = std::string(argv[1]) + "/" + traced;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return 1;
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
    }
    return 0;
}
