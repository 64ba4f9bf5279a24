#include "core/driver/driver.h"

#include "interfaces/settings.h"
#include "interfaces/system_config.h"
#include "core/operations/cloud_result_operation.h"
#include "core/operations/handwrite_operation.h"
#include "core/operations/operations.h"
#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/filter_list.h"
#include "core/input_history.h"
#include "core/pending_input.h"
#include "core/pipeline/event_pipeline.h"
#include "core/driver/operation_recorder.h"
#include "core/ranged_text.h"
#include "core/user_data/usage_statistics.h"
#include "core/selection_tracker.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_script_host.h"
#include "core/script_api/i_surface.h"
#include "core/script_api/i_language_config.h"

// Parts that the bookkeeping after a handler looks at.
static constexpr uint32_t kPartsShown =
    PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected;
static constexpr int kSettingCommitLoneCandidate = 41;
static constexpr int kSettingDictionaryOption = 33;
static constexpr int kCandidateActionEndsPage = 4;

Driver::Driver(EventPipeline* pipeline, Environment* environment)
    : pipeline_(pipeline), environment_(environment) {
    register_handlers();
}

Driver::~Driver() {
    delete recorder_;
    handlers_.clear();
}

void Driver::register_handlers() {
    handlers_[InitOperation::type()] = &Driver::handle_init;
    handlers_[StartInputOperation::type()] = &Driver::handle_input_state;
    handlers_[StartInputViewOperation::type()] = &Driver::handle_input_state;
    handlers_[keyvane::FinishInputOperation::type()] = &Driver::handle_input_state;
    handlers_[keyvane::FinishInputViewOperation::type()] = &Driver::handle_input_state;
    handlers_[SoftKeyOperation::type()] = &Driver::handle_soft_key;
    handlers_[HardKeyOperation::type()] = &Driver::handle_hard_key;
    handlers_[keyvane::TimerOperation::type()] = &Driver::handle_timer;
    handlers_[CandidateOperation::type()] = &Driver::handle_candidate;
    handlers_[TabOperation::type()] = &Driver::handle_tab;
    handlers_[SettingsChangedOperation::type()] = &Driver::handle_settings_changed;
    handlers_[ConfigChangedOperation::type()] = &Driver::handle_config_changed;
    handlers_[FilterOperation::type()] = &Driver::handle_filter;
    handlers_[HandWriteOperation::type()] = &Driver::handle_handwrite;
    handlers_[keyvane::SetupExEngineOperation::type()] = &Driver::handle_setup_ex_engine;
    handlers_[UpdateSelectionOperation::type()] = &Driver::handle_update_selection;
    handlers_[ChangeSurfaceOperation::type()] = &Driver::handle_change_surface;
    handlers_[SurfaceOperation::type()] = &Driver::handle_surface;
    handlers_[AddUserwordOperation::type()] = &Driver::handle_add_userword;
    handlers_[DeleteUserwordOperation::type()] = &Driver::handle_delete_userword;
    handlers_[AdjustWordpriorityOperation::type()] = &Driver::handle_adjust_wordpriority;
    handlers_[CommitOperation::type()] = &Driver::handle_commit;
    handlers_[LearnTextOperation::type()] = &Driver::handle_learn_text;
    handlers_[TransactionOperation::type()] = &Driver::handle_transaction;
    handlers_[InputMultiOperation::type()] = &Driver::handle_input_multi;
    handlers_[ImportUserdataOperation::type()] = &Driver::handle_import_userdata;
    handlers_[CloudResultOperation::type()] = &Driver::handle_cloud_result;
    handlers_[LuaCallOperation::type()] = &Driver::handle_lua_call;
    handlers_[CleanupOperation::type()] = &Driver::handle_cleanup;
    handlers_[CheckImageOperation::type()] = &Driver::handle_check_image;
}

void Driver::record_operation(keyvane::IOperation* op) {
    if (recorder_ != nullptr) recorder_->record(*op);
}

void Driver::update_statistics() { count_committed_text(*environment_); }

static bool recorded_after(const char* type) {
    return type == InitOperation::type() || type == StartInputOperation::type() ||
           type == StartInputViewOperation::type();
}

// Operations that leave the userword and dialect lists as they are.
static bool keeps_word_lists(keyvane::IOperation* op) {
    const char* type = op->get_type();
    if (type == UpdateSelectionOperation::type() || type == TransactionOperation::type() ||
        type == LuaCallOperation::type()) {
        return true;
    }
    if (type == CandidateOperation::type()) {
        return static_cast<CandidateOperation*>(op)->action == kCandidateActionEndsPage;
    }
    if (type == SettingsChangedOperation::type()) {
        return static_cast<SettingsChangedOperation*>(op)->id == kSettingDictionaryOption;
    }
    return false;
}

static bool list_visible(const CandidateList* list) {
    return list != nullptr && list->is_visible();
}

static bool has_text_item(const CommitList* commits) {
    if (commits == nullptr) return false;
    for (int i = 0; i < commits->get_count(); ++i) {
        const ICommitItem* item = commits->get_item(i);
        if (item != nullptr && item->get_type() == ICommitItem::kText) return true;
    }
    return false;
}

void Driver::process_operation(keyvane::IOperation* op) {
    if (op == nullptr) return;
    Environment& env = *environment_;
    const char* type = op->get_type();

    if (!recorded_after(type)) record_operation(op);
    env.reset_for_operation();

    ILanguageConfig* language = env.get_current_language();
    const std::string language_before = language != nullptr ? language->get_id() : std::string();
    const int surface_type_before =
        env.current_surface != nullptr ? env.current_surface->get_surface_type() : 0;
    env.surface_type_at_start = surface_type_before;
    const int mask_before = is_handwrite_mask_visible();
    PendingInput* pending = env.pending_input;
    const int input_size_before = pending != nullptr ? pending->get_input_size() : 0;
    const bool userword_visible_before = list_visible(env.userword_candidates);
    const bool dialect_visible_before = list_visible(env.dialect_candidates);

    auto handler = handlers_.find(type);
    if (handler != handlers_.end()) (this->*(handler->second))(op);

    if (is_handwrite_mask_visible() != mask_before) env.set_changed(kChangedHandwriteMask);

    if (pending != nullptr) {
        const int input_size = pending->get_input_size();
        if ((pending->has_part(PendingPart::kComposing) && input_size_before == 0 &&
             input_size != 0) ||
            (pending->has_part(PendingPart::kSelected) && input_size != input_size_before)) {
            env.cloud_request_text.clear();
        }
    }

    if (!keeps_word_lists(op)) {
        const bool shown = pending != nullptr && pending->has_part(kPartsShown);
        if ((userword_visible_before && (env.get_changed() & kChangedUserwordList) == 0) || shown) {
            hide_userword_list();
        }
        if ((dialect_visible_before && (env.get_changed() & kChangedDialectList) == 0) || shown) {
            hide_dialect_list();
        }
    }

    language = env.get_current_language();
    const std::string language_after = language != nullptr ? language->get_id() : std::string();
    if (!language_before.empty() && !language_after.empty() && language_before != language_after &&
        env.script_host != nullptr) {
        env.script_host->fire_load(language);
    }
    if (language_before != language_after) {
        if (env.history != nullptr) env.history->clear_userword_text();
        if (pending != nullptr) pending->set_signal_code(0);
        env.userword_mode = 0;
    }

    if ((env.get_changed() & kChangedSurface) != 0 && env.current_surface != nullptr &&
        (surface_type_before == 0 || surface_type_before == 1 || surface_type_before == 5)) {
        call_script_function("after_load");
    }

    const bool committed_text =
        (env.get_changed() & kChangedCommit) != 0 && has_text_item(env.commit_list);
    if (!env.focus_has_content() || (committed_text && env.get_current_focus() != 0)) {
        ChangeFocusEvent focus(0);
        pipeline_->post_event(focus);
    }

    if (env.settings != nullptr && env.settings->get_bool_setting(kSettingCommitLoneCandidate) &&
        env.get_current_language() != nullptr && env.current_traits != nullptr &&
        pending != nullptr && env.main_candidates != nullptr &&
        pending->get_input_size() >= env.current_traits->commit_input_size()) {
        CandidateItem* only = env.main_candidates->get_candidate(0);
        if (only != nullptr && env.main_candidates->get_candidate(1) == nullptr) {
            CandidateEvent confirm(CandidateEvent::kConfirm, 0, only);
            pipeline_->post_event(confirm);
        }
    }

    if (env.selection_tracker != nullptr) {
        const bool dropped = (env.get_changed() & kChangedDropped) != 0;
        const int inline_length =
            env.inline_text != nullptr ? static_cast<int>(env.inline_text->get_text().size()) : 0;
        env.selection_tracker->set_composing_length(inline_length);
        env.selection_tracker->expect(env.commit_list, dropped);
        if (env.current_surface != nullptr && (env.get_changed() & kChangedInline) != 0 &&
            env.inline_text != nullptr) {
            env.selection_tracker->expect_inline(*env.inline_text, dropped);
        }
    }

    if (env.system_config != nullptr && env.system_config->use_internal_editor() &&
        env.editor_context != nullptr) {
        env.editor_context->update();
    }
    update_statistics();
    if (recorded_after(type)) record_operation(op);
}

bool Driver::drops_queued_operation(const keyvane::IOperation& op, uint32_t flags) {
    const char* type = op.get_type();
    if ((flags & kChangedCandidates) != 0) {
        if (type == CandidateOperation::type()) return true;
        if (type == DeleteUserwordOperation::type()) {
            return static_cast<const DeleteUserwordOperation&>(op).item != nullptr;
        }
        if (type == AdjustWordpriorityOperation::type()) {
            return static_cast<const AdjustWordpriorityOperation&>(op).item != nullptr;
        }
    }
    if ((flags & kChangedFilters) != 0 && type == FilterOperation::type()) return true;
    return false;
}

void Driver::hide_userword_list() {
    CandidateList* list = environment_->userword_candidates;
    if (list == nullptr || !list->is_visible()) return;
    list->clear();
    list->set_visible(0);
    environment_->set_changed(kChangedUserwordList);
}

void Driver::hide_dialect_list() {
    CandidateList* list = environment_->dialect_candidates;
    if (list == nullptr || !list->is_visible()) return;
    list->clear();
    list->set_visible(0);
    environment_->set_changed(kChangedDialectList);
}

void Driver::reset_tri_status() {
    if (get_tri_status(0) == 2) {
        TriStatusEvent reset(0, 6);
        pipeline_->post_event(reset);
    }
    if (get_tri_status(2) == 2) {
        TriStatusEvent reset(2, 6);
        pipeline_->post_event(reset);
    }
}

void Driver::call_script_function(const char* name) {
    if (environment_->script_host != nullptr) environment_->script_host->call_function(name);
}

void Driver::delete_parts_while(uint32_t part_mask, bool with_signal_code) {
    PendingInput* pending = environment_->pending_input;
    if (pending == nullptr) return;
    for (;;) {
        const bool remains =
            pending->has_part(part_mask) || (with_signal_code && pending->get_signal_code() != 0);
        if (!remains) return;
        const size_t parts_before = pending->get_parts().size();
        const int signal_before = pending->get_signal_code();
        DeleteRangeEvent remove;
        pipeline_->post_event(remove);
        // A round that failed or had nothing to remove would repeat forever.
        if (pending->get_parts().size() == parts_before &&
            pending->get_signal_code() == signal_before) {
            return;
        }
    }
}

CandidateItem* Driver::live_candidate(CandidateItem* item) const {
    if (item == nullptr) return nullptr;
    const Environment& env = *environment_;
    CandidateList* const lists[] = {env.main_candidates, env.shortcut_candidates,
                                    env.userword_candidates, env.dialect_candidates,
                                    env.cloud_candidates};
    // Only addresses are compared: an item of a cleared list is never read.
    for (CandidateList* list : lists) {
        if (list == nullptr) continue;
        for (CandidateItem* candidate : list->get_items()) {
            if (candidate == item) return item;
        }
    }
    return nullptr;
}

// A queued key was found on the surface current when it was fired; a handler of an earlier key
// may have replaced that surface since. Only addresses are compared: a stale key is never read.
bool Driver::is_current_surface_key(const ISoftKeyScript* key) const {
    const ISurface* surface = environment_->current_surface;
    if (key == nullptr || surface == nullptr) return false;
    for (int id = 0;; ++id) {
        const ISoftKeyScript* candidate = surface->get_key(id);
        if (candidate == nullptr) return false;
        if (candidate == key) return true;
    }
}

FilterItem* Driver::live_filter_item(FilterItem* item) const {
    if (item == nullptr) return nullptr;
    const Environment& env = *environment_;
    FilterList* const lists[] = {env.alternative_filters, env.spelling_filters,
                                 env.correction_filters, env.handwriting_filters};
    for (FilterList* list : lists) {
        if (list == nullptr) continue;
        for (int i = 0; i < list->get_size(); ++i) {
            if (list->get_item(i) == item) return item;
        }
    }
    return nullptr;
}
