// Types the shared benchmark words once, key by key, for instruction counts: "pinyin" types
// their pinyin into the pinyin module over the luna pinyin image, "zhuyin" their terra readings
// in bopomofo (first tones marked) into the zhuyin module over the terra image; each with an
// empty user image. Run under
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect=kv_measure <this> <measure>
// and divide the instructions of kv_measure by the keys it reports.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "support/chinese/opened_chinese_module.h"
#include "support/chinese/rime_data.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"

namespace {

struct TypedWord {
    std::u16string word;
    std::u16string keys;
};

struct Measure {
    dictionary_handle* handle;
    const std::vector<TypedWord>* words;
};

// {pinyin, word} of each line "pinyin<TAB>word<TAB>count".
std::vector<std::pair<std::string, std::u16string>> read_words(const std::string& path,
                                                               size_t limit) {
    std::vector<std::pair<std::string, std::u16string>> out;
    std::ifstream in(path);
    std::string line;
    while (out.size() < limit && std::getline(in, line)) {
        std::istringstream fields(line);
        std::string pinyin, word;
        if (std::getline(fields, pinyin, '\t') && std::getline(fields, word, '\t')) {
            out.push_back({pinyin, kvtest::utf16(word)});
        }
    }
    return out;
}

}  // namespace

// The measured part: every prefix of every word searched, a first page of ten each. The count
// of words found on the page of their whole keys.
extern "C" __attribute__((noinline)) int64_t kv_measure(const Measure* m) {
    int64_t found = 0;
    std::vector<result_item> items(10);
    for (const TypedWord& w : *m->words) {
        dictionary_input input = {};
        input.key_callback = kvtest::one_letter_key;
        input.request_size = 10;
        chinese_info info = {};
        input.chinese = &info;
        result_page page = {};
        for (char16_t key : w.keys) {
            if (input.input_codes_size >= VQ_MAX_INPUT_CODES) break;
            input.input_codes[input.input_codes_size++] = key;
            page = {};
            page.items = items.data();
            m->handle->ops.search(m->handle, &input, &page);
        }
        for (int i = 0; i < page.count; ++i) {
            if (kvtest::text_of(items[i].item.word) == w.word) {
                ++found;
                break;
            }
        }
    }
    return found;
}

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "zhuyin";
    const size_t limit = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 1000;
    const char* list = std::getenv("KV_BENCH_WORDS");
    const auto lines = read_words(list != nullptr ? list : KV_PINYIN_WORDS, limit);
    const bool zhuyin = what == "zhuyin";
    const std::string dir = zhuyin ? kvtest::rime_zhuyin_data_dir() : kvtest::rime_data_dir();
    if (dir.empty() || lines.empty() || (!zhuyin && what != "pinyin")) {
        fprintf(stderr, "usage: %s pinyin|zhuyin [words] (needs the rime data)\n", argv[0]);
        return 1;
    }
    const kvtest::ChineseImageSpec plan =
        zhuyin ? kvtest::terra_zhuyin_spec(dir, true) : kvtest::luna_pinyin_spec(dir);
    const kvtest::OpenedChineseModule module(plan, zhuyin ? "cht.usr" : "chs.usr",
                                             zhuyin ? ncps_build_ops : ncd_build_ops);
    dictionary_handle* handle = module.handle();
    if (handle == nullptr) {
        fprintf(stderr, "the %s dictionary does not open\n", what.c_str());
        return 1;
    }

    std::vector<TypedWord> words;
    const kvtest::TerraReadings readings(dir, true);
    size_t keys = 0;
    for (const auto& [pinyin, word] : lines) {
        const std::u16string typed = zhuyin ? readings.keys(word, pinyin) : kvtest::utf16(pinyin);
        if (typed.empty()) continue;
        words.push_back({word, typed});
        keys += typed.size();
    }
    const Measure m = {handle, &words};
    const int64_t found = kv_measure(&m);
    printf("%s: %zu words, %zu keys, %lld found on their first page\n", what.c_str(), words.size(),
           keys, static_cast<long long>(found));
    return 0;
}
