// Writes seeds for the gesture search fuzzer: a western word index and word buffer of a few
// words, and a pinyin word index over the fuzzer's pinyin image, from the builders, with traces
// of some of their words.
#include <string>
#include <vector>

#include "curve_search_input.h"
#include "fuzz_support.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_index_builder.h"

namespace {

// Turns words into complete fuzzer inputs: the index and buffer go behind their lengths, the
// traced letters become key centres, and the mode byte is put in front last. Three western seeds
// share one index and one buffer, and three pinyin seeds share another index with an empty buffer.
// Both indexes are built on the layout of the same qwerty configuration.
void write(const std::string& dir, const char* name, uint8_t mode,
           const std::vector<uint8_t>& index, const std::vector<uint8_t>& buffer,
           const char* traced) {
    std::vector<uint8_t> seed;
    kvfuzz::put_sized_part(&seed, index);
    kvfuzz::put_sized_part(&seed, buffer);
    for (const char* c = traced; *c != 0; ++c) {
        const auto centre = kvtest::qwerty_centre(*c);
        // Undoes the fuzzer's scaling of x * 2 and y * 4 / 3, with rounding down: x 55 is stored
        // as 27 and read as 54, y 50 as 37 and read as 49. A byte holds x below 512 and y below
        // 342.
        seed.push_back(static_cast<uint8_t>(centre.first / 2));
        seed.push_back(static_cast<uint8_t>(centre.second * 3 / 4));
    }
    kvfuzz::write_mode_seed(dir, name, mode, seed);
}

// The index without its header, which the fuzzer puts back.
std::vector<uint8_t> body(std::vector<uint8_t> index) {
    // Needs an image of at least 32 bytes; leaving the header in would make the fuzzer's index
    // carry two.
    index.erase(index.begin(), index.begin() + 32);
    return index;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    kvtest::LoadedCurveConfig config(kvtest::qwerty_config_image());
    const std::vector<std::string> words = {"cat",   "cart",  "hello", "help",
                                            "there", "three", "word"};
    const kvtest::WesternIndexSpec plan = kvtest::western_index_spec(config.layout(), words);
    const std::vector<uint8_t> index = body(kvtest::western_index_bytes(plan));
    std::vector<kvtest::CurveBufferWord> buffered;
    // The number of a buffered word is its position in words, the list the index plan was made
    // from, so the order must not differ between them. The flag is set for even numbers: cat,
    // hello, there and word.
    for (uint32_t dn = 0; dn < words.size(); ++dn) buffered.push_back({dn, words[dn], dn % 2 == 0});
    const std::vector<uint8_t> buffer = kvtest::western_word_buffer(plan, buffered);
    for (const char* traced : {"hello", "there", "cat"})
        write(dir, traced, 0, index, buffer, traced);

    // Node numbers must come from the very image the fuzzer opens, or the index entries would name
    // other phrases.
    const kvtest::BuiltChineseImage image = kvfuzz::curve_pinyin_image();
    auto node = [&](const char* syllables) {
        return image.nodes.at(kvtest::pinyin_path(kvtest::pinyin_tokens(), syllables));
    };
    const std::vector<uint8_t> pinyin =
        body(kvtest::pinyin_index_bytes(config.layout(), {{node("zhong"), "zhong`"},
                                                          {node("zhong guo"), "zhong`guo`"},
                                                          {node("zhong guo"), "z`g`", true},
                                                          {node("ni hao"), "ni`hao`"},
                                                          {node("ni"), "ni`"}}));
    // Traces carry no syllable marks. "zg" goes with the entry of initials, which shares its node
    // with the full spelling of "zhong guo".
    for (const char* traced : {"zhongguo", "nihao", "zg"})
        write(dir, (std::string("pinyin_") + traced).c_str(), 1, pinyin, {}, traced);
    return 0;
}
