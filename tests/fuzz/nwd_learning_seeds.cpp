// Writes the seed corpus of the western learning fuzzer: a rom and a ram from the test builder
// whose ram holds learned successions and a sentence store with two sentences, in the fuzzer's
// input layout (u32 rom size, rom, ram, typed letters).
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/vq_ram.h"
#include "fuzz/fuzz_support.h"
#include "support/dictionary/image_fixture.h"
#include "support/trie/western_dictionary_builder.h"

namespace {

// Makes one seed by opening a built dictionary, laying down an empty sentence store and letting
// the module's own learning calls fill it, then writing out the ram as they left it. The store
// header has to be written before the first sentence is learned.
constexpr uint32_t kSentences = 4;
constexpr uint32_t kUnits = 24;

std::vector<uint8_t> learned(const kvtest::WesternFiles& files) {
    std::vector<uint8_t> rom = files.rom;
    dictionary_file r[2] = {
        kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()), VQ_MEMORY_HOST,
                              VQ_RomFile),
        kvtest::memory_record(kvtest::heap_copy(files.ram), static_cast<uint32_t>(files.ram.size()),
                              VQ_MEMORY_HEAP, VQ_RamFile)};
    dictionary_file* list[2] = {&r[0], &r[1]};
    dictionary_handle* handle = nwd_init(list, 2);
    std::vector<uint8_t> out;
    const uint32_t n = static_cast<uint32_t>(rom.size());
    // Low byte first, as the fuzzer copies it into a u32 on a little-endian host: 300 becomes 2C
    // 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), rom.begin(), rom.end());
    if (handle != nullptr) {
        auto* h = reinterpret_cast<nwd_handle*>(handle);
        // 16 bytes plus 8 for each sentence, 48 here. Both constants are stored in a single byte,
        // so they must stay below 256.
        std::vector<uint8_t> header(16 + 8 * kSentences, 0);
        header[0] = kSentences;
        header[12] = kUnits;
        vq_ram_write(h->ram, 3, header.data(), static_cast<uint32_t>(header.size()), 0);
        const vqunicode_t a[] = {'d', 'o', ' ', 'd', 'o', 't', 0};
        const vqunicode_t b[] = {'d', 'o', ' ', 'd', 'o', 'g', ' ', 'a', 0};
        nwd_learn_sentence(handle, a, 6, 0);
        nwd_learn_sentence(handle, b, 8, 0);
        // The first sentence again, so the store also meets one it already holds.
        nwd_learn_sentence(handle, a, 6, 0);
        nwd_learn_text(handle, b, 8, 0);
        nwd_uninit(handle);
    }
    // Taken from the record after the close, not from files.ram, because the heap block may have
    // been replaced as it grew. If the open failed, this is the ram as built.
    out.insert(out.end(), r[1].data.bytes, r[1].data.bytes + r[1].size);
    nerith_free(r[1].data.bytes);
    // The fuzzer reads these from the end: 'o' is 111, so the first code is 'a' + 111 % 26 = 'h',
    // and 2 + 111 % 5 asks for 3 codes. They also count as the ram's last two bytes.
    out.push_back('d');
    out.push_back('o');
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    // Holds each word of the learned sentences: do, dot, dog and a.
    const std::vector<kvtest::WesternWord> words = {
        {"dog", 5, 12}, {"dot", 3, 7}, {"do", 6, 4}, {"paris#Paris", 4, 12}, {"a", 7, 9}};
    kvfuzz::write_seed(argv[1], "learned", learned(kvtest::build_western_files(words)));
    return 0;
}
