// A key of a surface script, through the bindings, into the pending input.
#include <gtest/gtest.h>

#include "core/pending_input.h"
#include "core/processors/event_source_processor.h"
#include "support/core_fakes/char_traits_fake.h"
#include "tests/script/bindings/binding_fixture.h"

namespace {

TEST(BindingTypingTest, ALetterTypedInAKeyHandlerReachesThePendingInput) {
    BindingFixture f;
    // The real event source, which tells every processor of each event, in the log's place.
    f.pipeline->install_processor(new EventSourceProcessor(&f.env));
    FakeCharTraits traits;
    f.env.current_traits = &traits;
    f.env.input_policy = 4;
    f.env.keyboard_surface = f.show("inkwarden.input_precise('a', 'qs', '', false)");
    f.click();
    f.click();
    const PendingInput& pending = *f.env.pending_input;
    ASSERT_EQ(pending.get_typed().size(), 2u);
    EXPECT_EQ(pending.get_typed()[0].code, static_cast<uint32_t>('a'));
    // The resolved sequence holds the id the registry gave the precise key.
    EXPECT_TRUE(pending.get_resolved()[0].is_key_id());
    EXPECT_TRUE(pending.has_part(PendingPart::kComposing));
    f.env.current_traits = nullptr;
    f.env.keyboard_surface = nullptr;
}

}  // namespace
