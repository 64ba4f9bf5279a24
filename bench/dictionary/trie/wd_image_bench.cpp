// The western-type image over Debian's large American word list: exact dn look-ups beside the
// same look-ups in marisa-trie, and tolerant prefix searches of 1 to 8 letters.
#include <benchmark/benchmark.h>
#include <marisa.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "wd_image_bench_fixture.h"

namespace {

// Times three operations of the trie image: finding a word's dn, getting the word back from a dn,
// and searching from a typed prefix. marisa-trie, built from the same words, answers the same
// exact queries for comparison. main loads one fixture, publishes it through g_fixture and only
// then starts the benchmarks, which read it without changing it. Each benchmark steps through its
// queries, prefixes or numbers in a fixed order, so runs over the same data do the same work.
struct Fixture : kvbench::WordListFixture {
    marisa::Trie marisa;
};

// Null until main sets it. The benchmarks use it unchecked, so it must be set before they run; it
// points to a local of main that outlives them.
Fixture* g_fixture = nullptr;

// The marisa trie is built from f->words, so the word list has to be loaded first. When that
// fails, the trie stays unbuilt and main runs nothing.
bool load(Fixture* f) {
    if (!kvbench::load_word_list(f, 2000)) return false;
    marisa::Keyset keyset;
    for (const std::string& w : f->words) keyset.push_back(w.c_str(), w.size());
    f->marisa.build(keyset);
    return true;
}

void BM_WdDnOfWord(benchmark::State& state) {
    const Fixture& f = *g_fixture;
    wd_image* image = state.range(0) ? f.image->get() : f.image_letter_order->get();
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const int32_t dn = wd_dn_of_word(image, f.queries[i].c_str());
        // A negative dn means the word was not found; a found_ratio of 1 shows that every query
        // hit.
        found += dn >= 0;
        benchmark::DoNotOptimize(dn);
        if (++i == f.queries.size()) i = 0;
    }
    state.counters["found_ratio"] = static_cast<double>(found) / state.iterations();
}
// Argument 1: the image with larger sibling subtrees first; 0: siblings in letter order.
BENCHMARK(BM_WdDnOfWord)->Arg(1)->Arg(0);

void BM_MarisaLookup(benchmark::State& state) {
    const Fixture& f = *g_fixture;
    // Created outside the loop, so that only setting the query and looking it up are timed.
    marisa::Agent agent;
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        agent.set_query(f.queries[i].c_str(), f.queries[i].size());
        const bool hit = f.marisa.lookup(agent);
        found += hit;
        benchmark::DoNotOptimize(hit);
        if (++i == f.queries.size()) i = 0;
    }
    state.counters["found_ratio"] = static_cast<double>(found) / state.iterations();
}
BENCHMARK(BM_MarisaLookup);

void BM_WdGetWord(benchmark::State& state) {
    const Fixture& f = *g_fixture;
    const uint32_t words = static_cast<uint32_t>(f.built.words_by_dn.size());
    uint32_t dn = 0;
    char text[128];
    for (auto _ : state) {
        benchmark::DoNotOptimize(wd_get_word(f.image->get(), dn, text, sizeof(text)));
        // Jumps about the image instead of reading neighbours. With 100000 words it goes 0, 7919
        // and on to 95028, then wraps to 2947. As 7919 is prime, every dn is visited before one
        // repeats, unless the word count is a multiple of it.
        dn = (dn + 7919) % words;
    }
}
BENCHMARK(BM_WdGetWord);

// One tolerant search of a typed prefix: corrections at the given level, completions up to two
// letters beyond it, a new input each time (no frontier to continue from).
void BM_WdSearchPrefix(benchmark::State& state) {
    const Fixture& f = *g_fixture;
    const size_t n = static_cast<size_t>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    const std::vector<std::string>& prefixes = f.prefixes[n];
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    // Eight slots match the longest prefix in the arguments below. The choices point into this
    // vector, so it must not be resized during the loop; a longer prefix needs more slots.
    std::vector<vqunicode_t> letters(8);
    wd_input input;
    memset(&input, 0, sizeof(input));
    input.correction_level = level;
    input.specials[0] = '\'';
    input.special_count = 1;
    size_t i = 0;
    uint32_t id = 1;
    int64_t results = 0;
    for (auto _ : state) {
        const std::string& p = prefixes[i];
        input.position_count = static_cast<int32_t>(p.size());
        for (size_t k = 0; k < p.size(); ++k) {
            // The cast keeps a byte above 127 positive: 0xE9 becomes 233 instead of being
            // sign-extended.
            letters[k] = static_cast<unsigned char>(p[k]);
            input.choices[k] = &letters[k];
            input.choice_counts[k] = 1;
        }
        // The first search gets id 2, and each later one the next number, so consecutive searches
        // never share an id even when the prefixes repeat.
        input.input_id = ++id;
        // The last two arguments run from the typed length to two more: 3 and 5 for a prefix of
        // three letters.
        wd_search(f.image->get(), &input, buffer, static_cast<int32_t>(n),
                  static_cast<int32_t>(n + 2));
        // The count is read before the buffer is emptied; emptying it each time keeps one search's
        // results out of the next one's count.
        results += buffer->count;
        nwd_candidate_buffer_empty(buffer);
        if (++i == prefixes.size()) i = 0;
    }
    state.counters["results"] = static_cast<double>(results) / state.iterations();
    nwd_candidate_buffer_deinit(buffer);
}
// Eight prefix lengths by two correction levels make 16 runs; the length also picks the list in
// f.prefixes.
BENCHMARK(BM_WdSearchPrefix)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Fixture fixture;
    if (!load(&fixture)) {
        fprintf(stderr, "%s is not installed or its image does not open: nothing to run\n",
                kvbench::kWordList);
        // A missing word list ends with status 0, so a machine without it does not report a
        // failure.
        return 0;
    }
    g_fixture = &fixture;
    fprintf(stderr,
            "words %zu, word list %zu bytes, trie image %zu bytes (+ %zu bytes of priorities), "
            "%u nodes, marisa-trie %zu bytes\n",
            fixture.words.size(), fixture.list_bytes, fixture.built.image.size(),
            fixture.built.values.size(), fixture.built.node_count, fixture.marisa.io_size());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
