/*
 * Records each operation given to the fake driver, sets the flags it leaves and calls the test's
 * hooks.
 */
#include "fake_core.h"

#include "core/operations/operations.h"

void FakeDriver::process_operation(keyvane::IOperation* op) {
    processed.emplace_back(op->get_type());
    if (op->get_type() == keyvane::SetupExEngineOperation::type()) {
        auto* setup = static_cast<keyvane::SetupExEngineOperation*>(op);
        external_engine_actions.push_back(setup->action);
        registered_engine =
            setup->action == keyvane::SetupExEngineOperation::kRegister ? setup->engine : nullptr;
        // Setup operations return early: they use up no flags_script entry and do not reach
        // on_process.
        flags = 0;
        if (on_setup) on_setup(setup->action);
        return;
    }
    flags = 0;
    // With a script of 3 and 5, three ordinary operations leave 3, 5 and 0.
    if (!flags_script.empty()) {
        flags = flags_script.front();
        flags_script.pop_front();
    }
    if (on_process) on_process(op);
}

u16string u16(const char16_t* text) {
    u16string out;
    for (; *text != 0; ++text) out.push_back(static_cast<unsigned short>(*text));
    return out;
}
