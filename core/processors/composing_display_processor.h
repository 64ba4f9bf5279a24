// Builds the two display texts after each change of the pending input or of the candidates: the
// inline text the editor shows as composing text and the explicit text of the host's own
// composing area. What each shows is chosen by the keyboard surface's strategy lists. While
// building it leaves in the pending input's last part the texts a commit of that part delivers.
#pragma once

#include "core/pipeline/processor.h"
#include "core/ranged_text.h"
#include "core/u16string.h"

class ICandidateItem;
class ICharTraits;
class PendingInput;

class ComposingDisplayProcessor : public IProcessor {
public:
    // Range styles.
    enum Style {
        kStyleTyped = 1,
        kStyleResolved = 2,
        kStyleSelected = 3,
        kStyleCompletion = 4,
        kStyleContext = 5,
        kStyleSignal = 6,
        kStyleStrokes = 7,
    };
    // Tags of the last part: a display built from the composition, the raw composition.
    static constexpr int kTagComposition = 113;
    static constexpr int kTagRawComposition = 112;

    explicit ComposingDisplayProcessor(Environment* environment);
    ~ComposingDisplayProcessor() override;

    int get_type() const override { return kComposingDisplayProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;

    const RangedText& get_inline() const { return inline_text_; }
    const RangedText& get_explicit() const { return explicit_text_; }

private:
    // One side being built: its work text and published text.
    struct Target {
        u16string& work;
        RangedText& text;
        bool is_inline;
    };

    void build_inline();
    void build_explicit();
    void build_context();
    void run_strategy(const int* list, Target target);
    bool build_clear(Target target);
    bool build_plain(Target target);
    bool build_candidate(Target target);
    bool build_mixed(Target target);
    // The signal code and the selected parts' texts, from the start of the target.
    int append_signal_and_selected(Target target);
    void append_strokes(Target target, int pos);
    // The part's second text, and for the inline text its candidate text, and its tag.
    void set_part_texts(Target target, const u16string& second, const u16string& candidate,
                        int tag);
    u16string raw_composition(size_t skip) const;
    void apply_edit_records();

    PendingInput& pending() const;
    ICharTraits* traits() const;
    ICandidateItem* default_item() const;

    u16string inline_work_;
    RangedText inline_text_;
    u16string explicit_work_;
    RangedText explicit_text_;
};
