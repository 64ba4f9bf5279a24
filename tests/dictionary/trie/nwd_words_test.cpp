#include <gtest/gtest.h>

#include <algorithm>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_store.h"
#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/trie/user_image_builder.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

const std::vector<WesternWord> kWords = {
    {"hello", 6, 3}, {"help", 5, 3}, {"held", 4, 3}, {"paris#Paris", 5, 3}, {"the", 7, 1},
};

class WesternWordsTest : public ::testing::Test {
protected:
    WesternWordsTest() : files_(build_western_files(kWords)), dict_(files_) {
        EXPECT_NE(dict_.open(), nullptr);
    }
    nwd_handle* h() { return reinterpret_cast<nwd_handle*>(dict_.handle()); }
    std::vector<std::string> search(const std::string& typed) {
        Page page;
        dictionary_input in = typed_input(typed, &keys_, 0);
        EXPECT_EQ(VQ_SearchDictionary(dict_.handle(), &in, &page.page), 0);
        last_ = page.words();
        priorities_.clear();
        for (uint16_t i = 0; i < page.page.count; ++i) priorities_.push_back(page.page.items[i].item.priority);
        return last_;
    }
    int priority_of(const std::string& word) {
        search(word);
        for (size_t i = 0; i < last_.size(); ++i) {
            if (last_[i] == word) return priorities_[i];
        }
        return -1;
    }
    std::vector<std::string> forms(const std::string& word, uint32_t idx = 0xFFFFFFFFu) {
        candidate_item item = word_item(word, 0, 4, idx);
        vqunicode_t out[2][NWD_FORM_SIZE];
        const int n = nwd_get_stored_forms(h(), &item, out);
        std::vector<std::string> result;
        for (int i = 0; i < n; ++i) result.push_back(narrow(out[i]));
        return result;
    }
    WesternFiles files_;
    WesternDictionary dict_;
    TypedKeys keys_;
    std::vector<std::string> last_;
    std::vector<int> priorities_;
};

bool has(const std::vector<std::string>& words, const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

TEST_F(WesternWordsTest, AddedWordIsFoundBySearch) {
    candidate_item item = word_item("helix", 0, 9);
    EXPECT_EQ(VQ_AddWordToDictionary(dict_.handle(), &item, nullptr), 0);
    EXPECT_TRUE(has(search("heli"), "helix"));
    EXPECT_EQ(nwud_get_priority(units("helix").data(), units("en").data(), h()->user_dict), 4)
        << "a priority above 7 stores 4";
    EXPECT_EQ(VQ_AddWordToDictionary(dict_.handle(), &item, nullptr), 1);
    EXPECT_EQ(VQ_IsUserDefinedWord(dict_.handle(), &item), 1);
    EXPECT_GE(nwd_get_dn(h(), &item, 0, 0), NWD_USER_DN_BASE);

    candidate_item shorter = word_item("hex", 0, 6);
    EXPECT_EQ(VQ_AddWordToDictionary(dict_.handle(), &shorter, nullptr), 0);
    EXPECT_EQ(nwud_get_priority(units("hex").data(), units("en").data(), h()->user_dict), 1);

    EXPECT_EQ(VQ_RemoveWordFromDictionary(dict_.handle(), &item), 0);
    EXPECT_FALSE(has(search("heli"), "helix"));
    EXPECT_EQ(VQ_IsUserDefinedWord(dict_.handle(), &item), 0);
}

TEST_F(WesternWordsTest, CapitalisedWordGetsItsKeyAndLowerForms) {
    EXPECT_EQ(forms("hello"), std::vector<std::string>{"hello"});
    EXPECT_EQ(forms("Rome"), std::vector<std::string>{"rome#Rome"});
    EXPECT_EQ(forms("McCoy's"), (std::vector<std::string>{"mccoy's#McCoy's", "mccoys#McCoy's"}));
    candidate_item item = word_item("McCoy's", 0, 5);
    ASSERT_EQ(VQ_AddWordToDictionary(dict_.handle(), &item, nullptr), 0);
    EXPECT_EQ(h()->user_dict->word_count, 2);
    EXPECT_TRUE(has(search("mccoys"), "McCoy's"));
    EXPECT_EQ(VQ_RemoveWordFromDictionary(dict_.handle(), &item), 0);
    EXPECT_EQ(VQ_IsUserDefinedWord(dict_.handle(), &item), 0);
    EXPECT_FALSE(has(search("mccoys"), "McCoy's"));
    EXPECT_EQ(VQ_RemoveWordFromDictionary(dict_.handle(), &item), 2);
}

TEST_F(WesternWordsTest, EvidenceFormFilesTheWordUnderWhatWasTyped) {
    candidate_item item = word_item("ok", 0, 5);
    EXPECT_EQ(VQ_AddWordToDictionary(dict_.handle(), &item, units("okay#now").data()), 0);
    EXPECT_TRUE(has(search("okay"), "ok"));
    const std::string long_evidence(64, 'a');
    EXPECT_EQ(VQ_AddWordToDictionary(dict_.handle(), &item, units(long_evidence).data()), -1);
}

TEST_F(WesternWordsTest, DnLookups) {
    candidate_item hello = word_item("hello");
    const int32_t dn = nwd_get_dn(h(), &hello, 0, 0);
    ASSERT_GE(dn, 0);
    ASSERT_LT(dn, NWD_USER_DN_BASE);
    EXPECT_EQ(nwd_dn_matches_word(h(), dn, units("hello").data()), 1);
    // A stale index naming another word is passed over; the text decides.
    candidate_item stale = word_item("help", 0, 4, static_cast<uint32_t>(dn));
    const int32_t help = nwd_get_dn(h(), &stale, 0, 0);
    EXPECT_NE(help, dn);
    EXPECT_EQ(nwd_dn_matches_word(h(), help, units("help").data()), 1);
    // The shown form after "#" names the word.
    candidate_item paris = word_item("Paris");
    EXPECT_GE(nwd_get_dn(h(), &paris, 0, 1), 0);

    candidate_item missing = word_item("zebra", 0, 9);
    EXPECT_EQ(nwd_get_dn(h(), &missing, 0, 0), -1);
    EXPECT_EQ(nwd_get_dn(h(), &missing, 1, 1), -1) << "mode 1 asks the image only";
    const int32_t added = nwd_get_dn(h(), &missing, 1, 0);
    EXPECT_GE(added, NWD_USER_DN_BASE);
    EXPECT_EQ(nwd_dn_matches_word(h(), added, units("zebra").data()), 1);
    EXPECT_EQ(VQ_IsWordExists(dict_.handle(), &missing), 1);
}

TEST_F(WesternWordsTest, PossessiveFormExistsWithoutALookup) {
    candidate_item item = word_item("nobody's", NWD_KIND_POSSESSIVE);
    EXPECT_EQ(VQ_IsWordExists(dict_.handle(), &item), 1);
    item.tag = 2;
    EXPECT_EQ(VQ_IsWordExists(dict_.handle(), &item), 0);
}

TEST_F(WesternWordsTest, AdjustedPrioritySurvivesReopening) {
    candidate_item item = word_item("held");
    ASSERT_EQ(priority_of("held"), 4);
    EXPECT_EQ(VQ_AdjustWordPriority(dict_.handle(), &item, 0, 0), 0);  // 4 -> 5 by rule
    EXPECT_EQ(priority_of("held"), 5);
    EXPECT_EQ(VQ_AdjustWordPriority(dict_.handle(), &item, 2, -3), 0);
    EXPECT_EQ(priority_of("held"), 2);
    EXPECT_EQ(VQ_AdjustWordPriority(dict_.handle(), &item, 1, 8), -1);
    dict_.close();
    ASSERT_NE(dict_.open(), nullptr);
    EXPECT_EQ(priority_of("held"), 2);

    candidate_item user = word_item("helium", 0, 3);
    ASSERT_EQ(VQ_AddWordToDictionary(dict_.handle(), &user, nullptr), 0);
    EXPECT_EQ(VQ_AdjustWordPriority(dict_.handle(), &user, 1, 7), 0);
    EXPECT_EQ(priority_of("helium"), 7);
    candidate_item none = word_item("zzz");
    EXPECT_EQ(VQ_AdjustWordPriority(dict_.handle(), &none, 1, 3), -1);
}

TEST(WesternLinkedWordsTest, LinksBySideAndAll) {
    // A link's last byte is its attribute number: 2 is what index 1 selects, 3 index 2.
    const std::vector<WesternWord> words = {
        {"ant", 3, 0, {}},
        {"cat", 4, 0, {std::string("puppy\x02"), std::string("kitten\x03")}},
        {"dog", 5, 0, {std::string("kitten\x02")}},
    };
    WesternDictionary dict(build_western_files(words));
    ASSERT_NE(dict.open(), nullptr);
    candidate_item cat = word_item("cat");
    candidate_item ant = word_item("ant");
    EXPECT_EQ(VQ_HasLinkedWords(dict.handle(), &cat), 1);
    EXPECT_EQ(VQ_HasLinkedWords(dict.handle(), &ant), 0);
    Page page;
    ASSERT_EQ(VQ_GetLinkedWords(dict.handle(), &cat, 10, &page.page), 0);
    std::vector<std::string> all = page.words();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"kitten", "puppy"}));
    EXPECT_EQ(page.page.items[0].item.idx, 0xFFFFFFFFu);
    ASSERT_EQ(VQ_GetLinkedWordsByIndex(dict.handle(), &cat, 2, &page.page), 0);
    EXPECT_EQ(page.words(), std::vector<std::string>{"kitten"});
    ASSERT_EQ(VQ_GetLinkedWordsByIndex(dict.handle(), &cat, 1, &page.page), 0);
    EXPECT_EQ(page.words(), std::vector<std::string>{"puppy"});
    candidate_item dog = word_item("dog");
    ASSERT_EQ(VQ_GetLinkedWordsByIndex(dict.handle(), &dog, 2, &page.page), 0);
    EXPECT_EQ(page.page.count, 0);
    candidate_item none = word_item("zzz");
    ASSERT_EQ(VQ_GetLinkedWords(dict.handle(), &none, 10, &page.page), 0);
    EXPECT_EQ(page.page.count, 0);
}

TEST(WesternPriorityRuleTest, Rules) {
    struct Row {
        int8_t flag;
        int32_t value;
        int32_t old;
        int32_t result;
    };
    const Row rows[] = {
        {0, 0, 0, 0}, {0, 0, 1, 3}, {0, 0, 2, 4}, {0, 0, 3, 4}, {0, 0, 4, 5}, {0, 0, 5, 6},
        {0, 0, 6, 6}, {0, 0, 7, 7}, {1, 0, 5, 0}, {1, 7, 1, 7}, {1, 8, 1, -1}, {1, -1, 1, -1},
        {2, -3, 2, 0}, {2, 3, 6, 7}, {2, 1, 3, 4}, {3, 42, 1, 42}, {4, 1, 1, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nwd_adjust_rule(row.flag, row.value, row.old), row.result)
            << int(row.flag) << " " << row.value << " " << row.old;
    }
}

TEST(WesternNoUserTest, UserOperationsNeedTheUserDictionary) {
    WesternDictionary dict(build_western_files(kWords), false);
    ASSERT_NE(dict.open(), nullptr);
    candidate_item item = word_item("hello");
    EXPECT_EQ(nwd_add_word(dict.handle(), &item, nullptr), -1);
    EXPECT_EQ(nwd_remove_word(dict.handle(), &item), -1);
    EXPECT_EQ(nwd_is_user_word(dict.handle(), &item), -1);
    EXPECT_EQ(nwd_is_word_exists(dict.handle(), &item), 1);
    EXPECT_EQ(nwd_import_user_dic(dict.handle(), dict.ram()), -1);
    Page page;
    EXPECT_EQ(nwd_dump(dict.handle(), 5, &page.page), 0);
}

}  // namespace
}  // namespace kvtest
