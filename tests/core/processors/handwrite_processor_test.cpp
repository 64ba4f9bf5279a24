// The handwriting processor over the real pipeline and script host with a scripted recogniser:
// resources, results listed and committed, another chosen, symbols, the mask and the failures.
#include "core/processors/handwrite_processor.h"

#include <gtest/gtest.h>

#include "core/commit_list.h"
#include "core/events/script_events.h"
#include "core/filter_list.h"
#include "support/core_fakes/recogniser_fake.h"
#include "surface_fixture.h"

namespace {

// Host point lists: (0xFFFF, 0xFFFF) lifts the pen, (0xFFFE, 0xFFFE) ends the writing.
const std::vector<uint16_t> kTwoStrokes = {10, 10, 20, 20,     0xFFFF, 0xFFFF, 30,
                                           30, 40, 40, 0xFFFF, 0xFFFF, 0xFFFE, 0xFFFE};
const std::vector<uint16_t> kUnfinished = {10, 10, 20, 20, 0xFFFF, 0xFFFF, 30, 30};

struct HandwriteFixture : SurfaceFixture {
    explicit HandwriteFixture(
        const std::string& files = "{ file_name = \"hw.res\", file_type = 1, load_mode = 3 }") {
        storage.loaded["hw.res"] = "resource";
        language({{"pad", 1, 0, 0, 0, false,
                   "const_symbols = { \",\", \"?\" }, on_handwrite = function() end"}},
                 "handwrite = { engine_type = 1003, files = { " + files + " } }");
        env.register_external_engine(&recogniser, 1);
    }
    ~HandwriteFixture() { env.register_external_engine(&recogniser, 2); }

    int write(const std::vector<uint16_t>& points) {
        HandWriteEvent event(points.data(), static_cast<uint32_t>(points.size() / 2));
        return post(event);
    }
    int choose(int index, int command = 1) {
        FilterEvent event(FilterList::kHandwriting, command, list().get_item(index));
        return post(event);
    }
    FilterList& list() { return *env.handwriting_filters; }
    std::string items() {
        std::string out;
        for (int i = 0; i < list().get_size(); ++i) {
            if (!out.empty()) out += " ";
            out += u16string_to_utf8(list().get_item(i)->get_text());
        }
        return out;
    }
    // The commit list as text: "<n" deletes n units, "text/kind" commits.
    std::string commits() {
        std::string out;
        for (int i = 0; i < env.commit_list->get_count(); ++i) {
            const ICommitItem* item = env.commit_list->get_item(i);
            if (!out.empty()) out += " ";
            if (item->get_type() == ICommitItem::kKey) {
                out += static_cast<const ICommitKeyItem*>(item)->get_key_code() == kKeyDeleteBefore
                           ? "<"
                           : "key";
            } else {
                const auto* text = static_cast<const CommitTextItem*>(item);
                out += u16string_to_utf8(text->get_text()) + "/" + std::to_string(text->get_tag());
            }
        }
        return out;
    }

    FakeRecogniser recogniser;
};

TEST(HandwriteProcessorTest, EndedWritingListsTheResultsAndCommitsTheFirst) {
    HandwriteFixture fx;
    fx.recogniser.results = {u16("ab"), u16("xyz"), u16("ab"), u16("q")};
    fx.start();
    ASSERT_TRUE(fx.recogniser.is_ready());
    EXPECT_EQ(fx.write(kTwoStrokes), 1);
    EXPECT_EQ(fx.items(), "ab xyz q");  // a repeated result is listed once
    EXPECT_EQ(fx.list().get_active_index(), 0);
    EXPECT_EQ(fx.commits(), "ab/101");
    EXPECT_NE(fx.env.get_changed() & kChangedFilters, 0u);
    EXPECT_NE(fx.env.get_changed() & kChangedCommit, 0u);
    // Pen lifts became the recogniser's stroke ends, the end pair its writing end.
    const std::vector<short> handed = {10, 10, 20, 20, -1, 0, 30, 30, 40, 40, -1, 0, -1, -1};
    EXPECT_EQ(fx.recogniser.points, handed);
    EXPECT_EQ(fx.recogniser.options.back(), std::make_pair(6, 2));  // portrait
}

TEST(HandwriteProcessorTest, UnfinishedWritingChangesNeitherListNorCommits) {
    HandwriteFixture fx;
    fx.recogniser.results = {u16("ab")};
    fx.start();
    EXPECT_EQ(fx.write(kUnfinished), 1);
    EXPECT_FALSE(fx.recogniser.points.empty());  // recognised all the same
    EXPECT_EQ(fx.items(), "");
    EXPECT_EQ(fx.commits(), "");
}

TEST(HandwriteProcessorTest, WritingWithoutPointsIsNoWriting) {
    HandwriteFixture fx;
    fx.recogniser.results = {u16("ab")};
    fx.start();
    EXPECT_EQ(fx.write({}), 1);
    HandWriteEvent nothing(nullptr, 5);
    fx.post(nothing);
    EXPECT_EQ(fx.items(), "");
    EXPECT_EQ(fx.commits(), "");
}

TEST(HandwriteProcessorTest, ChoosingAnotherResultReplacesTheCommittedText) {
    HandwriteFixture fx;
    fx.recogniser.results = {u16("ab"), u16("xyz"), u16("q")};
    fx.start();
    fx.write(kTwoStrokes);
    fx.choose(1);
    EXPECT_EQ(fx.commits(), "< < xyz/101");
    EXPECT_EQ(fx.list().get_active_index(), 1);
    EXPECT_NE(fx.env.get_changed() & kChangedFilterActive, 0u);
    fx.choose(2);
    EXPECT_EQ(fx.commits(), "< < < q/101");
    // The next writing confirms the word chosen last before listing its own.
    fx.recogniser.results = {u16("n")};
    fx.write(kTwoStrokes);
    EXPECT_EQ(fx.recogniser.confirmed, std::vector<u16string>{u16("q")});
    EXPECT_EQ(fx.items(), "n");
    EXPECT_EQ(fx.commits(), "n/101");
}

TEST(HandwriteProcessorTest, ChoiceWithoutAListChangesNothing) {
    HandwriteFixture fx;
    fx.start();
    FilterEvent event(FilterList::kHandwriting, 1, nullptr);
    fx.post(event);
    EXPECT_EQ(fx.commits(), "");
    EXPECT_EQ(fx.items(), "");
}

TEST(HandwriteProcessorTest, ChosenCandidateShowsTheSurfaceSymbols) {
    HandwriteFixture fx;
    fx.recogniser.results = {u16("ab")};
    fx.start();
    fx.write(kTwoStrokes);
    CandidateEvent confirm(CandidateEvent::kConfirm, 0, nullptr);
    fx.post(confirm);
    EXPECT_EQ(fx.recogniser.confirmed, std::vector<u16string>{u16("ab")});
    EXPECT_EQ(fx.items(), ", ?");
    EXPECT_EQ(fx.list().get_active_item(), nullptr);
    fx.choose(1);
    EXPECT_EQ(fx.commits(), "?/116");
    fx.post(confirm);  // listed already: unchanged
    EXPECT_EQ(fx.items(), ", ?");
}

TEST(HandwriteProcessorTest, RecogniserFailuresWarn) {
    HandwriteFixture fx;
    fx.recogniser.initialize_answer = -1;
    fx.start();
    EXPECT_EQ(fx.error().code, kErrorRecogniserInit);
    EXPECT_EQ(fx.error().message, "Warn: handwrite engine initialized failed");
    EXPECT_FALSE(fx.recogniser.is_ready());

    // The next preparation tries again.
    fx.recogniser.initialize_answer = 0;
    SettingsChangedEvent current_language(10);
    fx.post(current_language);
    ASSERT_TRUE(fx.recogniser.is_ready());

    fx.recogniser.recog_answer = 1;
    fx.recogniser.error_code = 1;
    fx.recogniser.results = {u16("ab")};
    fx.write(kTwoStrokes);
    EXPECT_EQ(fx.error().code, kErrorRecognise);
    EXPECT_EQ(fx.error().internal_code, 1);
    EXPECT_EQ(fx.error().message, "Warn: handwrite engine fails to recog");
    EXPECT_NE(fx.env.get_changed() & kChangedWarning, 0u);
    EXPECT_EQ(fx.commits(), "ab/101");  // what it delivered is still used
}

TEST(HandwriteProcessorTest, AtMostTenResourcesAreHandedOver) {
    std::string files = "{ file_name = \"absent\", load_mode = 3 }, ";
    for (int i = 0; i < 11; ++i) {
        files += "{ file_name = \"name" + std::to_string(i) + "\", open_mode = 0 }, ";
    }
    HandwriteFixture fx("{ file_name = \"hw.res\", file_type = 6, load_mode = 3 }, " + files);
    fx.start();
    ASSERT_EQ(fx.recogniser.resources.size(), 10u);
    EXPECT_EQ(fx.recogniser.resources[0].kind, 3);
    EXPECT_EQ(fx.recogniser.resources[0].file_type, 6);
    EXPECT_EQ(fx.recogniser.resources[0].size, 8u);
    EXPECT_EQ(std::string(static_cast<char*>(fx.recogniser.resources[0].data), 8), "resource");
    ASSERT_EQ(fx.recogniser.resource_names.size(), 9u);  // the absent one is left out
    EXPECT_EQ(fx.recogniser.resource_names.front(), "name0");
    EXPECT_EQ(fx.recogniser.resource_names.back(), "name8");
    FinishInputEvent finish;  // the language goes: the recogniser stops, the resources go back
    fx.post(finish);
    EXPECT_EQ(fx.recogniser.deinitialize_calls, 1);
    EXPECT_EQ(fx.storage.released, std::vector<std::string>{"hw.res"});
}

TEST(HandwriteProcessorTest, MaskNeedsItsSetting) {
    HandwriteFixture fx;
    fx.start();
    HandwriteMaskEvent on(1);
    fx.post(on);
    EXPECT_EQ(fx.env.handwrite_mask, 0);
    fx.settings.bools[48] = true;
    fx.post(on);
    EXPECT_EQ(fx.env.handwrite_mask, 1);
    HandwriteMaskEvent off(2);
    fx.post(off);
    EXPECT_EQ(fx.env.handwrite_mask, 0);
}

}  // namespace
