// The user dictionary over images built from the system's rime data: luna words added one by
// one, a cell of 20,000 luna phrases searched key by key, and both text forms round-tripped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "dictionary/chinese/ncud_search.h"
#include "dictionary/chinese/ncud_spelling.h"
#include "dictionary/chinese/ncud_store.h"
#include "dictionary/chinese/ncud_text.h"
#include "dictionary/nerith_memory.h"
#include "support/chinese/rime_data.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Only words of 2 to NCUD_MAX_CHARS characters qualify, and skip counts only those. words_of(plan,
// 20000, 2000) therefore starts right after the last word of words_of(plan, 2000). The result is
// shorter than count when the plan runs out, so callers check what they got.
std::vector<std::u16string> words_of(const kvtest::ChineseImageSpec& plan, size_t count,
                                     size_t skip = 0) {
    std::vector<std::u16string> out;
    for (const auto& p : plan.phrases) {
        if (p.text.size() < 2 || p.text.size() > NCUD_MAX_CHARS) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        out.push_back(p.text);
        if (out.size() == count) break;
    }
    return out;
}

// Describes a lemma by its content and not by its offset, so two stores that laid out the same
// words differently can still compare equal.
struct LiveLemma {
    std::u16string chars;
    uint32_t priority, tag;
    std::vector<uint8_t> codes;
    // Orders by all four fields that equality looks at; lemmas that differ only in tag or priority
    // still get a fixed place when sorted.
    bool operator<(const LiveLemma& o) const {
        return std::tie(chars, codes, tag, priority) <
               std::tie(o.chars, o.codes, o.tag, o.priority);
    }
    bool operator==(const LiveLemma& o) const {
        return chars == o.chars && priority == o.priority && tag == o.tag && codes == o.codes;
    }
};

std::vector<LiveLemma> live_of(ncud_dictionary* store) {
    std::vector<LiveLemma> out;
    for (uint32_t i = 0; i < store->count; ++i) {
        // Removed lemmas keep their place in the index, so they have to be skipped while walking
        // it.
        if (is_lemma_removed(store, i, NCUD_INDEX_A)) continue;
        uint32_t offset = store->index_a[i], n = get_lemma_length(store, i, NCUD_INDEX_A);
        vqunicode_t chars[16];
        ncud_get_phrase(store, offset, n, chars);
        // The codes begin 8 bytes after the start of the lemma, two for each character.
        const uint8_t* codes = store->area + offset + 8;
        out.push_back({kvtest::text_of(chars), get_lemma_priority(store, i, NCUD_INDEX_A),
                       get_lemma_tag(store, i, NCUD_INDEX_A),
                       std::vector<uint8_t>(codes, codes + 2 * n)});
    }
    // Sorted by content, because the position in the index depends on how the store was filled.
    std::sort(out.begin(), out.end());
    return out;
}

struct TextBuffer {
    // Starts with no bytes; the export puts its own buffer into the record, and the destructor
    // releases it.
    TextBuffer() { record = kvtest::memory_record(nullptr, 0, VQ_MEMORY_HEAP); }
    ~TextBuffer() { nerith_free(record.data.bytes); }
    dictionary_file record;
};

struct OpenStore {
    explicit OpenStore(const std::vector<uint8_t>& image, uint32_t role = VQ_UsrFile)
        : file(kvtest::RamStorage::kHeap, image) {
        // The role has to be set before NCUD_load reads the record. Cell files are also announced
        // through the second argument.
        file.record()->role = role;
        store = NCUD_load(file.record(), role == VQ_CellFile, 0);
    }
    // Runs before the file member is destroyed, so the store is closed while the memory it was
    // loaded from still exists.
    ~OpenStore() { NCUD_close(store); }
    kvtest::RamFile file;
    // NCUD_add_word and ncud_import take the address of this pointer and may change it, so read it
    // afresh after such a call and do not keep a copy.
    ncud_dictionary* store;
};

std::vector<std::u16string> sorted_lines(const dictionary_file& file) {
    // Begins with one empty line to append to. A text that ends in a newline leaves an empty last
    // line, the same on both sides of a comparison.
    std::vector<std::u16string> lines(1);
    for (uint32_t i = 0; i + 1 < file.size; i += 2) {
        char16_t u = static_cast<char16_t>(file.data.bytes[i] | file.data.bytes[i + 1] << 8);
        if (u == u'\n') {
            lines.emplace_back();
        } else {
            lines.back() += u;
        }
    }
    // The order of export follows the store, which may differ between the original and its copy,
    // so only the set of lines is compared.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Round trip of a store through the text form: the imported store exports the same lines; with
// exact codes the same lemmas (zhuyin spells some tokens alike, so only the text is compared).
void expect_round_trip(ncud_context* context, ncud_dictionary* store, int zhuyin,
                       bool exact_codes) {
    TextBuffer text;
    int lines = ncud_export(context, store, &text.record, zhuyin);
    // One line for each lemma that has not been removed.
    EXPECT_EQ(lines, static_cast<int>(live_of(store).size()));
    OpenStore copy(kvtest::user_image(kvtest::store_part({})));
    ASSERT_NE(copy.store, nullptr);
    EXPECT_EQ(ncud_import(context, &copy.store, &text.record, zhuyin), 0);
    TextBuffer again;
    // Exporting the copy once more shows what was lost on the way: a lemma dropped or changed by
    // the import alters the number of lines or their text.
    EXPECT_EQ(ncud_export(context, copy.store, &again.record, zhuyin), lines);
    EXPECT_EQ(sorted_lines(again.record), sorted_lines(text.record));
    if (exact_codes) {
        EXPECT_TRUE(live_of(copy.store) == live_of(store));
    }
}

TEST(NcudRimeTest, LunaWordsAddSearchAndRoundTrip) {
    const std::string dir = kvtest::rime_data_dir();
    if (dir.empty()) GTEST_SKIP() << "rime data not installed";
    kvtest::ChineseImageSpec plan = kvtest::luna_pinyin_spec(dir);
    kvtest::BuiltChineseImage image = kvtest::build_chinese_image(plan);
    kvtest::OpenedChineseImage opened(image.bytes, NCD_IMAGE_PINYIN, "5.008", 0);
    ASSERT_EQ(opened.load_result(), 0);
    ncud_context context;
    // Zeroed as a whole, then only the image and its main store are set; the fields left at zero
    // select the pinyin form.
    std::memset(&context, 0, sizeof(context));
    context.image = opened.context();
    context.main_store = opened.store();

    // 2,000 adds, a re-read every 33rd.
    std::vector<std::u16string> words = words_of(plan, 2000);
    ASSERT_EQ(words.size(), 2000u);
    OpenStore user(kvtest::user_image(kvtest::store_part({})));
    ASSERT_NE(user.store, nullptr);
    Clock::time_point start = Clock::now();
    int added = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        // The values vary with i, 3 or 4 for the second argument and 0 to 7 for the third, so the
        // round trip has more than one combination to preserve.
        candidate_item item = kvtest::make_item(words[i], 3 + i % 2, static_cast<int32_t>(i % 8));
        if (NCUD_add_word(&context, &user.store, &item, nullptr, 0, 0, 0, nullptr, 0, 0) >= 0) {
            ++added;
        }
    }
    const double per_add = micros_since(start) / words.size();
    ::testing::Test::RecordProperty("add_us", static_cast<int>(per_add));
    std::printf("user dictionary: %d adds, %.1f us per add\n", added, per_add);
    // A few words may be refused, so the check asks for more than 1,900 of the 2,000 and not for
    // all of them.
    EXPECT_GT(added, 1900);
    // Index A must stay sorted by codes after every insertion. Equal neighbours are allowed, as
    // different words can share a reading. The loop starts at 1 because it looks back one entry.
    for (uint32_t i = 1; i < user.store->count; ++i) {
        ASSERT_LE(ncud_compare_codes(user.store->area, user.store->index_a[i - 1],
                                     user.store->index_a[i]),
                  0);
    }
    expect_round_trip(&context, user.store, 0, true);

    // A cell of 20,000 phrases, laid out directly, searched key by key.
    std::vector<kvtest::LemmaSpec> cell_lemmas;
    for (const std::u16string& w : words_of(plan, 20000, 2000)) {
        // Two codes per character, an initial and a final.
        std::vector<uint8_t> codes(2 * w.size());
        std::vector<vqunicode_t> units = kvtest::units_of(w);
        // Words whose characters do not resolve to codes are left out of the cell; the check after
        // the loop makes sure that only a few are lost.
        if (ncud_codes_from_chars(&context, nullptr, codes.data(), 0, units.data(), 0) != 1)
            continue;
        cell_lemmas.push_back({w, codes, 100, 3});
    }
    ASSERT_GT(cell_lemmas.size(), 19000u);
    OpenStore cell(kvtest::user_image(kvtest::store_part(cell_lemmas)), VQ_CellFile);
    ASSERT_NE(cell.store, nullptr);
    // Keys of the cell's first phrase, one syllable as initial then final.
    const kvtest::LemmaSpec& probe = cell_lemmas[cell_lemmas.size() / 2];
    token_lattice lattice;
    ncd_lattice_clear(&lattice);
    int position = 0;
    for (size_t c = 0; c < probe.chars.size(); ++c) {
        for (int part = 0; part < 2; ++part) {
            uint8_t token = probe.codes[2 * c + part];
            // A zero code means that this half of the syllable is absent, so it takes up no
            // position in the lattice.
            if (token == 0) continue;
            int span = ncd_token_length(context.image, token);
            ncd_lattice_append(&lattice, position, token, token, static_cast<uint8_t>(span), 0, 0);
            // Positions count typed letters, so a token spelled with two letters moves the next
            // one on by two.
            position += span;
        }
    }
    ncd_search_handle handle;
    std::memset(&handle, 0, sizeof(handle));
    ncd_guess_summary summary;
    start = Clock::now();
    int keys = 0;
    bool found = false;
    // The lattice is complete from the start, and total_length alone limits how much of it counts
    // as typed. Each pass stands for one more key, and the last one leaves the results for the
    // full input in the store.
    for (int typed = 1; typed <= position; ++typed, ++keys) {
        // The summary is cleared for every key so that no pass builds on the one before; the
        // handle and the store are kept, as in real typing.
        std::memset(&summary, 0, sizeof(summary));
        handle.total_length = typed;
        ncud_dict_find_result(&handle, cell.store, &lattice, &summary, 0, 0);
    }
    const double per_key = micros_since(start) / keys;
    for (uint32_t i = 0; i < cell.store->result_count; ++i) {
        const ncud_result& r = cell.store->results[i];
        vqunicode_t chars[16];
        ncud_get_phrase(cell.store, cell.store->index_a[r.position],
                        get_lemma_length(cell.store, r.position, NCUD_INDEX_A), chars);
        // The characters alone are not enough: the whole-match flag tells a word that was typed
        // out in full from one that is only predicted.
        if (kvtest::text_of(chars) == probe.chars && (r.match_flags & NCUD_MATCH_WHOLE))
            found = true;
    }
    ::testing::Test::RecordProperty("find_us_per_key", static_cast<int>(per_key));
    std::printf("cell of %u phrases: %.1f us per key over %d keys, %u records at the end\n",
                cell.store->count, per_key, keys, cell.store->result_count);
    EXPECT_TRUE(found);
}

TEST(NcudRimeTest, TerraZhuyinRoundTrip) {
    const std::string dir = kvtest::rime_zhuyin_data_dir();
    if (dir.empty()) GTEST_SKIP() << "rime zhuyin data not installed";
    kvtest::ChineseImageSpec plan = kvtest::terra_zhuyin_spec(dir);
    kvtest::BuiltChineseImage image = kvtest::build_chinese_image(plan);
    kvtest::OpenedChineseImage opened(image.bytes, NCD_IMAGE_ZHUYIN, "5.008", 0);
    ASSERT_EQ(opened.load_result(), 0);
    ncud_context context;
    std::memset(&context, 0, sizeof(context));
    context.image = opened.context();
    context.main_store = opened.store();
    // The zhuyin form must be chosen here and again in the last argument of NCUD_add_word and in
    // the export and import calls.
    context.zhuyin = 1;
    OpenStore user(kvtest::user_image(kvtest::store_part({})));
    ASSERT_NE(user.store, nullptr);
    int added = 0;
    for (const std::u16string& w : words_of(plan, 300)) {
        candidate_item item = kvtest::make_item(w, 3, 4);
        if (NCUD_add_word(&context, &user.store, &item, nullptr, 0, 0, 0, nullptr, 0, 1) >= 0) {
            ++added;
        }
    }
    // As with the pinyin words, some may be refused; more than 250 of the 300 are enough for the
    // round trip to mean something.
    EXPECT_GT(added, 250);
    expect_round_trip(&context, user.store, 1, false);
}

}  // namespace
