// A file with given contents in a fresh temporary directory, removed with the object.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace kvtest {

// Each object makes its own directory with mkdtemp and writes its file at once, so tests using the
// same file name cannot collide. write() replaces the whole contents and read() returns the exact
// bytes, both in binary mode. Copying is deleted because a copy's destructor would remove the file
// still in use.
class TempFile {
public:
    explicit TempFile(const std::string& contents, const std::string& name = "file") {
        char dir[] = "/tmp/kvtest-XXXXXX";
        if (mkdtemp(dir) != nullptr) dir_ = dir;
        path_ = dir_ + "/" + name;
        write(contents);
    }
    ~TempFile() {
        // The file goes first: rmdir only removes an empty directory.
        unlink(path_.c_str());
        rmdir(dir_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

    void write(const std::string& contents) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << contents;
    }
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string dir_;
    std::string path_;
};

}  // namespace kvtest
