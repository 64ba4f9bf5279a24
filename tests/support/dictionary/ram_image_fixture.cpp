/*
 * Builds RAM images byte by byte, reads their tables back, and offers the same image to the engine
 * through four kinds of storage. Part offsets count from VQ_RAM_BASE, whereas table entries are
 * found from VQ_RAM_TABLE_OFFSET in the file. RamFile keeps the backing bytes alive for its
 * record, so the record must not be used after the RamFile is gone.
 */
#include "support/dictionary/ram_image_fixture.h"

#include <cstring>

#include "dictionary/nerith_memory.h"
#include "support/dictionary/image_fixture.h"

namespace kvtest {

// Little-endian whatever the machine: bytes 78 56 34 12 give 0x12345678. An offset past the end
// throws through at().
uint32_t u32_at(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes.at(offset + i);
    return value;
}

void put_u32_at(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes->at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> ram_image(const std::vector<RamPartLayout>& parts,
                               const std::string& short_name) {
    std::vector<uint8_t> file = image_header(short_name, "5.000", "1");
    uint32_t count = static_cast<uint32_t>(parts.size());
    // Two parts with capacities 16 and 8 start at 36 and 52, and the total written at offset 40 is
    // 60.
    uint32_t data_start = 12 + 12 * count;  // from the base
    file.resize(VQ_RAM_BASE + data_start, 0);
    put_u32_at(&file, 32, count);
    uint32_t offset = data_start;
    for (uint32_t i = 0; i < count; ++i) {
        const RamPartLayout& part = parts[i];
        size_t entry = VQ_RAM_TABLE_OFFSET + 12 * i;
        put_u32_at(&file, entry, offset);
        put_u32_at(&file, entry + 4, static_cast<uint32_t>(part.data.size()));
        put_u32_at(&file, entry + 8, part.capacity);
        // The file grows by the capacity, not the used size, so the copy below relies on
        // data.size() not exceeding capacity.
        file.resize(VQ_RAM_BASE + offset + part.capacity, 0);
        if (!part.data.empty()) {
            std::memcpy(file.data() + VQ_RAM_BASE + offset, part.data.data(), part.data.size());
        }
        offset += part.capacity;
    }
    put_u32_at(&file, 40, static_cast<uint32_t>(file.size() - VQ_RAM_BASE));
    return file;
}

RamTable read_ram_table(const std::vector<uint8_t>& file) {
    RamTable table;
    table.count = u32_at(file, 32);
    table.zero = u32_at(file, 36);
    table.total = u32_at(file, 40);
    // A count larger than the file can hold ends in an exception from u32_at.
    for (uint32_t i = 0; i < table.count; ++i) {
        size_t entry = VQ_RAM_TABLE_OFFSET + 12 * i;
        table.parts.push_back(
            {u32_at(file, entry), u32_at(file, entry + 4), u32_at(file, entry + 8)});
    }
    return table;
}

std::vector<uint8_t> ram_part_data(const std::vector<uint8_t>& file, uint32_t part,
                                   uint32_t length) {
    RamTable table = read_ram_table(file);
    size_t start = VQ_RAM_BASE + table.parts.at(part).offset;
    // A range past the file's end gives an empty vector, but a part number outside the table
    // throws.
    if (start + length > file.size()) return {};
    return std::vector<uint8_t>(file.begin() + static_cast<long>(start),
                                file.begin() + static_cast<long>(start + length));
}

int FaultyHostFile::write(const void* buf, unsigned int n) {
    // After fail_write_call(2) the first write takes the countdown to 1 and proceeds, the second
    // reaches 0 and fails, and later ones work again.
    if (fail_countdown_ > 0 && --fail_countdown_ == 0) {
        unsigned int partial = fail_written_ < n ? fail_written_ : n;
        // The partial bytes go through the base class, so they advance the position as a real
        // short write would.
        if (partial > 0) MemoryHostFile::write(buf, partial);
        return -1;
    }
    if (tell() >= 0 && static_cast<size_t>(tell()) + n > max_size_) return -1;
    return MemoryHostFile::write(buf, n);
}

const char* ram_storage_name(RamStorage storage) {
    switch (storage) {
        case RamStorage::kStream:
            return "Stream";
        case RamStorage::kHeap:
            return "Heap";
        case RamStorage::kMapped:
            return "Mapped";
        case RamStorage::kHostBuffer:
            return "HostBuffer";
    }
    return "Unknown";
}

RamFile::RamFile(RamStorage storage, const std::vector<uint8_t>& bytes) : storage_(storage) {
    uint32_t size = static_cast<uint32_t>(bytes.size());
    switch (storage) {
        case RamStorage::kStream:
            host_ = std::make_unique<FaultyHostFile>(bytes, 3);
            record_ = stream_record(host_.get(), VQ_RamFile);
            break;
        case RamStorage::kHeap:
            record_ = memory_record(heap_copy(bytes), size, VQ_MEMORY_HEAP, VQ_RamFile);
            break;
        case RamStorage::kMapped:
            host_ = std::make_unique<FaultyHostFile>(bytes, 3);
            record_ =
                memory_record(host_->window(), size, VQ_MEMORY_MAPPED, VQ_RamFile, host_.get());
            break;
        case RamStorage::kHostBuffer:
            host_buffer_ = bytes;
            record_ = memory_record(host_buffer_.data(), size, VQ_MEMORY_HOST, VQ_RamFile);
            break;
    }
}

RamFile::~RamFile() {
    // Frees the record's current pointer, not the one first allocated, because the engine may have
    // reallocated the image.
    if (storage_ == RamStorage::kHeap) nerith_free(record_.data.bytes);
}

std::vector<uint8_t> RamFile::contents() const {
    if (storage_ == RamStorage::kStream) return host_->contents();
    // Pointer and size come from the record so that a buffer the engine replaced or grew is the
    // one read.
    const uint8_t* bytes = record_.data.bytes;
    return std::vector<uint8_t>(bytes, bytes + record_.size);
}

void RamFile::poke(size_t offset, const std::vector<uint8_t>& bytes) {
    if (storage_ == RamStorage::kStream) {
        // For a stream this moves the shared position, leaving it just behind the bytes written.
        host_->seek(static_cast<int>(offset), keyvane::IReadFile::kBegin);
        host_->write(bytes.data(), static_cast<unsigned int>(bytes.size()));
        return;
    }
    std::memcpy(record_.data.bytes + offset, bytes.data(), bytes.size());
}

}  // namespace kvtest
