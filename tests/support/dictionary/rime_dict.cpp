/*
 * Locates rime dictionary files and splits their entries into fields, skipping the YAML header; a
 * file that cannot be opened yields no entries.
 */
#include "support/dictionary/rime_dict.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kvtest {

std::string rime_data_file(const std::string& name) {
    const char* env = std::getenv("KV_RIME_DATA");
    const std::string path =
        std::string(env != nullptr ? env : "/usr/share/rime-data") + "/" + name;
    std::ifstream in(path);
    return in.good() ? path : "";
}

std::vector<std::vector<std::string>> rime_dict_entries(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> out;
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (!body) {
            // The marker must match exactly, and its own line is dropped too.
            body = line == "...";
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string f;
        while (std::getline(ss, f, '\t')) fields.push_back(f);
        // A trailing tab adds no field, so a word followed only by a tab is left out.
        if (fields.size() >= 2) out.push_back(fields);
    }
    return out;
}

}  // namespace kvtest
