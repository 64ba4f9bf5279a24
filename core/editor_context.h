// The core's editor: with the internal editor in use it answers text and capitalisation
// questions from a mirror of the text around the cursor, kept up to date from what the core
// commits and composes; otherwise every question goes to the host editor.
#pragma once

#include <cstdint>

#include "interfaces/editor_info.h"
#include "core/u16string.h"

class Environment;
class CommitList;
namespace keyvane {
class IInlineString;
}

// At most 100 UTF-16 units in 101 fixed slots.
class TextRing {
public:
    static constexpr uint32_t kCapacity = 100;

    // Drops the oldest (front) unit when full.
    void push_back(uint16_t unit);
    // Drops the newest (back) unit when full.
    void push_front(uint16_t unit);
    void pop_back();
    void pop_front();
    void clear();
    uint16_t at(uint32_t index) const { return slots_[(head_ + index) % kSlots]; }
    uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    static constexpr uint32_t kSlots = kCapacity + 1;

    uint16_t slots_[kSlots] = {};
    uint32_t head_ = 0;
    uint32_t tail_ = 0;
    uint32_t count_ = 0;
};

class EditorContext : public keyvane::IEditorInfo {
public:
    // Units mirrored on each side of the cursor.
    static constexpr int kMirrorUnits = 100;

    explicit EditorContext(Environment* environment) : environment_(environment) {}
    ~EditorContext() override = default;
    EditorContext(const EditorContext&) = delete;
    EditorContext& operator=(const EditorContext&) = delete;

    int get_cursor_caps_mode() override;
    // The capitalisation at the cursor: 0 none, 1 word start, 2 sentence start.
    int get_current_cursor() override;
    int get_input_type() override;
    int get_text_before_cursor(int n, unsigned short* buf) override;
    int get_text_after_cursor(int n, unsigned short* buf) override;
    const u16string& get_allow_chars() override;
    int get_char_limit() override;
    int get_text_length() override;

    void set_editor(keyvane::IEditorInfo* editor);
    // A copy of the editor's allowed characters that stays valid until the next call, for the
    // edit record that filters by them.
    const u16string& hold_allow_chars();
    keyvane::IEditorInfo* get_editor() const { return editor_; }
    void invalidate() { loaded_ = 0; }
    bool is_loaded() const { return loaded_ != 0; }
    // After every operation while the internal editor is in use.
    void update();
    bool reload();

    void on_commit(const CommitList& commits);
    void on_commit_text(const u16string& text);
    void on_commit_key(int code);
    void on_inline_changed(const keyvane::IInlineString& text);

    const TextRing& get_before() const { return before_; }
    const TextRing& get_after() const { return after_; }
    uint32_t get_pending_before() const { return pending_before_; }
    uint32_t get_pending_after() const { return pending_after_; }

private:
    bool mirrored() const;
    bool ensure_loaded();
    void apply_pending();
    int caps_from_mirror(int mode) const;

    Environment* environment_;
    keyvane::IEditorInfo* editor_ = nullptr;
    TextRing before_;
    TextRing after_;
    uint32_t pending_before_ = 0;
    uint32_t pending_after_ = 0;
    uint8_t loaded_ = 0;
    u16string held_allow_chars_;
};
