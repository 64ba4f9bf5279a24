/*
 * Keeps one record per file name in a map and hands the same pointer to each engine that asks for
 * it. A new record is filled as a stream, a heap copy, a buffer loaded by the host or a mapping,
 * and that choice later decides how it is written back and freed. When the last holder leaves, the
 * record is written back and then freed; if the write fails, the entry stays with a count of 0
 * until a later save succeeds, a new holder takes it or the registry is destroyed. The
 * environment's file cache and storage are used throughout, destruction included.
 */
#include "core/dictionary/dictionary_file_registry.h"

#include "interfaces/file.h"
#include "interfaces/storage.h"
#include "core/change_flags.h"
#include "core/dictionary/image_recovery.h"
#include "core/environment.h"
#include "core/file_cache.h"
#include "core/script_api/i_language_config.h"
#include "dictionary/dictionary_records.h"
#include "dictionary/nerith_memory.h"

// Load modes of a file of the set.
static constexpr int kLoadStream = 1;
static constexpr int kLoadMemory = 2;
static constexpr int kLoadByHost = 3;
static constexpr int kLoadMapped = 4;
// Tested against a file's open mode. Mode 3 contains this bit (3 & 2 is 2), so a file reopened for
// a retry counts as writable, while mode 1 does not (1 & 2 is 0).
static constexpr int kWriteBit = 2;
// Open mode of a file the registry opens for a late write-back.
static constexpr int kRetryOpenMode = 3;

// Gives null both for no file and for a file opened without the write bit. The downcast relies on
// that bit, so callers must come through here before they write.
static keyvane::IReadWriteFile* writable(keyvane::IFileBase* file) {
    if (file == nullptr || (file->get_open_mode() & kWriteBit) == 0) return nullptr;
    return static_cast<keyvane::IReadWriteFile*>(file);
}

DictionaryFileRegistry::~DictionaryFileRegistry() {
    // Images whose last write-back failed get one more chance before they are lost.
    for (auto& entry : entries_) {
        if (entry.second.record == nullptr) continue;
        // The result is ignored because the record is freed next either way. Reference counts are
        // not looked at either, so engines must have dropped their records by now.
        write_back(entry.first, entry.second);
        free_record(entry.first, entry.second.record);
    }
    entries_.clear();
}

int DictionaryFileRegistry::use_count(const std::string& name) const {
    auto it = entries_.find(name);
    return it != entries_.end() ? it->second.reference_count : 0;
}

dictionary_file* DictionaryFileRegistry::acquire(const FileSpec& plan) {
    auto found = entries_.find(plan.file_name);
    if (found != entries_.end()) {
        // A known name gets the existing record, and the load mode and type of the new plan are
        // not applied. An entry kept for a retry goes from 0 to 1 holders here, and clearing the
        // flag stops save() from freeing it under its new holder.
        ++found->second.reference_count;
        found->second.write_failed = false;
        return found->second.record;
    }
    Environment& env = *environment_;
    FileCache* cache = env.file_cache;
    dictionary_file* record = nullptr;
    const uint32_t role = static_cast<uint32_t>(plan.file_type);

    if (plan.load_mode == kLoadStream || plan.load_mode == kLoadMemory ||
        plan.load_mode == kLoadMapped) {
        keyvane::IFileBase* opened = cache != nullptr ? cache->open(plan.file_name) : nullptr;
        if (opened == nullptr) return nullptr;
        // Every file the host storage hands out is readable.
        auto* file = static_cast<keyvane::IReadFile*>(opened);
        // A save cut short leaves its recovery copy to be put back before anything reads.
        if (keyvane::IReadWriteFile* target = writable(opened)) {
            image_recovery::restore(env.storage, plan.file_name, target);
        }
        record = new dictionary_file{};
        record->role = role;
        if (plan.load_mode == kLoadStream) {
            record->storage_kind = VQ_STORAGE_STREAM;
            record->size = file->size();
            record->data.file = file;
        } else if (plan.load_mode == kLoadMemory) {
            // The handle comes from the cache and may have been moved, so the copy starts from an
            // explicit position.
            file->seek(0, keyvane::IReadFile::kBegin);
            const uint32_t size = file->size();
            uint8_t* bytes = size > 0 ? static_cast<uint8_t*>(nerith_malloc(size)) : nullptr;
            // An empty file leaves bytes null and so fails like a short read: a heap image has at
            // least one byte.
            if (bytes == nullptr || file->read(bytes, size) != static_cast<int>(size)) {
                nerith_free(bytes);
                delete record;
                return nullptr;
            }
            record->storage_kind = VQ_STORAGE_MEMORY;
            record->size = size;
            record->data.bytes = bytes;
            record->memory_kind = VQ_MEMORY_HEAP;
        } else {
            void* mapped = file->mmap();
            if (mapped == nullptr) {
                delete record;
                return nullptr;
            }
            record->storage_kind = VQ_STORAGE_MEMORY;
            record->size = file->size();
            record->data.bytes = static_cast<uint8_t*>(mapped);
            record->memory_kind = VQ_MEMORY_MAPPED;
            // Null when the file is open for reading only, so the record itself shows whether the
            // mapping has a writable file behind it.
            record->mapping = writable(opened);
        }
    } else if (plan.load_mode == kLoadByHost) {
        char* data = nullptr;
        // Without a storage the size becomes -1, which the check below turns into a failed load.
        const int size =
            env.storage != nullptr ? env.storage->load_file(plan.file_name, &data) : -1;
        if (data == nullptr || size <= 0) return nullptr;
        record = new dictionary_file{};
        record->storage_kind = VQ_STORAGE_MEMORY;
        record->role = role;
        record->size = static_cast<uint32_t>(size);
        record->data.bytes = reinterpret_cast<uint8_t*>(data);
        record->memory_kind = VQ_MEMORY_HOST;
    }
    Entry entry{1, record, false, 0, 0};
    // Only heap images need a baseline, since write_back compares them with it to skip unchanged
    // ones; streams are flushed and mappings synced without a comparison. The null test covers a
    // load mode outside 1 to 4.
    if (record != nullptr && record->storage_kind == VQ_STORAGE_MEMORY &&
        record->memory_kind == VQ_MEMORY_HEAP) {
        entry.saved_size = record->size;
        entry.saved_checksum = image_recovery::checksum(record->data.bytes, record->size);
    }
    entries_[plan.file_name] = entry;
    return record;
}

bool DictionaryFileRegistry::write_back(const std::string& name, Entry& entry) {
    FileCache* cache = environment_->file_cache;
    dictionary_file* record = entry.record;
    if (cache == nullptr || record == nullptr) return true;
    uint32_t sum = 0;
    const bool heap =
        record->storage_kind == VQ_STORAGE_MEMORY && record->memory_kind == VQ_MEMORY_HEAP;
    // The comparison comes before the file is opened, so an unchanged image costs one checksum and
    // no file access. Size and checksum must both match.
    if (heap) {
        sum = image_recovery::checksum(record->data.bytes, record->size);
        if (sum == entry.saved_checksum && record->size == entry.saved_size) return true;
    }
    bool acquired = false;
    keyvane::IFileBase* opened = open_file(name, &acquired);
    // Null has two causes that are told apart below: a file that is open but read-only counts as
    // success, while no file at all is a failure for a changed heap image.
    keyvane::IReadWriteFile* file = writable(opened);
    bool ok = true;
    if (file != nullptr) {
        if (record->storage_kind == VQ_STORAGE_STREAM) {
            ok = file->flush();
        } else if (heap) {
            ok = image_recovery::write_back(environment_->storage, name, file, record->data.bytes,
                                            record->size);
            // The baseline moves only after a successful write. After a failure the image still
            // differs from it, so the next attempt writes again.
            if (ok) {
                entry.saved_size = record->size;
                entry.saved_checksum = sum;
            }
        } else if (record->memory_kind == VQ_MEMORY_MAPPED) {
            // The mapping is the file: syncing it is the write-back.
            ok = file->msync(record->data.bytes);
        }
    } else if (heap && opened == nullptr) {
        // A changed image whose file is gone cannot be saved.
        ok = false;
    }
    if (acquired) cache->release(name);
    return ok;
}

// When the flag comes back true, the caller owes the cache one release, even if the returned file
// is null.
keyvane::IFileBase* DictionaryFileRegistry::open_file(const std::string& name, bool* out_acquired) {
    FileCache* cache = environment_->file_cache;
    *out_acquired = false;
    if (cache == nullptr) return nullptr;
    keyvane::IFileBase* file = cache->open(name);
    if (file != nullptr) return file;
    // The language let its files go first (a reinstall, an image kept for a retry): the cache
    // still holds the file among its kept ones, or opens it again.
    cache->acquire(name, kRetryOpenMode, false);
    *out_acquired = true;
    return cache->open(name);
}

void DictionaryFileRegistry::free_record(const std::string& name, dictionary_file* record) {
    FileCache* cache = environment_->file_cache;
    // The engine registered these two roles in the cache itself, and the entry left with the
    // record is given back here.
    if (record->role == VQ_CellFile || record->role == VQ_SchemeTextFile) {
        if (cache != nullptr) cache->release(name);
    }
    if (record->storage_kind == VQ_STORAGE_MEMORY) {
        if (record->memory_kind == VQ_MEMORY_HOST) {
            if (environment_->storage != nullptr) environment_->storage->release_file(name);
        } else if (record->memory_kind == VQ_MEMORY_MAPPED) {
            // The mapping is undone through its file, which the cache may no longer hold, hence
            // the temporary acquire.
            bool acquired = false;
            keyvane::IFileBase* file = open_file(name, &acquired);
            if (file != nullptr) static_cast<keyvane::IReadFile*>(file)->munmap(record->data.bytes);
            if (acquired) cache->release(name);
        } else if (record->memory_kind == VQ_MEMORY_HEAP) {
            // Pairs with the nerith_malloc in acquire.
            nerith_free(record->data.bytes);
        }
    }
    delete record;
}

void DictionaryFileRegistry::release(dictionary_file* record) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        Entry& entry = it->second;
        // Records do not know their names, so the entry is found by pointer. Entries with a count
        // of 0 are waiting for a retry and have no holder to release.
        if (entry.record != record || entry.reference_count <= 0) continue;
        if (--entry.reference_count > 0) return;
        if (record != nullptr && !write_back(it->first, entry)) {
            // Kept in memory: the next save point or a new holder tries again.
            entry.write_failed = true;
            report_failures(it->first + " ");
            return;
        }
        if (record != nullptr) free_record(it->first, record);
        entries_.erase(it);
        return;
    }
}

// One failing file does not stop the others; the failed names are collected and reported together.
bool DictionaryFileRegistry::save() {
    std::string failed;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        if (entry.record == nullptr || write_back(it->first, entry)) {
            // The flag marks an entry without holders, so once its image is written nothing needs
            // the record. Entries in use have the flag clear and stay in the map.
            if (entry.write_failed) {
                if (entry.record != nullptr) free_record(it->first, entry.record);
                // erase returns the following entry, so the increment at the end of the loop must
                // be skipped.
                it = entries_.erase(it);
                continue;
            }
        } else {
            failed += it->first;
            failed += ' ';
        }
        ++it;
    }
    report_failures(failed);
    return failed.empty();
}

void DictionaryFileRegistry::report_failures(const std::string& names) {
    if (names.empty()) return;
    environment_->set_changed(kChangedError);
    environment_->set_error(kErrorSave, 0, names, error_text::kBackgroundLanguages);
}
