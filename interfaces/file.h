// File interfaces through which the core and the dictionary engine read, write, seek and map the
// files the host hands over.
#pragma once

namespace keyvane {

class IFileBase {
public:
    // Bit 0 read, bit 1 write.
    virtual int get_open_mode() const = 0;
    virtual int get_platform_handle() const = 0;
    virtual ~IFileBase() = default;
};

class IReadFile : public IFileBase {
public:
    enum SeekOrigin { kCurrent = 0, kEnd = 1, kBegin = 2 };

    int get_open_mode() const override { return 1; }
    // n when all n bytes were read at the current position, else -1.
    virtual int read(void* buf, unsigned int n) = 0;
    // True when the new position lies inside the file's window; the position moves either way.
    virtual bool seek(int offset, SeekOrigin origin) = 0;
    // Position relative to the window start.
    virtual long tell() = 0;
    // Window length in bytes.
    virtual unsigned int size() = 0;
    // Address of the window's first byte in a mapping, or null.
    virtual void* mmap() = 0;
    virtual int munmap(void* addr) = 0;
};

class IReadWriteFile : public IReadFile {
public:
    int get_open_mode() const override { return 3; }
    // Bytes written or -1; writing past the end extends the window.
    virtual int write(const void* buf, unsigned int n) = 0;
    // True when the written data reached the storage.
    virtual bool flush() = 0;
    // Grows the file and the mapping to new_size bytes; the mapping may move. Null on failure.
    virtual void* mremap(void* addr, unsigned int new_size) = 0;
    // True when the whole mapping was synchronised to the file.
    virtual bool msync(void* addr) = 0;
};

// The file as a readable one, or null when it was not opened for reading.
inline IReadFile* readable_file(IFileBase* file) {
    if (file == nullptr || (file->get_open_mode() & 1) == 0) return nullptr;
    return static_cast<IReadFile*>(file);
}

// The file as a writable one, or null when it was not opened for writing.
inline IReadWriteFile* writable_file(IFileBase* file) {
    if (file == nullptr || (file->get_open_mode() & 2) == 0) return nullptr;
    return static_cast<IReadWriteFile*>(file);
}

}  // namespace keyvane
