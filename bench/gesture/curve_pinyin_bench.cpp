// A whole pinyin gesture search and its first page, over pinyin gesture images of the 10,000
// highest-weighted phrases of the system's luna pinyin data and of all its phrases, each phrase
// indexed by its reading and its initials: 1,000 noisy 100-point traces of the shared
// benchmark's pinyin words. Prints the median and 99th percentile per search and how often the
// traced word comes first. `--fixed N small|large` runs the first N traces once for
// instruction counts under callgrind (--toggle-collect=fixed_search).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_reading.h"
#include "gesture/curve_pinyin.h"
#include "gesture/nerith_curve.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/rime_data.h"
#include "support/dictionary/image_fixture.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_index_builder.h"
#include "support/gesture/curve_trace_builder.h"

namespace {

const char* kPinyinWords = "../shared/bench/pinyin-words.txt";
constexpr int kTracePoints = 100;
constexpr int kTraceNoise = 6;
constexpr size_t kTraces = 1000;
constexpr size_t kSmall = 10000;
constexpr int kReadingRoom = 128;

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

// A pinyin image with its gesture word index (each phrase node by its reading and, of two to
// four syllables, by its initials) and the qwerty configuration, joined in an owner.
class PinyinGestureImage {
public:
    explicit PinyinGestureImage(const kvtest::ChineseImageSpec& plan)
        : built_(kvtest::build_chinese_image(plan)),
          config_(kvtest::qwerty_config_image()),
          loaded_(config_) {
        opened_ = std::make_unique<kvtest::OpenedChineseImage>(built_.bytes, 1, "5.008");
        if (opened_->load_result() != 0) return;
        std::vector<kvtest::PinyinIndexEntry> entries;
        std::set<uint32_t> seen;
        for (const kvtest::PhraseSpec& phrase : plan.phrases) {
            const auto at = built_.nodes.find(phrase.path);
            if (at == built_.nodes.end() || !seen.insert(at->second).second) continue;
            add_entries(at->second, &entries);
        }
        nodes_ = seen.size();
        index_ = kvtest::pinyin_index_bytes(loaded_.layout(), entries);
        config_file_ = kvtest::memory_record(config_.data(), static_cast<uint32_t>(config_.size()),
                                             VQ_MEMORY_HOST, VQ_GestureConfigFile);
        index_file_ = kvtest::memory_record(index_.data(), static_cast<uint32_t>(index_.size()),
                                            VQ_MEMORY_HOST, VQ_GestureIndexFile);
        handle_.dictionary_type = VQ_DICTIONARY_TYPE_PINYIN;
        owner_.handle = &handle_;
        owner_.pinyin_context = opened_->context();
        owner_.pinyin_store = opened_->store();
        dictionary_file* files[2] = {&config_file_, &index_file_};
        owner_.context = nerith_curve_init(&owner_, files, 2);
    }
    ~PinyinGestureImage() { nerith_curve_deinit(owner_.context); }

    bool ok() const { return owner_.context != nullptr; }
    curve_owner* owner() { return &owner_; }
    const curve_layout* layout() const { return owner_.context->current_layout; }
    size_t nodes() const { return nodes_; }

private:
    void add_entries(uint32_t node, std::vector<kvtest::PinyinIndexEntry>* entries) {
        vqunicode_t reading[kReadingRoom];
        if (ncd_getpy_by_pos(opened_->context(), opened_->store(), node, reading, kReadingRoom,
                             1) <= 0)
            return;
        entries->push_back({node, ascii(reading)});
        vqunicode_t list[CURVE_JIANPIN_ROOM];
        const int n =
            generate_jianpin(reading, curve_syllable_count(reading), list, CURVE_JIANPIN_ROOM);
        const vqunicode_t* a = list;
        for (int i = 0; i < n; ++i) {
            entries->push_back({node, ascii(a), true});
            while (*a != 0) ++a;
            ++a;
        }
    }
    static std::string ascii(const vqunicode_t* s) {
        std::string out;
        for (; *s != 0; ++s) out.push_back(static_cast<char>(*s));
        return out;
    }

    kvtest::BuiltChineseImage built_;
    std::unique_ptr<kvtest::OpenedChineseImage> opened_;
    std::vector<uint8_t> config_;
    kvtest::LoadedCurveConfig loaded_;
    std::vector<uint8_t> index_;
    dictionary_file config_file_{};
    dictionary_file index_file_{};
    dictionary_handle handle_{};
    curve_owner owner_{};
    size_t nodes_ = 0;
};

std::vector<std::vector<curve_trace_point>> traces(const curve_layout* layout,
                                                   const std::vector<BenchWord>& words) {
    std::mt19937 random(31);
    std::vector<std::vector<curve_trace_point>> out;
    for (size_t i = 0; out.size() < kTraces; ++i) {
        const std::vector<vqunicode_t> units = kvtest::curve_units(words[i % words.size()].keys);
        std::vector<curve_point> t = kvtest::curve_noisy_word_trace(
            layout, units.data(), kTracePoints, kTraceNoise, &random);
        std::vector<curve_trace_point> points;
        for (const curve_point& p : t) points.push_back({p.x, p.y});
        out.push_back(points);
    }
    return out;
}

result_item g_items[30];

int search(curve_owner* owner, const std::vector<curve_trace_point>& trace) {
    curve_input input{};
    input.points = trace.data();
    input.point_count = static_cast<uint32_t>(trace.size());
    input.request_size = 30;
    result_page page{};
    page.items = g_items;
    nerith_curve_search(owner, &input, &page);
    return page.count;
}

void measure(const char* name, PinyinGestureImage& image, const std::vector<BenchWord>& words) {
    const auto all = traces(image.layout(), words);
    std::vector<double> ms;
    int first = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int n = search(image.owner(), all[i]);
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        const std::u16string top =
            n > 0 ? std::u16string(reinterpret_cast<const char16_t*>(g_items[0].item.word))
                  : std::u16string();
        if (top == words[i % words.size()].word) ++first;
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "%s (%zu nodes): %zu traces, median %.3f ms, p99 %.3f ms, max %.3f ms, "
        "traced word first %d\n",
        name, image.nodes(), ms.size(), ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(),
        first);
}

}  // namespace

extern "C" __attribute__((noinline)) int64_t fixed_search(
    curve_owner* owner, const std::vector<curve_trace_point>* trace) {
    return search(owner, *trace);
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
        PinyinGestureImage image(limited(luna, large ? 0 : kSmall, words));
        if (!image.ok()) return 1;
        const auto all = traces(image.layout(), words);
        int64_t total = 0;
        for (size_t i = 0; i < n && i < all.size(); ++i)
            total += fixed_search(image.owner(), &all[i]);
        std::printf("%zu searches, %lld items\n", n, static_cast<long long>(total));
        return 0;
    }
    {
        PinyinGestureImage small(limited(luna, kSmall, words));
        if (!small.ok()) return 1;
        measure("10,000 phrases", small, words);
    }
    PinyinGestureImage large(luna);
    if (!large.ok()) return 1;
    measure("all phrases", large, words);
    return 0;
}
