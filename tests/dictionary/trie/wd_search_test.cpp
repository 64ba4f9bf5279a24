#include "dictionary/trie/wd_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/wd_image.h"
#include "tests/support/trie/search_model.h"
#include "tests/support/trie/trie_image_builder.h"

namespace {

using kvtest::BuiltImage;
using kvtest::OpenImage;

// Typed letters, one choice per position, kept alive beside the request.
struct Request {
    std::vector<vqunicode_t> letters;
    wd_input input;

    explicit Request(const std::string& typed, int level = 0, uint32_t id = 1) {
        letters.assign(typed.begin(), typed.end());
        memset(&input, 0, sizeof(input));
        input.position_count = static_cast<int32_t>(letters.size());
        for (size_t i = 0; i < letters.size(); ++i) {
            input.choices[i] = &letters[i];
            input.choice_counts[i] = 1;
        }
        input.correction_level = level;
        input.input_id = id;
    }
};

struct BufferDeleter {
    void operator()(candidate_buffer* b) const { nwd_candidate_buffer_deinit(b); }
};
using Buffer = std::unique_ptr<candidate_buffer, BufferDeleter>;

std::string narrow(const vqunicode_t* s) {
    std::string out;
    for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

// "word", "word|shown" with a shown form, a trailing "*" when corrected.
std::vector<std::string> found(const candidate_buffer* b) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < b->count; ++i) {
        const local_candidate_item* item = b->items[i];
        std::string s = narrow(item->word);
        if (item->display != nullptr) s += "|" + narrow(item->display);
        if (item->flags & CANDIDATE_FLAG_CORRECTED) s += "*";
        out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

BuiltImage sample(bool byte_mode = true) {
    kvtest::BuildOptions options;
    options.byte_mode = byte_mode;
    return kvtest::build_image({{"the", 50},
                                {"then", 20},
                                {"they", 30},
                                {"hello", 40},
                                {"help", 42},
                                {"world", 9},
                                {"word", 8},
                                {"work", 7},
                                {"it's", 6},
                                {"abc#Alpha", 5},
                                {"hxy", 1}},
                               options);
}

struct SearchCase {
    const char* name;
    const char* typed;
    int level;
    int32_t min_length;
    int32_t horizon;
    bool apostrophe;
    std::vector<std::string> expected;
};

// (case, byte mode)
class WdSearchCases : public ::testing::TestWithParam<std::tuple<SearchCase, bool>> {};

TEST_P(WdSearchCases, FindsTheExpectedWords) {
    const SearchCase& c = std::get<0>(GetParam());
    BuiltImage built = sample(std::get<1>(GetParam()));
    OpenImage image(built.image, {built.values});
    ASSERT_NE(image.get(), nullptr);
    Request r(c.typed, c.level);
    if (c.apostrophe) {
        r.input.specials[0] = '\'';
        r.input.special_count = 1;
    }
    Buffer buffer(nwd_candidate_buffer_get_instance());
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), c.min_length, c.horizon), 0);
    EXPECT_EQ(found(buffer.get()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WdSearchCases,
    ::testing::Combine(
        ::testing::Values(
            SearchCase{"Exact", "help", 0, 4, 4, false, {"help"}},
            SearchCase{"Completion", "hel", 0, 3, 5, false, {"hello", "help"}},
            SearchCase{"CompletionStopsAtTheHorizon", "wor", 0, 3, 4, false, {"word", "work"}},
            SearchCase{"KeyAndShownForm", "abc", 0, 3, 4, false, {"abc|Alpha"}},
            SearchCase{"WrongKeyNeedsLevelTwo", "hwlp", 1, 4, 4, false, {}},
            SearchCase{"WrongKeyAtLevelTwo", "hwlp", 2, 4, 4, false, {"help*"}},
            SearchCase{"WrongLastKeyIsNotCorrected", "helq", 2, 4, 4, false, {}},
            SearchCase{"NoCorrectionAtLevelZero", "hlep", 0, 4, 4, false, {}},
            SearchCase{"Swap", "hlep", 1, 4, 4, false, {"help*"}},
            SearchCase{"OmittedLetter", "hlp", 1, 3, 3, false, {"help*"}},
            SearchCase{"ExtraLetter", "hzelp", 1, 5, 5, false, {"help*"}},
            SearchCase{"ApostropheMatchesWithoutAPosition", "its", 0, 3, 3, true, {"it's"}},
            SearchCase{"ApostropheNeedsToBeSpecial", "its", 0, 3, 3, false, {}},
            // A special character matches without a position, but not one position ahead for a
            // swap; a typed one does.
            SearchCase{"SpecialIsNoSwapPartner", "itsx", 1, 4, 4, true, {}},
            SearchCase{"ExtraKeyAfterASpecial", "itxs", 1, 4, 4, true, {"it's*"}},
            SearchCase{"TypedApostropheIsASwapPartner", "i'ts", 1, 4, 4, true, {"it's*"}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<SearchCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Bytes" : "Letters");
    });

TEST(WdSearch, ResultsCarryDnPriorityAndLength) {
    BuiltImage built = sample();
    OpenImage image(built.image, {built.values});
    Request r("abc");
    Buffer buffer(nwd_candidate_buffer_get_instance());
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 3, 4), 0);
    ASSERT_EQ(buffer->count, 1);
    const local_candidate_item* item = buffer->items[0];
    EXPECT_EQ(built.words_by_dn.at(item->dn), "abc#Alpha");
    EXPECT_EQ(item->priority, 5);
    EXPECT_EQ(item->length, 3);

    Request h("help", 0, 2);
    ASSERT_EQ(wd_search(image.get(), &h.input, buffer.get(), 4, 4), 0);
    ASSERT_EQ(buffer->count, 2);
    EXPECT_EQ(buffer->items[1]->priority, 42);
    EXPECT_EQ(buffer->items[1]->length, 4);
    EXPECT_EQ(buffer->items[1]->display, nullptr);
}

// The split is at the last '#' after the first character; the length counts the units before it.
TEST(WdSearch, ShownFormFollowsTheLastHashAfterTheFirstCharacter) {
    BuiltImage built = kvtest::build_image({{"a#b#c", 1}, {"#hash", 2}});
    OpenImage image(built.image, {built.values});
    Request a("a");
    Buffer buffer(nwd_candidate_buffer_get_instance());
    ASSERT_EQ(wd_search(image.get(), &a.input, buffer.get(), 1, 2), 0);
    ASSERT_EQ(found(buffer.get()), (std::vector<std::string>{"a#b|c"}));
    EXPECT_EQ(buffer->items[0]->length, 3);
    nwd_candidate_buffer_empty(buffer.get());
    Request hash("#", 0, 2);
    ASSERT_EQ(wd_search(image.get(), &hash.input, buffer.get(), 1, 2), 0);
    ASSERT_EQ(found(buffer.get()), (std::vector<std::string>{"#hash"}));
    EXPECT_EQ(buffer->items[0]->length, 5);
}

TEST(WdSearch, SeveralChoicesPerPosition) {
    BuiltImage built = sample();
    OpenImage image(built.image, {built.values});
    Request r("wo");
    const vqunicode_t third[] = {'r', 'x'};
    const vqunicode_t fourth[] = {'k', 'd'};
    r.input.choices[2] = third;
    r.input.choice_counts[2] = 2;
    r.input.choices[3] = fourth;
    r.input.choice_counts[3] = 2;
    r.input.position_count = 4;
    Buffer buffer(nwd_candidate_buffer_get_instance());
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 4, 4), 0);
    EXPECT_EQ(found(buffer.get()), (std::vector<std::string>{"word", "work"}));
}

TEST(WdSearch, ByteModeTakesAWideChoiceAsItsUtf8Bytes) {
    BuiltImage built = kvtest::build_image({{"caf\xc3\xa9", 3}, {"cafe", 2}, {"cafes", 1}});
    OpenImage image(built.image, {built.values});
    Request r("cafe");
    const vqunicode_t last[] = {'e', 0xE9};
    r.input.choices[3] = last;
    r.input.choice_counts[3] = 2;
    Buffer buffer(nwd_candidate_buffer_get_instance());
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 4, 5), 0);
    std::vector<std::string> words;
    for (int32_t i = 0; i < buffer->count; ++i) {
        const vqunicode_t* w = buffer->items[i]->word;
        words.push_back(w[3] == 0xE9 ? "cafe'" : narrow(w));
        if (w[3] == 0xE9) {
            EXPECT_EQ(w[4], 0);
        }
    }
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"cafe", "cafe'"}));
}

TEST(WdSearch, AFrontierTooLargeToKeepStartsAgainFromTheRoot) {
    std::vector<kvtest::WordEntry> words;
    for (char b = 'a'; b <= 'z'; ++b)
        for (char c = 'a'; c <= 'j'; ++c) words.push_back({std::string("q") + b + c + "s", 1});
    BuiltImage built = kvtest::build_image(words);
    OpenImage image(built.image, {built.values});
    Request r("q", 0, 21);
    r.input.keep_states = 1;
    Buffer buffer(nwd_candidate_buffer_get_instance());
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 1, 3), 0);  // 260 states at 3
    EXPECT_EQ(buffer->count, 0);
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 4, 4), 0);
    EXPECT_EQ(buffer->count, 260);
}

// Up to 128 saved states the next run continues from them; one more and it starts again from
// the root. Only a walk from the root tries a correction at the first position, so the swapped
// word shows which of the two ran.
TEST(WdSearch, TheFrontierIsKeptUpTo128States) {
    for (const bool one_more : {false, true}) {
        std::vector<kvtest::WordEntry> words = {{"xqcs", 1}};
        for (char b = 'a'; b <= 'p'; ++b)
            for (char c = 'a'; c <= 'h'; ++c) words.push_back({std::string("q") + b + c + "s", 1});
        if (one_more) words.push_back({"qzzs", 1});
        BuiltImage built = kvtest::build_image(words);
        OpenImage image(built.image, {built.values});
        Request r("q", 1, 31);
        r.input.keep_states = 1;
        Buffer buffer(nwd_candidate_buffer_get_instance());
        ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 1, 3), 0);
        EXPECT_EQ(buffer->count, 0);
        ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 4, 4), 0);
        const std::vector<std::string> got = found(buffer.get());
        EXPECT_EQ(std::count(got.begin(), got.end(), "xqcs*"), one_more ? 1 : 0) << one_more;
        EXPECT_EQ(std::count(got.begin(), got.end(), "qpht"), 0);
        EXPECT_EQ(std::count(got.begin(), got.end(), "qphs"), 1);
    }
}

TEST(WdSearch, KeptFrontierContinuesLikeAFreshSearch) {
    BuiltImage built = sample();
    OpenImage image(built.image, {built.values});
    Request r("wo", 0, 7);
    r.input.keep_states = 1;
    Buffer buffer(nwd_candidate_buffer_get_instance());
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 2, 3), 0);
    EXPECT_TRUE(found(buffer.get()).empty());
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 4, 4), 0);
    EXPECT_EQ(found(buffer.get()), (std::vector<std::string>{"word", "work"}));
    nwd_candidate_buffer_empty(buffer.get());
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 5, 5), 0);
    EXPECT_EQ(found(buffer.get()), (std::vector<std::string>{"world"}));
}

TEST(WdSearch, AFullBufferTakesNoMoreWords) {
    BuiltImage built = sample();
    OpenImage image(built.image, {built.values});
    Buffer buffer(nwd_candidate_buffer_get_instance());
    for (int i = 0; i < CANDIDATE_BUFFER_MAX; ++i) {
        auto* item =
            static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
        memset(item, 0, sizeof(*item));
        candidate_buffer_add(buffer.get(), item);
    }
    Request r("help");
    ASSERT_EQ(wd_search(image.get(), &r.input, buffer.get(), 4, 4), 0);
    EXPECT_EQ(buffer->count, CANDIDATE_BUFFER_MAX);
}

TEST(WdSearch, RejectsTooManyPositions) {
    BuiltImage built = sample();
    OpenImage image(built.image, {built.values});
    Request r("help");
    r.input.position_count = WD_MAX_POSITIONS + 1;
    Buffer buffer(nwd_candidate_buffer_get_instance());
    EXPECT_EQ(wd_search(image.get(), &r.input, buffer.get(), 4, 4), -1);
}

// Reference model ------------------------------------------------------------------------------

// Random words over five letters against random inputs with one or two letters per position:
// the walk reports exactly what the model allows, in both alphabet modes.
class WdSearchModel : public ::testing::TestWithParam<bool> {};

TEST_P(WdSearchModel, EveryCorrectionKindFindsExactlyTheModelsWords) {
    uint32_t seed = 2024;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    std::vector<kvtest::WordEntry> entries;
    std::vector<std::string> words;
    for (int i = 0; i < 400; ++i) {
        std::string w;
        const int len = 1 + next() % 7;
        for (int k = 0; k < len; ++k) w.push_back(static_cast<char>('a' + next() % 5));
        entries.push_back({w, 1});
        words.push_back(w);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    kvtest::BuildOptions options;
    options.byte_mode = GetParam();
    BuiltImage built = kvtest::build_image(entries, options);
    OpenImage image(built.image, {built.values});
    ASSERT_NE(image.get(), nullptr);

    for (int trial = 0; trial < 300; ++trial) {
        kvtest::ModelQuery q;
        const int positions = 1 + next() % 6;
        for (int p = 0; p < positions; ++p) {
            std::string letters(1, static_cast<char>('a' + next() % 5));
            if (next() % 4 == 0) letters.push_back(static_cast<char>('a' + next() % 5));
            q.choices.push_back(letters);
        }
        q.min_length = 1 + next() % positions;
        q.horizon = q.min_length + next() % 3;
        q.level = trial % 3;

        std::vector<std::vector<vqunicode_t>> units(positions);
        wd_input input;
        memset(&input, 0, sizeof(input));
        input.position_count = positions;
        for (int p = 0; p < positions; ++p) {
            units[p].assign(q.choices[p].begin(), q.choices[p].end());
            input.choices[p] = units[p].data();
            input.choice_counts[p] = static_cast<uint8_t>(units[p].size());
        }
        input.correction_level = q.level;
        input.input_id = 100 + trial;
        Buffer buffer(nwd_candidate_buffer_get_instance());
        ASSERT_EQ(wd_search(image.get(), &input, buffer.get(), q.min_length, q.horizon), 0);
        std::string typed;
        for (const std::string& c : q.choices) typed += "[" + c + "]";
        EXPECT_EQ(found(buffer.get()), kvtest::model_search(words, q))
            << typed << " min " << q.min_length << " horizon " << q.horizon << " level " << q.level;
    }
}

INSTANTIATE_TEST_SUITE_P(BytesAndLetters, WdSearchModel, ::testing::Bool());

// Lookups --------------------------------------------------------------------------------------

struct LookupItems {
    std::vector<wd_lookup_item> items;
    wd_lookup_output output;
    explicit LookupItems(size_t n) : items(n) {
        output.count = 0;
        output.items = items.data();
    }
    ~LookupItems() { release(); }
    void release() {
        for (int32_t i = 0; i < output.count; ++i) wd_free_lookup_item(&items[i]);
        output.count = 0;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < output.count; ++i) out.push_back(items[i].text);
        return out;
    }
};

TEST(WdLookup, DeliversRoundsAndKeepsTheRestForTheSameInput) {
    BuiltImage built = kvtest::build_image(
        {{"ca", 1}, {"cab", 1}, {"cad", 1}, {"cat", 1}, {"cats", 1}, {"cave", 1}});
    OpenImage image(built.image, {built.values});
    Request r("ca", 0, 11);
    r.input.wanted = 3;
    LookupItems first(3);
    ASSERT_EQ(wd_lookup(image.get(), &r.input, &first.output), 0);
    EXPECT_EQ(first.texts(), (std::vector<std::string>{"ca", "cab", "cad"}));
    LookupItems second(3);
    ASSERT_EQ(wd_lookup(image.get(), &r.input, &second.output), 0);
    EXPECT_EQ(second.texts(), (std::vector<std::string>{"cat", "cats", "cave"}));
    EXPECT_EQ(second.items[0].dn, 3u);
}

// Corrections serve the first round only: the longer rounds look for the typed letters as they are.
TEST(WdLookup, LaterRoundsMakeNoCorrections) {
    BuiltImage built = kvtest::build_image(
        {{"ca", 1}, {"cab", 1}, {"cad", 1}, {"cat", 1}, {"cats", 1}, {"cave", 1}});
    OpenImage image(built.image, {built.values});
    Request r("cta", 1, 14);
    r.input.wanted = 10;
    LookupItems out(10);
    ASSERT_EQ(wd_lookup(image.get(), &r.input, &out.output), 0);
    std::vector<std::string> texts = out.texts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"ca", "cat"}));  // an extra key, a swap
}

TEST(WdLookup, LengthFilterKeepsKeysThatFitTheInput) {
    BuiltImage built = kvtest::build_image({{"abc#1", 4}, {"abcd#2", 5}});
    OpenImage image(built.image, {built.values});
    Request r("abc", 0, 12);
    r.input.wanted = 5;
    r.input.length_filter = 1;
    r.input.attribute_mask = 1;
    LookupItems out(5);
    ASSERT_EQ(wd_lookup(image.get(), &r.input, &out.output), 0);
    ASSERT_EQ(out.texts(), (std::vector<std::string>{"abc#1"}));
    ASSERT_EQ(out.items[0].attribute_count, 1u);
    EXPECT_EQ(out.items[0].attributes[0]->kind, static_cast<uint32_t>(WD_ATTRIBUTE_VALUE));
    EXPECT_EQ(out.items[0].attributes[0]->value, 4u);
}

void collect_words(void* data, const char* text, uint32_t) {
    static_cast<std::vector<std::string>*>(data)->push_back(text);
}

class WdLookupModes : public ::testing::TestWithParam<bool> {};

TEST_P(WdLookupModes, WildcardModeHandsWordsToTheCallback) {
    kvtest::BuildOptions options;
    options.byte_mode = GetParam();
    BuiltImage built = kvtest::build_image({{"ab#x", 1}, {"ab#y", 1}, {"abc#z", 1}}, options);
    OpenImage image(built.image, {built.values});
    Request r("ab", 0, 13);
    r.input.wanted = 10;
    r.input.length_filter = 1;
    r.input.wildcard = '*';
    std::vector<std::string> words;
    r.input.callback = collect_words;
    r.input.callback_data = &words;
    LookupItems out(10);
    ASSERT_EQ(wd_lookup(image.get(), &r.input, &out.output), 0);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"ab#x", "ab#y"}));
}

INSTANTIATE_TEST_SUITE_P(BytesAndLetters, WdLookupModes, ::testing::Bool());

}  // namespace

namespace {

std::string stored_form(const local_candidate_item* item) {
    std::string s = narrow(item->word);
    if (item->display != nullptr) s += "#" + narrow(item->display);
    return s;
}

// A fixed sequence of numbers below 32768.
struct Random {
    uint32_t seed;
    uint32_t next() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    }
};

// `count` words of min_length to min_length + 6 of the letters, one in `shown_every` with the
// shown form `shown` after '#', with priorities below 256.
std::vector<kvtest::WordEntry> random_words(Random* random, int count, int min_length,
                                            const std::string& letters, uint32_t shown_every,
                                            const std::string& shown) {
    std::vector<kvtest::WordEntry> words;
    for (int i = 0; i < count; ++i) {
        std::string w;
        const int len = min_length + static_cast<int>(random->next() % 7);
        for (int k = 0; k < len; ++k) w.push_back(letters[random->next() % letters.size()]);
        if (random->next() % shown_every == 0) w += "#" + shown;
        words.push_back({w, random->next() % 256});
    }
    return words;
}

// Over a random word list: every word a tolerant search reports is the image's word of its dn
// with its priority, and an exact search continued from the kept frontier finds what a fresh
// search finds. (With corrections the two differ by design: a fresh search with a larger min
// length tries corrections at more positions.)
TEST(WdSearchProperties, ResultsMatchTheirDnAndTheFrontierMatchesAFreshSearch) {
    Random random{7};
    auto next = [&random]() { return random.next(); };
    std::vector<kvtest::WordEntry> words = random_words(&random, 1500, 2, "abcdef", 10, "X");
    BuiltImage built = kvtest::build_image(words);
    OpenImage image(built.image, {built.values});
    ASSERT_NE(image.get(), nullptr);
    std::map<std::string, uint32_t> priority;
    for (const auto& w : words) priority[w.word] = w.priority;

    for (int trial = 0; trial < 60; ++trial) {
        std::string typed;
        const int len = 1 + next() % 5;
        for (int k = 0; k < len; ++k) typed.push_back(static_cast<char>('a' + next() % 6));
        const int level = trial % 3;
        Buffer buffer(nwd_candidate_buffer_get_instance());
        Request fresh(typed, level, 1000 + trial);
        ASSERT_EQ(wd_search(image.get(), &fresh.input, buffer.get(), len, len + 2), 0);
        for (int32_t i = 0; i < buffer->count; ++i) {
            const local_candidate_item* item = buffer->items[i];
            ASSERT_LT(item->dn, built.words_by_dn.size());
            EXPECT_EQ(stored_form(item), built.words_by_dn[item->dn]) << typed << " " << level;
            EXPECT_EQ(item->priority, priority[built.words_by_dn[item->dn]]);
        }

        // Kept frontier: [len, len + 1] then [len + 2, len + 3], against two fresh walks. A
        // stored form after '#' is walked whole when first met, so compare what both found.
        if (level != 0) continue;
        Request kept(typed, level, 5000 + trial);
        kept.input.keep_states = 1;
        Buffer continued(nwd_candidate_buffer_get_instance());
        ASSERT_EQ(wd_search(image.get(), &kept.input, continued.get(), len, len + 1), 0);
        ASSERT_EQ(wd_search(image.get(), &kept.input, continued.get(), len + 2, len + 3), 0);
        Buffer expected(nwd_candidate_buffer_get_instance());
        Request first(typed, level, 9000 + trial);
        ASSERT_EQ(wd_search(image.get(), &first.input, expected.get(), len, len + 1), 0);
        Request second(typed, level, 13000 + trial);
        ASSERT_EQ(wd_search(image.get(), &second.input, expected.get(), len + 2, len + 3), 0);
        EXPECT_EQ(found(continued.get()), found(expected.get())) << typed << " " << level;
    }
}

}  // namespace

namespace {

// Every item as the search gave it, in order.
std::vector<std::string> items_in_order(const candidate_buffer* b) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < b->count; ++i) {
        const local_candidate_item* item = b->items[i];
        out.push_back(std::to_string(item->dn) + ":" + stored_form(item) + ":" +
                      std::to_string(item->priority) + ":" + std::to_string(item->flags) + ":" +
                      std::to_string(item->length));
    }
    return out;
}

// A memory image is walked over the values decoded at open (and its long sibling lists through
// their index), a stream over the values read on demand: both give the same words in the same
// order, at every level, from the root and from a kept frontier, with special characters, '#'
// forms and two choices at a position.
TEST(WdSearchProperties, AMemoryImageFindsWhatAStreamFindsInTheSameOrder) {
    Random random{11};
    auto next = [&random]() { return random.next(); };
    struct Case {
        bool byte_mode;
        std::string letters;  // of the words; the first `typed` are typed
        size_t typed;
        int words;
        bool indexed;  // lists long enough for the sibling index
    };
    const Case cases[] = {
        {true, "abcdeA'", 5, 1200, false},
        {false, "abcdeA'", 5, 1200, false},
        {false, "abcdefghijklmnopqrstuvwxyzA'", 6, 4000, true},
    };
    for (const Case& c : cases) {
        const std::string& letters = c.letters;
        std::vector<kvtest::WordEntry> words = random_words(&random, c.words, 1, letters, 8, "Xy");
        kvtest::BuildOptions options;
        options.byte_mode = c.byte_mode;
        options.largest_first = !c.byte_mode;
        BuiltImage built = kvtest::build_image(words, options);
        OpenImage memory(built.image, {built.values});
        OpenImage stream(built.image, {built.values}, 0, 0, true);
        ASSERT_NE(memory.get(), nullptr);
        ASSERT_NE(stream.get(), nullptr);
        if (c.indexed) {
            ASSERT_GT(memory.get()->first.siblings.list_count, 0u);
        }
        EXPECT_EQ(stream.get()->first.siblings.list_count, 0u);
        for (int trial = 0; trial < 90; ++trial) {
            std::string typed;
            const int len = 1 + next() % 5;
            for (int k = 0; k < len; ++k) typed.push_back(letters[next() % c.typed]);
            Request r(typed, trial % 3, 100 + trial);
            const vqunicode_t pair[2] = {static_cast<vqunicode_t>(typed[0]), 'c'};
            if (trial % 4 == 0) {
                r.input.choices[0] = pair;
                r.input.choice_counts[0] = 2;
            }
            if (trial % 2 == 0) {
                r.input.specials[0] = '\'';
                r.input.special_count = 1;
            }
            r.input.keep_states = trial % 5 == 0;
            for (const int32_t extra : {0, 2, 3}) {
                Buffer a(nwd_candidate_buffer_get_instance());
                Buffer b(nwd_candidate_buffer_get_instance());
                ASSERT_EQ(wd_search(memory.get(), &r.input, a.get(), len, len + extra), 0);
                ASSERT_EQ(wd_search(stream.get(), &r.input, b.get(), len, len + extra), 0);
                EXPECT_EQ(items_in_order(a.get()), items_in_order(b.get()))
                    << letters << ": " << typed << " level " << trial % 3 << " horizon "
                    << len + extra;
            }
        }
    }
}

}  // namespace
