// keyvane::IStorage over the host's Storage object. Files opened by name arrive as descriptors
// that the engine reopens as its own; whole files arrive as byte streams and stay cached by name
// until released.
#pragma once

#include <jni.h>

#include <map>
#include <string>

#include "interfaces/storage.h"

class Storage : public keyvane::IStorage {
public:
    Storage(JNIEnv* env, jobject storage);
    ~Storage() override;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    keyvane::IFileBase* open_file(const std::string& name, int mode) override;
    void close_file(keyvane::IFileBase* file) override;
    int load_file(const std::string& name, char** data) override;
    // Buffers of names containing "pinyin" stay cached: they are loaded again at every switch.
    void release_file(const std::string& name) override;
    int get_installed_language_ids(std::string* ids, unsigned int max) override;
    keyvane::IFileBase* get_recorder_file() override { return nullptr; }
    keyvane::IFileBase* get_shortcut_file() override;
    keyvane::IFileBase* get_checker_file() override;
    void remove_checker_file() override;

    // A descriptor of the engine's own, with its own position, on the file behind fd; -1 when
    // it cannot be reopened.
    static int dup_fd(int fd, int flags);

private:
    // The file's contents from the host's streams, or false when a stream failed.
    bool read_streams(jobjectArray streams, std::string& out);

    JNIEnv* env_;
    jobject storage_;
    std::map<std::string, char*> loaded_;
    std::map<std::string, int> sizes_;
    jmethodID open_file_;
    jmethodID file_opened_;
    jmethodID get_installed_language_ids_;
    jmethodID close_file_;
    jmethodID load_file_;
    jmethodID remove_checker_file_;
    jmethodID stream_read_;
    jmethodID stream_close_;
    jfieldID file_des_;
    jfieldID length_;
};
