#include "core/processors/candidate_processor.h"

#include <gtest/gtest.h>

#include "core/change_flags.h"
#include "core/error_record.h"
#include "core/key_id_registry.h"
#include "core/operations/cloud_result_operation.h"
#include "core/user_data/shortcut_store.h"
#include "tests/core/processors/pipeline_fixture.h"

// A list of n words on pages of five (page table {4, 9, ...}).
static void fill_pages(PipelineFixture& f, int n) {
    for (int i = 0; i < n; ++i)
        f.main().add_item(u16string(1, static_cast<uint16_t>('a' + i)), 1, i);
    for (int end = 4; end < n; end += 5) f.main().page_table().push_back(end);
}

TEST(CandidateProcessorTest, SetDefaultChecksTheIndexAgainstTheWholeList) {
    struct Case {
        int index;
        int expected_default;
        uint32_t expected_page;
        uint32_t flag;
    };
    const Case cases[] = {
        {2, 2, 0, kChangedHighlight},     // on the page
        {12, 12, 2, kChangedCandidates},  // a later page moves it
        {-1, -1, 0, kChangedHighlight},   // no default
        {15, 0, 0, 0},                    // past the list: nothing
        {-2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PipelineFixture f;
        fill_pages(f, 15);
        f.main().set_default_index(0);
        CandidateEvent event(CandidateEvent::kSetDefault, c.index, nullptr);
        f.pipeline->post_event(event);
        EXPECT_EQ(f.main().get_default_index(), c.expected_default) << c.index;
        EXPECT_EQ(f.main().get_page(), c.expected_page) << c.index;
        const uint32_t changed = f.environment.get_changed();
        if (c.flag != 0) {
            EXPECT_EQ(changed & c.flag, c.flag) << c.index;
        } else {
            EXPECT_EQ(changed & kChangedHighlight, 0u) << c.index;
        }
    }
}

TEST(CandidateProcessorTest, PageEndOfAnItemNotInTheListIsRefused) {
    PipelineFixture f;
    fill_pages(f, 3);
    f.main().page_table().clear();
    CandidateItem stranger(nullptr, u16("x"), 1);
    CandidateEvent foreign(CandidateEvent::kEndsPage, 0, &stranger);
    f.pipeline->post_event(foreign);
    EXPECT_TRUE(f.main().page_table().empty());
    CandidateEvent own(CandidateEvent::kEndsPage, 1, f.main().get_candidate(1));
    f.pipeline->post_event(own);
    f.pipeline->post_event(own);
    EXPECT_EQ(f.main().page_table(), std::vector<int>{1});
}

TEST(CandidateProcessorTest, EmptyCurveResultRecordsAWarning) {
    PipelineFixture f;
    f.environment.pending_input->append_record(InputRecord{'a', 0, 0, 0}, PendingPart::kTrace);
    f.environment.pending_input->update_ranges();
    FakeWordCursor end;
    f.environment.result_cursor = &end;
    f.environment.result_end = &end;
    IProcessor* candidates = f.pipeline->find_processor(kCandidateProcessor);
    candidates->notify(kPlaceholderProcessor, nullptr);
    EXPECT_TRUE(candidates->process());
    EXPECT_EQ(f.environment.error_record->code, 10);
    EXPECT_EQ(f.environment.error_record->message, "Warn: curve result empty");
    EXPECT_NE(f.environment.get_changed() & kChangedWarning, 0u);
    EXPECT_FALSE(f.main().is_visible());
}

TEST(CandidateProcessorTest, LastKeyAlternativesWhenNothingIsFound) {
    PipelineFixture f;
    f.type_key('a');
    KeyIdRegistry& registry = *f.environment.key_registry;
    const int id = registry.set_smart_symbol(u16("xyz"), u16string());
    ASSERT_EQ(id, 0x10001);
    PendingInput& input = *f.environment.pending_input;
    input.append_record(InputRecord{static_cast<uint32_t>(id), 0, 0, 0}, PendingPart::kComposing);
    input.update_ranges();
    IProcessor* candidates = f.pipeline->find_processor(kCandidateProcessor);
    FakeWordCursor end;
    f.environment.result_cursor = &end;
    f.environment.result_end = &end;
    candidates->notify(kPlaceholderProcessor, nullptr);
    candidates->process();
    std::vector<u16string> texts;
    for (int i = 0; f.main().get_item(i) != nullptr; ++i)
        texts.push_back(f.main().get_item(i)->get_text());
    EXPECT_EQ(texts, (std::vector<u16string>{u16("ax"), u16("ay"), u16("az")}));
    EXPECT_EQ(f.main().get_item(0)->get_source(), 107);
}

static std::vector<u16string> texts_of(CandidateList& list) {
    std::vector<u16string> texts;
    for (int i = 0; list.get_item(i) != nullptr; ++i) texts.push_back(list.get_item(i)->get_text());
    return texts;
}

TEST(CandidateProcessorTest, CloudResultsSkipWordsOfTheFirstTenMainItems) {
    PipelineFixture f;
    for (int i = 0; i < 25; ++i)
        f.main().add_item(u16string(1, static_cast<uint16_t>('a' + i)), 1, i);
    const CloudResultRecord records[] = {
        {u16("b"), u16("b"), u16string()},
        {u16("new"), u16("n"), u16string()},
        {u16("z"), u16("z"), u16string()},  // item 25 of the main list is past the first ten
    };
    CloudResultEvent event(records, 3, u16("req"));
    f.pipeline->post_event(event);
    EXPECT_EQ(texts_of(*f.environment.cloud_candidates),
              (std::vector<u16string>{u16("new"), u16("z")}));
    EXPECT_EQ(f.environment.cloud_candidates->get_item(0)->get_source(), 118);
    EXPECT_TRUE(f.environment.cloud_candidates->is_visible());
    EXPECT_EQ(f.environment.cloud_request_text, u16("req"));
    EXPECT_NE(f.environment.get_changed() & kChangedCloudCandidates, 0u);
}

TEST(CandidateProcessorTest, AddedCandidatesGoInFront) {
    PipelineFixture f;
    f.main().add_item(u16("old"), 1, 0);
    f.environment.added_candidates = {u16("one"), u16("two")};
    AddCandidateEvent event;
    f.pipeline->post_event(event);
    EXPECT_EQ(texts_of(f.main()), (std::vector<u16string>{u16("one"), u16("two"), u16("old")}));
    EXPECT_EQ(f.main().get_default_index(), 0);
    EXPECT_EQ(f.main().get_item(0)->get_source(), 106);
}

TEST(CandidateProcessorTest, SelectionReportClearsTheListOnlyWithoutAnExpectation) {
    for (uint8_t expected : {uint8_t{0}, uint8_t{1}}) {
        PipelineFixture f;
        f.main().add_item(u16("word"), 1, 0);
        f.main().set_visible(1);
        UpdateSelectionEvent event(expected);
        f.pipeline->post_event(event);
        EXPECT_EQ(f.main().get_item(0) == nullptr, expected == 0);
    }
}

TEST(CandidateProcessorTest, TypedTextIsOfferedUnlessTheFirstWordMatchesWithAccents) {
    const u16string accented{'c', 'a', 'f', 0xE9};
    struct Case {
        u16string word;
        std::vector<u16string> shown;
    };
    const Case cases[] = {
        {u16("cafe"), {u16("cafe")}},               // the same letters
        {accented, {accented}},                     // an accented form of a typed letter
        {u16("cage"), {u16("cafe"), u16("cage")}},  // another word: the typed text goes first
    };
    for (const Case& c : cases) {
        PipelineFixture f;
        f.traits.accents['e'] = u16string(1, 0xE9);
        f.surface.additional = {1, 1, 1, 1};  // the typed text, unless the first word matches
        f.results->words.push_back(std::make_unique<CandidateItem>(nullptr, c.word, 1));
        for (const char* k = "cafe"; *k; ++k) f.type_key(*k);
        EXPECT_EQ(texts_of(f.main()), c.shown);
        if (c.shown.size() == 2) EXPECT_EQ(f.main().get_item(0)->get_source(), 103);
    }
}

TEST(CandidateProcessorTest, NthWordDefaultCountsDictionaryWords) {
    PipelineFixture f;
    f.surface.additional = {1, 3, 1, 0};  // default to the second dictionary word
    f.results->add_word("alpha", 103);    // typed text: no dictionary word
    f.results->add_word("beta", 1);
    f.results->add_word("gamma", 1);
    f.type_key('a');
    EXPECT_EQ(f.main().get_default_index(), 2);
}

TEST(CandidateProcessorTest, RecomposedWordSearchesOnlyWhatFollowsIt) {
    PipelineFixture f;
    f.use_language();
    TestEngine& engine = f.use_dictionary();
    engine.add_answer({{"it's", 7}});
    engine.add_answer({{"s", 1}, {"so", 1}});
    f.settings.bools[50] = true;
    PendingInput& input = *f.environment.pending_input;
    for (char c : std::string("it's")) {
        input.append_record(InputRecord{static_cast<uint32_t>(c), 0, 0, 0},
                            PendingPart::kComposing);
    }
    input.update_ranges();
    input.set_recompose_text(u16("it"));
    IProcessor* candidates = f.pipeline->find_processor(kCandidateProcessor);
    candidates->notify(kPlaceholderProcessor, nullptr);
    candidates->process();
    EXPECT_EQ(input.get_recompose_text(), u16("it'"));
    ASSERT_EQ(engine.searches.size(), 2u);
    EXPECT_EQ(engine.searches[0], (std::vector<uint32_t>{'i', 't', '\'', 's'}));
    EXPECT_EQ(engine.searches[1], (std::vector<uint32_t>{'s'}));
    EXPECT_EQ(engine.option_128, (std::vector<bool>{false, true}));
    EXPECT_EQ(texts_of(f.main()), (std::vector<u16string>{u16("s"), u16("it's"), u16("so")}));
    EXPECT_EQ(f.main().get_item(1)->get_source(), 7);
    EXPECT_EQ(f.main().get_default_index(), 0);
}

TEST(CandidateProcessorTest, ShortcutExpansionsJoinTheWordsOfTheInput) {
    PipelineFixture f;
    f.surface.shortcut_input = true;
    f.environment.shortcut_store = new ShortcutStore(nullptr);  // the environment deletes it
    f.environment.shortcut_store->add(u16("brb"), u16("be right back"));
    f.environment.shortcut_store->add(u16("bro"), u16("brother"));
    f.results->add_word("brb");
    for (const char* k = "brb"; *k; ++k) f.type_key(*k);
    EXPECT_EQ(texts_of(f.main()), (std::vector<u16string>{u16("be right back"), u16("brb")}));
    EXPECT_EQ(f.main().get_item(0)->get_source(), 111);
    EXPECT_EQ(f.main().get_item(0)->get_input(), u16("brb"));
}
