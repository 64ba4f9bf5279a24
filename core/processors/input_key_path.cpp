// What a key event does to the pending input: a signal code, a composing record, a multi-tap
// letter, a character committed at once, or the word before the cursor taken back to compose.
#include <vector>

#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/dictionary/i_dictionary_engine.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/multi_tap.h"
#include "core/pending_input.h"
#include "core/processors/input_processor.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_surface.h"
#include "core/selection_tracker.h"
#include "core/text_conversions.h"

// Input policies and modes (the shift-state processor decides them).
static constexpr int kPolicyCompose = 4;
static constexpr int kPolicyPlain = 8;
static constexpr int kPolicyContinueWord = 16;
static constexpr int kMultiTapMode = 2;
// The editor type whose dots are composed rather than committed.
static constexpr int kEditorTypeComposesDots = 8;
// The surface joins words at apostrophes and hyphens.
static constexpr int kMaskJoinsWords = 16;
// The syllable separator record.
static constexpr uint32_t kSeparator = 96;
// A key item that deletes the character before the cursor.
static constexpr int kDeleteBeforeKey = 0x300039;
// Candidate sources.
static constexpr int kSourceLowByteAutoSelect = 106;
static constexpr int kSourceNoLengthLimit = 111;
static constexpr int kFirstCellSource = 8192;
static constexpr int kLastCellSource = 12287;
// Host keys that finish a composition with context.
static const int kFinishingKeys[] = {0x20080, 0x20008, 0x20081, 0x2008D};
// Codes up to this value are cast to one UTF-16 unit and can be committed as text; above it lie
// host keys such as 0x20080, which must not be cut to 16 bits and inserted.
static constexpr int kLastPlainCode = 0xFFFE;
// The longest word taken back from the editor.
static constexpr size_t kLongestRecomposedWord = 62;

static bool is_key_id(int k) {
    return k >= static_cast<int>(InputRecord::kFirstKeyId) &&
           k <= static_cast<int>(InputRecord::kLastKeyId);
}

static bool is_digit(uint16_t c) { return c >= '0' && c <= '9'; }

static bool is_blank(uint16_t c) { return c == '\n' || c == ' ' || c == '\r' || c == '\t'; }

// Both tests are needed because a cell source also has a low byte: 8298 is 8192 + 106, so its low
// byte is 106, yet it falls in the cell range and fails, while a plain 106 passes.
static bool passes_source_test(const ICandidateItem* item) {
    const int source = item->get_source();
    return (source & 0xFF) == kSourceLowByteAutoSelect &&
           (source < kFirstCellSource || source > kLastCellSource);
}

namespace {

// A character of a word before or after the cursor.
class WordCharacterTest : public ICharPredicate {
public:
    explicit WordCharacterTest(ICharTraits* traits) : traits_(traits) {}
    bool test(uint16_t x) const override {
        if (x == '\'' || x == '-') return true;
        // The lower-case form is tested as input and the unit itself as output, so a capital
        // counts as part of a word when its small letter can be typed. Without traits only the
        // apostrophe and hyphen pass.
        return traits_ != nullptr && traits_->is_input_character(traits_->to_lower_case(x)) &&
               traits_->is_output_character(x);
    }

private:
    // Borrowed for the length of one word_at_cursor call; may be null.
    ICharTraits* traits_;
};

}  // namespace

// Appends the typed record first, then overwrites the newest resolved composing record, so the two
// sequences can differ for the same key. find_last_part answers one past the end when it finds
// nothing, and that position must not be written.
void InputProcessor::append_composing(const InputRecord& typed, const InputRecord& resolved) {
    PendingInput& input = pending();
    input.append_record(typed, PendingPart::kComposing);
    InputRecord* last = input.find_last_part(PendingPart::kComposing, PendingInput::kResolved);
    if (last != input.get_resolved().data() + input.get_resolved().size()) *last = resolved;
}

// Turns plain text back into composing records, one per unit. A capital is stored as its small
// letter with the upper mark set, so "Cat" becomes c (upper 1), a, t, and the case can be restored
// later.
void InputProcessor::append_lowered(const u16string& text) {
    ICharTraits* t = traits();
    for (uint16_t c : text) {
        InputRecord record;
        if (t != nullptr && t->is_case_sensitive_character(c) && t->is_upper_case(c)) {
            record.code = t->to_lower_case(c);
            record.upper = 1;
        } else {
            record.code = c;
        }
        pending().append_record(record, PendingPart::kComposing);
    }
}

// The typed record holds the character c, the resolved one the key k. For a key id the two differ;
// callers adding a plain character pass the same value twice.
bool InputProcessor::append_key_record(int k, int c, uint8_t sh, uint8_t m, int g) {
    const uint32_t group = static_cast<uint32_t>(g);
    append_composing(InputRecord{static_cast<uint32_t>(c), sh, m, group},
                     InputRecord{static_cast<uint32_t>(k), static_cast<uint8_t>(capital() ? 1 : 0),
                                 m, group});
    return true;
}

// Returns true when the key must not be appended; callers then return without adding it. The first
// group of refusals also consumes the event, while the candidate length limit at the end leaves it
// unconsumed.
bool InputProcessor::refuse_key(int k) {
    PendingInput& input = pending();
    ICharTraits* t = traits();
    IDictionaryEngine* dictionary = main_dictionary();
    const uint16_t unit = static_cast<uint16_t>(k);
    const bool composing = input.has_part(PendingPart::kComposing);
    bool refused = false;
    if (dictionary != nullptr && input.get_input_size() >= dictionary->get_max_input_length()) {
        refused = true;
    } else if (composing && t != nullptr && t->is_ignore_when_candidate_empty(unit) &&
               syllable_is_empty()) {
        refused = true;
    } else if (composing && t != nullptr && t->is_wubi_z_code(unit) &&
               input.get_signal_code() == 0) {
        refused = true;
    } else if (k == static_cast<int>(kSeparator) && composing &&
               input.get_composing_typed_last() > input.get_composing_typed_first() &&
               (input.get_composing_typed_last() - 1)->code == kSeparator) {
        refused = true;
    }
    if (refused) {
        mark_consumed();
        return true;
    }
    ICandidateItem* first = first_item();
    if (first != nullptr && first->get_source() != kSourceNoLengthLimit && t != nullptr &&
        static_cast<int>(first->get_text().size()) >= t->max_candidate_length()) {
        return true;
    }
    return false;
}

// Tells whether what is being composed already leads nowhere. An empty candidate list counts only
// when no keys are held by cache_key, since the list does not reflect held keys yet.
bool InputProcessor::syllable_is_empty() {
    PendingInput& input = pending();
    if (first_item() == nullptr && input.get_cache_input() == 0) return true;
    if (!input.has_part(PendingPart::kComposing)) return false;
    const InputRecord* begin = input.get_composing_first();
    const InputRecord* end = input.get_last_input_mark();
    if (begin >= end) return false;
    if ((end - 1)->code == kSeparator) return false;
    // Starts at the record before the last and walks back to the nearest separator, then searches
    // only what follows it. For n, i, 96, h it searches just h. With no separator the answer is
    // false, because the candidate list has already spoken for the whole input.
    for (const InputRecord* r = end - 1; r-- > begin;) {
        if (r->code != kSeparator) continue;
        IDictionaryEngine* dictionary = main_dictionary();
        if (dictionary != nullptr) dictionary->set_filters(input.get_filter_text(), input.get_stroke_filter());
        return searches_empty(r + 1, end);
    }
    return false;
}

// Must run after the key itself was appended, as the separator closes the syllable that key ends.
// Only status values 2 and 3 at index 1 ask for it.
void InputProcessor::append_separator() {
    const int status = tri_status(1);
    IDictionaryEngine* dictionary = main_dictionary();
    if (status != 2 && status != 3) return;
    // The key just added may have taken the last place: with a maximum of 10 and 9 records before,
    // the key fits and its separator is left out.
    if (dictionary != nullptr && pending().get_input_size() >= dictionary->get_max_input_length()) return;
    const InputRecord separator{kSeparator, 0, 0, kSeparator};
    append_composing(separator, separator);
}

// Returns true only when a record was added. A character needs class 1 to open a composition, but
// any character may extend one. Class 2 outside a composition is swallowed: consumed, yet not
// added.
bool InputProcessor::add_composing_key(int k, uint8_t sh, uint8_t m, int g) {
    ICharTraits* t = traits();
    const int w = t != nullptr ? t->is_word_begin_character(static_cast<uint16_t>(k)) : 0;
    if (w == 1 || pending().has_part(PendingPart::kComposing)) {
        if (refuse_key(k)) return false;
        append_key_record(k, k, sh, m, g);
        append_separator();
        mark_consumed();
        reset_filters();
        return true;
    }
    if (w == 2) mark_consumed();
    return false;
}

// Follows the multi-tap state rather than the key: first a finished letter is confirmed, then the
// cycling letter is written. Also called with key 0 when the tap state changes without a key
// event.
bool InputProcessor::add_multitap_key(int k, uint8_t sh, int g) {
    PendingInput& input = pending();
    IMultiTap* tap = environment_->multi_tap;
    const uint8_t m = capital() && explicit_status() != 1 ? 1 : 0;
    bool confirmed = false;
    if (tap != nullptr && tap->is_committing()) {
        input.confirm_parts(PendingPart::kComposing);
        confirmed = true;
    }
    if (tap == nullptr || !tap->is_cycling()) return confirmed;
    // Only the first tap appends a record; later taps overwrite it below. The code k is a
    // placeholder until then, which is why 0 will do.
    if (!input.has_part(PendingPart::kComposing)) {
        if (refuse_key(k)) return false;
        input.append_record(InputRecord{static_cast<uint32_t>(k), sh, m, static_cast<uint32_t>(g)},
                            PendingPart::kComposing);
    }
    InputRecord* last = input.find_last_part(PendingPart::kComposing, PendingInput::kResolved);
    if (last != input.get_resolved().data() + input.get_resolved().size()) {
        *last = tap->get_current_letter();
    }
    return true;
}

// Adds the key for real, searches, and takes it back, so the input is unchanged on return.
// Returning true means the character should not join the composition, which is also the answer
// without a dictionary, with nothing pending, for a word taken back from the editor, or once a
// separator is present.
bool InputProcessor::trial_add_finds_nothing(int k, uint8_t sh, int g) {
    PendingInput& input = pending();
    IDictionaryEngine* dictionary = main_dictionary();
    if (dictionary == nullptr || !input.has_part(PendingPart::kComposing | PendingPart::kSelected)) {
        return true;
    }
    // The search depends on the filters in force, so they are handed over before it.
    dictionary->set_filters(input.get_filter_text(), input.get_stroke_filter());
    if (!input.get_recompose_text().empty()) return true;
    if (input.has_part(PendingPart::kComposing)) {
        for (const InputRecord* r = input.get_composing_first(); r < input.get_last_input_mark(); ++r) {
            if (r->code == kSeparator) return true;
        }
    }
    const uint8_t m = capital() && explicit_status() != 1 ? 1 : 0;
    append_key_record(k, k, sh, m, g);
    const bool nothing = searches_empty(input.get_composing_first(), input.get_last_input_mark());
    // Undoes the trial append; an early return between the two would leave a key the user never
    // composed.
    input.remove_last_record();
    return nothing;
}

// Commits the pending word and then the character, except that an apostrophe or hyphen may be
// joined to the word, which then goes on composing. The argument selected says the caller has
// already taken the default candidate, so it is not taken twice.
bool InputProcessor::commit_character(int k, bool selected) {
    Environment& env = *environment_;
    PendingInput& input = pending();
    ICandidateItem* d = default_item();
    const int mask = env.keyboard_surface != nullptr ? env.keyboard_surface->get_input_type_mask() : 0;
    if ((mask & kMaskJoinsWords) != 0 && input.has_part(PendingPart::kAllKinds) &&
        env.input_policy != kPolicyPlain && (k == '-' || k == '\'')) {
        u16string s;
        if (input.has_part(PendingPart::kComposing) && prediction_differs(static_cast<uint16_t>(k))) {
            if (ICandidateItem* first = first_item()) s = first->get_text();
        } else if (d != nullptr) {
            s = d->get_text();
        }
        // The text was copied into s beforehand, because the records it came from are dropped
        // here. The word is rebuilt as plain records and the mark appended, so "don" and an
        // apostrophe continue as one composition.
        input.remove_parts(PendingPart::kAllKinds);
        input.clear_recompose_text();
        append_lowered(s);
        input.set_recompose_text(s);
        return add_composing_key(k, 0, 0, 0) ? !cache_key() : false;
    }
    if (!selected && d != nullptr && input.context_empty()) {
        // When the default candidate would change what the first one predicts and the character
        // does not settle it, the input is confirmed as it stands instead of being replaced.
        if (input.has_part(PendingPart::kComposing) && prediction_differs(static_cast<uint16_t>(k))) {
            input.confirm_parts(PendingPart::kComposing);
        } else {
            select_candidate(d);
        }
    }
    // The word is confirmed before the character is inserted, so "cat" and a full stop come out in
    // that order.
    commit_input(PendingPart::kAllKinds);
    uint16_t unit = static_cast<uint16_t>(k);
    ICharTraits* t = traits();
    if (t != nullptr && t->is_case_sensitive_character(unit) && capital()) unit = t->to_upper_case(unit);
    input.insert_commit_part(u16string(1, unit), kTagKeyCharacter);
    mark_consumed();
    reset_filters();
    return true;
}

// Acts only while a context exists and nobody has consumed the key. As the context is not empty,
// finish_composing clears just that and keeps the pending parts.
bool InputProcessor::special_key(int k) {
    if (environment_->is_event_consumed() || pending().context_empty()) return false;
    for (int key : kFinishingKeys) {
        if (k == key) return finish_composing();
    }
    return false;
}

// Works in stages: open a signal code, perhaps take the default candidate, then either go to
// word_at_cursor or handle the key by its range. Most paths end in !cache_key(), so a key held
// back during a transaction is added but reported as no change.
bool InputProcessor::on_key(const KeyEvent& event) {
    Environment& env = *environment_;
    PendingInput& input = pending();
    const int k = event.key_id;
    const uint8_t sh = event.shift;
    const int g = event.key_group;
    if (k <= 0) return false;
    ICharTraits* t = traits();
    // With explicit status 1 the mark is set only if the key event itself carries shift.
    const uint8_t m = capital() && !(explicit_status() == 1 && sh == 0) ? 1 : 0;

    // A signal key opens a code of its own.
    if (input.get_signal_code() == 0 &&
        !input.has_part(PendingPart::kComposing | PendingPart::kSelected) && t != nullptr &&
        t->is_wubi_z_code(static_cast<uint16_t>(k)) && env.input_policy == kPolicyCompose) {
        input.set_signal_code(k);
        mark_consumed();
        return true;
    }

    // The default candidate may be taken first.
    ICandidateItem* d = default_item();
    bool selected = false;
    // At this size the next key starts a new word: with a commit size of 4, the fifth key first
    // selects the candidate for the four before it, or drops them if there is none. Without traits
    // INT32_MAX switches the limit off.
    const int commit_size = t != nullptr ? t->commit_input_size() : INT32_MAX;
    if (input.get_input_size() >= commit_size && input.get_signal_code() == 0) {
        if (d != nullptr) {
            select_candidate(d);
            selected = true;
        } else if (input.has_part(PendingPart::kAllKinds)) {
            input.remove_parts(PendingPart::kAllKinds);
            reset_filters();
        }
    } else if (d != nullptr && passes_source_test(d) && (is_key_id(k) || k <= kLastPlainCode)) {
        select_candidate(d);
        selected = true;
    }
    // A trace that produced no candidate has nothing to commit, so it is dropped before the key is
    // handled.
    if (d == nullptr && input.has_part(PendingPart::kTrace)) input.remove_parts(PendingPart::kAllKinds);
    // The selection may have emptied the list.
    d = default_item();

    // An apostrophe or hyphen typed while composing stays on the direct path even when a word is
    // being continued, since commit_character knows how to join it.
    const bool direct = (env.input_policy != kPolicyContinueWord && input.get_recompose_text().empty()) ||
                        ((k == '-' || k == '\'') && input.has_part(PendingPart::kComposing));
    if (!direct) return word_at_cursor(event, m, selected, d);

    if (is_key_id(k)) {
        if (!selected && d != nullptr && input.has_part(PendingPart::kTrace)) select_candidate(d);
        if (env.input_mode == kMultiTapMode) {
            add_multitap_key(k, sh, g);
            reset_filters();
            mark_consumed();
            return !cache_key();
        }
        if (refuse_key(k)) return false;
        // The typed record gets the character the key stands for, the resolved record the key id.
        append_key_record(k, event.code, sh, m, g);
        append_separator();
        reset_filters();
        mark_consumed();
        return !cache_key();
    }
    if (k <= kLastPlainCode && env.input_policy == kPolicyCompose) {
        const bool dots_compose = env.editor_context != nullptr &&
                                  env.editor_context->get_input_type() == kEditorTypeComposesDots;
        // The order matters: the trial search runs only for characters that are not input
        // characters, and a full stop skips it unless the editor type composes dots. So "3." is
        // not held up by a dictionary lookup in an ordinary editor.
        const bool joins = (t != nullptr && t->is_input_character(static_cast<uint16_t>(k))) ||
                           ((k != '.' || dots_compose) && !trial_add_finds_nothing(k, sh, g));
        if (joins) {
            if (!selected && d != nullptr && input.has_part(PendingPart::kTrace)) select_candidate(d);
            return add_composing_key(k, sh, m, g) ? !cache_key() : false;
        }
        return commit_character(k, selected);
    }
    if (k <= kLastPlainCode) return commit_character(k, selected);
    return special_key(k);
}

// Decides whether the word before the cursor is taken back from the editor and composed again with
// this key. Otherwise the key goes on with a word taken back earlier, or is committed.
bool InputProcessor::word_at_cursor(const KeyEvent& event, uint8_t m, bool selected,
                                    ICandidateItem* d) {
    Environment& env = *environment_;
    PendingInput& input = pending();
    ICharTraits* t = traits();
    const int k = event.key_id;
    const uint8_t sh = event.shift;
    const int g = event.key_group;
    const bool plain = k <= kLastPlainCode;
    const bool key_id = is_key_id(k);

    // Goes on composing with the key, after a word was taken back or is being continued.
    auto compose_key = [&]() -> bool {
        if (plain) return add_composing_key(k, sh, m, g) ? !cache_key() : false;
        if (refuse_key(k)) return false;
        append_key_record(k, event.code, sh, m, g);
        mark_consumed();
        return !cache_key();
    };

    WordCharacterTest word_character(t);
    u16string before;
    u16string after;
    bool read_before = false;
    bool read_after = false;
    if (env.selection_tracker != nullptr && env.editor_context != nullptr) {
        read_before = env.selection_tracker->gather_before(env.editor_context, word_character, before, 0);
        read_after = env.selection_tracker->gather_after(env.editor_context, word_character, after, 0);
    }

    // A traced word not yet committed needs no deletion in the editor; its candidate text becomes
    // the word, and the key is added to it.
    if (!selected && d != nullptr && input.has_part(PendingPart::kTrace)) {
        before = d->get_text();
        input.remove_parts(PendingPart::kAllKinds);
        if (input.get_recompose_text().empty()) {
            append_lowered(before);
            input.set_recompose_text(before);
        }
        return compose_key();
    }
    if (!plain && !key_id) return special_key(k);

    const size_t n = before.size();
    // Asks for two units more than the word to see what stands in front of it. With "x cat" the
    // word has n = 3, five units arrive, the prior one is units[1] (the blank) and units[0] is x.
    // If only four arrive, the prior one is units[0]; with three the word starts the text.
    std::vector<unsigned short> units(n + 3, 0);
    int cnt = env.editor_context != nullptr
                  ? env.editor_context->get_text_before_cursor(static_cast<int>(n + 2), units.data())
                  : 0;
    if (cnt < 0) cnt = 0;
    bool has_prior = false;
    uint16_t prior = 0;
    if (static_cast<size_t>(cnt) == n + 2) {
        prior = units[1];
        has_prior = true;
    } else if (static_cast<size_t>(cnt) == n + 1) {
        prior = units[0];
        has_prior = true;
    }
    auto is_output = [t](uint16_t c) { return t != nullptr && t->is_output_character(c); };

    // Text after the cursor means the cursor is inside a word, which is left alone, as is a word
    // longer than 62 units.
    bool recompose = read_before && read_after && n >= 1 && n <= kLongestRecomposedWord && after.empty();
    if (recompose) {
        const bool input_character =
            key_id || (t != nullptr && t->is_input_character(static_cast<uint16_t>(k)));
        if (!input_character) {
            // Among characters that are not input, only an apostrophe or hyphen can continue a
            // word, and not after a digit.
            recompose = (k == '\'' || k == '-') && !(has_prior && is_digit(prior)) &&
                        (!input.has_part(PendingPart::kAllKinds) || !input.get_recompose_text().empty());
        } else if (before[0] == '-' || before[0] == '\'') {
            recompose = false;
        } else if (has_prior && (is_output(prior) || is_digit(prior))) {
            recompose = false;
        } else if (has_prior && !is_blank(prior) && static_cast<size_t>(cnt) == n + 2) {
            // Other punctuation in front is judged by the unit before it: in " (cat" a blank
            // precedes the bracket and the word is taken back, in "a.cat" the letter shows it is
            // part of something longer.
            recompose = !is_output(units[0]) && !is_digit(units[0]);
        }
    }

    if (!recompose) {
        // A key id is no character, so the character from the event is committed in its place.
        if (input.get_recompose_text().empty()) return commit_character(key_id ? event.code : k, selected);
        return compose_key();
    }

    if (!input.context_empty()) {
        input.clear_context();
        env.set_changed(kChangedDropped);
    }
    if (input.get_recompose_text().empty()) {
        // Reached with a leading mark only when the key is itself an apostrophe or hyphen. The
        // mark stays in the editor, so it must be erased before the deletions are counted.
        if (!before.empty() && (before[0] == '\'' || before[0] == '-')) before.erase(0, 1);
        input.set_recompose_text(before);
        // One deletion per unit taken back: for "Cat" three delete keys are queued, and the same
        // three letters return as composing records. The two counts must agree, or letters would
        // be lost or doubled.
        for (size_t i = 0; i < before.size(); ++i) env.commit_list->add_key(kDeleteBeforeKey);
        env.set_changed(kChangedCommit);
        append_lowered(before);
    }
    return compose_key();
}
