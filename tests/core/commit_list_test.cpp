#include "core/commit_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/core_fakes/host_fakes.h"

static std::vector<u16string> texts(const CommitList& list) {
    std::vector<u16string> result;
    for (int i = 0; i < list.get_count(); ++i) {
        const ICommitItem* item = list.get_item(i);
        result.push_back(item->get_type() == ICommitItem::kText
                             ? static_cast<const ICommitTextItem*>(item)->get_text()
                             : u16("<key>"));
    }
    return result;
}

TEST(CommitMode, ByTagTable) {
    struct Row {
        int tag;
        int mode;
    };
    const Row rows[] = {
        {0x2001, 1}, {0x2FFF, 1}, {0x006A, 3}, {0x0001, 1}, {0x0004, 1}, {0x0005, 0},
        {0x0006, 1}, {0x0008, 1}, {0x0009, 0}, {0x0066, 2}, {0x0077, 2}, {0x0067, 1},
        {0x0069, 1}, {0x0070, 1}, {0x0071, 1}, {0x0072, 0}, {0x0075, 1}, {0x0076, 1},
        {0x006F, 0}, {0x0000, 0}, {0x1004, 1}, {0x3001, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(commit_mode_of_tag(row.tag), row.mode) << std::hex << row.tag;
        CommitTextItem item(u16("x"), row.tag);
        EXPECT_EQ(item.get_mode(), row.mode);
    }
    EXPECT_EQ(CommitKeyItem(0x20008).get_mode(), 0);
    EXPECT_EQ(CommitKeyItem(0x20008).get_type(), ICommitItem::kKey);
}

TEST(CommitList, TruncateTextCutsInListOrder) {
    struct Row {
        const char* name;
        std::vector<const char*> items;  // "" stands for a key item
        int room;
        std::vector<const char*> expected;
    };
    const Row rows[] = {
        {"second shortened", {"abcd", "efgh"}, 7, {"abcd", "efg"}},
        {"second emptied and removed", {"abcdefg", "h"}, 7, {"abcdefg"}},
        {"room 0 removes from the first text on", {"", "ab", "", "cd"}, 0, {"<key>"}},
        {"negative room cuts nothing", {"abc", "", "def"}, -2, {"abc", "<key>", "def"}},
        {"room fits exactly", {"ab", "cd"}, 4, {"ab", "cd"}},
        {"later keys go too", {"abc", "", "d"}, 2, {"ab"}},
    };
    for (const Row& row : rows) {
        CommitList list;
        for (const char* text : row.items) {
            if (*text == '\0') {
                list.add_key(0x20080);
            } else {
                list.add_text(u16(text), 1);
            }
        }
        list.truncate_text(row.room);
        std::vector<u16string> expected;
        for (const char* text : row.expected) expected.push_back(u16(text));
        EXPECT_EQ(texts(list), expected) << row.name;
    }
}

TEST(CommitList, KeepAllowedCharactersFiltersTexts) {
    CommitList list;
    list.add_text(u16("a1b2"), 1);
    list.add_key(0x20008);
    list.keep_allowed_characters(u16(""));
    EXPECT_EQ(texts(list)[0], u16("a1b2"));
    list.keep_allowed_characters(u16("0123456789"));
    EXPECT_EQ(texts(list)[0], u16("12"));
    EXPECT_EQ(list.get_count(), 2);
}

TEST(CommitList, FullTextItemKeepsAPointerSizedDictionary) {
    CommitList list;
    const intptr_t handle = static_cast<intptr_t>(0x7f1234567890);
    InputRecord record;
    record.code = 'n';
    list.add_text_full(u16("ni"), u16("ni"), u16("word"), 12, 0x1001, 5, handle, 3, {record});
    const auto* item = static_cast<const CommitTextItem*>(list.get_item(0));
    EXPECT_EQ(item->get_source_dictionary(), handle);
    EXPECT_EQ(item->get_word_index(), 12);
    EXPECT_EQ(item->get_match_kind(), 3);
    EXPECT_EQ(item->get_records().size(), 1u);
    EXPECT_EQ(item->get_flags(), 0);
    EXPECT_EQ(list.get_item(1), nullptr);
    EXPECT_EQ(list.get_item(-1), nullptr);
}

TEST(CommitList, ClearedItemsLiveOnInASharedReference) {
    CommitList list;
    list.add_text(u16("kept"), 1);
    SharedCommitItem shared = list.get_shared_item(0);
    list.clear();
    EXPECT_EQ(list.get_count(), 0);
    EXPECT_EQ(static_cast<const ICommitTextItem&>(*shared).get_text(), u16("kept"));
}
