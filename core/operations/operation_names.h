// The operation-name table: an operation's type tag is its class's entry, a pointer compared by
// address, never by text.
#pragma once

namespace keyvane {

enum OperationKind {
    kInitOperation = 0,
    kStartInputOperation,
    kStartInputViewOperation,
    kFinishInputOperation,
    kFinishInputViewOperation,
    kSoftKeyOperation,
    kTimerOperation,
    kHardKeyOperation,
    kCandidateOperation,
    kTabOperation,
    kSettingsChangedOperation,
    kConfigChangedOperation,
    kFilterOperation,
    kHandWriteOperation,
    kSetupExEngineOperation,
    kUpdateSelectionOperation,
    kChangeSurfaceOperation,
    kSurfaceOperation,
    kAddUserwordOperation,
    kDeleteUserwordOperation,
    kAdjustWordpriorityOperation,
    kCommitOperation,
    kLearnTextOperation,
    kTransactionOperation,
    kInputMultiOperation,
    kImportUserdataOperation,
    kCloudResultOperation,
    kLuaCallOperation,
    kCleanupOperation,
    kCheckImageOperation,
    kOperationKindCount
};

extern const char* const kOperationNames[kOperationKindCount];

}  // namespace keyvane
