#include "bridge/adapters/storage.h"

#include <algorithm>

#include <android/log.h>
#include <fcntl.h>
#include <nativehelper/JNIHelp.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "bridge/adapters/android_file.h"
#include "bridge/adapters/host_call.h"

static constexpr int kNamedFileMode = 7;
static constexpr jsize kChunkSize = 4096;
// Room reserved per stream, so that typical files are read without reallocation.
static constexpr size_t kReservePerStream = 1048576;
static constexpr size_t kReserveLimit = 16 * kReservePerStream;

static jfieldID host_field(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    if (cls == nullptr) return nullptr;
    jfieldID id = env->GetFieldID(cls, name, signature);
    if (host_call_failed(env, name)) return nullptr;
    return id;
}

Storage::Storage(JNIEnv* env, jobject storage) : env_(env) {
    jclass cls = env->GetObjectClass(storage);
    open_file_ = host_method(env, cls, "openFile",
                             "(Ljava/lang/String;I)Lcom/quenlo/inkwarden5/engine/FileInfo;");
    file_opened_ = host_method(env, cls, "fileOpened", "(Ljava/lang/String;)V");
    get_installed_language_ids_ =
        host_method(env, cls, "getInstalledLanguageIds", "()[Ljava/lang/String;");
    close_file_ = host_method(env, cls, "closeFile", "(Ljava/lang/String;)V");
    load_file_ = host_method(env, cls, "loadFile", "(Ljava/lang/String;)[Ljava/io/InputStream;");
    remove_checker_file_ = host_method(env, cls, "removeCheckerFile", "()V");
    env->DeleteLocalRef(cls);

    jclass stream_class = env->FindClass("java/io/InputStream");
    if (host_call_failed(env, "FindClass InputStream")) stream_class = nullptr;
    stream_read_ = host_method(env, stream_class, "read", "([B)I");
    stream_close_ = host_method(env, stream_class, "close", "()V");
    if (stream_class != nullptr) env->DeleteLocalRef(stream_class);

    jclass info_class = env->FindClass("com/quenlo/inkwarden5/engine/FileInfo");
    if (host_call_failed(env, "FindClass FileInfo")) info_class = nullptr;
    file_des_ = host_field(env, info_class, "fileDes", "Ljava/io/FileDescriptor;");
    length_ = host_field(env, info_class, "length", "J");
    if (info_class != nullptr) env->DeleteLocalRef(info_class);

    storage_ = env->NewGlobalRef(storage);
}

Storage::~Storage() {
    for (auto& entry : loaded_) delete[] entry.second;
    loaded_.clear();
    sizes_.clear();
    env_->DeleteGlobalRef(storage_);
}

int Storage::dup_fd(int fd, int flags) {
    // The descriptor directory's entry reopens the very file the host holds, even when its path
    // has changed since; a path of our own would not.
    char path[32];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return open(path, flags | O_CLOEXEC);
}

keyvane::IFileBase* Storage::open_file(const std::string& name, int mode) {
    if (open_file_ == nullptr || file_des_ == nullptr || length_ == nullptr) return nullptr;
    jstring jname = host_new_string(env_, name);
    if (jname == nullptr) return nullptr;
    jobject info = env_->CallObjectMethod(storage_, open_file_, jname, mode);
    if (host_call_failed(env_, "Storage.openFile")) info = nullptr;
    if (info == nullptr) {
        env_->DeleteLocalRef(jname);
        return nullptr;
    }
    jobject descriptor = env_->GetObjectField(info, file_des_);
    auto length = static_cast<unsigned int>(env_->GetLongField(info, length_) & 0xFFFFFFFF);
    int host_fd = jniGetFDFromFileDescriptor(env_, descriptor);
    if (descriptor != nullptr) env_->DeleteLocalRef(descriptor);
    env_->DeleteLocalRef(info);

    keyvane::AndroidFile* file = nullptr;
    if (host_fd >= 0) {
        off_t start = lseek(host_fd, 0, SEEK_CUR);
        int status = fcntl(host_fd, F_GETFL);
        int fd = start >= 0 && status >= 0 ? dup_fd(host_fd, status & O_ACCMODE) : -1;
        if (fd > 0 && lseek(fd, start, SEEK_SET) == start) {
            file = new keyvane::AndroidFile(fd, name.c_str(), start, length, mode);
            fd = -1;
            if (!file->valid()) {
                __android_log_print(ANDROID_LOG_ERROR, "jni/AndoridFile",
                                    "%s: header block does not fit in the file", name.c_str());
                delete file;
                file = nullptr;
            }
        }
        if (fd >= 0) close(fd);
    }
    if (file != nullptr && file_opened_ != nullptr) {
        env_->CallVoidMethod(storage_, file_opened_, jname);
        host_call_failed(env_, "Storage.fileOpened");
    }
    env_->DeleteLocalRef(jname);
    return file;
}

void Storage::close_file(keyvane::IFileBase* file) { delete file; }

bool Storage::read_streams(jobjectArray streams, std::string& out) {
    jsize count = env_->GetArrayLength(streams);
    out.reserve(std::min(static_cast<size_t>(count) * kReservePerStream, kReserveLimit));
    jbyteArray bytes = env_->NewByteArray(kChunkSize);
    if (host_call_failed(env_, "NewByteArray")) bytes = nullptr;
    bool ok = bytes != nullptr && stream_read_ != nullptr;
    char chunk[kChunkSize];
    // Every stream is closed, also after one has failed.
    for (jsize i = 0; i < count; ++i) {
        jobject stream = env_->GetObjectArrayElement(streams, i);
        if (host_call_failed(env_, "GetObjectArrayElement")) stream = nullptr;
        if (stream == nullptr) {
            ok = false;
            continue;
        }
        while (ok) {
            jint r = env_->CallIntMethod(stream, stream_read_, bytes);
            if (host_call_failed(env_, "InputStream.read")) {
                ok = false;
                break;
            }
            if (r < 1) break;
            env_->GetByteArrayRegion(bytes, 0, r, reinterpret_cast<jbyte*>(chunk));
            if (host_call_failed(env_, "GetByteArrayRegion")) {
                ok = false;
                break;
            }
            out.append(chunk, static_cast<size_t>(r));
        }
        if (stream_close_ != nullptr) {
            env_->CallVoidMethod(stream, stream_close_);
            host_call_failed(env_, "InputStream.close");
        }
        env_->DeleteLocalRef(stream);
    }
    if (bytes != nullptr) env_->DeleteLocalRef(bytes);
    return ok;
}

int Storage::load_file(const std::string& name, char** data) {
    auto cached = loaded_.find(name);
    if (cached != loaded_.end()) {
        *data = cached->second;
        return sizes_[name];
    }
    if (load_file_ == nullptr) return -1;
    jstring jname = host_new_string(env_, name);
    if (jname == nullptr) return -1;
    auto streams = static_cast<jobjectArray>(env_->CallObjectMethod(storage_, load_file_, jname));
    if (host_call_failed(env_, "Storage.loadFile")) streams = nullptr;
    env_->DeleteLocalRef(jname);
    if (streams == nullptr) return -1;

    std::string contents;
    bool ok = read_streams(streams, contents);
    env_->DeleteLocalRef(streams);
    // Sizes are ints: a file of 2 GiB or more cannot be handed out.
    if (!ok || contents.size() > 0x7FFFFFFF) return -1;

    char* buffer = new char[contents.size()];
    memcpy(buffer, contents.data(), contents.size());
    int size = static_cast<int>(contents.size());
    loaded_[name] = buffer;
    sizes_[name] = size;
    *data = buffer;
    return size;
}

void Storage::release_file(const std::string& name) {
    if (name.find("pinyin") != std::string::npos) return;
    auto cached = loaded_.find(name);
    if (cached == loaded_.end()) return;
    delete[] cached->second;
    loaded_.erase(cached);
    sizes_.erase(name);
}

int Storage::get_installed_language_ids(std::string* ids, unsigned int max) {
    if (get_installed_language_ids_ == nullptr) return 0;
    auto array = static_cast<jobjectArray>(
        env_->CallObjectMethod(storage_, get_installed_language_ids_));
    if (host_call_failed(env_, "Storage.getInstalledLanguageIds")) return 0;
    if (array == nullptr) return 0;
    jsize n = env_->GetArrayLength(array);
    if (n >= 1 && static_cast<unsigned int>(n) <= max) {
        for (jsize i = 0; i < n; ++i) {
            auto id = static_cast<jstring>(env_->GetObjectArrayElement(array, i));
            if (host_call_failed(env_, "GetObjectArrayElement")) id = nullptr;
            ids[i] = host_utf_string(env_, id);
            if (id != nullptr) env_->DeleteLocalRef(id);
        }
    }
    env_->DeleteLocalRef(array);
    return n;
}

keyvane::IFileBase* Storage::get_shortcut_file() { return open_file("shortcut.lst", kNamedFileMode); }

keyvane::IFileBase* Storage::get_checker_file() { return open_file("language.ckr", kNamedFileMode); }

void Storage::remove_checker_file() {
    if (remove_checker_file_ == nullptr) return;
    env_->CallVoidMethod(storage_, remove_checker_file_);
    host_call_failed(env_, "Storage.removeCheckerFile");
}
