// Opens arbitrary bytes as a Chinese user dictionary (mode byte 0), as an old "5.007" user
// image to upgrade and reopen (1), or as a text file to import into an empty store (2), and
// runs finds, adds, removals, exports, dumps and the lattice search over what loads. A damaged
// store must fail to load; nothing may read or write outside the file or the store.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_ngram.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "dictionary/chinese/ncud_search.h"
#include "dictionary/chinese/ncud_spelling.h"
#include "dictionary/chinese/ncud_store.h"
#include "dictionary/chinese/ncud_text.h"
#include "dictionary/chinese/ncud_upgrade.h"
#include "dictionary/nerith_memory.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"

namespace {

// Built on the first call and kept for the life of the process, so successive inputs share one
// context and system image.
kvtest::UserDictionaryWorld& world() {
    static kvtest::UserDictionaryWorld instance;
    return instance;
}

// Owns a heap copy of the bytes. The destructor frees whatever record.data.bytes points to at that
// moment, so a callee may swap the buffer through the record. Copying a HeapFile would free the
// same block twice.
struct HeapFile {
    HeapFile(const uint8_t* data, size_t size, uint32_t role) {
        std::vector<uint8_t> bytes(data, data + size);
        record = kvtest::memory_record(kvtest::heap_copy(bytes), static_cast<uint32_t>(size),
                                       VQ_MEMORY_HEAP, role);
    }
    ~HeapFile() { nerith_free(record.data.bytes); }
    dictionary_file record;
};

void exercise(ncud_dictionary* store) {
    ncud_context* context = world().context();
    // Indexes stay below store->count, and the cap of eight keeps a store with a large count from
    // taking up the run.
    for (uint32_t i = 0; i < store->count && i < 8; ++i) {
        vqunicode_t evidence[NCUD_EVIDENCE_ROOM];
        ncud_get_evidence(context, store, i, NCUD_INDEX_A, evidence, NCUD_EVIDENCE_ROOM);
        get_lemma_priority(store, i, NCUD_INDEX_B);
    }
    // The "user" seed already holds this word, so the add meets a present word there and an absent
    // one in an empty store. The evidence shortens the first syllable to its initial.
    candidate_item item = kvtest::make_item(u"\u4E2D\u56FD", 3, 5, NCUD_LEMMA_HANDLE | 4);
    NCUD_contains(context, store, &item, 1, NCUD_INDEX_A, 0);
    NCUD_contains(context, store, &item, 0, NCUD_INDEX_B, 0);
    std::vector<vqunicode_t> evidence = kvtest::units_of(u"zh`guo");
    NCUD_add_word(context, &store, &item, evidence.data(), 0, 0, 0, nullptr, 0, 0);
    NCUD_remove(store, &item);

    // The edges join end to start: 0 + 2 = 2, 2 + 3 = 5, 5 + 1 = 6, 6 + 1 = 7, which is the
    // total_length set below. Tokens 23, 47 and 7 are also the first three codes of the
    // two-character word in the "user" seed.
    token_lattice lattice;
    ncd_lattice_clear(&lattice);
    ncd_lattice_append(&lattice, 0, 23, 23, 2, 0, 0);
    ncd_lattice_append(&lattice, 2, 47, 47, 3, 0, 0);
    ncd_lattice_append(&lattice, 5, 0, 0, 1, 0, 0);
    ncd_lattice_append(&lattice, 6, 7, 7, 1, 0, 0);
    ncd_search_handle handle;
    std::memset(&handle, 0, sizeof(handle));
    handle.total_length = 7;
    ncd_guess_summary summary;
    std::memset(&summary, 0, sizeof(summary));
    // Runs while handle.context is still null from the memset; the next search repeats the lattice
    // with the system image attached and an option bit set, so the order of these lines matters.
    ncud_dict_find_result(&handle, store, &lattice, &summary, 0, 0);
    handle.context = world().context()->image;
    handle.py_options = 1u << 20;
    ncud_dict_find_result(&handle, store, &lattice, &summary, 2, 1);
    // Double pinyin with the zero-initial key typed last: both searches may split.
    token_lattice keys = lattice;
    // The extra edge starts at 7 and is one long, so total_length has to become 8 for these two
    // searches.
    ncd_lattice_append(&keys, 7, 0, 46, 1, 0, 0);
    handle.shuangpin = 1;
    handle.total_length = 8;
    ncud_dict_find_result(&handle, store, &keys, &summary, 0, 0);
    ncud_dict_find_result(&handle, store, &keys, &summary, 0, 1);
    // The searches below go back to the first lattice, which ends at 7, so both fields must be
    // restored.
    handle.shuangpin = 0;
    handle.total_length = 7;
    ncd_ngram_state* ngram = ncd_ngram_state_new();
    if (ngram != nullptr) {
        ncud_search_ngram_edges(&lattice, &handle, store, &ngram->matrix, 7, 1);
        ncd_ngram_state_free(ngram);
    }
    std::vector<ncd_guess_matrix> guess(1);
    // Clear, search and free use the same length, 7; the matrix has to be cleared before the
    // search fills it.
    ncd_guess_clear_matrix(guess.data(), 7);
    int32_t largest = 0;
    ncud_search_edges(guess.data(), &largest, &handle, store, &lattice, 7, 1);
    ncd_guess_free_matrix(guess.data(), 7);
    // Zero means the result state is ready; only then may the association search run, and it is
    // paired with ncud_end_results.
    if (ncud_begin_results(store) == 0) {
        std::vector<vqunicode_t> text = kvtest::units_of(u"\u4E2D");
        ncud_search_association(store, text.data());
        ncud_end_results(store);
    }

    // Starts empty, so exported text needs a buffer obtained through the record, which the
    // destructor then releases.
    HeapFile out(nullptr, 0, VQ_RomFile);
    ncud_export(context, store, &out.record, 0);
    std::vector<result_item> items(4);
    result_page page;
    std::memset(&page, 0, sizeof(page));
    page.items = items.data();
    ncud_dump(nullptr, store, 4, &page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 3;
    HeapFile file(data + 1, size - 1, VQ_UsrFile);
    // A successful upgrade leaves the new image in file.record and falls through to the same load
    // as mode 0.
    if (mode == 1 && ncud_upgrade(&file.record) != 0) return 0;
    if (mode == 2) {
        HeapFile empty_store(nullptr, 0, VQ_UsrFile);
        std::vector<uint8_t> image = kvtest::user_image(kvtest::store_part({}));
        HeapFile user(image.data(), image.size(), VQ_UsrFile);
        ncud_dictionary* store = NCUD_load(&user.record, 0, 0);
        if (store == nullptr) return 0;
        // The result is ignored, so a store left by a partial import is exercised too. The flag is
        // the low bit of the last input byte: the "text" seed ends in 0x00, the high byte of its
        // final newline, and passes 0.
        ncud_import(world().context(), &store, &file.record, data[size - 1] & 1);
        exercise(store);
        NCUD_close(store);
        return 0;
    }
    ncud_dictionary* store = NCUD_load(&file.record, 0, 0);
    if (store == nullptr) return 0;
    exercise(store);
    // The store is closed before file goes out of scope and frees the bytes it was loaded from.
    NCUD_close(store);
    return 0;
}
