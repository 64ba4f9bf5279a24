/*
 * Drives a store of user words kept as a trie inside a byte image: a two-unit code followed by the
 * word spells a path from the root to an end node, and a word list maps each index (dn) to its end
 * node. The tests change an image through UserDictionary or the nwud_ calls, then read it back by
 * word, by index or as raw node records. Indexes follow the order of adding, so the numbers
 * expected here depend on the order of the add calls. The later tests start from hand-built node
 * tables with bent links or inflated counts and check that operations still end.
 */
#include "dictionary/trie/nwud_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/trie/user_image_builder.h"

namespace {

using kvtest::RamStorage;
using kvtest::units;
using kvtest::UserDictionary;
using kvtest::UserImageLayout;
using kvtest::UserNode;

// Runs one sequence of writes and reads over several kinds of backing storage, since growing and
// rewriting the image must give the same results on each.
class UserStoreStorageTest : public ::testing::TestWithParam<RamStorage> {};

// Follows one word through its life. Its index is not reused: "the" gets 0, is removed, and comes
// back as 2 because "then" already holds 1. Code that keeps an index must therefore expect it to
// go dead after a removal, while the indexes of other words stay valid.
TEST_P(UserStoreStorageTest, AddFindRemoveAndAddAgainGivesNewDn) {
    UserDictionary dict(kvtest::empty_user_image(), GetParam());
    nwud_store* s = dict.store();
    EXPECT_EQ(dict.add("the", 100, 1), 0);
    EXPECT_EQ(dict.add("then", 50, 2), 0);
    EXPECT_EQ(dict.dn("the"), 0);
    EXPECT_EQ(dict.dn("then"), 1);
    EXPECT_EQ(nwud_is_user_word(units("the").data(), units("en").data(), s), 1);
    // "th" lies on the path of both words, but no end node hangs below it, so a prefix is not a
    // word.
    EXPECT_EQ(nwud_is_user_word(units("th").data(), units("en").data(), s), 0);
    EXPECT_EQ(nwud_get_priority(units("then").data(), units("en").data(), s), 50);
    EXPECT_EQ(nwud_get_tag_by_dn(1, s), 2);
    EXPECT_EQ(dict.word_of(0), "the");
    EXPECT_EQ(nwud_last_char_by_dn(1, s), 'n');

    // The first removal reports 0 and a repeated one reports 2, the answer for a word that is not
    // there.
    EXPECT_EQ(nwud_remove_word(units("the").data(), units("en").data(), s), 0);
    EXPECT_EQ(nwud_remove_word(units("the").data(), units("en").data(), s), 2);
    EXPECT_EQ(dict.dn("the"), -1);
    // The list entry of a removed word stays in place and reads as empty: priority and tag both
    // give -1, and later entries do not move up.
    EXPECT_EQ(nwud_get_priority_by_dn(0, s), -1);
    EXPECT_EQ(nwud_get_tag_by_dn(0, s), -1);
    EXPECT_EQ(dict.word_of(0), "<none>");
    EXPECT_EQ(dict.dn("then"), 1);

    EXPECT_EQ(dict.add("the", 7, 1), 0);
    EXPECT_EQ(dict.dn("the"), 2);
    EXPECT_EQ(nwud_get_priority_by_dn(2, s), 7);

    // The file alone holds it all: a fresh store on it sees the same words.
    UserDictionary reopened(dict.file().contents());
    EXPECT_EQ(reopened.dn("then"), 1);
    EXPECT_EQ(reopened.dn("the"), 2);
}

INSTANTIATE_TEST_SUITE_P(Storage, UserStoreStorageTest,
                         ::testing::Values(RamStorage::kStream, RamStorage::kHeap,
                                           RamStorage::kMapped),
                         [](const auto& info) { return kvtest::ram_storage_name(info.param); });

// Pins the node layout, so a change to the order or meaning of the fields shows up here even if
// adding and finding still agree with each other.
TEST(UserStoreTest, RecordsFollowTheFormat) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("ab", 0x21, 0x12), 0);
    ASSERT_EQ(dict.add("ac", 0x05, 0x03), 0);
    const std::vector<UserNode> n = kvtest::user_nodes(dict.file().contents());
    // root, e, n, a, b, end(ab), c, end(ac)
    ASSERT_EQ(n.size(), 8u);
    EXPECT_EQ(n[0].child, 1u);
    EXPECT_EQ(n[1].ch, 'e');
    EXPECT_TRUE(n[1].first_child);
    EXPECT_EQ(n[1].back, 0u);
    EXPECT_EQ(n[2].ch, 'n');
    EXPECT_EQ(n[3].ch, 'a');
    EXPECT_EQ(n[3].child, 4u);
    EXPECT_EQ(n[4].ch, 'b');
    // Siblings are chained through next: b (4) leads to c (6), while their parent a (3) points
    // only at its first child.
    EXPECT_EQ(n[4].next, 6u);
    EXPECT_TRUE(n[5].end);
    // An end node keeps its data where other nodes keep their character: the tag in the high byte,
    // the priority in the low one. Tag 0x12 and priority 0x21 give 0x1221.
    EXPECT_EQ(n[5].ch, 0x1221u);
    EXPECT_EQ(n[5].back, 4u);
    EXPECT_EQ(n[5].next, kvtest::kUserNone);
    EXPECT_EQ(n[6].ch, 'c');
    EXPECT_FALSE(n[6].first_child);
    // What back means depends on first_child. For a first child it is the parent, for a later one
    // the previous sibling: c points back to b (4), and the way up goes on from b to a.
    EXPECT_EQ(n[6].back, 4u);
    EXPECT_TRUE(n[7].end);
    EXPECT_TRUE(n[7].first_child);
    EXPECT_EQ(n[7].ch, 0x0305u);
    // The word list holds end nodes in the order of adding, so index 0 is node 5 and index 1 is
    // node 7.
    EXPECT_EQ(kvtest::user_word_list(dict.file().contents()), (std::vector<uint32_t>{5, 7}));
}

// The code passed to a lookup does not limit the result: "haus" is stored under "de" yet is found
// with "en", and its priority can be set with "fr". Setting the priority leaves the tag as it was.
TEST(UserStoreTest, LookupsLookUnderEveryCode) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("haus", 9, 1, "de"), 0);
    ASSERT_EQ(dict.add("house", 8, 1, "en"), 0);
    nwud_store* s = dict.store();
    EXPECT_EQ(nwud_find_dn(units("haus").data(), units("en").data(), s), 0);
    EXPECT_EQ(nwud_get_priority(units("house").data(), units("de").data(), s), 8);
    EXPECT_EQ(nwud_set_priority(units("haus").data(), units("fr").data(), 44, s), 0);
    EXPECT_EQ(nwud_get_priority_by_dn(0, s), 44);
    EXPECT_EQ(nwud_get_tag_by_dn(0, s), 1);
    // Present under another code: updated, not added twice.
    EXPECT_EQ(dict.add("haus", 3, 2, "en"), 0);
    EXPECT_EQ(nwud_get_tag_by_dn(0, s), 2);
    EXPECT_EQ(s->word_count, 2);
}

// One add of a word that is already stored. The result is 0 when the entry was changed, 1 when it
// was left alone and -1 when the new tag was refused. The last two fields are what the entry must
// hold afterwards.
struct TagCase {
    uint32_t stored_tag;
    uint32_t new_tag;
    int result;
    int32_t priority_after;
    int32_t tag_after;
};

class UserStoreTagTest : public ::testing::TestWithParam<TagCase> {};

// The second add always brings priority 99, so a priority of 10 afterwards shows that the entry
// was not touched. The word count stays at 1 whatever the outcome.
TEST_P(UserStoreTagTest, AddOfPresentWord) {
    const TagCase& c = GetParam();
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("word", 10, c.stored_tag), 0);
    EXPECT_EQ(dict.add("word", 99, c.new_tag), c.result);
    EXPECT_EQ(nwud_get_priority_by_dn(0, dict.store()), c.priority_after);
    EXPECT_EQ(nwud_get_tag_by_dn(0, dict.store()), c.tag_after);
    EXPECT_EQ(dict.store()->word_count, 1);
}

// Tag and priority change together or not at all. A stored tag of 4 is never replaced, and 260
// must be refused rather than cut, because 260 & 0xFF is 4 and would turn an ordinary word into a
// protected one.
INSTANTIATE_TEST_SUITE_P(Rules, UserStoreTagTest,
                         ::testing::Values(TagCase{4, 7, 1, 10, 4},  // protected tag
                                           TagCase{3, 3, 1, 10, 3},  // same tag
                                           TagCase{3, 0, 1, 10, 3},  // tag 0 changes nothing
                                           TagCase{3, 5, 0, 99, 5}, TagCase{0, 255, 0, 99, 255},
                                           // would wrap to 4 (or into the links) in 8 bits
                                           TagCase{3, 260, -1, 10, 3}, TagCase{3, 256, -1, 10, 3}));

// Here the word is new, so the tag has to be checked before any node is laid down; otherwise a
// refused add would leave part of its path in the image.
TEST(UserStoreTest, TagAboveByteIsNeverWritten) {
    UserDictionary dict(kvtest::empty_user_image());
    const std::vector<uint8_t> before = dict.file().contents();
    EXPECT_EQ(dict.add("word", 1, 260), -1);
    EXPECT_EQ(dict.add("word", 1, 0x10000), -1);
    EXPECT_EQ(dict.file().contents(), before);
}

// Priority and tag share one 16-bit value, so an oversized priority has to be masked before it is
// stored. 300 is 0x12C: the low byte 0x2C (44) is kept, and bit 8 must not spill over and turn tag
// 6 into 7.
TEST(UserStoreTest, PriorityKeepsItsLowByteAndTheTag) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("word", 300, 6), 0);
    EXPECT_EQ(nwud_get_priority_by_dn(0, dict.store()), 300 & 0xFF);
    EXPECT_EQ(nwud_get_tag_by_dn(0, dict.store()), 6);
    EXPECT_EQ(nwud_set_priority(units("word").data(), units("en").data(), 0x1FF, dict.store()), 0);
    EXPECT_EQ(nwud_get_priority_by_dn(0, dict.store()), 0xFF);
    EXPECT_EQ(nwud_get_tag_by_dn(0, dict.store()), 6);
    EXPECT_EQ(nwud_set_priority(units("none").data(), units("en").data(), 1, dict.store()), -1);
}

// The limit counts the code as well: 124 units of word plus 2 of code make 126 and fit, while 125
// plus 2 make 127 and are refused. Lookups and removal apply the same limit.
TEST(UserStoreTest, KeyOfCodeAndWordStaysBelow127Units) {
    UserDictionary dict(kvtest::empty_user_image(2048));
    nwud_store* s = dict.store();
    const std::string w63(63, 'a');
    const std::string w124(124, 'b');
    const std::string w125(125, 'c');
    EXPECT_EQ(dict.add(w63, 1, 1), 0);
    EXPECT_EQ(dict.word_of(0), w63);
    EXPECT_EQ(dict.add(w124, 1, 1), 0);  // 126 units with its code
    EXPECT_EQ(dict.add(w125, 1, 1), -1);
    EXPECT_EQ(nwud_is_user_word(units(w125).data(), units("en").data(), s), 0);
    EXPECT_EQ(nwud_find_dn(units(w125).data(), units("en").data(), s), -1);
    // A key that is too long gives -1, unlike the 2 for a key of valid length that is not stored.
    EXPECT_EQ(nwud_remove_word(units(w125).data(), units("en").data(), s), -1);
    EXPECT_EQ(s->word_count, 2);
}

TEST(UserStoreTest, BadArgumentsAreRefused) {
    UserDictionary dict(kvtest::empty_user_image());
    EXPECT_EQ(dict.add("word", 1, 1, "e"), -1);  // a code must fill both code levels
    EXPECT_EQ(dict.add("word", 1, 1, "eng"), -1);
    EXPECT_EQ(dict.add("", 1, 1), -1);
    EXPECT_EQ(dict.store()->word_count, 0);

    // Each call has its own answer for a null store: -1 from add and search, -2 from remove, 0
    // from the word test and 1 from reload. Callers that tell these results apart rely on the
    // exact values.
    EXPECT_EQ(nwud_add_word(units("a").data(), units("en").data(), nullptr, 1, 1), -1);
    EXPECT_EQ(nwud_remove_word(units("a").data(), units("en").data(), nullptr), -2);
    EXPECT_EQ(nwud_is_user_word(units("a").data(), units("en").data(), nullptr), 0);
    EXPECT_EQ(nwud_reload(nullptr), 1);
    vqunicode_t out[8];
    EXPECT_EQ(nwud_search_dn(0, out, 8, nullptr), -1);
}

// Opening succeeds even when the file holds no usable image, here 20 zero bytes. The store exists
// with a null ram, and its calls answer as they do for a null store, so a result of 0 from
// nwud_init does not mean that words can be added.
TEST(UserStoreTest, FileWithoutRamImageGivesStoreThatRefusesEverything) {
    kvtest::RamFile file(RamStorage::kHeap, std::vector<uint8_t>(20, 0));
    nwud_store* store = nullptr;
    ASSERT_EQ(nwud_init(file.record(), &store), 0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->ram, nullptr);
    EXPECT_EQ(nwud_add_word(units("a").data(), units("en").data(), store, 1, 1), -1);
    EXPECT_EQ(nwud_remove_word(units("a").data(), units("en").data(), store), -2);
    EXPECT_EQ(nwud_get_priority_by_dn(0, store), -1);
    // Takes the address of the pointer so that it can clear it for the caller.
    nwud_uninit(&store);
    EXPECT_EQ(store, nullptr);
}

// A new word needs several nodes and a list entry. When there is no room and the storage cannot
// grow, the add must fail before its first write, which comparing the whole image proves.
TEST(UserStoreTest, AddThatCannotGrowWritesNothing) {
    std::vector<uint8_t> image = kvtest::empty_user_image(0);
    UserDictionary dict(image, RamStorage::kHostBuffer);
    EXPECT_EQ(dict.add("word", 1, 1), -1);
    EXPECT_EQ(dict.file().contents(), image);
}

// The size counts units including the terminating zero: 2 for the code, 5 for "hello" and 1 for
// the zero make 8.
TEST(UserStoreTest, SearchDnKeepsToTheOutputSize) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("hello", 1, 1), 0);
    vqunicode_t out[8];
    std::fill(std::begin(out), std::end(out), 0x7777);
    EXPECT_EQ(nwud_search_dn(0, out, 7, dict.store()), -1);  // "enhello" needs 8 units
    // The marker value shows that the refused call did not write past the 7 units it was given.
    EXPECT_EQ(out[7], 0x7777);
    EXPECT_EQ(nwud_search_dn(0, out, 8, dict.store()), 0);
    EXPECT_EQ(kvtest::ascii(out), "enhello");
    EXPECT_EQ(nwud_search_dn(-1, out, 8, dict.store()), -1);
    EXPECT_EQ(nwud_search_dn(1, out, 8, dict.store()), -1);
}

// Both stores are opened while the file is still empty. The second word still gets index 1, so a
// store has to notice what the other one wrote before it hands out an index or searches.
TEST(UserStoreTest, TwoStoresOnOneFileSeeEachOthersWords) {
    kvtest::RamFile file(RamStorage::kStream, kvtest::empty_user_image());
    nwud_store* a = nullptr;
    nwud_store* b = nullptr;
    ASSERT_EQ(nwud_init(file.record(), &a), 0);
    ASSERT_EQ(nwud_init(file.record(), &b), 0);
    EXPECT_EQ(nwud_add_word(units("one").data(), units("en").data(), a, 1, 1), 0);
    EXPECT_EQ(nwud_add_word(units("two").data(), units("en").data(), b, 1, 1), 0);
    EXPECT_EQ(nwud_find_dn(units("two").data(), units("en").data(), a), 1);
    EXPECT_EQ(nwud_find_dn(units("one").data(), units("en").data(), b), 0);
    nwud_uninit(&a);
    nwud_uninit(&b);
}

// Records each visit as "word/index"; the word arrives without its code.
void collect_word(void* data, const vqunicode_t* word, int32_t index) {
    static_cast<std::vector<std::string>*>(data)->push_back(kvtest::ascii(word) + "/" +
                                                            std::to_string(index));
}

// Children are visited in the order they were added, not by letter: all of "en" comes before "de",
// and within "en" the b branch comes before n. Removing "b" must not cut off "bc", whose path runs
// through the same b node.
TEST(UserStoreTest, IterationAndDumpWalkInChildOrder) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("b", 1, 1), 0);
    ASSERT_EQ(dict.add("ny#New York", 2, 3), 0);
    ASSERT_EQ(dict.add("a", 5, 6, "de"), 0);
    ASSERT_EQ(dict.add("bc", 7, 8), 0);
    ASSERT_EQ(nwud_remove_word(units("b").data(), units("en").data(), dict.store()), 0);
    std::vector<std::string> words;
    EXPECT_EQ(nwud_iter_words(dict.store(), collect_word, &words), 0);
    EXPECT_EQ(words, (std::vector<std::string>{"bc/3", "ny#New York/1", "a/2"}));

    std::vector<result_item> items(3);
    result_page page{};
    page.items = items.data();
    // With three words and room for two, the dump fills the page and returns 3; once all of them
    // fit, it returns 0.
    EXPECT_EQ(nwud_dump(nullptr, dict.store(), 2, &page), 3);
    ASSERT_EQ(page.count, 2);
    EXPECT_EQ(kvtest::ascii(items[0].item.word), "bc");
    EXPECT_EQ(items[0].item.priority, 7);
    EXPECT_EQ(items[0].item.tag, 8u);
    // A stored word may hold a typed and a shown form parted by '#'. The dump gives the shown
    // form, whereas the iteration above passes the whole stored word.
    EXPECT_EQ(kvtest::ascii(items[1].item.word), "New York");
    page.count = 0;
    EXPECT_EQ(nwud_dump(nullptr, dict.store(), 3, &page), 0);
    EXPECT_EQ(page.count, 3);
}

TEST(UserStoreTest, EveryWordOfALargerTreeIsReached) {
    // Lookups and walks may look at each node once: that must be enough for a whole tree.
    UserDictionary dict(kvtest::empty_user_image());
    std::vector<std::string> added;
    for (int i = 0; i < 300; ++i) {
        // 7 and 300 share no factor, so i * 7 % 300 yields every number from 0 to 299 once, out of
        // order. The words are therefore distinct and the index of each equals i.
        const std::string word = "w" + std::to_string(i * 7 % 300);
        ASSERT_EQ(dict.add(word, i % 256, 1, i % 3 ? "en" : "de"), 0) << word;
        added.push_back(word);
    }
    for (int i = 0; i < 300; ++i) EXPECT_EQ(dict.dn(added[i]), i) << added[i];
    std::vector<std::string> words;
    nwud_iter_words(dict.store(), collect_word, &words);
    EXPECT_EQ(words.size(), 300u);
}

// Images whose links and entries point where they must not: every operation ends and finds
// nothing it cannot read.
struct DamagedCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    UserImageLayout layout;
};

// root -> e -> n -> a -> end; the cases bend one link of it.
std::vector<UserNode> word_a() {
    // The fields are character, back, next, child, first_child and end. The last node's 0x0105
    // means tag 1 and priority 5.
    const uint32_t none = kvtest::kUserNone;
    return {UserNode{0, none, none, 1, false, false}, UserNode{'e', 0, none, 2, true, false},
            UserNode{'n', 1, none, 3, true, false}, UserNode{'a', 2, none, 4, true, false},
            UserNode{0x0105, 3, none, none, true, true}};
}

// Each case starts again from a fresh word_a(), so that it carries its own damage only and a
// failure points at a single link or count.
std::vector<DamagedCase> damaged_cases() {
    std::vector<DamagedCase> cases;
    auto add = [&cases](const char* name, std::vector<UserNode> nodes, std::vector<uint32_t> list,
                        int64_t n = -1, int64_t w = -1) {
        UserImageLayout layout;
        layout.nodes = std::move(nodes);
        layout.word_list = std::move(list);
        layout.node_count = n;
        layout.word_count = w;
        cases.push_back({name, layout});
    };
    std::vector<UserNode> v = word_a();
    v[3].next = 3;  // a sibling chain that runs into itself
    add("SiblingSelfLoop", v, {4});
    v = word_a();
    v[3].child = 1;  // a child back up at the code
    // Without the end mark the walk down finds no word to stop at and would circle from a back to
    // e.
    v[4].end = false;
    add("ChildCycle", v, {4});
    v = word_a();
    v[4].back = 4;  // the way up loops
    // With first_child cleared, back is read as the previous sibling, so the climb from node 4
    // would stay on node 4.
    v[4].first_child = false;
    add("BackLinkLoop", v, {4});
    v = word_a();
    v[3].child = 9;  // beyond N
    add("ChildPastCount", v, {4});
    add("EntryPastCount", word_a(), {4, 77});
    add("CountsBeyondParts", word_a(), {4}, 1000, 1000);
    add("NoNodes", {}, {}, 0, 0);
    v = word_a();
    v[1].end = true;  // an end mark inside the code levels
    add("EndInsideCode", v, {4});
    return cases;
}

class UserStoreDamagedTest : public ::testing::TestWithParam<DamagedCase> {};

// Most results are ignored on purpose: what is tested is that each call returns in spite of loops
// and links out of range.
TEST_P(UserStoreDamagedTest, EveryOperationEnds) {
    UserDictionary dict(kvtest::user_image(GetParam().layout));
    nwud_store* s = dict.store();
    vqunicode_t out[NWUD_PATH_SIZE];
    for (int32_t i = -1; i < 3; ++i) {
        nwud_search_dn(i, out, NWUD_PATH_SIZE, s);
        nwud_get_priority_by_dn(i, s);
        nwud_last_char_by_dn(i, s);
    }
    // No case has a readable word at index 1: the list has one entry or none, or its second entry
    // is 77, far past the five nodes.
    EXPECT_EQ(nwud_search_dn(1, out, NWUD_PATH_SIZE, s), -1);
    nwud_is_user_word(units("a").data(), units("en").data(), s);
    nwud_find_dn(units("ab").data(), units("en").data(), s);
    std::vector<std::string> words;
    nwud_iter_words(s, collect_word, &words);
    std::vector<result_item> items(4);
    result_page page{};
    page.items = items.data();
    nwud_dump(nullptr, s, 4, &page);
    EXPECT_LE(page.count, 4);
    // Adds stay inside the image and can be found again when the root is readable.
    if (dict.add("zz", 1, 1) == 0) {
        EXPECT_GE(dict.dn("zz"), 0);
    }
    nwud_remove_word(units("a").data(), units("en").data(), s);
}

INSTANTIATE_TEST_SUITE_P(Images, UserStoreDamagedTest, ::testing::ValuesIn(damaged_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad list entry spoils only itself: index 0 still reads as "a" while index 1, pointing at node
// 77, counts as no word.
TEST(UserStoreTest, EntryPastTheNodesIsNoWord) {
    UserImageLayout layout;
    layout.nodes = word_a();
    layout.word_list = {4, 77};
    UserDictionary dict(kvtest::user_image(layout));
    EXPECT_EQ(nwud_get_priority_by_dn(0, dict.store()), 5);
    EXPECT_EQ(nwud_get_priority_by_dn(1, dict.store()), -1);
    EXPECT_EQ(dict.word_of(0), "a");
    EXPECT_EQ(dict.word_of(1), "<none>");
}

// The counts in the image are claims and are cut to what its parts really hold: 1000 nodes become
// 5 and 1000 words become 1. Trusting them would let lookups read beyond the used bytes.
TEST(UserStoreTest, CountsAreCutToWhatThePartsHold) {
    UserImageLayout layout;
    layout.nodes = word_a();
    layout.word_list = {4};
    layout.node_count = 1000;
    layout.word_count = 1000;
    UserDictionary dict(kvtest::user_image(layout));
    EXPECT_EQ(dict.store()->node_count, 5);  // the bytes in use, not the room behind them
    EXPECT_EQ(dict.store()->word_count, 1);
    EXPECT_EQ(dict.dn("a"), 0);
}

}  // namespace
