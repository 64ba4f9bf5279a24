// The English dictionary the image tool builds from the system's word list and unigram counts,
// typed as the demo's qwerty surface types (each key its own letter, no others): the words a
// person means come on the first page.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EnglishDictionaryTest, TypedWordsOfferTheMeantWordOnTheFirstPage) {
    WesternFiles files;
    files.rom = read_file(KV_ENGLISH_DIR "/w_en.rom");
    files.ram = read_file(KV_ENGLISH_DIR "/w_en.ram");
    ASSERT_FALSE(files.rom.empty()) << "the image tool did not run";
    WesternDictionary dict(files);
    ASSERT_NE(dict.open(), nullptr);
    TypedKeys keys;
    struct Row {
        const char* typed;
        const char* meant;
    };
    const Row rows[] = {{"helo", "hello"}, {"hello", "hello"}, {"wrld", "world"},
                        {"thnks", "thanks"}, {"the", "the"},   {"dogs", "dog's"}};
    for (const Row& row : rows) {
        Page page;
        dictionary_input in = typed_input(row.typed, &keys, NWD_OPTION_CORRECTION, VQ_DEFAULT_REQUEST_SIZE);
        ASSERT_EQ(VQ_SearchDictionary(dict.handle(), &in, &page.page), 0);
        const std::vector<std::string> words = page.words();
        EXPECT_NE(std::find(words.begin(), words.end(), row.meant), words.end())
            << row.typed << " -> " << ::testing::PrintToString(words);
    }
}

}  // namespace
}  // namespace kvtest
