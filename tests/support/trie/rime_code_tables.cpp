/*
 * Reads installed rime dictionaries into entries for the code-table builder. The three public
 * functions share read_table() and differ in the file, in how a listed code is changed and in how
 * a priority is found; Wubi also collects one code per character. Entries that the tests cannot
 * type or store are skipped silently, so a table can be shorter than its source.
 */
#include "support/trie/rime_code_tables.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "support/dictionary/rime_dict.h"
#include "support/dictionary/text_units.h"

namespace kvtest {

namespace {

bool key_letters_only(const std::string& code) {
    if (code.empty()) return false;
    for (char c : code) {
        if (c < 'a' || c > 'y') return false;
    }
    return true;
}

bool bmp_only(const std::u16string& word) {
    for (char16_t c : word) {
        // A surrogate half means a character beyond U+FFFF, which takes two units.
        if (c >= 0xD800 && c <= 0xDFFF) return false;
    }
    return !word.empty();
}

// Weights run up to a few billion: their logarithm spread over 1..255.
uint32_t priority_of_weight(const std::vector<std::string>& fields) {
    const double weight = fields.size() >= 3 ? std::atof(fields[2].c_str()) : 0.0;
    // Weight 1023 gives log2(1024) * 8 = 80. A missing or zero weight gives 0 and is raised to 1;
    // from about 2^32 on the result is capped at 255.
    const double level = std::log2(weight + 1.0) * 8.0;
    return level < 1.0 ? 1u : (level > 255.0 ? 255u : static_cast<uint32_t>(level));
}

template <typename Code, typename Priority>
RimeCodeTable read_table(const std::string& name, Code code_of, Priority priority_of) {
    RimeCodeTable table;
    const std::string path = rime_data_file(name);
    // An absent data file yields an empty table, not a failure.
    if (path.empty()) return table;
    for (const auto& fields : rime_dict_entries(path)) {
        const std::u16string word = utf16(fields[0]);
        const std::string code = code_of(fields[1]);
        // Checks the code after code_of has changed it, so a letter that quick5 cuts away cannot
        // exclude its entry.
        if (!bmp_only(word) || !key_letters_only(code)) continue;
        table.entries.push_back({code, word, priority_of(fields)});
    }
    return table;
}

std::string as_listed(const std::string& code) {
    return code;
}
uint32_t no_priority(const std::vector<std::string>&) {
    return 0;
}

}  // namespace

RimeCodeTable rime_wubi86() {
    RimeCodeTable table = read_table("wubi86.dict.yaml", as_listed, priority_of_weight);
    std::map<char16_t, std::string> longest;
    for (const CodeEntry& e : table.entries) {
        if (e.word.size() != 1 || e.word[0] < 0x4E00 || e.word[0] > 0x9FA5) continue;
        std::string& code = longest[e.word[0]];
        // Strictly longer, so the first of several equally long codes stays. A new character
        // starts with an empty code, which any listed one beats.
        if (e.code.size() > code.size()) code = e.code;
    }
    table.character_codes.assign(longest.begin(), longest.end());
    return table;
}

RimeCodeTable rime_cangjie5() {
    return read_table("cangjie5.dict.yaml", as_listed, no_priority);
}

RimeCodeTable rime_quick5() {
    return read_table(
        "quick5.dict.yaml",
        [](const std::string& code) {
            // "abc" becomes "ac"; "ab" and "a" stay as they are.
            return code.size() >= 3 ? std::string{code.front(), code.back()} : code;
        },
        no_priority);
}

}  // namespace kvtest
