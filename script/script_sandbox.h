// The interpreter as the engine runs it: a memory ceiling, an instruction budget for each call
// from the engine, the standard libraries without what would let a script end the process, run
// programs, load native code or write into the interpreter's own records, and the protected call
// through which the engine enters it. A script is outside input: nothing it does may end or hang
// the host process.
#pragma once

#include <cstddef>
#include <type_traits>

struct lua_State;

// A test or fuzz build may lower these.
#ifndef KV_SCRIPT_INSTRUCTION_BUDGET
#define KV_SCRIPT_INSTRUCTION_BUDGET 20000000
#endif
#ifndef KV_SCRIPT_MEMORY_LIMIT
#define KV_SCRIPT_MEMORY_LIMIT (64u << 20)
#endif
// VM instructions one call from the engine may run, nested calls included: a whole language
// script or a key handler of a real keyboard runs well under a hundred thousand.
constexpr long kScriptInstructionBudget = KV_SCRIPT_INSTRUCTION_BUDGET;
// Bytes the interpreter may hold: the languages, surfaces and traits of a real keyboard take a
// few megabytes together.
constexpr size_t kScriptMemoryLimit = KV_SCRIPT_MEMORY_LIMIT;

// A new interpreter with the standard libraries, or null when it cannot be made.
lua_State* script_open_state();
// Closes a state made by script_open_state; finalizers run with a fresh budget.
void script_close_state(lua_State* L);

// Runs run(L, context) inside a protected call, on a stack of its own that is discarded after.
// An error of any kind (a script's, a metamethod's, the budget's, the memory ceiling's) goes to
// the debug log and is answered false. The outermost call gets a fresh instruction budget.
bool script_run_protected(lua_State* L, void (*run)(lua_State*, void*), void* context);

// script_run_protected over a callable taking the state.
template <class Body>
bool script_protect(lua_State* L, Body&& body) {
    using Callable = std::remove_reference_t<Body>;
    static_assert(!std::is_const<Callable>::value, "pass a non-const callable");
    return script_run_protected(
        L, [](lua_State* state, void* context) { (*static_cast<Callable*>(context))(state); },
        &body);
}
