/*
 * Reads the word list once, gives each word a made-up priority, and packs the words into two trie
 * images that differ in sibling order. Look-up queries and typed prefixes then come from one
 * shuffle of the same words with a fixed seed, so runs built with the same standard library
 * measure the same data.
 */
#include "wd_image_bench_fixture.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>

namespace kvbench {

const char* const kWordList = "/usr/share/dict/american-english-large";

bool load_word_list(WordListFixture* f, size_t prefixes_per_length) {
    std::ifstream in(kWordList);
    if (!in) return false;
    std::string line;
    std::vector<kvtest::WordEntry> entries;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        f->list_bytes += line.size() + 1;
        f->words.push_back(line);
        // A priority of our choosing: shorter words rank higher, spread by a hash.
        const uint32_t priority = static_cast<uint32_t>(
            (std::hash<std::string>()(line) % 64) + 192 - 8 * std::min<size_t>(line.size(), 24));
        // The sum lies between 0 and 247, so the mask changes nothing: a 5-byte word gets 152 to
        // 215, and one of 24 bytes or more gets 0 to 63.
        entries.push_back({line, priority & 0xFF});
    }
    kvtest::BuildOptions options;
    options.largest_first = true;
    f->built = kvtest::build_image(entries, options);
    f->image = std::make_unique<kvtest::OpenImage>(
        f->built.image, std::vector<std::vector<uint8_t>>{f->built.values});
    f->built_letter_order = kvtest::build_image(entries);
    f->image_letter_order = std::make_unique<kvtest::OpenImage>(
        f->built_letter_order.image,
        std::vector<std::vector<uint8_t>>{f->built_letter_order.values});
    if (f->image->get() == nullptr || f->image_letter_order->get() == nullptr) return false;

    std::mt19937 rng(12345);
    f->queries = f->words;
    std::shuffle(f->queries.begin(), f->queries.end(), rng);
    f->queries.resize(20000);
    for (const std::string& w : f->queries) {
        // A word gives one prefix for each length it reaches, so "cat" feeds lengths 1 to 3.
        // Repeats are kept.
        for (size_t n = 1; n <= 8 && n <= w.size(); ++n) {
            bool ascii = true;
            for (size_t i = 0; i < n; ++i) ascii = ascii && static_cast<unsigned char>(w[i]) < 0x80;
            if (ascii && f->prefixes[n].size() < prefixes_per_length)
                f->prefixes[n].push_back(w.substr(0, n));
        }
    }
    return true;
}

}  // namespace kvbench
