/*
 * Opens in-memory user-dictionary images with NCUD_load and checks adds, removals, lookups and
 * priority changes in the loaded ncud_dictionary and, in several tests, in the bytes of the file
 * behind it. An image begins as a part from kvtest::store_part, goes through user_image into a
 * UserFile, and the store loads from that record, writes back to it and rereads it. The record
 * must therefore outlive the store, so the tests close the store while the UserFile still exists.
 * Part 0 holds a 4-byte head, the lemma area, the two indexes of lemma offsets, and a trailer with
 * the count and the area size.
 */
#include "dictionary/chinese/ncud_store.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/vq_ram.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::LemmaSpec;
using kvtest::make_item;
using kvtest::RamFile;
using kvtest::RamStorage;
using kvtest::UserDictionaryWorld;

// A lemma takes 8 bytes of head plus 2 code bytes and one 2-byte unit for each character. Both
// words here therefore take 8 + 2 * 4 = 16 bytes, which explains the offsets 16 and 32 expected
// below.
const std::u16string kZhongguo = u"\u4E2D\u56FD";
const std::u16string kNihao = u"\u4F60\u597D";

struct UserFile {
    explicit UserFile(const std::vector<uint8_t>& image, RamStorage storage = RamStorage::kHeap)
        : file(storage, image) {
        file.record()->role = VQ_UsrFile;
    }
    dictionary_file* record() { return file.record(); }
    RamFile file;
};

// With no lemmas the part still has its 4-byte head and 8-byte trailer, 12 bytes in all.
std::vector<uint8_t> empty_user_image() {
    return kvtest::user_image(kvtest::store_part({}));
}

uint32_t part0_used(const std::vector<uint8_t>& file) {
    return kvtest::read_ram_table(file).parts[0].used;
}

// A position has meaning only together with its index, so mode must name the index that the
// position came from; the same lemma can stand at different places in A and B.
std::u16string chars_at(ncud_dictionary* store, uint32_t position, int mode) {
    int64_t offset = ncud_lemma_offset(store, position, mode);
    vqunicode_t out[16];
    ncud_get_phrase(store, static_cast<uint32_t>(offset), get_lemma_length(store, position, mode),
                    out);
    return kvtest::text_of(out);
}

class NcudStoreTest : public ::testing::Test {
protected:
    // Answers the new lemma's offset in the area, -2 for a word already present with this tag, or
    // -1 on failure. It passes on the address of the caller's pointer because an add may reread
    // the store.
    int32_t add(ncud_dictionary** slot, const std::u16string& word, uint32_t tag = 3,
                const char16_t* evidence = nullptr) {
        candidate_item item = make_item(word, tag);
        std::vector<vqunicode_t> ev = kvtest::units_of(evidence == nullptr ? u"" : evidence);
        return NCUD_add_word(world_.context(), slot, &item, ev.data(), 0, 0, 0, nullptr, 0, 0);
    }
    UserDictionaryWorld world_;
};

TEST_F(NcudStoreTest, EmptyStoreLoadsAsTwelveBytes) {
    UserFile file(empty_user_image());
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->count, 0u);
    EXPECT_EQ(store->area_size, 0u);
    EXPECT_EQ(part0_used(file.file.contents()), 12u);
    EXPECT_EQ(NCUD_check_image_match(file.record()), 1);
    NCUD_close(store);
}

TEST_F(NcudStoreTest, AddRefusesDuplicatesAndLongWordsAndKeepsOtherTags) {
    UserFile file(empty_user_image());
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(add(&store, kZhongguo, 3), 0);
    // A duplicate has the same characters and the same tag; tag 4 below makes a second lemma of
    // the same word.
    EXPECT_EQ(add(&store, kZhongguo, 3), -2);
    EXPECT_EQ(store->count, 1u);
    EXPECT_EQ(add(&store, kZhongguo, 4), 16);  // a second lemma after the first's 16 bytes
    EXPECT_EQ(store->count, 2u);
    // Ten characters are the limit. The refused word takes no room, so the ten-character word
    // lands at 32, right behind two 16-byte lemmas.
    std::u16string eleven(11, u'\u4E2D');
    EXPECT_EQ(add(&store, eleven), -1);
    EXPECT_EQ(add(&store, std::u16string(10, u'\u4E2D')), 32);
    // Codes from the first readings, the file equal to memory.
    EXPECT_EQ(std::vector<uint8_t>(store->area + 8, store->area + 12), world_.codes("zhong guo"));
    NCUD_close(store);
    UserFile again(file.file.contents());
    ncud_dictionary* reread = NCUD_load(again.record(), 0, 0);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->count, 3u);
    EXPECT_EQ(std::vector<uint8_t>(reread->area + 8, reread->area + 12), world_.codes("zhong guo"));
    NCUD_close(reread);
}

// Removal goes by the characters and not by the tag: one call marks the lemmas with tags 3 and 4.
// They stay in the area with bit 0 of head byte 7 set.
TEST_F(NcudStoreTest, RemoveMarksEveryLiveLemmaOfTheWord) {
    UserFile file(kvtest::user_image(kvtest::store_part({
        {kZhongguo, world_.codes("zhong guo"), 100, 3},
        {kZhongguo, world_.codes("zhong guo"), 90, 4},
        {kNihao, world_.codes("ni hao"), 80, 3},
    })));
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    candidate_item item = make_item(kZhongguo);
    EXPECT_EQ(NCUD_remove(store, &item), 0);
    // 2 is the answer when the word has no live lemma left to mark.
    EXPECT_EQ(NCUD_remove(store, &item), 2);
    EXPECT_EQ(NCUD_contains(world_.context(), store, &item, 0, NCUD_INDEX_A, 0), -1);
    candidate_item other = make_item(kNihao);
    EXPECT_GE(NCUD_contains(world_.context(), store, &other, 0, NCUD_INDEX_B, 0), 0);
    std::vector<uint8_t> now = file.file.contents();
    // Covers the 4-byte head and two 16-byte lemmas, so the flag bytes lie at 4 + 7 = 11 and 4 +
    // 16 + 7 = 27.
    std::vector<uint8_t> part = kvtest::ram_part_data(now, 0, 4 + 32);
    EXPECT_EQ(part[4 + 7] & 1, 1);
    EXPECT_EQ(part[4 + 16 + 7] & 1, 1);
    NCUD_close(store);
}

TEST_F(NcudStoreTest, FirstCodeByteZeroCountsAsRemoved) {
    // The spec does not ask for the removed mark; the leading 0 in the codes is enough to make the
    // lemma count as removed.
    UserFile file(kvtest::user_image(kvtest::store_part({
        {kZhongguo, {0, 0, 8, 47}, 100, 3},
    })));
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    candidate_item item = make_item(kZhongguo);
    EXPECT_EQ(is_lemma_removed(store, 0, NCUD_INDEX_A), 1);
    EXPECT_EQ(NCUD_contains(world_.context(), store, &item, 0, NCUD_INDEX_B, 0), -1);
    EXPECT_EQ(NCUD_remove(store, &item), 2);
    // A fresh add of the word is no duplicate.
    EXPECT_EQ(add(&store, kZhongguo), 16);
    // The handle carries the offset, so it must name the new lemma at 16 and not the dead one at
    // 0.
    EXPECT_EQ(ncud_get_dn(world_.context(), &store, &item, 0, 0),
              static_cast<int32_t>(NCUD_LEMMA_HANDLE | 16));
    NCUD_close(store);
}

// A load leaves room for 32 further index entries. The 33rd add finds none, rereads the store to
// get 32 new ones and uses one, which leaves 31.
TEST_F(NcudStoreTest, ThirtyThirdAddRereadsAndKeepsBothIndexesInOrder) {
    UserFile file(empty_user_image());
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    const char16_t chars[] = u"\u4E2D\u56FD\u548C\u4F60\u597D\u957F";
    int added = 0;
    for (int i = 0; added < 33; ++i) {
        std::u16string word;
        // Spells i in base 6, lowest digit first: 0 gives the first character, 7 the second one
        // twice, and 32 = 5 * 6 + 2 the third and then the sixth. Different i give different
        // words, so no add is refused as a duplicate.
        for (int k = i; k > 0 || word.empty(); k /= 6) word += chars[k % 6];
        if (word.size() > 10) break;
        ASSERT_GE(add(&store, word), 0) << i;
        ++added;
        if (added == 32) {
            EXPECT_EQ(store->spare_slots, 0u);
        }
    }
    EXPECT_EQ(store->spare_slots, 31u);  // the 33rd took a slot of the renewed room
    ASSERT_EQ(store->count, 33u);
    for (uint32_t i = 1; i < store->count; ++i) {
        EXPECT_LE(ncud_compare_codes(store->area, store->index_a[i - 1], store->index_a[i]), 0);
        EXPECT_LE(ncud_compare_chars(store->area, store->index_b[i - 1], store->index_b[i]), 0);
    }
    std::vector<uint32_t> a(store->index_a, store->index_a + 33),
        b(store->index_b, store->index_b + 33);
    // With the order sorted away, both indexes must list the same offsets, and unique, which needs
    // sorted input, must find no offset listed twice.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::unique(a.begin(), a.end()), a.end());
    NCUD_close(store);
}

// Each load raises the file's counter by one, from 7 to 8 to 9, and the first store takes its 8 as
// id too. A reload brings that store's counter up to 9 but must leave its id at 8.
TEST_F(NcudStoreTest, SecondLoadRaisesCounterAndBothSeeEachOthersAdds) {
    RamStorage storages[] = {RamStorage::kStream, RamStorage::kMapped};
    for (RamStorage storage : storages) {
        SCOPED_TRACE(kvtest::ram_storage_name(storage));
        UserFile file(kvtest::user_image(kvtest::store_part({}, 7, 7), 4096), storage);
        ncud_dictionary* first = NCUD_load(file.record(), 0, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(NCUD_get_counter(first), 8);
        EXPECT_EQ(NCUD_get_id(first), 8);
        ncud_dictionary* second = NCUD_load(file.record(), 0, 0);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(NCUD_get_counter(second), 9);
        ASSERT_GE(add(&second, kNihao), 0);
        EXPECT_EQ(first->count, 0u);
        EXPECT_EQ(NCUD_check_reload(first), 0);
        EXPECT_EQ(first->count, 1u);
        EXPECT_EQ(NCUD_get_counter(first), 9);
        EXPECT_EQ(NCUD_get_id(first), 8);
        ASSERT_GE(add(&first, kZhongguo), 0);
        NCUD_check_reload(second);
        EXPECT_EQ(second->count, 2u);
        candidate_item item = make_item(kZhongguo);
        EXPECT_GE(NCUD_contains(world_.context(), second, &item, 1, NCUD_INDEX_B, 0), 0);
        // Nothing changed since: no reload.
        uint8_t* area = second->area;
        NCUD_check_reload(second);
        // The address stands in for the reload itself, since count and contents would look the
        // same with or without one.
        EXPECT_EQ(second->area, area);
        NCUD_close(first);
        NCUD_close(second);
    }
}

TEST_F(NcudStoreTest, CounterSkips65535) {
    // The next value after 65534 would be 65535, which is passed over for 0. The id follows the
    // counter, so the stored 3 is overwritten too and the whole 4-byte head reads zero.
    UserFile file(kvtest::user_image(kvtest::store_part({}, 65534, 3)));
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(NCUD_get_counter(store), 0);
    EXPECT_EQ(kvtest::ram_part_data(file.file.contents(), 0, 4),
              std::vector<uint8_t>({0, 0, 0, 0}));
    NCUD_close(store);
    // A cell keeps its counter.
    UserFile cell(kvtest::user_image(kvtest::store_part({}, 65534, 3)));
    cell.record()->role = VQ_CellFile;
    store = NCUD_load(cell.record(), 1, 2);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(NCUD_get_counter(store), 65534);
    NCUD_close(store);
}

TEST_F(NcudStoreTest, DamagedPartZeroDoesNotLoad) {
    std::vector<uint8_t> good = kvtest::store_part({{kZhongguo, world_.codes("zhong guo")}});
    // Rewrites the count and the area size in the last 8 bytes. The intact part has 4 + 16 + 8 + 8
    // = 36 bytes, and a count of 2 would need 44. In 32 bits 0x20000000 * 8 wraps to 0 and
    // 0xFFFFFFF0 + 20 wraps to 4, so a check on wrapped sums would let both cases through.
    auto with_trailer = [&](uint32_t n, uint32_t s) {
        std::vector<uint8_t> part = good;
        kvtest::put_u32_at(&part, part.size() - 8, n);
        kvtest::put_u32_at(&part, part.size() - 4, s);
        return part;
    };
    std::vector<uint8_t> outside = good;
    kvtest::put_u32_at(&outside, 4 + 16, 12);  // index A names a lemma running past S
    std::vector<uint8_t> long_lemma = good;
    long_lemma[4] = 0x0B;  // L = 11: 52 bytes from offset 0, S is 16
    struct Case {
        const char* name;
        std::vector<uint8_t> part;
    } cases[] = {
        {"used below 12", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"count too large", with_trailer(2, 16)},
        {"wrapping count", with_trailer(0x20000000u, 16)},
        {"wrapping area", with_trailer(1, 0xFFFFFFF0u)},
        {"area not a multiple of 4", with_trailer(1, 15)},
        {"entry outside", outside},
        {"lemma past the area", long_lemma},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserFile file(kvtest::user_image(c.part));
        EXPECT_EQ(NCUD_load(file.record(), 0, 0), nullptr);
    }
    UserFile rom(kvtest::user_image(good));
    rom.record()->role = VQ_RomFile;
    EXPECT_EQ(NCUD_load(rom.record(), 0, 0), nullptr);
    // The same bytes load under the user role, so the refusal above is due to the role, and the
    // damaged cases started from a valid part.
    UserFile fine(kvtest::user_image(good));
    ncud_dictionary* store = NCUD_load(fine.record(), 0, 0);
    EXPECT_NE(store, nullptr);
    NCUD_close(store);
}

TEST_F(NcudStoreTest, FailedWriteBackReportsFailureAndRereads) {
    UserFile file(kvtest::user_image(kvtest::store_part({{kZhongguo, world_.codes("zhong guo")}})),
                  RamStorage::kStream);
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    std::vector<uint8_t> before = file.file.contents();
    file.file.host()->limit_size(before.size());  // part 0 cannot grow
    // After the failed write the store must go back to what the file holds, or lookups would find
    // a word that is gone at the next load.
    EXPECT_EQ(add(&store, kNihao), -1);
    EXPECT_EQ(store->count, 1u);
    candidate_item item = make_item(kNihao);
    EXPECT_EQ(NCUD_contains(world_.context(), store, &item, 0, NCUD_INDEX_B, 0), -1);

    // One armed failure spoils one operation, so it is set again before the removal, and the last
    // priority change goes through. The size limit still stands then, but a new priority does not
    // make the file longer.
    file.file.host()->fail_write_call(1);
    EXPECT_EQ(ncud_set_priority(store, 0, NCUD_INDEX_A, 300), -1);
    EXPECT_EQ(get_lemma_priority(store, 0, NCUD_INDEX_A), 100u);
    file.file.host()->fail_write_call(1);
    candidate_item word = make_item(kZhongguo);
    EXPECT_EQ(NCUD_remove(store, &word), -1);
    EXPECT_EQ(is_lemma_removed(store, 0, NCUD_INDEX_A), 0);
    EXPECT_EQ(ncud_set_priority(store, 0, NCUD_INDEX_A, 5000), 0);
    EXPECT_EQ(get_lemma_priority(store, 0, NCUD_INDEX_A), 4095u);
    NCUD_close(store);
}

TEST_F(NcudStoreTest, ContainsAnswersPositionsInEitherIndexWithTagCheck) {
    UserFile file(kvtest::user_image(kvtest::store_part({
        {kNihao, world_.codes("ni hao"), 80, 3},
        {kZhongguo, world_.codes("zhong guo"), 100, 4},
        {u"\u548C", world_.codes("he"), 60, 3},
    })));
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    candidate_item item = make_item(kZhongguo, 3);
    // The stored lemma has tag 4 and the item tag 3: it is found while the fourth argument is 0
    // and missed once that is 1.
    int32_t a = NCUD_contains(world_.context(), store, &item, 0, NCUD_INDEX_A, 0);
    int32_t b = NCUD_contains(world_.context(), store, &item, 0, NCUD_INDEX_B, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(chars_at(store, a, NCUD_INDEX_A), kZhongguo);
    EXPECT_EQ(chars_at(store, b, NCUD_INDEX_B), kZhongguo);
    EXPECT_EQ(NCUD_contains(world_.context(), store, &item, 1, NCUD_INDEX_B, 0), -1);
    // Named by its handle.
    candidate_item named = make_item(kZhongguo, 4, 5, NCUD_LEMMA_HANDLE | 16);
    // The handle holds the area offset, 16, while the answer is still a position in index A.
    EXPECT_EQ(NCUD_contains(world_.context(), store, &named, 1, NCUD_INDEX_A, 0), a);
    NCUD_close(store);
}

TEST_F(NcudStoreTest, AddAnnouncesTheSpelledWordToTheGestureIndex) {
    UserFile file(empty_user_image());
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    std::vector<std::pair<std::u16string, uint32_t>> seen;
    // The callback is a plain function pointer, so the lambda cannot capture and gets the vector
    // through add_user_word_target.
    world_.context()->add_user_word = [](void* target, const vqunicode_t* text, uint32_t offset) {
        static_cast<std::vector<std::pair<std::u16string, uint32_t>>*>(target)->push_back(
            {kvtest::text_of(text), offset});
    };
    world_.context()->add_user_word_target = &seen;
    ASSERT_EQ(add(&store, kNihao), 0);
    ASSERT_EQ(add(&store, u"\u963F"), 16);
    ASSERT_EQ(seen.size(), 2u);
    // A backtick follows each syllable, then come # and the characters. The second value is the
    // lemma's offset: 16 for the second word, as the first took 16 bytes.
    EXPECT_EQ(seen[0].first, u"ni`hao`#\u4F60\u597D");
    EXPECT_EQ(seen[1], std::make_pair(std::u16string(u"a`#\u963F"), 16u));
    NCUD_close(store);
}

}  // namespace
