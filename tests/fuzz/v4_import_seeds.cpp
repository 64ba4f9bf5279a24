// Writes the seed corpus of the version-4 import fuzzer: a word list and a Chinese tree from the
// test builder, each behind the byte that chooses the importer (even western, odd Chinese).
#include <cstdio>
#include <string>
#include <vector>

#include "support/dictionary/v4_user_fixture.h"

static void write(const std::string& path, uint8_t kind, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    fwrite(&kind, 1, 1, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string text = "hello\nkey word\r\ncaf\xc3\xa9 more tokens\n\nlast";
    write(dir + "/western", 0, std::vector<uint8_t>(text.begin(), text.end()));
    kvtest::V4Node root;
    kvtest::V4Node one;
    one.words = {u"\u4e2d", u"\u6587"};
    kvtest::V4Node two;
    two.words = {u"\u4e2d\u6587"};
    one.children.push_back(two);
    root.children.push_back(one);
    write(dir + "/chinese", 1, kvtest::v4_chinese_tree(root));
    write(dir + "/chinese_deep", 1, kvtest::v4_chinese_tree(kvtest::v4_deep_chain(6, u'\u4e00')));
    return 0;
}
