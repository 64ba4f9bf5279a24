// Writes the seed corpus of the stroke image fuzzer: typed strokes before a stroke image from
// the test builder (its header left off, the fuzzer writes one).
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/chinese/stroke_image_builder.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    kvtest::StrokeImagePlan plan;
    for (char16_t c : {u'\u4E00', u'\u4E8C', u'\u5341', u'\u9FB0'}) {
        plan.list.push_back(kvtest::stroke_list_entry(c));
    }
    plan.list.push_back(0xFFFF);
    plan.phrases = {u"\u4E00\u4E8C", u"\u5341\u4E00", u"\u4E00\u4E8C\u5341"};
    const std::vector<uint8_t> image = kvtest::build_stroke_image(plan);
    const std::vector<std::vector<uint8_t>> typed = {
        {1, 0},        // one horizontal stroke
        {3, 0, 6, 0},  // two groups
        {2, 6, 5},     // a leading separator, then "*"
    };
    for (size_t i = 0; i < typed.size(); ++i) {
        std::vector<uint8_t> seed = typed[i];
        // Options (the rarely-used flag), page sizes, a history.
        seed.insert(seed.end(), {0x40, 10, 4, 1});
        seed.insert(seed.end(), image.begin() + 32, image.end());
        kvfuzz::write_seed(argv[1], "typed" + std::to_string(i), seed);
    }
    return 0;
}
