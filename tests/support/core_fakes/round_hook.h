// Stands in the place of a processor type and runs a test's hook on every round it is pending;
// it hears of every change, so it runs in every round after a change.
#pragma once

#include <functional>

#include "interfaces/external_engine.h"
#include "core/environment.h"
#include "core/pipeline/processor.h"

class RoundHook : public IProcessor {
public:
    RoundHook(Environment* environment, int type)
        : IProcessor(environment, kProcessorInputMasks[type]), type_(type) {}

    int get_type() const override { return type_; }
    bool process() override {
        ++runs;
        if (hook) hook(*environment_);
        return false;
    }
    void notify(int, void*) override { set_pending(true); }

    std::function<void(Environment&)> hook;
    int runs = 0;

private:
    int type_;
};

class ReadyEngine : public keyvane::IExternalEngine {
public:
    explicit ReadyEngine(int type) : type_(type) {}
    int get_engine_type() override { return type_; }
    int initialize(EngineDataT*) override { return 0; }
    int deinitialize() override { return 0; }
    bool is_ready() override { return true; }
    int recog_exec(short*, unsigned int, unsigned short**, unsigned int& n) override {
        n = 0;
        return 0;
    }
    int confirm_recog_result(const u16string&) override { return 0; }
    bool is_user_word(const u16string&) const override { return false; }
    int add_user_word(const u16string&, const u16string&, int) override { return 0; }
    int delete_user_word(const u16string&) override { return 0; }
    int set_option(int, void*) override { return 0; }
    int get_option(int, void*) override { return 0; }
    int get_error_code() override { return 0; }

private:
    int type_;
};
