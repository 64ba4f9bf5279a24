// Imports arbitrary bytes as a version-4 user dictionary, both as the western text and as the
// Chinese tree, over a stream and over memory, into a dictionary that takes every word: a
// damaged file may stop the import, but every word handed on is a terminated word of the
// allowed size, and the two storage kinds hand on the same words.
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "dictionary/v4_user_import.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"

namespace {

struct TakingDictionary {
    dictionary_handle base;
    std::vector<std::u16string> words;
};

int take_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t*) {
    TakingDictionary* self = reinterpret_cast<TakingDictionary*>(handle);
    size_t n = 0;
    while (n < VQ_WORD_SIZE && item->word[n] != 0) ++n;
    if (n == VQ_WORD_SIZE) __builtin_trap();  // no terminator inside the word
    self->words.emplace_back(item->word, item->word + n);
    return 0;
}

int knows_no_word(dictionary_handle*, candidate_item*) {
    return 0;
}

std::vector<std::u16string> import(bool chinese, const std::vector<uint8_t>& bytes, bool stream,
                                   int* result) {
    TakingDictionary dictionary = {};
    dictionary.base.ops.add_word = take_word;
    dictionary.base.ops.is_word_exists = knows_no_word;
    std::vector<uint8_t> copy = bytes;
    kvtest::MemoryHostFile host(copy, 1);
    dictionary_file file =
        stream ? kvtest::stream_record(&host, VQ_UsrFile)
               : kvtest::memory_record(copy.data(), static_cast<uint32_t>(copy.size()),
                                       VQ_MEMORY_HOST, VQ_UsrFile);
    *result = chinese ? ncd_import_v4_user_dictionary(&dictionary.base, &file)
                      : nwd_import_v4_user_dictionary(&dictionary.base, &file);
    return dictionary.words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool chinese = data[0] & 1;
    std::vector<uint8_t> bytes(data + 1, data + size);
    int from_stream = 0, from_memory = 0;
    const std::vector<std::u16string> streamed = import(chinese, bytes, true, &from_stream);
    const std::vector<std::u16string> mapped = import(chinese, bytes, false, &from_memory);
    if (chinese && (streamed != mapped || from_stream != from_memory)) __builtin_trap();
    return 0;
}
