// The fixed files of the stroke image fuzzer and its seeder: a small pinyin image with strokes,
// an empty "bh.ram", and a fresh user image per run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/stroke_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace kvfuzz {

// The five strokes, "*", U+0060 and a code no stroke has.
inline uint32_t stroke_code_of(uint8_t b) {
    static const uint32_t codes[] = {0x31D0, 0x31D1, 0x31D3, 0x31CF, 0x31D5, '*', 0x60, 'a'};
    // Mostly strokes and separators; a bad code now and then.
    return codes[b % 8 == 7 && (b & 0x80) == 0 ? 0 : b % 8];
}

inline int no_letters(uint32_t, void*, key_letters* precise, key_letters* correction,
                      key_letters* other) {
    precise->count = correction->count = other->count = 0;
    return 0;
}

struct StrokeWorld {
    StrokeWorld() {
        kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
        auto path = [&](const char* s) { return kvtest::pinyin_path(plan.tokens, s); };
        plan.phrases = {{u"\u4E00\u4E8C", path("yi er"), 200}, {u"\u4E00", path("yi"), 150}};
        kvtest::Reading r{0, 0};
        kvtest::cut_pinyin_syllable(plan.tokens, "yi", &r);
        plan.readings[u'\u4E00'] = {r};
        kvtest::cut_pinyin_syllable(plan.tokens, "er", &r);
        plan.readings[u'\u4E8C'] = {r};
        plan.strokes[u'\u4E00'] = 0x3;
        plan.strokes[u'\u4E8C'] = 0x33;
        plan.strokes[u'\u5341'] = 0x53;
        plan.strokes[u'\u3007'] = 0xA;
        plan.strokes[u'\u9FB0'] = 0x3;
        rom = kvtest::build_chinese_image(plan).bytes;
        ram = kvtest::empty_stroke_ram();
        rom_file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()),
                                         VQ_MEMORY_HOST, VQ_RomFile);
        ram_file = kvtest::memory_record(ram.data(), static_cast<uint32_t>(ram.size()),
                                         VQ_MEMORY_HOST, VQ_RamFile);
    }
    std::vector<uint8_t> rom, ram;
    dictionary_file rom_file, ram_file;
};

// The file list of one run around a stroke image.
struct StrokeFiles {
    StrokeFiles(StrokeWorld* world, dictionary_file* stroke)
        : user(kvtest::RamStorage::kHeap,
               kvtest::with_image_header(kvtest::user_image(kvtest::store_part({}), 2048),
                                         "chs.usr", "5.008")) {
        user.record()->role = VQ_UsrFile;
        list[0] = stroke;
        list[1] = &world->ram_file;
        list[2] = &world->rom_file;
        list[3] = user.record();
    }
    kvtest::RamFile user;
    dictionary_file* list[4];
};

}  // namespace kvfuzz
