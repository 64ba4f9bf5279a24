// The zhuyin dictionary: opening over "zy.rom" and "cht" images, bopomofo search and paging with
// its tone flags, user words, import and export.
#include "dictionary/chinese/ncd_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/dictionary_api.h"
#include "dictionary/dictionary_modules.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::RamFile;
using kvtest::RamStorage;
using kvtest::text_of;
using U16 = std::u16string;

// Each input code is one bopomofo letter (or tone mark), its own precise letter. Readings are
// toned: the keys are typed with their tone marks.
int key_callback(uint32_t code, void*, key_letters* precise, key_letters* correction,
                 key_letters*) {
    // No correction letters are offered, so a word can be found only through the letters actually
    // typed.
    precise->count = 1;
    precise->letters[0] = static_cast<vqunicode_t>(code);
    correction->count = 0;
    return 0;
}

// Low byte first and without a byte order mark: U+3107 becomes 07 31. This is the form the import
// test feeds to the dictionary.
std::vector<uint8_t> utf16le(const U16& text) {
    std::vector<uint8_t> bytes;
    for (char16_t u : text) {
        bytes.push_back(static_cast<uint8_t>(u));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes;
}

// The reverse of utf16le. The bound i + 1 < size keeps the read inside the buffer and drops an odd
// last byte.
U16 text_of_bytes(const std::vector<uint8_t>& bytes) {
    U16 out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        out += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    }
    return out;
}

// The image, the item buffer and the page are members, so what type() filled in, such as tone
// flags and spellings, can still be read after it returns. The next call to type() overwrites
// them.
class NcpsModuleTest : public ::testing::Test {
protected:
    // Builds a small image with three toned syllables and five phrases over them. No phrase joins
    // 媽 with 你 or puts 好 before 你, which leaves 媽你 and 好你 free to serve as user words.
    void SetUp() override {
        spec_ = kvtest::zhuyin_spec({"ㄇㄚˉ", "ㄋㄧˇ", "ㄏㄠˇ"});
        auto path = [&](const char* s) { return kvtest::zhuyin_path(spec_.tokens, s); };
        spec_.phrases = {
            {u"媽", path("ㄇㄚˉ"), 200},          {u"媽媽", path("ㄇㄚˉ ㄇㄚˉ"), 220},
            {u"你", path("ㄋㄧˇ"), 200},          {u"好", path("ㄏㄠˇ"), 180},
            {u"你好", path("ㄋㄧˇ ㄏㄠˇ"), 230},
        };
        const std::map<U16, int> numbers = kvtest::zhuyin_token_numbers(spec_.tokens);
        const std::pair<char16_t, const char*> readings[] = {
            {u'媽', "ㄇㄚˉ"}, {u'你', "ㄋㄧˇ"}, {u'好', "ㄏㄠˇ"}};
        // Each character gets exactly one reading, cut from its syllable into a pair of token
        // numbers; a syllable that cannot be cut fails the test here and not later in a search.
        for (const auto& [c, syllable] : readings) {
            kvtest::Reading r{0, 0};
            EXPECT_TRUE(kvtest::cut_zhuyin_syllable(numbers, kvtest::utf16(syllable), &r));
            spec_.readings[c] = {r};
        }
        rom_ = kvtest::build_chinese_image(spec_).bytes;
        // The record points into rom_, so rom_ must not be resized or destroyed while a handle
        // opened over it is in use.
        rom_file_ = kvtest::memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()),
                                          VQ_MEMORY_HOST, VQ_RomFile);
    }

    // The header is written over the start of a ready-made empty user image. The name is the only
    // thing a caller can vary, which lets a test compare "chs.usr" with "cht.usr" over the same
    // contents.
    std::unique_ptr<RamFile> user_file(const std::string& name = "cht.usr") {
        std::vector<uint8_t> bytes = kvtest::user_image(kvtest::store_part({}), 4096);
        const std::vector<uint8_t> header = kvtest::image_header(name, "5.008", "1.0");
        std::copy(header.begin(), header.end(), bytes.begin());
        auto file = std::make_unique<RamFile>(RamStorage::kHeap, bytes);
        file->record()->role = VQ_UsrFile;
        return file;
    }

    // Opens through the module table, as the engine does.
    dictionary_handle* open(std::vector<dictionary_file*> files) {
        return vq_open_dictionary(vq_find_module(VQ_DICTIONARY_TYPE_ZHUYIN), files.data(),
                                  static_cast<uint32_t>(files.size()));
    }

    // Types the bopomofo (one key each) and reads the first page.
    std::vector<U16> type(dictionary_handle* handle, const U16& keys, uint16_t request = 10,
                          const U16& filter = u"", std::vector<result_item>* out = nullptr) {
        // Both the input and chinese_ start from zero on each call, so a filter from an earlier
        // call cannot leak into this one.
        dictionary_input input = {};
        for (char16_t c : keys) input.input_codes[input.input_codes_size++] = c;
        input.key_callback = key_callback;
        input.request_size = request;
        chinese_ = {};
        // Stops one unit short of VQ_FILTER_SIZE; together with the zeroing above this keeps the
        // filter terminated however long the argument is.
        for (size_t i = 0; i < filter.size() && i + 1 < VQ_FILTER_SIZE; ++i) {
            chinese_.filter[i] = filter[i];
        }
        input.chinese = &chinese_;
        // The page writes through a bare pointer, so the buffer must have room for as many items
        // as are requested.
        items_.assign(request, result_item{});
        page_ = {};
        page_.items = items_.data();
        page_.spelling_list = &spellings_;
        EXPECT_EQ(VQ_SearchDictionary(handle, &input, &page_), 0);
        std::vector<U16> words;
        for (int i = 0; i < page_.count; ++i) words.push_back(text_of(items_[i].item.word));
        // Copies only the items the page filled, so the caller's list has no blank entries and
        // survives the next search.
        if (out != nullptr) out->assign(items_.begin(), items_.begin() + page_.count);
        return words;
    }

    kvtest::ChineseImageSpec spec_;
    std::vector<uint8_t> rom_;
    dictionary_file rom_file_ = {};
    chinese_info chinese_ = {};
    std::vector<result_item> items_;
    result_page page_ = {};
    filter_spelling_list spellings_ = {};
};

TEST_F(NcpsModuleTest, OpensOverTheZhuyinImageOnly) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->dictionary_type, VQ_DICTIONARY_TYPE_ZHUYIN);
    EXPECT_EQ(handle->ops.get_dictionary_version(handle), 38310);
    // Five characters of "5.008" and the terminating zero fill the buffer exactly.
    char version[6];
    EXPECT_EQ(handle->ops.get_support_struct_version(4, version), 0);
    EXPECT_STREQ(version, "5.008");
    EXPECT_EQ(VQ_DeinitializeDictionary(handle), 0);

    // A text file fails the image check (the pinyin module would read it as its scheme).
    std::string scheme = "zeroshengmu=o\n";
    std::vector<uint8_t> text(scheme.begin(), scheme.end());
    dictionary_file text_file = kvtest::memory_record(
        text.data(), static_cast<uint32_t>(text.size()), VQ_MEMORY_HOST, VQ_SchemeTextFile);
    // The ROM image on its own was accepted above, so one unsuitable file makes the whole open
    // fail.
    EXPECT_EQ(open({&rom_file_, &text_file}), nullptr);
    // A pinyin image is not a zhuyin one.
    std::vector<uint8_t> pinyin = rom_;
    const std::vector<uint8_t> header = kvtest::image_header("py.rom", "5.008", "1.0");
    // Only the header is replaced and the zhuyin contents stay, so the refusal can come from
    // nothing but the header.
    std::copy(header.begin(), header.end(), pinyin.begin());
    dictionary_file pinyin_file = kvtest::memory_record(
        pinyin.data(), static_cast<uint32_t>(pinyin.size()), VQ_MEMORY_HOST, VQ_RomFile);
    EXPECT_EQ(open({&pinyin_file}), nullptr);
}

TEST_F(NcpsModuleTest, OnlyATraditionalUserImageIsTaken) {
    std::unique_ptr<RamFile> simplified = user_file("chs.usr");
    dictionary_handle* handle = open({&rom_file_, simplified->record()});
    ASSERT_NE(handle, nullptr);
    candidate_item item = kvtest::make_item(u"媽你");
    // A "chs.usr" image does not stop the dictionary from opening, but it gives no user store to
    // write to, so the add fails. The same item goes in below once the header says "cht.usr".
    EXPECT_EQ(VQ_AddWordToDictionary(handle, &item, nullptr), -1);
    VQ_DeinitializeDictionary(handle);

    std::unique_ptr<RamFile> traditional = user_file();
    handle = open({&rom_file_, traditional->record()});
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(VQ_AddWordToDictionary(handle, &item, nullptr), 0);
    EXPECT_EQ(VQ_IsUserDefinedWord(handle, &item), 1);
    VQ_DeinitializeDictionary(handle);
}

TEST_F(NcpsModuleTest, NoSecondaryDictionaryAndNoGestures) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    // A blank handle with nothing but its type set is enough, since both calls are expected to
    // refuse it.
    dictionary_handle western = {};
    western.dictionary_type = VQ_DICTIONARY_TYPE_WESTERN;
    EXPECT_EQ(VQ_AttachSecondaryDictionary(handle, &western), -1);
    EXPECT_EQ(VQ_DetachSecondaryDictionary(handle, &western), -1);
    // A null entry in the table means the dictionary has no such operation. Setting a priority, in
    // contrast, is accepted and returns 0.
    EXPECT_EQ(handle->ops.curve_search, nullptr);
    EXPECT_EQ(VQ_SetSubdictionaryPriority(handle, -1, 7), 0);
    VQ_DeinitializeDictionary(handle);
}

TEST_F(NcpsModuleTest, TypedBopomofoShowsItsWordsFirst) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    const std::pair<U16, U16> cases[] = {
        {u"ㄇㄚˉ", u"媽"}, {u"ㄇㄚˉㄇㄚˉ", u"媽媽"}, {u"ㄋㄧˇㄏㄠˇ", u"你好"}};
    for (const auto& [keys, first] : cases) {
        std::vector<result_item> items;
        std::vector<U16> words = type(handle, keys, 10, u"", &items);
        ASSERT_FALSE(words.empty()) << kvtest::utf8(keys);
        EXPECT_EQ(words[0], first) << kvtest::utf8(keys);
        EXPECT_EQ(items[0].source, handle);
        // The low 16 bits of the tag tell where a word comes from: 2 for a phrase of the image as
        // here, 1 for the guess and 3 for a user word in the tests below.
        EXPECT_EQ(items[0].item.tag & 0xFFFF, 2u);
        // The evidence spells the syllables in bopomofo, one key per letter.
        EXPECT_EQ(items[0].evidence[0], keys[0]);
        // Tone marks count as keys: ㄇㄚˉ has three units of evidence and ㄋㄧˇㄏㄠˇ has six.
        EXPECT_EQ(items[0].evidence_count, keys.size());
    }
    // A Latin letter in the filter turns the search off: zhuyin has no western words.
    EXPECT_TRUE(type(handle, u"ㄇㄚˉ", 10, u"m").empty());
    // A bopomofo filter equal to the first syllable keeps the search on and leaves the
    // two-syllable phrase in front.
    const std::vector<U16> filtered = type(handle, u"ㄇㄚˉㄇㄚˉ", 10, u"ㄇㄚˉ");
    ASSERT_FALSE(filtered.empty());
    EXPECT_EQ(filtered.front(), u"媽媽");
    VQ_DeinitializeDictionary(handle);
}

// Which of the five marks (U+02C9, U+02CA, U+02C7, U+02CB, U+02D9) may follow one initial.
TEST_F(NcpsModuleTest, ToneFlagsTellWhichMarksMayFollow) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    const std::pair<U16, std::vector<uint32_t>> cases[] = {
        {u"\u3105", {0, 0, 0, 0, 0}},  // no toned tokens among 1..14
        {u"\u3113", {1, 1, 1, 1, 0}},  // the four toned forms of U+3113
    };
    for (const auto& [keys, flags] : cases) {
        // The returned words are of no interest here; the call is made for the flags it leaves in
        // page_.
        type(handle, keys);
        EXPECT_EQ(std::vector<uint32_t>(page_.tone_flags, page_.tone_flags + 5), flags)
            << kvtest::utf8(keys);
    }
    VQ_DeinitializeDictionary(handle);
}

TEST_F(NcpsModuleTest, SpellingListComesFromTheSyllableRecords) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    type(handle, u"ㄇㄚˉㄇㄚˉ");
    // Two equal syllables were typed, yet the list has a single entry.
    ASSERT_EQ(spellings_.count, 1);
    EXPECT_EQ(text_of(spellings_.entries[0].spelling), u"ㄇㄚˉ");
    EXPECT_EQ(spellings_.entries[0].exact, 1);
    // A filter is the single entry.
    type(handle, u"ㄋㄧˇㄏㄠˇ", 10, u"ㄋㄧˇ");
    ASSERT_EQ(spellings_.count, 1);
    EXPECT_EQ(text_of(spellings_.entries[0].spelling), u"ㄋㄧˇ");
    VQ_DeinitializeDictionary(handle);
}

// A guess of three or more characters is followed by its own first phrase; a shorter one not.
TEST_F(NcpsModuleTest, LongGuessLiftsItsOwnPhrase) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    // Reaches into the module's own state, because the page alone does not show whether the next
    // phrase was lifted or just happened to rank first.
    ncd_module_state* state = ncd_state(handle);
    const std::pair<U16, bool> cases[] = {{u"ㄇㄚˉㄇㄚˉㄋㄧˇ", true}, {u"ㄇㄚˉㄋㄧˇ", false}};
    for (const auto& [keys, lifted] : cases) {
        SCOPED_TRACE(kvtest::utf8(keys));
        std::vector<result_item> items;
        // A page of one item takes the guess alone, so the phrases still to come are left in the
        // merge heap for the checks below.
        ASSERT_EQ(type(handle, keys, 1, u"", &items).size(), 1u);
        EXPECT_EQ(items[0].item.tag, 1u);  // the guess comes first
        ASSERT_NE(state->guess, nullptr);
        const ncd_binary_heap* heap = state->merge->heap;
        ASSERT_GT(heap->count, 0);
        // The top of the heap is the unit that comes next. A lifted phrase has the key
        // NCD_SCORE_KEYWORD there; after a guess of two characters the top must have some other
        // key.
        EXPECT_EQ(heap->entries[0].key == NCD_SCORE_KEYWORD, lifted);
        if (!lifted) continue;
        const auto* unit = static_cast<const unit_iter*>(heap->entries[0].value);
        // The kind has to be checked before the cast on the next line, which is valid only for a
        // phrase unit.
        ASSERT_EQ(unit->kind, NCD_UNIT_PHRASE);
        // first_source carries mark bits besides the node position, so they are masked off before
        // the two are compared.
        EXPECT_EQ(reinterpret_cast<const ncd_phrase_iter*>(unit)->record->node_position,
                  state->guess->first_source & ~NCD_GUESS_SOURCE_MARKS);
        // The second page must start with the lifted phrase, whose text is the opening of the
        // guess: its first first_length characters.
        result_item next = {};
        result_page page = {};
        page.items = &next;
        ASSERT_EQ(VQ_RetrieveNextPage(handle, 1, &page), 0);
        ASSERT_EQ(page.count, 1);
        EXPECT_EQ(text_of(next.item.word),
                  text_of(items[0].item.word).substr(0, state->guess->first_length));
    }
    VQ_DeinitializeDictionary(handle);
}

// The user idx keeps its length in bits 24-27 (bits 27-31 then read 2 or 3): the store tells
// user from cell lemmas by the tag, so the page's item removes its own word.
TEST_F(NcpsModuleTest, UserWordIdxCarriesItsLength) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    candidate_item word = kvtest::make_item(u"媽你");
    ASSERT_EQ(VQ_AddWordToDictionary(handle, &word, nullptr), 0);
    std::vector<result_item> items;
    type(handle, u"ㄇㄚˉㄋㄧˇ", 10, u"", &items);
    // Searches the whole page, because the test is about the idx of the user word and not about
    // its rank.
    auto found = std::find_if(items.begin(), items.end(),
                              [](const result_item& r) { return (r.item.tag & 0xFFFF) == 3u; });
    ASSERT_NE(found, items.end());
    EXPECT_EQ(text_of(found->item.word), u"媽你");
    // Together with the next check this fixes the top byte at 0x12: 1 in bits 28-31 and the length
    // 2 in bits 24-27. Read as bits 27-31 the same byte gives 2.
    EXPECT_EQ(found->item.idx >> 28, 1u);
    EXPECT_EQ(found->item.idx >> 24 & 15u, 2u);
    candidate_item shown = found->item;
    // Keeps the low 14 bits, which leaves the user tag 3. The item then goes back to the store
    // with the idx the page gave it.
    shown.tag &= 0x3FFF;
    EXPECT_EQ(VQ_RemoveWordFromDictionary(handle, &shown), 0);
    EXPECT_EQ(VQ_IsUserDefinedWord(handle, &word), 0);
    // A damaged offset names no lemma: the word is then found by its characters.
    ASSERT_EQ(VQ_AddWordToDictionary(handle, &word, nullptr), 0);
    // Keeps the top byte 0x12, so the length still reads 2, and sets all 24 bits below it, which
    // is far outside the small user image.
    shown.idx = 0x12FFFFFFu;
    EXPECT_EQ(VQ_IsUserDefinedWord(handle, &shown), 1);
    VQ_DeinitializeDictionary(handle);
}

TEST_F(NcpsModuleTest, ExportAndImportUseTheZhuyinLines) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    candidate_item word = kvtest::make_item(u"媽媽");
    ASSERT_EQ(VQ_AddWordToDictionary(handle, &word, nullptr), 0);
    RamFile exported(RamStorage::kHeap, {});
    // The return value is the number of lines written: one user word, one line.
    EXPECT_EQ(VQ_ExportUserDictionary(handle, exported.record()), 1);
    const U16 text = text_of_bytes(exported.contents());
    // Fifteen units cover the type, the two syllables joined by a backquote, the word and the
    // space after it. The numbers that follow are left out of the comparison.
    EXPECT_EQ(text.substr(0, 15), u"cht ㄇㄚˉ`ㄇㄚˉ 媽媽 ") << kvtest::utf8(text);

    // One line of each type in a single file. The "chs" line is passed over without making the
    // import fail, and the "cht" line after it is still read.
    RamFile imported(RamStorage::kHeap,
                     utf16le(u"chs ni`hao 你好 100 3\ncht ㄏㄠˇ`ㄋㄧˇ 好你 100 3\n"));
    EXPECT_EQ(VQ_ImportUserDictionary(handle, imported.record()), 0);
    candidate_item pinyin_line = kvtest::make_item(u"你好");
    candidate_item zhuyin_line = kvtest::make_item(u"好你");
    EXPECT_EQ(VQ_IsUserDefinedWord(handle, &pinyin_line), 0);
    EXPECT_EQ(VQ_IsUserDefinedWord(handle, &zhuyin_line), 1);
    VQ_DeinitializeDictionary(handle);
}

TEST_F(NcpsModuleTest, AssociationFindsZhuyinPhrases) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    word_history history = {};
    history.history_size = 1;
    // The image has the phrase 你好, so after 你 the candidate is the rest of it, 好, and not the
    // whole phrase.
    history.history_items[0] = kvtest::make_item(u"你");
    std::vector<result_item> items(5);
    result_page page = {};
    page.items = items.data();
    EXPECT_EQ(VQ_RetrieveNextWordCandidates(handle, &history, 5, &page), 0);
    std::vector<U16> words;
    for (int i = 0; i < page.count; ++i) words.push_back(text_of(items[i].item.word));
    // Looks anywhere on the page, as the order of the candidates is not what is tested.
    EXPECT_NE(std::find(words.begin(), words.end(), U16(u"好")), words.end());
    VQ_DeinitializeDictionary(handle);
}

TEST(NcpsEvidenceTest, StopsAtTheEvidenceSize) {
    kvtest::ChineseImageSpec plan = kvtest::zhuyin_spec();
    kvtest::OpenedChineseImage image(kvtest::build_chinese_image(plan).bytes, NCD_IMAGE_ZHUYIN,
                                     "5.008");
    ASSERT_EQ(image.load_result(), 0);
    // Initial, final, separator over and over: far more than 128 units.
    const std::vector<uint8_t> cycle = kvtest::zhuyin_path(plan.tokens, "ㄇㄚˉ");
    std::vector<uint8_t> path;
    // Each round adds three bytes, two tokens and a separator, so the path ends at 252 bytes.
    // Every syllable and every separator is written with its own closing zero, six units a round,
    // which makes about 500 units in full.
    while (path.size() < 250) {
        path.insert(path.end(), cycle.begin(), cycle.end());
        path.push_back(0);
    }
    // The buffer is eight units longer than the limit and filled with 0xFFFF, so a write past the
    // end shows as a changed unit and does not damage other memory.
    std::vector<vqunicode_t> out(VQ_EVIDENCE_SIZE + 8, 0xFFFF);
    const int n = ncps_build_evidence(image.context(), path.data(), static_cast<int>(path.size()),
                                      out.data());
    EXPECT_LE(n, VQ_EVIDENCE_SIZE - 1);
    EXPECT_EQ(out[VQ_EVIDENCE_SIZE], 0xFFFF);  // nothing past the evidence
    // The returned length leaves room for this final zero, which is why it may be at most
    // VQ_EVIDENCE_SIZE - 1.
    EXPECT_EQ(out[n], 0);
    EXPECT_EQ(text_of(out.data()), u"ㄇㄚˉ");  // then "`"
    EXPECT_EQ(text_of(out.data() + 4), u"`");
    // Finals numbered 15..53 stand alone.
    const std::vector<uint8_t> own = kvtest::zhuyin_path(plan.tokens, "ㄇㄚˉ ㄓ");
    // Two tokens for ㄇㄚˉ and one for ㄓ. The space in the spelling adds no separator byte, so the
    // split in the evidence has to come from the tokens themselves.
    ASSERT_EQ(own.size(), 3u);
    ncps_build_evidence(image.context(), own.data(), 3, out.data());
    EXPECT_EQ(text_of(out.data()), u"ㄇㄚˉ");
    // The second piece starts at index 4, after the three units of ㄇㄚˉ and their closing zero.
    EXPECT_EQ(text_of(out.data() + 4), u"ㄓ");
}

}  // namespace
