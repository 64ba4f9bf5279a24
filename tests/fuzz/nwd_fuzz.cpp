// The western dictionary over arbitrary rom and ram bytes (input: u32 rom size, rom, ram): the
// open checks every count, offset and size it reads, and searches, pages and word operations
// stay inside the files.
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
        auto* h = reinterpret_cast<nwd_handle*>(handle);
        dictionary_input in = {};
        for (size_t i = 0; i < 4 && i < size; ++i) in.input_codes[i] = 'a' + data[size - 1 - i] % 26;
        in.input_codes_size = 1 + data[size - 1] % 4;
        in.key_callback = typed;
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
    nerith_free(ram_file.data.bytes);
    return 0;
}
