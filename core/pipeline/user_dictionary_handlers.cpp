// The handlers of the user-dictionary events: they act on every background language, not
// through the processor rounds, so that what the user teaches reaches every language typed in.
#include <string>
#include <vector>

#include "core/candidate_item.h"
#include "core/change_flags.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/error_record.h"
#include "core/events/core_events.h"
#include "core/file_cache.h"
#include "core/pipeline/event_pipeline.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_language_config.h"
#include "core/user_data/shortcut_store.h"
#include "core/word_checker.h"
#include "interfaces/file.h"

// Kinds of user words, and the tags they are stored with.
static constexpr int kKindUserword = 3;
static constexpr int kKindContact = 5;
static constexpr int kKindSeven = 7;
// Source tag of a word that came with a cloud candidate, stored under its own tag.
static constexpr int kSourceCloudWord = 117;
static constexpr int kTagCloudWord = 10;
static constexpr int kTagUserword = 3;
static constexpr int kTagDefaultAdjust = 2;
static constexpr int kAdjustModeByTag = 3;
// The language's category that names the script of a contact's name parts.
static constexpr int kContactGroupCategory = 6;

static int tag_of_kind(int kind) {
    switch (kind) {
    case 3: return 3;
    case 4: return 0;
    case 5: return 4;
    case 6: return 7;
    case 7: return 6;
    default: return 0;
    }
}

static int dictionary_type_of(const ILanguageConfig* language) {
    return language != nullptr ? language->get_dictionary_files().dict_type : 0;
}

void EventPipeline::register_user_dictionary_handlers() {
    user_dictionary_handlers_[LearnTextEvent::type()] = &EventPipeline::on_learn_text;
    user_dictionary_handlers_[AddShortCutEvent::type()] = &EventPipeline::on_add_shortcut;
    user_dictionary_handlers_[DeleteShortCutEvent::type()] = &EventPipeline::on_delete_shortcut;
    user_dictionary_handlers_[AddUserwordEvent::type()] = &EventPipeline::on_add_userword;
    user_dictionary_handlers_[DeleteUserwordEvent::type()] = &EventPipeline::on_delete_userword;
    user_dictionary_handlers_[AdjustWordpriorityEvent::type()] =
        &EventPipeline::on_adjust_word_priority;
    user_dictionary_handlers_[ImportUserdataEvent::type()] = &EventPipeline::on_import_userdata;
}

int EventPipeline::userword_priority(const ILanguageConfig* language, bool learned) {
    if (!learned) return 3;
    return dictionary_type_of(language) != 0 ? 2 : 4;
}

bool EventPipeline::is_valid_userword(ICharTraits* traits, const u16string& text) {
    if (traits == nullptr || static_cast<int>(text.size()) >= traits->max_candidate_length()) {
        return false;
    }
    bool shows = false;
    for (uint16_t unit : text) {
        if (!traits->is_userword_character(unit)) return false;
        shows = shows || traits->is_output_character(unit);
    }
    return shows;
}

u16string EventPipeline::make_userword_code(ICharTraits* traits, const u16string& text,
                                            const u16string& code) {
    if (!code.empty() && code != text) return code;
    u16string kept;
    for (uint16_t unit : text) {
        if ((traits != nullptr && traits->is_output_character(unit)) || (unit >= '0' && unit <= '9')) {
            kept.push_back(unit);
        }
    }
    return kept;
}

bool EventPipeline::add_userword_to_dictionary(ICharTraits* traits, DictionaryEngine* dictionary,
                                               const u16string& text, const u16string& code,
                                               int tag, int priority) {
    const u16string lowered_code = traits != nullptr ? traits->to_lower_case_string(code) : code;
    bool accepted = dictionary->add_word(text, lowered_code, static_cast<uint32_t>(tag), priority,
                                         true) == 0;
    if (text != code) {
        const u16string lowered_text = traits != nullptr ? traits->to_lower_case_string(text) : text;
        accepted = dictionary->add_word(text, lowered_text, static_cast<uint32_t>(tag), priority,
                                        true) == 0 ||
                   accepted;
    }
    return accepted;
}

bool EventPipeline::on_learn_text(IEvent& event, ProcessorList&) {
    const auto& learn = static_cast<const LearnTextEvent&>(event);
    for (BackgroundEntry& entry : background_languages_) {
        if (entry.dictionary != nullptr) entry.dictionary->learn_text(learn.text, learn.flag);
    }
    return true;
}

bool EventPipeline::on_add_shortcut(IEvent& event, ProcessorList&) {
    const auto& add = static_cast<const AddShortCutEvent&>(event);
    ShortcutStore* store = environment_->shortcut_store;
    if (store != nullptr && add.key != nullptr && add.phrase != nullptr) store->add(*add.key, *add.phrase);
    return true;
}

bool EventPipeline::on_delete_shortcut(IEvent& event, ProcessorList&) {
    const auto& remove = static_cast<const DeleteShortCutEvent&>(event);
    ShortcutStore* store = environment_->shortcut_store;
    if (store != nullptr && remove.key != nullptr && remove.phrase != nullptr) {
        store->remove(*remove.key, *remove.phrase);
    }
    return true;
}

bool EventPipeline::on_add_userword(IEvent& event, ProcessorList&) {
    Environment& env = *environment_;
    const auto& add = static_cast<const AddUserwordEvent&>(event);
    static const u16string kEmpty;
    const u16string& word = add.word != nullptr ? *add.word : kEmpty;
    const u16string& code = add.code != nullptr ? *add.code : kEmpty;
    const int kind = add.kind;
    bool added = false;
    for (BackgroundEntry& entry : background_languages_) {
        ILanguageConfig* language = entry.language;
        ICharTraits* traits = language != nullptr ? language->get_traits() : nullptr;
        const uint16_t separator = traits != nullptr ? traits->get_separator() : 0;
        std::vector<WordPart> segments;
        if (kind == kKindContact && env.word_checker != nullptr && language != nullptr) {
            env.word_checker->collect_parts(word, segments, language);
        } else {
            segments.push_back({word, std::string()});
        }
        u16string joined;
        for (const WordPart& segment : segments) {
            const u16string& text = segment.part;
            const bool long_enough =
                text.size() > 1 || (text.size() == 1 && (kind == kKindContact || kind == kKindSeven));
            if (!long_enough) continue;
            if (!segment.group.empty() && language != nullptr &&
                segment.group != language->get_category_name(kContactGroupCategory)) {
                continue;
            }
            if (!is_valid_userword(traits, text)) continue;
            if (entry.dictionary != nullptr) {
                const int tag = add.source_tag == kSourceCloudWord ? kTagCloudWord : tag_of_kind(kind);
                const bool by_type = kind == kKindContact || kind == kKindSeven;
                const int priority =
                    by_type ? (dictionary_type_of(language) != 0 ? 2 : 4) : 3;
                added = add_userword_to_dictionary(traits, entry.dictionary, text,
                                                   make_userword_code(traits, text, code), tag,
                                                   priority);
            }
            if (separator != 0) {
                joined += text;
                joined.push_back(separator);
            }
        }
        if (kind == kKindContact && !joined.empty() && entry.dictionary != nullptr) {
            entry.dictionary->learn_text(joined, 1);
        }
    }
    if (!added) {
        env.set_changed(kChangedWarning);
        env.set_error(kErrorAddUserword, 0, error_text::kAddUserwordWarn,
                      error_text::kBackgroundLanguages);
    }
    return added;
}

bool EventPipeline::replace_userword(ICharTraits* traits, DictionaryEngine* dictionary,
                                     const u16string& word, const u16string& code, int index,
                                     int priority, int tag, bool keep) {
    dictionary->remove_word(word, index, static_cast<uint32_t>(tag));
    if (keep && is_valid_userword(traits, word)) {
        dictionary->add_word(word, code, kTagUserword, priority, false);
    }
    return true;
}

bool EventPipeline::on_delete_userword(IEvent& event, ProcessorList&) {
    const auto& remove = static_cast<const DeleteUserwordEvent&>(event);
    const CandidateItem* owner = remove.item;
    for (BackgroundEntry& entry : background_languages_) {
        if (entry.dictionary == nullptr) continue;
        const u16string word = owner != nullptr ? owner->get_prediction() : remove.word;
        const u16string code = owner != nullptr ? owner->get_aux_text1() : remove.word;
        const int index = owner != nullptr ? owner->get_aux_int1() : 0;
        const int priority = owner != nullptr ? owner->get_priority() : 3;
        const int tag = owner != nullptr ? owner->get_source() : tag_of_kind(remove.kind);
        if (word.empty()) {
            std::vector<u16string> removed;
            entry.dictionary->remove_words_by_tag(static_cast<uint32_t>(tag), remove.flag != 0, removed);
            continue;
        }
        ICharTraits* traits = entry.language != nullptr ? entry.language->get_traits() : nullptr;
        replace_userword(traits, entry.dictionary, word, code, index, priority, tag, remove.flag != 0);
    }
    return true;
}

bool EventPipeline::on_adjust_word_priority(IEvent& event, ProcessorList&) {
    Environment& env = *environment_;
    auto& adjust = static_cast<AdjustWordpriorityEvent&>(event);
    CandidateItem* owner = adjust.item;
    const ILanguageConfig* current = env.get_current_language();
    for (BackgroundEntry& entry : background_languages_) {
        if (entry.dictionary == nullptr) continue;
        const u16string word = owner != nullptr ? owner->get_prediction() : adjust.word;
        const int index = owner != nullptr ? owner->get_aux_int1() : adjust.index;
        const int tag = owner != nullptr ? owner->get_source() : kTagDefaultAdjust;
        const intptr_t handle = owner != nullptr ? owner->get_aux_int2() : 0;
        int priority = adjust.value;
        if (adjust.mode == kAdjustModeByTag) {
            priority = dictionary_type_of(entry.language) != 0 ? 2 : 4;
            if (tag != 7 && tag != 5) priority = 3;
        }
        DictionaryEngine* dictionary = env.find_dictionary_by_handle(handle);
        if (dictionary == nullptr) dictionary = entry.dictionary;
        dictionary->adjust_word_priority(word, static_cast<uint32_t>(index),
                                         static_cast<uint32_t>(tag), adjust.mode, priority);
        if (owner != nullptr) owner->set_priority(priority);
        if (entry.language != nullptr && entry.language == current) {
            env.set_changed(kChangedCandidates);
            break;
        }
    }
    return true;
}

bool EventPipeline::on_import_userdata(IEvent&, ProcessorList&) {
    Environment& env = *environment_;
    std::string names;
    bool all = true;
    for (BackgroundEntry& entry : background_languages_) {
        if (entry.dictionary == nullptr || entry.language == nullptr) continue;
        for (const FileSpec& plan : entry.language->get_dictionary_files().backup) {
            if (env.file_cache == nullptr) {
                all = false;
                continue;
            }
            env.file_cache->acquire(plan.file_name, plan.open_mode, false);
            keyvane::IReadFile* file = keyvane::readable_file(env.file_cache->open(plan.file_name));
            if (file == nullptr) {
                env.file_cache->release(plan.file_name);
                all = false;
                continue;
            }
            const bool imported = entry.dictionary->import_old_user_dictionary(file) != 0;
            if (imported) {
                names += plan.file_name;
                names.push_back(' ');
            } else {
                all = false;
            }
            env.file_cache->release(plan.file_name);
            // While everything imports, one backup file per language is enough.
            if (all) break;
        }
    }
    if (!names.empty()) {
        env.set_changed(kChangedWarning);
        env.set_error(kErrorImported, 0, names, error_text::kBackgroundLanguages);
    }
    return all;
}
