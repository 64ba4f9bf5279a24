// The reference run of the pinyin keystroke benchmark: types the benchmark's words letter by
// letter through a rime session on the luna pinyin schema, reads the first candidate page after
// every key and commits the best candidate after each word, as the engine's run does through
// its natives. Prints keys, median and p99 time per key, the resident memory with the schema
// loaded and a hash of every page read. Under callgrind, collect inside type_key only.
//
//   rime_pinyin_keys <words file> <word count> <user data folder> [shared data folder]
#include <rime_api.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kPageSize = 10;

long rss_kb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// A benchmark line: the pinyin typed, the word meant, its weight.
struct Word {
    std::string keys;
    std::string text;
};

std::vector<Word> read_words(const std::string& path, size_t limit) {
    std::vector<Word> words;
    std::ifstream in(path);
    std::string line;
    while (words.size() < limit && std::getline(in, line)) {
        const size_t tab = line.find('\t');
        Word word{line.substr(0, tab), ""};
        if (tab != std::string::npos) word.text = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        if (!word.keys.empty()) words.push_back(word);
    }
    return words;
}

// FNV-1a over the page texts, so two runs can be seen to read the same pages.
void hash_text(uint64_t* hash, const char* text) {
    for (const char* p = text; *p != 0; ++p) {
        *hash = (*hash ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    }
    *hash = (*hash ^ 0xFF) * 1099511628211ull;
}

struct Run {
    std::vector<double> key_us;
    uint64_t hash = 1469598103934665603ull;
    size_t meant_first = 0;  // words whose meant text is the first candidate after the last key
};

// One key and the page read after it: what the callgrind run collects.
__attribute__((noinline)) void type_key(RimeApi* api, RimeSessionId session, char key,
                                         Run* run, std::string* first) {
    api->process_key(session, key, 0);
    RIME_STRUCT(RimeContext, context);
    first->clear();
    if (api->get_context(session, &context)) {
        const int n = std::min(context.menu.num_candidates, kPageSize);
        for (int i = 0; i < n; ++i) hash_text(&run->hash, context.menu.candidates[i].text);
        if (n > 0) *first = context.menu.candidates[0].text;
        api->free_context(&context);
    }
}

void type_words(RimeApi* api, RimeSessionId session, const std::vector<Word>& words, Run* run) {
    std::string first;
    for (const Word& word : words) {
        for (char key : word.keys) {
            const auto start = std::chrono::steady_clock::now();
            type_key(api, session, key, run, &first);
            run->key_us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        if (first == word.text) ++run->meant_first;
        // The best candidate is committed (and learned), which clears the composition.
        api->process_key(session, ' ', 0);
        RIME_STRUCT(RimeCommit, commit);
        if (api->get_commit(session, &commit)) api->free_commit(&commit);
    }
}

std::string summary(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double total = 0;
    for (double t : us) total += t;
    const size_t n = us.size();
    char out[160];
    std::snprintf(out, sizeof(out), "median %.1f, p99 %.1f, max %.1f, mean %.1f", us[n / 2],
                  us[std::min(n - 1, static_cast<size_t>(n * 0.99))], us[n - 1], total / n);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: rime_pinyin_keys <words file> <word count> <user data folder> "
                     "[shared data folder]\n";
        return 2;
    }
    const std::vector<Word> words = read_words(argv[1], std::stoul(argv[2]));
    if (words.empty()) {
        std::cerr << "no words in " << argv[1] << "\n";
        return 1;
    }
    const std::string user_dir = argv[3];
    const std::string shared_dir = argc > 4 ? argv[4] : "/usr/share/rime-data";
    std::filesystem::create_directories(user_dir);
    {
        // A page of ten, as the engine's run reads, and the one schema.
        std::ofstream custom(user_dir + "/default.custom.yaml");
        custom << "patch:\n  menu/page_size: " << kPageSize
               << "\n  schema_list:\n    - schema: luna_pinyin\n";
    }
    const long rss_start = rss_kb();
    RimeApi* api = rime_get_api();
    RIME_STRUCT(RimeTraits, traits);
    traits.shared_data_dir = shared_dir.c_str();
    traits.user_data_dir = user_dir.c_str();
    traits.distribution_name = "bench";
    traits.distribution_code_name = "bench";
    traits.distribution_version = "1";
    traits.app_name = "rime.bench";
    traits.min_log_level = 3;
    api->setup(&traits);
    api->initialize(&traits);
    if (api->start_maintenance(True)) api->join_maintenance_thread();
    RimeSessionId session = api->create_session();
    if (session == 0 || !api->select_schema(session, "luna_pinyin")) {
        std::cerr << "no luna_pinyin schema in " << shared_dir << "\n";
        api->finalize();
        return 1;
    }
    // The first key loads the dictionaries; it is typed and cleared before the timed run.
    api->process_key(session, 'a', 0);
    api->clear_composition(session);
    const long rss_loaded = rss_kb();

    Run run;
    type_words(api, session, words, &run);
    const long rss_after = rss_kb();
    std::printf("words %zu, keys %zu\n", words.size(), run.key_us.size());
    std::printf("per key us: %s\n", summary(run.key_us).c_str());
    std::printf("VmRSS kB: start %ld, schema loaded %ld (+%ld), after typing %ld (+%ld)\n", rss_start,
                rss_loaded, rss_loaded - rss_start, rss_after, rss_after - rss_start);
    std::printf("words whose first candidate is the word: %zu of %zu\n", run.meant_first,
                words.size());
    std::printf("pages hash %016llx\n", static_cast<unsigned long long>(run.hash));
    api->destroy_session(session);
    api->finalize();
    return 0;
}
