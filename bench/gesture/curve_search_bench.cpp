// A whole gesture search and its first page, over western gesture images of 10,000 and of all
// words of Debian's large American word list: 1,000 noisy 100-point traces of the shared
// benchmark's English words. Prints the median and 99th percentile per search and how often
// the traced word comes first. `--fixed N` runs the first N traces once over the chosen image
// ("small" or "large", the second argument) for instruction counts under callgrind
// (--toggle-collect=fixed_search); the stages show as the callees of curve_search_result.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "curve_bench_support.h"
#include "gesture/nerith_curve.h"
#include "support/gesture/curve_trace_builder.h"
#include "support/gesture/gesture_dictionary.h"

namespace {

const char* kWordList = "/usr/share/dict/american-english-large";
const char* kEnglishWords = "../shared/bench/english-words.txt";
constexpr size_t kSmall = 10000;

struct Words {
    std::vector<std::string> english;  // by frequency
    std::vector<std::string> all;
};

bool load(Words* w, const char* english_path) {
    std::ifstream all(kWordList), english(english_path);
    if (!all || !english) return false;
    for (std::string line; std::getline(all, line);) w->all.push_back(line);
    for (std::string line; std::getline(english, line);) {
        std::istringstream in(line);
        std::string word;
        if (in >> word) w->english.push_back(word);
    }
    return !w->all.empty() && !w->english.empty();
}

// The English words ranked 7 down to 4, every other word 2.
std::vector<kvtest::WordEntry> entries(const Words& w, size_t limit) {
    std::map<std::string, uint32_t> priority;
    for (size_t i = 0; i < w.english.size(); ++i)
        priority.emplace(w.english[i], static_cast<uint32_t>(7 - (i * 4) / w.english.size()));
    std::vector<kvtest::WordEntry> out;
    std::set<std::string> taken;
    for (const std::string& e : w.english) {
        out.push_back({e, priority[e]});
        taken.insert(e);
    }
    std::vector<std::string> rest = w.all;
    std::mt19937 random(30);
    std::shuffle(rest.begin(), rest.end(), random);
    for (const std::string& word : rest) {
        if (out.size() >= limit) break;
        if (taken.insert(word).second) out.push_back({word, 2});
    }
    return out;
}

void measure(const char* name, kvtest::GestureDictionary& dict, const Words& w) {
    kvbench::curve_bench_measure(name, dict.owner(),
                                 kvbench::curve_noisy_traces(dict.layout(), w.english), 1,
                                 [&](size_t i, const result_item* items, int n) {
                                     std::string top;
                                     for (int k = 0; n > 0 && items[0].item.word[k] != 0; ++k)
                                         top.push_back(static_cast<char>(items[0].item.word[k]));
                                     return top == w.english[i % w.english.size()];
                                 });
}

}  // namespace

extern "C" __attribute__((noinline)) int64_t fixed_search(curve_owner* owner,
                                                          const kvbench::CurveTrace* trace) {
    result_item items[kvbench::kCurvePageSize];
    return kvbench::curve_bench_search(owner, *trace, 1, items);
}

int main(int argc, char** argv) {
    const char* english = std::getenv("KV_ENGLISH_WORDS") != nullptr
                              ? std::getenv("KV_ENGLISH_WORDS")
                              : kEnglishWords;
    Words w;
    if (!load(&w, english)) {
        std::printf("word lists missing (%s, %s): nothing measured\n", kWordList, english);
        return 0;
    }
    if (argc > 2 && std::strcmp(argv[1], "--fixed") == 0) {
        const size_t n = static_cast<size_t>(std::atoi(argv[2]));
        const bool large = argc > 3 && std::strcmp(argv[3], "large") == 0;
        kvtest::GestureDictionary dict(
            entries(w, large ? w.all.size() + w.english.size() : kSmall));
        if (!dict.ok()) return 1;
        const auto all = kvbench::curve_noisy_traces(dict.layout(), w.english);
        int64_t total = 0;
        for (size_t i = 0; i < n && i < all.size(); ++i)
            total += fixed_search(dict.owner(), &all[i]);
        std::printf("%zu searches, %lld items\n", n, static_cast<long long>(total));
        return 0;
    }
    {
        kvtest::GestureDictionary small(entries(w, kSmall));
        if (!small.ok()) return 1;
        measure("10,000 words", small, w);
    }
    kvtest::GestureDictionary large(entries(w, w.all.size() + w.english.size()));
    if (!large.ok()) return 1;
    std::printf("large image: %zu words\n", large.words_by_dn().size());
    measure("all words", large, w);
    return 0;
}
