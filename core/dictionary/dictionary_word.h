// One dictionary result as a candidate item, and the cursor that walks an engine's results.
#pragma once

#include <cstdint>

#include "core/candidate_item.h"
#include "core/word_holder.h"

// A forward declaration is enough, as the cursor only stores and returns a pointer to the engine.
class DictionaryEngine;

// Presents one result through the general candidate interface. The text getters return references
// to the public fields, so a reference lasts only as long as this object and shows new contents
// when the word is refilled.
class DictionaryWord : public ICandidateItem {
public:
    const u16string& get_text() const override { return text; }
    // Returns the result's text, as does get_aux_text3; what was typed is found through
    // get_aux_text1 and get_aux_text2.
    const u16string& get_input() const override { return text; }
    const u16string& get_annotation() const override { return annotation; }
    const u16string& get_prediction() const override { return dictionary_form; }
    uint8_t get_flag1() const override;
    uint8_t get_flag2() const override;
    uint8_t get_flag3() const override;
    int get_priority() const override { return priority; }
    int get_source_category() const override { return 0; }
    int get_state() const override { return 0; }
    int get_extra() const override { return cloud_extra; }
    const u16string& get_aux_text1() const override { return spelled_input; }
    const u16string& get_aux_text2() const override { return spaced_input; }
    const u16string& get_aux_text3() const override { return text; }
    const u16string& get_aux_text4() const override { return output_form; }
    int get_input_length() const override { return input_length; }
    uint8_t get_flag4() const override;
    int get_aux_int1() const override { return index; }
    int get_source() const override { return source; }
    // The address of the producing handle as a plain number: it identifies the dictionary but does
    // not keep it open.
    intptr_t get_aux_int2() const override { return dictionary; }
    int get_aux_int3() const override { return tag_flags; }

    u16string text;
    u16string annotation;
    u16string spelled_input;
    u16string spaced_input;
    u16string dictionary_form;
    u16string output_form;
    int input_length = 0;
    int index = 0;
    int source = 0;
    int cloud_extra = 0;
    int priority = 0;
    intptr_t dictionary = 0;  // the producing dictionary_handle's address
    int tag_flags = 0;
    uint8_t bigram = 0;

private:
    bool in_cloud_range() const;
    // Drops the higher bits of the source, so 0x1005 gives 5.
    int low_byte() const { return source & 0xFF; }
};

// The result cursor of an engine (owner set) or the end cursor (no owner).
class DictionaryWordHolder : public IWordHolder {
public:
    // The engine is borrowed and must outlive the cursor; a null owner is valid and marks the end.
    explicit DictionaryWordHolder(DictionaryEngine* owner) : owner_(owner) {}

    IWordHolder* next() override;
    // Both getters give the word embedded in the cursor, so the pointer is not the caller's to
    // delete and must not be used after the cursor is gone.
    ICandidateItem* get_word() override { return &word_; }
    ICandidateItem* get_item() override { return &word_; }
    bool equals(const IWordHolder* other) const override;

    DictionaryWord& word() { return word_; }
    DictionaryEngine* owner() const { return owner_; }
    bool is_exhausted() const;

private:
    DictionaryEngine* owner_;
    DictionaryWord word_;
};
