// Writes the seed corpus of the conversion-table fuzzer: a table of a few real pairs of each
// length, behind the steering bytes the fuzzer reads first.
#include <cstdio>
#include <string>
#include <vector>

#include "support/dictionary/st_image_fixture.h"

static void write(const std::string& path, uint8_t storage, const std::vector<uint8_t>& words,
                  const std::vector<uint8_t>& image) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    const uint8_t head[2] = {storage, static_cast<uint8_t>(words.size())};
    fwrite(head, 1, 2, f);
    fwrite(words.data(), 1, words.size(), f);
    fwrite(image.data(), 1, image.size(), f);
    fclose(f);
}

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::vector<kvtest::StPair> simplified = {{u"\u53d1", u"\u767c"},
                                                    {u"\u53d1", u"\u9aee"},
                                                    {u"\u4e66", u"\u66f8"},
                                                    {u"\u5934\u53d1", u"\u982d\u9aee"},
                                                    {u"\u7535\u8111", u"\u96fb\u8166"}};
    const std::vector<kvtest::StPair> traditional = {
        {u"\u767c", u"\u53d1"}, {u"\u66f8", u"\u4e66"}, {u"\u96fb\u8166", u"\u7535\u8111"}};
    const std::vector<uint8_t> image = kvtest::st_image(simplified, traditional);
    // Words: a length byte (bit 7 the direction), then per unit its low and its high byte.
    const std::vector<uint8_t> words = {1,    0xd1, 0x53, 2,    0x35, 0x75, 0x11, 0x81,
                                        0x81, 0x7c, 0x76, 3,    0x34, 0x59, 0xd1, 0x53,
                                        0xe8, 0x4e, 0x82, 0xfb, 0x96, 0x66, 0x81};
    write(dir + "/memory", 0, words, image);
    write(dir + "/stream", 1, words, image);
    return 0;
}
