// A whole pinyin gesture search and its first page, over pinyin gesture images of the 10,000
// highest-weighted phrases of the system's luna pinyin data and of all its phrases, each phrase
// indexed by its reading and its initials: 1,000 noisy 100-point traces of the shared
// benchmark's pinyin words. Prints the median and 99th percentile per search and how often the
// traced word comes first. `--fixed N small|large` runs the first N traces once for
// instruction counts under callgrind (--toggle-collect=fixed_search).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "curve_bench_support.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/rime_data.h"
#include "support/gesture/pinyin_gesture_image.h"

namespace {

const char* kPinyinWords = "../shared/bench/pinyin-words.txt";
constexpr size_t kSmall = 10000;

struct BenchWord {
    std::string keys;     // the pinyin as typed
    std::u16string word;  // as the image spells it
};

std::vector<BenchWord> load_words(const char* path) {
    std::vector<BenchWord> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string keys, word;
        if (fields >> keys >> word) out.push_back({keys, kvtest::utf16(word)});
    }
    return out;
}

// The phrases of the highest weights (all when limit is 0), the benchmark's words among them.
kvtest::ChineseImageSpec limited(kvtest::ChineseImageSpec plan, size_t limit,
                                 const std::vector<BenchWord>& words) {
    if (limit == 0 || plan.phrases.size() <= limit) return plan;
    std::set<std::u16string> wanted;
    for (const BenchWord& w : words) wanted.insert(w.word);
    std::vector<kvtest::PhraseSpec> phrases = plan.phrases;
    std::stable_sort(phrases.begin(), phrases.end(),
                     [&](const kvtest::PhraseSpec& a, const kvtest::PhraseSpec& b) {
                         const bool wa = wanted.count(a.text) != 0;
                         const bool wb = wanted.count(b.text) != 0;
                         if (wa != wb) return wa;
                         return a.priority > b.priority;
                     });
    phrases.resize(limit);
    plan.phrases = phrases;
    return plan;
}

// The image and its gesture index: each phrase node by its reading and its initials.
std::unique_ptr<kvtest::PinyinGestureImage> gesture_image(const kvtest::ChineseImageSpec& plan,
                                                          size_t* nodes) {
    const kvtest::BuiltChineseImage built = kvtest::build_chinese_image(plan);
    auto image = std::make_unique<kvtest::PinyinGestureImage>(built.bytes);
    std::set<uint32_t> phrase_nodes;
    for (const kvtest::PhraseSpec& phrase : plan.phrases) {
        const auto at = built.nodes.find(phrase.path);
        if (at != built.nodes.end()) phrase_nodes.insert(at->second);
    }
    *nodes = phrase_nodes.size();
    image->index(image->reading_entries(phrase_nodes));
    return image;
}

std::vector<std::string> keys_of(const std::vector<BenchWord>& words) {
    std::vector<std::string> keys;
    for (const BenchWord& w : words) keys.push_back(w.keys);
    return keys;
}

void measure(const char* name, const kvtest::ChineseImageSpec& plan,
             const std::vector<BenchWord>& words) {
    size_t nodes = 0;
    const auto image = gesture_image(plan, &nodes);
    if (!image->ok()) return;
    const std::string title = std::string(name) + " (" + std::to_string(nodes) + " nodes)";
    kvbench::curve_bench_measure(
        title.c_str(), image->owner(), kvbench::curve_noisy_traces(image->layout(), keys_of(words)),
        0, [&](size_t i, const result_item* items, int n) {
            return n > 0 && std::u16string(reinterpret_cast<const char16_t*>(items[0].item.word)) ==
                                words[i % words.size()].word;
        });
}

}  // namespace

extern "C" __attribute__((noinline)) int64_t fixed_search(curve_owner* owner,
                                                          const kvbench::CurveTrace* trace) {
    result_item items[kvbench::kCurvePageSize];
    return kvbench::curve_bench_search(owner, *trace, 0, items);
}

int main(int argc, char** argv) {
    const char* path =
        std::getenv("KV_PINYIN_WORDS") != nullptr ? std::getenv("KV_PINYIN_WORDS") : kPinyinWords;
    const std::vector<BenchWord> words = load_words(path);
    const std::string dir = kvtest::rime_data_dir();
    if (words.empty() || dir.empty()) {
        std::printf("pinyin words (%s) or rime data missing: nothing measured\n", path);
        return 0;
    }
    const kvtest::ChineseImageSpec luna = kvtest::luna_pinyin_spec(dir);
    if (argc > 2 && std::strcmp(argv[1], "--fixed") == 0) {
        const size_t n = static_cast<size_t>(std::atoi(argv[2]));
        const bool large = argc > 3 && std::strcmp(argv[3], "large") == 0;
        size_t nodes = 0;
        const auto image = gesture_image(limited(luna, large ? 0 : kSmall, words), &nodes);
        if (!image->ok()) return 1;
        const auto all = kvbench::curve_noisy_traces(image->layout(), keys_of(words));
        int64_t total = 0;
        for (size_t i = 0; i < n && i < all.size(); ++i)
            total += fixed_search(image->owner(), &all[i]);
        std::printf("%zu searches, %lld items\n", n, static_cast<long long>(total));
        return 0;
    }
    measure("10,000 phrases", limited(luna, kSmall, words), words);
    measure("all phrases", luna, words);
    return 0;
}
