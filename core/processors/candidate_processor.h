// Decides what the main candidate list shows after each event: the words of the last search,
// gesture results, next-word predictions, the typed text, alternative letters of the last key,
// the surface's constant candidates and candidates added by the host or the scripts. It also
// fills the cloud list and applies the scripts' paging and default-index requests.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pipeline/processor.h"
#include "core/u16string.h"

class CandidateList;
class CloudResultEvent;
class DictionaryEngine;
class CandidateEvent;
class PendingInput;

class CandidateProcessor : public IProcessor {
public:
    // Work bits gathered over a round's notifications.
    enum Work : uint32_t {
        kPolicyChanged = 1,
        kRefresh = 2,
        kClear = 4,
        kShortcuts = 8,
        kConstCandidates = 16,
    };
    static constexpr int kErrorCurveEmpty = 10;

    explicit CandidateProcessor(Environment* environment);

    int get_type() const override { return kCandidateProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    bool end_round() override;

    uint32_t get_work() const { return work_; }

    // The typed composing text, key ids standing for the first input letter of their label.
    u16string get_typed_text() const;
    // Equal lengths, and each unit of b is a[i] or one of a[i]'s accented forms.
    bool matches_with_accents(const u16string& a, const u16string& b) const;

private:
    bool on_candidate_event(const CandidateEvent& event);
    bool show_added_candidates();
    bool on_focus_change();
    bool show_cloud_results(const CloudResultEvent& event);
    bool refresh();
    bool refresh_recompose(DictionaryEngine& dictionary);
    bool show_const_candidates();
    // One string per composing record: its letter, or a key's label; empty when a shortcut
    // cannot match the input.
    std::vector<u16string> collect_key_letters() const;
    bool show_shortcut_matches();
    void apply_additional_candidates();
    void add_typed_text(int first, int second);
    void default_to_index(int first);
    void default_to_nth_word(int first);
    void expand_last_key();
    // Hides and clears the list; answers whether it held anything.
    void hide_and_clear(CandidateList& list);

    CandidateList& list() const;
    PendingInput& pending() const;
    DictionaryEngine* main_dictionary() const;
    // Input policy 8 without a curve-ready main dictionary: nothing to show.
    bool curve_unavailable() const;
    bool const_candidates_wanted() const;
    bool setting(int id) const;

    uint32_t work_ = kPolicyChanged;
};
