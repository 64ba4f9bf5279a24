// The event classes of the core. Payload fields are public, as in the operation classes; a
// pointer field refers to data owned elsewhere that lives only while the poster's call lasts,
// and is cleared in every copy the input history keeps.
#pragma once

#include <cstdint>
#include <string>

#include "core/events/event.h"
#include "core/u16string.h"

namespace keyvane {
class ISettings;
class IStorage;
class ISystemConfig;
class IOS;
class IEditorInfo;
}  // namespace keyvane

class CandidateItem;
class FilterItem;
struct CloudResultRecord;

class InitEvent : public EventOf<InitEvent, keyvane::kInitEvent> {
public:
    InitEvent(keyvane::ISettings* settings, keyvane::IStorage* storage,
              keyvane::ISystemConfig* system_config, keyvane::IOS* os)
        : settings(settings), storage(storage), system_config(system_config), os(os) {}

    keyvane::ISettings* settings;
    keyvane::IStorage* storage;
    keyvane::ISystemConfig* system_config;
    keyvane::IOS* os;
};

class StartInputEvent : public EventOf<StartInputEvent, keyvane::kStartInputEvent> {
public:
    explicit StartInputEvent(keyvane::IEditorInfo* editor) : editor(editor) {}

    keyvane::IEditorInfo* editor;
};

class StartInputViewEvent : public EventOf<StartInputViewEvent, keyvane::kStartInputViewEvent> {
public:
    explicit StartInputViewEvent(keyvane::IEditorInfo* editor) : editor(editor) {}

    keyvane::IEditorInfo* editor;
};

class FinishInputViewEvent : public EventOf<FinishInputViewEvent, keyvane::kFinishInputViewEvent> {
};

class FinishInputEvent : public EventOf<FinishInputEvent, keyvane::kFinishInputEvent> {};

class KeyEvent : public EventOf<KeyEvent, keyvane::kKeyEvent> {
public:
    KeyEvent(int key_id, int code, uint8_t shift, int key_group)
        : key_id(key_id), code(code), shift(shift), key_group(key_group) {}

    int key_id;
    int code;
    uint8_t shift;
    int key_group;
};

class TimerEvent : public EventOf<TimerEvent, keyvane::kTimerEvent> {
public:
    explicit TimerEvent(int value) : value(value) {}

    int value;
};

class SurfaceEvent : public EventOf<SurfaceEvent, keyvane::kSurfaceEvent> {
public:
    // Kind that switches to the surface named by the id.
    static constexpr int kSwitchToNamed = 5;

    SurfaceEvent(int kind, int flag, int surface_type, int subtype, int layout,
                 const std::string& surface_id)
        : kind(kind),
          flag(flag),
          surface_type(surface_type),
          subtype(subtype),
          layout(layout),
          surface_id(surface_id) {}

    int kind;
    int flag;
    int surface_type;
    int subtype;
    int layout;
    std::string surface_id;
};

class CandidateEvent : public EventOf<CandidateEvent, keyvane::kCandidateEvent> {
public:
    enum Action {
        kConfirm = 1,
        kSetDefault = 2,
        kClear = 3,
        kPageUp = 4,
        kPageDown = 5,
        kEndsPage = 6,
    };

    CandidateEvent(int action, int index, CandidateItem* item)
        : action(action), index(index), item(item) {}

    void drop_borrowed() override { item = nullptr; }

    int action;
    int index;
    CandidateItem* item;
};

class AddCandidateEvent : public EventOf<AddCandidateEvent, keyvane::kAddCandidateEvent> {};

class SettingsChangedEvent : public EventOf<SettingsChangedEvent, keyvane::kSettingsChangedEvent> {
public:
    explicit SettingsChangedEvent(int setting_id) : setting_id(setting_id) {}

    int setting_id;
};

class ConfigChangedEvent : public EventOf<ConfigChangedEvent, keyvane::kConfigChangedEvent> {
public:
    explicit ConfigChangedEvent(int value) : value(value) {}

    int value;
};

class FilterEvent : public EventOf<FilterEvent, keyvane::kFilterEvent> {
public:
    FilterEvent(int list_kind, int command, FilterItem* item)
        : list_kind(list_kind), command(command), item(item) {}

    void drop_borrowed() override { item = nullptr; }

    int list_kind;
    int command;
    FilterItem* item;
};

class RecircleEvent : public EventOf<RecircleEvent, keyvane::kRecircleEvent> {};

class HandWriteEvent : public EventOf<HandWriteEvent, keyvane::kHandWriteEvent> {
public:
    HandWriteEvent(const uint16_t* points, uint32_t pair_count)
        : points(points), pair_count(pair_count) {}

    void drop_borrowed() override {
        points = nullptr;
        pair_count = 0;
    }

    const uint16_t* points;
    uint32_t pair_count;
};

class CurveEvent : public EventOf<CurveEvent, keyvane::kCurveEvent> {
public:
    CurveEvent(const uint16_t* points, uint32_t pair_count, uint16_t canvas_width,
               uint16_t canvas_height, uint16_t last_marker)
        : points(points),
          pair_count(pair_count),
          canvas_width(canvas_width),
          canvas_height(canvas_height),
          last_marker(last_marker) {}

    void drop_borrowed() override {
        points = nullptr;
        pair_count = 0;
    }

    const uint16_t* points;
    uint32_t pair_count;
    uint16_t canvas_width;
    uint16_t canvas_height;
    uint16_t last_marker;
};

class UpdateSelectionEvent : public EventOf<UpdateSelectionEvent, keyvane::kUpdateSelectionEvent> {
public:
    explicit UpdateSelectionEvent(uint8_t expected) : expected(expected) {}

    // 1 when the selection change was the echo of the engine's own edit.
    uint8_t expected;
};

class CommitInputEvent : public EventOf<CommitInputEvent, keyvane::kCommitInputEvent> {};

class StrokeFilterEvent : public EventOf<StrokeFilterEvent, keyvane::kStrokeFilterEvent> {
public:
    explicit StrokeFilterEvent(int value) : value(value) {}

    int value;
};

class TriStatusEvent : public EventOf<TriStatusEvent, keyvane::kTriStatusEvent> {
public:
    TriStatusEvent(int index, int value) : index(index), value(value) {}

    int index;
    int value;
};

class DeleteRangeEvent : public EventOf<DeleteRangeEvent, keyvane::kDeleteRangeEvent> {};

class ChangeFocusEvent : public EventOf<ChangeFocusEvent, keyvane::kChangeFocusEvent> {
public:
    explicit ChangeFocusEvent(int focus) : focus(focus) {}

    int focus;
};

class AddUserwordEvent : public EventOf<AddUserwordEvent, keyvane::kAddUserwordEvent> {
public:
    AddUserwordEvent(const u16string* word, const u16string* code, int kind, int source_tag)
        : word(word), code(code), kind(kind), source_tag(source_tag) {}

    void drop_borrowed() override {
        word = nullptr;
        code = nullptr;
    }

    const u16string* word;
    const u16string* code;
    int kind;
    int source_tag;
};

class DeleteUserwordEvent : public EventOf<DeleteUserwordEvent, keyvane::kDeleteUserwordEvent> {
public:
    // The word is the item's; kind is its source.
    DeleteUserwordEvent(CandidateItem* item, uint8_t flag);
    DeleteUserwordEvent(const u16string& word, int kind, uint8_t flag)
        : item(nullptr), word(word), flag(flag), kind(kind) {}

    void drop_borrowed() override { item = nullptr; }

    CandidateItem* item;
    u16string word;
    uint8_t flag;
    int kind;
};

class LearnTextEvent : public EventOf<LearnTextEvent, keyvane::kLearnTextEvent> {
public:
    LearnTextEvent(const u16string& text, int flag) : text(text), flag(flag) {}

    u16string text;
    int flag;
};

class AddShortCutEvent : public EventOf<AddShortCutEvent, keyvane::kAddShortCutEvent> {
public:
    AddShortCutEvent(const u16string* key, const u16string* phrase) : key(key), phrase(phrase) {}

    void drop_borrowed() override {
        key = nullptr;
        phrase = nullptr;
    }

    const u16string* key;
    const u16string* phrase;
};

class DeleteShortCutEvent : public EventOf<DeleteShortCutEvent, keyvane::kDeleteShortCutEvent> {
public:
    DeleteShortCutEvent(const u16string* key, const u16string* phrase) : key(key), phrase(phrase) {}

    void drop_borrowed() override {
        key = nullptr;
        phrase = nullptr;
    }

    const u16string* key;
    const u16string* phrase;
};

class AdjustWordpriorityEvent
    : public EventOf<AdjustWordpriorityEvent, keyvane::kAdjustWordpriorityEvent> {
public:
    AdjustWordpriorityEvent(CandidateItem* item, const u16string& word, int value, int mode,
                            int index)
        : item(item), word(word), value(value), mode(mode), index(index) {}

    void drop_borrowed() override { item = nullptr; }

    CandidateItem* item;
    u16string word;
    int value;
    int mode;
    int index;
};

class TouchCorrectEvent : public EventOf<TouchCorrectEvent, keyvane::kTouchCorrectEvent> {
public:
    TouchCorrectEvent(const u16string& before, const u16string& after)
        : before(before), after(after) {}

    u16string before;
    u16string after;
};

class FinishComposingEvent : public EventOf<FinishComposingEvent, keyvane::kFinishComposingEvent> {
};

class ImportUserdataEvent : public EventOf<ImportUserdataEvent, keyvane::kImportUserdataEvent> {};

class TransactionEvent : public EventOf<TransactionEvent, keyvane::kTransactionEvent> {
public:
    enum Command { kOpen = 1, kClose = 2 };

    explicit TransactionEvent(int command) : command(command) {}

    int command;
};

class CloudResultEvent : public EventOf<CloudResultEvent, keyvane::kCloudResultEvent> {
public:
    CloudResultEvent(const CloudResultRecord* records, uint32_t count,
                     const u16string& request_text)
        : records(records), count(count), request_text(request_text) {}

    void drop_borrowed() override {
        records = nullptr;
        count = 0;
    }

    const CloudResultRecord* records;
    uint32_t count;
    u16string request_text;
};

class CleanupEvent : public EventOf<CleanupEvent, keyvane::kCleanupEvent> {};

class CheckImageEvent : public EventOf<CheckImageEvent, keyvane::kCheckImageEvent> {};
