// Learning, prediction, learned sentences, guessing and suggestions of the western dictionary
// over arbitrary rom and ram bytes (input: u32 rom size, rom, ram; the last bytes also give the
// typed letters): the sentence store's header and offsets and the learned ids come from the ram
// and must never lead outside it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/trie/nwd_handle.h"
#include "fuzz/fuzz_support.h"

namespace {

void set_word(candidate_item* item, const char* word, uint32_t tag) {
    memset(item, 0, sizeof(*item));
    item->idx = 0xFFFFFFFFu;
    item->tag = tag;
    for (int i = 0; word[i] != 0 && i < VQ_WORD_SIZE - 1; ++i) item->word[i] = word[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvfuzz::RomRamFiles files;
    if (!files.read(data, size)) return 0;
    dictionary_handle* handle = nwd_init(files.files, 2);
    if (handle != nullptr) {
        std::vector<result_item> items(VQ_DEFAULT_REQUEST_SIZE);
        result_page page = {};
        page.items = items.data();
        word_history history = {};
        history.history_size = 2;
        set_word(&history.history_items[0], "dot", 2);
        set_word(&history.history_items[1], "do dog", 1);
        nwd_retrieve_next_word(handle, &history, 5, &page);
        nwd_retrieve_next_page(handle, 5, &page);
        nwd_get_phrase_dn(handle, &history, 5);
        nwd_next_phrase(handle, &history, data[size - 1] & 1, 5, &page);
        nwd_retrieve_next_page(handle, 5, &page);
        const vqunicode_t sentence[] = {'d', 'o', ' ', 'd', 'o', 't', 0};
        nwd_learn_sentence(handle, sentence, 6, 0);
        nwd_learn_text(handle, sentence, 6, 0);
        nwd_after_word_selected(handle, &history);

        dictionary_input in = {};
        for (size_t i = 0; i < 6; ++i) in.input_codes[i] = 'a' + data[size - 1 - i % size] % 26;
        in.input_codes_size = 2 + data[size - 1] % 5;
        in.key_callback = kvfuzz::typed_letter_or_next;
        in.options = 0x180 | (data[size - 1] & 0x0B);
        in.request_size = 5;
        nwd_search(handle, &in, &page);
        int32_t begin = 0;
        int32_t end = 0;
        const vqunicode_t text[] = {'d', 'o', ' ', 'd', 'p', 't', 0};
        nwd_get_suggestions(handle, text, 5, 5, &begin, &end, &page, 0);
        nwd_uninit(handle);
    }
    return 0;
}
