/*
 * Checks how EventPipeline::dispatch_round walks the processor list, and checks the static tables
 * that the walk depends on. The fixture fills the list by kProcessorOrder with scripted processors
 * and also keeps them by type, so a test sets behaviour by type while the round goes by position.
 * Pending marks decide who runs, a true result from process() makes the listeners hear of it, and
 * all calls land in one shared log whose order the tests compare. A round gives 1 when it settles,
 * 0 when a processor asks for another round and 2 when one has failed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/pipeline/event_pipeline.h"
#include "core/processors/event_source_processor.h"

namespace {

// A processor of any type that logs its calls and does what the test tells it.
class ScriptedProcessor : public IProcessor {
public:
    // The type indexes the mask table, so it has to lie in 0..kProcessorCount - 1. The log is
    // borrowed and must outlive the processor.
    ScriptedProcessor(int type, std::vector<std::string>* log)
        : IProcessor(nullptr, kProcessorInputMasks[type]), type_(type), log_(log) {}

    int get_type() const override { return type_; }
    bool process() override {
        log_->push_back("process " + std::to_string(type_));
        // The failure mark is separate from the return value, so one call can both report a change
        // and fail.
        if (fail) set_failed();
        return changes;
    }
    void notify(int source, void* output) override {
        log_->push_back("notify " + std::to_string(type_) + " from " + std::to_string(source));
        last_output = output;
        // The pending mark is what gets a listener run later in the round; a processor that does
        // not listen just logs the call.
        if (listen) set_pending(true);
    }
    void* get_output() override { return &output_value; }
    void begin_round() override { ++begin_rounds; }
    bool end_round() override {
        ++end_rounds;
        // Counts down once per round and stays at zero: starting from 2, the answers are true,
        // true, false.
        return rounds_wanted > 0 && rounds_wanted-- > 0;
    }

    bool changes = false;
    bool listen = false;
    bool fail = false;
    int rounds_wanted = 0;
    int begin_rounds = 0;
    int end_rounds = 0;
    int output_value = 0;
    void* last_output = nullptr;

private:
    int type_;
    std::vector<std::string>* log_;
};

// All 22 processors in list order, each a scripted one except the real event source.
struct Fixture {
    Fixture() {
        for (int position = 0; position < kProcessorCount; ++position) {
            const int type = static_cast<int>(kProcessorOrder[position]);
            auto processor = std::make_unique<ScriptedProcessor>(type, &log);
            // Indexed by type, while list is indexed by position: type 5 is scripted[5] but stands
            // at list[0].
            scripted[type] = processor.get();
            owned.push_back(std::move(processor));
            list.push_back(owned.back().get());
        }
    }

    // The processors keep a pointer to this log, so a fixture has to stay where it was built.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<IProcessor>> owned;
    ScriptedProcessor* scripted[kProcessorCount] = {};
    // Holds plain pointers while owned does the deleting, so a test may overwrite a place with a
    // local object or null.
    ProcessorList list;
};

TEST(DispatcherTest, ListenerTableIsTheTransposeOfTheInputMasks) {
    for (int source = 0; source < kProcessorCount; ++source) {
        uint32_t listed = 0;
        // A row holds list positions, not types, and ends at -1 or after kProcessorCount entries.
        for (int i = 0; i < kProcessorCount && kProcessorListeners[source][i] != -1; ++i) {
            const int position = kProcessorListeners[source][i];
            ASSERT_GE(position, 0);
            ASSERT_LT(position, kProcessorCount);
            listed |= 1u << kProcessorOrder[position];
            // A listener stands later in the order, so it hears in the same round.
            int source_position = 0;
            // This search ends only because every type occurs in kProcessorOrder, which the next
            // test checks.
            while (kProcessorOrder[source_position] != static_cast<uint32_t>(source))
                ++source_position;
            EXPECT_GT(position, source_position) << "source " << source;
        }
        uint32_t expected = 0;
        for (int type = 0; type < kProcessorCount; ++type) {
            if (kProcessorInputMasks[type] & (1u << source)) expected |= 1u << type;
        }
        EXPECT_EQ(listed, expected) << "source " << source;
    }
}

TEST(DispatcherTest, OrderAndDestructionOrderNameEveryTypeOnce) {
    uint32_t in_order = 0, in_destruction = 0;
    for (int i = 0; i < kProcessorCount; ++i) {
        in_order |= 1u << kProcessorOrder[i];
        in_destruction |= 1u << kProcessorDestructionOrder[i];
    }
    // With 22 entries and 22 bits to fill, a type named twice would leave another type's bit clear
    // and the mask would fall short of 0x3FFFFF.
    EXPECT_EQ(in_order, (1u << kProcessorCount) - 1);
    EXPECT_EQ(in_destruction, (1u << kProcessorCount) - 1);
    EXPECT_EQ(kProcessorOrder[0], 5u);
    EXPECT_EQ(kProcessorOrder[kProcessorCount - 1], 16u);
}

TEST(DispatcherTest, EventSourceNotifiesItsListenersInRowOrder) {
    Fixture f;
    EventSourceProcessor source(nullptr);
    // Position 1 belongs to the event source, type 6. The scripted processor it displaces stays in
    // owned but gets no calls, which is why the loop at the end skips it.
    f.list[1] = &source;
    source.set_pending(true);

    EXPECT_EQ(EventPipeline::dispatch_round(f.list), 1);
    const std::vector<int> row_types = {0, 1, 2, 3, 4, 7, 8, 10, 11, 12, 13, 16, 18, 19};
    ASSERT_EQ(f.log.size(), row_types.size());
    for (size_t i = 0; i < row_types.size(); ++i) {
        EXPECT_EQ(f.log[i], "notify " + std::to_string(row_types[i]) + " from 6");
        EXPECT_EQ(f.scripted[row_types[i]]->last_output, nullptr);
    }
    EXPECT_FALSE(source.is_pending());
    for (ScriptedProcessor* p : f.scripted) {
        if (p == nullptr || p->get_type() == kEventSourceProcessor) continue;
        EXPECT_EQ(p->begin_rounds, 1);
        EXPECT_EQ(p->end_rounds, 1);
    }
}

TEST(DispatcherTest, NotifiedListenersRunLaterInTheSameRound) {
    Fixture f;
    ScriptedProcessor& input = *f.scripted[kInputProcessor];
    input.set_pending(true);
    input.changes = true;
    f.scripted[kCandidateProcessor]->listen = true;
    f.scripted[kCandidateProcessor]->changes = true;
    f.scripted[kCommitProcessor]->listen = true;

    EXPECT_EQ(EventPipeline::dispatch_round(f.list), 1);
    // Input (8) wakes the candidate processor (13), whose change is heard by 9 and 10. The commit
    // processor (10) hears twice but runs once, after 13, so the output it holds is the candidate
    // processor's. It reports no change, so nothing follows it.
    const std::vector<std::string> expected = {
        "process 8",        "notify 4 from 8",  "notify 9 from 8",   "notify 10 from 8",
        "notify 13 from 8", "notify 14 from 8", "notify 20 from 8",  "notify 21 from 8",
        "process 13",       "notify 9 from 13", "notify 10 from 13", "process 10",
    };
    EXPECT_EQ(f.log, expected);
    EXPECT_EQ(f.scripted[kCommitProcessor]->last_output,
              &f.scripted[kCandidateProcessor]->output_value);
    for (ScriptedProcessor* p : f.scripted) EXPECT_FALSE(p->is_pending()) << p->get_type();
}

TEST(DispatcherTest, FailedProcessorEndsTheRoundAtOnceKeepingPendingMarks) {
    Fixture f;
    ScriptedProcessor& input = *f.scripted[kInputProcessor];
    input.set_pending(true);
    input.changes = true;
    input.fail = true;
    input.rounds_wanted = 1;
    f.scripted[kCandidateProcessor]->listen = true;
    f.scripted[kPostCommitProcessor]->set_pending(true);

    // Failure outranks the extra round that input also wants: no end_round is called, so its
    // rounds_wanted is still 1 for the second dispatch.
    EXPECT_EQ(EventPipeline::dispatch_round(f.list), 2);
    EXPECT_EQ(f.log.front(), "process 8");
    EXPECT_EQ(f.log.back(), "notify 21 from 8");  // listeners heard before the failure counted
    EXPECT_TRUE(input.is_pending());
    EXPECT_TRUE(f.scripted[kCandidateProcessor]->is_pending());
    EXPECT_TRUE(f.scripted[kPostCommitProcessor]->is_pending());
    for (ScriptedProcessor* p : f.scripted) EXPECT_EQ(p->end_rounds, 0);

    // The next round starts with a clean failed byte.
    input.fail = false;
    EXPECT_EQ(EventPipeline::dispatch_round(f.list), 0);  // its end_round still asks once
    EXPECT_EQ(f.log.back(), "process 16");                // the post-commit mark carried over
    EXPECT_FALSE(input.has_failed());
}

TEST(DispatcherTest, EndRoundAsksForAnotherRound) {
    Fixture f;
    // Two answers of true give two results of 0; the third round finds the counter at zero and
    // settles with 1.
    f.scripted[kRelayProcessor]->rounds_wanted = 2;
    EXPECT_EQ(EventPipeline::dispatch_round(f.list), 0);
    EXPECT_EQ(EventPipeline::dispatch_round(f.list), 0);
    EXPECT_EQ(EventPipeline::dispatch_round(f.list), 1);
    // Every processor's end_round is called even after one asked for more.
    EXPECT_EQ(f.scripted[kPostCommitProcessor]->end_rounds, 3);
}

TEST(DispatcherTest, EmptyPlacesAndLookupByType) {
    Fixture f;
    // The scripted object still exists in owned; only its place is empty, so the round has to step
    // over the null and the lookup by type finds nothing.
    f.list[13] = nullptr;  // the dictionary processor is not built
    ScriptedProcessor& input = *f.scripted[kInputProcessor];
    input.set_pending(true);
    input.changes = true;
    EXPECT_EQ(EventPipeline::dispatch_round(f.list), 1);
    EXPECT_EQ(EventPipeline::find_processor(f.list, kDictionaryProcessor), nullptr);
    EXPECT_EQ(EventPipeline::find_processor(f.list, kInputProcessor), &input);
    EXPECT_EQ(EventPipeline::find_processor(f.list, 22), nullptr);
}

}  // namespace
