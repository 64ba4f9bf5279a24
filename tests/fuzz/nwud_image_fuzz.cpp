// Opens arbitrary bytes as a western user dictionary image (a heap file, so that adds may grow
// it) and runs every operation over it: links and list entries that point anywhere, cycles and
// counts beyond the parts must end each walk, never reach outside the image or the buffers.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/nwud_search.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/trie/nwud_text.h"
#include "dictionary/trie/wd_search.h"
#include "fuzz/fuzz_support.h"
#include "support/dictionary/memory_host_file.h"

namespace {

// The listener does nothing because the walk over the image's links is what is under test.
void ignore_word(void*, const vqunicode_t*, int32_t) {}

const vqunicode_t kEn[] = {'e', 'n', 0};
const vqunicode_t kThe[] = {'t', 'h', 'e', 0};
// A typed form, '#', then a shown form with a space in it; the zero ends the word, as no length is
// passed.
const vqunicode_t kShown[] = {'n', 'y', '#', 'N', ' ', 'Y', 0};

// Runs after opening and again after the adds and the removal, so searches meet both the image as
// given and the one the store has rewritten.
void search_all(nwud_store* store, const uint8_t* data, size_t size) {
    // "#" among the choices turns the filter off.
    std::vector<vqunicode_t> letters;
    wd_input input;
    const int positions = kvfuzz::typed_input(data, size, {'#', 't'}, &letters, &input);
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    if (buffer == nullptr) return;
    for (uint32_t open_ends = 0; open_ends < 2; ++open_ends) {
        // The search is prepared anew in each pass, since open_ends changes between them.
        nwud_prepare_search(&input, store, open_ends);
        // Both searches go beyond the count typed_input returned: with 2 positions they pass 0 and
        // 5, then 3 and 3.
        nwud_search(buffer, 0, positions + 3, 3, store);
        nwud_search(buffer, positions + 1, positions + 1, 1, store);
        // Emptied here so that the second pass does not start with the first one's candidates.
        nwd_candidate_buffer_empty(buffer);
    }
    nwd_candidate_buffer_deinit(buffer);
}

// The order matters: lookups, walks and the export see the image's own damage first, and only then
// do the adds and the removal change it.
void exercise(nwud_store* store, const uint8_t* data, size_t size) {
    vqunicode_t path[NWUD_PATH_SIZE];
    // Starts below the list and runs past its end: a word_count of 3 gives -1 to 4. The cap of 64
    // bounds the loop when the image claims a huge count.
    for (int32_t i = -1; i < store->word_count + 2 && i < 64; ++i) {
        nwud_get_priority_by_dn(i, store);
        nwud_get_tag_by_dn(i, store);
        nwud_search_dn(i, path, NWUD_PATH_SIZE, store);
        // The limit of 4 units makes even a short word reach the end of the path it may write.
        nwud_search_dn(i, path, 4, store);
        nwud_last_char_by_dn(i, store);
    }
    nwud_is_user_word(kThe, kEn, store);
    nwud_find_dn(kShown, kEn, store);
    nwud_get_priority(kThe, kEn, store);
    nwud_set_priority(kThe, kEn, 9, store);
    nwud_iter_words(store, ignore_word, nullptr);
    std::vector<result_item> items(8);
    result_page page;
    memset(&page, 0, sizeof(page));
    page.items = items.data();
    // The 8 must not exceed the items allocated above, because the page only points at them.
    nwud_dump(nullptr, store, 8, &page);
    search_all(store, data, size);

    kvtest::MemoryHostFile out({}, 3);
    dictionary_file text;
    memset(&text, 0, sizeof(text));
    text.storage_kind = VQ_STORAGE_STREAM;
    text.data.file = &out;
    nwud_export(store, &text, nullptr);

    nwud_add_word(kThe, kEn, store, 300, 7);
    nwud_add_word(kShown, kEn, store, 1, 2);
    nwud_remove_word(kThe, kEn, store);
    // Adding the word again after its removal runs the insertion over whatever the removal left in
    // the links and the list.
    nwud_add_word(kThe, kEn, store, 5, 8);
    search_all(store, data, size);
    nwud_iter_words(store, ignore_word, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dictionary_file file;
    memset(&file, 0, sizeof(file));
    file.storage_kind = VQ_STORAGE_MEMORY;
    file.memory_kind = VQ_MEMORY_HEAP;
    file.role = VQ_UsrFile;
    file.size = static_cast<uint32_t>(size);
    // An empty input still asks for one byte, so a null result can only mean that the allocation
    // failed.
    file.data.bytes = static_cast<uint8_t*>(nerith_malloc(size > 0 ? size : 1));
    if (file.data.bytes == nullptr) return 0;
    if (size > 0) memcpy(file.data.bytes, data, size);
    nwud_store* store = nullptr;
    // Zero means the image was accepted; a refused one goes straight to the free below.
    if (nwud_init(&file, &store) == 0) {
        exercise(store, data, size);
        nwud_uninit(&store);
    }
    // Frees the record's current pointer after the store is closed; no earlier copy of it is kept,
    // as an add may grow the image.
    nerith_free(file.data.bytes);
    return 0;
}
