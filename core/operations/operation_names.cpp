#include "core/operations/operation_names.h"

namespace keyvane {

const char* const kOperationNames[kOperationKindCount] = {
    "InitOperation",
    "StartInputOperation",
    "StartInputViewOperation",
    "FinishInputOperation",
    "FinishInputViewOperation",
    "SoftKeyOperation",
    "TimerOperation",
    "HardKeyOperation",
    "CandidateOperation",
    "TabOperation",
    "SettingsChangedOperation",
    "ConfigChangedOperation",
    "FilterOperation",
    "HandWriteOperation",
    "SetupEXEngineOperation",  // the class is SetupExEngineOperation
    "UpdateSelectionOperation",
    "ChangeSurfaceOperation",
    "SurfaceOperation",
    "AddUserwordOperation",
    "DeleteUserwordOperation",
    "AdjustWordpriorityOperation",
    "CommitOperation",
    "LearnTextOperation",
    "TransactionOperation",
    "InputMultiOperation",
    "ImportUserdataOperation",
    "CloudResultOperation",
    "LuaCallOperation",
    "CleanupOperation",
    "CheckImageOperation",
};

}  // namespace keyvane
