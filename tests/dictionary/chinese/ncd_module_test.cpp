// Opening the pinyin module: its files and their versions, the module table, the secondary
// dictionary and cell priorities, and version-4 user files.
#include "dictionary/chinese/ncd_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/dictionary_modules.h"
#include "support/chinese/ncd_module_fixture.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/dictionary/v4_user_fixture.h"

namespace {

using kvtest::NcdModuleTest;
using kvtest::RamFile;
using kvtest::RamStorage;

// A user file alone yields a null handle, while the same record beside the main image opens and
// leaves the module state with a user dictionary.
TEST_F(NcdModuleTest, OpensOnlyWithTheMainImage) {
    std::unique_ptr<RamFile> user = user_file();
    EXPECT_EQ(open({user->record()}), nullptr);
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->dictionary_type, VQ_DICTIONARY_TYPE_PINYIN);
    EXPECT_NE(ncd_state(handle)->user, nullptr);
    EXPECT_EQ(ncd_deinitialize(handle), 0);
    EXPECT_EQ(ncd_deinitialize(nullptr), 0);
}

TEST_F(NcdModuleTest, SchemeFileAndGestureImages) {
    // The second line, zh, has no equals sign. The refused scheme makes the whole open fail
    // instead of falling back to the built-in scheme, whose zero-initial key is checked further
    // down on a handle opened without a scheme file.
    std::string bad = "zeroshengmu=o\nzh\n";
    std::vector<uint8_t> bad_bytes(bad.begin(), bad.end());
    // The helper receives only a pointer and a size, so the bytes sit in a named vector that
    // outlives each use of the record.
    dictionary_file scheme =
        kvtest::memory_record(bad_bytes.data(), static_cast<uint32_t>(bad_bytes.size()),
                              VQ_MEMORY_HOST, VQ_SchemeTextFile);
    EXPECT_EQ(open({&rom_file_, &scheme}), nullptr);
    dictionary_handle* plain = open({&rom_file_});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ncd_state(plain)->scheme.zero_char, 'o');
    ncd_deinitialize(plain);

    std::vector<uint8_t> gesture = kvtest::image_bytes(
        kvtest::image_header("gi.rom", "5.008", "9.9"), std::vector<uint8_t>(16, 0));
    dictionary_file index = kvtest::memory_record(
        gesture.data(), static_cast<uint32_t>(gesture.size()), VQ_MEMORY_HOST, VQ_GestureIndexFile);
    // The index alone opens although its header carries the same 9.9 that is refused below: the
    // mismatch counts once the config image is present too.
    dictionary_handle* one = open({&rom_file_, &index});
    EXPECT_NE(one, nullptr);
    // EXPECT_NE does not end the test, so the handle may be null here; ncd_deinitialize accepts
    // that and returns 0.
    ncd_deinitialize(one);
    // Both gesture images of another data version than the main image.
    dictionary_file config = index;
    // The copied record still describes the index's bytes; only the role tells the module that
    // this one is the config image.
    config.role = VQ_GestureConfigFile;
    EXPECT_EQ(open({&rom_file_, &index, &config}), nullptr);
}

TEST_F(NcdModuleTest, OnlyAnExactOldVersionIsUpgraded) {
    std::vector<uint8_t> old = kvtest::old_user_image({});
    RamFile upgraded(RamStorage::kHeap, old);
    upgraded.record()->role = VQ_UsrFile;
    // The check does the upgrade itself, through the record it is given, so the result is read
    // back from the RamFile and not from the vector old.
    EXPECT_EQ(ncd_check_image_match(1, upgraded.record()), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(upgraded.contents().data()), 7), "usr.chs");
    // The empty string and 5.00 are both proper prefixes of 5.008, so a comparison that stopped at
    // the shorter length would let them pass.
    for (const char* version : {"", "5.00"}) {
        std::vector<uint8_t> bytes = old;
        std::vector<uint8_t> header = kvtest::image_header("usr.chs", version, "20110101");
        // Only the header at the front is replaced, and the payload stays that of the image
        // accepted above. std::copy does not grow the vector, so old must be at least as long as a
        // header.
        std::copy(header.begin(), header.end(), bytes.begin());
        RamFile damaged(RamStorage::kHeap, bytes);
        damaged.record()->role = VQ_UsrFile;
        EXPECT_EQ(ncd_check_image_match(1, damaged.record()), 0) << version;
        EXPECT_EQ(damaged.contents(), bytes) << version;  // not rewritten
    }
    // Main images: exactly 5.008 or 5.009.
    std::vector<uint8_t> rom = kvtest::with_image_header(rom_, "py.rom", "5.007");
    dictionary_file file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()),
                                                 VQ_MEMORY_HOST, VQ_RomFile);
    EXPECT_EQ(ncd_check_image_match(1, &file), 0);
    EXPECT_EQ(ncd_check_image_match(1, &rom_file_), 1);
}

TEST_F(NcdModuleTest, SecondaryDictionaryAndPriorities) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    // Zeroed handles with just the type set are enough here; no western image has to be opened.
    dictionary_handle western = {};
    western.dictionary_type = VQ_DICTIONARY_TYPE_WESTERN;
    dictionary_handle other = western;
    EXPECT_EQ(ncd_attach_secondary_dictionary(handle, handle), -1);
    EXPECT_EQ(ncd_attach_secondary_dictionary(handle, &western), 0);
    EXPECT_EQ(ncd_attach_secondary_dictionary(handle, &western), -2);
    // The two western handles have equal contents when other is copied, yet repeating the attached
    // one gives -2 and offering the second gives -3: the handle's identity decides, not its
    // fields.
    EXPECT_EQ(ncd_attach_secondary_dictionary(handle, &other), -3);
    // A refused detach leaves the attached dictionary in place, which is why the next call still
    // succeeds.
    EXPECT_EQ(ncd_detach_secondary_dictionary(handle, &other), -1);
    EXPECT_EQ(ncd_detach_secondary_dictionary(handle, &western), 0);

    const dictionary_module* module = vq_find_module(VQ_DICTIONARY_TYPE_PINYIN);
    ASSERT_NE(module, nullptr);
    // Negative indexes address the fixed slots as -1 - index: -4 gives slot 3, and -5, which would
    // give slot 4, is refused below. The value 0x1FF ends up as 0xFF in the slot.
    EXPECT_EQ(module->set_subdictionary_priority(handle, -4, 0x1FF), 0);
    const ncd_module_state* state = ncd_state(handle);
    EXPECT_EQ(state->priorities[3], 0xFF);
    // The OR is zero only if each of the three other slots is zero, so this shows that the call
    // touched none of them.
    EXPECT_EQ(state->priorities[0] | state->priorities[1] | state->priorities[2], 0);
    EXPECT_EQ(module->set_subdictionary_priority(handle, 0, 1), -1);  // no cells
    EXPECT_EQ(module->set_subdictionary_priority(handle, -5, 1), -1);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, TheModuleRowOpensThroughTheTable) {
    const dictionary_module* module = vq_find_module(VQ_DICTIONARY_TYPE_PINYIN);
    ASSERT_NE(module, nullptr);
    dictionary_file* files[] = {&rom_file_};
    dictionary_handle* handle = vq_open_dictionary(module, files, 1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->ops.get_dictionary_version(handle), 38310);
    // Five characters of version text and the terminating null fill the buffer exactly.
    char version[6];
    EXPECT_EQ(handle->ops.get_support_struct_version(1, version), 0);
    EXPECT_STREQ(version, "5.008");
    EXPECT_EQ(handle->ops.deinitialize(handle), 0);
}

// Version-4 user files reach the user dictionary through the module table's pinyin row.
class NcdV4ImportTest : public NcdModuleTest {
protected:
    void SetUp() override {
        NcdModuleTest::SetUp();
        // The user file is a member because the open handle works with its record; TearDown closes
        // the handle before the fixture's members are destroyed.
        user_ = user_file();
        std::vector<dictionary_file*> files = {&rom_file_, user_->record()};
        handle_ = VQ_ChineseInitializeDictionary(VQ_DICTIONARY_TYPE_PINYIN, files.data(), 2);
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override { VQ_DeinitializeDictionary(handle_); }

    int import(const std::vector<uint8_t>& tree) {
        kvtest::MemoryHostFile host(tree, 1);
        dictionary_file file = kvtest::stream_record(&host, VQ_UsrFile);
        // This is the real byte count, so a test that changes the size word inside the tree makes
        // the two disagree.
        file.size = static_cast<uint32_t>(tree.size());
        return VQ_ImportV4UserDictionary(handle_, &file);
    }

    // The lemma's tag and codes, or tag -1 when the user dictionary lacks the word.
    std::pair<int, std::vector<uint8_t>> lemma(const std::u16string& word) {
        ncd_module_state* state = ncd_state(handle_);
        candidate_item item = kvtest::make_item(word, 0);
        // A negative result means the word is absent; otherwise it is the position used for both
        // the record and the tag.
        const int32_t at =
            NCUD_contains(ncd_user_context(state, 0), state->user, &item, 0, NCUD_INDEX_A, 0);
        if (at < 0) return {-1, {}};
        const uint8_t* record = ncud_lemma_a(state->user, at);
        const uint8_t* codes = record + NCUD_LEMMA_HEAD;
        // The codes follow the lemma head, two bytes per character, so a three-character word
        // yields six. They are copied out, and the caller holds no pointer into the dictionary.
        return {
            static_cast<int>(get_lemma_tag(state->user, static_cast<uint32_t>(at), NCUD_INDEX_A)),
            std::vector<uint8_t>(codes, codes + 2 * word.size())};
    }

    // Builds the expected codes in the order a lemma stores them: ni hao gives four bytes, two for
    // each syllable.
    std::vector<uint8_t> codes(const std::vector<const char*>& syllables) {
        std::vector<uint8_t> out;
        for (const char* s : syllables) {
            kvtest::Reading r{0, 0};
            kvtest::cut_pinyin_syllable(spec_.tokens, s, &r);
            out.push_back(r.first);
            out.push_back(r.second);
        }
        return out;
    }

    std::unique_ptr<RamFile> user_;
    dictionary_handle* handle_ = nullptr;
};

TEST_F(NcdV4ImportTest, TreeWordsBecomeUserWordsOfTheirFirstReadings) {
    // 一 reads yi, ding and qi: the first reading gives its codes.
    kvtest::V4Node two{{u"\u4F60\u597D", u"\u4E2D\u570B"},
                       {kvtest::V4Node{{u"\u4E2D\u570B\u4EBA"}, {}}}};
    // Depth equals word length: the root holds no words, this node the single characters, its
    // child the pairs and the grandchild the triple.
    kvtest::V4Node one{{u"\u4E00", u"\u6211"}, {two}};
    EXPECT_EQ(import(kvtest::v4_chinese_tree(kvtest::V4Node{{}, {one}})), 0);
    const std::pair<std::u16string, std::vector<const char*>> expected[] = {
        {u"\u4E00", {"yi"}},
        {u"\u6211", {"wo"}},
        {u"\u4F60\u597D", {"ni", "hao"}},
        {u"\u4E2D\u570B", {"zhong", "guo"}},
        {u"\u4E2D\u570B\u4EBA", {"zhong", "guo", "ren"}},
    };
    for (const auto& e : expected) {
        // Comparing whole pairs checks tag 3 and the codes together; a missing word would show as
        // -1 with no codes.
        EXPECT_EQ(lemma(e.first), std::make_pair(3, codes(e.second))) << kvtest::utf8(e.first);
    }
}

TEST_F(NcdV4ImportTest, SizeFieldOneTooLargeImportsNothing) {
    std::vector<uint8_t> tree =
        kvtest::v4_chinese_tree(kvtest::V4Node{{}, {kvtest::V4Node{{u"\u6211"}, {}}}});
    // The tree starts with its own size. One byte too many there rejects the import before the
    // otherwise intact word is taken.
    kvtest::put_u32_at(&tree, 0, static_cast<uint32_t>(tree.size()) + 1);
    EXPECT_EQ(import(tree), -1);
    EXPECT_EQ(lemma(u"\u6211").first, -1);
}

TEST_F(NcdV4ImportTest, LatinLetterStopsTheImportEarlierWordsKept) {
    // The word with the letter comes first in its node, so the valid word behind it shows whether
    // the import stops or merely skips.
    kvtest::V4Node two{{u"\u4E2Da", u"\u6211\u5011"}, {}};
    kvtest::V4Node one{{u"\u4F60", u"\u597D"}, {two}};
    EXPECT_EQ(import(kvtest::v4_chinese_tree(kvtest::V4Node{{}, {one}})), -1);
    // There is no rollback: the level above was already stored. A result of -1 therefore does not
    // mean that the user dictionary is unchanged.
    EXPECT_EQ(lemma(u"\u4F60").first, 3);
    EXPECT_EQ(lemma(u"\u597D").first, 3);
    EXPECT_EQ(lemma(u"\u6211\u5011").first, -1);
}

}  // namespace
