// Every installed language, kept partitioned: languages matching the keyboard mask first, among
// them the enabled ones first, and among those the current group (the current language and the
// languages mixed with it) at the front.
#pragma once

#include <string>
#include <vector>

#include "core/language/language_loader.h"

namespace keyvane {
class ISettings;
class IStorage;
}  // namespace keyvane

class ICharTraits;
class ILanguageConfig;
class ILanguageLoader;

class LanguageManager {
public:
    using LanguageList = std::vector<ILanguageConfig*>;

    // The answers of install and activate.
    enum Result { kLoaded = 0, kSomeFailed = 1, kActivateFailed = 2, kNoLanguage = 3 };

    LanguageManager(keyvane::IStorage* storage, keyvane::ISettings* settings,
                    ILanguageLoader* loader);
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    int install();
    void set_keyboard_mask(int mask);
    void filter_enabled();
    int activate(ILanguageConfig* language, ILanguageConfig* const* mixed = nullptr, int count = 0);
    void force_enable(ILanguageConfig* language);
    void release_unused(const std::vector<std::string>& keep_ids);
    void release_all();
    // Takes the language out of the list; the caller owns it from then on.
    void remove_language(const std::string& id);

    ILanguageConfig* get_current_language() const;
    LanguageList get_mixed_languages() const;
    LanguageList get_enabled_languages() const;
    LanguageList get_masked_languages() const;
    const LanguageList& get_distinct_languages() const { return distinct_; }
    const LanguageList& get_languages() const { return languages_; }
    ILanguageConfig* find_language(const std::string& id) const;
    ILanguageConfig* find_language_for_mode(int mode_mask) const;
    int common_keyboard_support() const;
    ICharTraits* get_current_traits() const;
    int get_enabled_count() const { return enabled_count_; }
    const std::string& get_failed_id() const { return failed_id_; }
    LanguageLoader& loader() { return loader_; }

private:
    template <class Predicate>
    size_t partition(size_t first, size_t last, Predicate predicate);
    bool is_enabled(const ILanguageConfig* language) const;
    void reset_positions();
    // Index of language in [first, last), or last.
    size_t find_in(const ILanguageConfig* language, size_t first, size_t last) const;

    keyvane::IStorage* storage_;
    keyvane::ISettings* settings_;
    size_t current_ = 0;
    size_t group_end_ = 0;
    size_t enabled_end_ = 0;
    size_t masked_end_ = 0;
    LanguageList languages_;  // owned
    LanguageList distinct_;
    LanguageLoader loader_;
    int enabled_count_ = 0;
    ILanguageConfig* first_installed_ = nullptr;
    // The id object of a language that counts as enabled whatever the host says.
    const std::string* forced_id_ = nullptr;
    std::string failed_id_;
};
