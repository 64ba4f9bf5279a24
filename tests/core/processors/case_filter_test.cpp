#include "core/processors/case_filter.h"

#include <gtest/gtest.h>

#include "tests/core/processors/pipeline_fixture.h"

class CaselessTraits : public FakeCharTraits {
public:
    bool is_case_sensitive() const override { return false; }
};

// The word as the filter passes it, from an input of those records (upper marks by capital
// letters) of that part kind.
static u16string filtered(PipelineFixture& f, const char* word, const char* typed, uint32_t kind,
                          int status, int source = 1) {
    PendingInput& input = *f.environment.pending_input;
    for (const char* c = typed; *c != '\0'; ++c) {
        const bool upper = *c >= 'A' && *c <= 'Z';
        const uint32_t code = static_cast<uint32_t>(upper ? *c + 32 : *c);
        input.append_record(InputRecord{code, static_cast<uint8_t>(upper), 0, 0}, kind);
    }
    input.update_ranges();
    f.tri_status.statuses[0] = status;
    CaseFilter filter(&f.environment);
    u16string text = u16(word);
    EXPECT_EQ(filter.filter(text, text, text, source, 0, 0, 0, text, 0, 0, 0), 1);
    return text;
}

TEST(CaseFilterTest, CaseFollowsTheTypedMarksAndTheShiftState) {
    struct Case {
        const char* word;
        const char* typed;
        uint32_t kind;
        int status;
        int source;
        const char* expected;
    };
    const Case cases[] = {
        {"hello", "", 0, 3, 1, "HELLO"},                           // all capitals, nothing typed
        {"hello", "he", PendingPart::kComposing, 3, 1, "heLLO"},   // typed letters keep their case
        {"hello", "Hel", PendingPart::kComposing, 0, 1, "Hello"},  // a typed capital
        {"hello", "h", PendingPart::kComposing, 2, 1, "hello"},    // capitalised: only predictions
        {"hello", "h", PendingPart::kComposing, 2, 5, "Hello"},
        {"hello", "H", PendingPart::kTrace, 0, 1, "Hello"},  // a trace's first mark
        {"hello", "hE", PendingPart::kTrace, 0, 1, "hello"},
    };
    for (const Case& c : cases) {
        PipelineFixture f;
        const uint32_t kind = c.kind != 0 ? c.kind : PendingPart::kComposing;
        EXPECT_EQ(filtered(f, c.word, c.typed, kind, c.status, c.source), u16(c.expected))
            << c.word << " " << c.typed << " " << c.status;
    }
}

TEST(CaseFilterTest, CaselessLanguageKeepsTheWord) {
    PipelineFixture f;
    CaselessTraits caseless;
    f.environment.current_traits = &caseless;
    EXPECT_EQ(filtered(f, "hello", "He", PendingPart::kComposing, 3), u16("hello"));
}
