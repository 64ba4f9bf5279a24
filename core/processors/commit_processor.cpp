#include "core/processors/commit_processor.h"

#include "core/change_flags.h"
#include "core/cloud_feedback.h"
#include "core/commit_list.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/edit_record.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/input_history.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_surface.h"
#include "core/selection_tracker.h"
#include "core/word_tags.h"
#include "interfaces/settings.h"

// Setting ids read here.
static constexpr int kSettingSmartSeparator = 37;
// Tags the separator rules name: an explicit separator request, predictions that already end
// in one, the composition display, added candidates.
static constexpr int kTagWantsSeparator = 102;
static constexpr int kTagNoSeparatorA = 119;
static constexpr int kTagNoSeparatorB = 108;
static constexpr int kTagComposition = 113;
static constexpr int kTagAddedCandidate = 106;
static constexpr int kTagLearned = 117;
static constexpr int kTagDialect = 110;
static constexpr int kTagCloudExcluded = 101;
// Surface type whose added candidates take no separator.
static constexpr int kSurfaceTypeNoAddedSeparator = 5;

static bool takes_no_separator(int tag) {
    return tag == kTagNoSeparatorA || tag == kTagNoSeparatorB || tag == kTagComposition;
}

static const CommitTextItem* as_text(const ICommitItem* item) {
    if (item == nullptr || item->get_type() != ICommitItem::kText) return nullptr;
    return static_cast<const CommitTextItem*>(item);
}

CommitProcessor::CommitProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kCommitProcessor]) {}

void CommitProcessor::notify(int source_type, void*) {
    if (source_type == kLanguageProcessor) return;
    if (source_type == kEventSourceProcessor) {
        const IEvent* event = environment_->get_current_event();
        if (is_event(event, InitEvent::type()) || is_event(event, StartInputEvent::type()) ||
            is_event(event, StartInputViewEvent::type()) ||
            is_event(event, FinishInputEvent::type()) ||
            is_event(event, FinishInputViewEvent::type())) {
            return;
        }
    }
    set_pending(true);
}

const CommitTextItem* CommitProcessor::last_history_text() const {
    InputHistory* history = environment_->history;
    return history != nullptr ? as_text(history->get_item(0)) : nullptr;
}

void CommitProcessor::set_mark(int mark) {
    IEvent* event = environment_->get_current_event();
    if (event != nullptr) event->set_mark(mark);
}

void CommitProcessor::add_separator(ICharTraits& traits) {
    const uint16_t separator = traits.get_separator();
    if (separator == 0) return;
    environment_->commit_list->add_text(u16string(1, separator), kTagSeparator);
}

bool CommitProcessor::process() {
    Environment& env = *environment_;
    if (env.get_current_language() == nullptr || env.current_traits == nullptr) return false;
    ICharTraits& traits = *env.current_traits;
    const PendingInput& input = *env.pending_input;
    CommitList& commits = *env.commit_list;
    bool r = false;
    if (input.has_part(PendingPart::kCommit)) {
        r = commit_parts(traits);
    } else if (input.has_part(PendingPart::kTrace)) {
        const CommitTextItem* last = last_history_text();
        if (last != nullptr &&
            (last->get_tag() == kTagNoSeparatorA || last->get_tag() == kTagNoSeparatorB) &&
            traits.get_separator() != 0) {
            add_separator(traits);
            set_mark(kMarkSeparator);
            env.set_changed(kChangedCommit);
            r = true;
        }
    }
    IEvent* event = env.get_current_event();
    if (!env.is_event_consumed() && is_event(event, KeyEvent::type())) {
        commits.add_key(static_cast<const KeyEvent*>(event)->key_id);
        env.set_changed(kChangedCommit);
        r = true;
    }
    if (r) fill_cloud_feedback();
    const int editor_length =
        env.editor_context != nullptr ? env.editor_context->get_text_length() : 0;
    const int selected = env.selection_tracker != nullptr
                             ? env.selection_tracker->get_current_selection().get_selected_length()
                             : 0;
    for (IEditRecord* record : env.edit_records) {
        record->apply(nullptr, &commits, editor_length, selected);
    }
    env.push_commits_to_history();
    return r;
}

bool CommitProcessor::commit_parts(ICharTraits& traits) {
    Environment& env = *environment_;
    PendingInput& input = *env.pending_input;
    CommitList& commits = *env.commit_list;
    const int n = input.count_parts(PendingPart::kCommit);
    SharedText first_text =
        input.get_part_text(PendingPart::kCommit, PendingInput::kCandidateText, 0);
    const u16string text0 = first_text != nullptr ? *first_text : u16string();
    const int tag0 = input.get_part_tag(PendingPart::kCommit, 0);
    const bool keep_space = !text0.empty() && !traits.is_no_append_when_eat_seperator(text0.back());

    bool eaten = false;
    const CommitTextItem* last = last_history_text();
    if ((text0.size() == 1 || (text0.size() > 1 && is_tag_whole_word(tag0))) &&
        traits.is_append_seperator(text0[0]) && last != nullptr &&
        last->get_tag() == kTagSeparator) {
        commits.add_key(kKeyDeleteBefore);
        eaten = true;
    }

    IEvent* event = env.get_current_event();
    for (int part = 0; part < n; ++part) {
        SharedText text_ptr =
            input.get_part_text(PendingPart::kCommit, PendingInput::kCandidateText, part);
        SharedText aux_ptr =
            input.get_part_text(PendingPart::kCommit, PendingInput::kSecondText, part);
        SharedText prediction_ptr =
            input.get_part_text(PendingPart::kCommit, PendingInput::kThirdText, part);
        const u16string text = text_ptr != nullptr ? *text_ptr : u16string();
        const u16string aux = aux_ptr != nullptr ? *aux_ptr : u16string();
        const u16string prediction = prediction_ptr != nullptr ? *prediction_ptr : u16string();
        int a = 0, b = 0, d = 0;
        intptr_t c = 0;
        input.get_part_ints(PendingPart::kCommit, part, a, b, c, d);
        const int tag = input.get_part_tag(PendingPart::kCommit, part);

        if ((tag == kTagLearned || tag == kTagDialect) && is_event(event, CandidateEvent::type())) {
            const CandidateEvent* selection = static_cast<const CandidateEvent*>(event);
            if (selection->action == CandidateEvent::kConfirm && selection->item != nullptr) {
                for (size_t i = 0; i < input.get_candidate_extra_text().size(); ++i) {
                    commits.add_key(kKeyDeleteBefore);
                }
            }
        }
        const CommitTextItem* previous = last_history_text();
        if (previous != nullptr && previous->get_tag() != kTagSeparator && is_tag_low_5_or_9(tag) &&
            traits.get_separator() != 0) {
            add_separator(traits);
            set_mark(kMarkSeparator);
        }
        if (!prediction.empty()) {
            const InputRecord* begin =
                input.part_begin(PendingPart::kCommit, PendingInput::kResolved, part);
            const InputRecord* end =
                input.part_end(PendingPart::kCommit, PendingInput::kResolved, part);
            std::vector<InputRecord> records;
            if (begin != nullptr && end != nullptr && begin <= end) records.assign(begin, end);
            commits.add_text_full(text, aux, prediction, a, tag, b, c, d, std::move(records));
        } else {
            commits.add_text(text, tag);
        }
        learn(part, text, prediction, tag);
    }

    const int input_type = env.editor_context != nullptr ? env.editor_context->get_input_type() : 0;
    if (input_type == 0 || input_type == 4) separator_after(traits, eaten, keep_space);
    env.set_changed(kChangedCommit);
    return true;
}

void CommitProcessor::learn(int part, const u16string& text, const u16string& prediction, int tag) {
    Environment& env = *environment_;
    if (env.dictionaries == nullptr || env.dictionary_count <= 0 ||
        env.dictionaries[0] == nullptr) {
        return;
    }
    const PendingInput& input = *env.pending_input;
    int a = 0, b = 0, d = 0;
    intptr_t c = 0;
    input.get_part_ints(PendingPart::kCommit, part, a, b, c, d);
    DictionaryEngine* dictionary = env.find_dictionary_by_handle(c);
    if (dictionary == nullptr) dictionary = env.dictionaries[0];
    if (!prediction.empty()) {
        SharedText first_aux =
            input.get_part_text(PendingPart::kCommit, PendingInput::kSecondText, 0);
        u16string word = prediction;
        if (is_tag_low_5_or_9(tag) && first_aux != nullptr && !first_aux->empty()) {
            word = *first_aux + prediction;
        }
        dictionary->adjust_word_priority(word, static_cast<uint32_t>(a), static_cast<uint32_t>(tag),
                                         0, 0);
    } else if (!text.empty()) {
        dictionary->adjust_word_priority(text, 0, 0, 0, 0);
    }
}

void CommitProcessor::separator_after(ICharTraits& traits, bool eaten, bool keep_space) {
    Environment& env = *environment_;
    const PendingInput& input = *env.pending_input;
    CommitList& commits = *env.commit_list;
    const int last = input.count_parts(PendingPart::kCommit) - 1;
    SharedText text_ptr =
        input.get_part_text(PendingPart::kCommit, PendingInput::kCandidateText, last);
    const u16string text = text_ptr != nullptr ? *text_ptr : u16string();
    const int tag = input.get_part_tag(PendingPart::kCommit, last);
    keyvane::ISettings* settings = env.settings;
    const bool smart = settings != nullptr && settings->get_bool_setting(kSettingSmartSeparator);
    if (!smart) {
        const bool after_eaten = eaten && keep_space;
        if (tag == kTagWantsSeparator || after_eaten) add_separator(traits);
        set_mark(after_eaten ? kMarkAfterPunctuation : kMarkSeparator);
        return;
    }
    const int surface_type =
        env.current_surface != nullptr ? env.current_surface->get_surface_type() : 0;
    bool after_punctuation = false;
    if (!text.empty() && (text.size() == 1 || is_tag_whole_word(tag)) &&
        traits.is_append_seperator(text[0]) && !traits.is_no_append_when_eat_seperator(text[0])) {
        after_punctuation = eaten && keep_space;
        const int count = commits.get_count();
        const CommitTextItem* before = count >= 2 ? as_text(commits.get_item(count - 2)) : nullptr;
        if (before != nullptr) {
            const int t2 = before->get_tag();
            if (!is_tag_whole_word(t2) || takes_no_separator(t2)) {
                after_punctuation = false;
            } else if (t2 == kTagAddedCandidate) {
                after_punctuation = surface_type != kSurfaceTypeNoAddedSeparator;
            } else {
                after_punctuation = true;
            }
        }
    }
    const bool no_append_prefix = !text.empty() && traits.is_no_append_prefix(text.back());
    const bool word =
        is_tag_whole_word(tag) && !takes_no_separator(tag) &&
        !(tag == kTagAddedCandidate && surface_type == kSurfaceTypeNoAddedSeparator) &&
        !no_append_prefix;
    if (word || after_punctuation) add_separator(traits);
    set_mark(after_punctuation ? kMarkAfterPunctuation : kMarkSeparator);
}

void CommitProcessor::fill_cloud_feedback() {
    Environment& env = *environment_;
    if (env.cloud_request_text.empty() || env.cloud_feedback == nullptr) return;
    const u16string request = env.cloud_request_text;
    env.cloud_request_text.clear();
    u16string committed;
    const CommitList& commits = *env.commit_list;
    for (int i = 0; i < commits.get_count(); ++i) {
        const CommitTextItem* item = as_text(commits.get_item(i));
        if (item == nullptr) continue;
        const int tag = item->get_tag();
        if (is_tag_set_a(tag) && tag != kTagCloudExcluded && !is_tag_low_102_or_119(tag)) {
            committed += item->get_text();
        }
    }
    CloudFeedback& feedback = *env.cloud_feedback;
    feedback.set(request, committed.empty() ? feedback.get_second() : committed);
    if (!committed.empty()) env.set_changed(kChangedCloudFeedback);
}
