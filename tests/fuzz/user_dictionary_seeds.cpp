// Writes the seed corpus of the user dictionary fuzzer: a small user image, an old user image
// and an import text, each behind the mode byte the fuzzer reads first.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/chinese/user_dictionary_fixture.h"

using kvfuzz::write_mode_seed;

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::vector<kvtest::LemmaSpec> lemmas = {
        {u"\u4E2D\u56FD", {23, 47, 7, 58}, 300, 3},
        {u"\u4E2D", {23, 47}, 100, 4},
        {u"\u4F60", {11, 35}, 100, 3, true},
    };
    write_mode_seed(dir, "user", 0, kvtest::user_image(kvtest::store_part(lemmas)));
    write_mode_seed(dir, "old", 1, kvtest::old_user_image(lemmas));
    std::vector<uint8_t> text = {0xFF, 0xFE};
    for (char16_t u : std::u16string(u"chs zhong`guo \u4E2D\u56FD 100 3\nchs ni \u4F60 9 4\n")) {
        text.push_back(static_cast<uint8_t>(u));
        text.push_back(static_cast<uint8_t>(u >> 8));
    }
    write_mode_seed(dir, "text", 2, text);
    return 0;
}
