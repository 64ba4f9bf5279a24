// Field values inside a western RAM image, kept apart from the builder so that tools which only
// build images need nothing of the RAM image fixtures.
#include "dictionary/vq_ram.h"
#include "tests/support/dictionary/ram_image_fixture.h"
#include "tests/support/trie/trie_image_builder.h"

namespace kvtest {

std::vector<uint8_t> values_ram_image(const std::vector<uint8_t>& values,
                                      const std::string& language, uint32_t* out_part0) {
    const uint32_t step = VQ_RAM_GROWTH_STEP;
    const uint32_t capacity =
        static_cast<uint32_t>((values.size() + step - 1) / step * step) + step;
    std::vector<RamPartLayout> parts = {{values, capacity}, {{}, step}, {{}, step}, {{}, step}};
    std::vector<uint8_t> file = ram_image(parts, "w_" + language + ".ram");
    *out_part0 = VQ_RAM_BASE + read_ram_table(file).parts.at(0).offset;
    return file;
}

}  // namespace kvtest
