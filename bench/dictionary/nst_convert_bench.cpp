// Simplified-to-traditional conversion over a table built from OpenCC's character and phrase
// data (about 50,000 pairs): whole words found by the halving search, and words the table does
// not know, which convert character by character; the table as a memory image and as a stream
// read through the page cache.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dictionary/nst_table.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"
#include "support/dictionary/st_image_fixture.h"

namespace {

// Times simp_trad_convert in four pairings: a memory or a stream image, with words the table holds
// or words put together from its characters. The fixture is built once, on first use, and shared,
// so each pairing draws on the same image and word lists. run opens its own table over a private
// copy of the image, cycles through the chosen list and closes the table before the copy goes
// away.
constexpr size_t kWords = 4096;

struct Fixture {
    Fixture() {
        pairs = kvtest::read_opencc_pairs(KV_OPENCC_TEXT_DIR "/STCharacters.txt");
        std::vector<kvtest::StPair> phrases =
            kvtest::read_opencc_pairs(KV_OPENCC_TEXT_DIR "/STPhrases.txt");
        pairs.insert(pairs.end(), phrases.begin(), phrases.end());
        image = kvtest::st_image(pairs, {});

        // A fixed seed with a plain modulo draws the same words on every run over the same data,
        // so timings can be compared.
        std::mt19937 random(7);
        std::vector<std::u16string> known;
        std::vector<char16_t> characters;
        for (const kvtest::StPair& pair : pairs) {
            // Pairs whose sides differ in length still go into the image, but are not drawn as
            // test words.
            if (pair.source.size() != pair.target.size()) continue;
            if (pair.source.size() >= 2 && pair.source.size() <= 4) known.push_back(pair.source);
            if (pair.source.size() == 1) characters.push_back(pair.source[0]);
        }
        // Without any phrase of two to four characters the loop does not run, which avoids a
        // modulo by zero and leaves found_words empty; run takes that as missing data.
        for (size_t i = 0; i < kWords && !known.empty(); ++i) {
            found_words.push_back(known[random() % known.size()]);
            // Three characters of the table in an order no phrase has, as often typed.
            std::u16string unknown;
            for (int k = 0; k < 3; ++k) unknown.push_back(characters[random() % characters.size()]);
            unknown_words.push_back(unknown);
        }
    }
    std::vector<kvtest::StPair> pairs;
    std::vector<uint8_t> image;
    std::vector<std::u16string> found_words;
    std::vector<std::u16string> unknown_words;
};

const Fixture& fixture() {
    static const Fixture instance;
    return instance;
}

void run(benchmark::State& state, bool stream, bool found) {
    const Fixture& f = fixture();
    if (f.found_words.empty()) {
        state.SkipWithError("no OpenCC data");
        return;
    }
    // This copy and host below are declared at function scope because the file record is made from
    // their addresses and the table is used until the end of the function.
    std::vector<uint8_t> bytes = f.image;
    std::unique_ptr<kvtest::MemoryHostFile> host;
    dictionary_file file;
    if (stream) {
        host = std::make_unique<kvtest::MemoryHostFile>(bytes, 1);
        file = kvtest::stream_record(host.get());
    } else {
        file = kvtest::memory_record(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                     VQ_MEMORY_HOST);
    }
    nst_table* table = nst_init(&file);
    std::vector<result_item> items(30);
    result_page page = {};
    page.items = items.data();
    const std::vector<std::u16string>& words = found ? f.found_words : f.unknown_words;
    // The words are widened to the module's unit type before the loop, so that this is not timed.
    // They carry no terminating zero; the length is passed with each call.
    std::vector<std::vector<vqunicode_t>> units;
    for (const std::u16string& word : words) units.emplace_back(word.begin(), word.end());
    size_t i = 0;
    for (auto _ : state) {
        const std::vector<vqunicode_t>& word = units[i++ % units.size()];
        // The 30 is the size of items, the page's storage; the two must be changed together.
        int result =
            simp_trad_convert(table, word.data(), &page, static_cast<int32_t>(word.size()), 30, 0);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(page.count);
    }
    // host->reads counts from the creation of host, so any reads made while opening the table are
    // spread over the iterations as well.
    if (host)
        state.counters["host_reads_per_word"] = benchmark::Counter(
            static_cast<double>(host->reads) / static_cast<double>(state.iterations()));
    // Must come before the function returns, while bytes and host still exist.
    nst_deinit(table);
}

void BM_WholeWord_Memory(benchmark::State& state) {
    run(state, false, true);
}
void BM_WholeWord_StreamPaged(benchmark::State& state) {
    run(state, true, true);
}
void BM_ByCharacter_Memory(benchmark::State& state) {
    run(state, false, false);
}
void BM_ByCharacter_StreamPaged(benchmark::State& state) {
    run(state, true, false);
}

BENCHMARK(BM_WholeWord_Memory);
BENCHMARK(BM_WholeWord_StreamPaged);
BENCHMARK(BM_ByCharacter_Memory);
BENCHMARK(BM_ByCharacter_StreamPaged);

}  // namespace

BENCHMARK_MAIN();
