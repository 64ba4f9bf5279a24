// What the cloud handwriting adapter asks of the object that owns it: where the libraries and the
// working folder are, and the host's configuration of the recognition service.
#pragma once

#include <string>

namespace keyvane {

struct CloudwriteConfig {
    std::string server_host;
    int server_port = 80;
    std::string app_key;  // a secret: never logged
    // Expected SHA-256 of each library file, in hex; a library without one is not loaded.
    std::string dylib_sha256;
    std::string extlib_sha256;
};

class ICloudwriteOwner {
public:
    virtual std::string get_files_dir() = 0;
    virtual std::string get_cloud_folder() = 0;
    virtual CloudwriteConfig get_cloud_config() = 0;

protected:
    ~ICloudwriteOwner() = default;
};

}  // namespace keyvane
