// Builds the image files of a western dictionary from a word list (one word a line, as in
// /usr/share/dict) with priorities from the unigram counts of an n-gram database (a SQLite file
// with a table _1_gram(word, count)). Writes w_<language>.rom, w_<language>.ram and an empty
// western_<language>.usr into the output folder.
//
//   build_western_dictionary --words FILE [--counts DB] [--language en] --out DIR
#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/trie/western_dictionary_builder.h"
#include "tools/image_file.h"

namespace {

// Priorities 0..7: words the counts never saw get kUnseen, seen words climb with the log of
// their count.
constexpr uint32_t kUnseen = 1;
constexpr uint32_t kSeenBase = 2;
constexpr uint32_t kMaxPriority = 7;

uint32_t priority_of_count(long long count) {
    if (count <= 0) return kUnseen;
    const uint32_t p = kSeenBase + static_cast<uint32_t>(std::log2(static_cast<double>(count)) / 2);
    return p > kMaxPriority ? kMaxPriority : p;
}

bool read_counts(const std::string& path, std::map<std::string, long long>* out) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::cerr << "cannot open " << path << ": " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT word, count FROM _1_gram", -1, &stmt, nullptr) != SQLITE_OK) {
        std::cerr << "no unigram table in " << path << ": " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return false;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* word = sqlite3_column_text(stmt, 0);
        if (word == nullptr) continue;
        std::string w(reinterpret_cast<const char*>(word));
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        (*out)[w] += sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return true;
}

// The typed key of a word as the dictionary guesses it: its letters lower-cased, everything
// else dropped. Empty for a word with letters outside ASCII (the English alphabet has no key
// for them).
std::string key_of(const std::string& word) {
    std::string key;
    for (char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) return "";
        if (std::isalpha(c)) {
            key += static_cast<char>(std::tolower(c));
        }
    }
    return key;
}

int usage() {
    std::cerr << "usage: build_western_dictionary --words FILE [--counts DB] [--language en] "
                 "--out DIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string words_path, counts_path, language = "en", out_dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--words") words_path = argv[i + 1];
        else if (flag == "--counts") counts_path = argv[i + 1];
        else if (flag == "--language") language = argv[i + 1];
        else if (flag == "--out") out_dir = argv[i + 1];
        else return usage();
    }
    if (words_path.empty() || out_dir.empty() || argc % 2 == 0) return usage();

    std::map<std::string, long long> counts;
    if (!counts_path.empty() && !read_counts(counts_path, &counts)) return 1;

    std::ifstream in(words_path);
    if (!in) {
        std::cerr << "cannot read " << words_path << "\n";
        return 1;
    }
    std::vector<kvtest::WesternWord> words;
    std::string line;
    size_t skipped = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string key = key_of(line);
        if (key.empty() || line.size() > 60) {
            ++skipped;
            continue;
        }
        const auto found = counts.find(key);
        kvtest::WesternWord w;
        w.word = key == line ? line : key + "#" + line;
        w.priority = priority_of_count(found != counts.end() ? found->second : 0);
        words.push_back(w);
    }

    kvtest::WesternBuildOptions options;
    options.language = language;
    options.pos_count = 0;  // the sources carry no part-of-speech tags
    const kvtest::WesternFiles files = kvtest::build_western_files(words, options);
    std::error_code made;
    std::filesystem::create_directories(out_dir, made);
    const std::string base = out_dir + "/";
    if (!write_image_file(base + "w_" + language + ".rom", files.rom) ||
        !write_image_file(base + "w_" + language + ".ram", files.ram) ||
        !write_image_file(base + "western_" + language + ".usr", kvtest::western_user_file(language))) {
        return 1;
    }
    std::cout << words.size() << " words (" << skipped << " passed over), rom "
              << files.rom.size() << " bytes, ram " << files.ram.size() << " bytes\n";
    return 0;
}
