// The pinyin module alone over the luna image built from the system's rime data and an empty
// user image: the benchmark's words typed letter by letter, the first page searched after every
// key. Beside the timing, "--once" types the words once and prints the keys and a hash of every
// page (the fixed-query mode for callgrind: collect inside type_key). "--rom FILE" reads the
// image the tool build_pinyin_dictionary wrote instead of building it.
//
//   pinyin_module_typing_bench [--once] [--rom FILE] [words file] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "support/chinese/rime_data.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/trie/letter_input.h"

namespace {

// Replays typing against the pinyin module: each word is searched again for every added letter, so
// one pass makes as many searches as the words have letters. main picks the image source and the
// word list, then either runs type_all once and prints its hash, or lets Google Benchmark repeat
// type_all over one opened Typing. Typing owns the image bytes, the file records and the handle,
// so it must be opened before the first key and outlive the last search. The two path globals
// change only while main parses its arguments, before either mode opens anything.
constexpr uint32_t kPageSize = 10;
const char* g_words_path = "/work/shared/bench/pinyin-words.txt";
const char* g_rom_path = nullptr;

// Keeps the handle together with the memory it was opened on: open passes on the addresses of
// rom's bytes and of rom_file, so neither may be moved or resized while the handle is in use.
struct Typing {
    std::vector<std::string> words;
    std::vector<uint8_t> rom;
    dictionary_file rom_file = {};
    std::unique_ptr<kvtest::RamFile> user;
    dictionary_ops ops = {};
    dictionary_handle* handle = nullptr;
    result_item items[kPageSize] = {};

    // Returns false at the first thing missing. The handle is then still null, so the destructor
    // has nothing to close.
    bool open() {
        std::ifstream in(g_words_path);
        std::string line;
        while (std::getline(in, line)) {
            // A line without a tab is taken whole, since find then returns npos; "ni<TAB>x<TAB>5"
            // gives "ni".
            const std::string keys = line.substr(0, line.find('\t'));
            // At most 63 letters get through. type_key writes one input code per letter with no
            // check of its own, so this is where the length is bounded.
            if (!keys.empty() && keys.size() < 64) words.push_back(keys);
        }
        if (words.empty()) return false;
        if (g_rom_path != nullptr) {
            std::ifstream image(g_rom_path, std::ios::binary);
            rom.assign(std::istreambuf_iterator<char>(image), std::istreambuf_iterator<char>());
        } else {
            const std::string dir = kvtest::rime_data_dir();
            if (dir.empty()) return false;
            rom = kvtest::build_chinese_image(kvtest::luna_pinyin_spec(dir)).bytes;
        }
        if (rom.empty()) return false;
        rom_file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()), VQ_MEMORY_HOST,
                                         VQ_RomFile);
        std::vector<uint8_t> usr = kvtest::user_image(kvtest::store_part({}), 256 * 1024);
        const std::vector<uint8_t> header = kvtest::image_header("chs.usr", "5.008", "1.0");
        // Overwrites the first bytes in place and leaves the image's length as it was. It has to
        // come before RamFile is built from usr.
        std::copy(header.begin(), header.end(), usr.begin());
        user = std::make_unique<kvtest::RamFile>(kvtest::RamStorage::kHeap, usr);
        user->record()->role = VQ_UsrFile;
        ncd_build_ops(&ops);
        dictionary_file* files[] = {&rom_file, user->record()};
        handle = ops.initialize(files, 2);
        if (handle == nullptr) return false;
        // type_key searches through handle->ops, so the table must be in the handle before the
        // first key.
        handle->ops = ops;
        return true;
    }

    ~Typing() {
        // Runs before the members are destroyed, so the image bytes and the user file still exist
        // while the module closes.
        if (handle != nullptr) ops.deinitialize(handle);
    }
};

// FNV-1a over the page's texts.
void hash_page(uint64_t* hash, const result_page& page) {
    for (uint32_t i = 0; i < page.count; ++i) {
        // A null text adds only the separator below. The separator keeps the pages {"ab", "c"} and
        // {"a", "bc"} from hashing alike.
        for (const vqunicode_t* u = page.items[i].item.word; u != nullptr && *u != 0; ++u) {
            *hash = (*hash ^ *u) * 1099511628211ull;
        }
        *hash = (*hash ^ 0xFFFF) * 1099511628211ull;
    }
}

// Kept out of line so that callgrind has a function of this name to collect in. The input is
// zeroed and refilled on each call: typed = 3 of "nihao" sends n, i, h. The page is written into
// t->items, which the next key reuses, so it is hashed before returning.
__attribute__((noinline)) void type_key(Typing* t, const std::string& word, size_t typed,
                                        uint64_t* hash) {
    dictionary_input input = {};
    for (size_t i = 0; i < typed; ++i) input.input_codes[i] = static_cast<uint32_t>(word[i]);
    input.input_codes_size = static_cast<uint32_t>(typed);
    input.key_callback = kvtest::letter_callback;
    input.request_size = kPageSize;
    chinese_info info = {};
    input.chinese = &info;
    result_page page = {};
    page.items = t->items;
    t->handle->ops.search(t->handle, &input, &page);
    hash_page(hash, page);
}

// "nihao" makes five searches, from "n" to "nihao", and adds 5 to *keys. The count is added to,
// not reset, so it grows over repeated calls.
uint64_t type_all(Typing* t, size_t* keys) {
    uint64_t hash = 1469598103934665603ull;
    for (const std::string& word : t->words) {
        for (size_t typed = 1; typed <= word.size(); ++typed) type_key(t, word, typed, &hash);
        *keys += word.size();
    }
    return hash;
}

void BM_TypeThePinyinWords(benchmark::State& state) {
    Typing t;
    if (!t.open()) {
        state.SkipWithError("no image (rime data or --rom) or no words");
        return;
    }
    // Gathers the keys of all iterations; kIsRate then divides the total by the time, giving keys
    // per second. Opening the image happens before the loop and is not timed.
    size_t keys = 0;
    for (auto _ : state) benchmark::DoNotOptimize(type_all(&t, &keys));
    state.counters["keys"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TypeThePinyinWords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bool once = false;
    // Next free slot in argv. Arguments not consumed here are moved down for Google Benchmark:
    // "prog --once list.txt --benchmark_filter=x" leaves the program name and the filter, with
    // argc 2. kept never passes i, so no unread argument is overwritten.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--once") == 0) {
            once = true;
        } else if (std::strcmp(argv[i], "--rom") == 0 && i + 1 < argc) {
            g_rom_path = argv[++i];
        } else if (argv[i][0] != '-') {
            g_words_path = argv[i];
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (once) {
        Typing t;
        if (!t.open()) {
            std::fprintf(stderr, "no image (rime data or --rom) or no words in %s\n", g_words_path);
            return 1;
        }
        size_t keys = 0;
        const uint64_t hash = type_all(&t, &keys);
        std::printf("words %zu, keys %zu\npages hash %016llx\n", t.words.size(), keys,
                    static_cast<unsigned long long>(hash));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
