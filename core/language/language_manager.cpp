#include "core/language/language_manager.h"

#include <algorithm>
#include <utility>

#include "interfaces/settings.h"
#include "interfaces/storage.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_language_loader.h"

// Category whose name groups languages that share dictionaries and split names alike.
static constexpr int kDistinctCategory = 6;

LanguageManager::LanguageManager(keyvane::IStorage* storage, keyvane::ISettings* settings,
                                 ILanguageLoader* loader)
    : storage_(storage), settings_(settings), loader_(loader) {}

LanguageManager::~LanguageManager() {
    release_all();
    languages_.clear();
    distinct_.clear();
}

// The swapping partition for bidirectional sequences: its order decides which language is found
// first, so it must not be replaced by a stable one.
template <class Predicate>
size_t LanguageManager::partition(size_t first, size_t last, Predicate predicate) {
    for (;;) {
        for (;;) {
            if (first == last) return first;
            if (!predicate(languages_[first])) break;
            ++first;
        }
        --last;
        for (;;) {
            if (first == last) return first;
            if (predicate(languages_[last])) break;
            --last;
        }
        std::swap(languages_[first], languages_[last]);
        ++first;
    }
}

void LanguageManager::reset_positions() {
    current_ = group_end_ = 0;
    enabled_end_ = masked_end_ = languages_.size();
    first_installed_ = languages_.empty() ? nullptr : languages_.front();
}

bool LanguageManager::is_enabled(const ILanguageConfig* language) const {
    if (forced_id_ != nullptr && &language->get_id() == forced_id_) return true;
    return settings_ != nullptr && settings_->language_enabled(language->get_id());
}

size_t LanguageManager::find_in(const ILanguageConfig* language, size_t first, size_t last) const {
    for (size_t i = first; i < last; ++i) {
        if (languages_[i] == language) return i;
    }
    return last;
}

int LanguageManager::install() {
    release_all();
    int count = storage_ != nullptr ? storage_->get_installed_language_ids(nullptr, 0) : 0;
    if (count > 0 && loader_.get() != nullptr) {
        std::vector<std::string> ids(static_cast<size_t>(count));
        const int written =
            storage_->get_installed_language_ids(ids.data(), static_cast<unsigned int>(count));
        // The host may answer fewer ids the second time; more are never written.
        ids.resize(static_cast<size_t>(std::max(0, std::min(written, count))));
        for (const std::string& id : ids) {
            ILanguageConfig* language = loader_.get()->create_language(id);
            if (language != nullptr) languages_.push_back(language);
        }
    }
    reset_positions();

    bool failed = false;
    for (size_t i = 0; i < languages_.size();) {
        ILanguageConfig* language = languages_[i];
        if (loader_.set_load_level(LanguageLoader::kScript, *language)) {
            ++i;
            continue;
        }
        failed_id_ = language->get_id();
        languages_.erase(languages_.begin() + static_cast<long>(i));
        loader_.set_load_level(0, *language);
        delete language;
        failed = true;
    }

    reset_positions();
    distinct_.clear();
    for (ILanguageConfig* language : languages_) {
        const std::string& name = language->get_category_name(kDistinctCategory);
        const bool seen =
            std::any_of(distinct_.begin(), distinct_.end(), [&](const ILanguageConfig* other) {
                return other->get_category_name(kDistinctCategory) == name;
            });
        if (!seen) distinct_.push_back(language);
    }

    filter_enabled();
    for (size_t i = enabled_end_; i < languages_.size(); ++i) {
        loader_.set_load_level(LanguageLoader::kScript, *languages_[i]);
    }
    if (languages_.empty()) return kNoLanguage;
    return failed ? kSomeFailed : kLoaded;
}

void LanguageManager::set_keyboard_mask(int mask) {
    if (languages_.empty()) return;
    masked_end_ = partition(0, languages_.size(), [mask](const ILanguageConfig* language) {
        return (language->get_support_keyboard() & mask) != 0;
    });
    filter_enabled();
}

void LanguageManager::filter_enabled() {
    if (masked_end_ == 0) {
        enabled_end_ = 0;
    } else {
        enabled_end_ = partition(0, masked_end_, [this](const ILanguageConfig* language) {
            return is_enabled(language);
        });
    }
    enabled_count_ = static_cast<int>(enabled_end_);
    // The partitions move languages: a group that no longer fits the ranges is empty.
    if (group_end_ > enabled_end_) current_ = group_end_ = 0;
}

int LanguageManager::activate(ILanguageConfig* language, ILanguageConfig* const* mixed, int count) {
    if (language != nullptr) {
        const size_t place = find_in(language, 0, masked_end_);
        if (place == masked_end_) {
            failed_id_ = language->get_id();
            return kActivateFailed;
        }
        std::swap(languages_[place], languages_[0]);
        current_ = 0;
        group_end_ = 1;
        for (int i = 0; mixed != nullptr && i < count; ++i) {
            const size_t found = find_in(mixed[i], group_end_, masked_end_);
            if (found == masked_end_) continue;
            std::swap(languages_[found], languages_[group_end_]);
            ++group_end_;
        }
    } else {
        group_end_ = current_;
    }

    for (size_t i = current_; i < group_end_; ++i) {
        ILanguageConfig* member = languages_[i];
        if (!loader_.set_load_level(LanguageLoader::kFull, *member)) {
            failed_id_ = member->get_id();
            return kActivateFailed;
        }
        ICharTraits* traits = languages_[current_]->get_traits();
        if (i != current_ && traits != nullptr && member->get_traits() != nullptr) {
            traits->push_value(member->get_traits()->get_table_ref());
        }
    }
    return kLoaded;
}

void LanguageManager::force_enable(ILanguageConfig* language) {
    forced_id_ = language != nullptr ? &language->get_id() : nullptr;
}

void LanguageManager::release_unused(const std::vector<std::string>& keep_ids) {
    for (size_t i = group_end_; i < languages_.size(); ++i) {
        ILanguageConfig* language = languages_[i];
        if (std::find(keep_ids.begin(), keep_ids.end(), language->get_id()) == keep_ids.end()) {
            loader_.set_load_level(LanguageLoader::kScript, *language);
        }
        if (language->get_traits() != nullptr) language->get_traits()->clear_values();
    }
}

void LanguageManager::release_all() {
    for (ILanguageConfig* language : languages_) {
        loader_.set_load_level(0, *language);
        delete language;
    }
    languages_.clear();
    distinct_.clear();
    forced_id_ = nullptr;
    reset_positions();
}

void LanguageManager::remove_language(const std::string& id) {
    auto it =
        std::find_if(languages_.begin(), languages_.end(),
                     [&](const ILanguageConfig* language) { return language->get_id() == id; });
    if (it == languages_.end()) return;
    ILanguageConfig* removed = *it;
    languages_.erase(it);
    distinct_.erase(std::remove(distinct_.begin(), distinct_.end(), removed), distinct_.end());
    if (forced_id_ == &removed->get_id()) forced_id_ = nullptr;
    reset_positions();
    filter_enabled();
}

ILanguageConfig* LanguageManager::get_current_language() const {
    return current_ < group_end_ ? languages_[current_] : nullptr;
}

LanguageManager::LanguageList LanguageManager::get_mixed_languages() const {
    if (current_ >= group_end_) return LanguageList();
    return LanguageList(languages_.begin() + static_cast<long>(current_ + 1),
                        languages_.begin() + static_cast<long>(group_end_));
}

LanguageManager::LanguageList LanguageManager::get_enabled_languages() const {
    return LanguageList(languages_.begin(), languages_.begin() + static_cast<long>(enabled_end_));
}

LanguageManager::LanguageList LanguageManager::get_masked_languages() const {
    return LanguageList(languages_.begin(), languages_.begin() + static_cast<long>(masked_end_));
}

ILanguageConfig* LanguageManager::find_language(const std::string& id) const {
    for (size_t i = 0; i < enabled_end_; ++i) {
        if (languages_[i]->get_id() == id) return languages_[i];
    }
    return nullptr;
}

ILanguageConfig* LanguageManager::find_language_for_mode(int mode_mask) const {
    auto supports = [mode_mask](const ILanguageConfig* language) {
        return mode_mask == 0 || (language->get_support_mode() & mode_mask) != 0;
    };
    if (masked_end_ > 0 && first_installed_ != nullptr && supports(first_installed_)) {
        return first_installed_;
    }
    for (size_t i = 0; i < enabled_end_; ++i) {
        if (supports(languages_[i])) return languages_[i];
    }
    return nullptr;
}

int LanguageManager::common_keyboard_support() const {
    int mask = ~0;
    for (size_t i = 0; i < masked_end_; ++i) mask &= languages_[i]->get_support_keyboard();
    return mask;
}

ICharTraits* LanguageManager::get_current_traits() const {
    ILanguageConfig* language = get_current_language();
    return language != nullptr ? language->get_traits() : nullptr;
}
