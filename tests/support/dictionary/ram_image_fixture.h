// Builders and readers of RAM images (header, part table, parts), and a RAM image file held in
// any of the storage kinds the engine reads and writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "dictionary/vq_ram.h"
#include "support/dictionary/memory_host_file.h"

namespace kvtest {

struct RamPartLayout {
    std::vector<uint8_t> data;  // the used bytes
    uint32_t capacity;          // at least data.size()
};

// A header, the part table and the parts laid out back to back right behind the table.
std::vector<uint8_t> ram_image(const std::vector<RamPartLayout>& parts,
                               const std::string& short_name = "tt.ram");

uint32_t u32_at(const std::vector<uint8_t>& bytes, size_t offset);
void put_u32_at(std::vector<uint8_t>* bytes, size_t offset, uint32_t value);

// The table as it stands in a RAM image file.
struct RamTable {
    uint32_t count = 0;
    uint32_t zero = 0;
    uint32_t total = 0;
    std::vector<ram_part> parts;
};
RamTable read_ram_table(const std::vector<uint8_t>& file);
// `length` bytes of a part's data as the file's own table places them.
std::vector<uint8_t> ram_part_data(const std::vector<uint8_t>& file, uint32_t part,
                                   uint32_t length);

// A host file whose writes can be made to fail: one chosen write call (which may first write
// part of its bytes, as a write cut short does), or every write that would make the file
// longer than a limit (which writes nothing), as a full disk does.
class FaultyHostFile : public MemoryHostFile {
public:
    using MemoryHostFile::MemoryHostFile;
    // The call-th write from now (1 = the next one) writes `written` of its bytes and fails.
    void fail_write_call(int call, unsigned int written = 0) {
        fail_countdown_ = call;
        fail_written_ = written;
    }
    void limit_size(size_t max_size) { max_size_ = max_size; }
    int write(const void* buf, unsigned int n) override;

private:
    int fail_countdown_ = 0;
    unsigned int fail_written_ = 0;
    size_t max_size_ = SIZE_MAX;
};

enum class RamStorage { kStream, kHeap, kMapped, kHostBuffer };
const char* ram_storage_name(RamStorage storage);

// One RAM image file and its dictionary_file record, in the chosen storage kind.
class RamFile {
public:
    RamFile(RamStorage storage, const std::vector<uint8_t>& bytes);
    ~RamFile();
    RamFile(const RamFile&) = delete;
    RamFile& operator=(const RamFile&) = delete;

    dictionary_file* record() { return &record_; }
    // The file's bytes as they stand now.
    std::vector<uint8_t> contents() const;
    // Replaces the file's bytes at `offset` behind the engine's back (same size).
    void poke(size_t offset, const std::vector<uint8_t>& bytes);
    // Null unless the file is a stream or mapped.
    FaultyHostFile* host() { return host_.get(); }

private:
    RamStorage storage_;
    std::unique_ptr<FaultyHostFile> host_;
    std::vector<uint8_t> host_buffer_;
    dictionary_file record_;
};

}  // namespace kvtest
