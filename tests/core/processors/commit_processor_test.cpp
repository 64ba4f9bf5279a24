#include "core/processors/commit_processor.h"

#include <gtest/gtest.h>

#include <string>

#include "core/change_flags.h"
#include "core/cloud_feedback.h"
#include "core/commit_list.h"
#include "core/editor_context.h"
#include "core/input_history.h"
#include "tests/core/processors/pipeline_fixture.h"

// Traits where the full stop is punctuation that takes the separator before it.
class PunctuationTraits : public FakeCharTraits {
public:
    bool is_input_character(uint16_t c) override { return c != '.'; }
    int is_word_begin_character(uint16_t c) override { return c == '.' ? 3 : 1; }
    bool is_append_seperator(uint16_t c) override { return c == '.'; }
};

// The commit list as "text/tag" and "key:code" entries.
static std::vector<std::string> commits_of(const CommitList& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.get_count(); ++i) {
        const ICommitItem* item = list.get_item(i);
        if (item->get_type() == ICommitItem::kKey) {
            items.push_back(
                "key:" + std::to_string(static_cast<const CommitKeyItem*>(item)->get_key_code()));
            continue;
        }
        const CommitTextItem* text = static_cast<const CommitTextItem*>(item);
        std::string ascii(text->get_text().begin(), text->get_text().end());
        items.push_back(ascii + "/" + std::to_string(text->get_tag()));
    }
    return items;
}

struct CommitFixture : PipelineFixture {
    CommitFixture() {
        traits.separator = ' ';
        settings.bools[37] = true;
        use_language();
    }
    // Types the letters and confirms the first candidate; answers the confirm event's mark.
    int select_first(const char* letters) {
        for (const char* c = letters; *c != '\0'; ++c) type_key(*c);
        environment.reset_for_operation();
        CandidateEvent confirm(CandidateEvent::kConfirm, 0, main().get_candidate(0));
        pipeline->post_event(confirm);
        return confirm.get_mark();
    }

    PunctuationTraits traits_with_stop;
};

TEST(CommitProcessorTest, WholeWordGetsAnAutomaticSpace) {
    CommitFixture f;
    f.results->add_word("hello");
    const int mark = f.select_first("he");
    EXPECT_EQ(commits_of(*f.environment.commit_list),
              (std::vector<std::string>{"hello/1", " /115"}));
    EXPECT_EQ(mark, 1);
    EXPECT_NE(f.environment.get_changed() & kChangedCommit, 0u);
}

TEST(CommitProcessorTest, PunctuationEatsTheSpaceAndTakesOneAfter) {
    CommitFixture f;
    f.environment.current_traits = &f.traits_with_stop;
    f.traits_with_stop.separator = ' ';
    f.results->add_word("hello");
    f.select_first("he");
    f.environment.reset_for_operation();
    KeyEvent stop('.', '.', 0, 0);
    f.pipeline->post_event(stop);
    const std::vector<std::string> commits = commits_of(*f.environment.commit_list);
    ASSERT_EQ(commits.size(), 3u) << ::testing::PrintToString(commits);
    EXPECT_EQ(commits[0], "key:" + std::to_string(kKeyDeleteBefore));
    EXPECT_EQ(commits[1].substr(0, 2), "./");
    EXPECT_EQ(commits[2], " /115");
    EXPECT_EQ(stop.get_mark(), 2);
}

TEST(CommitProcessorTest, NoSeparatorOutsideTextFields) {
    CommitFixture f;
    FakeEditor editor;
    editor.input_type = 32;
    f.environment.editor_context->set_editor(&editor);
    f.results->add_word("hello");
    f.select_first("he");
    EXPECT_EQ(commits_of(*f.environment.commit_list), (std::vector<std::string>{"hello/1"}));
    f.environment.editor_context->set_editor(nullptr);
}

TEST(CommitProcessorTest, UnusedKeyIsCommittedAsAKey) {
    CommitFixture f;
    KeyEvent key(0x20080, 0x20080, 0, 0);
    f.environment.reset_for_operation();
    f.pipeline->post_event(key);
    EXPECT_EQ(commits_of(*f.environment.commit_list),
              (std::vector<std::string>{"key:" + std::to_string(0x20080)}));
}

TEST(CommitProcessorTest, CommitAfterCloudRequestFillsTheFeedback) {
    CommitFixture f;
    f.results->add_word("hello");
    f.environment.cloud_request_text = u16("he");
    f.select_first("he");
    EXPECT_EQ(f.environment.cloud_feedback->get_first(), u16("he"));
    EXPECT_EQ(f.environment.cloud_feedback->get_second(), u16("hello"));
    EXPECT_TRUE(f.environment.cloud_request_text.empty());
    EXPECT_NE(f.environment.get_changed() & kChangedCloudFeedback, 0u);
}

TEST(CommitProcessorTest, NothingWithoutALanguage) {
    PipelineFixture f;
    KeyEvent key(0x20080, 0x20080, 0, 0);
    f.pipeline->post_event(key);
    EXPECT_EQ(f.environment.commit_list->get_count(), 0);
}
