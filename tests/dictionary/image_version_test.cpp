/*
 * Checks how a 32-byte image header is split into a short name, a structure version and a data
 * version, and how later checks use those fields. Table rows feed hand-built headers straight to
 * the parser; other cases wrap header bytes in stream or memory records, so the readers are tested
 * on top of it. The stream cases also fix the host position after a call: the plain reader stops
 * behind the header, while the range check and the data version getter end at 0. Suffix, prefix
 * and handle cases work on names and roles.
 */
#include "dictionary/image_version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"

namespace {

using kvtest::image_header;
using kvtest::raw_header;

// The parser gets only a pointer and no length, so header must hold all 32 bytes. The three
// strings are what the fields must contain even where result is -1.
struct ParseRow {
    const char* name;
    std::vector<uint8_t> header;
    int result;
    const char* short_name;
    const char* struct_version;
    const char* data_version;
};

// Changes its own copy of the header; at must be below the header's size, as the index is not
// checked.
std::vector<uint8_t> with_byte(std::vector<uint8_t> header, size_t at, char c) {
    header[at] = static_cast<uint8_t>(c);
    return header;
}

// A space or a zero byte ends a field, and 0 means that a third end was found within the 32 bytes.
// A marker is dropped only in its own field: with two spaces after py.rom the second field is
// empty, so s=5.008 falls into the third and keeps its s=. Long fields are cut to 15, 5 and 9
// characters, but parsing still runs on to the next separator.
TEST(ImageVersionTest, ParsesTheThreeFields) {
    const std::string filled(32, 'x');
    const std::vector<ParseRow> rows = {
        {"Plain", image_header("py.rom", "5.008", "1.0.3"), 0, "py.rom", "5.008", "1.0.3"},
        {"ZeroSeparators", raw_header(std::string("py.rom\0s=5.008\0d=7", 19)), 0, "py.rom",
         "5.008", "7"},
        {"TwoSpacesEmptyStruct", raw_header("py.rom  s=5.008 d=2"), 0, "py.rom", "", "s=5.008"},
        {"RunsEndEmptyFields", raw_header("   rest"), 0, "", "", ""},
        {"PairsSkippedAnywhere", raw_header("ab.rom 5s=.008 xd=y"), 0, "ab.rom", "5.008", "xy"},
        {"OnlyShortName", raw_header("py.rom"), 0, "py.rom", "", ""},
        {"ShortVersion", raw_header("py.rom s=5 d="), 0, "py.rom", "5", ""},
        {"NoThirdSeparator", raw_header(filled), -1, "xxxxxxxxxxxxxxx", "", ""},
        {"LongFieldsCut", raw_header("abcdefghijklmnopq s=5.0081 d=12"), 0, "abcdefghijklmno",
         "5.008", "12"},
        {"DataCutAtItsWidth", raw_header("a.rom s=5.008 d=1234567890123"), 0, "a.rom", "5.008",
         "123456789"},
        // Fields reach byte 31: a 'd' there is kept, a "d=" pair ending there is skipped.
        {"DAtByte31Kept", raw_header("abcdefghij.rom s=5.008 12345678d"), -1, "abcdefghij.rom",
         "5.008", "12345678d"},
        {"PairEndingAtByte31Skipped", raw_header("abcdefghij.rom s=5.008 1234567d="), -1,
         "abcdefghij.rom", "5.008", "1234567"},
        {"SeparatorAtByte31", with_byte(raw_header("abcdefghij.rom s=5.008 12345678x"), 31, ' '), 0,
         "abcdefghij.rom", "5.008", "12345678"},
    };
    for (const ParseRow& r : rows) {
        image_version version;
        // The 0x55 fill would show as trailing U characters if a field were left without its
        // closing zero, also on the rows that return -1.
        std::memset(&version, 0x55, sizeof(version));
        EXPECT_EQ(parse_image_header(r.header.data(), &version), r.result) << r.name;
        EXPECT_STREQ(version.short_name, r.short_name) << r.name;
        EXPECT_STREQ(version.struct_version, r.struct_version) << r.name;
        EXPECT_STREQ(version.data_version, r.data_version) << r.name;
    }
}

TEST(ImageVersionTest, ReadsStreamAndMemoryFilesAndLeavesTheStreamAfterTheHeader) {
    std::vector<uint8_t> image = kvtest::image_bytes(image_header("py.rom", "5.008", "9"), {1, 2});
    // The host window starts 5 bytes into the file, past a block the host leaves out.
    std::vector<uint8_t> with_block(5 + image.size(), 0xEE);
    std::copy(image.begin(), image.end(), with_block.begin() + 5);
    kvtest::MemoryHostFile host(with_block, 1, 5);
    dictionary_file stream = kvtest::stream_record(&host);
    image_version version;
    ASSERT_EQ(nerith_read_image_version(&version, &stream), 0);
    EXPECT_STREQ(version.short_name, "py.rom");
    // Positions count from the window start, so 32 means that exactly the header was consumed and
    // a caller can read on from there.
    EXPECT_EQ(host.tell(), 32);

    // A size of 34 covers the header and two bytes after it. The 31 further down is one byte short
    // of a header and must fail, as must the stream of 10 bytes.
    dictionary_file memory = kvtest::memory_record(image.data(), 34, VQ_MEMORY_HOST);
    ASSERT_EQ(nerith_read_image_version(&version, &memory), 0);
    EXPECT_STREQ(version.data_version, "9");

    dictionary_file short_memory = kvtest::memory_record(image.data(), 31, VQ_MEMORY_HOST);
    EXPECT_EQ(nerith_read_image_version(&version, &short_memory), -1);
    kvtest::MemoryHostFile tiny(std::vector<uint8_t>(10, 'a'), 1);
    dictionary_file short_stream = kvtest::stream_record(&tiny);
    EXPECT_EQ(nerith_read_image_version(&version, &short_stream), -1);

    // An unknown storage kind still returns 0, with an empty short name, so 0 alone does not prove
    // that a header was read.
    dictionary_file unknown = memory;
    unknown.storage_kind = 7;
    EXPECT_EQ(nerith_read_image_version(&version, &unknown), 0);
    EXPECT_STREQ(version.short_name, "");
}

// Versions compare as text and both bounds are inclusive: 5.010 is above 5.009 because at index 3
// the character 1 is above 0. An empty version matches.
TEST(ImageVersionTest, StructureVersionRangeTest) {
    struct Row {
        const char* minimum;
        const char* maximum;
        std::string version;
        int match;
    };
    const std::vector<Row> rows = {
        {"5.008", "5.009", "5.008", 1},
        {"5.008", "5.009", "5.009", 1},
        {"5.008", "5.009", "5.007", 0},
        {"5.008", "5.009", "5.010", 0},
        {"5.008", "5.009", "6.000", 0},
        {"5.008", "5.009", "4.999", 0},
        {"5.008", "5.009", "", 1},
        // A bound that has ended counts as 0: a longer version passes a shorter minimum but not
        // a shorter maximum it equals so far; a shorter version passes.
        {"5", "6", "5.008", 1},
        {"5", "5", "5.008", 0},
        {"5.008", "6", "5.010", 1},
        {"5.008", "5.009", "5.00", 1},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> image = image_header("py.rom", r.version, "1");
        kvtest::MemoryHostFile host(image, 1);
        dictionary_file file = kvtest::stream_record(&host);
        // Starting at offset 7 shows that the check finds the header by itself. Afterwards the
        // position must be 0, neither the old 7 nor the 32 where the header ends.
        host.seek(7, keyvane::IReadFile::kBegin);
        EXPECT_EQ(nerith_utils_check_image_match_general(&file, r.minimum, r.maximum), r.match)
            << r.version << " in " << r.minimum << ".." << r.maximum;
        EXPECT_EQ(host.tell(), 0) << r.version;
    }
    // This header has no separator, so parsing fails. An empty version matched the range above, so
    // the 0 here reports the failed header and not a version out of range.
    kvtest::MemoryHostFile broken(raw_header(std::string(32, 'x')), 1);
    dictionary_file file = kvtest::stream_record(&broken);
    EXPECT_EQ(nerith_utils_check_image_match_general(&file, "", "9"), 0);
}

TEST(ImageVersionTest, CurrentDataVersion) {
    kvtest::MemoryHostFile host(image_header("py.rom", "5.008", "2024.1"), 1);
    dictionary_file file = kvtest::stream_record(&host);
    char out[VQ_DATA_VERSION_SIZE] = "keep";
    ASSERT_EQ(nerith_utils_get_current_data_version(&file, out), 0);
    EXPECT_STREQ(out, "2024.1");
    EXPECT_EQ(host.tell(), 0);

    kvtest::MemoryHostFile broken(raw_header(std::string(32, 'x')), 1);
    dictionary_file bad = kvtest::stream_record(&broken);
    // On failure the buffer keeps its old text, so the return value has to be looked at before the
    // text is used.
    char untouched[VQ_DATA_VERSION_SIZE] = "keep";
    EXPECT_EQ(nerith_utils_get_current_data_version(&bad, untouched), -1);
    EXPECT_STREQ(untouched, "keep");
}

// Copying at most one character less than the field holds into a zeroed record keeps the last byte
// zero, so a longer name is cut but still ended.
image_version named(const char* short_name) {
    image_version version = {};
    std::strncpy(version.short_name, short_name, VQ_SHORT_NAME_SIZE - 1);
    return version;
}

TEST(ImageVersionTest, SuffixTest) {
    struct Row {
        const char* short_name;
        uint32_t role;
        int pass;
    };
    const std::vector<Row> rows = {
        {"py.rom", VQ_RomFile, 1},   {"py.rom", VQ_RamFile, 0},  {"py.ram", VQ_RamFile, 1},
        {"w_en.usr", VQ_UsrFile, 1}, {"py.", VQ_UsrFile, 1},     {"py.ro", VQ_RomFile, 1},
        {"py.romx", VQ_RomFile, 1},  {"py.rxm", VQ_RomFile, 0},  {"pyrom", VQ_RomFile, 0},
        {"", VQ_RomFile, 0},         {"py.rom", VQ_CellFile, 0},
    };
    for (const Row& r : rows) {
        image_version version = named(r.short_name);
        EXPECT_EQ(check_image_suffix(&version, r.role), r.pass) << r.short_name << " " << r.role;
    }
}

// An empty prefix matches even an empty name, but an empty name does not match a real prefix.
TEST(ImageVersionTest, ShortNamePrefixes) {
    image_version western = named("w_en.rom");
    image_version empty = named("");
    EXPECT_EQ(check_image_shortname(&western, "w_"), 1);
    EXPECT_EQ(check_image_shortname(&western, "hi"), 0);
    EXPECT_EQ(check_image_shortname(&western, ""), 1);
    EXPECT_EQ(check_image_shortname(&empty, ""), 1);
    EXPECT_EQ(check_image_shortname(&empty, "w_"), 0);

    dictionary_handle handle = {};
    handle.rom_version = named("w_en.rom");
    handle.ram_version = named("w_en.ram");
    handle.usr_version = named("western.usr");
    EXPECT_EQ(nerith_utils_check_image_shortname_and_type(&handle, "w_", "western", 0), 1);
    handle.usr_version = named("western.rom");
    EXPECT_EQ(nerith_utils_check_image_shortname_and_type(&handle, "w_", "western", 0), 0);
    // With 1 as the last argument, the wrong suffix of the usr name is accepted. The next check
    // changes only the ram name and fails, so that argument does not lift the suffix rule for ram.
    EXPECT_EQ(nerith_utils_check_image_shortname_and_type(&handle, "w_", "western", 1), 1);
    handle.ram_version = named("w_en.rom");
    EXPECT_EQ(nerith_utils_check_image_shortname_and_type(&handle, "w_", "western", 1), 0);
}

// The index is read as three decimal digits behind a dot at position 3, so 012 gives 12. In
// ab.0123 the length is right but the dot is one place early, which gives -1.
TEST(ImageVersionTest, CellIndex) {
    struct Row {
        const char* short_name;
        int index;
    };
    const std::vector<Row> rows = {
        {"abc.012", 12}, {"abc.999", 999}, {"abc.000", 0},  {"abcd.012", -1},
        {"abc.01", -1},  {"abc.0x2", -1},  {"ab.0123", -1},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> header = raw_header(std::string(r.short_name) + " s=1 d=1");
        dictionary_file file = kvtest::memory_record(header.data(), 32, VQ_MEMORY_HOST);
        EXPECT_EQ(read_cell_idx(&file), r.index) << r.short_name;
    }
    dictionary_file missing = kvtest::memory_record(nullptr, 0, VQ_MEMORY_HOST);
    EXPECT_EQ(read_cell_idx(&missing), -1);
}

TEST(ImageVersionTest, HandleVersionsByRoleFromTheFirstThreeFiles) {
    std::vector<uint8_t> usr = image_header("py.usr", "5.008", "u");
    std::vector<uint8_t> rom = image_header("py.rom", "5.008", "r");
    std::vector<uint8_t> ram = image_header("py.ram", "5.008", "m");
    dictionary_file usr_file = kvtest::memory_record(usr.data(), 32, VQ_MEMORY_HOST, VQ_UsrFile);
    dictionary_file rom_file = kvtest::memory_record(rom.data(), 32, VQ_MEMORY_HOST, VQ_RomFile);
    dictionary_file ram_file = kvtest::memory_record(ram.data(), 32, VQ_MEMORY_HOST, VQ_RamFile);
    // The role of a record, not its place, decides which version it fills. The null entry is
    // skipped but uses up one of the three places, so rom_file at index 2 is the last one read.
    dictionary_file* files[] = {&usr_file, nullptr, &rom_file, &ram_file};

    dictionary_handle handle = {};
    EXPECT_EQ(nerith_utils_read_dictionary_file_version(&handle, files, 4), 0);
    EXPECT_STREQ(handle.usr_version.data_version, "u");
    EXPECT_STREQ(handle.rom_version.data_version, "r");
    EXPECT_STREQ(handle.ram_version.short_name, "");  // the fourth entry is not looked at

    dictionary_handle only_first = {};
    // A count of 1 limits the reading further, and roles that were not found are no error: the
    // result is still 0.
    EXPECT_EQ(nerith_utils_read_dictionary_file_version(&only_first, files, 1), 0);
    EXPECT_STREQ(only_first.usr_version.short_name, "py.usr");
    EXPECT_STREQ(only_first.rom_version.short_name, "");
}

}  // namespace
