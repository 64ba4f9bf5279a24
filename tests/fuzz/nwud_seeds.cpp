// Writes the seed corpora of the user dictionary fuzzers: user images from the test builder
// (words with shown forms and spaces, a removed word, a sibling loop) into the first directory,
// and user-word texts (with and without a byte-order mark, CR LF, five fields) into the second.
#include <string>
#include <vector>

#include "dictionary/trie/nwud_text.h"
#include "fuzz/fuzz_support.h"
#include "support/dictionary/memory_host_file.h"
#include "support/trie/user_image_builder.h"

using kvfuzz::write_seed;

int main(int argc, char** argv) {
    if (argc < 3) return 1;
    const std::string images = argv[1];
    const std::string texts = argv[2];

    write_seed(images, "empty", kvtest::empty_user_image(16));
    kvtest::UserDictionary dict(kvtest::empty_user_image(400));
    dict.add("the", 10, 1);
    dict.add("then", 20, 4);
    dict.add("ny#New York", 30, 2);
    dict.add("new york", 5, 3);
    dict.add("haus", 7, 1, "de");
    dict.add("gone", 1, 1);
    nwud_remove_word(kvtest::units("gone").data(), kvtest::units("en").data(), dict.store());
    const std::vector<uint8_t> words = dict.file().contents();
    write_seed(images, "words", words);

    kvtest::UserImageLayout loop;
    loop.nodes.resize(3);
    loop.nodes[0].child = 1;
    loop.nodes[1].ch = 'e';
    loop.nodes[1].back = 0;
    loop.nodes[1].first_child = true;
    loop.nodes[1].child = 2;
    loop.nodes[2].ch = 'n';
    loop.nodes[2].back = 1;
    loop.nodes[2].first_child = true;
    loop.nodes[2].next = 2;
    loop.nodes[2].child = 1;
    loop.word_list = {2};
    loop.slack = 0;
    write_seed(images, "loop", kvtest::user_image(loop));

    kvtest::MemoryHostFile out({}, 3);
    dictionary_file record{};
    record.storage_kind = VQ_STORAGE_STREAM;
    record.data.file = &out;
    nwud_export(dict.store(), &record, nullptr);
    write_seed(texts, "exported", out.contents());
    write_seed(texts, "bom", kvtest::utf16le(kvtest::u16("en word 5 0\nsr_cy rec 1 1\n"), true));
    write_seed(texts, "crlf",
               kvtest::utf16le(kvtest::u16("en word 5 0\r\nen typed shown 5 2\r\n")));
    write_seed(
        texts, "fields",
        kvtest::utf16le(kvtest::u16("en a b c 5 0\nen w x 1\n  en\tw 300 260\nchs x 1 1\n")));
    return 0;
}
