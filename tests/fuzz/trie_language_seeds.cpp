// Writes the seed corpus of the Korean/Hindi/code-table fuzzer: the files of a small Hindi
// dictionary from the test builder, as the Hindi and the transliteration type, and a small
// Wubi table over a pinyin image, a user dictionary and a cell.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/trie/code_table_builder.h"
#include "support/trie/hindi_dictionary_builder.h"

namespace {

// Low byte first: 0x0102 becomes 02 01 00 00, which the fuzzer copies straight into a uint32_t on
// a little-endian host.
void put_u32(std::vector<uint8_t>& out, size_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The usr part has no size field and must come last, because the fuzzer takes whatever remains
// after rom and ram as usr.
std::vector<uint8_t> pack(uint8_t type, const kvtest::HindiFiles& files) {
    std::vector<uint8_t> out = {type};
    put_u32(out, files.rom.size());
    put_u32(out, files.ram.size());
    out.insert(out.end(), files.rom.begin(), files.rom.end());
    out.insert(out.end(), files.ram.begin(), files.ram.end());
    out.insert(out.end(), files.usr.begin(), files.usr.end());
    return out;
}

// The role is an index the fuzzer maps to a file role: 0 rom, 1 user dictionary, 2 cell.
std::vector<uint8_t> store_record(uint8_t role, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out = {role};
    put_u32(out, bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// A user dictionary or cell file ("chs.usr", "chs.007") of two-character lemmas.
std::vector<uint8_t> store_file(const char* name, const std::vector<kvtest::LemmaSpec>& lemmas) {
    std::vector<uint8_t> bytes = kvtest::user_image(kvtest::store_part(lemmas), 1024);
    const std::vector<uint8_t> header = kvtest::image_header(name, "5.008", "1.0");
    // Overwrites the start of the image in place, so the image must be at least as long as the
    // header.
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

std::vector<uint8_t> wubi_seed() {
    kvtest::ChineseImageSpec plan = kvtest::pinyin_spec({"ni", "wo", "zu"});
    std::vector<uint8_t> codes;
    // Two codes per syllable, eight in total: the first four spell "ni wo" for the user word, the
    // last four "ni zu" for the cell word. They are cut with the same tokens the pinyin image is
    // built from, so the files agree.
    for (const char* syllable : {"ni", "wo", "ni", "zu"}) {
        kvtest::Reading r{0, 0};
        kvtest::cut_pinyin_syllable(plan.tokens, syllable, &r);
        codes.push_back(r.first);
        codes.push_back(r.second);
    }
    plan.phrases = {{u"\u4F60", kvtest::pinyin_path(plan.tokens, "ni"), 150}};
    const std::vector<uint8_t> pinyin = kvtest::build_chinese_image(plan).bytes;
    const kvtest::CodeTableFiles table = kvtest::build_code_table_files(
        "wb", {{"q", u"\u6211", 200}, {"wq", u"\u4F60", 100}, {"wqtq", u"\u4F60\u79DF", 100}},
        {{u'\u6211', "trnt"}, {u'\u4F60', "wqiy"}, {u'\u79DF', "tegg"}});
    std::vector<uint8_t> out = {1};
    put_u32(out, table.rom.size());
    put_u32(out, table.ram.size());
    out.insert(out.end(), table.rom.begin(), table.rom.end());
    out.insert(out.end(), table.ram.begin(), table.ram.end());
    for (const std::vector<uint8_t>& record :
         {store_record(0, pinyin),
          store_record(
              1, store_file("chs.usr", {{u"\u4F60\u6211", {codes.begin(), codes.begin() + 4}}})),
          store_record(
              2, store_file("chs.007", {{u"\u4F60\u79DF", {codes.begin() + 4, codes.end()}}}))}) {
        out.insert(out.end(), record.begin(), record.end());
    }
    // The last byte, 22, gives 1 + 22 % 4 = 3 letters, read backwards: 'a' + 22 is w, 'a' + 16 is
    // q, 'a' + 19 is t. Its top bit is clear, so the first letter is not replaced by z.
    for (uint8_t letter : {19, 16, 22}) out.push_back(letter);  // typed from the end: "wqt"
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const kvtest::HindiFiles files = kvtest::build_hindi_files(
        {{u"\u0915", 3}, {u"\u0915\u0916", 5}}, {{u"\u0915\u094D\u0915", 2}});
    // No letters are appended to the Hindi seeds, so their typed input comes from the last bytes
    // of the packed files.
    kvfuzz::write_seed(argv[1], "hindi", pack(2, files));
    kvfuzz::write_seed(argv[1], "translit", pack(3, files));
    kvfuzz::write_seed(argv[1], "wubi", wubi_seed());
    return 0;
}
