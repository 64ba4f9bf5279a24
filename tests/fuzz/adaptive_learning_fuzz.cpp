// Sets a learning store up over key and follower parts of arbitrary bytes and learns and searches
// as the input says. A damaged store may refuse, but one learn never grows the image by more
// than a few growth steps, and a search never offers more followers than the pool can name.
#include <vector>

#include "dictionary/adaptive_learning.h"
#include "dictionary/vq_ram.h"
#include "fuzz/fuzz_input.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

struct Setup {
    uint32_t K, V, limit;
};
// The modules' setups, and small widths that make full pools and long lists easy to reach.
const Setup kSetups[] = {
    {30, 21, 50}, {20, 21, 0x7fffffff}, {18, 18, 0x7fffffff}, {10, 3, 50}, {4, 5, 3}};

struct Offers {
    uint32_t count = 0;
    uint8_t answer = 0;
    static int offer(void* context, uint32_t) {
        Offers* self = static_cast<Offers*>(context);
        ++self->count;
        switch ((self->answer + self->count) % 4) {
            case 0:
                return -2;
            case 1:
                return 0;
            default:
                return 1;
        }
    }
};

int32_t word_id(kvfuzz::FuzzInput& in) {
    const uint8_t kind = in.byte();
    if (kind < 16) return -1;
    if (kind < 32) return static_cast<int32_t>(in.u32());
    return kind % 24;  // a few ids, so that contexts and followers repeat
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvfuzz::FuzzInput in(data, size);
    const Setup setup = kSetups[in.byte() % 5];
    const size_t key_size = in.u32() % 32768;
    const size_t follower_size = in.u32() % 8192;
    std::vector<uint8_t> key_part = in.bytes(key_size);
    std::vector<uint8_t> follower_part = in.bytes(follower_size);
    const std::vector<uint8_t> image =
        kvtest::ram_image({{{}, 0},
                           {{}, 0},
                           {key_part, static_cast<uint32_t>(key_part.size())},
                           {follower_part, static_cast<uint32_t>(follower_part.size())}});

    kvtest::RamFile file(kvtest::RamStorage::kHeap, image);
    vq_ram* ram = vq_ram_init_by_img(file.record());
    if (ram == nullptr) return 0;
    adaptive_learning_store store = {};
    if (nerith_adaptive_learning_setup(&store, ram, 2, 3, setup.K, setup.V, setup.limit) != 0) {
        vq_ram_deinit(ram);
        return 0;
    }
    const uint32_t growth_bound = 4 * VQ_RAM_GROWTH_STEP + store.A + store.F;
    for (int step = 0; step < 24 && in.left() > 0; ++step) {
        const uint8_t op = in.byte();
        const int32_t first = word_id(in);
        const int32_t second = word_id(in);
        if (op & 1) {
            const size_t before = file.contents().size();
            nerith_adaptive_learning_learn(&store, first, second, word_id(in));
            if (file.contents().size() > before + growth_bound) __builtin_trap();
        } else {
            Offers offers;
            offers.answer = op;
            const int max = op % 40;
            nerith_adaptive_learning_search(&store, first, second, max, (op >> 1) & 1,
                                            Offers::offer, &offers);
            if (offers.count > 2 * ((1u << setup.V) - 1)) __builtin_trap();
        }
    }
    vq_ram_deinit(ram);
    return 0;
}
