/*
 * Makes a complete Korean dictionary in the constructor: each word is turned into its stored form,
 * the forms become a byte-mode trie, and the rom, ram and user file are built around it. open()
 * and close() then only manage the handle over the three records. The ram and user file are heap
 * copies owned by the object and survive a close(), so a reopened dictionary sees the same memory.
 */
#include "support/trie/korean_dictionary_builder.h"

#include <algorithm>

#include "dictionary/dictionary_api.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nkod_hangul.h"
#include "support/dictionary/image_fixture.h"
#include "support/trie/trie_image_builder.h"
#include "support/trie/user_image_builder.h"

namespace kvtest {

KoreanDictionary::KoreanDictionary(const std::vector<KoreanWord>& words) {
    std::vector<WordEntry> entries;
    for (const KoreanWord& w : words) {
        vqunicode_t form[200];
        // The stored form may take up to 200 units and n is its length. A word that has none is
        // left out, so the dictionary can hold fewer words than were passed in.
        const int n = nkod_make_stored_form(reinterpret_cast<const vqunicode_t*>(w.word.c_str()),
                                            form, 200);
        if (n < 0) continue;
        entries.push_back({utf8(std::u16string(reinterpret_cast<const char16_t*>(form), n)),
                           w.priority});
    }
    BuildOptions build;
    build.byte_mode = true;
    const BuiltImage image = build_image(entries, build);
    // These are stored forms in UTF-8, not the Hangul given by the caller, listed in the order in
    // which the trie numbers them.
    words_by_dn_ = image.words_by_dn;
    rom_ = image_header("kr.rom", "5.007", "1");
    rom_.insert(rom_.end(), image.image.begin(), image.image.end());
    uint32_t part0 = 0;
    std::vector<uint8_t> ram = values_ram_image(image.values, "kr", &part0);
    const std::vector<uint8_t> ram_header = image_header("kr.ram", "5.007", "1");
    // The header replaces the first bytes and moves nothing behind them; the user file is treated
    // the same way below.
    std::copy(ram_header.begin(), ram_header.end(), ram.begin());
    std::vector<uint8_t> usr = empty_user_image();
    const std::vector<uint8_t> usr_header = image_header("kr.usr", "5.007", "1");
    std::copy(usr_header.begin(), usr_header.end(), usr.begin());
    // The records come last, when rom_ has its final size: a later insert could move its bytes and
    // leave the pointer dangling.
    records_[0] = memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()), VQ_MEMORY_HOST,
                                VQ_RomFile);
    records_[1] = memory_record(heap_copy(ram), static_cast<uint32_t>(ram.size()), VQ_MEMORY_HEAP,
                                VQ_RamFile);
    records_[2] = memory_record(heap_copy(usr), static_cast<uint32_t>(usr.size()), VQ_MEMORY_HEAP,
                                VQ_UsrFile);
}

KoreanDictionary::~KoreanDictionary() {
    close();
    // Only the two heap copies are freed by hand, after the handle that uses them is closed.
    nerith_free(records_[1].data.bytes);
    nerith_free(records_[2].data.bytes);
}

dictionary_handle* KoreanDictionary::open() {
    close();
    dictionary_file* files[3] = {&records_[0], &records_[1], &records_[2]};
    handle_ = VQ_NonChineseInitializeDictionary(VQ_DICTIONARY_TYPE_KOREAN, files, 3);
    return handle_;
}

void KoreanDictionary::close() {
    if (handle_ != nullptr) VQ_DeinitializeDictionary(handle_);
    handle_ = nullptr;
}

}  // namespace kvtest
