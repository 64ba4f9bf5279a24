/*
 * Tests a store that learns which word follows one or two earlier words and offers those followers
 * again. Keys live in one part of a RAM image, as a hash table with chained records, and followers
 * in another, as linked lists; each part starts with a 32-bit counter. The fixture opens the store
 * on an image that survives reopening, learns and searches through small helpers, and can
 * overwrite single bit fields. The later tests use this to damage counters and links, and expect
 * learning to refuse and searches to end.
 */
#include "dictionary/adaptive_learning.h"

#include <gtest/gtest.h>

#include <vector>

#include "dictionary/vq_ram.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::RamFile;
using kvtest::RamStorage;

// The pinyin module's layout: key part 2, follower part 3, K 30, V 21, limit 50.
constexpr uint32_t kKeyPart = 2;
constexpr uint32_t kFollowerPart = 3;

// Four empty parts, so that parts 2 and 3 exist; setup builds the bucket table in the key part.
std::vector<uint8_t> empty_learning_image() {
    return kvtest::ram_image({{{}, 0}, {{}, 0}, {{}, 0}, {{}, 0}});
}

// Answers each offered id from a script (1 when the script has run out) and records it.
struct Collector {
    std::vector<uint32_t> ids;
    std::vector<int> answers;

    // The store hands back the context pointer it was given, which carries the collector into this
    // static function. The index is taken before the id is added, so the first id gets answers[0].
    static int offer(void* context, uint32_t id) {
        Collector* self = static_cast<Collector*>(context);
        size_t index = self->ids.size();
        self->ids.push_back(id);
        return index < self->answers.size() ? self->answers[index] : 1;
    }
};

// The file outlives the RAM handle, so calling open() again within a test continues with what was
// learned before.
class LearningStoreTest : public ::testing::Test {
protected:
    void SetUp() override { open(50); }
    void TearDown() override { vq_ram_deinit(ram_); }

    void open(uint32_t limit, uint32_t K = 30, uint32_t V = 21) {
        // On the first call ram_ is still null, so this relies on vq_ram_deinit() accepting null.
        vq_ram_deinit(ram_);
        ram_ = vq_ram_init_by_img(file_.record());
        ASSERT_NE(ram_, nullptr);
        ASSERT_EQ(
            nerith_adaptive_learning_setup(&store_, ram_, kKeyPart, kFollowerPart, K, V, limit), 0);
    }

    // The previous word is the second argument here, while learning takes a lone context word
    // first and -1 second: what learn(7, -1, 42) stores is found by search(-1, 7).
    std::vector<uint32_t> search(int32_t earlier, int32_t previous, int32_t max = 1000,
                                 int resume = 0) {
        Collector collector;
        int accepted = nerith_adaptive_learning_search(&store_, earlier, previous, max, resume,
                                                       Collector::offer, &collector);
        // This collector has no script and accepts whatever it is offered, so the returned count
        // must equal the ids recorded.
        EXPECT_EQ(accepted, static_cast<int>(collector.ids.size()));
        return collector.ids;
    }

    // The two words are passed as 0, so the position can come only from what the store kept of the
    // last search.
    std::vector<uint32_t> resume(int32_t max) { return search(0, 0, max, 1); }

    void learn_all(int32_t first, int32_t second, const std::vector<int32_t>& words) {
        for (int32_t word : words) {
            ASSERT_EQ(nerith_adaptive_learning_learn(&store_, first, second, word), 0) << word;
        }
    }

    // Writes a bit field behind the store's back, as damage on file would.
    void poke_bits(uint32_t part, uint32_t bit, uint32_t width, uint32_t value) {
        // A second handle on the same image makes the change, so the store under test gets no
        // notice of it.
        vq_ram* other = vq_ram_init_by_img(file_.record());
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(vq_ram_write_bits(other, part, bit, width, value), 0);
        vq_ram_deinit(other);
    }

    // Key records count from 0 after the 32-bit counter. With A = 97, record 1987 starts at bit 32
    // + 1987 * 97 = 192771, right behind the bucket table.
    uint32_t key_record_bit(uint32_t record) const { return 32 + record * store_.A; }
    // Follower records count from 1, which leaves 0 free to mean no follower. With F = 51, record
    // 2 starts at bit 83.
    uint32_t follower_record_bit(uint32_t record) const { return 32 + (record - 1) * store_.F; }

    RamFile file_{RamStorage::kHeap, empty_learning_image()};
    vq_ram* ram_ = nullptr;
    adaptive_learning_store store_ = {};
};

TEST(LearningHash, MixAndBucket) {
    struct Row {
        uint32_t first, second;
        int32_t mix;
        uint32_t bucket;
    };
    // The bucket is the mix modulo 1987: 357654460 = 1987 * 179997 + 421.
    const std::vector<Row> rows = {
        {1, 0, 357654460, 421},
        {5, 7, 545313593, 1313},
        {0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(static_cast<int32_t>(adaptive_learning_hash(row.first, row.second)), row.mix);
        EXPECT_EQ(adaptive_learning_bucket(row.first, row.second), row.bucket);
    }
    // A bucket is used directly as a record index, so it must stay below the 1987 bucket heads.
    for (uint32_t first = 0; first < 5000; first += 7) {
        ASSERT_LT(adaptive_learning_bucket(first, first * 3), 1987u);
    }
}

TEST_F(LearningStoreTest, SetupMakesTheBucketTableOnce) {
    const uint32_t table_bits = 97 * 1987 + 32;
    // A key record is two words of 30 bits, a list head of 21 and a chain link of 16, together 97.
    // A follower record is one word and one link, 30 + 21 = 51.
    EXPECT_EQ(store_.A, 97u);
    EXPECT_EQ(store_.F, 51u);
    EXPECT_EQ(ram_->parts[kKeyPart].used, table_bits);
    EXPECT_GE(ram_->parts[kKeyPart].capacity, table_bits);
    // The bucket heads take records 0 to 1986, so the first record free for a chain is 1987.
    EXPECT_EQ(store_.next_free, 1987u);
    EXPECT_EQ(store_.follower_count, 0u);
    uint32_t capacity = ram_->parts[kKeyPart].capacity;
    // Setup on an image that already has the table must neither add a second one nor enlarge the
    // part.
    open(50);
    EXPECT_EQ(ram_->parts[kKeyPart].capacity, capacity);
    EXPECT_EQ(kvtest::read_ram_table(file_.contents()).parts[kKeyPart].used, table_bits);
}

TEST_F(LearningStoreTest, LearningTwiceKeepsOneRecord) {
    learn_all(7, -1, {42, 42});
    EXPECT_EQ(search(-1, 7), std::vector<uint32_t>({42}));
    EXPECT_EQ(store_.follower_count, 1u);
    // The counters are on file.
    std::vector<uint8_t> now = file_.contents();
    // Part offsets count from byte 32 of the image, and the counter is the first word of the part.
    EXPECT_EQ(kvtest::u32_at(now, 32 + ram_->parts[kFollowerPart].offset), 1u);
    EXPECT_EQ(kvtest::u32_at(now, 32 + ram_->parts[kKeyPart].offset), 1987u);
}

TEST_F(LearningStoreTest, RepeatedFollowersMoveForwardByQuarters) {
    struct Row {
        int32_t learned;
        std::vector<uint32_t> order;
    };
    // A follower learned again moves from position p to p / 4, rounded down: 3 goes to 0, 4 and 5
    // go to 1. Each row starts from the order the row before it left.
    const std::vector<Row> rows = {
        {10, {10, 11, 12, 13, 14, 15}},  // at the front: nothing moves
        {11, {11, 10, 12, 13, 14, 15}},  // position 1 to the front
        {12, {12, 11, 10, 13, 14, 15}},  // position 2 to the front
        {13, {13, 12, 11, 10, 14, 15}},  // position 3 to the front
        {14, {13, 14, 12, 11, 10, 15}},  // position 4 to position 1
        {15, {13, 15, 14, 12, 11, 10}},  // position 5 to position 1
    };
    learn_all(3, -1, {10, 11, 12, 13, 14, 15});
    for (const Row& row : rows) {
        learn_all(3, -1, {row.learned});
        EXPECT_EQ(search(-1, 3), row.order) << row.learned;
    }
    // Moving relinks the records that exist, so the six followers still take six records.
    EXPECT_EQ(store_.follower_count, 6u);

    // Eight deep: position 8 goes to position 2.
    learn_all(4, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    learn_all(4, -1, {9});
    EXPECT_EQ(search(-1, 4), std::vector<uint32_t>({1, 2, 9, 3, 4, 5, 6, 7, 8}));
}

TEST_F(LearningStoreTest, FullListReplacesItsLastFollower) {
    std::vector<int32_t> words;
    for (int32_t i = 0; i < 50; ++i) words.push_back(100 + i);
    learn_all(9, -1, words);
    // The list is at its limit of 50, so 999 takes over the last record, that of 149. The count
    // therefore stays at 50, and 148 keeps its place.
    learn_all(9, -1, {999});
    std::vector<uint32_t> ids = search(-1, 9);
    ASSERT_EQ(ids.size(), 50u);
    EXPECT_EQ(ids[48], 148u);
    EXPECT_EQ(ids[49], 999u);
    EXPECT_EQ(store_.follower_count, 50u);
}

// Followers of the two-word context carry a flag bit and come before those of the last word alone.
// Nothing is merged: 101 is in both lists and is offered twice.
TEST_F(LearningStoreTest, SearchOffersTwoWordFollowersFirstAndResumesAcrossLists) {
    learn_all(1, 2, {100, 101});
    learn_all(2, -1, {200, 101});
    const uint32_t two = VQ_LEARNING_TWO_WORD;
    EXPECT_EQ(search(1, 2), std::vector<uint32_t>({100 | two, 101 | two, 200, 101}));
    EXPECT_EQ(search(-1, 2), std::vector<uint32_t>({200, 101}));

    EXPECT_EQ(search(1, 2, 1), std::vector<uint32_t>({100 | two}));
    // Continues behind the last follower accepted; the third call crosses from the first list into
    // the second.
    EXPECT_EQ(resume(1), std::vector<uint32_t>({101 | two}));
    EXPECT_EQ(resume(1), std::vector<uint32_t>({200}));
    EXPECT_EQ(resume(5), std::vector<uint32_t>({101}));
    EXPECT_EQ(resume(5), std::vector<uint32_t>());

    // Max 0 visits nothing and keeps both starts.
    EXPECT_EQ(search(1, 2, 0), std::vector<uint32_t>());
    EXPECT_EQ(resume(10), std::vector<uint32_t>({100 | two, 101 | two, 200, 101}));
    // Without a previous word there is nothing to offer.
    EXPECT_EQ(search(1, -1), std::vector<uint32_t>());
    // The search without a previous word also cleared the kept position, so nothing of the earlier
    // search comes back.
    EXPECT_EQ(resume(10), std::vector<uint32_t>());
}

// An answer of 1 accepts a follower, 0 refuses it and goes on, and -2 ends the search at once
// without counting it.
TEST_F(LearningStoreTest, CallbackAnswersSteerTheSearch) {
    learn_all(5, -1, {1, 2, 3, 4});
    Collector stop_at_once{{}, {-2}};
    EXPECT_EQ(
        nerith_adaptive_learning_search(&store_, -1, 5, 10, 0, Collector::offer, &stop_at_once), 0);
    EXPECT_EQ(stop_at_once.ids, std::vector<uint32_t>({1}));

    // Refused followers do not count towards max.
    Collector refuse_two{{}, {0, 0, 1}};
    EXPECT_EQ(nerith_adaptive_learning_search(&store_, -1, 5, 1, 0, Collector::offer, &refuse_two),
              1);
    EXPECT_EQ(refuse_two.ids, std::vector<uint32_t>({1, 2, 3}));
    // The search stopped after accepting 3, so the refused 1 and 2 are not offered again.
    EXPECT_EQ(resume(5), std::vector<uint32_t>({4}));
}

// The first words after 11 whose key records (without a second word) share its bucket.
std::vector<int32_t> sharing_the_bucket_of_11(size_t count) {
    const uint32_t bucket = adaptive_learning_bucket(11, 0);
    std::vector<int32_t> out;
    for (int32_t first = 12; first < 400000 && out.size() < count; ++first) {
        if (adaptive_learning_bucket(static_cast<uint32_t>(first), 0) == bucket)
            out.push_back(first);
    }
    return out;
}

TEST_F(LearningStoreTest, CollidingContextsKeepTheirOwnLists) {
    uint32_t bucket = adaptive_learning_bucket(11, 0);
    const std::vector<int32_t> sharing = sharing_the_bucket_of_11(1);
    ASSERT_EQ(sharing.size(), 1u);
    const int32_t other = sharing[0];
    learn_all(11, -1, {1});
    learn_all(other, -1, {2});
    learn_all(11, -1, {3});
    // The first context sits in the bucket head itself; the second one takes record 1987, the
    // first chain record, and moves next_free to 1988.
    EXPECT_EQ(adaptive_learning_find_key(&store_, bucket, 11, -1, 0), static_cast<int32_t>(bucket));
    EXPECT_EQ(adaptive_learning_find_key(&store_, bucket, other, -1, 0), 1987);
    EXPECT_EQ(store_.next_free, 1988u);
    EXPECT_EQ(search(-1, 11), std::vector<uint32_t>({1, 3}));
    EXPECT_EQ(search(-1, other), std::vector<uint32_t>({2}));
}

TEST_F(LearningStoreTest, RefusesBadIdsAndFullPools) {
    EXPECT_EQ(nerith_adaptive_learning_learn(&store_, -1, -1, 5), -1);
    EXPECT_EQ(nerith_adaptive_learning_learn(&store_, 5, -1, -3), -1);
    // Ids have 30 bits, so 1 << 30 is the first value that no longer fits.
    EXPECT_EQ(nerith_adaptive_learning_learn(&store_, 1 << 30, -1, 5), -1);
    EXPECT_EQ(nerith_adaptive_learning_learn(&store_, 5, -1, 1 << 30), -1);
    // A refused call must not use up a follower record.
    EXPECT_EQ(store_.follower_count, 0u);

    // With V = 3 the pool holds records 1..7.
    open(50, 10, 3);
    learn_all(1, -1, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(nerith_adaptive_learning_learn(&store_, 1, -1, 8), -1);
    // A new context fails as well, since its first follower would need a record from the same full
    // pool.
    EXPECT_EQ(nerith_adaptive_learning_learn(&store_, 2, -1, 8), -1);
    EXPECT_EQ(search(-1, 1), std::vector<uint32_t>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(search(-1, 2), std::vector<uint32_t>());
    learn_all(1, -1, {7});  // known followers still move
    // The follower at position 6 moves to 6 / 4 = 1.
    EXPECT_EQ(search(-1, 1), std::vector<uint32_t>({1, 7, 2, 3, 4, 5, 6}));
}

// Chain records are linked by 16-bit fields, and the highest index the store hands out is 65534.
TEST_F(LearningStoreTest, NoKeyRecordBeyondTheLastIndex) {
    const uint32_t bucket = adaptive_learning_bucket(11, 0);
    const std::vector<int32_t> colliding = sharing_the_bucket_of_11(2);
    ASSERT_EQ(colliding.size(), 2u);
    learn_all(11, -1, {1});
    // A store that has taken every record but the last has the room for them all.
    ASSERT_EQ(vq_ram_try_enlarge_part(ram_, kKeyPart, (32 + 65535 * store_.A) / 8), 1);
    // Setting the counter by hand saves learning tens of thousands of contexts. The next new
    // context takes record 65534, and the one after it must be refused.
    poke_bits(kKeyPart, 0, 32, 65534);
    learn_all(colliding[0], -1, {2});
    EXPECT_EQ(adaptive_learning_find_key(&store_, bucket, colliding[0], -1, 0), 65534);
    EXPECT_EQ(nerith_adaptive_learning_learn(&store_, colliding[1], -1, 3), -1);
    // The refusal leaves the list in the last record readable.
    EXPECT_EQ(search(-1, colliding[0]), std::vector<uint32_t>({2}));
}

TEST_F(LearningStoreTest, MarkedFollowerMatchesItsPlainId) {
    open(0x7fffffff, 20, 21);
    learn_all(3, -1, {5, 6});
    // The mark is the top bit of the id field, bit 19 for K = 20.
    const uint32_t mark = 1u << 19;
    poke_bits(kFollowerPart, follower_record_bit(2), 20, 6 | mark);
    EXPECT_EQ(search(-1, 3), std::vector<uint32_t>({5, 6 | mark}));
    // The marked record is recognised as 6, moves to the front and is stored without its mark, so
    // no third record is taken.
    learn_all(3, -1, {6});
    EXPECT_EQ(search(-1, 3), std::vector<uint32_t>({6, 5}));
    EXPECT_EQ(store_.follower_count, 2u);
}

TEST_F(LearningStoreTest, StoreWithoutMarkKeepsIdsThatUseTheMarkBit) {
    // The Korean and Hindi stores: K 18, and user dns from 240,000 carry bit 17.
    open(0x7fffffff, 18, 21);
    store_.no_mark = 1;
    const int32_t user_dn = 240000;
    // The two ids differ in bit 17 alone: 240000 - 131072 = 108928. If that bit were treated as a
    // mark, they would count as one follower.
    const int32_t image_dn = user_dn - (1 << 17);
    learn_all(3, -1, {user_dn, image_dn});
    EXPECT_EQ(search(-1, 3), std::vector<uint32_t>({static_cast<uint32_t>(user_dn),
                                                    static_cast<uint32_t>(image_dn)}));
    EXPECT_EQ(store_.follower_count, 2u);
}

TEST_F(LearningStoreTest, DamagedLinksEndTheWalk) {
    struct Damage {
        const char* what;
        bool key_part;
        uint32_t field_offset;  // bits into record `record`
        uint32_t record;
        uint32_t width;
        uint32_t value;
    };
    learn_all(3, -1, {10, 11, 12});
    // Offset 30 is the link behind a follower's id, and offset 60 the list head behind a key's two
    // words. Records 1 to 3 hold 10, 11 and 12.
    const std::vector<Damage> rows = {
        {"follower loops onto itself", false, 30, 2, 21, 2},
        {"follower beyond the pool", false, 30, 1, 21, 1000},
        {"list head beyond the pool", true, 60, adaptive_learning_bucket(3, 0), 21, 500},
    };
    const std::vector<uint8_t> good = file_.contents();
    for (const Damage& row : rows) {
        // Restores the whole image, so each row meets its own damage and no other.
        file_.poke(0, good);
        uint32_t bit = row.key_part ? key_record_bit(row.record) : follower_record_bit(row.record);
        poke_bits(row.key_part ? kKeyPart : kFollowerPart, bit + row.field_offset, row.width,
                  row.value);
        EXPECT_EQ(nerith_adaptive_learning_learn(&store_, 3, -1, 99), -1) << row.what;
        // A damaged list may still offer something, but no more than the three followers there
        // are; a loop must not run on.
        EXPECT_LE(search(-1, 3).size(), 3u) << row.what;
        EXPECT_LE(resume(100).size(), 3u) << row.what;
    }
}

TEST_F(LearningStoreTest, DamagedChainEndsTheWalk) {
    uint32_t bucket = adaptive_learning_bucket(11, 0);
    const std::vector<int32_t> sharing = sharing_the_bucket_of_11(1);
    ASSERT_EQ(sharing.size(), 1u);
    const int32_t other = sharing[0];
    learn_all(11, -1, {1});
    learn_all(other, -1, {2});
    // The chain link lies behind the two words and the list head, at bit 81 of the key record.
    const uint32_t next_field = 2 * 30 + 21;
    const std::vector<std::pair<const char*, uint32_t>> rows = {
        {"chain loops onto itself", 1987},
        {"chain links to a record not taken", 3000},
        {"chain links back into the bucket heads", 5},
    };
    const std::vector<uint8_t> good = file_.contents();
    for (const auto& row : rows) {
        file_.poke(0, good);
        poke_bits(kKeyPart, key_record_bit(1987) + next_field, 16, row.second);
        // The chain record itself is fine; only a context that walks past it meets the damage.
        EXPECT_EQ(search(-1, other), std::vector<uint32_t>({2})) << row.first;
        int32_t third = -1;
        // Needs a third context of the same bucket that was never learned, so that the lookup
        // passes record 1987 and follows its damaged link.
        for (int32_t first = other + 1; first < 400000 && third < 0; ++first) {
            if (adaptive_learning_bucket(static_cast<uint32_t>(first), 0) == bucket) third = first;
        }
        ASSERT_GE(third, 0);
        // Learning must refuse here, as a new record could not be linked to a chain whose end is
        // unknown.
        EXPECT_EQ(nerith_adaptive_learning_learn(&store_, third, -1, 3), -1) << row.first;
        EXPECT_EQ(search(-1, third), std::vector<uint32_t>()) << row.first;
    }
}

TEST_F(LearningStoreTest, DamagedFollowerCounterCannotStretchTheWalks) {
    open(50, 10, 3);  // links of 3 bits reach records 1..7
    learn_all(3, -1, {10, 11});
    // With a counter this large the number of followers no longer bounds a walk, so the width of
    // the links has to.
    poke_bits(kFollowerPart, 0, 32, 0x7FFFFFF0);
    poke_bits(kFollowerPart, follower_record_bit(2) + 10, 3, 1);  // 11 links back to 10
    EXPECT_EQ(nerith_adaptive_learning_learn(&store_, 3, -1, 12), -1);
    // The two records form a loop, and the walk may take at most the 7 steps that 3-bit links can
    // address.
    EXPECT_LE(search(-1, 3).size(), 7u);
}

TEST_F(LearningStoreTest, CountersAreCheckedAgainstTheRoomAndTheLinks) {
    struct Row {
        const char* what;
        uint32_t part;
        uint32_t count;
    };
    // The first count still fits a 21-bit link and 60000 still fits a 16-bit one, so just the size
    // of the part shows that they are wrong.
    const std::vector<Row> rows = {
        {"more followers than the part holds", kFollowerPart, (1u << 21) - 2},
        {"followers far beyond any link", kFollowerPart, 0xFFFFFFF0u},
        {"fewer followers than the lists link", kFollowerPart, 0},
        {"more key records than the part holds", kKeyPart, 60000},
    };
    learn_all(3, -1, {10, 11});
    const std::vector<uint8_t> good = file_.contents();
    for (const Row& row : rows) {
        file_.poke(0, good);
        poke_bits(row.part, 0, 32, row.count);
        const size_t size = file_.contents().size();
        const bool too_many = row.count != 0;
        // A count of 0 is wrong too, because the list of context 3 links to records beyond it.
        EXPECT_EQ(nerith_adaptive_learning_learn(&store_, 3, -1, 12), -1) << row.what;
        // A context of its own, in another bucket, reaches no damaged link but the counter.
        if (too_many) {
            EXPECT_EQ(nerith_adaptive_learning_learn(&store_, 4, -1, 12), -1) << row.what;
        }
        // A refused call must not enlarge the file to make room for a false counter.
        EXPECT_EQ(file_.contents().size(), size) << row.what;
        // Record 1 must still hold 10; with the counter at 0 it would be the next one handed out.
        EXPECT_EQ(vq_ram_read_bits(ram_, kFollowerPart, follower_record_bit(1), 30), 10u)
            << row.what;
        // A list beyond the follower count is damaged; a key counter beyond the room, too.
        EXPECT_EQ(search(-1, 3), std::vector<uint32_t>()) << row.what;
    }
}

TEST_F(LearningStoreTest, DamagedKeyCounterCannotStretchTheChainWalk) {
    const std::vector<int32_t> colliding = sharing_the_bucket_of_11(2);
    ASSERT_EQ(colliding.size(), 2u);
    learn_all(11, -1, {1});
    learn_all(colliding[0], -1, {2});
    poke_bits(kKeyPart, 0, 32, 0xFFFFFFF0);
    // The chain record links to itself while the counter sets no useful bound, so the walk needs a
    // limit of its own.
    poke_bits(kKeyPart, key_record_bit(1987) + 2 * 30 + 21, 16, 1987);
    EXPECT_EQ(nerith_adaptive_learning_learn(&store_, colliding[1], -1, 3), -1);
    EXPECT_EQ(search(-1, colliding[1]), std::vector<uint32_t>());
}

// Two handles and two stores work in turn on one image. A store that trusted its own copy of the
// counter would hand out a record the other had already taken.
TEST(LearningStoreSharing, TwoStoresOnOneImageTakeDistinctRecords) {
    RamFile file(RamStorage::kStream, empty_learning_image());
    vq_ram* ram_a = vq_ram_init_by_img(file.record());
    vq_ram* ram_b = vq_ram_init_by_img(file.record());
    ASSERT_NE(ram_a, nullptr);
    ASSERT_NE(ram_b, nullptr);
    adaptive_learning_store a = {};
    adaptive_learning_store b = {};
    ASSERT_EQ(nerith_adaptive_learning_setup(&a, ram_a, kKeyPart, kFollowerPart, 30, 21, 50), 0);
    ASSERT_EQ(nerith_adaptive_learning_setup(&b, ram_b, kKeyPart, kFollowerPart, 30, 21, 50), 0);
    for (int32_t i = 0; i < 20; ++i) {
        // Contexts 1, 2 and 3 take turns, and so do the stores. Context 1 gets i = 0, 3, 6 and so
        // on up to 18, written partly by a and partly by b.
        ASSERT_EQ(nerith_adaptive_learning_learn(i % 2 ? &a : &b, 1 + i % 3, -1, 100 + i), 0);
    }
    Collector from_a;
    nerith_adaptive_learning_search(&a, -1, 1, 100, 0, Collector::offer, &from_a);
    Collector from_b;
    nerith_adaptive_learning_search(&b, -1, 1, 100, 0, Collector::offer, &from_b);
    EXPECT_EQ(from_a.ids, std::vector<uint32_t>({100, 103, 106, 109, 112, 115, 118}));
    EXPECT_EQ(from_b.ids, from_a.ids);
    // The last call, i = 19, went through a, whose count must include the records b took.
    EXPECT_EQ(a.follower_count, 20u);
    vq_ram_deinit(ram_a);
    vq_ram_deinit(ram_b);
}

}  // namespace
