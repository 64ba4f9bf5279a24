// The persistent cloud result operation: the text a cloud query was made for and up to 20 of its
// results.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/operations/operations.h"

struct CloudResultRecord {
    u16string candidate;
    u16string evidence;
    u16string tag;
};

class CloudResultOperation : public TaggedOperation<keyvane::kCloudResultOperation> {
public:
    static constexpr uint32_t kMaxResults = 20;

    CloudResultOperation();
    ~CloudResultOperation() override;
    CloudResultOperation(const CloudResultOperation&) = delete;
    CloudResultOperation& operator=(const CloudResultOperation&) = delete;

    // A copy shares this record array and never frees it; it must not outlive this operation.
    keyvane::IOperation* clone() const override;

    void reset() { count_ = 0; }
    void set_text(const u16string& text) { text_ = text; }
    // 0 once kMaxResults records are stored, else copies the record and answers 1.
    int add_result(const CloudResultRecord& record);
    // After use: frees every text (request and results) holding room for more than
    // `max_units`, leaving it empty; the smaller ones keep their room for the next query.
    void release_large_results(size_t max_units);

    const u16string& get_text() const { return text_; }
    const CloudResultRecord* get_results() const { return results_; }
    uint32_t get_result_count() const { return count_; }

private:
    struct SharedCopy {};
    CloudResultOperation(const CloudResultOperation& owner, SharedCopy);

    uint8_t not_owner_;
    u16string text_;
    CloudResultRecord* results_;
    uint32_t count_;
};
