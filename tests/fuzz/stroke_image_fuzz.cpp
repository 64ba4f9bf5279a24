// The stroke dictionary over a stroke image of arbitrary bytes behind a good header, with a
// small pinyin image inside: opened, searched with typed strokes, paged, and asked for
// association. The input: a code count, the codes, options, page sizes, then the image data.
#include <cstdint>
#include <vector>

#include "dictionary/chinese/nbd_module.h"
#include "fuzz_input.h"
#include "stroke_image_world.h"
#include "support/dictionary/image_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvfuzz::StrokeWorld world;
    kvfuzz::FuzzInput in(data, size);
    dictionary_input input = {};
    input.input_codes_size = in.byte() % 70;  // beyond 63 is refused
    for (uint32_t i = 0; i < input.input_codes_size && i < VQ_MAX_INPUT_CODES; ++i) {
        input.input_codes[i] = kvfuzz::stroke_code_of(in.byte());
    }
    input.options = in.byte();
    input.request_size = in.byte() % 41;
    const uint32_t next_size = in.byte() % 41;
    input.history.history_size = in.byte() % 2;
    input.history.history_items[0].word[0] = 0x4E00;
    input.key_callback = kvfuzz::no_letters;

    std::vector<uint8_t> image = kvtest::image_header("bh.rom", "5.008", "1.0");
    std::vector<uint8_t> rest = in.rest();
    image.insert(image.end(), rest.begin(), rest.end());
    dictionary_file stroke = kvtest::memory_record(
        image.data(), static_cast<uint32_t>(image.size()), VQ_MEMORY_HOST, VQ_RomFile);
    kvfuzz::StrokeFiles files(&world, &stroke);
    dictionary_handle* handle = nbd_init(files.list, 4);
    if (handle == nullptr) return 0;
    std::vector<result_item> items(40);
    result_page page = {};
    page.items = items.data();
    nbd_search(handle, &input, &page);
    nbd_retrieve_next_page(handle, next_size, &page);
    nbd_retrieve_next_page(handle, next_size, &page);
    nbd_search_association(handle, &input.history, next_size, &page);
    nbd_retrieve_next_page(handle, next_size, &page);
    nbd_deinit(handle);
    return 0;
}
