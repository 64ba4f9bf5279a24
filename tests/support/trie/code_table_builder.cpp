/*
 * Turns a list of codes and words into the two files of a code-table dictionary and keeps them
 * open for a test. The entries become trie keys, build_image() numbers them and packs their
 * priorities in the same order, and those values become the ram. The class then points one record
 * at its own rom bytes and one at a heap copy of the ram, and open() hands both to the library.
 * The records outlive each handle, so reopening works on the same ram rather than on a fresh one.
 */
#include "support/trie/code_table_builder.h"

#include <algorithm>

#include "dictionary/dictionary_api.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/ncad_codes.h"
#include "support/dictionary/image_fixture.h"
#include "support/trie/korean_dictionary_builder.h"
#include "support/trie/trie_image_builder.h"

namespace kvtest {

CodeTableFiles build_code_table_files(
    const std::string& kind, const std::vector<CodeEntry>& entries,
    const std::vector<std::pair<char16_t, std::string>>& wubi_codes) {
    std::vector<WordEntry> words;
    // Code "ab" for 中 gives the key "ab#中" in UTF-8.
    for (const CodeEntry& e : entries)
        words.push_back({e.code + "#" + utf8(e.word), e.priority});
    BuildOptions build;
    build.byte_mode = true;
    const BuiltImage image = build_image(words, build);
    CodeTableFiles files;
    files.rom = image_header(kind + ".rom", "5.008", "1");
    files.rom.insert(files.rom.end(), image.image.begin(), image.image.end());
    if (kind == "wb") {
        // Four bytes per character from U+4E00 on: U+4E02 owns bytes 8..11. Shorter codes keep
        // their trailing spaces and longer ones are cut at four.
        std::vector<uint8_t> table(NCAD_WUBI_TABLE_SIZE, ' ');
        for (const auto& [c, code] : wubi_codes) {
            for (size_t i = 0; i < 4 && i < code.size(); ++i) table[(c - 0x4E00) * 4 + i] = code[i];
        }
        files.rom.insert(files.rom.end(), table.begin(), table.end());
    }
    uint32_t part0 = 0;
    files.ram = values_ram_image(image.values, kind, &part0);
    const std::vector<uint8_t> header = image_header(kind + ".ram", "5.008", "1");
    // Overwrites the first bytes in place, so the parts behind the header keep their offsets.
    std::copy(header.begin(), header.end(), files.ram.begin());
    return files;
}

CodeTableDictionary::CodeTableDictionary(
    const std::string& kind, const std::vector<CodeEntry>& entries,
    const std::vector<std::pair<char16_t, std::string>>& wubi_codes) {
    CodeTableFiles files = build_code_table_files(kind, entries, wubi_codes);
    rom_ = std::move(files.rom);
    // Taken after the move: the record points into rom_, which must not be resized from here on.
    records_[0] =
        memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()), VQ_MEMORY_HOST, VQ_RomFile);
    records_[1] = memory_record(heap_copy(files.ram), static_cast<uint32_t>(files.ram.size()),
                                VQ_MEMORY_HEAP, VQ_RamFile);
}

CodeTableDictionary::~CodeTableDictionary() {
    close();
    nerith_free(records_[1].data.bytes);
}

dictionary_handle* CodeTableDictionary::open(const std::vector<dictionary_file*>& beside) {
    close();
    // The rom comes first, then the ram, then the files of the caller.
    std::vector<dictionary_file*> files = {&records_[0], &records_[1]};
    files.insert(files.end(), beside.begin(), beside.end());
    handle_ = VQ_ChineseInitializeDictionary(VQ_DICTIONARY_TYPE_CODE_TABLE, files.data(),
                                             static_cast<uint32_t>(files.size()));
    return handle_;
}

void CodeTableDictionary::close() {
    if (handle_ != nullptr) VQ_DeinitializeDictionary(handle_);
    // Lets open() and the destructor call close() again without releasing the handle twice.
    handle_ = nullptr;
}

}  // namespace kvtest
