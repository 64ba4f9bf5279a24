/*
 * Upgrades user images of version 5.007 to the four-part layout of version 5.008 and checks the
 * new header, part table and store. The main test runs over three kinds of storage that can grow,
 * then opens the result with NCUD_load and runs the upgrade again to see that it changes nothing.
 * The failure tests break a write or damage the old image and expect -1, with the old version
 * still in the header.
 */
#include "dictionary/chinese/ncud_upgrade.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/chinese/ncud_store.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::LemmaSpec;
using kvtest::RamFile;
using kvtest::RamStorage;

// Zero bytes in the 32-byte header become spaces, so that it can be compared with a plain literal.
std::string header_text(const std::vector<uint8_t>& file) {
    std::string out(file.begin(), file.begin() + 32);
    for (char& c : out) {
        if (c == 0) c = ' ';
    }
    return out;
}

// The lemmas take 16, 12 and 12 bytes, 40 in all. Only the first survives the upgrade: the second
// is marked as removed, and the third is live but has tag 7 and is dropped as well.
std::vector<LemmaSpec> three_lemmas() {
    return {
        {u"\u4E2D\u56FD", {23, 47, 7, 58}, 300, 3},
        {u"\u4F60", {11, 35}, 100, 3, true},
        {u"\u597D", {6, 28}, 100, 7},
    };
}

class NcudUpgradeTest : public ::testing::TestWithParam<RamStorage> {};

TEST_P(NcudUpgradeTest, KeepsLiveLemmasAndOpensAsAFourPartImage) {
    std::vector<uint8_t> old = kvtest::old_user_image(three_lemmas());
    RamFile file(GetParam(), old);
    file.record()->role = VQ_UsrFile;
    ASSERT_EQ(NCUD_check_image_match(file.record()), 0);
    ASSERT_EQ(ncud_upgrade(file.record()), 0);
    std::vector<uint8_t> now = file.contents();
    EXPECT_EQ(now.size(), old.size() + 18200);
    EXPECT_EQ(kvtest::u32_at(now, 32), 4u);
    EXPECT_EQ(header_text(now).substr(0, 26), "usr.chs s=5.008 d=20120918");
    kvtest::RamTable table = kvtest::read_ram_table(now);
    EXPECT_EQ(table.total, now.size() - 32);
    ASSERT_EQ(table.parts.size(), 4u);
    EXPECT_EQ(table.parts[0].offset, 60u);
    // Part 0 may use as many bytes as the whole old store had, although the kept lemma needs just
    // 12 + 16 + 8 = 36. The file therefore grows by the same 18,200 bytes whatever was dropped.
    EXPECT_EQ(table.parts[0].capacity, old.size() - 32);
    EXPECT_EQ(table.parts[0].used, 12u + 16u + 8u);
    EXPECT_EQ(table.parts[2].used, 18136u);
    EXPECT_EQ(kvtest::ram_part_data(now, 2, 4), std::vector<uint8_t>({0xC3, 0x07, 0, 0}));
    EXPECT_EQ(table.parts[3].used, 4u);
    EXPECT_EQ(NCUD_check_image_match(file.record()), 1);

    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->count, 1u);
    EXPECT_EQ(store->index_a[0], 0u);
    EXPECT_EQ(store->index_b[0], 0u);
    EXPECT_EQ(get_lemma_priority(store, 0, NCUD_INDEX_A), 300u);
    EXPECT_EQ(NCUD_get_counter(store), 1);  // the new store starts at counter 0
    NCUD_close(store);
    // A second run finds no old store and changes nothing.
    std::vector<uint8_t> upgraded = file.contents();
    EXPECT_EQ(ncud_upgrade(file.record()), -1);
    EXPECT_EQ(file.contents(), upgraded);
}

INSTANTIATE_TEST_SUITE_P(Storage, NcudUpgradeTest,
                         ::testing::Values(RamStorage::kStream, RamStorage::kHeap,
                                           RamStorage::kMapped),
                         [](const auto& info) { return kvtest::ram_storage_name(info.param); });

TEST(NcudUpgradeFailureTest, FailedWriteKeepsTheOldVersion) {
    std::vector<uint8_t> old = kvtest::old_user_image(three_lemmas());
    RamFile file(RamStorage::kStream, old);
    // 100 extra bytes are far below the 18,200 needed. The header must still say 5.007 afterwards,
    // or a file without its new parts would pass for an upgraded one.
    file.host()->limit_size(old.size() + 100);
    EXPECT_EQ(ncud_upgrade(file.record()), -1);
    EXPECT_EQ(header_text(file.contents()).substr(0, 15), "usr.chs s=5.007");
    RamFile cut(RamStorage::kStream, old);
    cut.host()->fail_write_call(1, 10);
    EXPECT_EQ(ncud_upgrade(cut.record()), -1);
    EXPECT_EQ(header_text(cut.contents()).substr(0, 15), "usr.chs s=5.007");
    RamFile fixed(RamStorage::kHostBuffer, old);  // a host buffer never grows
    EXPECT_EQ(ncud_upgrade(fixed.record()), -1);
    EXPECT_EQ(header_text(fixed.contents()).substr(0, 15), "usr.chs s=5.007");
}

TEST(NcudUpgradeFailureTest, DamagedTrailerIsRefused) {
    std::vector<uint8_t> old = kvtest::old_user_image(three_lemmas());
    std::vector<uint8_t> count = old;
    kvtest::put_u32_at(&count, count.size() - 8, 4);
    std::vector<uint8_t> area = old;
    kvtest::put_u32_at(&area, area.size() - 4, 0xFFFFFFF0u);
    std::vector<uint8_t> entry = old;
    // The area starts at 36 and index A at 36 + 40, so this is the second entry of A. Offset 40 is
    // the first byte behind the area.
    kvtest::put_u32_at(&entry, 36 + 44, 40);  // index A names a lemma past the area
    std::vector<uint8_t> header = old;
    header[8] = ' ';  // the versions are not where they are patched
    for (const auto& bytes : {count, area, entry, header}) {
        RamFile file(RamStorage::kHeap, bytes);
        EXPECT_EQ(ncud_upgrade(file.record()), -1);
        // Unchanged bytes show that the checks come before the first write.
        EXPECT_EQ(file.contents(), bytes);
    }
}

}  // namespace
