/*
 * Checks that words and dns convert into each other, and that the word list and sorting helpers
 * respect their buffers and order. Images are built from word lists, apart from one trie assembled
 * from nodes, and are opened either in memory or as a stream. Expected results come from
 * words_by_dn, which the builder fills, because dns follow the trie's order and not the order of
 * the input list. Lookups that find nothing must return -1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "tests/support/trie/trie_image_builder.h"

namespace {

using kvtest::BuildOptions;
using kvtest::BuiltImage;
using kvtest::OpenImage;
using kvtest::WordEntry;

// The list mixes shared prefixes, words that are prefixes of others, punctuation and UTF-8 letters
// of two and three bytes. A hex escape takes in every hex digit after it, so a letter from a to f
// cannot directly follow one inside the same literal; the v after \xaf is fine.
std::vector<WordEntry> sample_words() {
    return {{"a", 10},           {"an", 20},           {"and", 30},   {"ant", 5},
            {"apple", 40},       {"apply", 41},        {"b", 1},      {"ban", 2},
            {"banana", 3},       {"band", 4},          {"zebra", 7},  {"it's", 9},
            {"caf\xc3\xa9", 11}, {"na\xc3\xafve", 12}, {"km#KM", 13}, {"\xe2\x82\xac", 14}};
}

// (byte mode, larger sibling subtrees first)
class RoundTrip : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(RoundTrip, EveryWordAndItsDnAgree) {
    BuildOptions options;
    // Both options vary independently, giving four images of the same words. The order of siblings
    // can change the dns, so the loop takes its words from words_by_dn.
    options.byte_mode = std::get<0>(GetParam());
    options.largest_first = std::get<1>(GetParam());
    BuiltImage built = kvtest::build_image(sample_words(), options);
    OpenImage image(built.image, {built.values}, 32, 8);
    ASSERT_NE(image.get(), nullptr);
    for (size_t dn = 0; dn < built.words_by_dn.size(); ++dn) {
        const std::string& word = built.words_by_dn[dn];
        EXPECT_EQ(wd_dn_of_word(image.get(), word.c_str()), static_cast<int32_t>(dn)) << word;
        char text[64];
        ASSERT_EQ(wd_get_word(image.get(), static_cast<uint32_t>(dn), text, sizeof(text)), 0);
        EXPECT_EQ(std::string(text), word);
    }
    char text[64];
    EXPECT_EQ(wd_get_word(image.get(), static_cast<uint32_t>(built.words_by_dn.size()), text,
                          sizeof(text)),
              -1);
    EXPECT_EQ(wd_dn_of_word(image.get(), "ap"), -1);      // a prefix, not a word
    EXPECT_EQ(wd_dn_of_word(image.get(), "apples"), -1);  // runs past a leaf
    EXPECT_EQ(wd_dn_of_word(image.get(), "q"), -1);
}

INSTANTIATE_TEST_SUITE_P(ModesAndOrders, RoundTrip,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST(WdDnOfWord, AStreamImageReadsThroughThePageCache) {
    std::vector<WordEntry> words;
    // 7919 and 1000003 share no factor, so the 10000 words are all distinct, and the largest
    // product, 9999 * 7919, still fits an int. Values stay below 200 and so fit in 8 bits.
    for (int i = 0; i < 10000; ++i)
        words.push_back({"w" + std::to_string(i * 7919 % 1000003), static_cast<uint32_t>(i % 200)});
    BuiltImage built = kvtest::build_image(words);
    ASSERT_GT(built.image.size(), 80u * 256u);  // more pages than the cache holds
    OpenImage image(built.image, {built.values}, 32, 0, true);
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(image.get()->first.memory, nullptr);
    // Steps of 37 spread 271 lookups over the whole image, so pages have to be replaced along the
    // way.
    for (size_t dn = 0; dn < built.words_by_dn.size(); dn += 37) {
        const std::string& word = built.words_by_dn[dn];
        EXPECT_EQ(wd_dn_of_word(image.get(), word.c_str()), static_cast<int32_t>(dn)) << word;
        char text[64];
        ASSERT_EQ(wd_get_word(image.get(), static_cast<uint32_t>(dn), text, sizeof(text)), 0);
        EXPECT_EQ(std::string(text), word);
    }
}

TEST(WdDnOfWord, LetterOutsideTheAlphabetFindsNothing) {
    BuildOptions options;
    options.byte_mode = false;
    BuiltImage built = kvtest::build_image({{"abc", 1}, {"abd", 2}}, options);
    OpenImage image(built.image, {built.values});
    ASSERT_NE(image.get(), nullptr);
    // With byte mode off the alphabet is drawn from the words, and z is in neither of them. The
    // lookup must return -1 instead of taking z for some other letter.
    EXPECT_EQ(wd_dn_of_word(image.get(), "abz"), -1);
    EXPECT_EQ(wd_dn_of_word(image.get(), "abd"), 1);
}

// A root list longer than the open takes ahead: letters found beyond its reach, or nowhere,
// come out as the walk finds them.
TEST(WdDnOfWord, ARootListLongerThanTheIndexedPartIsWalkedToItsEnd) {
    const uint32_t leaves = 1200;
    std::vector<kvtest::PhysNode> nodes = {kvtest::PhysNode::letter_node(0, false, true)};
    // Every node but the last is a leaf with its sibling one node on and one word to skip, so leaf
    // i has dn i. The letter c sits at dn 3, near the front, and b closes the list at dn 1199.
    for (uint32_t i = 0; i + 1 < leaves; ++i)
        nodes.push_back(kvtest::PhysNode::letter_node(i == 3 ? 'c' : 'a', true, false, 1, 1));
    nodes.push_back(kvtest::PhysNode::letter_node('b', true, false));
    kvtest::RawImage raw;
    raw.tags = {std::string("fw8\x01", 4)};
    raw.first = kvtest::assemble_trie(nodes);
    OpenImage image(kvtest::write_image(raw), {std::vector<uint8_t>(leaves + 8, 0)});
    ASSERT_NE(image.get(), nullptr);
    ASSERT_NE(image.get()->first.memory, nullptr);
    // Many leaves carry the letter a, and the first of them must win. For "d" the whole list has
    // to be walked before the answer is -1, and "ab" fails because a is a leaf.
    EXPECT_EQ(wd_dn_of_word(image.get(), "a"), 0);
    EXPECT_EQ(wd_dn_of_word(image.get(), "c"), 3);
    EXPECT_EQ(wd_dn_of_word(image.get(), "b"), static_cast<int32_t>(leaves - 1));
    EXPECT_EQ(wd_dn_of_word(image.get(), "d"), -1);
    EXPECT_EQ(wd_dn_of_word(image.get(), "ab"), -1);
}

TEST(WdGetWord, CutsToTheBufferAndTerminates) {
    BuiltImage built = kvtest::build_image({{"hello", 1}});
    OpenImage image(built.image, {built.values});
    // The array starts without a zero byte, so the comparison holds just when the call writes one:
    // three letters and the terminator fill the four bytes.
    char text[4] = {'x', 'x', 'x', 'x'};
    ASSERT_EQ(wd_get_word(image.get(), 0, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "hel");
}

TEST(WdCurveSearch, WritesTheWantedWordsInOrder) {
    BuiltImage built = kvtest::build_image(sample_words());
    OpenImage image(built.image, {built.values});
    const uint32_t dns[] = {2, 5};
    char buffer[64];
    ASSERT_EQ(wd_curve_search(image.get(), dns, 2, buffer, sizeof(buffer)), 2);
    const std::string first(buffer);
    const std::string second(buffer + first.size() + 1);
    EXPECT_EQ(first, built.words_by_dn[2]);
    EXPECT_EQ(second, built.words_by_dn[5]);

    // Room for the first text and its zero byte only.
    const uint32_t tight = static_cast<uint32_t>(first.size() + 1 + second.size());
    // The size is one byte short of the second text's zero byte. A text that does not fit with its
    // terminator is not counted, so the call returns 1.
    EXPECT_EQ(wd_curve_search(image.get(), dns, 2, buffer, tight), 1);
}

TEST(WdCurveSearch, FetchesEveryWordOfTheImage) {
    BuiltImage built = kvtest::build_image(sample_words());
    OpenImage image(built.image, {built.values});
    std::vector<uint32_t> dns;
    for (uint32_t d = 0; d < built.words_by_dn.size(); ++d) dns.push_back(d);
    dns.push_back(3);  // out of order: fetched on its own
    std::vector<char> buffer(1024);
    const int32_t n = wd_curve_search(image.get(), dns.data(), static_cast<int32_t>(dns.size()),
                                      buffer.data(), static_cast<uint32_t>(buffer.size()));
    ASSERT_EQ(n, static_cast<int32_t>(dns.size()));
    // Texts lie back to back, each closed by a zero byte, so the next one starts at strlen(p) + 1.
    // The repeated dn 3 must come last, in the order requested.
    const char* p = buffer.data();
    for (uint32_t d : dns) {
        EXPECT_EQ(std::string(p), built.words_by_dn[d]);
        p += strlen(p) + 1;
    }
}

// The arguments are the sorted pointers themselves, not the addresses of their slots as with
// qsort. Comparing instead of subtracting avoids overflow for ints far apart.
int compare_ints(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y;
}

TEST(WdSortCandidates, SortsPointersByTheCallersOrder) {
    // The value 5 occurs three times, so the check below accepts equal neighbours. The sort moves
    // the pointers and leaves the ints where they are.
    std::vector<int> values = {5, 3, 9, 1, 5, 7, 2, 8, 0, 6, 4, 5};
    std::vector<void*> pointers;
    for (int& v : values) pointers.push_back(&v);
    wd_sort_candidates(static_cast<int32_t>(pointers.size()), pointers.data(), compare_ints);
    for (size_t i = 1; i < pointers.size(); ++i)
        EXPECT_LE(*static_cast<int*>(pointers[i - 1]), *static_cast<int*>(pointers[i]));
    // Sorted input, the quicksort's worst case for a first-element pivot, stays bounded.
    std::vector<int> many(5000);
    std::vector<void*> ptrs;
    // many has its full size before the addresses are taken; growing it in the loop could move the
    // ints and leave dangling pointers.
    for (int i = 0; i < 5000; ++i) {
        many[i] = i;
        ptrs.push_back(&many[i]);
    }
    wd_sort_candidates(5000, ptrs.data(), compare_ints);
    EXPECT_EQ(*static_cast<int*>(ptrs[4999]), 4999);
}

}  // namespace
