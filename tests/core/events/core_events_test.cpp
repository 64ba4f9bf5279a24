#include "core/events/core_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/candidate_item.h"
#include "core/filter_list.h"
#include "support/core_fakes/host_fakes.h"

TEST(EventTags, SameClassAnswersSamePointerWherever) {
    KeyEvent first(97, 97, 0, 0);
    TimerEvent timer(3);
    KeyEvent second(98, 98, 1, 50);
    EXPECT_EQ(first.get_type(), second.get_type());
    EXPECT_EQ(first.get_type(), KeyEvent::type());
    EXPECT_NE(first.get_type(), timer.get_type());
    EXPECT_TRUE(is_event(&second, KeyEvent::type()));
}

TEST(EventTags, ComparedByAddressNotText) {
    // An equal text elsewhere is not the tag.
    char copy[16];
    std::strcpy(copy, "KeyEvent");
    KeyEvent event(1, 1, 0, 0);
    EXPECT_STREQ(event.get_type(), copy);
    EXPECT_FALSE(is_event(&event, copy));
}

TEST(EventTags, TablesHoldTheNamesInOrder) {
    struct Row {
        const char* tag;
        const char* name;
    };
    const Row rows[] = {
        {InitEvent::type(), "InitEvent"},
        {CandidateEvent::type(), "CandidateEvent"},
        {RecircleEvent::type(), "RecircleEvent"},
        {TouchCorrectEvent::type(), "TouchCorrectEvent"},
        {CheckImageEvent::type(), "CheckImageEvent"},
        {keyvane::kEventNames[keyvane::kPopupSurfaceEvent], "PopupSurfaceEvent"},
        {keyvane::kEventNames[keyvane::kAccessibilityStringEvent], "AccessibilityStringEvent"},
        {keyvane::kScriptEventNames[keyvane::kInputStringEvent], "InputStringEvent"},
        {keyvane::kScriptEventNames[keyvane::kHandwriteMaskEvent], "HandwriteMaskEvent"},
    };
    for (const Row& row : rows) EXPECT_STREQ(row.tag, row.name);
    EXPECT_STREQ(keyvane::kEventNames[38], "CheckImageEvent");
    EXPECT_EQ(static_cast<int>(keyvane::kEventKindCount), 39);
    EXPECT_EQ(static_cast<int>(keyvane::kScriptEventKindCount), 8);
}

TEST(EventClone, CopyHasMarkZeroAndThePayload) {
    CandidateItem item(nullptr, u16("word"), 4);
    AdjustWordpriorityEvent event(&item, u16("word"), 7, 2, 5);
    event.set_mark(2);
    std::unique_ptr<IEvent> copy(event.clone());
    ASSERT_EQ(copy->get_type(), AdjustWordpriorityEvent::type());
    EXPECT_EQ(copy->get_mark(), 0);
    const auto& adjusted = static_cast<const AdjustWordpriorityEvent&>(*copy);
    EXPECT_EQ(adjusted.item, &item);
    EXPECT_EQ(adjusted.word, u16("word"));
    EXPECT_EQ(adjusted.value, 7);
    EXPECT_EQ(adjusted.mode, 2);
    EXPECT_EQ(adjusted.index, 5);
}

TEST(EventClone, DeleteUserwordCopyCarriesItsItemAndKind) {
    CandidateItem item(nullptr, u16("word"), 109);
    DeleteUserwordEvent event(&item, 1);
    EXPECT_EQ(event.kind, 109);
    EXPECT_TRUE(event.word.empty());
    std::unique_ptr<IEvent> copy(event.clone());
    const auto& deleted = static_cast<const DeleteUserwordEvent&>(*copy);
    EXPECT_EQ(deleted.item, &item);
    EXPECT_EQ(deleted.kind, 109);
    EXPECT_EQ(deleted.flag, 1);

    DeleteUserwordEvent by_word(u16("abc"), 3, 0);
    EXPECT_EQ(by_word.item, nullptr);
    EXPECT_EQ(by_word.word, u16("abc"));
}

TEST(EventClone, DroppingBorrowedPointersKeepsOwnedPayload) {
    const uint16_t points[] = {1, 2, 3, 4};
    u16string word = u16("w");
    CandidateItem item(nullptr, u16("x"), 1);
    FilterItem filter(u16("f"), nullptr);
    std::unique_ptr<IEvent> events[] = {
        std::make_unique<CurveEvent>(points, 2, 480, 324, 0),
        std::make_unique<HandWriteEvent>(points, 2),
        std::make_unique<CandidateEvent>(1, 3, &item),
        std::make_unique<FilterEvent>(2, 1, &filter),
        std::make_unique<AddUserwordEvent>(&word, &word, 1, 2),
        std::make_unique<AddShortCutEvent>(&word, &word),
        std::make_unique<DeleteShortCutEvent>(&word, &word),
        std::make_unique<AdjustWordpriorityEvent>(&item, word, 1, 2, 3),
        std::make_unique<DeleteUserwordEvent>(&item, 1),
        std::make_unique<CloudResultEvent>(nullptr, 4, word),
    };
    for (auto& event : events) event->drop_borrowed();
    auto* curve = static_cast<CurveEvent*>(events[0].get());
    EXPECT_EQ(curve->points, nullptr);
    EXPECT_EQ(curve->pair_count, 0u);
    EXPECT_EQ(curve->canvas_width, 480);
    EXPECT_EQ(static_cast<HandWriteEvent*>(events[1].get())->points, nullptr);
    auto* candidate = static_cast<CandidateEvent*>(events[2].get());
    EXPECT_EQ(candidate->item, nullptr);
    EXPECT_EQ(candidate->index, 3);
    EXPECT_EQ(static_cast<FilterEvent*>(events[3].get())->item, nullptr);
    EXPECT_EQ(static_cast<AddUserwordEvent*>(events[4].get())->word, nullptr);
    EXPECT_EQ(static_cast<AddShortCutEvent*>(events[5].get())->phrase, nullptr);
    EXPECT_EQ(static_cast<DeleteShortCutEvent*>(events[6].get())->key, nullptr);
    auto* adjust = static_cast<AdjustWordpriorityEvent*>(events[7].get());
    EXPECT_EQ(adjust->item, nullptr);
    EXPECT_EQ(adjust->word, u16("w"));
    auto* deleted = static_cast<DeleteUserwordEvent*>(events[8].get());
    EXPECT_EQ(deleted->item, nullptr);
    EXPECT_EQ(deleted->kind, 1);
    auto* cloud = static_cast<CloudResultEvent*>(events[9].get());
    EXPECT_EQ(cloud->count, 0u);
    EXPECT_EQ(cloud->request_text, u16("w"));
}
