// A log of every operation the core handles, each after a snapshot of the state that decides
// how it is handled, for examining or replaying a stretch of typing. Active only when the host
// storage hands out a recorder file.
#pragma once

#include <cstdint>
#include <string>

#include "core/u16string.h"

namespace keyvane {
class IOperation;
class IReadWriteFile;
}  // namespace keyvane

class Environment;

class OperationRecorder {
public:
    OperationRecorder(Environment* environment, keyvane::IReadWriteFile* stream)
        : environment_(environment), stream_(stream) {}
    // Neither flushes nor closes the stream: it belongs to the host storage.
    ~OperationRecorder() = default;

    void record(const keyvane::IOperation& op);

private:
    void write_u8(int value);
    void write_i32(int value);
    void write_bytes(const std::string& text);
    // Typed text is blanked in password editors; the field stays.
    void write_text(const u16string& text);
    void write_snapshot();
    void write_operation(const keyvane::IOperation& op);

    Environment* environment_;
    keyvane::IReadWriteFile* stream_;
    bool blank_texts_ = false;
};

// True for the input types of password fields (the platform's text and number password
// variations), whose typed text must not reach a log.
bool is_password_input_type(int input_type);
