#include "core/user_data/shortcut_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/environment.h"
#include "platform/log_capture.h"
#include "support/core_fakes/host_fakes.h"
#include "support/dictionary/memory_host_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put_u32(Bytes* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_string(Bytes* out, const u16string& s) {
    put_u32(out, static_cast<uint32_t>(s.size()));
    for (unsigned short unit : s) {
        out->push_back(static_cast<uint8_t>(unit));
        out->push_back(static_cast<uint8_t>(unit >> 8));
    }
}

// The file as the format lays it out: count, then key and phrase of each record.
Bytes shortcut_file(const std::vector<std::pair<u16string, u16string>>& records) {
    Bytes bytes;
    put_u32(&bytes, static_cast<uint32_t>(records.size()));
    for (const auto& record : records) {
        put_string(&bytes, record.first);
        put_string(&bytes, record.second);
    }
    return bytes;
}

std::vector<std::pair<u16string, u16string>> entries_of(const ShortcutStore& store) {
    return {store.entries().begin(), store.entries().end()};
}

// A host file whose writes fail once `room` bytes have been written.
class ShortWriteFile : public kvtest::MemoryHostFile {
public:
    ShortWriteFile(Bytes bytes, long room) : MemoryHostFile(std::move(bytes)), room_(room) {}
    int write(const void* buf, unsigned int n) override {
        if (static_cast<long>(n) > room_) return -1;
        room_ -= n;
        return MemoryHostFile::write(buf, n);
    }

private:
    long room_;
};

TEST(ShortcutStoreTest, PairsAreAddedOnceAndRemovedOneByOne) {
    ShortcutStore store(nullptr);
    EXPECT_TRUE(store.add(u16("brb"), u16("be right back")));
    EXPECT_FALSE(store.add(u16("brb"), u16("be right back")));
    EXPECT_TRUE(store.add(u16("brb"), u16("bathroom break")));
    EXPECT_FALSE(store.remove(u16("brb"), u16("nothing")));
    ASSERT_EQ(store.entries().size(), 2u);

    const std::vector<u16string> typed = {u16("b"), u16("r"), u16("b")};
    EXPECT_TRUE(store.remove(u16("brb"), u16("be right back")));
    auto ranges = store.match(typed);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first->second, u16("bathroom break"));

    EXPECT_TRUE(store.remove(u16("brb"), u16("bathroom break")));
    EXPECT_TRUE(store.match(typed).empty());
}

TEST(ShortcutStoreTest, MatchNeedsEveryUnitAmongItsAlternativesAndTheExactLength) {
    ShortcutStore store(nullptr);
    store.add(u16("abc"), u16("first"));
    store.add(u16("abc"), u16("second"));
    store.add(u16("abd"), u16("other"));
    store.add(u16("ab"), u16("short"));

    struct Case {
        std::vector<u16string> alternatives;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {{u16("xa"), u16("b"), u16("cd")}, {"abc", "abd"}},
        {{u16("a"), u16("b"), u16("c")}, {"abc"}},
        {{u16("a"), u16("x"), u16("c")}, {}},
        {{u16("a"), u16("b")}, {"ab"}},
        {{u16("a"), u16("b"), u16("c"), u16("d")}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys;
        for (const auto& range : store.match(c.alternatives)) {
            keys.emplace_back(range.first->first.begin(), range.first->first.end());
        }
        EXPECT_EQ(keys, c.keys);
    }
    // A key's phrases in the order they were added.
    auto ranges = store.match({u16("a"), u16("b"), u16("c")});
    ASSERT_EQ(ranges.size(), 1u);
    auto it = ranges[0].first;
    EXPECT_EQ((it++)->second, u16("first"));
    EXPECT_EQ((it++)->second, u16("second"));
    EXPECT_EQ(it, ranges[0].second);
}

TEST(ShortcutStoreTest, SaveWritesTheFormatAndLoadReadsItBack) {
    const u16string longest(256, 'w');
    kvtest::MemoryHostFile file(Bytes{});
    {
        ShortcutStore store(&file);
        store.add(u16("zz"), u16("last key"));
        store.add(u16("a"), longest);
        store.add(u16("a"), u16(""));
        store.add(longest, u16("long key"));
        EXPECT_TRUE(store.save());
    }
    // Key order, then insertion order; the count is of entries, not keys.
    const Bytes expected = shortcut_file({{u16("a"), longest},
                                          {u16("a"), u16("")},
                                          {longest, u16("long key")},
                                          {u16("zz"), u16("last key")}});
    EXPECT_EQ(file.contents(), expected);

    kvtest::MemoryHostFile reread(expected);
    ShortcutStore loaded(&reread);
    EXPECT_EQ(entries_of(loaded), (std::vector<std::pair<u16string, u16string>>{
                                      {u16("a"), longest},
                                      {u16("a"), u16("")},
                                      {longest, u16("long key")},
                                      {u16("zz"), u16("last key")}}));
    EXPECT_TRUE(loaded.save());
    EXPECT_EQ(reread.contents(), expected);
}

TEST(ShortcutStoreTest, AddRefusesWhatTheReaderWouldRefuse) {
    kvtest::MemoryHostFile file(Bytes{});
    ShortcutStore store(&file);
    const u16string too_long(257, 'x');
    EXPECT_FALSE(store.add(too_long, u16("phrase")));
    EXPECT_FALSE(store.add(u16("key"), too_long));
    EXPECT_TRUE(store.add(u16("key"), u16("phrase")));
    store.save();

    kvtest::MemoryHostFile reread(file.contents());
    ShortcutStore loaded(&reread);
    EXPECT_EQ(loaded.entries().size(), 1u);
}

TEST(ShortcutStoreTest, DamagedFilesKeepTheRecordsBeforeTheDamage) {
    const Bytes good = shortcut_file({{u16("a"), u16("one")}, {u16("b"), u16("two")}});
    Bytes count_too_large = good;
    count_too_large[0] = 5;
    Bytes cut_short(good.begin(), good.end() - 3);
    Bytes long_first = shortcut_file({});
    long_first[0] = 1;
    put_u32(&long_first, 300);
    long_first.resize(long_first.size() + 600, 'x');
    Bytes long_second = good;
    long_second[0] = 3;
    put_string(&long_second, u16("c"));
    put_u32(&long_second, 257);
    long_second.resize(long_second.size() + 514, 'x');

    struct Case {
        const char* name;
        Bytes bytes;
        size_t entries;
    };
    const Case cases[] = {
        {"count larger than the records", count_too_large, 2},
        {"cut inside the last phrase", cut_short, 1},
        {"first string of 300 units", long_first, 0},
        {"third phrase of 257 units", long_second, 2},
        {"empty file", Bytes{}, 0},
        {"count cut short", Bytes{2, 0}, 0},
    };
    for (const Case& c : cases) {
        kvtest::MemoryHostFile file(c.bytes);
        ShortcutStore store(&file);
        EXPECT_EQ(store.entries().size(), c.entries) << c.name;
    }
}

TEST(ShortcutStoreTest, ShorterListLeavesTheOldTailWhichLoadingIgnores) {
    kvtest::MemoryHostFile file(
        shortcut_file({{u16("a"), u16("one")}, {u16("b"), u16("two")}, {u16("c"), u16("three")}}));
    const size_t old_size = file.contents().size();
    {
        ShortcutStore store(&file);
        store.remove(u16("b"), u16("two"));
        store.remove(u16("c"), u16("three"));
    }
    EXPECT_EQ(file.contents().size(), old_size);
    ShortcutStore reloaded(&file);
    EXPECT_EQ(entries_of(reloaded),
              (std::vector<std::pair<u16string, u16string>>{{u16("a"), u16("one")}}));
}

TEST(ShortcutStoreTest, FailedSaveIsReportedAndLoggedAndTheNextSaveRewritesTheFile) {
    platform::LogCapture log;
    ShortWriteFile file(Bytes{}, 10);
    ShortcutStore store(&file);
    store.add(u16("key"), u16("a phrase longer than the room"));
    EXPECT_FALSE(store.save());
    EXPECT_EQ(log.count("MAROVIA:", "shortcut store"), 1);
    EXPECT_EQ(store.entries().size(), 1u);

    kvtest::MemoryHostFile roomy(Bytes{});
    ShortcutStore second(&roomy);
    second.add(u16("key"), u16("phrase"));
    roomy.fail_flush(true);
    EXPECT_FALSE(second.save());
    roomy.fail_flush(false);
    EXPECT_TRUE(second.save());
    EXPECT_EQ(roomy.contents(), shortcut_file({{u16("key"), u16("phrase")}}));
}

TEST(ShortcutStoreTest, ListAllFillsTheShortcutListInEntryOrder) {
    Environment environment;
    ShortcutStore store(nullptr);
    store.add(u16("b"), u16("bee"));
    store.add(u16("a"), u16("ay"));
    store.add(u16("a"), u16("eh"));
    EXPECT_TRUE(store.list_all(environment));
    CandidateList* list = environment.shortcut_candidates;
    ASSERT_EQ(list->get_item_count(), 3);
    EXPECT_EQ(list->get_candidate(0)->get_text(), u16("ay"));
    EXPECT_EQ(list->get_candidate(1)->get_text(), u16("eh"));
    EXPECT_EQ(list->get_candidate(2)->get_text(), u16("bee"));
    EXPECT_EQ(list->get_candidate(2)->get_input(), u16("b"));
}

}  // namespace
