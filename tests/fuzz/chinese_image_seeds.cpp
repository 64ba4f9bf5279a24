// Writes the seed corpus of the Chinese image fuzzer: small pinyin and zhuyin images from the
// test builder and a bigram image, each behind the mode byte the fuzzer reads first.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/chinese/chinese_image_builder.h"

using kvfuzz::write_mode_seed;

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    kvtest::ChineseImageSpec pinyin =
        kvtest::pinyin_spec({"a", "an", "xi", "xian", "zhong", "guo"});
    pinyin.phrases = {{u"\u4E2D", kvtest::pinyin_path(pinyin.tokens, "zhong"), 9},
                      {u"\u4E2D\u56FD", kvtest::pinyin_path(pinyin.tokens, "zhong guo"), 5}};
    pinyin.readings[u'\u4E2D'] = {{23, 47}};
    pinyin.readings[u'\u56FD'] = {{7, 58}};
    pinyin.strokes[u'\u4E2D'] = 0x3555;
    write_mode_seed(dir, "pinyin", 0, kvtest::build_chinese_image(pinyin).bytes);
    pinyin.struct_version = "5.009";
    pinyin.fixed_phrases = {u"\u4E2D\u56FD"};
    write_mode_seed(dir, "pinyin_fixed", 4, kvtest::build_chinese_image(pinyin).bytes);
    kvtest::ChineseImageSpec zhuyin = kvtest::zhuyin_spec();
    zhuyin.phrases = {{u"\u4E2D", {15, 177}, 9}};
    write_mode_seed(dir, "zhuyin", 1, kvtest::build_chinese_image(zhuyin).bytes);
    kvtest::BigramSpec bigram;
    bigram.word_classes = {{3, {1, 2}}};
    bigram.class_table = {{0, 0}};
    bigram.unigrams = {1};
    bigram.backoffs = {2};
    bigram.bigrams = {3};
    write_mode_seed(dir, "bigram", 2, kvtest::build_bigram_image(bigram));
    return 0;
}
