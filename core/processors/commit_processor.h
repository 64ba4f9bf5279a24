// Turns the pending input's commit parts into text items of the commit list, learns each
// committed word in the dictionary it came from, inserts or eats the automatic separator around
// words and punctuation, commits a key no processor used, and fills the cloud feedback.
#pragma once

#include "core/pipeline/processor.h"
#include "core/u16string.h"

class CommitTextItem;
class ICharTraits;

class CommitProcessor : public IProcessor {
public:
    // Tag of an automatic separator.
    static constexpr int kTagSeparator = 115;
    // Event marks: a separator was added; one was added after punctuation that followed a word.
    static constexpr int kMarkSeparator = 1;
    static constexpr int kMarkAfterPunctuation = 2;

    explicit CommitProcessor(Environment* environment);

    int get_type() const override { return kCommitProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;

private:
    bool commit_parts(ICharTraits& traits);
    // The separator after the last part; eaten and keep_space as found before the parts.
    void separator_after(ICharTraits& traits, bool eaten, bool keep_space);
    void learn(int part, const u16string& text, const u16string& prediction, int tag);
    void add_separator(ICharTraits& traits);
    void set_mark(int mark);
    void fill_cloud_feedback();
    // The input history's newest commit item when it is a text item.
    const CommitTextItem* last_history_text() const;
};
