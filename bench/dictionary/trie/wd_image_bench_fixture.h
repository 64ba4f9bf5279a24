// The word list both trie benchmarks run over: Debian's large American word list built into two
// western-type images (siblings with larger subtrees first, and in letter order), the look-up
// words shuffled, and typed prefixes of 1 to 8 letters taken from them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/trie/trie_image_builder.h"

namespace kvbench {

extern const char* const kWordList;

struct WordListFixture {
    std::vector<std::string> words;  // in file order
    size_t list_bytes = 0;
    kvtest::BuiltImage built;  // siblings with more words first
    std::unique_ptr<kvtest::OpenImage> image;
    kvtest::BuiltImage built_letter_order;  // siblings in letter order
    std::unique_ptr<kvtest::OpenImage> image_letter_order;
    std::vector<std::string> queries;      // 20,000 shuffled words
    std::vector<std::string> prefixes[9];  // by length, ASCII only
};

// False (with nothing printed) when the word list is not installed or an image fails to open.
bool load_word_list(WordListFixture* f, size_t prefixes_per_length);

}  // namespace kvbench
