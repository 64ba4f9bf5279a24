// Builds the image files of a pinyin dictionary from the rime data of luna pinyin (the
// dictionary weighted by the essay's counts, see tests/support/chinese/rime_data.h). Writes
// py.rom and an empty user image chs.usr into the output folder.
//
//   build_pinyin_dictionary [--rime DIR] --out DIR
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/chinese/rime_data.h"
#include "tests/support/chinese/user_dictionary_fixture.h"
#include "tests/support/dictionary/image_fixture.h"
#include "tools/image_file.h"

namespace {

// Room of the user image's word store: some thousands of learned words.
constexpr uint32_t kUserCapacity = 256 * 1024;

int usage() {
    std::cerr << "usage: build_pinyin_dictionary [--rime DIR] --out DIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string rime_dir, out_dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--rime") rime_dir = argv[i + 1];
        else if (flag == "--out") out_dir = argv[i + 1];
        else return usage();
    }
    if (out_dir.empty() || argc % 2 == 0) return usage();
    if (!rime_dir.empty()) setenv("KV_RIME_DATA", rime_dir.c_str(), 1);
    const std::string dir = kvtest::rime_data_dir();
    if (dir.empty()) {
        std::cerr << "no luna pinyin rime data (luna_pinyin.dict.yaml, essay.txt, "
                     "stroke.dict.yaml) in " << (rime_dir.empty() ? "the system's folder" : rime_dir)
                  << "\n";
        return 1;
    }

    const std::vector<uint8_t> rom = kvtest::build_chinese_image(kvtest::luna_pinyin_spec(dir)).bytes;
    std::vector<uint8_t> usr = kvtest::user_image(kvtest::store_part({}), kUserCapacity);
    const std::vector<uint8_t> header = kvtest::image_header("chs.usr", "5.008", "1.0");
    std::copy(header.begin(), header.end(), usr.begin());

    std::error_code error;
    std::filesystem::create_directories(out_dir, error);
    if (error) {
        std::cerr << "cannot make " << out_dir << ": " << error.message() << "\n";
        return 1;
    }
    if (!write_image_file(out_dir + "/py.rom", rom) || !write_image_file(out_dir + "/chs.usr", usr)) return 1;
    std::cout << "py.rom: " << rom.size() << " bytes; chs.usr: " << usr.size() << " bytes\n";
    return 0;
}
