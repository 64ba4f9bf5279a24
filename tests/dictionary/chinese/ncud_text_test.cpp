/*
 * Runs text import, text export and the item dump against a small user store and compares the
 * result with the store's live lemmas. A test opens a store from LemmaSpec entries, feeds it text
 * through a TextFile or exports into one, and takes a snapshot with live(). Phrase lines have the
 * form "chs", spelling, characters, priority, tag, in UTF-16 with the low byte first. Snapshots,
 * exports and dumps follow index A, which is why expected lists are not in insertion order.
 */
#include "dictionary/chinese/ncud_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/chinese/ncud_store.h"
#include "dictionary/nerith_memory.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::LemmaSpec;
using kvtest::UserDictionaryWorld;

// A text file in memory (heap kind, grown by writes).
class TextFile {
public:
    explicit TextFile(const std::u16string& text = u"", bool bom = false) {
        std::vector<uint8_t> bytes;
        if (bom) bytes = {0xFF, 0xFE};
        for (char16_t u : text) {
            bytes.push_back(static_cast<uint8_t>(u));
            bytes.push_back(static_cast<uint8_t>(u >> 8));
        }
        record_ = kvtest::memory_record(kvtest::heap_copy(bytes),
                                        static_cast<uint32_t>(bytes.size()), VQ_MEMORY_HEAP);
    }
    // Frees whatever record_ points at by now, not the first buffer, because a write that grows
    // the file may have replaced it.
    ~TextFile() { nerith_free(record_.data.bytes); }
    dictionary_file* record() { return &record_; }
    std::u16string text() const {
        std::u16string out;
        // Stops before an odd last byte, so a half-written unit is not read past the end.
        for (uint32_t i = 0; i + 1 < record_.size; i += 2) {
            out += static_cast<char16_t>(record_.data.bytes[i] | record_.data.bytes[i + 1] << 8);
        }
        return out;
    }

private:
    dictionary_file record_;
};

class NcudTextTest : public ::testing::Test {
protected:
    // The store goes on using the record in file_, so a test that opens a second time must close
    // the first store before this reset destroys its file. Such tests also set store_ to null,
    // which keeps TearDown from closing the same store twice.
    void open(const std::vector<LemmaSpec>& lemmas) {
        file_.reset(new kvtest::RamFile(kvtest::RamStorage::kHeap,
                                        kvtest::user_image(kvtest::store_part(lemmas))));
        file_->record()->role = VQ_UsrFile;
        store_ = NCUD_load(file_->record(), 0, 0);
        ASSERT_NE(store_, nullptr);
    }
    void TearDown() override { NCUD_close(store_); }

    struct Live {
        std::u16string chars;
        uint32_t priority, tag;
        std::vector<uint8_t> codes;
        bool operator==(const Live& o) const {
            return chars == o.chars && priority == o.priority && tag == o.tag && codes == o.codes;
        }
    };
    // Goes through index A, skips removed lemmas and copies the 2 * n code bytes that follow the
    // 8-byte lemma head, so that equal characters with another reading do not compare equal.
    std::vector<Live> live() {
        std::vector<Live> out;
        for (uint32_t i = 0; i < store_->count; ++i) {
            if (is_lemma_removed(store_, i, NCUD_INDEX_A)) continue;
            uint32_t n = get_lemma_length(store_, i, NCUD_INDEX_A);
            vqunicode_t chars[16];
            uint32_t offset = store_->index_a[i];
            ncud_get_phrase(store_, offset, n, chars);
            const uint8_t* codes = store_->area + offset + 8;
            out.push_back({kvtest::text_of(chars), get_lemma_priority(store_, i, NCUD_INDEX_A),
                           get_lemma_tag(store_, i, NCUD_INDEX_A),
                           std::vector<uint8_t>(codes, codes + 2 * n)});
        }
        return out;
    }
    int import_text(const std::u16string& text, bool bom = false) {
        TextFile in(text, bom);
        return ncud_import(world_.context(), &store_, in.record(), 0);
    }

    UserDictionaryWorld world_;
    std::unique_ptr<kvtest::RamFile> file_;
    ncud_dictionary* store_ = nullptr;
};

TEST_F(NcudTextTest, ImportsAPhraseLineWithOrWithoutByteOrderMark) {
    for (bool bom : {false, true}) {
        SCOPED_TRACE(bom);
        open({});
        // The import answers the number of failed lines. The "cht" line adds no lemma, yet it does
        // not count as a failure.
        EXPECT_EQ(
            import_text(u"chs ni`hao \u4F60\u597D 100 3\ncht ni`hao \u4F60\u597D 100 4\n", bom), 0);
        ASSERT_EQ(live(), std::vector<Live>({{u"\u4F60\u597D", 100, 3, world_.codes("ni hao")}}));
        // Present with the same codes and tag: a failure.
        EXPECT_EQ(import_text(u"chs ni`hao \u4F60\u597D 100 3"), 1);
        NCUD_close(store_);
        store_ = nullptr;
    }
}

TEST_F(NcudTextTest, PriorityIsClampedAndLaterDigitsMakeTheTag) {
    open({});
    // 5000 is cut to 4095, and the digits 1 and 2 join to tag 12 across the space. In "77x9" the x
    // ends the priority, which leaves 9 as the tag.
    EXPECT_EQ(import_text(u"chs zhong`guo \u4E2D\u56FD 5000 1 2\nchs da \u5927 77x9\n"), 0);
    EXPECT_EQ(live(), std::vector<Live>({{u"\u5927", 77, 9, world_.codes("da")},
                                         {u"\u4E2D\u56FD", 4095, 12, world_.codes("zhong guo")}}));
}

TEST_F(NcudTextTest, LongLineIsReadAsTwo) {
    open({});
    // 1,500 units: a zhuyin line of 1,024 units, then 476 units that form a pinyin line.
    std::u16string line = u"cht ";
    line += std::u16string(1020, u' ');
    std::u16string rest = u"chs da \u5927 9 3";
    rest += std::u16string(476 - rest.size(), u' ');
    ASSERT_EQ((line + rest).size(), 1500u);
    // Read as one line, all of this would belong to "cht" and add nothing; the lemma shows that a
    // new line starts after 1,024 units.
    EXPECT_EQ(import_text(line + rest + u"\n"), 0);
    EXPECT_EQ(live(), std::vector<Live>({{u"\u5927", 9, 3, world_.codes("da")}}));
}

TEST_F(NcudTextTest, EmptyExportWritesNothing) {
    // The one lemma is marked as removed, so the store has an entry but nothing to export.
    open({{u"\u4F60", world_.codes("ni"), 10, 3, true}});
    TextFile out;
    EXPECT_EQ(ncud_export(world_.context(), store_, out.record(), 0), 0);
    EXPECT_EQ(out.text(), u"");
    TextFile empty;
    EXPECT_EQ(ncud_import(world_.context(), &store_, empty.record(), 0), 0);
}

TEST_F(NcudTextTest, ExportThenImportKeepsPhrasesPrioritiesAndTags) {
    std::vector<LemmaSpec> lemmas = {
        {u"\u4E2D\u56FD", world_.codes("zhong guo"), 4000, 4},
        {u"\u963F\u597D", world_.codes("a hao"), 0, 3},
        {u"\u957F", world_.codes("zhang"), 77, 7},
        {u"\u4F60", world_.codes("ni"), 10, 3, true},
    };
    open(lemmas);
    std::vector<Live> before = live();
    TextFile out;
    EXPECT_EQ(ncud_export(world_.context(), store_, out.record(), 0), 3);
    // The spelling comes from the stored codes. That matters for U+957F, which can be read chang
    // or zhang: the import must bring back the codes of zhang. Priority 0 has to survive as well.
    EXPECT_NE(out.text().find(u"chs a`hao \u963F\u597D 0 3\n"), std::u16string::npos);
    EXPECT_NE(out.text().find(u"chs zhang \u957F 77 7\n"), std::u16string::npos);
    NCUD_close(store_);
    store_ = nullptr;
    open({});
    TextFile in(out.text());
    EXPECT_EQ(ncud_import(world_.context(), &store_, in.record(), 0), 0);
    EXPECT_EQ(live(), before);
}

TEST_F(NcudTextTest, ExportStopsAtAFailedWrite) {
    open({{u"\u4E2D\u56FD", world_.codes("zhong guo"), 40, 4},
          {u"\u5927", world_.codes("da"), 7, 3}});
    // The first line has 13 units, 26 bytes. The line for zhong guo has 22 units, 44 bytes, and 26
    // + 44 = 70 does not fit into 60, so the export answers the one phrase it finished.
    std::vector<uint8_t> room(60, 0);
    dictionary_file out = kvtest::memory_record(room.data(), 60, VQ_MEMORY_HOST);
    EXPECT_EQ(ncud_export(world_.context(), store_, &out, 0), 1);  // "chs da 大 7 3\n" fits
}

TEST_F(NcudTextTest, DumpReportsTheLiveCountWhenCut) {
    open({{u"\u4E2D\u56FD", world_.codes("zhong guo"), 255, 4},
          {u"\u5927", world_.codes("da"), 7, 3},
          {u"\u4F60", world_.codes("ni"), 10, 3, true},
          {u"\u963F", world_.codes("a"), 0, 3}});
    std::vector<result_item> items(4);
    result_page page;
    std::memset(&page, 0, sizeof(page));
    page.items = items.data();
    dictionary_handle* source = reinterpret_cast<dictionary_handle*>(&page);
    // Three lemmas are live but only two items are allowed, so the answer is the live count, 3,
    // and the page holds 2. When everything fits the answer is 0, and page.count gives the number.
    EXPECT_EQ(ncud_dump(source, store_, 2, &page), 3);
    EXPECT_EQ(page.count, 2);
    EXPECT_EQ(ncud_dump(source, store_, 4, &page), 0);
    ASSERT_EQ(page.count, 3);
    // Index-A order: da, zhong guo, a.
    EXPECT_EQ(kvtest::text_of(items[0].item.word), u"\u5927");
    EXPECT_EQ(kvtest::text_of(items[2].item.word), u"\u963F");
    // This is zhong guo, stored with priority 255: the dump does not hand out the stored number as
    // it is.
    EXPECT_EQ(items[1].item.priority, 7);
    EXPECT_EQ(items[1].item.tag, 4u);
    EXPECT_EQ(items[1].source, source);
}

}  // namespace
