// A files directory for the cloud handwriting adapter, holding copies of the stand-in libraries,
// and the digests the adapter checks them against.
#pragma once

#include <filesystem>
#include <string>

namespace kvtest {

// temp/name made afresh, with the two stand-in libraries copied in.
std::filesystem::path make_stand_in_files_dir(const std::string& name);

// The SHA-256 of the file's bytes in lower-case hex.
std::string sha256_of(const std::filesystem::path& path);

}  // namespace kvtest
