// Usage counters by name: a plain count (one counter) or a distribution over 1..64 (64
// counters). Persisted as the text of a string setting.
#pragma once

#include <map>
#include <string>
#include <vector>

class StatisticTable {
public:
    static constexpr int kBucketCount = 64;

    virtual ~StatisticTable() = default;

    // 0 when the index and the entries disagree.
    virtual int get_count() const;
    // The empty name when i is not below the count.
    virtual const std::string& get_name(int i) const;
    // Counters in unsigned decimal joined by "#"; "" for an unknown name.
    virtual std::string get_value(const std::string& name) const;

    // A new name gets one counter of amount; else the entry's last counter grows by amount.
    void add_value(const std::string& name, unsigned int amount);
    // Only for 1 <= n <= 64: counter n - 1 of a 64-counter entry grows by one.
    void increment_bucket(const std::string& name, int n);

    // Replaces the table by the one the text describes; a malformed text leaves it empty.
    void load(const std::string& text);
    std::string save() const;
    void clear();

private:
    struct Entry {
        std::string name;
        std::vector<unsigned int> counters;
    };

    std::map<std::string, size_t> index_;
    std::vector<Entry> entries_;
    std::string empty_name_;
};
