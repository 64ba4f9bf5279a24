/*
 * Checks the text form of a user dictionary, in which each word is a UTF-16LE line of code, typed
 * form, optional shown form, priority and tag, parted by spaces. Small helpers export a dictionary
 * to a host file in memory or import text into one, and contents() reads the result back through
 * the store. Some tests go through both directions, others feed single lines, length limits, full
 * images or failing writes to one side only.
 */
#include "dictionary/trie/nwud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/trie/user_image_builder.h"

namespace {

using kvtest::FaultyHostFile;
using kvtest::u16;
using kvtest::UserDictionary;

// What a dictionary holds, one "code word priority tag" per word in child order.
void collect(void* data, const vqunicode_t* word, int32_t index) {
    // The index is kept along with the word, because priority, tag and code are fetched by index
    // afterwards.
    static_cast<std::vector<std::pair<std::string, int32_t>>*>(data)->push_back(
        {kvtest::ascii(word), index});
}

// Lists the words in two steps: the walk gathers words and indexes, then each index is looked up
// for the rest. The path from nwud_search_dn starts with the code, so a zero written after
// NWUD_CODE_LENGTH units leaves only the code to print.
std::vector<std::string> contents(UserDictionary& dict) {
    std::vector<std::pair<std::string, int32_t>> words;
    nwud_iter_words(dict.store(), collect, &words);
    std::vector<std::string> out;
    for (const auto& [word, index] : words) {
        vqunicode_t path[NWUD_PATH_SIZE];
        nwud_search_dn(index, path, NWUD_PATH_SIZE, dict.store());
        path[NWUD_CODE_LENGTH] = 0;
        out.push_back(kvtest::ascii(path) + " " + word + " " +
                      std::to_string(nwud_get_priority_by_dn(index, dict.store())) + " " +
                      std::to_string(nwud_get_tag_by_dn(index, dict.store())));
    }
    return out;
}

// Returns the exported text; the result of nwud_export goes to lines when the caller passes a
// pointer.
std::u16string export_text(UserDictionary& dict, int32_t* lines = nullptr) {
    FaultyHostFile out({}, 3);
    dictionary_file record = kvtest::stream_record(&out);
    const int32_t n = nwud_export(dict.store(), &record, nullptr);
    if (lines != nullptr) *lines = n;
    return kvtest::from_utf16le(out.contents());
}

int32_t import_bytes(UserDictionary& dict, const std::vector<uint8_t>& bytes,
                     const nwud_import_listener* listener = nullptr) {
    // The record points into this copy, which therefore has to live until nwud_import has
    // returned.
    std::vector<uint8_t> copy = bytes;
    dictionary_file record = kvtest::memory_record(copy.data(), static_cast<uint32_t>(copy.size()),
                                                   VQ_MEMORY_HOST, VQ_SchemeTextFile);
    return nwud_import(dict.store(), listener, &record);
}

int32_t import_text(UserDictionary& dict, const std::u16string& text, bool bom = false) {
    return import_bytes(dict, kvtest::utf16le(text, bom));
}

// Fills in one word for each special case of the format: a plain word, one with a space, one with
// a shown form, one of 64 units that import refuses, and one whose code is written differently in
// text.
UserDictionary* filled(UserDictionary* dict) {
    const std::string long_word(64, 'q');
    EXPECT_EQ(dict->add("hello", 10, 1), 0);
    EXPECT_EQ(dict->add("new york", 20, 2), 0);
    EXPECT_EQ(dict->add("ny#New York", 30, 3), 0);
    EXPECT_EQ(dict->add(long_word, 40, 4), 0);
    EXPECT_EQ(dict->add("ola", 255, 0, "pb"), 0);
    return dict;
}

// Spaces part the fields, so a space inside a word is written as '#', while the '#' between typed
// and shown form becomes the field separator. The stored code "pb" is written as "pt_br".
TEST(UserTextTest, ExportWritesOneLinePerWord) {
    UserDictionary dict(kvtest::empty_user_image(1024));
    filled(&dict);
    int32_t lines = 0;
    const std::u16string text = export_text(dict, &lines);
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(text, u16("en hello 10 1\n"
                        "en new#york 20 2\n"
                        "en ny New#York 30 3\n"
                        "en " +
                        std::string(64, 'q') +
                        " 40 4\n"
                        "pt_br ola 255 0\n"));
}

// The round trip is not exact. In the typed form '#' turns back into a space, but in the shown
// form it stays, so "ny#New York" comes back as "ny#New#York". A byte order mark at the start must
// make no difference.
TEST(UserTextTest, ExportThenImportReproducesTheWords) {
    UserDictionary source(kvtest::empty_user_image(1024));
    filled(&source);
    const std::u16string text = export_text(source);
    for (bool bom : {false, true}) {
        UserDictionary target(kvtest::empty_user_image());
        // The 64-unit word is stored but not taken back.
        EXPECT_EQ(import_text(target, text, bom), 4) << bom;
        EXPECT_EQ(contents(target),
                  (std::vector<std::string>{"en hello 10 1", "en new york 20 2",
                                            "en ny#New#York 30 3", "pb ola 255 0"}))
            << bom;
    }
}

// Typed and shown form are equal here, so the output "AB ab" shows which of the two went through
// the function.
TEST(UserTextTest, TransformChangesTheTypedFormOnly) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("ab#ab", 1, 1), 0);
    FaultyHostFile out({}, 3);
    dictionary_file record = kvtest::stream_record(&out);
    auto upper = [](vqunicode_t u) -> vqunicode_t { return u >= 'a' && u <= 'z' ? u - 32 : u; };
    EXPECT_EQ(nwud_export(dict.store(), &record, upper), 1);
    EXPECT_EQ(kvtest::from_utf16le(out.contents()), u16("en AB ab 1 1\n"));
}

// taken is what nwud_import returns for the line, and stored is the whole content of the
// dictionary afterwards.
struct LineCase {
    const char* line;
    int32_t taken;
    const char* stored;  // "code word priority tag", or null when nothing is stored
};

class UserTextLineTest : public ::testing::TestWithParam<LineCase> {};

// Checks both the count and the content, so a line that is counted but not stored, or stored but
// not counted, fails.
TEST_P(UserTextLineTest, ImportOfOneLine) {
    const LineCase& c = GetParam();
    UserDictionary dict(kvtest::empty_user_image());
    EXPECT_EQ(import_text(dict, u16(c.line)), c.taken) << c.line;
    const std::vector<std::string> now = contents(dict);
    if (c.stored == nullptr) {
        EXPECT_TRUE(now.empty()) << c.line;
    } else {
        EXPECT_EQ(now, std::vector<std::string>{c.stored}) << c.line;
    }
}

// Extra spaces before a field are skipped, but a space after the last one opens an empty field and
// spoils the line. An oversized priority is cut (300 & 0xFF is 44), whereas a tag above 255
// rejects the line. 2147483648 is one more than a signed 32-bit number can hold.
INSTANTIATE_TEST_SUITE_P(
    Lines, UserTextLineTest,
    ::testing::Values(
        LineCase{"en word 5 0\n", 1, "en word 5 0"},
        LineCase{"en word 5 0", 1, "en word 5 0"},  // no LF at the end
        LineCase{"  en   word  5 7\n", 1, "en word 5 7"},
        LineCase{"en typed shown 5 2\n", 1, "en typed#shown 5 2"},
        LineCase{"en a#b A#B 5 2\n", 1, "en a b#A#B 5 2"},
        LineCase{"en new#york 5 1\n", 1, "en new york 5 1"},
        LineCase{"sr_cy rec 1 1\n", 1, "ry rec 1 1"},
        LineCase{"en word 300 1\n", 1, "en word 44 1"},  // the low 8 bits
        LineCase{"en word 5 255\n", 1, "en word 5 255"},
        LineCase{"en a b c 5 0\n", 0, nullptr},  // six fields
        LineCase{"en word 5\n", 0, nullptr},     // three fields
        LineCase{"en word x 0\n", 0, nullptr}, LineCase{"en word 5 0\r\n", 0, nullptr},  // CR LF
        LineCase{"en word 5 256\n", 0, nullptr},  // no tag above 255
        LineCase{"en word 5 260\n", 0, nullptr}, LineCase{"en word -5 0\n", 0, nullptr},
        LineCase{"en word 2147483648 0\n", 0, nullptr},
        LineCase{"en word 5 0 \n", 0, nullptr},  // a trailing space: empty field
        LineCase{"en\tword\t5\t0\n", 0, nullptr}, LineCase{"chs word 5 0\n", 0, nullptr},
        LineCase{"cht word 5 0\n", 0, nullptr}, LineCase{"abcdefghijklmnop word 5 0\n", 0, nullptr},
        LineCase{"xyz word 5 0\n", 0, nullptr},  // no two-letter code
        LineCase{"\n\n\n", 0, nullptr}));

// Several limits meet here. A word without a shown form, or a shown form, may have 63 units but
// not 64. The stored word also has to fit the store's key: 63 + 1 + 63 is 127 and too long, while
// 60 + 1 + 63 is 124, which makes 126 with the code.
TEST(UserTextTest, FieldLengthLimits) {
    auto repeat = [](size_t n, char c) { return std::string(n, c); };
    UserDictionary dict(kvtest::empty_user_image(2048));
    EXPECT_EQ(import_text(dict, u16("en " + repeat(63, 'a') + " 1 1\n" +     // taken
                                    "en " + repeat(64, 'b') + " 1 1\n" +     // word too long
                                    "en " + repeat(127, 'c') + " x 1 1\n" +  // typed too long
                                    "en t " + repeat(64, 'd') + " 1 1\n" +   // shown too long
                                    "en " + repeat(63, 'e') + " " + repeat(63, 'f') +
                                    " 1 1\n" +  // 127 units stored
                                    "en " + repeat(60, 'g') + " " + repeat(63, 'h') +
                                    " 1 1\n" +                    // 124 units: taken
                                    "abcdefghijklmno k 1 1\n")),  // no two-letter code
              2);
    EXPECT_EQ(dict.store()->word_count, 2);
}

// A line is read in pieces of at most 1023 units. The run of x fills the first piece, which is no
// valid line, and what follows is read as a line of its own and taken.
TEST(UserTextTest, LongLineGoesOnAsTheNextLine) {
    UserDictionary dict(kvtest::empty_user_image());
    EXPECT_EQ(import_text(dict, u16(std::string(1023, 'x') + "en word 5 0\n")), 1);
    EXPECT_EQ(contents(dict), std::vector<std::string>{"en word 5 0"});
}

// The count covers lines that altered the dictionary. "same" brings the tag it already has and
// "kept" has the protected tag 4, so neither counts; "other" gets a new tag and "new" is added,
// which makes 2.
TEST(UserTextTest, OnlyAddsAndChangesCount) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("same", 1, 3), 0);
    ASSERT_EQ(dict.add("other", 1, 3), 0);
    ASSERT_EQ(dict.add("kept", 1, 4), 0);
    EXPECT_EQ(import_text(dict, u16("en same 9 3\nen other 9 5\nen kept 9 6\nen new 9 1\n")), 2);
    EXPECT_EQ(contents(dict), (std::vector<std::string>{"en same 1 3", "en other 9 5",
                                                        "en kept 1 4", "en new 9 1"}));
}

struct Added {
    std::vector<std::pair<std::string, int32_t>> words;
};

// The context is the pointer stored in the listener, here the Added object on the test's stack.
void on_added(void* context, const vqunicode_t* word, int32_t index) {
    static_cast<Added*>(context)->words.push_back({kvtest::ascii(word), index});
}

// The import returns 3 but the listener is called twice: "old" is only updated from tag 3 to 5.
// The listener receives the stored form, typed and shown joined by '#', with the new index.
TEST(UserTextTest, ListenerHearsOfNewWordsOnly) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("old", 1, 3), 0);
    Added added;
    nwud_import_listener listener{on_added, &added};
    EXPECT_EQ(
        import_bytes(dict, kvtest::utf16le(u16("en old 2 5\nen ab cd 1 1\nen x 1 1\n")), &listener),
        3);
    EXPECT_EQ(added.words, (std::vector<std::pair<std::string, int32_t>>{{"ab#cd", 1}, {"x", 2}}));
}

// The last line has no line feed, and the odd byte after it is not a whole unit, so it must
// neither end the line nor become part of the tag.
TEST(UserTextTest, ImportOverStreamAndOddLastByte) {
    UserDictionary dict(kvtest::empty_user_image());
    std::vector<uint8_t> bytes = kvtest::utf16le(u16("en one 1 1\nen two 2 2"), true);
    bytes.push_back('\n');  // half a unit: ignored
    kvtest::MemoryHostFile host(bytes, 1);
    dictionary_file record = kvtest::stream_record(&host);
    EXPECT_EQ(nwud_import(dict.store(), nullptr, &record), 2);
    // Without a store nothing can be taken, so the result is 0 rather than an error code.
    EXPECT_EQ(nwud_import(nullptr, nullptr, &record), 0);
}

// A line whose word finds no room is simply not counted; the import reports no error, and the
// image keeps its bytes.
TEST(UserTextTest, ImportIntoFullImageTakesWhatFits) {
    std::vector<uint8_t> image = kvtest::empty_user_image(0);
    UserDictionary dict(image, kvtest::RamStorage::kHostBuffer);
    EXPECT_EQ(import_text(dict, u16("en one 1 1\nen two 2 2\n")), 0);
    EXPECT_EQ(dict.file().contents(), image);
}

// The export does not rewind the file, so a caller can write a header first: the bytes 'H' and 'D'
// stay and the line follows them.
TEST(UserTextTest, ExportStartsAtTheStreamPosition) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("a", 1, 2), 0);
    FaultyHostFile out(std::vector<uint8_t>{'H', 'D'}, 3);
    out.seek(2, keyvane::IReadFile::kBegin);
    dictionary_file record = kvtest::stream_record(&out);
    EXPECT_EQ(nwud_export(dict.store(), &record, nullptr), 1);
    std::vector<uint8_t> expected = {'H', 'D'};
    const std::vector<uint8_t> line = kvtest::utf16le(u16("en a 1 2\n"));
    expected.insert(expected.end(), line.begin(), line.end());
    EXPECT_EQ(out.contents(), expected);
}

// Each line goes out in one write, so failing the second write hits the second word. With 5 bytes
// let through, the file ends in the middle of a unit: "en" takes 4 bytes and the fifth is half of
// the space. "six" must not appear at all.
TEST(UserTextTest, ExportStopsAtTheFirstFailedWrite) {
    for (unsigned int partial : {0u, 5u}) {
        UserDictionary dict(kvtest::empty_user_image());
        ASSERT_EQ(dict.add("one", 1, 1), 0);
        ASSERT_EQ(dict.add("two", 2, 2), 0);
        ASSERT_EQ(dict.add("six", 6, 6), 0);
        FaultyHostFile out({}, 3);
        out.fail_write_call(2, partial);
        dictionary_file record = kvtest::stream_record(&out);
        EXPECT_EQ(nwud_export(dict.store(), &record, nullptr), -1);
        // The first line whole, then at most the part of the second the host wrote: no line
        // runs on into the next word.
        std::vector<uint8_t> expected = kvtest::utf16le(u16("en one 1 1\n"));
        const std::vector<uint8_t> second = kvtest::utf16le(u16("en two 2 2\n"));
        expected.insert(expected.end(), second.begin(), second.begin() + partial);
        EXPECT_EQ(out.contents(), expected) << partial;
    }
}

// A null store gives 1 even with a null file, so a result of 1 does not prove that a line was
// written. A file that cannot be written gives -1.
TEST(UserTextTest, ExportWithoutStoreOrWritableFile) {
    EXPECT_EQ(nwud_export(nullptr, nullptr, nullptr), 1);
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("a", 1, 2), 0);
    kvtest::MemoryHostFile read_only({}, 1);
    dictionary_file record = kvtest::stream_record(&read_only);
    EXPECT_EQ(nwud_export(dict.store(), &record, nullptr), -1);
}

}  // namespace
