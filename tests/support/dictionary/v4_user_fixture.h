// Builder of version-4 Chinese user dictionary trees: nodes at depth d hold words of d units,
// children lie one level deeper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct V4Node {
    std::vector<std::u16string> words;
    std::vector<V4Node> children;
};

// The size field, then the root node at offset 4, then each node's word records and its
// children depth first. Every node and record gets its own bytes.
std::vector<uint8_t> v4_chinese_tree(const V4Node& root);

// A chain of `levels` nodes below the root, each holding `word_unit` repeated to its depth.
V4Node v4_deep_chain(int levels, char16_t word_unit);

}  // namespace kvtest
