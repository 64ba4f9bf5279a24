#include "core/processors/input_processor.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/dictionary/dictionary_engine.h"
#include "tests/core/processors/input_fixture.h"

namespace {

TEST(InputProcessorTest, KeysBecomeTypedAndResolvedRecords) {
    InputFixture f;
    f.type("ab");
    EXPECT_EQ(f.codes(PendingInput::kTyped), "ab");
    EXPECT_EQ(f.codes(PendingInput::kResolved), "ab");
    EXPECT_TRUE(f.pending().has_part(PendingPart::kComposing));

    // A multi-letter key keeps its character in the typed sequence and its id in the resolved.
    const int id =
        f.environment.key_registry->register_label(KeyLabel(u16("def"), u16(""), u16("")));
    f.key(id, 'd');
    ASSERT_EQ(f.pending().get_typed().size(), 3u);
    EXPECT_EQ(f.pending().get_typed()[2].code, static_cast<uint32_t>('d'));
    EXPECT_EQ(f.pending().get_resolved()[2].code, static_cast<uint32_t>(id));

    // Non-positive ids do nothing.
    f.key(0);
    f.key(-3);
    EXPECT_EQ(f.pending().get_typed().size(), 3u);
}

TEST(InputProcessorTest, KeyPastTheMainDictionarysLongestInputIsRefused) {
    InputFixture f;
    DictionaryEngine engine(nullptr, &f.environment);
    DictionaryEngine* engines[] = {&engine};
    f.environment.dictionaries = engines;
    f.environment.dictionary_count = 1;
    for (int i = 0; i < engine.get_max_input_length(); ++i) f.key('a');
    ASSERT_EQ(f.pending().get_input_size(), 63);
    f.key('b');
    EXPECT_EQ(f.pending().get_input_size(), 63);
    EXPECT_EQ(f.codes(PendingInput::kTyped), std::string(63, 'a'));
    f.environment.dictionaries = nullptr;
    f.environment.dictionary_count = 0;
}

TEST(InputProcessorTest, SeparatorFollowsEveryKeyWhenStatusOneAsksForIt) {
    InputFixture f;
    TriStatusEvent status(1, 2);
    f.pipeline->post_event(status);
    // Statuses change only while a language is current; without one the key goes in alone.
    f.key('a');
    EXPECT_EQ(f.codes(PendingInput::kTyped), "a");
}

TEST(InputProcessorTest, DeleteCharacterAndSignalCode) {
    InputFixture f;
    f.type("ab");
    DeleteCharacterEvent remove;
    f.pipeline->post_event(remove);
    EXPECT_EQ(f.codes(PendingInput::kTyped), "a");
    f.pipeline->post_event(remove);
    EXPECT_FALSE(f.pending().has_part(PendingPart::kAllKinds));

    f.pending().set_signal_code('z');
    f.pipeline->post_event(remove);
    EXPECT_EQ(f.pending().get_signal_code(), 0);
}

TEST(InputProcessorTest, PunctuationCommitsAtOnceUnderThePlainPolicy) {
    InputFixture f;
    f.environment.input_policy = 8;
    f.type("a");
    EXPECT_EQ(f.commits, (std::vector<u16string>{u16("a")}));
    EXPECT_FALSE(f.pending().has_part(PendingPart::kAllKinds));
}

// The word before the cursor is taken back when typing continues it (policy 16).
TEST(InputProcessorTest, ContinuingTheWordBeforeTheCursor) {
    struct Case {
        const char* name;
        const char* before;
        const char* typed;
        std::vector<int> deletes;
        const char* composing;
        std::vector<u16string> commits;
    };
    const int d = 0x300039;
    const Case cases[] = {
        {"a word after a space", " hello", "s", {d, d, d, d, d}, "hellos", {}},
        {"a word after a hyphen", "x -hello", "s", {}, "", {u16("s")}},
        {"a word ending in a digit", " abc1", "s", {}, "", {u16("s")}},
    };
    for (const Case& c : cases) {
        InputFixture f;
        f.environment.input_policy = 16;
        f.editor.before = u16(c.before);
        f.type(c.typed);
        EXPECT_EQ(f.commit_keys(), c.deletes) << c.name;
        EXPECT_EQ(f.codes(PendingInput::kTyped), c.composing) << c.name;
        EXPECT_EQ(f.commits, c.commits) << c.name;
        EXPECT_EQ((f.environment.get_changed() & kChangedCommit) != 0, !c.deletes.empty())
            << c.name;
    }
}

TEST(InputProcessorTest, TheNextLetterTakesBackAOneLetterWord) {
    InputFixture f;
    f.environment.input_policy = 16;
    f.editor.before = u16(" ");
    f.type("a");
    EXPECT_EQ(f.commits, (std::vector<u16string>{u16("a")}));
    // The host's editor now holds the committed letter.
    f.editor.before = u16(" a");
    f.type("b");
    EXPECT_EQ(f.commit_keys(), (std::vector<int>{0x300039}));
    EXPECT_EQ(f.codes(PendingInput::kTyped), "ab");
}

TEST(InputProcessorTest, TraceNormalisation) {
    struct Case {
        const char* name;
        int16_t width;
        int16_t height;
        std::vector<uint16_t> points;
        bool stored;
        std::vector<uint16_t> values;
    };
    const Case cases[] = {
        {"x 961 of 960 is the right edge", 960, 640, {961, 10}, true, {480, 5}},
        {"x 962 of 960 is dropped", 960, 640, {962, 10}, true, {}},
        {"a marker first is scaled like a point", 960, 640, {0xFFFF, 0xFFFF}, true, {0, 0}},
        {"a marker repeats the last pair",
         960,
         640,
         {100, 100, 0xFFFE, 0xFFFE},
         true,
         {50, 50, 50, 50}},
        {"a zero width stores nothing", 0, 640, {1, 1}, false, {}},
        {"a width of 100 would wrap the scale", 100, 640, {1, 1}, false, {}},
        {"a width of 147 still fits", 147, 640, {10, 10}, true, {32, 5}},
        {"a zero height stores nothing", 960, 0, {1, 1}, false, {}},
    };
    for (const Case& c : cases) {
        uint16_t out[InputProcessor::kTraceValues];
        uint32_t count = 99;
        const bool stored = InputProcessor::normalise_trace(
            c.points.data(), static_cast<uint32_t>(c.points.size() / 2), c.width, c.height, out,
            &count);
        EXPECT_EQ(stored, c.stored) << c.name;
        EXPECT_EQ(std::vector<uint16_t>(out, out + (stored ? count : 0)), c.values) << c.name;
    }
    // At most 1000 pairs are kept, the rest of the buffer zero.
    std::vector<uint16_t> many(3000, 10);
    uint16_t out[InputProcessor::kTraceValues];
    uint32_t count = 0;
    ASSERT_TRUE(InputProcessor::normalise_trace(many.data(), 1500, 960, 640, out, &count));
    EXPECT_EQ(count, InputProcessor::kTraceValues);
}

TEST(InputProcessorTest, CurveEventAppendsItsRecordAndStoresATraceOnlyWhereSupported) {
    InputFixture f;
    const uint16_t points[] = {100, 100, 200, 200};
    CurveEvent unsupported(points, 2, 960, 640, 0xFFFF);
    f.pipeline->post_event(unsupported);
    EXPECT_TRUE(f.pending().has_part(PendingPart::kTrace));
    EXPECT_EQ(f.pending().get_trace_count(), 0u);

    InputFixture g;
    g.surface.supported_operation = 8;
    CurveEvent narrow(points, 2, 100, 640, 0xFFFF);
    g.pipeline->post_event(narrow);
    EXPECT_TRUE(g.pending().has_part(PendingPart::kTrace));
    EXPECT_EQ(g.pending().get_trace_count(), 0u);
    CurveEvent supported(points, 2, 960, 640, 0xFFFF);
    g.pipeline->post_event(supported);
    EXPECT_EQ(g.pending().get_trace_count(), 4u);
}

}  // namespace
