#include "core/operations/cloud_result_operation.h"

CloudResultOperation::CloudResultOperation()
    : not_owner_(0), results_(new CloudResultRecord[kMaxResults]), count_(0) {}

CloudResultOperation::CloudResultOperation(const CloudResultOperation& owner, SharedCopy)
    : not_owner_(1), text_(owner.text_), results_(owner.results_), count_(owner.count_) {}

CloudResultOperation::~CloudResultOperation() {
    if (!not_owner_) delete[] results_;
}

keyvane::IOperation* CloudResultOperation::clone() const {
    return new CloudResultOperation(*this, SharedCopy{});
}

int CloudResultOperation::add_result(const CloudResultRecord& record) {
    if (count_ >= kMaxResults) return 0;
    results_[count_++] = record;
    return 1;
}

static void release_if_large(u16string& text, size_t max_units) {
    if (text.capacity() > max_units) u16string().swap(text);
}

void CloudResultOperation::release_large_results(size_t max_units) {
    release_if_large(text_, max_units);
    for (uint32_t i = 0; i < kMaxResults; ++i) {
        release_if_large(results_[i].candidate, max_units);
        release_if_large(results_[i].evidence, max_units);
        release_if_large(results_[i].tag, max_units);
    }
}
