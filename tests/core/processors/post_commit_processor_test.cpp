#include "core/processors/post_commit_processor.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/editor_context.h"
#include "core/file_cache.h"
#include "core/input_history.h"
#include "tests/core/processors/pipeline_fixture.h"

static std::vector<std::pair<u16string, int>> items_of(CandidateList& list) {
    std::vector<std::pair<u16string, int>> items;
    for (int i = 0; list.get_item(i) != nullptr; ++i) {
        items.emplace_back(list.get_item(i)->get_text(), list.get_item(i)->get_source());
    }
    return items;
}

// An editor holding the text before the cursor, a dictionary and the stand-in language.
struct PostCommitFixture : PipelineFixture {
    PostCommitFixture() {
        traits.separator = ' ';
        use_language();
        dictionary = &use_dictionary();
        environment.editor_context->set_editor(&editor);
        surface.touch_to_save = true;
    }
    ~PostCommitFixture() { environment.editor_context->set_editor(nullptr); }

    void press_space() {
        environment.reset_for_operation();
        KeyEvent space(kKeySpace, kKeySpace, 0, 0);
        pipeline->post_event(space);
    }

    FakeEditor editor;
    TestEngine* dictionary = nullptr;
};

TEST(PostCommitProcessorTest, UnknownWordIsOfferedWithItsLowerCase) {
    PostCommitFixture f;
    f.editor.before = u16("Zorbix");
    f.press_space();
    EXPECT_EQ(items_of(*f.environment.userword_candidates),
              (std::vector<std::pair<u16string, int>>{{u16("Zorbix"), 109}, {u16("zorbix"), 109}}));
    EXPECT_TRUE(f.environment.userword_candidates->is_visible());
    EXPECT_NE(f.environment.get_changed() & kChangedUserwordList, 0u);
}

TEST(PostCommitProcessorTest, NoOfferRightAfterAShortcutExpansion) {
    PostCommitFixture f;
    f.environment.history->push_commit(std::make_shared<CommitTextItem>(u16("brb"), 111), &f.traits,
                                       false);
    f.editor.before = u16("Zorbix");
    f.press_space();
    EXPECT_EQ(f.environment.userword_candidates->get_item(0), nullptr);
}

TEST(PostCommitProcessorTest, CapitalisedKnownWordIsNotOffered) {
    PostCommitFixture f;
    f.dictionary->known.insert(u16("hello"));
    f.editor.before = u16("Hello");
    f.press_space();
    EXPECT_EQ(f.environment.userword_candidates->get_item(0), nullptr);
}

TEST(PostCommitProcessorTest, EmailFieldOffersAnAddress) {
    struct Case {
        const char* before;
        bool offered;
    };
    const Case cases[] = {{"me@example.org", true}, {"me@example", false}};
    for (const Case& c : cases) {
        PostCommitFixture f;
        f.editor.input_type = 8;
        f.editor.before = u16(c.before);
        f.environment.main_candidates->add_item(u16("x"), 1, 0);
        f.press_space();
        ICandidateItem* offer = f.environment.userword_candidates->get_item(0);
        ASSERT_EQ(offer != nullptr, c.offered) << c.before;
        if (offer != nullptr) {
            EXPECT_EQ(offer->get_text(), u16(c.before));
            EXPECT_EQ(offer->get_source(), 117);
        }
    }
}

TEST(PostCommitProcessorTest, SelectedNewWordIsLearnedButNotAPrediction) {
    struct Case {
        int source;
        bool learned;
    };
    const Case cases[] = {{2, true}, {5, false}};
    for (const Case& c : cases) {
        PostCommitFixture f;
        f.surface.touch_to_save = false;
        f.results->add_word("Zorbix", c.source);
        f.type_key('z');
        f.environment.reset_for_operation();
        CandidateEvent confirm(CandidateEvent::kConfirm, 0, f.main().get_candidate(0));
        f.pipeline->post_event(confirm);
        ASSERT_GT(f.environment.commit_list->get_count(), 0) << c.source;
        EXPECT_EQ(f.dictionary->added.size(), c.learned ? 1u : 0u) << c.source;
        if (c.learned) {
            EXPECT_EQ(f.dictionary->added[0], u16("Zorbix"));
            EXPECT_EQ(f.dictionary->added_evidence[0], u16("zorbix"));
            EXPECT_EQ(f.dictionary->added_tags[0], 3u);
        }
    }
}

TEST(PostCommitProcessorTest, EmailAddressRule) {
    const std::pair<const char*, bool> cases[] = {
        {"a@b.c", true}, {"a@b", false},    {"@b.c", false},    {".a@b", false}, {"a@.b", false},
        {"a.@b", false}, {"a@b.c.", false}, {"a@b@c.d", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_email_address(u16(c.first)), c.second) << c.first;
}

// Punctuation that commits at once and ends a word.
class StopTraits : public FakeCharTraits {
public:
    bool is_input_character(uint16_t c) override { return c != '.'; }
    int is_word_begin_character(uint16_t c) override { return c == '.' ? 3 : 1; }
};

TEST(PostCommitProcessorTest, EmailFieldShowsLearnedCompletions) {
    PipelineFixture f;
    f.dictionary_type = 0;
    f.use_language();
    TestEngine& dictionary = f.use_dictionary();
    dictionary.add_answer({{"ab.cd", 10}, {"ab.ce", 2}, {"ab.cf", 10}});
    StopTraits stop;
    f.environment.current_traits = &stop;
    FakeEditor editor;
    editor.input_type = 8;
    editor.before = u16("ab");
    f.environment.editor_context->set_editor(&editor);
    f.surface.touch_to_save = true;
    // The prediction the search offers after the commit, which the completions replace.
    f.results->next_words.push_back(std::make_unique<CandidateItem>(nullptr, u16("next"), 5));
    KeyEvent key('.', '.', 0, 0);
    f.pipeline->post_event(key);
    ASSERT_EQ(dictionary.searches.size(), 1u);
    EXPECT_EQ(dictionary.searches[0], (std::vector<uint32_t>{'a', 'b', '.'}));
    EXPECT_EQ(items_of(f.main()),
              (std::vector<std::pair<u16string, int>>{{u16("ab.cd"), 117}, {u16("ab.cf"), 117}}));
    EXPECT_TRUE(f.main().is_visible());
    f.environment.editor_context->set_editor(nullptr);
}

TEST(PostCommitProcessorTest, CommittedWordShowsItsDialectEquivalent) {
    PipelineFixture f;
    f.use_language();
    // Two cell dictionaries: the built-in Wu table's number and one without a table.
    f.settings.strings[16] = "wu.cel other.cel";
    f.storage.files["wu.cel"] = {'C', 'E', 'L', 'L', '0', '9', '2'};
    f.storage.files["other.cel"] = {'C', 'E', 'L', 'L', '0', '0', '7'};
    f.environment.storage = &f.storage;
    f.environment.file_cache->set_storage(&f.storage);
    TestEngine& dictionary = f.use_dictionary(f.environment.get_current_language());
    ASSERT_EQ(dictionary.read_cell_names(), 2);
    f.surface.dialect_recommend = true;
    const char16_t mandarin[] = u"\u4E00\u5171";
    const char16_t wu[] = u"\u4E00\u584C\u522E\u5B50";
    const u16string word(mandarin, mandarin + 2);
    f.results->words.push_back(std::make_unique<CandidateItem>(nullptr, word, 1));
    f.type_key('y');
    f.environment.reset_for_operation();
    CandidateEvent confirm(CandidateEvent::kConfirm, 0, f.main().get_candidate(0));
    f.pipeline->post_event(confirm);
    CandidateList& dialects = *f.environment.dialect_candidates;
    EXPECT_EQ(items_of(dialects),
              (std::vector<std::pair<u16string, int>>{{u16string(wu, wu + 4), 110}}));
    EXPECT_EQ(dialects.get_item(0)->get_extra(), 92);
    EXPECT_EQ(dialects.get_item(0)->get_aux_text3(), word);
    EXPECT_TRUE(dialects.is_visible());
    EXPECT_NE(f.environment.get_changed() & kChangedDialectList, 0u);
}
