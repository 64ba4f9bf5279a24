// Opens arbitrary bytes as a simplified/traditional table image, over memory or a stream read
// through the page cache, and converts words taken from the input both ways: a damaged table may
// find nothing, but the page never gets more items than asked for and no word overflows.
#include <vector>

#include "dictionary/dictionary_records.h"
#include "dictionary/nst_table.h"
#include "fuzz/fuzz_input.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"

namespace {

constexpr int32_t kRoom = 8;

void convert_words(nst_table* table, kvfuzz::FuzzInput& in) {
    std::vector<result_item> items(kRoom);
    for (int round = 0; round < 6 && in.left() > 0; ++round) {
        const uint8_t choice = in.byte();
        const int32_t length = choice % (VQ_ST_MAX_LENGTH + 3);  // 0 and over the longest, too
        std::vector<vqunicode_t> word(VQ_WORD_SIZE + 2, 0);
        for (int32_t i = 0; i < length && i < VQ_WORD_SIZE; ++i) {
            const uint8_t low = in.byte();
            word[i] = static_cast<vqunicode_t>(low | (in.byte() << 8));
        }
        const int32_t max = choice & 0x40 ? kRoom : 1 + choice % kRoom;
        result_page page = {};
        page.items = items.data();
        simp_trad_convert(table, word.data(), &page, length, max, (choice >> 7) & 1);
        if (page.count > kRoom) __builtin_trap();
        for (uint16_t i = 0; i < page.count; ++i) {
            bool terminated = false;
            for (int u = 0; u < VQ_WORD_SIZE && !terminated; ++u)
                terminated = items[i].item.word[u] == 0;
            if (!terminated) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // The input's first bytes steer the storage and the words; the image follows them.
    kvfuzz::FuzzInput in(data, size);
    const bool stream = in.byte() & 1;
    const size_t words_size = in.byte();
    std::vector<uint8_t> words = in.bytes(words_size);
    std::vector<uint8_t> image = in.rest();

    kvtest::MemoryHostFile host(image, 1);
    dictionary_file file =
        stream ? kvtest::stream_record(&host)
               : kvtest::memory_record(image.data(), static_cast<uint32_t>(image.size()),
                                       VQ_MEMORY_HOST);
    nst_table* table = nst_init(&file);
    if (table == nullptr) return 0;
    kvfuzz::FuzzInput word_input(words.data(), words.size());
    convert_words(table, word_input);
    nst_deinit(table);
    return 0;
}
