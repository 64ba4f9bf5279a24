#include "dictionary/trie/nwud_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/wd_search.h"
#include "support/trie/user_image_builder.h"

namespace {

using kvtest::UserDictionary;
using kvtest::UserNode;

// One choice per typed position, or several separated by "|" ("a|b").
class TypedInput {
public:
    explicit TypedInput(const std::vector<std::string>& positions) {
        memset(&input_, 0, sizeof(input_));
        letters_.resize(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            for (char c : positions[i]) {
                if (c != '|') letters_[i].push_back(static_cast<vqunicode_t>(c));
            }
        }
        for (size_t i = 0; i < positions.size(); ++i) {
            input_.choices[i] = letters_[i].data();
            input_.choice_counts[i] = static_cast<uint8_t>(letters_[i].size());
        }
        input_.position_count = static_cast<int32_t>(positions.size());
    }
    static TypedInput of(const std::string& typed) {
        std::vector<std::string> positions;
        for (char c : typed) positions.emplace_back(1, c);
        return TypedInput(positions);
    }
    const wd_input* get() const { return &input_; }

private:
    wd_input input_;
    std::vector<std::vector<vqunicode_t>> letters_;
};

struct Found {
    std::string word;
    std::string display;
    uint32_t dn;
    uint8_t kind;
    uint16_t priority;
    uint8_t flags;
    uint8_t length;
};

std::vector<Found> search(nwud_store* store, const TypedInput& input, int32_t min_depth,
                          int32_t max_depth, uint32_t edit_mode, uint32_t open_ends = 0) {
    EXPECT_EQ(nwud_prepare_search(input.get(), store, open_ends), 0);
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    EXPECT_EQ(nwud_search(buffer, min_depth, max_depth, edit_mode, store), 0);
    std::vector<Found> out;
    for (int32_t i = 0; i < buffer->count; ++i) {
        const local_candidate_item* c = buffer->items[i];
        out.push_back({kvtest::ascii(c->word),
                       c->display != nullptr ? kvtest::ascii(c->display) : "<none>", c->dn, c->kind,
                       c->priority, c->flags, c->length});
    }
    nwd_candidate_buffer_deinit(buffer);
    return out;
}

std::vector<std::string> words_of(const std::vector<Found>& found) {
    std::vector<std::string> out;
    for (const Found& f : found) out.push_back(f.word);
    return out;
}

struct EditCase {
    const char* typed;
    uint32_t edit_mode;
    bool found;
    bool corrected;
};

class UserSearchEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(UserSearchEditTest, FindsTheWordOfOneTypingError) {
    const EditCase& c = GetParam();
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("the", 77, 9), 0);
    const TypedInput input = TypedInput::of(c.typed);
    const int32_t p = static_cast<int32_t>(strlen(c.typed));
    // Walks as deep as the typed letters and the word's end.
    const std::vector<Found> found = search(dict.store(), input, p + 1, p + 1, c.edit_mode);
    if (!c.found) {
        EXPECT_TRUE(found.empty()) << c.typed;
        return;
    }
    ASSERT_FALSE(found.empty()) << c.typed;
    for (const Found& f : found) {
        EXPECT_EQ(f.word, "the");
        EXPECT_EQ(f.dn, 240000u);
        EXPECT_EQ(f.kind, 9);
        EXPECT_EQ(f.priority, 77);
        EXPECT_EQ(f.length, 3);
        EXPECT_EQ(f.flags & CANDIDATE_FLAG_CORRECTED, c.corrected ? CANDIDATE_FLAG_CORRECTED : 0)
            << c.typed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UserSearchEditTest,
    ::testing::Values(EditCase{"the", 0, true, false}, EditCase{"teh", 0, false, false},
                      EditCase{"teh", 1, true, true},    // swapped letters
                      EditCase{"thhe", 1, true, true},   // a letter typed twice
                      EditCase{"te", 1, true, true},     // a letter left out
                      EditCase{"tha", 1, false, false},  // a wrong letter needs bit 2
                      EditCase{"tha", 3, true, true}, EditCase{"tha", 2, true, true},
                      EditCase{"txe", 0, false, false}, EditCase{"xyz", 3, false, false}));

TEST(UserSearchTest, DepthsBoundTheWordLengths) {
    UserDictionary dict(kvtest::empty_user_image());
    for (const char* w : {"th", "the", "then", "there", "other"}) ASSERT_EQ(dict.add(w, 1, 1), 0);
    const TypedInput th = TypedInput::of("th");
    EXPECT_EQ(words_of(search(dict.store(), th, 3, 5, 0)),
              (std::vector<std::string>{"th", "the", "then"}));
    EXPECT_EQ(words_of(search(dict.store(), th, 4, 4, 0)), (std::vector<std::string>{"the"}));
    const TypedInput choices({"t|o", "h|t"});
    EXPECT_EQ(words_of(search(dict.store(), choices, 6, 6, 0)),
              (std::vector<std::string>{"there", "other"}));
}

TEST(UserSearchTest, SearchesEveryCodeAndSkipsRemovedWords) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("ab", 1, 1, "en"), 0);
    ASSERT_EQ(dict.add("ac", 2, 1, "en"), 0);
    ASSERT_EQ(dict.add("ad", 3, 1, "de"), 0);
    ASSERT_EQ(
        nwud_remove_word(kvtest::units("ac").data(), kvtest::units("en").data(), dict.store()), 0);
    const std::vector<Found> found = search(dict.store(), TypedInput::of("a"), 2, 3, 0);
    ASSERT_EQ(words_of(found), (std::vector<std::string>{"ab", "ad"}));
    EXPECT_EQ(found[1].dn, 240002u);
}

TEST(UserSearchTest, HashSplitsTypedAndShownForms) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("a b#A B", 5, 2), 0);
    ASSERT_EQ(dict.add("ab", 6, 2), 0);
    // After the typed form the "#" turns the filter off: the shown form is taken whole.
    const std::vector<Found> found = search(dict.store(), TypedInput({"a", " ", "b"}), 4, 4, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].word, "a#b");
    EXPECT_EQ(found[0].display, "A B");
    EXPECT_EQ(found[0].length, 3);
    EXPECT_EQ(found[0].dn, 240000u);
    const std::vector<Found> plain = search(dict.store(), TypedInput::of("ab"), 3, 3, 0);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].display, "<none>");
}

TEST(UserSearchTest, OpenEndsFollowWordEndsPastTheTypedLetters) {
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("ab", 1, 1), 0);
    const TypedInput abc = TypedInput::of("abc");
    EXPECT_TRUE(search(dict.store(), abc, 3, 4, 0, 0).empty());
    EXPECT_EQ(words_of(search(dict.store(), abc, 3, 4, 0, 1)), (std::vector<std::string>{"ab"}));
}

TEST(UserSearchTest, WithoutStoreOrInput) {
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    EXPECT_EQ(nwud_search(buffer, 1, 2, 0, nullptr), 1);
    EXPECT_EQ(nwud_prepare_search(nullptr, nullptr, 0), -1);
    UserDictionary dict(kvtest::empty_user_image());
    ASSERT_EQ(dict.add("ab", 1, 1), 0);
    EXPECT_EQ(nwud_search(buffer, 1, 2, 0, dict.store()), 0);  // not prepared
    EXPECT_EQ(buffer->count, 0);
    nwd_candidate_buffer_deinit(buffer);
}

// A chain of `length` letters below the code "en" and "#", closed by an end node; the last
// letter's child optionally leads back to the first letter.
kvtest::UserImageLayout deep_chain(uint32_t length, bool loop) {
    kvtest::UserImageLayout layout;
    auto add = [&layout](uint32_t ch, uint32_t back, bool end = false) {
        UserNode n;
        n.ch = ch;
        n.back = back;
        n.first_child = true;
        n.end = end;
        layout.nodes.push_back(n);
        const uint32_t index = static_cast<uint32_t>(layout.nodes.size() - 1);
        if (index > 0) layout.nodes[index - 1].child = index;
    };
    layout.nodes.push_back(UserNode{});
    add('e', 0);
    add('n', 1);
    add('#', 2);
    for (uint32_t i = 0; i < length; ++i) add('x', 3 + i);
    if (loop) {
        layout.nodes.back().child = 4;
    } else {
        add(0x0101, static_cast<uint32_t>(layout.nodes.size() - 1), true);
        layout.word_list = {static_cast<uint32_t>(layout.nodes.size() - 1)};
    }
    layout.slack = 0;
    return layout;
}

TEST(UserSearchTest, FilterTurnedOffStillStopsAtThePathSize) {
    UserDictionary dict(kvtest::user_image(deep_chain(400, false)));
    // "#" at the start turns the filter off for the 400 letters behind it.
    const std::vector<Found> found = search(dict.store(), TypedInput::of("#"), 0, 2, 3);
    EXPECT_TRUE(found.empty());
    UserDictionary shallow(kvtest::user_image(deep_chain(20, false)));
    const std::vector<Found> ok = search(shallow.store(), TypedInput::of("#"), 0, 2, 3);
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0].word, "");
    EXPECT_EQ(ok[0].display, std::string(20, 'x'));
}

TEST(UserSearchTest, LoopBehindHashEnds) {
    UserDictionary dict(kvtest::user_image(deep_chain(3, true)));
    EXPECT_TRUE(search(dict.store(), TypedInput::of("#"), 0, 2, 3).empty());
}

}  // namespace
