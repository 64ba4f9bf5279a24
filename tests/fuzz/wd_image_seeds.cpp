// Writes the seed corpus of the image fuzzer: real images from the test builder, in byte and
// alphabet mode, with jump nodes and with a second trie and its dn lists. The first byte of a
// seed chooses memory (even) or stream (odd) for the fuzzer, so the images are written at base
// 0 after no prefix and the fuzzer reads both ways from the same bytes.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/trie/trie_image_builder.h"

using kvfuzz::write_seed;

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::vector<kvtest::WordEntry> words = {
        {"a", 1},    {"an", 2},          {"and", 3},       {"the", 4},  {"then", 5},
        {"it's", 6}, {"caf\xc3\xa9", 7}, {"abc#Alpha", 8}, {"help", 9}, {"hello", 10}};
    kvtest::BuildOptions options;
    std::vector<uint8_t> bytes = kvtest::build_image(words, options).image;
    write_seed(dir, "byte_mode", bytes);
    bytes[0] |= 1;  // h0, which no reader uses: the same image over a stream
    write_seed(dir, "byte_mode_stream", bytes);
    options.byte_mode = false;
    write_seed(dir, "alphabet_mode", kvtest::build_image(words, options).image);
    options.byte_mode = true;
    options.largest_first = true;
    options.fields = {kvtest::FieldTag{'8', 1}, kvtest::FieldTag{'n', 2}};
    write_seed(dir, "two_fields", kvtest::build_image(words, options).image);

    using kvtest::PhysNode;
    auto L = [](char c, bool t, bool ch, uint32_t d = 0, uint32_t w = 0) {
        return PhysNode::letter_node(static_cast<uint8_t>(c), t, ch, d, w);
    };
    kvtest::RawImage jumps;
    jumps.tags = {std::string("fw8\x01", 4)};
    jumps.first = kvtest::assemble_trie(
        {L(0, false, true), L('a', false, true, 6, 3), L('b', false, true, 3, 2),
         L('x', true, false, 1, 1), L('y', true, false), L('c', false, true), L('m', true, false),
         L('q', false, true), PhysNode::jump_node(2, 4), L('n', true, false)});
    write_seed(dir, "jumps", kvtest::write_image(jumps));

    kvtest::RawImage linked;
    linked.tags = {std::string("fw8\x01", 4)};
    linked.first = kvtest::assemble_trie(kvtest::trie_nodes({"cat", "dog", "eel"}, {}));
    linked.has_second = true;
    linked.second = kvtest::assemble_trie(kvtest::trie_nodes(
        {std::string("feline\x03"), std::string("kitten\x02"), std::string("puppy\x02")}, {}));
    if (kvtest::build_dn_lists({{2, 1}, {1}, {0}}, &linked.dn_lists))
        write_seed(dir, "linked", kvtest::write_image(linked));
    return 0;
}
