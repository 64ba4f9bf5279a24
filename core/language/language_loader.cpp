#include "core/language/language_loader.h"

#include <algorithm>

#include "core/file_cache.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_language_loader.h"

// Specs of this load mode are loaded whole by the host, never opened through the cache.
static constexpr int kLoadedByHost = 3;
// Bigram images are read once at initialisation; keeping them open buys nothing.
static constexpr int kBigramRole = 5;

bool LanguageLoader::set_load_level(unsigned int bits, ILanguageConfig& language) {
    static const unsigned int kLevels[] = {kScript, kFiles, kHandwrite};
    for (unsigned int level : kLevels) {
        const bool loaded = (language.get_load_level() & level) != 0;
        const bool wanted = (bits & level) != 0;
        if (loaded == wanted) continue;
        if (wanted) {
            bool ok = false;
            if (level == kScript) {
                ok = load_script_level(language);
            } else if (level == kFiles) {
                ok = open_file_list(language.get_dictionary_files().files, true) &&
                     open_file_list(language.get_curve_files().files, false);
            } else {
                ok = open_file_list(language.get_handwrite_files().files, false);
            }
            if (!ok) return false;
            language.set_load_level(language.get_load_level() | level);
        } else {
            if (level == kScript) {
                unload_script_level(language);
            } else if (level == kFiles) {
                close_file_list(language.get_dictionary_files().files);
                close_file_list(language.get_curve_files().files);
            } else {
                close_file_list(language.get_handwrite_files().files);
            }
            language.set_load_level(language.get_load_level() & ~level);
        }
    }
    return true;
}

bool LanguageLoader::load_script_level(ILanguageConfig& language) {
    language.release_traits();
    if (loader_ == nullptr || loader_->load_language(loader_->get_file_cache(), &language) == 0) {
        return false;
    }
    std::vector<SurfaceEntry>& entries = language.surface_entries();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SurfaceEntry& a, const SurfaceEntry& b) {
                         return a.surface_type < b.surface_type;
                     });
    size_t begin = 0;
    for (int type = 1; type <= ILanguageConfig::kSurfaceTypeCount; ++type) {
        // Entries of no valid type sort first; they must not hide the types after them.
        while (begin < entries.size() && entries[begin].surface_type < type) ++begin;
        size_t end = begin;
        while (end < entries.size() && entries[end].surface_type == type) ++end;
        language.set_type_range(type, begin, end);
        begin = end;
    }
    return true;
}

void LanguageLoader::unload_script_level(ILanguageConfig& language) {
    language.release_traits();
    language.surface_entries().clear();
    for (int type = 1; type <= ILanguageConfig::kSurfaceTypeCount; ++type) {
        language.set_type_range(type, 0, 0);
    }
}

// Acquiring registers the names only; a file that does not open is found out by its user.
bool LanguageLoader::open_file_list(const std::vector<FileSpec>& files, bool keep) {
    FileCache* cache = loader_ != nullptr ? loader_->get_file_cache() : nullptr;
    if (cache == nullptr) return true;
    for (const FileSpec& plan : files) {
        if (plan.load_mode == kLoadedByHost) continue;
        cache->acquire(plan.file_name, plan.open_mode, keep && plan.file_type != kBigramRole);
    }
    return true;
}

void LanguageLoader::close_file_list(const std::vector<FileSpec>& files) {
    FileCache* cache = loader_ != nullptr ? loader_->get_file_cache() : nullptr;
    if (cache == nullptr) return;
    for (const FileSpec& plan : files) {
        if (plan.load_mode != kLoadedByHost) cache->release(plan.file_name);
    }
}
