#include "core/word_checker.h"

#include <algorithm>

#include "core/environment.h"
#include "core/language/language_manager.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_language_config.h"

// The category whose name groups languages that split names alike.
static constexpr int kGroupCategory = 6;
// A part has at least this many units.
static constexpr size_t kMinPartUnits = 2;

static bool has_output_character(ICharTraits& traits, const u16string& text) {
    for (uint16_t unit : text) {
        if (traits.is_output_character(unit)) return true;
    }
    return false;
}

bool WordChecker::check(const u16string& name, const u16string& word) {
    LanguageManager* manager = environment_->language_manager;
    if (manager == nullptr) return false;
    for (ILanguageConfig* language : manager->get_distinct_languages()) {
        if (check_language(language, name, &word, nullptr)) return true;
    }
    return false;
}

void WordChecker::collect_parts(const u16string& name, std::vector<WordPart>& parts,
                                ILanguageConfig* language) {
    check_language(language, name, nullptr, &parts);
}

// Test mode with a word, collect mode with parts.
bool WordChecker::check_language(ILanguageConfig* language, const u16string& name,
                                 const u16string* word, std::vector<WordPart>* parts) {
    if (language == nullptr || language->get_traits() == nullptr) return false;
    ICharTraits& traits = *language->get_traits();
    const std::string& group = language->get_category_name(kGroupCategory);
    const u16string lower_word = word != nullptr ? traits.to_lower_case_string(*word) : u16string();
    bool added = false;

    // True when a test succeeded.
    auto handle = [&](const u16string& run) {
        if (word != nullptr) return traits.to_lower_case_string(run) == lower_word;
        WordPart part{run, group};
        if (std::find(parts->begin(), parts->end(), part) == parts->end()) {
            parts->push_back(part);
            added = true;
        }
        return false;
    };

    u16string run;
    u16string joined;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && traits.is_contact_character(name[i])) {
            run.push_back(name[i]);
            joined.push_back(name[i]);
            continue;
        }
        if (run.size() >= kMinPartUnits && has_output_character(traits, run) && handle(run)) {
            return true;
        }
        run.clear();
    }
    if (joined.empty() || !has_output_character(traits, joined)) return false;
    if (traits.get_separator() != 0 && added) return false;
    return handle(joined);
}
