/*
 * Builds a dictionary module in memory from an image plan and searches it through its function
 * table. The constructor pairs the main image with an empty user image and hands both to the
 * initialize function that build_ops supplied. first_page then searches through the handle's own
 * table, with one_letter_key turning each input code back into a letter.
 */
#include "support/chinese/opened_chinese_module.h"

#include <algorithm>

#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"

namespace kvtest {

namespace {

std::vector<uint8_t> empty_user_image(const char* name) {
    std::vector<uint8_t> usr = user_image(store_part({}), 4096);
    const std::vector<uint8_t> header = image_header(name, "5.008", "1.0");
    // Overwrites the start of the image in place, so its size and the store part behind the header
    // stay unchanged.
    std::copy(header.begin(), header.end(), usr.begin());
    return usr;
}

}  // namespace

// The code is itself the letter, so no context is needed and no key offers corrections or symbols.
int one_letter_key(uint32_t code, void*, key_letters* precise, key_letters* correction,
                   key_letters* symbols) {
    precise->count = 1;
    precise->letters[0] = static_cast<vqunicode_t>(code);
    correction->count = 0;
    symbols->count = 0;
    return 0;
}

std::vector<result_item> first_page(dictionary_handle* handle, const std::u16string& keys) {
    dictionary_input input = {};
    for (char16_t c : keys) {
        // Keys beyond the capacity of input_codes are dropped silently.
        if (input.input_codes_size >= VQ_MAX_INPUT_CODES) break;
        input.input_codes[input.input_codes_size++] = c;
    }
    input.key_callback = one_letter_key;
    input.request_size = 10;
    chinese_info info = {};
    input.chinese = &info;
    std::vector<result_item> items(10);
    result_page page = {};
    page.items = items.data();
    handle->ops.search(handle, &input, &page);
    items.resize(page.count);
    return items;
}

OpenedChineseModule::OpenedChineseModule(const ChineseImageSpec& plan, const char* user_name,
                                         void (*build_ops)(dictionary_ops*))
    : rom_(build_chinese_image(plan).bytes),
      rom_file_(memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()), VQ_MEMORY_HOST,
                              VQ_RomFile)),
      user_(RamStorage::kHeap, empty_user_image(user_name)) {
    user_.record()->role = VQ_UsrFile;
    build_ops(&ops_);
    dictionary_file* files[] = {&rom_file_, user_.record()};
    handle_ = ops_.initialize(files, 2);
    // first_page calls through handle->ops, so the handle needs its own copy of the table.
    if (handle_ != nullptr) handle_->ops = ops_;
}

OpenedChineseModule::~OpenedChineseModule() {
    if (handle_ != nullptr) ops_.deinitialize(handle_);
}

}  // namespace kvtest
