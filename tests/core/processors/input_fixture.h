// A real environment and pipeline, every processor the factory builds, over fake host pieces:
// a keyboard surface, ASCII traits, an editor, timers. A watcher in the commit processor's place
// writes down the text of each commit part while it exists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "core/pipeline/event_pipeline.h"
#include "interfaces/os.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/script_fakes.h"

class FakeOS : public keyvane::IOS {
public:
    int start_timer(void*, unsigned int milliseconds, int) override {
        started.push_back(milliseconds);
        return next_id++;
    }
    void kill_timer(int id) override { killed.push_back(id); }
    unsigned long get_tick_count() override { return 0; }
    int get_resource_usage(keyvane::IOS::ResouceUsage&) override { return 0; }

    std::vector<unsigned int> started;
    std::vector<int> killed;
    int next_id = 7;
};

class CommitWatcher : public IProcessor {
public:
    CommitWatcher(Environment* environment, std::vector<u16string>* commits)
        : IProcessor(environment, kProcessorInputMasks[kCommitProcessor]), commits_(commits) {}
    int get_type() const override { return kCommitProcessor; }
    bool process() override {
        for (const PendingPart& part : environment_->pending_input->get_parts()) {
            if ((part.kind & PendingPart::kCommit) != 0 && part.candidate_text != nullptr) {
                commits_->push_back(*part.candidate_text);
            }
        }
        return false;
    }
    void notify(int source, void*) override {
        if (source == kInputProcessor) set_pending(true);
    }

private:
    std::vector<u16string>* commits_;
};

// Letters are typed and shown; digits, blanks and punctuation are neither.
class LetterTraits : public FakeCharTraits {
public:
    bool is_input_character(uint16_t c) override { return c >= 'a' && c <= 'z'; }
    bool is_output_character(uint16_t c) override { return is_lower_case(c) || is_upper_case(c); }
};

struct InputFixture {
    InputFixture() {
        environment.settings = &settings;
        environment.system_config = &system_config;
        environment.os = &os;
        environment.script_host = new FakeScriptHost();
        environment.editor_context->set_editor(&editor);
        environment.current_traits = &traits;
        environment.keyboard_surface = &surface;
        environment.current_surface = &surface;
        environment.input_policy = 4;
        pipeline = std::make_unique<EventPipeline>(&environment);
        pipeline->install_processor(new CommitWatcher(&environment, &commits));
    }

    void key(int k) { key(k, k); }
    void key(int k, int c, uint8_t shift = 0) {
        KeyEvent event(k, c, shift, 0);
        pipeline->post_event(event);
    }
    void type(const char* text) {
        for (const char* p = text; *p != '\0'; ++p) key(static_cast<unsigned char>(*p));
    }
    PendingInput& pending() { return *environment.pending_input; }
    std::string codes(int sequence) {
        const auto& records =
            sequence == PendingInput::kTyped ? pending().get_typed() : pending().get_resolved();
        std::string out;
        for (const InputRecord& r : records) out.push_back(static_cast<char>(r.code));
        return out;
    }
    std::vector<int> commit_keys() {
        std::vector<int> keys;
        for (int i = 0; i < environment.commit_list->get_count(); ++i) {
            const ICommitItem* item = environment.commit_list->get_item(i);
            if (item->get_type() == ICommitItem::kKey) {
                keys.push_back(static_cast<const ICommitKeyItem*>(item)->get_key_code());
            }
        }
        return keys;
    }

    FakeSettings settings;
    FakeSystemConfig system_config;
    FakeOS os;
    FakeEditor editor;
    LetterTraits traits;
    FakeSurface surface;
    Environment environment;
    std::unique_ptr<EventPipeline> pipeline;
    std::vector<u16string> commits;
};
