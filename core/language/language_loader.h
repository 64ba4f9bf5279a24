// Brings a language to the load level its users need: 1 its script and surfaces, 2 its
// dictionary and gesture files, 4 its handwriting files.
#pragma once

#include <vector>

struct FileSpec;
class ILanguageConfig;
class ILanguageLoader;

class LanguageLoader {
public:
    enum Level : unsigned int { kScript = 1, kFiles = 2, kHandwrite = 4, kFull = 7 };

    explicit LanguageLoader(ILanguageLoader* loader) : loader_(loader) {}

    // Loads each requested level not loaded and unloads each loaded level not requested, in the
    // order 1, 2, 4; false at the first level that fails to load.
    bool set_load_level(unsigned int bits, ILanguageConfig& language);
    ILanguageLoader* get() const { return loader_; }

private:
    bool load_script_level(ILanguageConfig& language);
    void unload_script_level(ILanguageConfig& language);
    bool open_file_list(const std::vector<FileSpec>& files, bool keep);
    void close_file_list(const std::vector<FileSpec>& files);

    ILanguageLoader* loader_;
};
