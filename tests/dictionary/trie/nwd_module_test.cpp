/*
 * Builds small Western dictionary images in memory, opens them through the public VQ_ calls, and
 * inspects the resulting nwd_handle. Several tests first patch header bytes or 32-bit fields in
 * the image, then check whether the open fails or which state the handle ends up with. Patching
 * comes before the open, because what is checked is how the open or the first search reacts to the
 * changed bytes. Later tests cover the word-id index that a search turns into marks in the
 * handle's bit map, and the linking of secondary dictionaries to a primary one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/dictionary_api.h"
#include "dictionary/image_store.h"
#include "dictionary/trie/bitset.h"
#include "dictionary/trie/nwd_handle.h"
#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/dictionary/image_fixture.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

// The last number of an entry is the part-of-speech tag that nwd_pos_of reports, 12 for "dog" and
// 3 for "can". Three words begin with "do" and none begins with "co" or "dx"; the index test
// counts on both, so adding words here can change its expected numbers.
const std::vector<WesternWord> kWords = {
    {"dog", 5, 12}, {"dot", 3, 7}, {"do", 6, 4}, {"cat", 4, 12}, {"can", 6, 3}, {"a", 7, 9},
};

// Valid only for handles opened as the Western type, since the cast does no check of its own.
nwd_handle* western(dictionary_handle* h) {
    return reinterpret_cast<nwd_handle*>(h);
}

// Stores the value little-endian, lowest byte first: 0x01020304 becomes 04 03 02 01. The caller
// must leave four bytes from the offset on, as the vector is indexed without a bounds check.
void set_u32(std::vector<uint8_t>* bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads back what set_u32 writes. The top byte is widened to unsigned before its shift because a
// byte promotes to int, and shifting a value of 128 or more by 24 would run into the sign bit.
uint32_t get_u32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// One combination of structure versions for the three files, with the expected result. The legacy
// value matters only in rows that open, since the loop skips the handle checks otherwise.
struct VersionRow {
    const char* rom;
    const char* ram;
    const char* usr;  // null: no usr file
    bool opens;
    uint32_t legacy;
};

TEST(WesternModuleTest, StructureVersionsSelectTheLayout) {
    // Among the rows that open, the legacy flag follows the ram: 5.003 over a 5.002 ram opens as
    // legacy, while a 5.002 rom with a 5.003 ram is refused. The usr file may be one version older
    // or newer without changing the layout, but 5.004 in any of the files fails the open.
    const VersionRow rows[] = {
        {"5.003", "5.003", "5.003", true, 0},  {"5.002", "5.002", "5.002", true, 1},
        {"5.003", "5.003", "5.002", true, 0},  {"5.002", "5.002", "5.003", true, 1},
        {"5.003", "5.003", nullptr, true, 0},  {"5.003", "5.002", nullptr, true, 1},
        {"5.002", "5.003", nullptr, false, 0}, {"5.004", "5.003", nullptr, false, 0},
        {"5.003", "5.004", nullptr, false, 0}, {"5.003", "5.003", "5.004", false, 0},
    };
    for (const VersionRow& row : rows) {
        SCOPED_TRACE(std::string(row.rom) + " " + row.ram + " " + (row.usr ? row.usr : "-"));
        WesternBuildOptions options;
        options.struct_version = row.rom;
        WesternFiles files = build_western_files(kWords, options);
        // The builder option sets the rom's version, so the ram gets its own header written over
        // the start of its bytes. That lets the two files disagree.
        const std::vector<uint8_t> ram_header = image_header("w_en.ram", row.ram, "1");
        std::copy(ram_header.begin(), ram_header.end(), files.ram.begin());
        WesternDictionary dict(files, row.usr != nullptr);
        if (row.usr != nullptr) {
            // The usr header is patched in the file object's own bytes, which has to happen before
            // dict.open() reads them.
            const std::vector<uint8_t> h = image_header("western_en.usr", row.usr, "1");
            memcpy(dict.usr()->data.bytes, h.data(), h.size());
        }
        dictionary_handle* handle = dict.open();
        // Compares success with the expectation first, so a row that is meant to fail passes here
        // and then skips the field checks that would dereference null.
        ASSERT_EQ(handle != nullptr, row.opens);
        if (handle == nullptr) continue;
        nwd_handle* h = western(handle);
        EXPECT_EQ(h->legacy, row.legacy);
        // The two layouts differ in these numbers: K is 18 with no part-of-speech tags for legacy,
        // and 20 with 14 tags otherwise.
        EXPECT_EQ(h->adaptive.K, row.legacy ? 18u : 20u);
        EXPECT_EQ(h->pos_data.pos_count, row.legacy ? 0 : 14);
        EXPECT_EQ(h->user_dict != nullptr, row.usr != nullptr);
    }
}

TEST(WesternModuleTest, VersionCallsAnswerForTheWesternType) {
    WesternFiles files = build_western_files(kWords);
    WesternDictionary dict(files);
    char out[8] = {};
    EXPECT_EQ(VQ_GetSupportStructVersion(VQ_DICTIONARY_TYPE_WESTERN, out), 0);
    EXPECT_STREQ(out, "5.003");
    // The match and data version calls take the rom file itself and work before any open, whereas
    // VQ_GetDictionaryVersion below needs an open handle. Success is 1 for the match call but 0
    // for the two calls that fill a buffer.
    EXPECT_EQ(VQ_CheckImageMatch(VQ_DICTIONARY_TYPE_WESTERN, dict.rom()), 1);
    char data[VQ_DATA_VERSION_SIZE] = {};
    EXPECT_EQ(VQ_GetCurrentDataVersion(VQ_DICTIONARY_TYPE_WESTERN, dict.rom(), data), 0);
    EXPECT_STREQ(data, "1");
    ASSERT_NE(dict.open(), nullptr);
    EXPECT_EQ(VQ_GetDictionaryVersion(dict.handle()), 38310);
}

TEST(WesternModuleTest, ShortNamesGiveTheLanguage) {
    struct Row {
        const char* language;
        const char* code;  // null: the open fails
    };
    // The code is not simply the first two letters of the name: "pt_br" gives "pb" and "sr_cy"
    // gives "ry". An unknown name such as "qq" makes the open fail rather than leaving the code
    // empty.
    const Row rows[] = {{"en", "en"}, {"pt_br", "pb"}, {"sr_cy", "ry"}, {"qq", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        WesternBuildOptions options;
        options.language = row.language;
        WesternDictionary dict(build_western_files(kWords, options), false);
        dictionary_handle* handle = dict.open();
        ASSERT_EQ(handle != nullptr, row.code != nullptr);
        if (handle == nullptr) continue;
        EXPECT_EQ(narrow(western(handle)->language_code), row.code);
    }
    WesternFiles files = build_western_files(kWords);
    // Only the name in the header is wrong here; the versions are the ones that open normally, so
    // the null result comes from the name check.
    const std::vector<uint8_t> wrong = image_header("x_en.rom", "5.003", "1");
    std::copy(wrong.begin(), wrong.end(), files.rom.begin());
    WesternDictionary dict(files);
    EXPECT_EQ(dict.open(), nullptr);
}

TEST(WesternModuleTest, PartOfSpeechTagsComeFromTheImage) {
    WesternDictionary dict(build_western_files(kWords));
    ASSERT_NE(dict.open(), nullptr);
    nwd_handle* h = western(dict.handle());
    const char dog[] = "dog";
    const int32_t dn = wd_dn_of_word(h->image, dog);
    ASSERT_GE(dn, 0);
    EXPECT_EQ(nwd_pos_of(h, dn), 12);
    EXPECT_EQ(nwd_pos_of(h, wd_dn_of_word(h->image, "can")), 3);
    // Ids that stand for no image word still get an answer: a negative id gives -1, while the two
    // special ids below map to tags.
    EXPECT_EQ(nwd_pos_of(h, -1), -1);
    EXPECT_EQ(nwd_pos_of(h, NWD_NO_WORD), 1);           // start_pos
    EXPECT_EQ(nwd_pos_of(h, NWD_USER_DN_BASE + 2), 2);  // default_pos
}

// Damage in the rom's counts and sizes fails the open instead of reaching outside the file.
TEST(WesternModuleTest, DamagedCountsFailTheOpen) {
    const WesternFiles good = build_western_files(kWords);
    // The offset stored at byte 36 counts from byte 32, hence the added 32. The place it leads to
    // holds the block count, followed four bytes later by the bit map size.
    const uint32_t dn_at = 32 + get_u32(good.rom, 36);
    // The tag fields are addressed from the end of the rom, so their positions hold whatever the
    // length of the word data before them.
    const size_t end = good.rom.size();
    struct Row {
        const char* name;
        size_t at;
        uint32_t value;
    };
    const Row rows[] = {
        {"dn offset past the file", 36, 0x7FFFFFF0u},
        {"dn block count past the file", dn_at, 100000},
        {"bit map beyond every word id", dn_at + 4, 0xFFFFFFF0u},
        {"more tags than the format holds", end - 4, 182},
        {"tag width over 8", end - 16, 9},
        {"tag table larger than the file", end - 20, 0x10000000u},
        {"trie offset past the file", 32, 0x7FFFFFF0u},
    };
    // Each row damages a fresh copy in a single 32-bit field, so a failed open can be put down to
    // that field alone.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WesternFiles files = good;
        set_u32(&files.rom, row.at, row.value);
        WesternDictionary dict(files);
        EXPECT_EQ(dict.open(), nullptr);
    }
    // A rom without its ram would read its value field from no file.
    WesternDictionary dict(good);
    dictionary_file* files[1] = {dict.rom()};
    EXPECT_EQ(VQ_NonChineseInitializeDictionary(VQ_DICTIONARY_TYPE_WESTERN, files, 1), nullptr);
}

TEST(WesternModuleTest, DnIndexMarksTheRangesOfTheTypedLetters) {
    WesternFiles files = build_western_files(kWords);
    WesternDictionary dict(files);
    ASSERT_NE(dict.open(), nullptr);
    nwd_handle* h = western(dict.handle());
    nwd_dn_block block;
    ASSERT_EQ(nwd_read_dn_index_block(h, 'd', 'o', &block), 0);
    // Both ends of a block are inclusive, so "do", "dog" and "dot" give last - first + 1 = 3.
    EXPECT_EQ(block.last_dn - block.first_dn + 1, 3u);
    // A pair without words returns -1, whether the second letter is unmatched, as in "dx", or the
    // first letter has no words.
    EXPECT_EQ(nwd_read_dn_index_block(h, 'd', 'x', &block), -1);
    EXPECT_EQ(nwd_read_dn_index_block(h, 'z', 0, &block), -1);

    TypedKeys keys;
    // With c as a neighbour of d, "co" becomes a possible reading of the typed letters. No word
    // starts that way, so the expected marks stay at the three "do" words and "cat" and "can"
    // remain clear.
    keys.neighbours[static_cast<int>('d')] = "c";
    Page page;
    dictionary_input in = typed_input("do", &keys);
    ASSERT_EQ(VQ_SearchDictionary(dict.handle(), &in, &page.page), 0);
    uint32_t marked = 0;
    for (uint32_t dn = 0; dn < files.words_by_dn.size(); ++dn) {
        const bool set = bitset_get(h->dn_bit_map, dn) != 0;
        const std::string& w = files.words_by_dn[dn];
        // rfind with position 0 is a prefix test, so a bit must be set exactly when its word
        // starts with "do".
        EXPECT_EQ(set, w.rfind("do", 0) == 0) << w;
        marked += set;
    }
    EXPECT_EQ(marked, 3u);
}

TEST(WesternModuleTest, BlockRangesOutsideTheBitMapAreIgnored) {
    WesternFiles files = build_western_files(kWords);
    const uint32_t dn_at = 32 + get_u32(files.rom, 36);
    // Every block claims words far beyond the map, or runs backwards.
    const uint32_t count = get_u32(files.rom, dn_at);
    for (uint32_t i = 0; i < count; ++i) {
        // Blocks are 12 bytes each and start after the two 32-bit header fields. The first and
        // last word ids sit at 4 and 8 within a block; even blocks get 200000 to 239000, odd ones
        // the reversed range 4 to 1.
        const size_t block = dn_at + 8 + i * 12;
        set_u32(&files.rom, block + 4, i % 2 == 0 ? 200000 : 4);
        set_u32(&files.rom, block + 8, i % 2 == 0 ? 239000 : 1);
    }
    WesternDictionary dict(files);
    // Unlike damaged counts, bad ranges do not stop the open. They are dropped during the search,
    // which must still return 0 and leave the whole map clear.
    ASSERT_NE(dict.open(), nullptr);
    TypedKeys keys;
    Page page;
    dictionary_input in = typed_input("do", &keys);
    ASSERT_EQ(VQ_SearchDictionary(dict.handle(), &in, &page.page), 0);
    nwd_handle* h = western(dict.handle());
    for (uint32_t dn = 0; dn < h->dn_bit_map->bit_count; ++dn) EXPECT_EQ(bitset_get(h->dn_bit_map, dn), 0);
}

TEST(WesternModuleTest, SecondaryDictionariesAttachAndDetach) {
    const WesternFiles files = build_western_files(kWords);
    WesternDictionary a(files), b(files), c(files), d(files), e(files);
    for (WesternDictionary* w : {&a, &b, &c, &d, &e}) ASSERT_NE(w->open(), nullptr);
    EXPECT_EQ(VQ_AttachSecondaryDictionary(a.handle(), b.handle()), 0);
    // Attaching the same dictionary twice gives -2. The code -3 has two causes: the receiving
    // handle is itself a secondary, or, further down, it already holds three.
    EXPECT_EQ(VQ_AttachSecondaryDictionary(a.handle(), b.handle()), -2);
    EXPECT_EQ(VQ_AttachSecondaryDictionary(b.handle(), c.handle()), -3);  // b is a secondary
    EXPECT_EQ(VQ_AttachSecondaryDictionary(a.handle(), c.handle()), 0);
    EXPECT_EQ(VQ_AttachSecondaryDictionary(a.handle(), d.handle()), 0);
    EXPECT_EQ(VQ_AttachSecondaryDictionary(a.handle(), e.handle()), -3);
    EXPECT_EQ(VQ_DetachSecondaryDictionary(a.handle(), e.handle()), -1);
    EXPECT_EQ(VQ_DetachSecondaryDictionary(a.handle(), c.handle()), 0);
    nwd_handle* h = western(a.handle());
    ASSERT_EQ(h->secondary_count, 2);
    // Removing c from b, c, d closes the gap and keeps the order, so d moves from index 2 to 1.
    // The detached handle also loses its link back to the primary.
    EXPECT_EQ(h->secondaries[1], western(d.handle()));
    EXPECT_EQ(western(c.handle())->fater, nullptr);
    EXPECT_EQ(VQ_DetachSecondaryDictionary(a.handle(), b.handle()), 0);
    EXPECT_EQ(VQ_DetachSecondaryDictionary(a.handle(), d.handle()), 0);
    EXPECT_EQ(VQ_DetachSecondaryDictionary(a.handle(), d.handle()), -1);
}

}  // namespace
}  // namespace kvtest
