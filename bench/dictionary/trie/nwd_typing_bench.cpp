// Typing English into the western dictionary: the 1,000 benchmark words letter by letter, a
// search and the first page (30 items) after every key, on the image the tool builds from
// wamerican-large. The dictionary part of the keystroke path only (no JNI, no pipeline).
//
//   nwd_typing_bench                 Google Benchmark figures, median and p99 per key as counters
//   nwd_typing_bench --once          every word typed once, for valgrind --tool=callgrind
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> bench_words() {
    std::ifstream in(KV_BENCH_WORDS);
    std::vector<std::string> words;
    std::string word, count;
    while (in >> word >> count) words.push_back(word);
    return words;
}

struct Typist {
    Typist()
        : files{read_file(KV_ENGLISH_DIR "/w_en.rom"), read_file(KV_ENGLISH_DIR "/w_en.ram"), {}},
          dict(files),
          words(bench_words()),
          page(VQ_DEFAULT_REQUEST_SIZE) {
        ok = !files.rom.empty() && dict.open() != nullptr && !words.empty();
    }
    // Types one word; the time of each key goes to `times` when given.
    void type(const std::string& word, std::vector<double>* times) {
        for (size_t n = 1; n <= word.size(); ++n) {
            dictionary_input in = kvtest::typed_input(word.substr(0, n), &keys,
                                                      NWD_OPTION_CORRECTION, VQ_DEFAULT_REQUEST_SIZE);
            const auto start = std::chrono::steady_clock::now();
            VQ_SearchDictionary(dict.handle(), &in, &page.page);
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(page.page.count);
            if (times != nullptr) times->push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    kvtest::WesternFiles files;
    kvtest::WesternDictionary dict;
    std::vector<std::string> words;
    kvtest::TypedKeys keys;
    kvtest::Page page;
    bool ok = false;
};

void BM_TypeBenchmarkWords(benchmark::State& state) {
    Typist typist;
    if (!typist.ok) {
        state.SkipWithError("no English image: run the english_dictionary_build test first");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (const std::string& w : typist.words) typist.type(w, &times);
    }
    std::sort(times.begin(), times.end());
    state.counters["keys"] = static_cast<double>(times.size());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[times.size() * 99 / 100];
}
BENCHMARK(BM_TypeBenchmarkWords)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--once") == 0) {
        Typist typist;
        if (!typist.ok) return 1;
        size_t keys = 0;
        for (const std::string& w : typist.words) {
            typist.type(w, nullptr);
            keys += w.size();
        }
        printf("%zu keys\n", keys);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
