// Kill-safe write-back of a writable image held in memory. The host storage can neither rename
// nor truncate, so an image is never written over its only good copy: a recovery copy (the
// image behind a small header of its own, in the file "<name>.bak") is written and read back
// first, then the image is written in place, then the copy is marked as applied. An open that
// finds a good copy not yet applied writes it over the image before anyone reads it, so the image
// holds either the last saved version or the one before, never half of each.
#pragma once

#include <cstdint>
#include <string>

namespace keyvane {
class IReadWriteFile;
class IStorage;
}  // namespace keyvane

namespace image_recovery {

// A checksum of an image's bytes (also the one its copy carries).
uint32_t checksum(const uint8_t* data, uint32_t size);

// The name of an image's recovery copy.
std::string copy_name(const std::string& image_name);

// Writes data (size bytes) back into file, the open image of that name. False when any write,
// flush or check failed; the image in memory is the caller's and stays as it is. A failed copy
// leaves the image in place untouched.
bool write_back(keyvane::IStorage* storage, const std::string& image_name,
                keyvane::IReadWriteFile* file, const uint8_t* data, uint32_t size);

// Before an image is read: when its recovery copy is good but not marked as applied, writes it
// over the image. False when a restore was needed and failed.
bool restore(keyvane::IStorage* storage, const std::string& image_name,
             keyvane::IReadWriteFile* file);

}  // namespace image_recovery
