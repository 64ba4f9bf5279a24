// Reacts to what was just committed: learns a newly typed word as a user word, shows dialect
// equivalents of the committed word, and offers the word that will stand before the cursor as a
// user word (or, in e-mail fields, shows learned completions of it).
#pragma once

#include <vector>

#include "core/pending_input.h"
#include "core/pipeline/processor.h"
#include "core/text_conversions.h"
#include "core/u16string.h"

class CandidateList;
class DictionaryEngine;
class ICharTraits;

// The units a user word is made of, by the current traits.
class UserwordCharPredicate : public ICharPredicate {
public:
    explicit UserwordCharPredicate(ICharTraits* traits) : traits_(traits) {}
    bool test(uint16_t unit) const override;

private:
    ICharTraits* traits_;
};

// One commercial at, at least one full stop, neither first nor last nor next to each other.
bool is_email_address(const u16string& text);

class PostCommitProcessor : public IProcessor {
public:
    explicit PostCommitProcessor(Environment* environment);

    int get_type() const override { return kPostCommitProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    void begin_round() override;

    // Text questions, by the traits T.
    static bool is_candidate_word(const u16string& s, ICharTraits& t);
    static bool has_plain_capitals(const u16string& s, ICharTraits& t);
    static void trim_to_word(u16string& s, ICharTraits& t);
    static std::vector<InputRecord> to_key_records(const u16string& s, ICharTraits& t);
    bool in_any_dictionary(const u16string& s) const;
    bool qualifies_as_user_word(const u16string& s, bool length_only, ICharTraits& t) const;
    bool matches_caps_mode(const u16string& s, ICharTraits& t) const;

private:
    bool after_commit();
    // Gathers the committed word; adds it as a user word when learn allows and it qualifies.
    bool learn_user_word(DictionaryEngine& dictionary, ICharTraits& t, u16string& out_word,
                         bool learn);
    bool show_dialect_words(const u16string& word);
    void hide_dialect_list();
    bool wants_offer(ICharTraits& t) const;
    bool apply_commits_to_word(u16string& s, ICharTraits& t) const;
    bool trim_composing(u16string& s) const;
    bool show_learned_predictions(const u16string& gathered, ICharTraits& t);
    bool offer_email_user_word(const u16string& gathered, ICharTraits& t);
    bool offer_user_word(const u16string& gathered, ICharTraits& t);
    // A visible user-word list is cleared and hidden.
    void hide_userword_list();
    DictionaryEngine* main_dictionary() const;
    int input_type() const;
    bool first_item_has_source(int source) const;

    uint8_t had_filter_text_ = 0;
    uint8_t had_signal_code_ = 0;
};
