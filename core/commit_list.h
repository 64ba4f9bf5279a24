// What the current operation delivers to the editor: texts to insert and keys to send. Items are
// shared with the input history, which keeps them after the list is cleared.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/pending_input.h"
#include "core/u16string.h"

class ICommitItem {
public:
    enum Type { kText = 1, kKey = 2 };
    // Bits of an item's flags word.
    enum Flag { kCounted = 1, kInHistory = 2 };

    virtual int get_type() const = 0;
    virtual int get_mode() const = 0;
    virtual ~ICommitItem() = default;

    int get_flags() const { return flags_; }
    void set_flags(int flags) { flags_ = flags; }
    void add_flags(int flags) { flags_ |= flags; }
    bool has_flag(int flag) const { return (flags_ & flag) != 0; }

private:
    int flags_ = 0;
};

using SharedCommitItem = std::shared_ptr<ICommitItem>;

class ICommitKeyItem : public ICommitItem {
public:
    virtual int get_key_code() const = 0;
};

// Key codes the core commits itself.
enum CommitKeyCode {
    kKeyDeleteBefore = 0x20008,
    kKeySpace = 0x20080,
    kKeyDeleteRecomposing = 0x300039,
};

class CommitKeyItem : public ICommitKeyItem {
public:
    explicit CommitKeyItem(int key_code) : key_code_(key_code) {}

    int get_type() const override { return kKey; }
    int get_mode() const override { return 0; }
    int get_key_code() const override { return key_code_; }

private:
    int key_code_;
};

class ICommitTextItem : public ICommitItem {
public:
    virtual const u16string& get_text() const = 0;
    virtual const u16string& get_evidence() const = 0;
};

// The commit mode the host is told for a text of that tag.
int commit_mode_of_tag(int tag);

class CommitTextItem : public ICommitTextItem {
public:
    CommitTextItem(const u16string& text, int tag) : text_(text), tag_(tag) {}
    CommitTextItem(const u16string& text, const u16string& evidence,
                   const u16string& dictionary_word, int word_index, int tag, int priority,
                   intptr_t source_dictionary, int match_kind, std::vector<InputRecord> records)
        : text_(text),
          evidence_(evidence),
          dictionary_word_(dictionary_word),
          word_index_(word_index),
          tag_(tag),
          priority_(priority),
          source_dictionary_(source_dictionary),
          match_kind_(match_kind),
          records_(std::move(records)) {}

    int get_type() const override { return kText; }
    int get_mode() const override { return commit_mode_of_tag(tag_); }
    const u16string& get_text() const override { return text_; }
    const u16string& get_evidence() const override { return evidence_; }

    u16string& mutable_text() { return text_; }
    const u16string& get_dictionary_word() const { return dictionary_word_; }
    int get_word_index() const { return word_index_; }
    int get_tag() const { return tag_; }
    int get_priority() const { return priority_; }
    // The candidate's aux int 2: pointer-sized, as it may be a dictionary handle's address.
    intptr_t get_source_dictionary() const { return source_dictionary_; }
    int get_match_kind() const { return match_kind_; }
    const std::vector<InputRecord>& get_records() const { return records_; }

private:
    u16string text_;
    u16string evidence_;
    u16string dictionary_word_;
    int word_index_ = 0;
    int tag_;
    int priority_ = 0;
    intptr_t source_dictionary_ = 0;
    int match_kind_ = 0;
    std::vector<InputRecord> records_;
};

class ICommitList {
public:
    virtual int get_count() const = 0;
    virtual ICommitItem* get_item(int index) const = 0;
    virtual ~ICommitList() = default;
};

class CommitList : public ICommitList {
public:
    int get_count() const override { return static_cast<int>(items_.size()); }
    // Null when index is not below the count.
    ICommitItem* get_item(int index) const override;
    SharedCommitItem get_shared_item(int index) const;

    void add_key(int key_code);
    void add_text(const u16string& text, int tag);
    void add_text_full(const u16string& text, const u16string& evidence,
                       const u16string& dictionary_word, int word_index, int tag, int priority,
                       intptr_t source_dictionary, int match_kind,
                       std::vector<InputRecord> records);
    void clear() { items_.clear(); }
    // Removes from every text the units not in allowed; an empty set changes nothing.
    void keep_allowed_characters(const u16string& allowed);
    // Cuts the texts to room units in total, in list order; later items go. A negative room
    // cuts nothing.
    void truncate_text(int room);

private:
    std::vector<SharedCommitItem> items_;
};
