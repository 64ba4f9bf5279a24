// The user's shortcut file and the statistics text, from arbitrary bytes. The first byte picks
// the reader; whatever loads must save and load back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/user_data/shortcut_store.h"
#include "core/user_data/statistic_table.h"
#include "support/dictionary/memory_host_file.h"

static void check_shortcuts(const uint8_t* data, size_t size) {
    kvtest::MemoryHostFile file(std::vector<uint8_t>(data, data + size));
    ShortcutStore::Entries entries;
    {
        ShortcutStore store(&file);
        entries = store.entries();
        store.add(u16string(1, 'k'), u16string(3, 'v'));
        store.remove(u16string(1, 'k'), u16string(3, 'v'));
        if (!store.save()) abort();
    }
    ShortcutStore reloaded(&file);
    if (reloaded.entries() != entries) abort();
}

static void check_statistics(const uint8_t* data, size_t size) {
    StatisticTable table;
    table.load(std::string(reinterpret_cast<const char*>(data), size));
    const std::string saved = table.save();
    StatisticTable again;
    again.load(saved);
    if (again.save() != saved || again.get_count() != table.get_count()) abort();
    for (int i = 0; i < table.get_count(); ++i) table.get_value(table.get_name(i));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        check_shortcuts(data + 1, size - 1);
    } else {
        check_statistics(data + 1, size - 1);
    }
    return 0;
}
