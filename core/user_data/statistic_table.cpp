#include "core/user_data/statistic_table.h"

#include <cstdint>

int StatisticTable::get_count() const {
    if (index_.size() != entries_.size()) return 0;
    return static_cast<int>(entries_.size());
}

const std::string& StatisticTable::get_name(int i) const {
    if (i < 0 || i >= get_count()) return empty_name_;
    return entries_[static_cast<size_t>(i)].name;
}

static void append_counters(std::string* out, const std::vector<unsigned int>& counters) {
    for (size_t i = 0; i < counters.size(); ++i) {
        if (i > 0) out->push_back('#');
        out->append(std::to_string(counters[i]));
    }
}

std::string StatisticTable::get_value(const std::string& name) const {
    auto it = index_.find(name);
    if (it == index_.end()) return std::string();
    std::string value;
    append_counters(&value, entries_[it->second].counters);
    return value;
}

void StatisticTable::add_value(const std::string& name, unsigned int amount) {
    auto it = index_.find(name);
    if (it == index_.end()) {
        index_.emplace(name, entries_.size());
        entries_.push_back({name, {amount}});
        return;
    }
    entries_[it->second].counters.back() += amount;
}

void StatisticTable::increment_bucket(const std::string& name, int n) {
    if (n < 1 || n > kBucketCount) return;
    auto it = index_.find(name);
    if (it == index_.end()) {
        std::vector<unsigned int> counters(kBucketCount, 0);
        counters[static_cast<size_t>(n - 1)] = 1;
        index_.emplace(name, entries_.size());
        entries_.push_back({name, std::move(counters)});
        return;
    }
    std::vector<unsigned int>& counters = entries_[it->second].counters;
    if (counters.size() == static_cast<size_t>(kBucketCount)) ++counters[static_cast<size_t>(n - 1)];
}

void StatisticTable::clear() {
    index_.clear();
    entries_.clear();
}

// The counters of one field, or false when it holds a foreign character or a count of values
// other than 1 or 64.
static bool parse_counters(const std::string& field, std::vector<unsigned int>* out) {
    out->clear();
    bool in_number = false;
    uint64_t value = 0;
    for (char c : field) {
        if (c == '#') {
            if (in_number) out->push_back(static_cast<unsigned int>(value));
            in_number = false;
            value = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        // Unsigned decimal: a longer run wraps as the counter itself would.
        value = (value * 10 + static_cast<uint64_t>(c - '0')) & 0xFFFFFFFFu;
        in_number = true;
    }
    if (in_number) out->push_back(static_cast<unsigned int>(value));
    return out->size() == 1 || out->size() == static_cast<size_t>(StatisticTable::kBucketCount);
}

void StatisticTable::load(const std::string& text) {
    clear();
    size_t pos = 0;
    const size_t end = text.size();
    std::vector<unsigned int> counters;
    while (pos < end) {
        while (pos < end && text[pos] == ' ') ++pos;
        size_t name_end = text.find(' ', pos);
        if (name_end == std::string::npos) name_end = end;
        if (name_end == pos) return;
        std::string name = text.substr(pos, name_end - pos);
        pos = name_end;
        while (pos < end && text[pos] == ' ') ++pos;
        size_t field_end = text.find(' ', pos);
        if (field_end == std::string::npos) field_end = end;
        if (!parse_counters(text.substr(pos, field_end - pos), &counters)) {
            clear();
            return;
        }
        pos = field_end;
        if (index_.count(name) != 0) continue;
        index_.emplace(name, entries_.size());
        entries_.push_back({std::move(name), counters});
    }
}

std::string StatisticTable::save() const {
    std::string text;
    for (const Entry& entry : entries_) {
        text.append(entry.name);
        text.push_back(' ');
        append_counters(&text, entry.counters);
        text.push_back(' ');
    }
    return text;
}
