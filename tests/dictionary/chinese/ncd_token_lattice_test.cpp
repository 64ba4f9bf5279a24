// The search's reset clears only the positions written since the last clear, and must leave
// the lattice as a full clear does.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "dictionary/chinese/ncd_token_lattice.h"

namespace {

// The lattice under test is compared with one that was only ever fully cleared. All four rounds
// reuse it, so a position missed by one reset also shows up in the rounds after it.
TEST(NcdTokenLatticeTest, ResetAfterAppendsEqualsAFullClear) {
    auto lattice = std::make_unique<token_lattice>();
    auto cleared = std::make_unique<token_lattice>();
    ncd_lattice_clear(cleared.get());
    ncd_lattice_clear(lattice.get());
    const int positions[][3] = {{0, 5, 9}, {63, 0, 1}, {2, 2, 2}, {40, 63, 7}};
    for (const auto& written : positions) {
        for (int p : written) {
            // Tries one append more than NCD_LATTICE_MAX_ENTRIES, so the reset is also checked on
            // positions pushed past their limit.
            for (int k = 0; k < NCD_LATTICE_MAX_ENTRIES + 1; ++k) {
                ncd_lattice_append(lattice.get(), p, static_cast<uint8_t>(k + 1), 3, 1, 0, 0);
            }
        }
        lattice->removal[7] = 255;
        ASSERT_GT(lattice->count, 0);
        ncd_lattice_reset(lattice.get());
        EXPECT_EQ(std::memcmp(lattice.get(), cleared.get(), sizeof(token_lattice)), 0)
            << written[0] << " " << written[1] << " " << written[2];
    }
    // Valid positions end at NCD_LATTICE_POSITIONS - 1; the refused append must leave nothing that
    // a reset would not remove.
    EXPECT_EQ(ncd_lattice_append(lattice.get(), NCD_LATTICE_POSITIONS, 1, 1, 1, 0, 0), -1);
    ncd_lattice_reset(lattice.get());
    EXPECT_EQ(std::memcmp(lattice.get(), cleared.get(), sizeof(token_lattice)), 0);
}

}  // namespace
