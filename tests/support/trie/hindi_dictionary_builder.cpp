/*
 * Builds two separate tries, one per word list, and joins them into one rom, with their priorities
 * side by side in one ram. build_hindi_files() only produces bytes; HindiDictionary copies them,
 * so one HindiFiles can serve several dictionaries. The ram and the user file go into heap copies
 * that the object frees itself, while the rom stays in a vector. Each open() closes the previous
 * handle and reuses the same three records.
 */
#include "support/trie/hindi_dictionary_builder.h"

#include <algorithm>

#include "dictionary/dictionary_api.h"
#include "dictionary/nerith_memory.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/trie/korean_dictionary_builder.h"
#include "support/trie/trie_image_builder.h"
#include "support/trie/user_image_builder.h"

namespace kvtest {

namespace {

// The words may come in any order: build_image() sorts them, and of a repeated word the last
// priority counts.
BuiltImage image_of(const std::vector<HindiWord>& words) {
    std::vector<WordEntry> entries;
    for (const HindiWord& w : words) entries.push_back({utf8(w.word), w.priority});
    BuildOptions build;
    build.byte_mode = false;  // letters are code points
    return build_image(entries, build);
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> with_header(std::vector<uint8_t> file, const std::string& name) {
    const std::vector<uint8_t> header = image_header(name, "5.004", "1");
    // The file must be at least as long as the header, since the copy does not extend it.
    std::copy(header.begin(), header.end(), file.begin());
    return file;
}

}  // namespace

HindiFiles build_hindi_files(const std::vector<HindiWord>& main_words,
                             const std::vector<HindiWord>& second_words) {
    const BuiltImage first = image_of(main_words);
    const BuiltImage second = image_of(second_words);
    HindiFiles files;
    files.rom = image_header("hi.rom", "5.004", "1");
    // Offsets count from the end of the header. The two offsets take 8 bytes themselves, so the
    // main image starts at 8; if it has 100 bytes, the second starts at 108.
    put_u32(files.rom, 8);
    put_u32(files.rom, static_cast<uint32_t>(8 + first.image.size()));
    files.rom.insert(files.rom.end(), first.image.begin(), first.image.end());
    files.rom.insert(files.rom.end(), second.image.begin(), second.image.end());
    const uint32_t step = VQ_RAM_GROWTH_STEP;
    // Rounds up to whole steps and adds one spare: step + 1 bytes get three steps, an empty part
    // gets one.
    auto room = [step](const std::vector<uint8_t>& v) {
        return static_cast<uint32_t>((v.size() + step - 1) / step * step) + step;
    };
    // The values must stand in the order of the images in the rom; the two parts after them start
    // empty with one step of room.
    files.ram = with_header(ram_image({{first.values, room(first.values)},
                                       {second.values, room(second.values)},
                                       {{}, step},
                                       {{}, step}},
                                      "hi.ram"),
                            "hi.ram");
    files.usr = with_header(empty_user_image(), "hi.usr");
    return files;
}

HindiDictionary::HindiDictionary(const HindiFiles& files) : rom_(files.rom) {
    // Points into the member copy, not into the argument, which may be gone by the time of open().
    records_[0] = memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()), VQ_MEMORY_HOST,
                                VQ_RomFile);
    records_[1] = memory_record(heap_copy(files.ram), static_cast<uint32_t>(files.ram.size()),
                                VQ_MEMORY_HEAP, VQ_RamFile);
    records_[2] = memory_record(heap_copy(files.usr), static_cast<uint32_t>(files.usr.size()),
                                VQ_MEMORY_HEAP, VQ_UsrFile);
}

HindiDictionary::~HindiDictionary() {
    close();
    // The handle is closed before its memory goes. The rom record is not freed here, as rom_ owns
    // those bytes.
    nerith_free(records_[1].data.bytes);
    nerith_free(records_[2].data.bytes);
}

dictionary_handle* HindiDictionary::open(uint32_t type) {
    close();
    dictionary_file* files[3] = {&records_[0], &records_[1], &records_[2]};
    handle_ = VQ_NonChineseInitializeDictionary(type, files, 3);
    return handle_;
}

void HindiDictionary::close() {
    if (handle_ != nullptr) VQ_DeinitializeDictionary(handle_);
    handle_ = nullptr;
}

}  // namespace kvtest
