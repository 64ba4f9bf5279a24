// Reading the system's rime dictionaries ("*.dict.yaml"): the folder and the tab-separated
// entries after the "..." line. Tests that use them skip when the files are not installed.
#pragma once

#include <string>
#include <vector>

namespace kvtest {

// The path of a file in the rime data folder ($KV_RIME_DATA or the system's), empty when it
// cannot be read.
std::string rime_data_file(const std::string& name);

// The entries after the "..." line, split at tabs; comments and lines of one field left out.
std::vector<std::vector<std::string>> rime_dict_entries(const std::string& path);

}  // namespace kvtest
