// Splits a name into its parts by each loaded language's character traits: tells whether a word
// is one of the parts (the host's contact-word question) or collects the parts (contact names
// added as user words).
#pragma once

#include <string>
#include <vector>

#include "core/u16string.h"

class Environment;
class ILanguageConfig;

struct WordPart {
    u16string part;
    std::string group;  // the splitting language's category name 6

    bool operator==(const WordPart& other) const {
        return part == other.part && group == other.group;
    }
};

class WordChecker {
public:
    explicit WordChecker(Environment* environment) : environment_(environment) {}
    virtual ~WordChecker() = default;
    WordChecker(const WordChecker&) = delete;
    WordChecker& operator=(const WordChecker&) = delete;

    // True when some language splits name into a part equal to word, regardless of case.
    bool check(const u16string& name, const u16string& word);
    // Appends the parts of name for that language, each once.
    void collect_parts(const u16string& name, std::vector<WordPart>& parts,
                       ILanguageConfig* language);

private:
    bool check_language(ILanguageConfig* language, const u16string& name, const u16string* word,
                        std::vector<WordPart>* parts);

    Environment* environment_;
};
