#include "core/operations/operations.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/operations/cloud_result_operation.h"
#include "core/operations/handwrite_operation.h"

namespace {

using keyvane::IOperation;

TEST(OperationsTest, TagsAreTheEntriesOfTheNameTableComparedByAddress) {
    CandidateOperation a(1);
    CandidateOperation b(u16string{'x'}, 2);
    EXPECT_EQ(a.get_type(), b.get_type());
    EXPECT_EQ(a.get_type(), keyvane::kOperationNames[keyvane::kCandidateOperation]);

    // Equal text elsewhere is another tag.
    static const char kSameText[] = "CandidateOperation";
    EXPECT_STREQ(a.get_type(), kSameText);
    EXPECT_NE(a.get_type(), static_cast<const char*>(kSameText));
}

TEST(OperationsTest, EveryClassAnswersItsOwnEntry) {
    struct Row {
        std::unique_ptr<IOperation> operation;
        keyvane::OperationKind kind;
        const char* name;
    };
    u16string text{'a', 'b'};
    Row rows[] = {
        {std::make_unique<InitOperation>(nullptr, nullptr, nullptr, nullptr),
         keyvane::kInitOperation, "InitOperation"},
        {std::make_unique<StartInputOperation>(nullptr), keyvane::kStartInputOperation,
         "StartInputOperation"},
        {std::make_unique<StartInputViewOperation>(nullptr), keyvane::kStartInputViewOperation,
         "StartInputViewOperation"},
        {std::make_unique<keyvane::FinishInputOperation>(), keyvane::kFinishInputOperation,
         "FinishInputOperation"},
        {std::make_unique<keyvane::FinishInputViewOperation>(),
         keyvane::kFinishInputViewOperation, "FinishInputViewOperation"},
        {std::make_unique<SoftKeyOperation>(nullptr, 0, 0), keyvane::kSoftKeyOperation,
         "SoftKeyOperation"},
        {std::make_unique<keyvane::TimerOperation>(1, 2), keyvane::kTimerOperation,
         "TimerOperation"},
        {std::make_unique<HardKeyOperation>(4, 0, 0), keyvane::kHardKeyOperation,
         "HardKeyOperation"},
        {std::make_unique<CandidateOperation>(0), keyvane::kCandidateOperation,
         "CandidateOperation"},
        {std::make_unique<TabOperation>(nullptr, 0), keyvane::kTabOperation, "TabOperation"},
        {std::make_unique<SettingsChangedOperation>(3), keyvane::kSettingsChangedOperation,
         "SettingsChangedOperation"},
        {std::make_unique<ConfigChangedOperation>(1), keyvane::kConfigChangedOperation,
         "ConfigChangedOperation"},
        {std::make_unique<FilterOperation>(nullptr, 0), keyvane::kFilterOperation,
         "FilterOperation"},
        {std::make_unique<HandWriteOperation>(), keyvane::kHandWriteOperation,
         "HandWriteOperation"},
        {std::make_unique<keyvane::SetupExEngineOperation>(nullptr, 1),
         keyvane::kSetupExEngineOperation, "SetupEXEngineOperation"},
        {std::make_unique<UpdateSelectionOperation>(0, 0, 0, 0, 0, 0, 0),
         keyvane::kUpdateSelectionOperation, "UpdateSelectionOperation"},
        {std::make_unique<ChangeSurfaceOperation>("qwerty"), keyvane::kChangeSurfaceOperation,
         "ChangeSurfaceOperation"},
        {std::make_unique<SurfaceOperation>(2), keyvane::kSurfaceOperation, "SurfaceOperation"},
        {std::make_unique<AddUserwordOperation>(text, text, 1), keyvane::kAddUserwordOperation,
         "AddUserwordOperation"},
        {std::make_unique<DeleteUserwordOperation>(nullptr, false),
         keyvane::kDeleteUserwordOperation, "DeleteUserwordOperation"},
        {std::make_unique<AdjustWordpriorityOperation>(nullptr, 1, 2),
         keyvane::kAdjustWordpriorityOperation, "AdjustWordpriorityOperation"},
        {std::make_unique<CommitOperation>(text), keyvane::kCommitOperation, "CommitOperation"},
        {std::make_unique<LearnTextOperation>(text, 0), keyvane::kLearnTextOperation,
         "LearnTextOperation"},
        {std::make_unique<TransactionOperation>(1), keyvane::kTransactionOperation,
         "TransactionOperation"},
        {std::make_unique<InputMultiOperation>(text, true), keyvane::kInputMultiOperation,
         "InputMultiOperation"},
        {std::make_unique<ImportUserdataOperation>(), keyvane::kImportUserdataOperation,
         "ImportUserdataOperation"},
        {std::make_unique<CloudResultOperation>(), keyvane::kCloudResultOperation,
         "CloudResultOperation"},
        {std::make_unique<LuaCallOperation>(text), keyvane::kLuaCallOperation,
         "LuaCallOperation"},
        {std::make_unique<CleanupOperation>(), keyvane::kCleanupOperation, "CleanupOperation"},
        {std::make_unique<CheckImageOperation>(), keyvane::kCheckImageOperation,
         "CheckImageOperation"},
    };
    ASSERT_EQ(sizeof rows / sizeof rows[0], static_cast<size_t>(keyvane::kOperationKindCount));
    std::set<const char*> tags;
    for (const Row& row : rows) {
        EXPECT_EQ(row.operation->get_type(), keyvane::kOperationNames[row.kind]) << row.name;
        EXPECT_STREQ(row.operation->get_type(), row.name);
        std::unique_ptr<IOperation> copy(row.operation->clone());
        EXPECT_EQ(copy->get_type(), row.operation->get_type()) << row.name;
        tags.insert(row.operation->get_type());
    }
    EXPECT_EQ(tags.size(), sizeof rows / sizeof rows[0]);
}

TEST(OperationsTest, UpdateSelectionPutsEachSelectionPairInAscendingOrder) {
    struct Row {
        int in[7];
        int out[7];
    };
    const Row rows[] = {
        {{9, 3, 7, 7, 0, 0, 1}, {3, 9, 7, 7, 0, 0, 1}},
        {{1, 2, 8, -4, 5, 3, 0}, {1, 2, -4, 8, 5, 3, 0}},  // composing pair stays as given
        {{-1, -2, -3, -3, -1, -1, 2}, {-2, -1, -3, -3, -1, -1, 2}},
    };
    for (const Row& row : rows) {
        const int* a = row.in;
        UpdateSelectionOperation op(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        int got[7] = {op.old_selection_start, op.old_selection_end, op.new_selection_start,
                      op.new_selection_end,   op.composing_start,   op.composing_end,
                      op.mode};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], row.out[i]) << "field " << i;
    }
}

TEST(OperationsTest, ConstructorsFillTheDocumentedDefaults) {
    u16string text{'h', 'i'};
    CommitOperation by_text(text);
    EXPECT_EQ(by_text.text, text);
    EXPECT_EQ(by_text.value, 0);
    EXPECT_EQ(by_text.mode, CommitOperation::kText);
    CommitOperation by_key(0x20008);
    EXPECT_TRUE(by_key.text.empty());
    EXPECT_EQ(by_key.value, 0x20008);
    EXPECT_EQ(by_key.mode, CommitOperation::kKey);

    CandidateOperation by_candidate_text(text, 2);
    EXPECT_EQ(by_candidate_text.item, nullptr);
    EXPECT_EQ(by_candidate_text.text, text);

    DeleteUserwordOperation by_item(nullptr, true);
    EXPECT_EQ(by_item.kind, 0);
    EXPECT_TRUE(by_item.word.empty());
    EXPECT_EQ(by_item.flag, 1);

    AdjustWordpriorityOperation adjust(nullptr, 3, 4);
    EXPECT_EQ(adjust.index, 0);
    EXPECT_TRUE(adjust.word.empty());
}

TEST(OperationsTest, PlainCloneCopiesEveryField) {
    u16string word{'w'};
    u16string code{'c', 'd'};
    AddUserwordOperation original(word, code, 4);
    std::unique_ptr<IOperation> copy(original.clone());
    auto* same = static_cast<AddUserwordOperation*>(copy.get());
    original.word.push_back('x');
    EXPECT_EQ(same->word, word);
    EXPECT_EQ(same->code, code);
    EXPECT_EQ(same->kind, 4);

    HardKeyOperation key(66, 3, 1);
    std::unique_ptr<IOperation> key_copy(key.clone());
    auto* hard = static_cast<HardKeyOperation*>(key_copy.get());
    EXPECT_EQ(hard->get_key_code(), 66);
    EXPECT_EQ(hard->get_action(), 3);
    EXPECT_EQ(hard->get_extra(), 1);
}

}  // namespace
