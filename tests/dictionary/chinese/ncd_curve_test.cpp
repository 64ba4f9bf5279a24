// Gesture typing through the pinyin dictionary's own operations: its gesture images opened with
// it, slot 31 and the gesture pages, user words added reaching the gesture search.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "dictionary/dictionary_api.h"
#include "dictionary/item_utils.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_index_builder.h"
#include "support/gesture/curve_trace_builder.h"

namespace {

using kvtest::RamFile;
using kvtest::RamStorage;

// The pinyin module checks every image's header: the gesture images carry the main image's.
std::vector<uint8_t> with_header(std::vector<uint8_t> bytes, const std::string& name,
                                 const std::string& version = "5.008",
                                 const std::string& data = "1.0") {
    // The header overwrites the front of the image and leaves the length alone, so the image must
    // be at least as long as the header. Working on a by-value copy lets a test derive variants
    // from config_ without changing it.
    const std::vector<uint8_t> header = kvtest::image_header(name, version, data);
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

std::u16string word_of(const result_item& item) {
    const auto* w = reinterpret_cast<const char16_t*>(item.item.word);
    return std::u16string(w, std::char_traits<char16_t>::length(w));
}

// Evidence holds zeros between syllables, so the caller has to give the length: "zhong", 0, "guo",
// 0, 0 is 5 + 1 + 3 + 1 + 1 = 11 units.
std::u16string evidence_of(const result_item& item, size_t units) {
    return std::u16string(reinterpret_cast<const char16_t*>(item.evidence), units);
}

const char16_t kZhong[] = u"\u4E2D";           // 中
const char16_t kZhongguo[] = u"\u4E2D\u56FD";  // 中国
const char16_t kBeijing[] = u"\u5317\u4EAC";   // 北京, a user word only

// Holds a main image, a gesture configuration and a gesture index built to agree with each other,
// plus a handle that each test opens with the files it wants. The file records are made from
// pointers into the byte vectors, so those vectors must stay unchanged while a handle is open.
class PinyinCurveTest : public ::testing::Test {
protected:
    PinyinCurveTest() : loaded_(config_) {
        kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
        auto path = [&](const char* s) { return kvtest::pinyin_path(plan.tokens, s); };
        plan.phrases = {{kZhong, path("zhong"), 200},
                        {kZhongguo, path("zhong guo"), 180},
                        {u"\u56FD", path("guo"), 150},
                        {u"\u5317", path("bei"), 150}};
        auto reading = [&](const char* s) {
            kvtest::Reading r{0, 0};
            kvtest::cut_pinyin_syllable(plan.tokens, s, &r);
            return r;
        };
        plan.readings[u'\u4E2D'] = {reading("zhong")};
        plan.readings[u'\u56FD'] = {reading("guo")};
        plan.readings[u'\u5317'] = {reading("bei")};
        // 京 gets a reading but no phrase, and 北京 is not a phrase either, so finding 北京 proves that
        // the user dictionary supplied it.
        plan.readings[u'\u4EAC'] = {reading("jing")};
        image_ = kvtest::build_chinese_image(plan);
        rom_file_ =
            kvtest::memory_record(image_.bytes.data(), static_cast<uint32_t>(image_.bytes.size()),
                                  VQ_MEMORY_HOST, VQ_RomFile);
        // Index entries name their phrases by node number, so the main image has to be built
        // before the index.
        const uint32_t zhongguo = image_.nodes.at(path("zhong guo"));
        // 中国 is entered twice under the same node, once in full and once by its initials, the
        // latter marked with the extra flag.
        index_ = with_header(kvtest::pinyin_index_bytes(loaded_.layout(),
                                                        {{image_.nodes.at(path("zhong")), "zhong`"},
                                                         {zhongguo, "zhong`guo`"},
                                                         {zhongguo, "z`g`", true},
                                                         {image_.nodes.at(path("guo")), "guo`"},
                                                         {image_.nodes.at(path("bei")), "bei`"}}),
                             "gp");
        config_file_ = kvtest::memory_record(config_.data(), static_cast<uint32_t>(config_.size()),
                                             VQ_MEMORY_HOST, VQ_GestureConfigFile);
        index_file_ = kvtest::memory_record(index_.data(), static_cast<uint32_t>(index_.size()),
                                            VQ_MEMORY_HOST, VQ_GestureIndexFile);
    }
    // Closing here, before the members are destroyed, keeps the image bytes and records alive for
    // as long as the handle uses them.
    ~PinyinCurveTest() override { close(); }

    // Replaces any handle still open and puts the main image ahead of the given files. The result
    // is null when the module refuses the files; handle_ then stays null, and close() has nothing
    // to release.
    dictionary_handle* open(std::vector<dictionary_file*> files) {
        close();
        files.insert(files.begin(), &rom_file_);
        handle_ = VQ_ChineseInitializeDictionary(VQ_DICTIONARY_TYPE_PINYIN, files.data(),
                                                 static_cast<uint32_t>(files.size()));
        return handle_;
    }
    dictionary_handle* open_with_user() {
        // The user image is created only once per test. A second call reopens the same bytes,
        // which is how words added through the first handle are still there after a reopen.
        if (user_ == nullptr) {
            std::vector<uint8_t> bytes =
                with_header(kvtest::user_image(kvtest::store_part({}), 4096), "chs.usr", "5.008");
            user_ = std::make_unique<RamFile>(RamStorage::kHeap, bytes);
            user_->record()->role = VQ_UsrFile;
        }
        return open({&config_file_, &index_file_, user_->record()});
    }
    void close() {
        if (handle_ != nullptr) VQ_DeinitializeDictionary(handle_);
        // Clearing the pointer keeps a later open() or the destructor from releasing the same
        // handle twice.
        handle_ = nullptr;
    }

    // The first page of a search on the ideal trace of `keys`, through slot 31.
    int curve_search(const std::string& keys, std::vector<result_item>* out, uint16_t size = 10,
                     const chinese_info* chinese = nullptr) {
        // The input refers to this local trace by pointer, which works because run() makes the
        // call before the function returns.
        const std::vector<curve_trace_point> trace =
            kvtest::curve_word_trace(loaded_.layout(), keys);
        curve_input input{};
        input.points = trace.data();
        input.point_count = static_cast<uint32_t>(trace.size());
        input.request_size = size;
        input.chinese = chinese;
        return run(out, size, [&](result_page* page) {
            return VQ_CurveSearchDictionary(handle_, &input, page);
        });
    }
    // Continues whatever search last ran on the handle, so it is meaningful only after a search
    // has succeeded.
    int next_page(std::vector<result_item>* out, uint16_t size) {
        return run(out, size,
                   [&](result_page* page) { return VQ_RetrieveNextPage(handle_, size, page); });
    }
    // The returned pointer refers into the given page and is lost when the next search or page
    // request refills that vector.
    const result_item* find(const std::vector<result_item>& page, const char16_t* word) {
        for (const result_item& item : page) {
            if (word_of(item) == word) return &item;
        }
        return nullptr;
    }

    // This must stay declared before loaded_, which is constructed from it; members are
    // initialised in declaration order.
    std::vector<uint8_t> config_ = with_header(kvtest::qwerty_config_image(), "gs");
    kvtest::LoadedCurveConfig loaded_;
    kvtest::BuiltChineseImage image_;
    std::vector<uint8_t> index_;
    dictionary_file rom_file_{};
    dictionary_file config_file_{};
    dictionary_file index_file_{};
    std::unique_ptr<RamFile> user_;
    dictionary_handle* handle_ = nullptr;

private:
    // Shared by first and later pages. The vector is refilled with blank items to give the callee
    // room for `size` results, then cut down to the count reported, so nothing from an earlier
    // page survives. The page starts zeroed, so a call that leaves the count alone yields an empty
    // vector.
    template <typename F>
    int run(std::vector<result_item>* out, uint16_t size, F call) {
        out->assign(size, result_item{});
        result_page page{};
        page.items = out->data();
        const int result = call(&page);
        out->resize(page.count);
        return result;
    }
};

TEST_F(PinyinCurveTest, ZhongguoTraceThroughSlotThirtyOneAndItsPages) {
    ASSERT_NE(open({&config_file_, &index_file_}), nullptr);
    std::vector<result_item> page;
    ASSERT_EQ(curve_search("zhongguo", &page, 1), 0);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(word_of(page[0]), kZhongguo);
    EXPECT_EQ(evidence_of(page[0], 11), std::u16string(u"zhong\0guo\0\0", 11));
    // 180 is the priority given to 中国 in the image plan, seen here after conversion to the scale
    // used in results.
    EXPECT_EQ(page[0].item.priority, convert_pri255_to_pri7(180));
    EXPECT_EQ(page[0].source, handle_);
    EXPECT_EQ(ncd_state(handle_)->search_mode, NCD_SEARCH_GESTURE);

    // The module's next pages are the gesture pages: no repeat, then dry.
    std::vector<std::u16string> seen = {word_of(page[0])};
    // The bound stops a search that never runs dry from looping forever. Ending by that bound
    // leaves a result in the page, which the check after the loop reports.
    for (int round = 0; round < 10; ++round) {
        ASSERT_EQ(next_page(&page, 1), 0);
        if (page.empty()) break;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), word_of(page[0])), 0);
        seen.push_back(word_of(page[0]));
    }
    EXPECT_TRUE(page.empty());
    // Asking again, even for a larger page, still succeeds with no items: running out is a normal
    // answer, not an error.
    ASSERT_EQ(next_page(&page, 3), 0);
    EXPECT_TRUE(page.empty());

    // An association search takes the pages back.
    word_history history{};
    history.history_items[history.history_size++] = kvtest::make_item(kZhong);
    result_page association{};
    std::vector<result_item> items(5);
    association.items = items.data();
    // The return value and the candidates do not matter here; the point is that this search moves
    // the handle out of gesture mode.
    VQ_RetrieveNextWordCandidates(handle_, &history, 5, &association);
    EXPECT_NE(ncd_state(handle_)->search_mode, NCD_SEARCH_GESTURE);
}

TEST_F(PinyinCurveTest, GestureImagesDecideTheOpenAndSlotThirtyOne) {
    // The header is valid and only the content behind it is junk, so the refusal must come from
    // reading the configuration itself.
    std::vector<uint8_t> garbage = with_header(std::vector<uint8_t>(64, 0xA5), "gs");
    dictionary_file bad_config =
        kvtest::memory_record(garbage.data(), static_cast<uint32_t>(garbage.size()), VQ_MEMORY_HOST,
                              VQ_GestureConfigFile);
    // This and the next image keep a readable configuration and change one header field each: data
    // "2.0" against the main image's "1.0", then structure "1.000" against "5.008".
    std::vector<uint8_t> other_data = with_header(config_, "gs", "5.008", "2.0");
    dictionary_file other_config =
        kvtest::memory_record(other_data.data(), static_cast<uint32_t>(other_data.size()),
                              VQ_MEMORY_HOST, VQ_GestureConfigFile);
    std::vector<uint8_t> old_struct = with_header(config_, "gs", "1.000");
    dictionary_file old_config =
        kvtest::memory_record(old_struct.data(), static_cast<uint32_t>(old_struct.size()),
                              VQ_MEMORY_HOST, VQ_GestureConfigFile);
    // The rows separate two outcomes. With one gesture image or none, the dictionary opens and a
    // gesture search answers -1; a gesture image that does not fit makes the whole open fail. The
    // row with both lists the index first, while other tests list the configuration first, so
    // either order has to work.
    struct Row {
        const char* name;
        std::vector<dictionary_file*> files;
        bool opens;
        // Not consulted for rows that fail to open.
        int search;  // slot 31's answer once open
    };
    const Row rows[] = {
        {"none", {}, true, -1},
        {"both", {&index_file_, &config_file_}, true, 0},
        {"configuration alone", {&config_file_}, true, -1},
        {"index alone", {&index_file_}, true, -1},
        {"unreadable configuration", {&bad_config, &index_file_}, false, 0},
        {"another data version", {&other_config, &index_file_}, false, 0},
        {"another structure version", {&old_config, &index_file_}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dictionary_handle* handle = open(row.files);
        ASSERT_EQ(handle != nullptr, row.opens);
        if (handle == nullptr) continue;
        // The slot is filled even without gesture images, so callers must go by the result of the
        // search and not by the presence of the function.
        EXPECT_EQ(handle->ops.curve_search != nullptr, true);
        std::vector<result_item> page;
        EXPECT_EQ(curve_search("zhongguo", &page), row.search);
    }
}

TEST_F(PinyinCurveTest, UserWordsAreTracedByReadingAndInitialsAndAfterAReopen) {
    ASSERT_NE(open_with_user(), nullptr);
    std::vector<result_item> page;
    ASSERT_EQ(curve_search("beijing", &page), 0);
    // The search itself succeeds before the word exists, so finding the word later is due to the
    // addition alone.
    EXPECT_EQ(find(page, kBeijing), nullptr);

    candidate_item word = kvtest::make_item(kBeijing);
    ASSERT_EQ(VQ_AddWordToDictionary(handle_, &word, nullptr), 0);
    ASSERT_EQ(curve_search("beijing", &page), 0);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(word_of(page[0]), kBeijing);
    // The module's own user-lemma handle, and the evidence from the lemma's codes.
    EXPECT_EQ(page[0].item.idx >> NCUD_HANDLE_KIND_SHIFT, NCUD_HANDLE_KIND_USER);
    EXPECT_EQ(VQ_IsUserDefinedWord(handle_, &page[0].item), 1);
    EXPECT_EQ(evidence_of(page[0], 10), std::u16string(u"bei\0jing\0\0", 10));
    // Under its initials too, still spelled in full.
    ASSERT_EQ(curve_search("bj", &page), 0);
    const result_item* initials = find(page, kBeijing);
    ASSERT_NE(initials, nullptr);
    EXPECT_EQ(evidence_of(*initials, 10), std::u16string(u"bei\0jing\0\0", 10));
    // A filter on the first syllable keeps it only under its own.
    chinese_info filter{};
    filter.filter[0] = 'b';
    filter.filter[1] = 'e';
    filter.filter[2] = 'i';
    ASSERT_EQ(curve_search("beijing", &page, 10, &filter), 0);
    EXPECT_NE(find(page, kBeijing), nullptr);
    // Four letters overwrite all of "bei", and the zeroed filter supplies the end. 北京 contains
    // jing, but only as its second syllable, so it has to disappear although the trace is
    // unchanged.
    filter.filter[0] = 'j';
    filter.filter[1] = 'i';
    filter.filter[2] = 'n';
    filter.filter[3] = 'g';
    ASSERT_EQ(curve_search("beijing", &page, 10, &filter), 0);
    EXPECT_EQ(find(page, kBeijing), nullptr);

    // Stored words are indexed when the dictionary opens again; removed ones are passed over.
    ASSERT_NE(open_with_user(), nullptr);
    ASSERT_EQ(curve_search("beijing", &page), 0);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(word_of(page[0]), kBeijing);
    // The removal happens on the open handle, after the word was indexed, so the search must leave
    // it out without another reopen.
    ASSERT_EQ(VQ_RemoveWordFromDictionary(handle_, &word), 0);
    ASSERT_EQ(curve_search("beijing", &page), 0);
    EXPECT_EQ(find(page, kBeijing), nullptr);
}

}  // namespace
