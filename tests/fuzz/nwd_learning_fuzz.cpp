// Learning, prediction, learned sentences, guessing and suggestions of the western dictionary
// over arbitrary rom and ram bytes (input: u32 rom size, rom, ram; the last bytes also give the
// typed letters): the sentence store's header and offsets and the learned ids come from the ram
// and must never lead outside it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nwd_handle.h"

namespace {

int typed(uint32_t code, void*, key_letters* precise, key_letters* correction, key_letters*) {
    precise->letters[0] = static_cast<vqunicode_t>(code);
    precise->count = 1;
    correction->letters[0] = static_cast<vqunicode_t>(code + 1);
    correction->count = 1;
    return 0;
}

dictionary_file memory(uint8_t* bytes, size_t size, uint32_t kind, uint32_t role) {
    dictionary_file f = {};
    f.storage_kind = VQ_STORAGE_MEMORY;
    f.role = role;
    f.size = static_cast<uint32_t>(size);
    f.data.bytes = bytes;
    f.memory_kind = kind;
    return f;
}

void set_word(candidate_item* item, const char* word, uint32_t tag) {
    memset(item, 0, sizeof(*item));
    item->idx = 0xFFFFFFFFu;
    item->tag = tag;
    for (int i = 0; word[i] != 0 && i < VQ_WORD_SIZE - 1; ++i) item->word[i] = word[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t rom_size;
    memcpy(&rom_size, data, 4);
    if (rom_size > size - 4) return 0;
    std::vector<uint8_t> rom(data + 4, data + 4 + rom_size);
    const size_t ram_size = size - 4 - rom_size;
    auto* ram = static_cast<uint8_t*>(nerith_malloc(ram_size == 0 ? 1 : ram_size));
    memcpy(ram, data + 4 + rom_size, ram_size);
    dictionary_file rom_file = memory(rom.data(), rom.size(), VQ_MEMORY_HOST, VQ_RomFile);
    dictionary_file ram_file = memory(ram, ram_size, VQ_MEMORY_HEAP, VQ_RamFile);
    dictionary_file* files[2] = {&rom_file, &ram_file};
    dictionary_handle* handle = nwd_init(files, 2);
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
        in.key_callback = typed;
        in.options = 0x180 | (data[size - 1] & 0x0B);
        in.request_size = 5;
        nwd_search(handle, &in, &page);
        int32_t begin = 0;
        int32_t end = 0;
        const vqunicode_t text[] = {'d', 'o', ' ', 'd', 'p', 't', 0};
        nwd_get_suggestions(handle, text, 5, 5, &begin, &end, &page, 0);
        nwd_uninit(handle);
    }
    nerith_free(ram_file.data.bytes);
    return 0;
}
