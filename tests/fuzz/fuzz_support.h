// Helpers of the fuzz targets and their seed writers (built outside CMake, so header only).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/wd_search.h"

namespace kvfuzz {

// A file record over bytes in memory.
inline dictionary_file memory_file(uint8_t* bytes, size_t size, uint32_t kind, uint32_t role) {
    dictionary_file f = {};
    f.storage_kind = VQ_STORAGE_MEMORY;
    f.role = role;
    f.size = static_cast<uint32_t>(size);
    f.data.bytes = bytes;
    f.memory_kind = kind;
    return f;
}

// The rom and ram of a western-type dictionary from an input "u32 rom size, rom, ram": the rom
// where the host keeps it, the ram on the heap, where the module may grow it (freed at the end).
struct RomRamFiles {
    RomRamFiles() = default;
    RomRamFiles(const RomRamFiles&) = delete;
    RomRamFiles& operator=(const RomRamFiles&) = delete;
    ~RomRamFiles() { nerith_free(ram_file.data.bytes); }

    // False when the input is too short for its rom size.
    bool read(const uint8_t* data, size_t size) {
        if (size < 4) return false;
        uint32_t rom_size;
        memcpy(&rom_size, data, 4);
        if (rom_size > size - 4) return false;
        rom.assign(data + 4, data + 4 + rom_size);
        const size_t ram_size = size - 4 - rom_size;
        auto* ram = static_cast<uint8_t*>(nerith_malloc(ram_size == 0 ? 1 : ram_size));
        memcpy(ram, data + 4 + rom_size, ram_size);
        rom_file = memory_file(rom.data(), rom.size(), VQ_MEMORY_HOST, VQ_RomFile);
        ram_file = memory_file(ram, ram_size, VQ_MEMORY_HEAP, VQ_RamFile);
        return true;
    }

    std::vector<uint8_t> rom;
    dictionary_file rom_file = {};
    dictionary_file ram_file = {};
    dictionary_file* files[2] = {&rom_file, &ram_file};
};

// Key callbacks: each input code is its own letter; the second also offers the next letter as
// a correction.
inline int typed_letter(uint32_t code, void*, key_letters* precise, key_letters* correction,
                        key_letters*) {
    precise->letters[0] = static_cast<vqunicode_t>(code);
    precise->count = 1;
    correction->count = 0;
    return 0;
}
inline int typed_letter_or_next(uint32_t code, void* context, key_letters* precise,
                                key_letters* correction, key_letters* symbols) {
    typed_letter(code, context, precise, correction, symbols);
    correction->letters[0] = static_cast<vqunicode_t>(code + 1);
    correction->count = 1;
    return 0;
}

inline void write_seed(const std::string& dir, const std::string& name,
                       const std::vector<uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A seed behind the mode byte its fuzzer reads first.
inline void write_mode_seed(const std::string& dir, const std::string& name, uint8_t mode,
                            const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> seed(1, mode);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    write_seed(dir, name, seed);
}

// Typed letters from the input's last bytes (up to 12), then `extra`, two choices a position.
// `letters` holds the choices the input points into. The position count.
inline int typed_input(const uint8_t* data, size_t size, const std::vector<vqunicode_t>& extra,
                       std::vector<vqunicode_t>* letters, wd_input* input) {
    letters->clear();
    for (size_t i = 0; i < 12 && i < size; ++i) letters->push_back(data[size - 1 - i] % 128);
    letters->insert(letters->end(), extra.begin(), extra.end());
    memset(input, 0, sizeof(*input));
    const int positions = static_cast<int>(letters->size() / 2);
    input->position_count = positions;
    for (int i = 0; i < positions; ++i) {
        input->choices[i] = &(*letters)[2 * i];
        input->choice_counts[i] = 2;
    }
    return positions;
}

}  // namespace kvfuzz
