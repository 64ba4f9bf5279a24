#include "core/input_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/candidate_item.h"
#include "core/events/core_events.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/host_fakes.h"

static std::vector<u16string> words(const InputHistory& history) {
    std::vector<u16string> result;
    for (uint32_t i = 0; i < history.word_count(); ++i) result.push_back(history.get_word(i));
    return result;
}

static SharedCommitItem text_item(const char* text, int tag) {
    return std::make_shared<CommitTextItem>(u16(text), tag);
}

TEST(HistoryRing, KeepsTheTwentyNewest) {
    InputHistory history;
    for (int i = 0; i < 25; ++i) history.record_event(TimerEvent(i));
    ASSERT_EQ(history.event_count(), 20u);
    EXPECT_EQ(static_cast<const TimerEvent*>(history.get_event(0))->value, 24);
    EXPECT_EQ(static_cast<const TimerEvent*>(history.get_event(19))->value, 5);
    EXPECT_EQ(history.get_event(20), nullptr);
}

TEST(HistoryRing, ReleasesTheOldestItem) {
    InputHistory history;
    SharedCommitItem first = text_item("first", 1);
    std::weak_ptr<ICommitItem> watch = first;
    history.push_commit(first, nullptr, false);
    first.reset();
    for (int i = 0; i < 19; ++i) history.push_commit(text_item("x", 1), nullptr, false);
    EXPECT_FALSE(watch.expired());
    history.push_commit(text_item("y", 1), nullptr, false);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(history.item_count(), 20u);
}

TEST(InputHistory, RecordedEventKeepsTheMarkButNoBorrowedPointer) {
    InputHistory history;
    {
        CandidateItem item(nullptr, u16("gone"), 1);
        CandidateEvent event(CandidateEvent::kConfirm, 4, &item);
        event.set_mark(2);
        history.record_event(event);
    }
    const auto* copy = static_cast<const CandidateEvent*>(history.get_event(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_mark(), 2);
    EXPECT_EQ(copy->index, 4);
    EXPECT_EQ(copy->item, nullptr);
}

static bool is_key(const IEvent& event) {
    return event.get_type() == KeyEvent::type();
}

TEST(InputHistory, FindEventCountsAcceptedEventsFromTheNewest) {
    InputHistory history;
    history.record_event(KeyEvent(1, 1, 0, 0));
    history.record_event(TimerEvent(0));
    history.record_event(KeyEvent(2, 2, 0, 0));
    EXPECT_EQ(static_cast<const KeyEvent*>(history.find_event(0, is_key))->key_id, 2);
    EXPECT_EQ(static_cast<const KeyEvent*>(history.find_event(1, is_key))->key_id, 1);
    EXPECT_EQ(history.find_event(2, is_key), nullptr);
}

TEST(InputHistory, WholeWordTextsFillTheBoundaryAKeyLeaves) {
    InputHistory history;
    history.push_commit(text_item("ab", 0x0001), nullptr, false);
    history.push_commit(std::make_shared<CommitKeyItem>(0x20080), nullptr, false);
    history.push_commit(text_item("cd", 0x0001), nullptr, false);
    EXPECT_EQ(words(history), (std::vector<u16string>{u16("cd"), u16("ab")}));
    EXPECT_NE(history.find_item_of_type(0, ICommitItem::kKey), nullptr);
    EXPECT_EQ(history.find_item_of_type(1, ICommitItem::kKey), nullptr);
}

TEST(InputHistory, LetterByLetterTextsSplitAtTheSeparator) {
    FakeCharTraits traits;
    traits.separator = ' ';
    InputHistory history;
    history.push_commit(text_item("a b", 0x0070), &traits, false);
    EXPECT_EQ(words(history), (std::vector<u16string>{u16("b"), u16("a")}));
    // More letters grow the newest word; a leading separator ends it, and a whole-word text
    // is then stored as it came.
    history.push_commit(text_item("c", 0x0070), &traits, false);
    history.push_commit(text_item(" de", 0x0001), &traits, false);
    EXPECT_EQ(words(history), (std::vector<u16string>{u16(" de"), u16("bc"), u16("a")}));
}

TEST(InputHistory, WordIteratorsPassOverEmptyWords) {
    InputHistory history;
    history.push_commit(text_item("ab", 1), nullptr, false);
    history.push_commit(std::make_shared<CommitKeyItem>(0x20080), nullptr, false);
    history.push_commit(std::make_shared<CommitKeyItem>(0x20080), nullptr, false);
    // Words: "", "", "ab".
    EXPECT_EQ(history.words_begin().index(), 1u);
    EXPECT_EQ(*history.words_begin_nonempty(), u16("ab"));
    EXPECT_EQ(history.words_begin_nonempty().index(), 2u);
    InputHistory empty;
    EXPECT_EQ(empty.words_begin(), empty.words_end());
}

TEST(InputHistory, UserwordModeCollectsTextAndSpaces) {
    InputHistory history;
    history.push_commit(text_item("ab", 1), nullptr, true);
    history.push_commit(std::make_shared<CommitKeyItem>(0x20080), nullptr, true);
    history.push_commit(text_item("c", 1), nullptr, true);
    history.push_commit(text_item("d", 1), nullptr, false);
    EXPECT_EQ(history.get_userword_text(), u16("ab c"));
    history.clear_userword_text();
    EXPECT_TRUE(history.get_userword_text().empty());
}
