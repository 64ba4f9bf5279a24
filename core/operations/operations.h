// The operation classes: plain carriers of one host event each, built by the Engine, read once
// by the core's handler for their type and deleted. Items are owned by the core's lists, never
// by the operation.
#pragma once

#include <string>

#include "interfaces/operation.h"
#include "core/operations/operation_names.h"
#include "core/u16string.h"

namespace keyvane {
class ISettings;
class IStorage;
class ISystemConfig;
class IOS;
class IEditorInfo;
class IExternalEngine;
}  // namespace keyvane

class ISoftKeyScript;
class CandidateItem;
class FilterItem;
class SurfaceListItem;

// The type tag of an operation class: its entry of the name table.
template <keyvane::OperationKind kKind>
class TaggedOperation : public keyvane::IOperation {
public:
    static const char* type() { return keyvane::kOperationNames[kKind]; }
    const char* get_type() const override { return type(); }
};

// Tag and copy of a plain operation class, whose fields copy by value.
template <class Derived, keyvane::OperationKind kKind>
class OperationOf : public TaggedOperation<kKind> {
public:
    keyvane::IOperation* clone() const override {
        return new Derived(static_cast<const Derived&>(*this));
    }
};

class InitOperation : public OperationOf<InitOperation, keyvane::kInitOperation> {
public:
    InitOperation(keyvane::ISettings* settings, keyvane::IStorage* storage,
                  keyvane::ISystemConfig* system_config, keyvane::IOS* os)
        : settings(settings), storage(storage), system_config(system_config), os(os) {}

    keyvane::ISettings* settings;
    keyvane::IStorage* storage;
    keyvane::ISystemConfig* system_config;
    keyvane::IOS* os;
};

class StartInputOperation : public OperationOf<StartInputOperation, keyvane::kStartInputOperation> {
public:
    explicit StartInputOperation(keyvane::IEditorInfo* editor) : editor(editor) {}

    keyvane::IEditorInfo* editor;
};

class StartInputViewOperation
    : public OperationOf<StartInputViewOperation, keyvane::kStartInputViewOperation> {
public:
    explicit StartInputViewOperation(keyvane::IEditorInfo* editor) : editor(editor) {}

    keyvane::IEditorInfo* editor;
};

namespace keyvane {

class FinishInputOperation : public OperationOf<FinishInputOperation, kFinishInputOperation> {};

class FinishInputViewOperation
    : public OperationOf<FinishInputViewOperation, kFinishInputViewOperation> {};

class TimerOperation : public OperationOf<TimerOperation, kTimerOperation> {
public:
    TimerOperation(int first, int second) : first(first), second(second) {}

    int first;
    int second;  // the only one the core reads
};

class SetupExEngineOperation
    : public OperationOf<SetupExEngineOperation, kSetupExEngineOperation> {
public:
    enum Action { kRegister = 1, kUnregister = 2 };

    SetupExEngineOperation(IExternalEngine* engine, int action) : engine(engine), action(action) {}

    IExternalEngine* engine;
    int action;
};

}  // namespace keyvane

class SoftKeyOperation : public OperationOf<SoftKeyOperation, keyvane::kSoftKeyOperation> {
public:
    SoftKeyOperation(ISoftKeyScript* key, int action, int extra)
        : key(key), action(action), extra(extra) {}

    ISoftKeyScript* key;  // a key of the current surface
    int action;           // index of the key handler name
    int extra;            // modifier bits: 1 shift, 2 ctrl, 4 alt, 8 func
};

class HardKeyOperation : public OperationOf<HardKeyOperation, keyvane::kHardKeyOperation> {
public:
    HardKeyOperation(int key_code, int action, int extra)
        : key_code_(key_code), action_(action), extra_(extra) {}

    int get_key_code() const { return key_code_; }
    int get_action() const { return action_; }
    int get_extra() const { return extra_; }

private:
    int key_code_;
    int action_;
    int extra_;
};

class CandidateOperation : public OperationOf<CandidateOperation, keyvane::kCandidateOperation> {
public:
    CandidateOperation(CandidateItem* item, int action) : item(item), action(action) {}
    CandidateOperation(const u16string& text, int action)
        : item(nullptr), text(text), action(action) {}
    explicit CandidateOperation(int action) : item(nullptr), action(action) {}

    CandidateItem* item;
    u16string text;
    int action;
};

class TabOperation : public OperationOf<TabOperation, keyvane::kTabOperation> {
public:
    TabOperation(const SurfaceListItem* item, int value) : item(item), value(value) {}

    const SurfaceListItem* item;
    int value;
};

class SettingsChangedOperation
    : public OperationOf<SettingsChangedOperation, keyvane::kSettingsChangedOperation> {
public:
    explicit SettingsChangedOperation(int id) : id(id) {}

    int id;
};

class ConfigChangedOperation
    : public OperationOf<ConfigChangedOperation, keyvane::kConfigChangedOperation> {
public:
    explicit ConfigChangedOperation(int value) : value(value) {}

    int value;
};

class FilterOperation : public OperationOf<FilterOperation, keyvane::kFilterOperation> {
public:
    FilterOperation(FilterItem* item, int action) : item(item), value(0), action(action) {}

    FilterItem* item;
    int value;  // read only when there is no item
    int action;
};

class UpdateSelectionOperation
    : public OperationOf<UpdateSelectionOperation, keyvane::kUpdateSelectionOperation> {
public:
    // Each selection pair is kept in ascending order; the editor may report it reversed.
    UpdateSelectionOperation(int old_start, int old_end, int new_start, int new_end,
                             int composing_start, int composing_end, int mode);

    int old_selection_start;
    int old_selection_end;
    int new_selection_start;
    int new_selection_end;
    int composing_start;
    int composing_end;
    int mode;
};

class ChangeSurfaceOperation
    : public OperationOf<ChangeSurfaceOperation, keyvane::kChangeSurfaceOperation> {
public:
    explicit ChangeSurfaceOperation(const std::string& surface_name)
        : surface_name(surface_name) {}

    std::string surface_name;  // UTF-8
};

class SurfaceOperation : public OperationOf<SurfaceOperation, keyvane::kSurfaceOperation> {
public:
    explicit SurfaceOperation(int direction) : direction(direction) {}

    int direction;  // index of the gesture handler name
};

class AddUserwordOperation
    : public OperationOf<AddUserwordOperation, keyvane::kAddUserwordOperation> {
public:
    AddUserwordOperation(const u16string& word, const u16string& code, int kind)
        : word(word), code(code), kind(kind) {}

    u16string word;
    u16string code;  // key sequence or reading; the shortcut key when kind is 4
    int kind;
};

class DeleteUserwordOperation
    : public OperationOf<DeleteUserwordOperation, keyvane::kDeleteUserwordOperation> {
public:
    DeleteUserwordOperation(CandidateItem* item, bool flag) : item(item), kind(0), flag(flag) {}
    DeleteUserwordOperation(const u16string& word, const u16string& code, int kind, bool flag)
        : item(nullptr), word(word), code(code), kind(kind), flag(flag) {}

    CandidateItem* item;
    u16string word;
    u16string code;
    int kind;
    unsigned char flag;
};

class AdjustWordpriorityOperation
    : public OperationOf<AdjustWordpriorityOperation, keyvane::kAdjustWordpriorityOperation> {
public:
    AdjustWordpriorityOperation(CandidateItem* item, int value, int mode)
        : item(item), value(value), mode(mode), index(0) {}
    AdjustWordpriorityOperation(const u16string& word, int value, int mode, int index)
        : item(nullptr), word(word), value(value), mode(mode), index(index) {}

    CandidateItem* item;
    u16string word;
    int value;
    int mode;
    int index;
};

class CommitOperation : public OperationOf<CommitOperation, keyvane::kCommitOperation> {
public:
    enum Mode { kText = 1, kKey = 2 };

    CommitOperation(const u16string& text, int value, int mode)
        : text(text), value(value), mode(mode) {}
    explicit CommitOperation(const u16string& text) : text(text), value(0), mode(kText) {}
    explicit CommitOperation(int value) : value(value), mode(kKey) {}

    u16string text;
    int value;
    int mode;
};

class LearnTextOperation : public OperationOf<LearnTextOperation, keyvane::kLearnTextOperation> {
public:
    LearnTextOperation(const u16string& text, int flag) : text(text), flag(flag) {}

    u16string text;
    int flag;
};

class TransactionOperation
    : public OperationOf<TransactionOperation, keyvane::kTransactionOperation> {
public:
    enum Value { kOpen = 1, kClose = 2 };

    explicit TransactionOperation(int value) : value(value) {}

    int value;
};

class InputMultiOperation
    : public OperationOf<InputMultiOperation, keyvane::kInputMultiOperation> {
public:
    InputMultiOperation(const u16string& text, bool flag) : text(text), flag(flag) {}

    u16string text;
    unsigned char flag;
};

class ImportUserdataOperation
    : public OperationOf<ImportUserdataOperation, keyvane::kImportUserdataOperation> {};

class LuaCallOperation : public OperationOf<LuaCallOperation, keyvane::kLuaCallOperation> {
public:
    explicit LuaCallOperation(const u16string& function_name) : function_name(function_name) {}

    u16string function_name;
};

class CleanupOperation : public OperationOf<CleanupOperation, keyvane::kCleanupOperation> {};

class CheckImageOperation
    : public OperationOf<CheckImageOperation, keyvane::kCheckImageOperation> {};
