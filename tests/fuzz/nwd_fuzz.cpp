// The western dictionary over arbitrary rom and ram bytes (input: u32 rom size, rom, ram): the
// open checks every count, offset and size it reads, and searches, pages and word operations
// stay inside the files.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/trie/nwd_handle.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvfuzz::RomRamFiles files;
    if (!files.read(data, size)) return 0;
    dictionary_handle* handle = nwd_init(files.files, 2);
    if (handle != nullptr) {
        auto* h = reinterpret_cast<nwd_handle*>(handle);
        dictionary_input in = {};
        for (size_t i = 0; i < 4 && i < size; ++i)
            in.input_codes[i] = 'a' + data[size - 1 - i] % 26;
        in.input_codes_size = 1 + data[size - 1] % 4;
        in.key_callback = kvfuzz::typed_letter_or_next;
        in.options = data[size - 1] & 0x0F;
        in.request_size = 5;
        std::vector<result_item> items(VQ_DEFAULT_REQUEST_SIZE);
        result_page page = {};
        page.items = items.data();
        nwd_search(handle, &in, &page);
        nwd_retrieve_next_page(handle, 5, &page);
        for (int32_t id : {0, 1, 100, int{NWD_NO_WORD}, int{NWD_USER_DN_BASE}}) nwd_pos_of(h, id);
        candidate_item item = {};
        item.idx = page.count > 0 ? page.items[0].item.idx : 0;
        item.word[0] = 'd';
        item.word[1] = 'o';
        nwd_get_linked_words(handle, &item, VQ_DEFAULT_REQUEST_SIZE, &page);
        nwd_adjust_priority(handle, &item, 2, 1);
        nwd_is_word_exists(handle, &item);
        nwd_uninit(handle);
    }
    return 0;
}
