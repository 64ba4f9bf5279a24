/*
 * Checks the opening, lookup, search, value and attribute calls of a trie image against small
 * images built in memory. Some images are node lists written by hand, which image_of assembles and
 * OpenImage opens together with attached value files; others come from kvtest::build_image.
 * Parameterised suites run one body over a table of tries or of broken headers. A dn numbers the
 * words in the order the trie is walked, so tables list expected words by dn. Search results live
 * in the candidate buffer and are copied out before it is released.
 */
#include "dictionary/trie/wd_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/wd_search.h"
#include "dictionary/vq_ram.h"
#include "tests/support/trie/search_model.h"
#include "tests/support/trie/trie_image_builder.h"

namespace {

using kvtest::OpenImage;
using kvtest::PhysNode;
using kvtest::RawImage;

// distance counts nodes from this one to its next sibling, and words is the number of dns its
// subtree takes, added when a walk skips to that sibling. A last sibling has 0 for both. Children
// directly follow their parent: L('a', false, true, 3, 2) at index 1 has its first child at 2 and
// its sibling at 4, where dns start 2 higher.
PhysNode L(char letter, bool terminal, bool children, uint32_t distance = 0, uint32_t words = 0) {
    return PhysNode::letter_node(static_cast<uint8_t>(letter), terminal, children, distance, words);
}
// target is an index in the same node list, with the root as 0. length is how many nodes are read
// at the target before the walk comes back to the node after the jump; with 0 it does not come
// back.
PhysNode J(uint32_t target, uint32_t length) {
    return PhysNode::jump_node(target, length);
}
PhysNode root() {
    return L(0, false, true);
}

// The default tag declares one 8-bit field held in attached file 1, so the opener must be given
// one file, usually zero_values. The nine characters of the text matter to WdImageOpenFails, which
// counts them to find the trie block.
std::vector<uint8_t> image_of(const std::vector<PhysNode>& nodes,
                              std::vector<std::string> tags = {std::string("fw8\x01", 4)}) {
    RawImage raw;
    raw.tags = std::move(tags);
    raw.text = "hand made";
    raw.first = kvtest::assemble_trie(nodes);
    return kvtest::write_image(raw);
}

// One byte per word suits the default 8-bit field, with eight more zero bytes after the last
// value.
std::vector<uint8_t> zero_values(size_t words) {
    return std::vector<uint8_t>(words + 8, 0);
}

// A failed lookup becomes a marker string, so tests can compare success and failure in the same
// way.
std::string word_of(wd_image* image, uint32_t dn) {
    char text[300];
    return wd_get_word(image, dn, text, sizeof(text)) == 0 ? std::string(text) : "<none>";
}

// Units must end with a zero. The cast to char keeps the letter for units below 256, which covers
// the ASCII words searched here.
std::string text_of(const vqunicode_t* units) {
    std::string s;
    for (const vqunicode_t* p = units; *p != 0; ++p) s.push_back(static_cast<char>(*p));
    return s;
}

// A search of one typed letter: the search's result and its candidates' words and dns.
struct LetterSearch {
    int result;
    std::vector<std::string> words;
    std::vector<uint32_t> dns;
};

// Zeroing the input leaves keep_states at 0 and the other positions empty. A failing search does
// not stop the helper: result carries the -1 and the buffer is still read and released.
LetterSearch search_letter(wd_image* image, char letter, int32_t min_length, int32_t horizon,
                           uint8_t correction_level = 0, uint32_t input_id = 0) {
    const vqunicode_t typed[] = {static_cast<vqunicode_t>(letter)};
    wd_input input;
    memset(&input, 0, sizeof(input));
    input.position_count = 1;
    input.choices[0] = typed;
    input.choice_counts[0] = 1;
    input.correction_level = correction_level;
    input.input_id = input_id;
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    LetterSearch out;
    out.result = wd_search(image, &input, buffer, min_length, horizon);
    // Entries i of words and dns describe the same candidate. Both are copied before
    // nwd_candidate_buffer_deinit, since the items are reached through the buffer.
    for (int32_t i = 0; i < buffer->count; ++i) {
        out.words.push_back(text_of(buffer->items[i]->word));
        out.dns.push_back(buffer->items[i]->dn);
    }
    nwd_candidate_buffer_deinit(buffer);
    return out;
}

// The words must be in sorted order as well as in dn order, because the completion test compares
// its sorted finds with this list as it stands.
struct Jumped {
    const char* name;
    std::vector<PhysNode> nodes;
    std::vector<std::string> words;  // by dn
};

class HandMadeJumps : public ::testing::TestWithParam<Jumped> {};

TEST_P(HandMadeJumps, WordsAndDnsAgreeThroughJumps) {
    const Jumped& c = GetParam();
    OpenImage image(image_of(c.nodes), {zero_values(c.words.size())});
    ASSERT_NE(image.get(), nullptr);
    // Each word is looked up in both directions. The dn one past the last must then fail: for a
    // table of four words that is dn 4.
    for (size_t dn = 0; dn < c.words.size(); ++dn) {
        EXPECT_EQ(word_of(image.get(), static_cast<uint32_t>(dn)), c.words[dn]);
        EXPECT_EQ(wd_dn_of_word(image.get(), c.words[dn].c_str()), static_cast<int32_t>(dn));
    }
    EXPECT_EQ(word_of(image.get(), static_cast<uint32_t>(c.words.size())), "<none>");

    // A full completion search from the first letter of each word finds exactly the words.
    std::vector<std::string> all;
    // Words with the same first letter repeat one search under the same input_id; the sort and
    // unique below remove the repeats. The at() call throws for a dn past the list, so a stray dn
    // fails the test instead of reading outside it.
    for (const std::string& w : c.words) {
        const LetterSearch found =
            search_letter(image.get(), w[0], 1, 10, 0, static_cast<uint32_t>(w[0]));
        ASSERT_EQ(found.result, 0);
        for (size_t i = 0; i < found.words.size(); ++i) {
            EXPECT_EQ(c.words.at(found.dns[i]), found.words[i]);
            if (found.words[i][0] == w[0]) all.push_back(found.words[i]);
        }
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    EXPECT_EQ(all, c.words);

    // The largest table needs 6 words of 3 letters and a zero byte, 24 bytes, so the buffer cannot
    // be what limits the count returned.
    std::vector<uint32_t> dns;
    for (uint32_t d = 0; d < c.words.size(); ++d) dns.push_back(d);
    char buffer[256];
    ASSERT_EQ(wd_curve_search(image.get(), dns.data(), static_cast<int32_t>(dns.size()), buffer,
                              sizeof(buffer)),
              static_cast<int32_t>(dns.size()));
}

// Tolerant searches through the jumps: every correction branch starts from the same jump state.
TEST_P(HandMadeJumps, CorrectedSearchesThroughJumpsFindTheModelsWords) {
    const Jumped& c = GetParam();
    OpenImage image(image_of(c.nodes), {zero_values(c.words.size())});
    ASSERT_NE(image.get(), nullptr);
    // Queries draw from the trie's own letters, each kept once so that a common letter is not
    // favoured. Letters foreign to the trie would mostly test searches that find nothing.
    std::string letters;
    for (const std::string& w : c.words) letters += w;
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    uint32_t seed = 99;
    // A fixed seed gives the same 3000 queries on every run, so a failure can be repeated. The
    // result comes from the upper bits because the low bits of such a linear congruential
    // generator repeat with short periods.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int trial = 0; trial < 3000; ++trial) {
        kvtest::ModelQuery q;
        const int positions = 1 + next() % 5;
        // units holds the letters that input.choices points to, so it has to outlive every search
        // of this trial, the continued ones included.
        std::vector<std::vector<vqunicode_t>> units(positions);
        wd_input input;
        memset(&input, 0, sizeof(input));
        input.position_count = positions;
        for (int p = 0; p < positions; ++p) {
            std::string typed(1, letters[next() % letters.size()]);
            // About one position in three offers two letters. The second draw may equal the first,
            // so a choice such as "aa" also occurs.
            if (next() % 3 == 0) typed.push_back(letters[next() % letters.size()]);
            q.choices.push_back(typed);
            units[p].assign(typed.begin(), typed.end());
            input.choices[p] = units[p].data();
            input.choice_counts[p] = static_cast<uint8_t>(units[p].size());
        }
        // min_length falls in 1 to positions and horizon in min_length to min_length + 2. With
        // four positions and a min_length of 4, the horizon can reach 6 and so pass the typed
        // length.
        q.min_length = 1 + next() % positions;
        q.horizon = q.min_length + next() % 3;
        q.level = trial % 3;
        input.correction_level = q.level;
        // The checks in this lambda are EXPECT because a failing ASSERT returns without a value,
        // which does not compile in a function that returns a vector.
        auto search = [&](uint32_t id, int32_t min_length, int32_t horizon) {
            input.input_id = id;
            candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
            EXPECT_EQ(wd_search(image.get(), &input, buffer, min_length, horizon), 0);
            std::vector<std::string> got;
            for (int32_t i = 0; i < buffer->count; ++i) {
                std::string s = text_of(buffer->items[i]->word);
                EXPECT_EQ(c.words.at(buffer->items[i]->dn), s);
                // The star keeps a corrected find apart from an exact one. A word reached both
                // ways stays as two entries, "ab" and "ab*", after unique, so the comparison with
                // the model covers the flag too.
                if (buffer->items[i]->flags & CANDIDATE_FLAG_CORRECTED) s += "*";
                got.push_back(s);
            }
            nwd_candidate_buffer_deinit(buffer);
            std::sort(got.begin(), got.end());
            got.erase(std::unique(got.begin(), got.end()), got.end());
            return got;
        };
        std::string typed;
        for (const std::string& t : q.choices) typed += "[" + t + "]";
        // These searches use ids 500 to 3499 and the continued ones below use 10000 to 12999. The
        // ranges do not meet, so a trial cannot pick up states kept under another trial's id.
        EXPECT_EQ(search(500 + trial, q.min_length, q.horizon), kvtest::model_search(c.words, q))
            << typed << " min " << q.min_length << " horizon " << q.horizon << " level " << q.level;
        if (q.level != 0) continue;

        // The same input continued from the states saved inside the runs.
        input.keep_states = 1;
        // The first call ends at min_length and leaves its states; the second, under the same id,
        // raises both bounds by one from the original query. With min_length 2 and horizon 3, the
        // calls cover 2 to 2 and then 3 to 4. The words of the first call are dropped, but the
        // checks inside the lambda still apply to it.
        search(10000 + trial, q.min_length, q.min_length);
        kvtest::ModelQuery later = q;
        later.min_length = q.min_length + 1;
        later.horizon = q.horizon + 1;
        EXPECT_EQ(search(10000 + trial, later.min_length, later.horizon),
                  kvtest::model_search(c.words, later))
            << typed << " kept from " << q.min_length << " to " << later.horizon;
    }
}

// In RunAcrossASibling q's words start at dn 3, as a's subtree counts 3. The jump covers nodes 2
// to 5. From b at 2, distance 3 leads to c at 5, still in the run, and adds b's 2 words. c's child
// would be node 6, past the run, so the walk returns to n at 9: "qcn" is dn 3 + 2 = 5. If skipping
// b did not use up three nodes of the run, the walk would read m instead.
INSTANTIATE_TEST_SUITE_P(
    Tries, HandMadeJumps,
    ::testing::Values(
        // x's children are a's children: a jump of length 0 continues there for good.
        Jumped{"SharedSiblingList",
               {root(), L('a', false, true, 3, 2), L('b', true, false, 1, 1), L('c', true, false),
                L('x', false, true), J(2, 0)},
               {"ab", "ac", "xb", "xc"}},
        // x-b-c reuses a-b-c for two nodes, then its children follow the jump.
        Jumped{"SharedChain",
               {root(), L('a', false, true, 5, 2), L('b', false, true), L('c', false, true),
                L('d', true, false, 1, 1), L('e', true, false), L('x', false, true), J(2, 2),
                L('f', true, false)},
               {"abcd", "abce", "xbcf"}},
        // The run of four crosses a sibling whose subtree is counted off the run.
        Jumped{"RunAcrossASibling",
               {root(), L('a', false, true, 6, 3), L('b', false, true, 3, 2),
                L('x', true, false, 1, 1), L('y', true, false), L('c', false, true),
                L('m', true, false), L('q', false, true), J(2, 4), L('n', true, false)},
               {"abx", "aby", "acm", "qbx", "qby", "qcn"}}),
    [](const ::testing::TestParamInfo<Jumped>& info) { return info.param.name; });

// Damaged tries: a walk ends with an error, never outside the image or its buffers.
struct Damaged {
    const char* name;
    std::vector<PhysNode> nodes;
};

class DamagedTries : public ::testing::TestWithParam<Damaged> {};

// The open succeeds for each of these tries, so the damage is met in the walk. Failure shows
// differently by call: the lookups and the search return -1, while wd_curve_search returns 0, the
// number of words written.
TEST_P(DamagedTries, WalksEndWithAnError) {
    OpenImage image(image_of(GetParam().nodes), {zero_values(4)});
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(word_of(image.get(), 0), "<none>");
    EXPECT_EQ(wd_dn_of_word(image.get(), "a"), -1);
    EXPECT_EQ(search_letter(image.get(), 'a', 1, 300, 2).result, -1);
    const uint32_t dns[] = {0};
    char text[64];
    EXPECT_EQ(wd_curve_search(image.get(), dns, 1, text, sizeof(text)), 0);
}

// Jumps fill indexes 1 to n, each aimed at the next node, and the leaf sits at n + 1. Nothing is
// circular or out of range: with n = 20 the lengths run from 100 down to 81, so no run has ended
// at the leaf and depth alone causes the error. Keep n at 100 or less, or a length reaches 0 and
// the jump changes meaning.
std::vector<PhysNode> nested_jumps(int n) {
    std::vector<PhysNode> nodes = {root()};
    for (int i = 0; i < n; ++i) nodes.push_back(J(static_cast<uint32_t>(i + 2), 100 - i));
    nodes.push_back(L('a', true, false));
    return nodes;
}

INSTANTIATE_TEST_SUITE_P(
    Tries, DamagedTries,
    ::testing::Values(Damaged{"JumpToItself", {root(), J(1, 0)}},
                      Damaged{"JumpOutsideTheImage", {root(), J(1000000, 0)}},
                      Damaged{"JumpsNestedTooDeep", nested_jumps(20)},
                      // b's children and its next sibling both lead back to b: an endless trie.
                      Damaged{"CyclicSiblingList", {root(), L('b', false, true, 1, 1), J(1, 0)}}),
    [](const ::testing::TestParamInfo<Damaged>& info) { return info.param.name; });

TEST(WdImage, SavedJumpStatesAreBoundedByTheSaveArea) {
    // Fifteen nested runs, then a long chain: every level of the walk saves fifteen entries.
    std::vector<PhysNode> nodes = {root()};
    // Run i starts at node i + 2 with length 200 - i, so all fifteen stop at the same place, just
    // before node 202. The letters begin at node 16, which puts 186 of the 190 inside every run.
    // At fifteen entries a level that comes to 2790 saved entries, and the search has to report -1
    // instead of writing past its area.
    for (uint32_t i = 0; i < 15; ++i) nodes.push_back(J(i + 2, 200 - i));
    for (int i = 0; i < 189; ++i) nodes.push_back(L('a', false, true));
    nodes.push_back(L('a', true, false));
    OpenImage image(image_of(nodes), {zero_values(4)});
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(search_letter(image.get(), 'a', 1, 300).result, -1);
}

TEST(WdImage, WalkDepthIsBoundedByTheLetterBuffer) {
    std::string longest(300, 'z');
    kvtest::BuiltImage built = kvtest::build_image({{longest, 1}, {"z", 2}});
    OpenImage image(built.image, {built.values});
    ASSERT_NE(image.get(), nullptr);
    // The long word has dn 1, after "z". Its lookup fails because of the walk's depth and not
    // because of word_of's array, since wd_get_word cuts a long word to the buffer and still
    // returns 0. The search treats the limit differently: it succeeds and returns just "z".
    EXPECT_EQ(wd_dn_of_word(image.get(), longest.c_str()), -1);
    EXPECT_EQ(word_of(image.get(), 1), "<none>");
    const LetterSearch found = search_letter(image.get(), 'z', 1, 1000, 2);
    EXPECT_EQ(found.result, 0);
    EXPECT_EQ(found.words.size(), 1u);
}

// Opening ------------------------------------------------------------------------------------

TEST(WdImageOpen, ReadsHeaderTagsAndTextAtItsBase) {
    kvtest::BuiltImage built = kvtest::build_image({{"one", 3}, {"two", 4}});
    OpenImage image(built.image, {built.values}, 32, 16);
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(image.get()->tag_count, 1u);
    EXPECT_STREQ(image.get()->text, "test");
    EXPECT_EQ(image.get()->no_second_block, 1);
    EXPECT_EQ(image.get()->first.letter_count, 256u);
    uint32_t value = 0;
    // dns count from 0 and value fields from 1, so this reads the first field of "two".
    ASSERT_EQ(wd_read_dn_value(image.get(), 1, 1, &value), 0);
    EXPECT_EQ(value, 4u);
}

struct BadOpen {
    const char* name;
    std::vector<std::string> tags;
    size_t files;  // attached files given
    // Patches the written image (offset from its start, u32 value); none when offset is 0.
    size_t patch_at;
    uint32_t patch;
    size_t truncate;  // keep only this many bytes; 0 keeps all
};

class WdImageOpenFails : public ::testing::TestWithParam<BadOpen> {};

// Adds up what comes before the trie block: 24 header bytes, a 4-byte tag count, 4 bytes per tag,
// one byte of text length and the text. One tag and "hand made" give 24 + 4 + 4 + 1 + 9 = 42.
size_t block_offset(const std::vector<std::string>& tags, size_t text) {
    return 24 + 4 + 4 * tags.size() + 1 + text;
}

TEST_P(WdImageOpenFails, ReturnsNoImage) {
    const BadOpen& c = GetParam();
    std::vector<uint8_t> bytes = image_of({root(), L('a', true, false)}, c.tags);
    const size_t block = block_offset(c.tags, strlen("hand made"));
    // patch_at has two ranges. Below 1000000 it counts from the trie block; from there on, 1000000
    // is taken off and the rest counts from the start of the image, so 1000000 + 24 is the tag
    // count. As 0 means no patch, the first word of the block cannot be patched this way.
    if (c.patch_at != 0) {
        const size_t at = c.patch_at < 1000000 ? block + c.patch_at : c.patch_at - 1000000;
        // The value is stored low byte first over four bytes. For TextLongerThan80 this puts 81 in
        // the length byte at 32 and zeros over the first three characters of the text.
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(c.patch >> (8 * i));
    }
    if (c.truncate != 0) bytes.resize(c.truncate);
    std::vector<std::vector<uint8_t>> fields(c.files, zero_values(4));
    OpenImage image(bytes, fields);
    EXPECT_EQ(image.get(), nullptr);
}

const std::string kField8("fw8\x01", 4);

// Multiplying a WD_W index by 4 turns a word of the trie block into a byte offset. The first two
// rows need no patch, as their tags alone must make the open fail: in the first, the second tag
// refers to file 2 when one file is given.
INSTANTIATE_TEST_SUITE_P(
    Images, WdImageOpenFails,
    ::testing::Values(
        BadOpen{"TagBeyondTheFilesGiven", {kField8, std::string("fw8\x02", 4)}, 1, 0, 0, 0},
        BadOpen{"FieldWidthZero", {std::string("fw0\x01", 4)}, 1, 0, 0, 0},
        BadOpen{"NodeWiderThanTheReader", {kField8}, 1, 4 * WD_W_NODE_WIDTH, 26, 0},
        BadOpen{"RecordsAboveJumps", {kField8}, 1, 4 * WD_W_FIRST_RECORD, 1000, 0},
        BadOpen{"JumpBoundsBeyondTheFile", {kField8}, 1, 4 * WD_W_BOUND_COUNT, 0x10000000, 0},
        BadOpen{"TagCountBeyondTheFile", {kField8}, 1, 1000000 + 24, 0x40000000, 0},
        BadOpen{"TextLongerThan80", {kField8}, 1, 1000000 + 32, 81, 0},
        BadOpen{"AlphabetAbove256", {kField8}, 1, WD_TRIE_BLOCK_BYTES + 4, 300, 0},
        BadOpen{"CutInTheTrieBlock", {kField8}, 1, 0, 0, 500}),
    [](const ::testing::TestParamInfo<BadOpen>& info) { return info.param.name; });

TEST(WdImageOpen, TagsThatAreNotFieldsAttachNothing) {
    std::vector<uint8_t> bytes =
        image_of({root(), L('a', true, false)}, {"abcd", std::string("fwn\x05", 4)});
    OpenImage image(bytes, {std::vector<uint8_t>{0x05}});
    ASSERT_NE(image.get(), nullptr);
    // The tag "abcd" takes no slot, so the field after it is values[0] and is read as number 1.
    // Number 2 does not exist, hence the -1 at the end.
    EXPECT_EQ(image.get()->field_count, 1u);
    EXPECT_EQ(image.get()->values[0].width, 3u);
    uint32_t value = 9;
    ASSERT_EQ(wd_read_dn_value(image.get(), 0, 1, &value), 0);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(wd_read_dn_value(image.get(), 0, 2, &value), -1);
}

// Values -------------------------------------------------------------------------------------

TEST(WdDnValues, AWideValueIsMaskedToItsField) {
    kvtest::BuiltImage built = kvtest::build_image({{"a", 1}, {"b", 2}, {"c", 3}});
    OpenImage image(built.image, {built.values});
    // The second word of pair holds the value. 0x1AB needs nine bits and the field has eight, so
    // 0x1AB & 0xFF = 0xAB is stored. dns 0 and 2 are read back because an unmasked write could
    // spill its ninth bit into a neighbour.
    const uint32_t pair[2] = {0, 0x1AB};
    ASSERT_EQ(wd_write_dn_value(image.get(), 1, 1, pair), 0);
    uint32_t v = 0;
    wd_read_dn_value(image.get(), 1, 1, &v);
    EXPECT_EQ(v, 0xABu);
    wd_read_dn_value(image.get(), 2, 1, &v);
    EXPECT_EQ(v, 3u);
    wd_read_dn_value(image.get(), 0, 1, &v);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(wd_write_dn_value(image.get(), 1, 2, pair), -1);
}

TEST(WdDnValues, PrioritiesLiveInPartZeroOfTheRamImage) {
    kvtest::BuiltImage built = kvtest::build_image({{"a", 1}, {"b", 2}, {"c", 3}});
    uint32_t part0 = 0;
    std::vector<uint8_t> ram = kvtest::values_ram_image(built.values, "en", &part0);
    // The field file is opened at part0, the offset that values_ram_image reported, so dn values
    // are read and written inside the RAM image itself.
    auto opened = OpenImage::at_offsets(built.image, {ram}, {part0});
    OpenImage& image = *opened;
    ASSERT_NE(image.get(), nullptr);
    uint32_t v = 0;
    ASSERT_EQ(wd_read_dn_value(image.get(), 2, 1, &v), 0);
    EXPECT_EQ(v, 3u);
    const uint32_t pair[2] = {0, 77};
    ASSERT_EQ(wd_write_dn_value(image.get(), 1, 1, pair), 0);
    // Opening the same bytes as a vq_ram shows that the write reached them. With 8-bit values in
    // part 0, dn 1 starts at bit 8 and dn 2 at bit 16; the second must be unchanged.
    vq_ram* r = vq_ram_init_by_img(image.field_file(1));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(vq_ram_read_bits(r, 0, 8, 8), 77u);
    EXPECT_EQ(vq_ram_read_bits(r, 0, 16, 8), 3u);
    vq_ram_deinit(r);
}

// Node decoding -------------------------------------------------------------------------------

TEST(WdNodes, ThresholdsTablesAndLimits) {
    wd_trie t;
    memset(&t, 0, sizeof(t));
    // The five thresholds split node values into six classes: 0 to 9 is class 0, 10 to 19 class 1,
    // and 50 upward class 5. v' is the value less the start of its class.
    uint32_t* w = t.block;
    w[WD_W_THRESHOLD1 + 0] = 10;
    w[WD_W_THRESHOLD1 + 1] = 20;
    w[WD_W_THRESHOLD1 + 2] = 30;
    w[WD_W_THRESHOLD1 + 3] = 40;
    w[WD_W_THRESHOLD1 + 4] = 50;
    w[WD_W_TERMINAL_LIMIT] = 55;
    w[WD_W_FIRST_RECORD] = 30;
    w[WD_W_FIRST_JUMP] = 60;
    for (int c = 0; c < 6; ++c)
        for (int k = 0; k < 256; ++k) w[WD_W_LETTER_TABLES + 256 * c + k] = 2 + k;
    // The letter is the number of table entries that do not exceed v'. Entry k is 2 + k, so 3
    // passes the entries 2 and 3 and gives 2, while 54 becomes 54 - 50 = 4, passes 2, 3 and 4 and
    // gives 3.
    EXPECT_EQ(wd_node_letter(&t, 0), 0u);  // below every entry
    EXPECT_EQ(wd_node_letter(&t, 3), 2u);
    EXPECT_EQ(wd_node_letter(&t, 12), 1u);  // class 1: v' = 2
    EXPECT_EQ(wd_node_letter(&t, 54), 3u);  // class 5: v' = 4
    // A first threshold of 1000 keeps 256 and 900 in class 0. The value 256 passes the entries 2
    // to 256, which are 255; 900 passes all 256, and the letter is still held at 255.
    wd_trie wide = t;
    wide.block[WD_W_THRESHOLD1] = 1000;
    EXPECT_EQ(wd_node_letter(&wide, 256), 255u);  // at the 255th entry
    EXPECT_EQ(wd_node_letter(&wide, 900), 255u);
    EXPECT_FALSE(wd_is_terminal(&t, 9));
    EXPECT_TRUE(wd_is_terminal(&t, 15));
    EXPECT_FALSE(wd_has_children(&t, 15));
    EXPECT_TRUE(wd_is_terminal(&t, 54));
    EXPECT_FALSE(wd_is_terminal(&t, 55));  // class 5 at the terminal limit
    EXPECT_TRUE(wd_has_children(&t, 55));
    // Records belong to values from 30 up to, but not including, the first jump at 60. A jump
    // therefore has no record although it lies above the first record value.
    EXPECT_TRUE(wd_has_record(&t, 30));
    EXPECT_FALSE(wd_has_record(&t, 29));
    EXPECT_TRUE(wd_is_jump(&t, 60));
    EXPECT_FALSE(wd_has_record(&t, 60));
}

// The bucket index answers as the eight probes do, for tables crowded into a few buckets or
// spread wide, and a table out of order keeps the probes' answer.
TEST(WdNodes, IndexedLetterDecodingAgreesWithTheProbes) {
    // last_value lies above the largest entry in each table, so the answer past the top of the
    // table is compared too.
    struct Table {
        const char* name;
        std::function<uint32_t(uint32_t)> entry;
        uint32_t last_value;
    };
    const std::vector<Table> tables = {
        {"one value each", [](uint32_t k) { return k; }, 300},
        {"a few wide letters", [](uint32_t k) { return k < 5 ? 5000 * k : 20000 + k; }, 21000},
        {"unused letters at the top", [](uint32_t k) { return k < 60 ? 37 * k : 37 * 60; }, 2300},
        {"wide values", [](uint32_t k) { return k * 65537u; }, 255u * 65537u + 9},
        {"out of order", [](uint32_t k) { return (k * 97) % 256; }, 300},
    };
    for (const Table& table : tables) {
        wd_trie probes;
        memset(&probes, 0, sizeof(probes));
        for (int i = 0; i < 5; ++i) probes.block[WD_W_THRESHOLD1 + i] = 0xFFFFFFF0u;  // class 0
        for (uint32_t k = 0; k < 256; ++k) probes.block[WD_W_LETTER_TABLES + k] = table.entry(k);
        // The copy is made before indexing, which leaves probes without an index and lets the two
        // ways of decoding run on equal tables. Eight probes suffice because each halves the 256
        // entries.
        wd_trie indexed = probes;
        wd_index_letter_tables(&indexed);
        std::vector<uint32_t> values;
        for (uint32_t v = 0; v <= table.last_value && v <= 30000; ++v) values.push_back(v);
        for (uint32_t k = 0; k < 256; ++k) {
            // d - 1 gives the values just below, at and just above each entry, where an answer
            // changes. For an entry of 0 the first one wraps to 0xFFFFFFFF, which is above the
            // thresholds and so falls outside class 0.
            for (uint32_t d = 0; d < 3; ++d) values.push_back(table.entry(k) + d - 1);
        }
        values.push_back(table.last_value);
        for (uint32_t v : values) {
            ASSERT_EQ(wd_node_letter(&indexed, v), wd_node_letter(&probes, v))
                << table.name << " at " << v;
        }
    }
}

// Attributes ---------------------------------------------------------------------------------

std::vector<std::string> attribute_texts(const wd_lookup_item& item,
                                         std::vector<uint32_t>* values) {
    // Texts come back in the item's order with their number, as in "puppy/2". Plain values are
    // appended to *values without clearing it, so callers pass an empty vector.
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < item.attribute_count; ++i) {
        const wd_attribute* a = item.attributes[i];
        if (a->kind == WD_ATTRIBUTE_TEXT)
            texts.push_back(std::string(a->text) + "/" + std::to_string(a->number));
        else
            values->push_back(a->value);
    }
    return texts;
}

TEST(WdDnAttributes, LinkedWordsOfTheSecondTrie) {
    RawImage raw;
    raw.tags = {kField8};
    raw.text = "linked";
    raw.first = kvtest::assemble_trie(kvtest::trie_nodes({"cat", "dog", "eel"}, {}));
    const std::vector<std::string> links = {std::string("feline\x03"), std::string("kitten\x02"),
                                            std::string("puppy\x02")};
    raw.has_second = true;
    raw.second = kvtest::assemble_trie(kvtest::trie_nodes(links, {}));
    // The last byte of a link is its number and is not part of the text returned. Links are
    // numbered in sorted order: feline 0, kitten 1, puppy 2. The list {2, 1} for cat thus yields
    // puppy and then kitten, in list order and not in dn order.
    ASSERT_TRUE(kvtest::build_dn_lists({{2, 1}, {1}, {0}}, &raw.dn_lists));
    OpenImage image(kvtest::write_image(raw), {kvtest::pack_values({7, 8, 9}, 8)}, 32);
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(image.get()->no_second_block, 0);

    struct Row {
        uint32_t dn;
        uint32_t mask;
        std::vector<std::string> texts;
        std::vector<uint32_t> values;
    };
    // Mask bit n - 1 admits number n: bit 0 the value field, bit 1 the texts numbered 2, bit 2
    // those numbered 3. The last row asks eel for number 2, but its one link has number 3, so the
    // call succeeds with nothing attached.
    const std::vector<Row> rows = {
        {0, 0xFFFFFFFF, {"puppy/2", "kitten/2"}, {7}},
        {0, 1, {}, {7}},
        {0, 2, {"puppy/2", "kitten/2"}, {}},
        {1, 2, {"kitten/2"}, {}},
        {2, 4, {"feline/3"}, {}},
        {2, 2, {}, {}},
    };
    for (const Row& r : rows) {
        wd_lookup_item item;
        memset(&item, 0, sizeof(item));
        item.dn = r.dn;
        ASSERT_EQ(wd_dn_attributes(image.get(), &item, r.mask), 0);
        std::vector<uint32_t> values;
        EXPECT_EQ(attribute_texts(item, &values), r.texts) << r.dn << " " << r.mask;
        EXPECT_EQ(values, r.values) << r.dn << " " << r.mask;
        wd_free_lookup_item(&item);
    }
}

TEST(WdDnAttributes, WithoutASecondBlockOnlyValues) {
    kvtest::BuiltImage built = kvtest::build_image({{"a", 6}});
    OpenImage image(built.image, {built.values});
    wd_lookup_item item;
    memset(&item, 0, sizeof(item));
    ASSERT_EQ(wd_dn_attributes(image.get(), &item, 0xFFFFFFFF), 0);
    // An all-ones mask asks for linked words too, yet without a second trie the value field is the
    // sole attribute.
    ASSERT_EQ(item.attribute_count, 1u);
    EXPECT_EQ(item.attributes[0]->value, 6u);
    wd_free_lookup_item(&item);
}

}  // namespace
