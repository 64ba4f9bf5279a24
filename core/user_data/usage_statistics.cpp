#include "core/user_data/usage_statistics.h"

#include <string>
#include <vector>

#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_surface.h"
#include "core/user_data/statistic_table.h"
#include "interfaces/settings.h"

// Settings read here.
static constexpr int kSettingPreciseKeys = 9;
static constexpr int kPreciseKeysCategory = 7;
// The keyboard subtype whose keys are counted as corrected.
static constexpr int kCorrectingSubtype = 2;
// The one surface whose corrections are recorded key by key.
static const char kCorrectionMatrixAlias[] = "english_qwerty";

// Commit tags (low byte) and tag ranges.
static constexpr int kTagHandwrite = 101;
static constexpr int kTagCurve = 102;
static constexpr int kTagCurveUser = 119;
static constexpr int kTagTouchCorrect = 108;
static constexpr int kFirstCellTag = 0x2000;
static constexpr int kLastCellTag = 0x2FFF;
static constexpr int kMatchAbbreviation = 0x2000000;
static constexpr int kMatchFirstLetters = 0x3000000;

// Words counted whenever they are committed, with the key they are counted under.
struct CountedWord {
    const char16_t* word;
    const char* key;
};
static const CountedWord kCountedWords[] = {
    {u"手机", "shouji"},
    {u"安卓", "anzhuo"},
    {u"电脑", "diannao"},
    {u"网络", "wangluo"},
    {u"短信", "duanxin"},
};

static bool same_text(const u16string& text, const char16_t* word) {
    size_t i = 0;
    for (; word[i] != 0; ++i) {
        if (i >= text.size() || text[i] != static_cast<unsigned short>(word[i])) return false;
    }
    return i == text.size();
}

static bool tag_counts_as_typed(int tag) {
    if ((tag & 0x1F00) == 0x1000) return true;
    if (tag >= kFirstCellTag && tag <= kLastCellTag) return true;
    const int low = tag & 0xFF;
    return (low >= 1 && low <= 10) || low == 13 || low == 14 || low == 15 ||
           low == kTagHandwrite || low == kTagCurve || low == 118 || low == kTagCurveUser;
}

namespace {

class Counter {
public:
    Counter(StatisticTable* table, const std::string& alias) : table_(table), prefix_(alias + "_") {}
    void count(const char* name) { table_->add_value(prefix_ + name, 1); }
    void count(const std::string& name) { table_->add_value(prefix_ + name, 1); }
    void bucket(const char* name, size_t n) {
        if (n <= static_cast<size_t>(StatisticTable::kBucketCount)) {
            table_->increment_bucket(prefix_ + name, static_cast<int>(n));
        }
    }

private:
    StatisticTable* table_;
    std::string prefix_;
};

}  // namespace

// Which letter keys the committed word was typed with: exactly, or through the key's first or
// second neighbour.
static void count_corrections(Environment& env, Counter& counter, const CommitTextItem& item) {
    const std::vector<InputRecord>& records = item.get_records();
    if (records.empty() || env.current_traits == nullptr || env.key_registry == nullptr) return;
    const u16string text = env.current_traits->to_lower_case_string(item.get_text());
    if (text.empty()) return;
    u16string exact;
    u16string first;
    u16string second;
    for (size_t i = 0; i < records.size() && i < text.size(); ++i) {
        const uint32_t code = records[i].code;
        if (code < InputRecord::kFirstKeyId || code > InputRecord::kLastKeyId) break;
        const u16string& key_text = env.key_registry->get_text(static_cast<int>(code));
        const u16string& alt = env.key_registry->get_alt_text(static_cast<int>(code));
        if (key_text.empty() || alt.empty()) break;
        const unsigned short k = key_text[0];
        if (k < u'a' || k > u'z') break;
        const unsigned short c = text[i];
        if (c == k) {
            exact.push_back(k);
        } else if (k == u'q' || k == u'a' || k == u'z') {
            if (alt[0] != c) break;
            second.push_back(k);
        } else if (k == u'p' || k == u'l' || k == u'm') {
            if (alt[0] != c) break;
            first.push_back(k);
        } else if (alt.size() >= 2 && alt[0] == c) {
            first.push_back(k);
        } else if (alt.size() >= 2 && alt[1] == c) {
            second.push_back(k);
        } else {
            break;
        }
    }
    counter.bucket("nc_correction_length", first.size() + second.size());
    for (unsigned short k : first) counter.bucket("nc_correction_matrix_column1", k - 96u);
    for (unsigned short k : exact) counter.bucket("nc_correction_matrix_column2", k - 96u);
    for (unsigned short k : second) counter.bucket("nc_correction_matrix_column3", k - 96u);
}

static void count_typed(Environment& env, Counter& counter, const CommitTextItem& item) {
    const int tag = item.get_tag();
    const int low = tag & 0xFF;
    const bool in_cells = tag >= kFirstCellTag && tag <= kLastCellTag;
    if ((low == kTagCurve || low == kTagCurveUser) && !in_cells) {
        counter.count("curve");
        return;
    }
    if (low == kTagHandwrite) {
        counter.count("handwrite");
        return;
    }
    const size_t text_length = item.get_text().size();
    const size_t evidence_length = item.get_evidence().size();
    counter.count("nerith");
    counter.bucket("nc_length", text_length);
    counter.bucket("nc_input", evidence_length);

    keyvane::ISettings* settings = env.settings;
    if (env.current_surface != nullptr &&
        env.current_surface->get_surface_sub_type() == kCorrectingSubtype && settings != nullptr &&
        settings->get_int_setting(kSettingPreciseKeys, kPreciseKeysCategory,
                                  env.get_language_category(kPreciseKeysCategory)) != 1) {
        counter.count("nc_correct");
        if (env.statistic_alias == kCorrectionMatrixAlias) count_corrections(env, counter, item);
    }

    DictionaryEngine* main = env.dictionary_count > 0 && env.dictionaries != nullptr
                                 ? env.dictionaries[0]
                                 : nullptr;
    if (item.get_source_dictionary() != 0 && main != nullptr &&
        item.get_source_dictionary() != reinterpret_cast<intptr_t>(main->get_handle())) {
        counter.count("nc_mix");
    }

    if (low == 7) counter.count("nc_hotword");
    if (low == 5) counter.count("nc_associate");
    if (low == 8) counter.count("nc_emotion");
    if (low == 3 || low == 4 || low == 6) counter.count("nc_userword");

    const bool spell_check = (tag & 0x1F00) == 0x1000;
    const bool env_word = (tag & 0x1100) == 0x1100;
    if (spell_check) counter.count("nc_spell_check");
    if (env_word) counter.count("nc_env_word");
    if (text_length == evidence_length) counter.count("nc_equal_length");
    if ((tag & 0x1200) == 0x1200) counter.count("nc_next_table");
    if (!spell_check && !env_word && evidence_length > 0 && evidence_length < text_length) {
        counter.bucket("nc_predict_length", text_length - evidence_length);
    }

    if (low == 1) counter.count(main != nullptr && main->has_bigram() ? "nc_sentence2" : "nc_sentence1");

    if (in_cells) {
        counter.count("nc_cell");
        counter.count("nc_subcell_" + std::to_string(tag - kFirstCellTag));
    }
    if (item.get_match_kind() == kMatchAbbreviation) counter.count("nc_jianpin");
    if (item.get_match_kind() == kMatchFirstLetters) counter.count("nc_olu");
}

void count_committed_text(Environment& env) {
    StatisticTable* table = env.statistic_table;
    if (table == nullptr || !env.statistics_enabled()) return;
    if ((env.get_changed() & kChangedCommit) == 0 || env.statistic_alias.empty()) return;
    // The saved text separates names by spaces: a name holding one would empty the whole table
    // at the next load.
    if (env.statistic_alias.find(' ') != std::string::npos) return;
    const CommitList* commits = env.commit_list;
    if (commits == nullptr) return;
    Counter counter(table, env.statistic_alias);
    for (int i = 0; i < commits->get_count(); ++i) {
        const ICommitItem* base = commits->get_item(i);
        if (base == nullptr || base->get_type() != ICommitItem::kText) continue;
        const auto& item = static_cast<const CommitTextItem&>(*base);
        const int tag = item.get_tag();
        counter.count("total");
        if ((tag & 0xFF) == kTagTouchCorrect) counter.count("nc_touch_correct");
        if (tag_counts_as_typed(tag)) count_typed(env, counter, item);
        for (const CountedWord& row : kCountedWords) {
            if (same_text(item.get_text(), row.word)) table->add_value(row.key, 1);
        }
    }
}
