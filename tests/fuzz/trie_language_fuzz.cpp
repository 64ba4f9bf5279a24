// The Korean, code-table, Hindi and Hindi transliteration dictionaries over arbitrary files
// (input: u8 type, u32 rom size, u32 ram size, rom, ram, usr): the opens check every offset
// they read, and searches, pages and word operations stay inside the files. For the code table
// the usr part holds the files of the Chinese word store beneath Wubi instead: records of u8
// role (pinyin rom, user dictionary, cell), u32 size and the bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/nerith_memory.h"
#include "fuzz/fuzz_support.h"

namespace {

dictionary_file memory(uint8_t* bytes, size_t size, uint32_t role) {
    return kvfuzz::memory_file(bytes, size, VQ_MEMORY_HEAP, role);
}

uint8_t* heap(const uint8_t* src, size_t n) {
    auto* out = static_cast<uint8_t*>(nerith_malloc(n == 0 ? 1 : n));
    if (n != 0) memcpy(out, src, n);
    return out;
}

constexpr uint32_t kStoreRoles[] = {VQ_RomFile, VQ_UsrFile, VQ_CellFile};
constexpr size_t kMaxStoreFiles = 3;

// The store's files from the records; fewer when they run out.
size_t store_files(const uint8_t* p, size_t n, dictionary_file* out) {
    size_t count = 0;
    while (count < kMaxStoreFiles && n >= 5) {
        uint32_t size;
        memcpy(&size, p + 1, 4);
        if (size > n - 5) break;
        out[count++] = memory(heap(p + 5, size), size, kStoreRoles[p[0] % 3]);
        p += 5 + size;
        n -= 5 + size;
    }
    return count;
}

void search_and_page(dictionary_handle* h, const dictionary_input& in, result_page* page) {
    VQ_SearchDictionary(h, &in, page);
    VQ_RetrieveNextPage(h, 5, page);
}

constexpr uint32_t kTypes[] = {VQ_DICTIONARY_TYPE_KOREAN, VQ_DICTIONARY_TYPE_CODE_TABLE,
                               VQ_DICTIONARY_TYPE_HINDI, VQ_DICTIONARY_TYPE_HINDI_TRANSLIT};
// Letters each dictionary reads: 2-set jamo, Cangjie keys, Devanagari, Latin.
constexpr uint32_t kLetterBase[] = {0x3131, 'a', 0x0915, 'a'};
constexpr uint32_t kLetterCount[] = {20, 25, 20, 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const int which = data[0] % 4;
    uint32_t rom_size, ram_size;
    memcpy(&rom_size, data + 1, 4);
    memcpy(&ram_size, data + 5, 4);
    const size_t body = size - 9;
    if (rom_size > body || ram_size > body - rom_size) return 0;
    const uint8_t* p = data + 9;
    dictionary_file rom = memory(heap(p, rom_size), rom_size, VQ_RomFile);
    dictionary_file ram = memory(heap(p + rom_size, ram_size), ram_size, VQ_RamFile);
    const size_t usr_size = body - rom_size - ram_size;
    dictionary_file usr = memory(heap(p + rom_size + ram_size, usr_size), usr_size, VQ_UsrFile);
    dictionary_file store[kMaxStoreFiles] = {};
    const size_t store_count = which == 1 ? store_files(usr.data.bytes, usr_size, store) : 0;
    dictionary_file* files[2 + kMaxStoreFiles] = {&rom, &ram, &usr};
    for (size_t i = 0; i < store_count; ++i) files[2 + i] = &store[i];
    const uint32_t type = kTypes[which];
    dictionary_handle* h = which == 1 ? VQ_ChineseInitializeDictionary(
                                            type, files, static_cast<uint32_t>(2 + store_count))
                                      : VQ_NonChineseInitializeDictionary(type, files, 3);
    if (h != nullptr) {
        dictionary_input in = {};
        const uint8_t last = data[size - 1];
        in.input_codes_size = 1 + last % 4;
        for (uint32_t i = 0; i < in.input_codes_size; ++i) {
            in.input_codes[i] = kLetterBase[which] + data[size - 1 - i] % kLetterCount[which];
        }
        if (which == 1 && (last & 0x80) != 0) in.input_codes[0] = 'z';  // Wubi: pinyin follows
        in.key_callback = kvfuzz::typed_letter;
        in.request_size = 5;
        std::vector<result_item> items(VQ_DEFAULT_REQUEST_SIZE);
        result_page page = {};
        page.items = items.data();
        search_and_page(h, in, &page);
        candidate_item item = {};
        item.idx = page.count > 0 ? page.items[0].item.idx : 0;
        memcpy(item.word, page.count > 0 ? page.items[0].item.word : item.word, sizeof(item.word));
        item.word[VQ_WORD_SIZE - 1] = 0;
        VQ_IsWordExists(h, &item);
        VQ_AdjustWordPriority(h, &item, 0, 0);
        word_history history = {};
        history.history_size = 2;
        history.history_items[0] = item;
        history.history_items[1] = item;
        VQ_AfterWordSelected(h, &history);
        VQ_RetrieveNextWordCandidates(h, &history, 5, &page);
        // A user word of two found words, then the search again over it.
        candidate_item pair = item;
        size_t n = 0;
        while (n < (VQ_WORD_SIZE - 1) / 2 && item.word[n] != 0) ++n;
        memcpy(pair.word + n, item.word, sizeof(vqunicode_t) * n);
        pair.word[2 * n] = 0;
        VQ_AddWordToDictionary(h, &pair, nullptr);
        VQ_AdjustWordPriority(h, &pair, 2, 3);
        search_and_page(h, in, &page);
        VQ_RemoveWordFromDictionary(h, &pair);
        VQ_DeinitializeDictionary(h);
    }
    for (size_t i = 0; i < store_count; ++i) nerith_free(store[i].data.bytes);
    nerith_free(rom.data.bytes);
    nerith_free(ram.data.bytes);
    nerith_free(usr.data.bytes);
    return 0;
}
