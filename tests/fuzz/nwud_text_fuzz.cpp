// Imports arbitrary bytes as user-word text into a new western user dictionary, exports what
// was taken and imports that again: no line, however long or malformed, may crash the import or
// write a record that the export or a second import cannot read.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/trie/nwud_text.h"
#include "support/dictionary/memory_host_file.h"
#include "support/trie/user_image_builder.h"

namespace {

void count_word(void* context, const vqunicode_t*, int32_t index) {
    // The listener's index is the new word's place in the list.
    if (index < 0) __builtin_trap();
    ++*static_cast<int*>(context);
}

dictionary_file stream(kvtest::MemoryHostFile* host) {
    dictionary_file record;
    memset(&record, 0, sizeof(record));
    record.storage_kind = VQ_STORAGE_STREAM;
    record.data.file = host;
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvtest::MemoryHostFile input(std::vector<uint8_t>(data, data + size), 1);
    dictionary_file text = stream(&input);

    kvtest::UserDictionary first(kvtest::empty_user_image());
    int added = 0;
    nwud_import_listener listener{count_word, &added};
    const int32_t taken = nwud_import(first.store(), &listener, &text);
    if (taken < added || first.store()->word_count != added) __builtin_trap();

    kvtest::MemoryHostFile exported({}, 3);
    dictionary_file out = stream(&exported);
    const int32_t lines = nwud_export(first.store(), &out, nullptr);
    if (lines != first.store()->word_count) __builtin_trap();

    exported.seek(0, keyvane::IReadFile::kBegin);
    kvtest::UserDictionary second(kvtest::empty_user_image());
    nwud_import(second.store(), nullptr, &out);
    if (second.store()->word_count > first.store()->word_count) __builtin_trap();
    return 0;
}
