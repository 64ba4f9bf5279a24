#include "core/processors/post_commit_processor.h"

#include <algorithm>

#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/dialect_table.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/input_history.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_surface.h"
#include "core/selection_tracker.h"
#include "core/word_holder.h"
#include "core/word_tags.h"
#include "interfaces/settings.h"

// Setting ids read here.
static constexpr int kSettingChineseWords = 15;
static constexpr int kSettingLearnSelection = 32;
static constexpr int kSettingLearnOnTouchSave = 47;
// Editor input types: e-mail fields, fields that take no offers.
static constexpr int kInputTypeEmail = 8;
static constexpr int kInputTypeNoOffer = 32;
static constexpr int kPolicyComposing = 4;
// Tags: a typed character, a shortcut expansion, a learned word's user-word tag.
static constexpr int kTagTyped = 1;
static constexpr int kTagShortcut = 111;
static constexpr int kTagNoOffer = 120;
static constexpr int kTagKeyCharacter = 112;
static constexpr int kTagInputString = 114;
static constexpr uint32_t kUserwordTag = 3;
// The priority a word that was not learned before gets as a user word.
static constexpr int kNewUserwordPriority = 3;
// A key that ends input without offers.
static constexpr int kKeyNoOffer = 0x2008D;
// The learned-word source of dictionary results, and how many results are read.
static constexpr int kSourceLearnedResult = 10;
static constexpr int kLearnedResults = 20;
static constexpr uint16_t kAt = 0x40;
static constexpr uint16_t kStop = 0x2E;

static const CommitTextItem* as_text(const ICommitItem* item) {
    if (item == nullptr || item->get_type() != ICommitItem::kText) return nullptr;
    return static_cast<const CommitTextItem*>(item);
}

static int key_code_of(const ICommitItem* item) {
    if (item == nullptr || item->get_type() != ICommitItem::kKey) return 0;
    return static_cast<const CommitKeyItem*>(item)->get_key_code();
}

bool UserwordCharPredicate::test(uint16_t unit) const {
    return traits_ != nullptr && traits_->is_userword_character(unit);
}

bool is_email_address(const u16string& text) {
    if (text.empty() || text[0] == kAt || text[0] == kStop) return false;
    int ats = 0;
    bool stop = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t c = text[i];
        if (i + 1 < text.size()) {
            const uint16_t next = text[i + 1];
            if ((c == kAt && next == kStop) || (c == kStop && next == kAt)) return false;
        }
        if (c == kAt) ++ats;
        if (c == kStop) stop = true;
    }
    return ats == 1 && stop && text.back() != kAt && text.back() != kStop;
}

PostCommitProcessor::PostCommitProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kPostCommitProcessor]) {}

void PostCommitProcessor::notify(int source_type, void*) {
    if (source_type == kEventSourceProcessor || source_type == kCommitProcessor) set_pending(true);
}

void PostCommitProcessor::begin_round() {
    const PendingInput& input = *environment_->pending_input;
    had_filter_text_ = !input.get_filter_text().empty() || !input.get_stroke_filter().empty();
    had_signal_code_ = input.get_signal_code() != 0;
}

DictionaryEngine* PostCommitProcessor::main_dictionary() const {
    const Environment& env = *environment_;
    if (env.dictionaries == nullptr || env.dictionary_count <= 0) return nullptr;
    return env.dictionaries[0];
}

int PostCommitProcessor::input_type() const {
    EditorContext* editor = environment_->editor_context;
    return editor != nullptr ? editor->get_input_type() : 0;
}

bool PostCommitProcessor::first_item_has_source(int source) const {
    ICandidateItem* first = environment_->main_candidates->get_item(0);
    return first != nullptr && first->get_source() == source;
}

bool PostCommitProcessor::process() {
    Environment& env = *environment_;
    if (env.commit_list->get_count() > 0 && input_type() != kInputTypeNoOffer) {
        return after_commit();
    }
    if (is_event(env.get_current_event(), DeleteUserwordEvent::type()) &&
        input_type() == kInputTypeEmail && first_item_has_source(kSourceLearned)) {
        env.main_candidates->clear();
        env.main_candidates->set_visible(0);
        env.set_changed(kChangedCandidates);
    }
    return false;
}

// Text questions.

bool PostCommitProcessor::is_candidate_word(const u16string& s, ICharTraits& t) {
    if (s.empty()) return false;
    const bool shows =
        std::any_of(s.begin(), s.end(), [&t](uint16_t c) { return t.is_output_character(c); });
    return shows && t.is_userword_begin_character(s.front()) &&
           t.is_userword_end_character(s.back());
}

bool PostCommitProcessor::has_plain_capitals(const u16string& s, ICharTraits& t) {
    if (s.empty() || !t.is_upper_case(s[0]) || !t.is_output_character(s[0])) return false;
    bool lower = false, upper = false;
    for (size_t i = 1; i < s.size(); ++i) {
        const uint16_t c = s[i];
        if (!t.is_userword_character(c)) return false;
        if (!t.is_case_sensitive_character(c)) continue;
        if (t.is_lower_case(c)) lower = true;
        if (t.is_upper_case(c)) upper = true;
        if (lower && upper) return false;
    }
    return true;
}

void PostCommitProcessor::trim_to_word(u16string& s, ICharTraits& t) {
    while (!s.empty() && !t.is_userword_end_character(s.back())) s.pop_back();
    size_t first = 0;
    while (first < s.size() && !t.is_userword_begin_character(s[first])) ++first;
    s.erase(0, first);
}

std::vector<InputRecord> PostCommitProcessor::to_key_records(const u16string& s, ICharTraits& t) {
    std::vector<InputRecord> records;
    records.reserve(s.size());
    for (uint16_t c : s) {
        InputRecord record;
        if (t.is_case_sensitive_character(c) && t.is_upper_case(c)) {
            record.code = t.to_lower_case(c);
            record.upper = 1;
        } else {
            record.code = c;
        }
        records.push_back(record);
    }
    return records;
}

bool PostCommitProcessor::in_any_dictionary(const u16string& s) const {
    const Environment& env = *environment_;
    for (int i = 0; env.dictionaries != nullptr && i < env.dictionary_count; ++i) {
        if (env.dictionaries[i] != nullptr && env.dictionaries[i]->word_exists(s)) return true;
    }
    return false;
}

bool PostCommitProcessor::qualifies_as_user_word(const u16string& s, bool length_only,
                                                 ICharTraits& t) const {
    DictionaryEngine* dictionary = main_dictionary();
    if (dictionary == nullptr || s.empty() ||
        s.size() > static_cast<size_t>(std::max(dictionary->get_max_input_length(), 0))) {
        return false;
    }
    if (length_only) return true;
    if (in_any_dictionary(s)) return false;
    if (!has_plain_capitals(s, t)) return true;
    return !in_any_dictionary(t.to_lower_case_string(s));
}

bool PostCommitProcessor::matches_caps_mode(const u16string& s, ICharTraits& t) const {
    EditorContext* editor = environment_->editor_context;
    const int mode = editor != nullptr ? editor->get_cursor_caps_mode() : 0;
    if (s.empty()) return false;
    auto capital = [&t](uint16_t c) { return t.is_upper_case(c) && t.is_output_character(c); };
    if (mode == 1) return std::all_of(s.begin(), s.end(), capital);
    if (mode != 2 && mode != 3) return false;
    if (!capital(s[0])) return false;
    for (size_t i = 1; i < s.size(); ++i) {
        if (!t.is_userword_character(s[i]) || t.is_upper_case(s[i])) return false;
    }
    return true;
}

// After a commit.

bool PostCommitProcessor::after_commit() {
    Environment& env = *environment_;
    const CommitList& commits = *env.commit_list;
    const ICommitItem* last = commits.get_item(commits.get_count() - 1);
    ILanguageConfig* language = env.get_current_language();
    DictionaryEngine* dictionary = main_dictionary();
    ISurface* surface = env.current_surface;
    if (last == nullptr || language == nullptr || dictionary == nullptr || surface == nullptr) {
        return false;
    }
    ICharTraits* traits = language->get_traits();
    if (traits == nullptr) return false;
    ICharTraits& t = *traits;
    const PendingInput& input = *env.pending_input;
    const bool composing =
        input.has_part(PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected);
    keyvane::ISettings* settings = env.settings;
    auto setting = [settings](int id) {
        return settings != nullptr && settings->get_bool_setting(id);
    };

    const bool learn = !(surface->is_touch_to_save() && !setting(kSettingLearnOnTouchSave));
    u16string committed;
    learn_user_word(*dictionary, t, committed, learn);
    if (setting(kSettingLearnSelection)) dictionary->learn_selection();

    const CommitTextItem* last_text = as_text(last);
    if (surface->is_dialect_recommend() && last_text != nullptr &&
        is_tag_set_a(last_text->get_tag()) && !composing && show_dialect_words(committed)) {
        return true;
    }
    hide_dialect_list();
    if (!surface->is_touch_to_save() || composing) return false;

    const bool email_field = input_type() == kInputTypeEmail;
    ICandidateItem* first = env.main_candidates->get_item(0);
    const bool completes =
        email_field && first != nullptr && first->get_source() != kSourceSurfaceConstant;
    if (!wants_offer(t) && !completes) return false;

    int deletes = 0;
    bool typed = false;
    for (int i = 0; i < commits.get_count(); ++i) {
        const ICommitItem* item = commits.get_item(i);
        if (key_code_of(item) == kKeyDeleteBefore) ++deletes;
        const CommitTextItem* text = as_text(item);
        if (text != nullptr && text->get_tag() == kTagTyped) typed = true;
    }
    u16string gathered;
    const UserwordCharPredicate predicate(&t);
    if (env.selection_tracker == nullptr ||
        !env.selection_tracker->gather_before(env.editor_context, predicate, gathered, deletes) ||
        gathered.empty() || typed) {
        return false;
    }
    if (completes) {
        return show_learned_predictions(gathered, t) || offer_email_user_word(gathered, t);
    }
    return offer_user_word(gathered, t);
}

bool PostCommitProcessor::learn_user_word(DictionaryEngine& dictionary, ICharTraits& t,
                                          u16string& out_word, bool learn) {
    Environment& env = *environment_;
    const CommitList& commits = *env.commit_list;
    keyvane::ISettings* settings = env.settings;
    const bool dictionary_words = t.chinese_charset() == 1 && settings != nullptr &&
                                  settings->get_bool_setting(kSettingChineseWords);
    bool typed = false, predicted = false;
    int words = 0, dictionary_items = 0;
    u16string evidence;
    for (int i = 0; i < commits.get_count(); ++i) {
        const CommitTextItem* item = as_text(commits.get_item(i));
        if (item == nullptr) continue;
        const int tag = item->get_tag();
        if (tag == kTagTyped) typed = true;
        if (is_tag_low_5_or_9(tag)) predicted = true;
        if (is_tag_whole_word(tag)) {
            evidence += item->get_evidence();
            out_word += dictionary_words ? item->get_dictionary_word() : item->get_text();
            ++words;
        }
        if (is_tag_set_a(tag)) ++dictionary_items;
    }
    if (!learn || predicted || (typed && words == 1 && had_filter_text_ == 0)) return false;
    const bool length_only = dictionary_items > 1 || had_signal_code_ != 0;
    if (!qualifies_as_user_word(out_word, length_only, t) ||
        t.has_non_userword_character(out_word)) {
        return false;
    }
    const u16string lower = t.to_lower_case_string(evidence.empty() ? out_word : evidence);
    dictionary.add_word(out_word, lower, kUserwordTag, kNewUserwordPriority, false);
    return true;
}

bool PostCommitProcessor::show_dialect_words(const u16string& word) {
    Environment& env = *environment_;
    CandidateList& dialects = *env.dialect_candidates;
    dialects.clear();
    DictionaryEngine* dictionary = main_dictionary();
    if (env.dialect_table == nullptr || dictionary == nullptr || word.empty()) return false;
    int hits = 0;
    for (int id : dictionary->get_cell_numbers()) {
        const u16string* equivalent = env.dialect_table->lookup(word, id);
        if (equivalent == nullptr) continue;
        dialects.add_dialect_item(*equivalent, word, id, hits);
        ++hits;
    }
    if (dialects.get_item(0) == nullptr) return false;
    dialects.set_visible(1);
    env.set_changed(kChangedDialectList);
    return true;
}

void PostCommitProcessor::hide_dialect_list() {
    CandidateList& dialects = *environment_->dialect_candidates;
    if (!dialects.is_visible()) return;
    dialects.clear();
    dialects.set_visible(0);
    environment_->set_changed(kChangedDialectList);
}

void PostCommitProcessor::hide_userword_list() {
    CandidateList& userwords = *environment_->userword_candidates;
    if (!userwords.is_visible()) return;
    userwords.clear();
    userwords.set_visible(0);
    environment_->set_changed(kChangedUserwordList);
}

bool PostCommitProcessor::wants_offer(ICharTraits& t) const {
    const Environment& env = *environment_;
    const CommitList& commits = *env.commit_list;
    const ICommitItem* last = commits.get_item(commits.get_count() - 1);
    bool offer = !(env.input_policy == kPolicyComposing ||
                   env.pending_input->has_part(PendingPart::kComposing));
    const CommitTextItem* text = as_text(last);
    if (text != nullptr && text->get_text().size() == 1 &&
        t.is_userword_separator(text->get_text()[0])) {
        offer = true;
    }
    const int key = key_code_of(last);
    if (key == kKeyNoOffer) return false;
    if (key != kKeySpace && !offer) return false;
    if (env.history == nullptr) return true;
    // The commit list is already in the history; the words before it decide.
    for (uint32_t i = static_cast<uint32_t>(commits.get_count()); i < env.history->item_count();
         ++i) {
        const CommitTextItem* older = as_text(env.history->get_item(i));
        if (older == nullptr) continue;
        return older->get_tag() != kTagNoOffer && older->get_tag() != kTagShortcut;
    }
    return true;
}

// The word before the cursor as it will read once the host applied the commit list.
bool PostCommitProcessor::apply_commits_to_word(u16string& s, ICharTraits& t) const {
    const Environment& env = *environment_;
    const CommitList& commits = *env.commit_list;
    u16string whole = s, plain = s;
    int spaces = 0;
    for (int i = 0; i < commits.get_count(); ++i) {
        const ICommitItem* item = commits.get_item(i);
        const CommitTextItem* text = as_text(item);
        if (text != nullptr) {
            const int tag = text->get_tag();
            const u16string& units = text->get_text();
            if (is_tag_low_5_or_9(tag) || is_tag_low_106(tag)) return false;
            if (units.size() == 1 && units[0] == t.get_separator()) {
                ++spaces;
                plain += units;
                continue;
            }
            if (is_tag_whole_word(tag) ||
                (tag == kTagKeyCharacter && !units.empty() &&
                 t.is_userword_end_character(units[0])) ||
                tag == kTagInputString) {
                whole += units;
            }
            plain += units;
            continue;
        }
        const int key = key_code_of(item);
        if (key == kKeyDeleteBefore) {
            if (!whole.empty()) whole.pop_back();
            if (!plain.empty()) plain.pop_back();
        } else if (key == kKeySpace) {
            ++spaces;
        }
    }
    u16string after;
    const UserwordCharPredicate predicate(&t);
    if (env.selection_tracker != nullptr) {
        env.selection_tracker->gather_after(env.editor_context, predicate, after, spaces);
    }
    s = after.empty() ? whole : plain;
    if (std::none_of(s.begin(), s.end(), [&t](uint16_t c) { return t.is_output_character(c); })) {
        return false;
    }
    s += after;
    return s.size() > 1 && t.is_userword_end_character(s.back());
}

bool PostCommitProcessor::trim_composing(u16string& s) const {
    const Environment& env = *environment_;
    if (env.selection_tracker == nullptr) return true;
    if (env.selection_tracker->get_current_selection().get_selected_length() > 0) return false;
    if ((env.get_changed() & kChangedDropped) != 0 || !env.pending_input->context_empty()) {
        return true;
    }
    const int n = env.selection_tracker->get_composing_length();
    if (n <= 0) return true;
    if (s.size() < static_cast<size_t>(n)) {
        s.clear();
        return false;
    }
    s.erase(s.size() - static_cast<size_t>(n));
    return true;
}

static bool is_plain_key_event(const IEvent* event) {
    return is_event(event, KeyEvent::type()) && static_cast<const KeyEvent*>(event)->code < 0xFFFF;
}

bool PostCommitProcessor::show_learned_predictions(const u16string& gathered, ICharTraits& t) {
    Environment& env = *environment_;
    ILanguageConfig* language = env.get_current_language();
    if (language == nullptr || language->get_dictionary_files().dict_type != 0) return false;
    DictionaryEngine* dictionary = main_dictionary();
    CandidateList& main = *env.main_candidates;
    const bool was_visible = main.is_visible();
    main.clear();
    main.set_visible(0);
    if (is_plain_key_event(env.get_current_event()) && dictionary != nullptr) {
        u16string s = gathered;
        trim_composing(s);
        apply_commits_to_word(s, t);
        if (s.size() < static_cast<size_t>(std::max(dictionary->get_max_input_length(), 0))) {
            const std::vector<InputRecord> records = to_key_records(s, t);
            IWordHolder* cursor =
                dictionary->search(records.data(), records.data() + records.size());
            IWordHolder* end = dictionary->end();
            int added = 0;
            for (int read = 0; cursor != nullptr && cursor->differs(end) && read < kLearnedResults;
                 ++read, cursor = cursor->next()) {
                ICandidateItem* word = cursor->get_word();
                if (word == nullptr || word->get_source() != kSourceLearnedResult) continue;
                main.add_learned_item(word->get_text(), s, added, added);
                ++added;
                main.set_visible(1);
            }
        }
    }
    if (main.is_visible() != was_visible) env.set_changed(kChangedCandidates);
    return main.is_visible();
}

bool PostCommitProcessor::offer_email_user_word(const u16string& gathered, ICharTraits& t) {
    Environment& env = *environment_;
    hide_userword_list();
    const IEvent* event = env.get_current_event();
    if (!is_event(event, KeyEvent::type())) return false;
    const int code = static_cast<const KeyEvent*>(event)->code;
    if (code >= 0xFFFF && code != kKeySpace && code != kKeyDeleteBefore) return false;
    u16string s = gathered;
    if (!s.empty() && !trim_composing(s)) return false;
    if (!apply_commits_to_word(s, t) || !is_candidate_word(s, t) || s.size() < 2 ||
        in_any_dictionary(s) || !qualifies_as_user_word(s, false, t) || !is_email_address(s)) {
        return false;
    }
    CandidateList& userwords = *env.userword_candidates;
    userwords.add_item(s, kSourceLearned, 0);
    userwords.set_visible(1);
    env.set_changed(kChangedUserwordList);
    return true;
}

bool PostCommitProcessor::offer_user_word(const u16string& gathered, ICharTraits& t) {
    Environment& env = *environment_;
    hide_userword_list();
    u16string s = gathered;
    if (!trim_composing(s) || !apply_commits_to_word(s, t)) return false;
    trim_to_word(s, t);
    if (s.size() < 2 || in_any_dictionary(s) || !is_candidate_word(s, t)) return false;
    const bool caps = matches_caps_mode(s, t);
    if (!qualifies_as_user_word(s, false, t)) return false;
    CandidateList& userwords = *env.userword_candidates;
    userwords.add_item(s, is_email_address(s) ? kSourceLearned : kSourceOfferedUserword, 0);
    if (caps) {
        u16string lowered_first = s;
        lowered_first[0] = t.to_lower_case(lowered_first[0]);
        if (!in_any_dictionary(lowered_first)) {
            userwords.add_item(lowered_first, kSourceOfferedUserword, 1);
        }
    }
    const u16string lower = t.to_lower_case_string(s);
    if (!in_any_dictionary(lower)) {
        userwords.add_item(lower, kSourceOfferedUserword, userwords.get_item_count());
    }
    userwords.set_visible(1);
    env.set_changed(kChangedUserwordList);
    return true;
}
