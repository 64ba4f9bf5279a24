#include "core/driver/operation_recorder.h"

#include <vector>

#include "core/candidate_list.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/filter_list.h"
#include "core/surface_list.h"
#include "core/language/language_manager.h"
#include "core/operations/cloud_result_operation.h"
#include "core/operations/handwrite_operation.h"
#include "core/operations/operations.h"
#include "core/script_api/i_surface.h"
#include "core/script_api/i_language_config.h"
#include "core/user_data/length_prefixed_string.h"
#include "interfaces/file.h"
#include "interfaces/settings.h"
#include "interfaces/storage.h"
#include "interfaces/system_config.h"

bool is_password_input_type(int input_type) {
    // Class in the low nibble, variation in the next byte.
    const int klass = input_type & 0xF;
    const int variation = input_type & 0xFF0;
    if (klass == 1) return variation == 0x80 || variation == 0x90 || variation == 0xE0;
    if (klass == 2) return variation == 0x10;
    return false;
}

void OperationRecorder::write_u8(int value) {
    const uint8_t byte = static_cast<uint8_t>(value);
    stream_->write(&byte, 1);
}

void OperationRecorder::write_i32(int value) {
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    stream_->write(bytes, sizeof bytes);
}

void OperationRecorder::write_bytes(const std::string& text) { write_string_to_file(stream_, text); }

void OperationRecorder::write_text(const u16string& text) {
    write_u16string_to_file(stream_, blank_texts_ ? u16string() : text);
}

// The languages of the language manager, in its order.
static std::vector<ILanguageConfig*> recorded_languages(Environment& env) {
    if (env.language_manager == nullptr) return {};
    const auto& languages = env.language_manager->get_languages();
    return std::vector<ILanguageConfig*>(languages.begin(), languages.end());
}

static int position_in(CandidateList* list, const CandidateItem* item) {
    if (item == nullptr) return -1;
    if (list == nullptr) return 0;
    const std::vector<CandidateItem*>& items = list->get_items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == item) return static_cast<int>(i);
    }
    return static_cast<int>(items.size());
}

// Without a surface list every item is absent, at the end of an empty list.
static int surface_list_position(Environment& env, const SurfaceListItem* item) {
    const SurfaceList* list = env.surface_list;
    if (list == nullptr) return 0;
    for (int i = 0; i < list->get_size(); ++i) {
        if (list->get_item(i) == item) return i;
    }
    return list->get_size();
}

// The filter list the host reads: handwriting results, else spellings, else key alternatives.
static FilterList* host_filter_list(Environment& env) {
    if (env.handwriting_filters != nullptr && env.handwriting_filters->get_size() > 0) {
        return env.handwriting_filters;
    }
    if (env.spelling_filters != nullptr && env.spelling_filters->get_size() > 0) {
        return env.spelling_filters;
    }
    return env.alternative_filters;
}

static int position_in(FilterList* list, const FilterItem* item) {
    if (item == nullptr) return -1;
    if (list == nullptr) return 0;
    for (int i = 0; i < list->get_size(); ++i) {
        if (list->get_item(i) == item) return i;
    }
    return list->get_size();
}

void OperationRecorder::write_snapshot() {
    Environment& env = *environment_;
    keyvane::IStorage* storage = env.storage;
    write_i32(storage != nullptr ? storage->get_installed_language_ids(nullptr, 0) : 0);

    keyvane::ISystemConfig* config = env.system_config;
    write_i32(config != nullptr ? config->get_orientation() : 0);
    write_u8(config != nullptr && config->dedicate_numkey_exist());
    write_u8(config != nullptr && config->nevigation_key_exist());
    write_i32(config != nullptr ? config->update_select_action() : 0);
    {
        u16string locale;
        if (config != nullptr) {
            const auto& units = config->get_locale();
            locale.assign(units.begin(), units.end());
        }
        write_u16string_to_file(stream_, locale);
    }

    EditorContext* editor = env.editor_context;
    if (editor == nullptr) {
        write_u8(0);
    } else {
        write_u8(1);
        write_i32(editor->get_cursor_caps_mode());
        write_i32(editor->get_current_cursor());
        write_i32(editor->get_input_type());
        unsigned short before[2] = {0, 0};
        unsigned short after[2] = {0, 0};
        editor->get_text_before_cursor(1, before);
        editor->get_text_after_cursor(1, after);
        write_i32(blank_texts_ ? 0 : before[0]);
        write_i32(blank_texts_ ? 0 : after[0]);
        write_i32(editor->get_char_limit());
        write_i32(editor->get_text_length());
    }

    keyvane::ISettings* settings = env.settings;
    auto B = [&](int id) { write_u8(settings != nullptr && settings->get_bool_setting(id)); };
    auto I = [&](int id) { write_i32(settings != nullptr ? settings->get_int_setting(id) : 0); };
    auto S = [&](int id) {
        write_bytes(settings != nullptr ? settings->get_string_setting(id) : std::string());
    };
    const std::vector<ILanguageConfig*> languages = recorded_languages(env);
    const int language_count = static_cast<int>(languages.size());

    B(1), B(2), I(3), I(4), B(5), B(7), B(8), I(9), S(10), S(11), B(12);
    write_i32(language_count);
    for (ILanguageConfig* language : languages) {
        write_bytes(language->get_id());
        write_u8(settings != nullptr && settings->language_enabled(language->get_id()));
    }
    B(15), S(16);
    for (int id = 17; id <= 28; ++id) B(id);
    I(29), B(30), B(32), I(33), B(34), B(36), B(37), B(38), B(39), B(40), B(41), B(42);

    // Per-language settings, each list under the language's category name of that number.
    struct CategoryList {
        int category;
        int setting;
        char kind;  // 'I', 'B' or 'S'
    };
    static const CategoryList kCategoryLists[] = {{1, 3, 'I'}, {4, 2, 'B'}, {3, 16, 'S'}, {5, 31, 'B'}};
    for (const CategoryList& list : kCategoryLists) {
        write_i32(language_count);
        for (ILanguageConfig* language : languages) {
            const std::string& name = language->get_category_name(list.category);
            write_bytes(name);
            if (list.kind == 'I') {
                write_i32(settings != nullptr ? settings->get_int_setting(list.setting, list.category, name) : 0);
            } else if (list.kind == 'B') {
                write_u8(settings != nullptr && settings->get_bool_setting(list.setting, list.category, name));
            } else {
                write_bytes(settings != nullptr ? settings->get_string_setting(list.setting, list.category, name)
                                                : std::string());
            }
        }
    }
    S(73), I(74), S(87), I(88), B(89), I(90), I(91), B(92);
}

void OperationRecorder::write_operation(const keyvane::IOperation& op) {
    Environment& env = *environment_;
    const char* type = op.get_type();
    if (type == HandWriteOperation::type() || type == CloudResultOperation::type() ||
        type == LuaCallOperation::type() || type == CleanupOperation::type() ||
        type == CheckImageOperation::type()) {
        return;
    }
    write_bytes(type);
    if (type == SoftKeyOperation::type()) {
        const auto& key = static_cast<const SoftKeyOperation&>(op);
        write_i32(key.action);
        write_i32(key.key != nullptr ? key.key->get_key_id() : 0);
        write_i32(key.extra);
    } else if (type == HardKeyOperation::type()) {
        const auto& key = static_cast<const HardKeyOperation&>(op);
        write_i32(key.get_key_code());
        write_i32(key.get_action());
        write_i32(key.get_extra());
    } else if (type == keyvane::TimerOperation::type()) {
        write_i32(static_cast<const keyvane::TimerOperation&>(op).first);
    } else if (type == CandidateOperation::type()) {
        const auto& candidate = static_cast<const CandidateOperation&>(op);
        write_i32(position_in(env.main_candidates, candidate.item));
        write_text(candidate.text);
        write_i32(candidate.action);
    } else if (type == TabOperation::type()) {
        const auto& tab = static_cast<const TabOperation&>(op);
        write_i32(tab.value);
        write_i32(surface_list_position(env, tab.item));
    } else if (type == SettingsChangedOperation::type()) {
        write_i32(static_cast<const SettingsChangedOperation&>(op).id);
    } else if (type == ConfigChangedOperation::type()) {
        write_i32(static_cast<const ConfigChangedOperation&>(op).value);
    } else if (type == FilterOperation::type()) {
        const auto& filter = static_cast<const FilterOperation&>(op);
        write_i32(filter.action);
        write_i32(position_in(host_filter_list(env), filter.item));
    } else if (type == UpdateSelectionOperation::type()) {
        const auto& update = static_cast<const UpdateSelectionOperation&>(op);
        for (int value : {update.old_selection_start, update.old_selection_end,
                          update.new_selection_start, update.new_selection_end,
                          update.composing_start, update.composing_end, update.mode}) {
            write_i32(value);
        }
    } else if (type == ChangeSurfaceOperation::type()) {
        write_bytes(static_cast<const ChangeSurfaceOperation&>(op).surface_name);
    } else if (type == SurfaceOperation::type()) {
        write_i32(static_cast<const SurfaceOperation&>(op).direction);
    } else if (type == AddUserwordOperation::type()) {
        const auto& add = static_cast<const AddUserwordOperation&>(op);
        write_text(add.word);
        write_text(add.code);
        write_i32(add.kind);
    } else if (type == DeleteUserwordOperation::type()) {
        const auto& remove = static_cast<const DeleteUserwordOperation&>(op);
        write_i32(position_in(env.main_candidates, remove.item));
        write_text(remove.word);
        write_text(remove.code);
        write_i32(remove.kind);
        write_u8(remove.flag);
    } else if (type == AdjustWordpriorityOperation::type()) {
        const auto& adjust = static_cast<const AdjustWordpriorityOperation&>(op);
        write_i32(position_in(env.main_candidates, adjust.item));
        write_text(adjust.word);
        write_i32(adjust.value);
        write_i32(adjust.mode);
        write_i32(adjust.index);
    } else if (type == CommitOperation::type()) {
        const auto& commit = static_cast<const CommitOperation&>(op);
        write_text(commit.text);
        write_i32(commit.value);
        write_i32(commit.mode);
    } else if (type == LearnTextOperation::type()) {
        write_text(static_cast<const LearnTextOperation&>(op).text);
    } else if (type == TransactionOperation::type()) {
        write_i32(static_cast<const TransactionOperation&>(op).value);
    } else if (type == InputMultiOperation::type()) {
        const auto& multi = static_cast<const InputMultiOperation&>(op);
        write_text(multi.text);
        write_u8(multi.flag);
    }
}

void OperationRecorder::record(const keyvane::IOperation& op) {
    if (stream_ == nullptr || environment_ == nullptr) return;
    EditorContext* editor = environment_->editor_context;
    blank_texts_ = editor != nullptr && is_password_input_type(editor->get_input_type());
    write_snapshot();
    write_operation(op);
}
