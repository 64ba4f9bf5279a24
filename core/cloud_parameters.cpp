/*
 * Collects the values of one cloud request, with key tables converted once at construction and
 * then looked up by scheme id.
 */
#include "core/cloud_parameters.h"

#include <algorithm>

#include "core/text_conversions.h"

struct SchemeRow {
    int id;
    const char* table;  // 58 units
};

// The double-pinyin schemes whose key tables travel with cloud requests.
static const SchemeRow kSchemeRows[] = {
    {5, "OBCEDFHGJKMNLRPQSVTWXYZAALJHKEQFGRIDWTZXCYSROSBUDCPTMMNOVV"},
    {6, "OBCIDFHGJKMNLRPQSUTWXYZVALJHKEZFGRIWMDCXN;SQOSBUWYRDTVPOYV"},
    {7, "OBCIDFHGJKMNLRPQSUTWXYZVALJHKEZFGRIWMDCXN;SQOSBUWYRDTVPOYT"},
    {8, "OBCADFHGJKMNLRPQSITWXYZUAPRSQEKWTJIXFGBDY;HJOHZUXYLGNNMOVN"},
};

CloudParameters::CloudParameters() {
    for (const SchemeRow& row : kSchemeRows) scheme_tables_[row.id] = utf8_to_u16string(row.table);
}

int CloudParameters::add_code(int code) {
    // Stopping at 64 leaves the extra last element at 0, so readers of the array find its end.
    if (code_count_ >= kMaxCodes) return 0;
    codes_[code_count_++] = code;
    return 1;
}

void CloudParameters::use_scheme_table(int id) {
    auto it = scheme_tables_.find(id);
    if (it == scheme_tables_.end()) {
        scheme_table_.clear();
    } else {
        scheme_table_ = it->second;
    }
}

// Clears the codes together with their terminator, but keeps the converted scheme tables for the
// next request.
void CloudParameters::reset() {
    std::fill(codes_, codes_ + kMaxCodes + 1, 0);
    code_count_ = 0;
    flags_ = 0;
    context_.clear();
    input_.clear();
    stroke_filter_.clear();
    scheme_table_.clear();
}
