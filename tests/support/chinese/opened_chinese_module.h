// A Chinese module opened over a built main image and an empty user image, for the tests and
// benchmarks that type real words into it key by key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/dictionary/ram_image_fixture.h"

namespace kvtest {

// Each input code is its own letter, with no corrections or symbols.
int one_letter_key(uint32_t code, void* context, key_letters* precise, key_letters* correction,
                   key_letters* symbols);

// The first page of ten of the keys typed one letter a key, with an empty Chinese record.
std::vector<result_item> first_page(dictionary_handle* handle, const std::u16string& keys);

class OpenedChineseModule {
public:
    // user_name is the user image's header name ("chs.usr" or "cht.usr"); build_ops fills the
    // module's operations (ncd_build_ops, ncps_build_ops).
    OpenedChineseModule(const ChineseImageSpec& plan, const char* user_name,
                        void (*build_ops)(dictionary_ops*));
    ~OpenedChineseModule();
    OpenedChineseModule(const OpenedChineseModule&) = delete;
    OpenedChineseModule& operator=(const OpenedChineseModule&) = delete;

    // Null when the module refused the files.
    dictionary_handle* handle() const { return handle_; }
    const dictionary_ops& ops() const { return ops_; }

private:
    std::vector<uint8_t> rom_;
    dictionary_file rom_file_ = {};
    RamFile user_;
    dictionary_ops ops_ = {};
    dictionary_handle* handle_ = nullptr;
};

}  // namespace kvtest
