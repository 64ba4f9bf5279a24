#include "core/pipeline/image_check.h"

#include "interfaces/file.h"
#include "core/file_cache.h"
#include "dictionary/dictionary_api.h"
#include "dictionary/dictionary_records.h"

// Open mode of a file opened for the check alone.
static constexpr int kImageCheckOpenMode = 3;

bool check_image_file(FileCache* cache, const std::string& name, int file_type, int dict_type) {
    if (cache == nullptr) return false;
    keyvane::IFileBase* file = cache->open(name);
    bool acquired = false;
    if (file == nullptr) {
        cache->acquire(name, kImageCheckOpenMode, false);
        acquired = true;
        file = cache->open(name);
    }
    // A missing file is no image of another version; the language load reports it itself.
    if (file == nullptr) {
        if (acquired) cache->release(name);
        return true;
    }
    // Every file the host storage hands out is readable.
    keyvane::IReadFile* readable = static_cast<keyvane::IReadFile*>(file);
    dictionary_file record = {};
    record.storage_kind = VQ_STORAGE_STREAM;
    record.role = static_cast<uint32_t>(file_type);
    record.size = readable->size();
    record.data.file = readable;
    const bool passes = VQ_CheckImageMatch(static_cast<uint32_t>(dict_type), &record) != 0;
    if (acquired) cache->release(name);
    return passes;
}
