/*
 * Drives the vq_ram calls on small images of byte parts and checks both their results and the
 * bytes they leave in the file. An image is 32 bytes of header, a table of part offsets, used
 * sizes and capacities, then the parts themselves. A handle holds its own copy of the table: the
 * plain calls read it again from the file before they work, while the _no_reload ones go by the
 * copy. Growing a part shifts the parts behind it, so most tests compare the table on file before
 * and after, then look up each part's bytes through it. The later tests damage the table, limit
 * the file or make a write fail, and check that nothing readable is lost.
 */
#include "dictionary/vq_ram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::RamFile;
using kvtest::RamPartLayout;
using kvtest::RamStorage;
using kvtest::RamTable;

// Values step by 7 and wrap at 256, so bytes_from(200, 20) passes from 249 to 0 at index 8.
// Neighbouring bytes differ, which makes data landing one byte off show up in a comparison.
std::vector<uint8_t> bytes_from(uint8_t first, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i * 7);
    return bytes;
}

// Parts: 0 in use, 1 empty without room, 2 and 3 in use.
std::vector<RamPartLayout> four_parts() {
    // Offsets count from byte 32 of the file: 12 bytes of table front and four 12-byte entries put
    // part 0 at 60. Its 16 bytes of room put part 1 at 76, and since that has no room, part 2
    // starts at 76 as well. Part 3 follows at 84 and ends at 88, so the file is 120 bytes long.
    return {{bytes_from(1, 3), 16}, {{}, 0}, {bytes_from(50, 5), 8}, {bytes_from(90, 4), 4}};
}

// The total in the table counts the file's bytes after the first 32, 88 for the four-part image.
// It follows the length of the file and not the capacities, which matters because the last part's
// room may reach past the end of the file.
void expect_header_matches_file(const std::vector<uint8_t>& file) {
    RamTable table = kvtest::read_ram_table(file);
    EXPECT_EQ(table.zero, 0u);
    EXPECT_EQ(table.total, file.size() - 32);
}

// The parameter picks what kind of storage lies under the image, so one test body has to hold for
// each kind that the suite is instantiated with at the end of these tests.
class RamImageTest : public ::testing::TestWithParam<RamStorage> {};

// The four-part image, its table, a file of it and a handle on the file (closed at the end).
struct OpenedFourParts {
    // Members are built in the order they are declared, not the order written here: image comes
    // first, the file is made from it, and the handle is opened on the file's record. Moving the
    // declarations around would use a member before it exists.
    explicit OpenedFourParts(RamStorage storage)
        : file(storage, image), ram(vq_ram_init_by_img(file.record())) {}
    // The body of a destructor runs before the members go, so the handle is closed while the file
    // under it still exists.
    ~OpenedFourParts() { close(); }
    // A copy would hold the same handle and close it a second time. This is also why the tests
    // unpack the struct with auto& and not by value; the names they get follow the order of the
    // declarations below.
    OpenedFourParts(const OpenedFourParts&) = delete;
    OpenedFourParts& operator=(const OpenedFourParts&) = delete;
    // Clearing the pointer lets a test close early and leaves the destructor nothing to do.
    void close() {
        if (ram != nullptr) vq_ram_deinit(ram);
        ram = nullptr;
    }

    const std::vector<uint8_t> image = kvtest::ram_image(four_parts());
    const RamTable before = kvtest::read_ram_table(image);
    RamFile file;
    vq_ram* ram;
};

// Part 1 has no room, so one byte forces a full step of 2048. Parts 2 and 3 go from 76 and 84 to
// 2124 and 2132, and part 0, which lies in front, stays at 60.
TEST_P(RamImageTest, WritingIntoEmptyPartGrowsItAndMovesLaterParts) {
    OpenedFourParts opened(GetParam());
    ASSERT_NE(opened.ram, nullptr);
    auto& [image, before, file, ram] = opened;

    const uint8_t byte = 0xAB;
    EXPECT_EQ(vq_ram_write(ram, 1, &byte, 1, 0), 1);

    std::vector<uint8_t> now = file.contents();
    RamTable after = kvtest::read_ram_table(now);
    ASSERT_EQ(after.count, 4u);
    EXPECT_EQ(after.parts[0].offset, before.parts[0].offset);
    EXPECT_EQ(after.parts[0].capacity, 16u);
    EXPECT_EQ(after.parts[1].capacity, 2048u);
    EXPECT_EQ(after.parts[1].used, 1u);
    EXPECT_EQ(after.parts[2].offset, before.parts[2].offset + 2048);
    EXPECT_EQ(after.parts[3].offset, before.parts[3].offset + 2048);
    expect_header_matches_file(now);

    EXPECT_EQ(kvtest::ram_part_data(now, 0, 3), bytes_from(1, 3));
    EXPECT_EQ(kvtest::ram_part_data(now, 2, 5), bytes_from(50, 5));
    EXPECT_EQ(kvtest::ram_part_data(now, 3, 4), bytes_from(90, 4));
    // The grown part holds the new byte and zeros where part 2 used to be.
    std::vector<uint8_t> grown = kvtest::ram_part_data(now, 1, 2048);
    EXPECT_EQ(grown[0], byte);
    for (size_t i = 1; i < grown.size(); ++i) ASSERT_EQ(grown[i], 0) << "byte " << i;

    // The read goes through the handle that did the growing, so it also shows that the handle
    // works with the moved offset of part 3 and not with the one it was opened with.
    uint8_t back[4] = {};
    EXPECT_EQ(vq_ram_read(ram, 3, back, 4, 0), 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), bytes_from(90, 4));
}

// No part lies behind part 3, so growth only lengthens the file. Used 4 plus 1 asked for is more
// than the capacity of 4, which takes the room to 2052; used stays 4, as enlarging reserves room
// without claiming it.
TEST_P(RamImageTest, GrowingLastPartAppendsWithoutMoving) {
    OpenedFourParts opened(GetParam());
    ASSERT_NE(opened.ram, nullptr);
    auto& [image, before, file, ram] = opened;

    EXPECT_EQ(vq_ram_try_enlarge_part(ram, 3, 1), 1);
    std::vector<uint8_t> now = file.contents();
    RamTable after = kvtest::read_ram_table(now);
    EXPECT_EQ(now.size(), image.size() + 2048);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after.parts[i].offset, before.parts[i].offset);
    EXPECT_EQ(after.parts[3].capacity, 4u + 2048);
    EXPECT_EQ(after.parts[3].used, 4u);
    expect_header_matches_file(now);

    // Writing past the last part's room grows it in place too.
    std::vector<uint8_t> tail = bytes_from(7, 10);
    // The write ends at 2050 + 10 = 2060, eight bytes over the 2052 of room, and that costs
    // another whole step: 4 + 4096. Used becomes the end of the write, so the gap in front of the
    // data counts as used too.
    EXPECT_EQ(vq_ram_write(ram, 3, tail.data(), 10, 2050), 10);
    after = kvtest::read_ram_table(file.contents());
    EXPECT_EQ(after.parts[3].offset, before.parts[3].offset);
    EXPECT_EQ(after.parts[3].capacity, 4u + 4096);
    EXPECT_EQ(after.parts[3].used, 2060u);
    expect_header_matches_file(file.contents());
}

TEST_P(RamImageTest, RoomOfTheLastPartBeyondTheFileIsCoveredWhenEnlarged) {
    OpenedFourParts opened(GetParam());
    ASSERT_NE(opened.ram, nullptr);
    auto& [image, before, file, ram] = opened;
    const uint8_t byte = 3;
    // Grows the last part to 2052 bytes of room, of which the file holds only 6.
    ASSERT_EQ(vq_ram_write(ram, 3, &byte, 1, 5), 1);
    EXPECT_EQ(file.contents().size(), image.size() + 2);
    EXPECT_EQ(vq_ram_write(ram, 3, &byte, 0, 4000), 0);  // an empty write claims nothing
    EXPECT_EQ(kvtest::read_ram_table(file.contents()).parts[3].used, 6u);

    // 6 used plus 2047 is 2053, one more than the room of 2052, so a second step follows. Unlike
    // the write above, enlarging extends the file to the end of the room, 32 + 84 + 4100 = 4216
    // bytes.
    ASSERT_EQ(vq_ram_try_enlarge_part(ram, 3, 2047), 1);
    RamTable table = kvtest::read_ram_table(file.contents());
    EXPECT_EQ(table.parts[3].capacity, 4u + 4096);
    EXPECT_EQ(file.contents().size(), 32 + table.parts[3].offset + table.parts[3].capacity);
    // Growing part 1 now has to move part 3 together with its large room, which works only if the
    // file really covers that room.
    ASSERT_EQ(vq_ram_try_enlarge_part(ram, 1, 1), 1);
    opened.close();

    std::vector<uint8_t> now = file.contents();
    expect_header_matches_file(now);
    // The fifth byte is the gap that the write at offset 5 jumped over; it must read as zero and
    // survive the move.
    EXPECT_EQ(kvtest::ram_part_data(now, 3, 6), std::vector<uint8_t>({90, 97, 104, 111, 0, byte}));
    RamFile reopened(RamStorage::kHeap, now);
    vq_ram* again = vq_ram_init_by_img(reopened.record());
    EXPECT_NE(again, nullptr);
    vq_ram_deinit(again);
}

// Part 0 is in front of all the others, so each of them moves by 2048. Its old room and the new
// room behind it must both read as zero, although parts 2 and 3 used to lie where the new room is.
TEST_P(RamImageTest, EnlargingMiddlePartMovesTheTail) {
    OpenedFourParts opened(GetParam());
    ASSERT_NE(opened.ram, nullptr);
    auto& [image, before, file, ram] = opened;

    // Used 3 of 16: room for exactly the capacity still takes a step.
    EXPECT_EQ(vq_ram_try_enlarge_part(ram, 0, 13), 1);
    std::vector<uint8_t> now = file.contents();
    RamTable after = kvtest::read_ram_table(now);
    EXPECT_EQ(after.parts[0].capacity, 16u + 2048);
    EXPECT_EQ(after.parts[0].used, 3u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(after.parts[i].offset, before.parts[i].offset + 2048);
    EXPECT_EQ(now.size(), image.size() + 2048);
    expect_header_matches_file(now);
    EXPECT_EQ(kvtest::ram_part_data(now, 0, 3), bytes_from(1, 3));
    EXPECT_EQ(kvtest::ram_part_data(now, 2, 5), bytes_from(50, 5));
    EXPECT_EQ(kvtest::ram_part_data(now, 3, 4), bytes_from(90, 4));
    std::vector<uint8_t> room = kvtest::ram_part_data(now, 0, 16 + 2048);
    for (size_t i = 3; i < room.size(); ++i) ASSERT_EQ(room[i], 0) << "byte " << i;
}

TEST_P(RamImageTest, BitFieldsGrowThePartAndReadBack) {
    OpenedFourParts opened(GetParam());
    ASSERT_NE(opened.ram, nullptr);
    auto& [image, before, file, ram] = opened;

    // A 32-bit field at bit 7 spans five bytes; bit 16360 + 21 needs 2048 bytes.
    EXPECT_EQ(vq_ram_write_bits(ram, 1, 7, 32, 0xDEADBEEF), 0);
    EXPECT_EQ(vq_ram_write_bits(ram, 1, 16360, 21, 0x1ABCDE), 0);
    EXPECT_EQ(vq_ram_read_bits(ram, 1, 7, 32), 0xDEADBEEFu);
    EXPECT_EQ(vq_ram_read_bits(ram, 1, 16360, 21), 0x1ABCDEu);
    RamTable after = kvtest::read_ram_table(file.contents());
    EXPECT_EQ(after.parts[1].capacity, 2048u);
    EXPECT_EQ(after.parts[1].used, 2048u);
    EXPECT_EQ(kvtest::ram_part_data(file.contents(), 2, 5), bytes_from(50, 5));
    expect_header_matches_file(file.contents());
}

// A growth through one handle leaves the other's copy of the table out of date. The plain calls
// cope because they read the table again first; the _no_reload read shows what happens without
// that.
TEST_P(RamImageTest, TwoHandlesOnOneFileSeeEachOthersWrites) {
    RamFile file(GetParam(), kvtest::ram_image(four_parts()));
    vq_ram* first = vq_ram_init_by_img(file.record());
    vq_ram* second = vq_ram_init_by_img(file.record());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    std::vector<uint8_t> data = bytes_from(200, 20);
    ASSERT_EQ(vq_ram_write(first, 0, data.data(), 20, 0), 20);  // grows part 0, moves 1-3

    uint8_t back[4] = {};
    // The twin keeps the table it last read: part 3's old place now holds zeros.
    EXPECT_EQ(vq_ram_read_no_reload(second, 3, back, 4, 0), 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(vq_ram_read(second, 3, back, 4, 0), 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), bytes_from(90, 4));

    const uint8_t byte = 0x5C;
    // The write must find part 3 at its new place, and the first handle then reads the byte back
    // from there. Writes so go both ways between the handles.
    EXPECT_EQ(vq_ram_write(second, 3, &byte, 1, 3), 1);
    uint8_t seen = 0;
    EXPECT_EQ(vq_ram_read(first, 3, &seen, 1, 3), 1);
    EXPECT_EQ(seen, byte);
    uint8_t front[20] = {};
    EXPECT_EQ(vq_ram_read(second, 0, front, 20, 0), 20);
    EXPECT_EQ(std::vector<uint8_t>(front, front + 20), data);
    vq_ram_deinit(first);
    vq_ram_deinit(second);
}

TEST_P(RamImageTest, NoReloadTwinsWriteThroughTheTableTheyHold) {
    RamFile file(GetParam(), kvtest::ram_image(four_parts()));
    vq_ram* ram = vq_ram_init_by_img(file.record());
    ASSERT_NE(ram, nullptr);
    // These calls trust the table in the object, so it is brought in line with the file once, and
    // from there on each change has to update both.
    ASSERT_EQ(vq_ram_reload(ram), 0);
    EXPECT_EQ(vq_ram_try_enlarge_part_no_reload(ram, 1, 4), 1);
    EXPECT_EQ(vq_ram_write_bits_no_reload(ram, 1, 0, 12, 0xABC), 0);
    const uint8_t byte = 9;
    // Offset 5 with one byte ends at 6, inside the 8 bytes of room, so used goes from 5 to 6 and
    // no part moves. Part 2 itself was shifted by the enlargement above, so the write lands
    // correctly only if the object took over the new offset.
    EXPECT_EQ(vq_ram_write_no_reload(ram, 2, &byte, 1, 5), 1);
    EXPECT_EQ(vq_ram_read_bits_no_reload(ram, 1, 0, 12), 0xABCu);
    uint8_t back[6] = {};
    EXPECT_EQ(vq_ram_read_no_reload(ram, 2, back, 6, 0), 6);
    EXPECT_EQ(back[5], byte);
    // Each write left the table on file as the object holds it.
    RamTable table = kvtest::read_ram_table(file.contents());
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table.parts[i].offset, ram->parts[i].offset);
        EXPECT_EQ(table.parts[i].used, ram->parts[i].used);
        EXPECT_EQ(table.parts[i].capacity, ram->parts[i].capacity);
    }
    EXPECT_EQ(table.parts[2].used, 6u);
    expect_header_matches_file(file.contents());
    vq_ram_deinit(ram);
}

// Random writes, bit writes and enlargements against a plain model of each part's bytes.
TEST_P(RamImageTest, RandomGrowthKeepsEveryPartsBytes) {
    // Holds just the used bytes of each part. Its sizes stand for the used fields of the table,
    // while capacity is not modelled.
    std::vector<std::vector<uint8_t>> model = {
        bytes_from(1, 3), {}, bytes_from(50, 5), bytes_from(90, 4)};
    RamFile file(GetParam(), kvtest::ram_image(four_parts()));
    vq_ram* ram = vq_ram_init_by_img(file.record());
    ASSERT_NE(ram, nullptr);
    // The fixed seed gives the same sequence of steps on each run, so a failing step number can be
    // reached again.
    std::mt19937 random(11);
    for (int step = 0; step < 300; ++step) {
        uint32_t part = random() % 4;
        std::vector<uint8_t>& bytes = model[part];
        uint32_t used = static_cast<uint32_t>(bytes.size());
        switch (random() % 3) {
            case 0: {
                uint32_t length = 1 + random() % 300;
                // Offsets go up to 599 bytes past the used end, so some writes overwrite, some
                // append and some leave a gap. The model fills a gap with zeros, which is what the
                // part must read as there.
                uint32_t offset = random() % (used + 600);
                std::vector<uint8_t> data = bytes_from(static_cast<uint8_t>(step), length);
                ASSERT_EQ(vq_ram_write(ram, part, data.data(), length, offset),
                          static_cast<int>(length));
                if (bytes.size() < offset + length) bytes.resize(offset + length, 0);
                std::copy(data.begin(), data.end(), bytes.begin() + offset);
                break;
            }
            case 1: {
                uint32_t width = 1 + random() % 32;
                uint32_t bit = random() % ((used + 100) * 8);
                // A width of 32 gets its own mask because shifting a 32-bit value by 32 is
                // undefined in C++.
                uint32_t value =
                    static_cast<uint32_t>(random()) & (width == 32 ? ~0u : (1u << width) - 1);
                ASSERT_EQ(vq_ram_write_bits(ram, part, bit, width, value), 0);
                // Rounds the end of the field up to whole bytes: bit 10 with width 7 ends at bit
                // 17, and (17 + 7) / 8 gives 3 bytes.
                if (bytes.size() < (bit + width + 7) / 8) bytes.resize((bit + width + 7) / 8, 0);
                // Fields are stored lowest bit first: bit i of the value goes to bit (at % 8) of
                // byte at / 8, and the other bits of that byte keep their values.
                for (uint32_t i = 0; i < width; ++i) {
                    uint32_t at = bit + i;
                    bytes[at / 8] = static_cast<uint8_t>((bytes[at / 8] & ~(1u << (at % 8))) |
                                                         ((value >> i) & 1u) << (at % 8));
                }
                break;
            }
            default: {
                uint32_t extra = random() % 3000;
                ASSERT_EQ(vq_ram_try_enlarge_part(ram, part, extra), 1);
                EXPECT_GT(ram->parts[part].capacity, used + extra - 1);
                break;
            }
        }
        std::vector<uint8_t> now = file.contents();
        RamTable table = kvtest::read_ram_table(now);
        // Checked after each step, since a growth that forgets the total would otherwise show only
        // when the image is opened again.
        ASSERT_EQ(table.total, now.size() - 32) << "step " << step;
        for (uint32_t i = 0; i < 4; ++i) {
            ASSERT_EQ(table.parts[i].used, model[i].size()) << "step " << step;
            // Looks the part up through the table on file, so a wrong offset fails here just as
            // damaged bytes do. All four parts are compared, because growing one moves others that
            // the step never named.
            ASSERT_EQ(kvtest::ram_part_data(now, i, table.parts[i].used), model[i])
                << "step " << step << " part " << i;
        }
    }
    vq_ram_deinit(ram);
    // Opening a copy of the final file runs the checks made at opening on a table that has been
    // through 300 changes.
    RamFile reopened(RamStorage::kHeap, file.contents());
    vq_ram* again = vq_ram_init_by_img(reopened.record());
    EXPECT_NE(again, nullptr);
    vq_ram_deinit(again);
}

// The host buffer is left out because it refuses to grow, which nearly all of these tests depend
// on; it has a test of its own below.
INSTANTIATE_TEST_SUITE_P(Storage, RamImageTest,
                         ::testing::Values(RamStorage::kStream, RamStorage::kHeap,
                                           RamStorage::kMapped),
                         [](const ::testing::TestParamInfo<RamStorage>& info) {
                             return std::string(kvtest::ram_storage_name(info.param));
                         });

struct GrowthRow {
    uint32_t offset;
    uint32_t length;
    uint32_t expected_capacity;  // part 0 starts with 4 used of 16
    uint32_t expected_used;
};

// A write grows the room only when offset + length is above the capacity, and then by as many
// whole steps of 2048 as the missing bytes need. Each row starts from a fresh image, so no row
// sees the room gained by another.
TEST(RamImageGrowth, WritesGrowInStepsOf2048) {
    const std::vector<GrowthRow> rows = {
        {0, 2, 16, 4},           // inside the used bytes
        {12, 4, 16, 16},         // need equals the capacity: no growth
        {16, 1, 16 + 2048, 17},  // one byte over
        {16, 2048, 16 + 2048, 16 + 2048},
        {16, 2049, 16 + 4096, 16 + 2049},
    };
    for (const GrowthRow& row : rows) {
        std::vector<uint8_t> image =
            kvtest::ram_image({{bytes_from(3, 4), 16}, {bytes_from(60, 6), 6}});
        RamFile file(RamStorage::kHeap, image);
        vq_ram* ram = vq_ram_init_by_img(file.record());
        ASSERT_NE(ram, nullptr);
        std::vector<uint8_t> data = bytes_from(100, row.length);
        EXPECT_EQ(vq_ram_write(ram, 0, data.data(), row.length, row.offset),
                  static_cast<int>(row.length));
        std::vector<uint8_t> now = file.contents();
        RamTable table = kvtest::read_ram_table(now);
        SCOPED_TRACE(row.offset + row.length);
        EXPECT_EQ(table.parts[0].capacity, row.expected_capacity);
        EXPECT_EQ(table.parts[0].used, row.expected_used);
        // The second part begins right behind the first one's room: 12 bytes of table front, two
        // 12-byte entries, then the capacity. After one step that is 12 + 24 + 2064 = 2100.
        EXPECT_EQ(table.parts[1].offset, 12 + 24 + row.expected_capacity);
        EXPECT_EQ(kvtest::ram_part_data(now, 1, 6), bytes_from(60, 6));
        expect_header_matches_file(now);
        vq_ram_deinit(ram);
    }
}

// Takes the capacity and the bytes needed and returns how much to add. The result is never below
// one step here, not even when the need equals the capacity: 16 of 16 gives 2048. One byte more
// than a step, 2049, gives 4096.
TEST(RamImageGrowth, StepSizes) {
    EXPECT_EQ(vq_ram_growth(0, 1), 2048u);
    EXPECT_EQ(vq_ram_growth(16, 16), 2048u);
    EXPECT_EQ(vq_ram_growth(16, 16 + 2048), 2048u);
    EXPECT_EQ(vq_ram_growth(16, 16 + 2049), 4096u);
}

// Opening must return null for a table whose entries disagree with each other or with the file,
// since the later calls compute file positions from those entries.
TEST(RamImageFailures, DamagedTablesAreRefusedAtOpen) {
    const std::vector<uint8_t> good = kvtest::ram_image(four_parts());
    struct Damage {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Positions are in the file: the part count is at 32 and entry i starts at 44 + 12 * i, with
    // offset, used and capacity in that order. Part 0 covers 60 to 75, so 12 + 48 + 15 = 75 puts
    // part 1 on its last byte. The capacity 0xFFFFFFF0 added to offset 84 wraps to 68 in 32 bits,
    // so a check on a 32-bit sum would let it pass.
    const std::vector<Damage> rows = {
        {"count beyond the file", 32, 0x10000000},
        {"a fifth entry read from part data", 32, 5},
        {"part inside the table", 44, 8},
        {"part 1 inside part 0", 44 + 12, 12 + 48 + 15},
        {"used above capacity", 44 + 4, 17},
        {"last part beyond the file", 44 + 36, (uint32_t)good.size()},
        {"capacity running past 4 GiB", 44 + 36 + 8, 0xFFFFFFF0},
        {"last part's room 2048 bytes beyond the file", 44 + 36 + 8, 2052},
        {"last part's room 2 GiB beyond the file", 44 + 36 + 8, 0x80000000},
    };
    for (const Damage& row : rows) {
        // Starting from the good image keeps the damage to one field per row, so a refusal can be
        // put down to that field.
        std::vector<uint8_t> image = good;
        kvtest::put_u32_at(&image, row.offset, row.value);
        RamFile file(RamStorage::kHeap, image);
        EXPECT_EQ(vq_ram_init_by_img(file.record()), nullptr) << row.what;
    }
    // The unused room of the last part may lie beyond the file, by less than one growth step
    // (as growing it leaves it: here 2047 bytes); its used bytes may not.
    std::vector<uint8_t> image = good;
    kvtest::put_u32_at(&image, 44 + 36 + 8, 2051);
    {
        RamFile roomy(RamStorage::kHeap, image);
        vq_ram* ram = vq_ram_init_by_img(roomy.record());
        EXPECT_NE(ram, nullptr);
        vq_ram_deinit(ram);
    }
    // Five used bytes fit the capacity of 2051, but the file holds only four from the start of
    // part 3. The bound on used bytes is the file and not the room.
    kvtest::put_u32_at(&image, 44 + 36 + 4, 5);
    {
        RamFile overused(RamStorage::kHeap, image);
        EXPECT_EQ(vq_ram_init_by_img(overused.record()), nullptr);
    }
    // The table's front ends at byte 44, so 43 bytes are one too few even to read the count and
    // the fields beside it.
    std::vector<uint8_t> short_file(good.begin(), good.begin() + 43);
    RamFile file(RamStorage::kHeap, short_file);
    EXPECT_EQ(vq_ram_init_by_img(file.record()), nullptr);
    EXPECT_EQ(vq_ram_init_by_img(nullptr), nullptr);
}

// After a failed reload the handle keeps the table it had, and it works again as soon as the file
// is mended. A failed call must therefore neither take over part of the bad table nor write to the
// file.
TEST(RamImageFailures, ReloadOfDamagedTableFailsCleanly) {
    RamFile file(RamStorage::kStream, kvtest::ram_image(four_parts()));
    vq_ram* ram = vq_ram_init_by_img(file.record());
    ASSERT_NE(ram, nullptr);
    // A copy of the entry, not a pointer to it, so it can show whether a failed reload changed the
    // one in the object.
    const ram_part kept = ram->parts[2];

    const std::vector<std::pair<size_t, uint32_t>> damages = {
        {32, 5},                // another part count
        {32, 0x7FFFFFFF},       // a count far beyond the table read at opening
        {44 + 24, 0x00FFFFFF},  // part 2 beyond the file
        {44 + 44, 0x00100000},  // room of the last part a MiB beyond the file
    };
    for (const auto& damage : damages) {
        std::vector<uint8_t> good = file.contents();
        std::vector<uint8_t> word(4);
        // The table stores its numbers with the lowest byte first.
        for (int i = 0; i < 4; ++i) word[i] = static_cast<uint8_t>(damage.second >> (8 * i));
        file.poke(damage.first, word);
        std::vector<uint8_t> damaged = file.contents();

        uint8_t back[4] = {};
        const uint8_t byte = 1;
        EXPECT_EQ(vq_ram_reload(ram), -1);
        EXPECT_EQ(vq_ram_read(ram, 2, back, 4, 0), -1);
        // The bit read has no separate error value: it returns 0 on failure, the same as for a
        // field that holds zero. The other calls also differ in what they return on failure, -1
        // for reads and bit writes but 0 for byte writes and enlargements.
        EXPECT_EQ(vq_ram_read_bits(ram, 2, 0, 8), 0u);
        EXPECT_EQ(vq_ram_write(ram, 1, &byte, 1, 0), 0);
        EXPECT_EQ(vq_ram_write_bits(ram, 1, 0, 8, 1), -1);
        EXPECT_EQ(vq_ram_try_enlarge_part(ram, 1, 1), 0);
        EXPECT_EQ(file.contents(), damaged);
        EXPECT_EQ(ram->parts[2].offset, kept.offset);
        EXPECT_EQ(ram->parts[2].capacity, kept.capacity);

        // Puts the whole file back, so the next row again starts from an intact table and the same
        // open handle.
        file.poke(0, good);
        EXPECT_EQ(vq_ram_reload(ram), 0);
        EXPECT_EQ(vq_ram_read(ram, 2, back, 4, 0), 4);
        EXPECT_EQ(std::vector<uint8_t>(back, back + 4), bytes_from(50, 4));
    }
    vq_ram_deinit(ram);
}

TEST(RamImageFailures, GrowthThatCannotHappenWritesNothing) {
    // A buffer loaded by the host never grows.
    OpenedFourParts opened(RamStorage::kHostBuffer);
    ASSERT_NE(opened.ram, nullptr);
    auto& [image, before, file, ram] = opened;
    std::vector<uint8_t> data = bytes_from(1, 20);
    // Bit 128 is the first one behind part 0's 16 bytes, so this needs growth. So do the three
    // calls after it: 20 bytes into 16, used 3 + 20 over 16, and bit 32 of the 4-byte last part,
    // which has nothing behind it to move.
    EXPECT_EQ(vq_ram_write_bits(ram, 0, 16 * 8, 8, 0x77), -1);
    EXPECT_EQ(vq_ram_write(ram, 0, data.data(), 20, 0), 0);
    EXPECT_EQ(vq_ram_try_enlarge_part(ram, 0, 20), 0);
    EXPECT_EQ(vq_ram_write_bits(ram, 3, 4 * 8, 8, 0x77), -1);
    EXPECT_EQ(file.contents(), image);
    // Inside the room a write still works.
    EXPECT_EQ(vq_ram_write_bits(ram, 0, 8 * 8, 8, 0x77), 0);
    EXPECT_EQ(vq_ram_read_bits(ram, 0, 8 * 8, 8), 0x77u);
}

TEST(RamImageFailures, FullDiskLeavesTheImageAsItWas) {
    OpenedFourParts opened(RamStorage::kStream);
    ASSERT_NE(opened.ram, nullptr);
    auto& [image, before, file, ram] = opened;
    // 100 spare bytes are fewer than one step of 2048, so each call below needs more than the file
    // can take. The image must come out unchanged, with no part moved and no new size in the
    // table.
    file.host()->limit_size(image.size() + 100);
    const uint8_t byte = 1;
    EXPECT_EQ(vq_ram_write(ram, 1, &byte, 1, 0), 0);
    EXPECT_EQ(vq_ram_write_bits(ram, 0, 16 * 8, 1, 1), -1);
    EXPECT_EQ(vq_ram_try_enlarge_part(ram, 2, 10), 0);
    EXPECT_EQ(file.contents(), image);
}

// A move that fails part-way leaves every part readable where the table on file says it is.
TEST(RamImageFailures, FailedMoveKeepsEveryPartWhereTheTableSays) {
    struct Row {
        const char* what;
        int failing_call;            // counted from the first write of the growth
        unsigned int written_first;  // bytes the failing write gets out
    };
    // Parts move from the last to the first: the 8-byte part goes to 2096 to 2103, which is inside
    // the 56 to 3055 that the big part holds until it has moved. The big part moves by 2048 but is
    // 3000 long, so its new place covers the last 952 bytes of its old one, and a write cut short
    // there could damage the only copy.
    const std::vector<Row> rows = {
        {"second part's move", 3, 0},
        {"last part's move cut short over its own bytes", 1, 1500},
        {"zeroing behind the last part", 2, 1000},
    };
    const std::vector<uint8_t> big = kvtest::patterned_bytes(3000);
    for (const Row& row : rows) {
        std::vector<uint8_t> image =
            kvtest::ram_image({{{}, 0}, {bytes_from(50, 8), 8}, {big, 3000}});
        RamFile file(RamStorage::kStream, image);
        vq_ram* ram = vq_ram_init_by_img(file.record());
        ASSERT_NE(ram, nullptr);
        // Set after the image is opened, so that the count starts with the writes of the growth
        // itself.
        file.host()->fail_write_call(row.failing_call, row.written_first);
        const uint8_t byte = 1;
        EXPECT_EQ(vq_ram_write(ram, 0, &byte, 1, 0), 0) << row.what;
        vq_ram_deinit(ram);

        std::vector<uint8_t> now = file.contents();
        expect_header_matches_file(now);
        // The failed growth must not be recorded: a capacity of 2048 on file would claim bytes
        // that still belong to the other parts.
        EXPECT_EQ(kvtest::read_ram_table(now).parts[0].capacity, 0u) << row.what;
        EXPECT_EQ(kvtest::ram_part_data(now, 1, 8), bytes_from(50, 8)) << row.what;
        EXPECT_EQ(kvtest::ram_part_data(now, 2, 3000), big) << row.what;
        RamFile reopened(RamStorage::kHeap, now);
        vq_ram* again = vq_ram_init_by_img(reopened.record());
        ASSERT_NE(again, nullptr) << row.what;
        // The same write succeeds on a copy without the failure, so what was left behind is not
        // just readable but can still grow.
        EXPECT_EQ(vq_ram_write(again, 0, &byte, 1, 0), 1);
        EXPECT_EQ(kvtest::ram_part_data(reopened.contents(), 2, 3000), big);
        vq_ram_deinit(again);
    }
}

TEST(RamImageFailures, BadPartsAndHandles) {
    RamFile file(RamStorage::kHeap, kvtest::ram_image(four_parts()));
    vq_ram* ram = vq_ram_init_by_img(file.record());
    ASSERT_NE(ram, nullptr);
    uint8_t byte = 0;
    // Parts are numbered from 0, so 4 is the first number out of range for four parts.
    EXPECT_EQ(vq_ram_read(ram, 4, &byte, 1, 0), -1);
    EXPECT_EQ(vq_ram_read_bits(ram, 4, 0, 8), 0u);
    EXPECT_EQ(vq_ram_write(ram, 4, &byte, 1, 0), 0);
    EXPECT_EQ(vq_ram_write_bits(ram, 4, 0, 8, 0), -1);
    EXPECT_EQ(vq_ram_try_enlarge_part(ram, 4, 1), 0);
    // A field has at most 32 bits. The part is valid here, so the width alone makes the call fail.
    EXPECT_EQ(vq_ram_write_bits(ram, 0, 0, 33, 0), -1);
    EXPECT_EQ(vq_ram_reload(nullptr), -1);
    vq_ram_deinit(ram);
    vq_ram_deinit(nullptr);
}

}  // namespace
