// What the host needs to ask the cloud service for candidates, rebuilt on every request.
#pragma once

#include <cstdint>
#include <map>

#include "core/u16string.h"

class ICloudParameters {
public:
    // At most 64 codes followed by 0.
    virtual const int* get_codes() const = 0;
    virtual uint32_t get_flags() const = 0;
    virtual const u16string& get_context() const = 0;
    virtual const u16string& get_input() const = 0;
    virtual const u16string& get_stroke_filter() const = 0;
    virtual const u16string& get_scheme_table() const = 0;
    virtual ~ICloudParameters() = default;
};

class CloudParameters : public ICloudParameters {
public:
    static constexpr int kMaxCodes = 64;
    // Units of context sent with a request.
    static constexpr uint32_t kContextUnits = 16;

    enum Flag : uint32_t {
        kFlagPreciseKeys = 0x10000,
        kFlagTraditional = 0x40000,
        kFlagScheme = 0x80000,
    };

    CloudParameters();
    CloudParameters(const CloudParameters&) = delete;
    CloudParameters& operator=(const CloudParameters&) = delete;

    const int* get_codes() const override { return codes_; }
    uint32_t get_flags() const override { return flags_; }
    const u16string& get_context() const override { return context_; }
    const u16string& get_input() const override { return input_; }
    const u16string& get_stroke_filter() const override { return stroke_filter_; }
    const u16string& get_scheme_table() const override { return scheme_table_; }
    int get_code_count() const { return code_count_; }

    // 0 once 64 codes are stored, else appends and answers 1.
    int add_code(int code);
    // The table of that scheme id, or empty for an id without one.
    void use_scheme_table(int id);
    void reset();
    void set_flags(uint32_t flags) { flags_ = flags; }
    void set_context(const u16string& context) { context_ = context; }
    void set_input(const u16string& input) { input_ = input; }
    void set_stroke_filter(const u16string& filter) { stroke_filter_ = filter; }

private:
    int codes_[kMaxCodes + 1] = {};
    uint32_t flags_ = 0;
    u16string context_;
    u16string input_;
    u16string stroke_filter_;
    u16string scheme_table_;
    int code_count_ = 0;
    std::map<int, u16string> scheme_tables_;
};
