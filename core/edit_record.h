// Constraints of the host editor, applied to the inline text and the commit list.
#pragma once

#include "core/u16string.h"

class CommitList;
class RangedText;

class IEditRecord {
public:
    virtual ~IEditRecord() = default;
    // Either text may be null. editor_length is the editor's text length, selected_length the
    // tracker's current selection length.
    virtual void apply(RangedText* inline_text, CommitList* commits, int editor_length,
                       int selected_length) = 0;
};

// Keeps only the editor's allowed characters.
class TextEditRecord : public IEditRecord {
public:
    // allowed must outlive the record (the editor context keeps it until input finishes).
    explicit TextEditRecord(const u16string* allowed) : allowed_(allowed) {}
    void apply(RangedText* inline_text, CommitList* commits, int editor_length,
               int selected_length) override;

private:
    const u16string* allowed_;
};

// Keeps the editor's text within its character limit.
class OffsetEditRecord : public IEditRecord {
public:
    explicit OffsetEditRecord(int limit) : limit_(limit) {}
    void apply(RangedText* inline_text, CommitList* commits, int editor_length,
               int selected_length) override;
    int get_limit() const { return limit_; }

private:
    int limit_;
};
