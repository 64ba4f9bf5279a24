// An external recogniser that is always ready and recognises nothing.
#pragma once

#include "interfaces/external_engine.h"
#include "core/u16string.h"

// Readiness does not depend on initialize or deinitialize, so calls may come in any order.
class FakeExternalEngine : public keyvane::IExternalEngine {
public:
    explicit FakeExternalEngine(int type) : type_(type) {}
    int get_engine_type() override { return type_; }
    int initialize(EngineDataT*) override { return 0; }
    int deinitialize() override { return 0; }
    bool is_ready() override { return true; }
    // Success with a count of zero. The output pointer is not written, so callers must go by n.
    int recog_exec(short*, unsigned int, unsigned short**, unsigned int& n) override {
        n = 0;
        return 0;
    }
    int confirm_recog_result(const u16string&) override { return 0; }
    // Stays false even after add_user_word reports success, because nothing is stored.
    bool is_user_word(const u16string&) const override { return false; }
    int add_user_word(const u16string&, const u16string&, int) override { return 0; }
    int delete_user_word(const u16string&) override { return 0; }
    int set_option(int, void*) override { return 0; }
    int get_option(int, void*) override { return 0; }
    int get_error_code() override { return 0; }

private:
    int type_;
};
