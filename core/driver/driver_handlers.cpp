// The handlers of the operations that turn straight into events, script calls or small changes
// of the environment.
#include "interfaces/settings.h"
#include "core/operations/cloud_result_operation.h"
#include "core/operations/operations.h"
#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/driver/driver.h"
#include "core/driver/operation_recorder.h"
#include "interfaces/file.h"
#include "interfaces/storage.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/filter_list.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "core/pipeline/event_pipeline.h"
#include "core/surface_list.h"
#include "core/text_conversions.h"
#include "core/word_tags.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_script_host.h"
#include "core/script_api/i_surface.h"

// Candidate list kinds.
static constexpr int kListMain = 1;
// The owner kind of a chosen candidate picks its path in handle_candidate: user words are stored
// in the dictionary, while the main, dialect and cloud kinds are confirmed as input.
static constexpr int kListUserword = 3;
static constexpr int kListDialect = 4;
static constexpr int kListCloud = 5;
// Filter list kinds.
static constexpr int kFilterAlternatives = 1;
// Spellings and corrections are also the two lists that a filter operation with action 1 can
// confirm, corrections being tried first.
static constexpr int kFilterSpellings = 2;
static constexpr int kFilterCorrections = 3;
// The shortcut kind of user words and the shortcut category of candidates.
static constexpr int kShortcutKind = 4;
// Equal in value to the kind above but compared with another field: the kind comes from the
// operation, the category from a live candidate item.
static constexpr int kShortcutCategory = 4;
// A default candidate that the next typed text confirms first.
static constexpr int kSourcePendingConfirm = 106;
// Passed to the commit list with text that the host commits directly through a commit operation.
static constexpr int kTagCommittedText = 120;
// Settings whose change matters before any surface is shown.
static constexpr int kSettingRefilterLanguages = 13;
static constexpr int kSettingReinstallLanguages = 14;
static constexpr int kSettingForcedChange = 48;
// The stroke filter's capacity: strokes beyond it are ignored.
static constexpr size_t kStrokeFilterLimit = 15;

// The event is posted before the view state is reset and before the recorder is opened, so the
// settings and storage reach the pipeline ahead of both steps.
void Driver::handle_init(keyvane::IOperation* op) {
    InitOperation* init = static_cast<InitOperation*>(op);
    InitEvent event(init->settings, init->storage, init->system_config, init->os);
    pipeline_->post_event(event);
    environment_->input_view_state = 0;
    keyvane::IReadWriteFile* log =
        init->storage != nullptr ? keyvane::writable_file(init->storage->get_recorder_file()) : nullptr;
    // Without storage or a writable file, an existing recorder stays in place. Otherwise the old
    // one is deleted before its successor is created, because the driver owns it through a raw
    // pointer.
    if (log != nullptr) {
        delete recorder_;
        recorder_ = new OperationRecorder(environment_, log);
    }
}

// Keeps input_view_state in step with the host: 0 is no input, 2 is input started without a view,
// 1 is a view on screen. A full cycle of start input, start view, finish view and finish input
// gives 2, 1, 2, 0.
void Driver::handle_input_state(keyvane::IOperation* op) {
    Environment& env = *environment_;
    // The type is matched by pointer, not by characters, so get_type() has to return the same
    // address as the class's type().
    const char* type = op->get_type();
    if (type == StartInputOperation::type()) {
        keyvane::IEditorInfo* editor = static_cast<StartInputOperation*>(op)->editor;
        // The editor context is switched before the event is posted, so whatever handles the event
        // already finds the new editor there.
        if (env.editor_context != nullptr) env.editor_context->set_editor(editor);
        StartInputEvent event(editor);
        pipeline_->post_event(event);
        env.input_started = 1;
        env.input_view_state = 2;
    } else if (type == StartInputViewOperation::type()) {
        keyvane::IEditorInfo* editor = static_cast<StartInputViewOperation*>(op)->editor;
        if (env.editor_context != nullptr) env.editor_context->set_editor(editor);
        StartInputViewEvent event(editor);
        pipeline_->post_event(event);
        env.input_view_state = 1;
    } else if (type == keyvane::FinishInputViewOperation::type()) {
        FinishInputViewEvent event;
        pipeline_->post_event(event);
        // Closing the view falls back to 2 while the input is still open. A view that was started
        // without a preceding start of input goes to 0 instead.
        env.input_view_state = env.input_started != 0 ? 2 : 0;
    } else if (type == keyvane::FinishInputOperation::type()) {
        FinishInputEvent event;
        pipeline_->post_event(event);
        // Both fields are cleared together. If input_started stayed 1, a later finish of a view
        // would report 2 although no input is open.
        env.input_started = 0;
        env.input_view_state = 0;
    }
}

void Driver::handle_soft_key(keyvane::IOperation* op) {
    Environment& env = *environment_;
    auto* key_op = static_cast<SoftKeyOperation*>(op);
    // The key comes from the host and may belong to a surface that is no longer current. Such a
    // key fires no script, but the operation still reaches the reset below.
    if (env.script_host != nullptr && is_current_surface_key(key_op->key)) {
        env.script_host->fire_softkey(*key_op);
    }
    // Cleared whether or not the key was fired, so an extra value set for one key cannot leak into
    // the next.
    env.key_extra_value = 0;
}

void Driver::handle_hard_key(keyvane::IOperation* op) {
    Environment& env = *environment_;
    // Unlike a soft key, a hard key carries no surface item to check; a current surface and a
    // script host are enough.
    if (env.current_surface != nullptr && env.script_host != nullptr) {
        env.script_host->fire_hardkey(*static_cast<HardKeyOperation*>(op));
    }
}

void Driver::handle_surface(keyvane::IOperation* op) {
    Environment& env = *environment_;
    if (env.current_surface != nullptr && env.script_host != nullptr) {
        env.script_host->fire_gesture(*static_cast<SurfaceOperation*>(op));
    }
}

void Driver::handle_lua_call(keyvane::IOperation* op) {
    // The converted name is held in a local string because c_str() points into it and must stay
    // valid during the call.
    const std::string name = u16string_to_utf8(static_cast<LuaCallOperation*>(op)->function_name);
    call_script_function(name.c_str());
}

void Driver::handle_timer(keyvane::IOperation* op) {
    TimerEvent event(static_cast<keyvane::TimerOperation*>(op)->second);
    pipeline_->post_event(event);
}

void Driver::handle_transaction(keyvane::IOperation* op) {
    TransactionEvent event(static_cast<TransactionOperation*>(op)->value);
    pipeline_->post_event(event);
}

void Driver::handle_cleanup(keyvane::IOperation*) {
    CleanupEvent event;
    pipeline_->post_event(event);
}

void Driver::handle_check_image(keyvane::IOperation*) {
    CheckImageEvent event;
    pipeline_->post_event(event);
}

void Driver::handle_cloud_result(keyvane::IOperation* op) {
    CloudResultOperation* result = static_cast<CloudResultOperation*>(op);
    // The event is built from what the operation's getters return, with the count passed beside
    // the results, so the two must describe the same array.
    CloudResultEvent event(result->get_results(), result->get_result_count(), result->get_text());
    pipeline_->post_event(event);
}

void Driver::handle_change_surface(keyvane::IOperation* op) {
    // The four zeros fill event fields that a switch by name does not use here; the surface is
    // picked by its name alone. A tab builds its event in the same way from the item's code.
    SurfaceEvent event(SurfaceEvent::kSwitchToNamed, 0, 0, 0, 0,
                       static_cast<ChangeSurfaceOperation*>(op)->surface_name);
    pipeline_->post_event(event);
}

void Driver::handle_tab(keyvane::IOperation* op) {
    Environment& env = *environment_;
    const TabOperation* tab = static_cast<TabOperation*>(op);
    // A non-zero value or a missing item makes the operation a no-op, as does the absence of a
    // current surface.
    if (env.current_surface == nullptr || tab->value != 0 || tab->item == nullptr) return;
    // An item of a list rebuilt since the host read it is gone.
    if (env.surface_list == nullptr || env.surface_list->index_of(tab->item) < 0) return;
    // get_code() is called after the lookup above, which compares the pointer with the list;
    // moving it earlier could read an item that has been freed.
    SurfaceEvent event(SurfaceEvent::kSwitchToNamed, 0, 0, 0, 0, tab->item->get_code());
    pipeline_->post_event(event);
}

void Driver::handle_settings_changed(keyvane::IOperation* op) {
    const int id = static_cast<SettingsChangedOperation*>(op)->id;
    // Settings 13, 14 and 48 are forwarded even with no surface. With any other id, such as 39,
    // the change is dropped until a surface exists.
    const bool without_surface = id == kSettingRefilterLanguages ||
                                 id == kSettingReinstallLanguages || id == kSettingForcedChange;
    if (!without_surface && environment_->current_surface == nullptr) return;
    SettingsChangedEvent event(id);
    pipeline_->post_event(event);
}

void Driver::handle_setup_ex_engine(keyvane::IOperation* op) {
    keyvane::SetupExEngineOperation* setup = static_cast<keyvane::SetupExEngineOperation*>(op);
    // A null engine changes nothing, so the handwriting mask also keeps its value.
    if (setup->engine == nullptr) return;
    environment_->register_external_engine(setup->engine, setup->action);
    // A newly registered engine starts with the mask off, which makes is_handwrite_mask_visible()
    // answer 0 until the mask is set again.
    environment_->handwrite_mask = 0;
}

void Driver::handle_add_userword(keyvane::IOperation* op) {
    AddUserwordOperation* add = static_cast<AddUserwordOperation*>(op);
    // Shortcuts share this operation with ordinary user words and are told apart by kind 4. Their
    // event takes the code first and the word second, the reverse of AddUserwordEvent.
    if (add->kind == kShortcutKind) {
        AddShortCutEvent event(&add->code, &add->word);
        pipeline_->run_user_dictionary_event(event);
        return;
    }
    // The event receives the addresses of the operation's own strings, so the operation has to
    // outlive the dictionary run. The last argument is 0 here, where handle_candidate passes the
    // source of the chosen candidate.
    AddUserwordEvent event(&add->word, &add->code, add->kind, 0);
    pipeline_->run_user_dictionary_event(event);
}

// Accepts two forms: a candidate item picked by the host, or a plain word with its kind. The item
// form wins when both are filled in.
void Driver::handle_delete_userword(keyvane::IOperation* op) {
    DeleteUserwordOperation* remove = static_cast<DeleteUserwordOperation*>(op);
    if (remove->item != nullptr) {
        // The host's pointer is resolved to a live item before it is read. If the candidate is
        // gone, nothing is deleted, and the word form is not tried as a substitute.
        CandidateItem* item = live_candidate(remove->item);
        if (item == nullptr) return;
        // For an item, its own category decides whether it is a shortcut, and the kind in the
        // operation is ignored. The item's input serves as the code and its text as the word.
        if (item->get_source_category() == kShortcutCategory) {
            DeleteShortCutEvent event(&item->get_input(), &item->get_text());
            pipeline_->run_user_dictionary_event(event);
            return;
        }
        DeleteUserwordEvent event(item, remove->flag);
        pipeline_->run_user_dictionary_event(event);
        // The dictionary is changed first, then the same event goes through the pipeline so that
        // what is on screen can follow. Without a surface the dictionary run is enough.
        if (environment_->current_surface != nullptr) pipeline_->post_event(event);
        return;
    }
    if (remove->kind == kShortcutKind) {
        DeleteShortCutEvent event(&remove->code, &remove->word);
        pipeline_->run_user_dictionary_event(event);
        return;
    }
    // In this form the event holds the word and kind rather than an item, so it works when no
    // candidate list exists.
    DeleteUserwordEvent event(remove->word, remove->kind, remove->flag);
    pipeline_->run_user_dictionary_event(event);
    if (environment_->current_surface != nullptr) pipeline_->post_event(event);
}

void Driver::handle_adjust_wordpriority(keyvane::IOperation* op) {
    AdjustWordpriorityOperation* adjust = static_cast<AdjustWordpriorityOperation*>(op);
    CandidateItem* item = nullptr;
    // A missing item is legal and means the word is given as text. An item that is given but no
    // longer live ends the operation instead of falling back to that text.
    if (adjust->item != nullptr) {
        item = live_candidate(adjust->item);
        if (item == nullptr) return;
    }
    // Item and text exclude each other: with an item the word is empty and the index 0, without
    // one the operation's word and index are used. Value and mode are passed on in both cases.
    AdjustWordpriorityEvent event(item, item != nullptr ? u16string() : adjust->word, adjust->value,
                                  adjust->mode, item != nullptr ? 0 : adjust->index);
    pipeline_->run_user_dictionary_event(event);
    // Posted even when no surface is current, in contrast to the deletion of a user word.
    pipeline_->post_event(event);
}

void Driver::handle_learn_text(keyvane::IOperation* op) {
    LearnTextOperation* learn = static_cast<LearnTextOperation*>(op);
    LearnTextEvent event(learn->text, learn->flag);
    pipeline_->run_user_dictionary_event(event);
}

void Driver::handle_import_userdata(keyvane::IOperation*) {
    ImportUserdataEvent event;
    pipeline_->run_user_dictionary_event(event);
}

// Answers null for a missing list, so callers need one null check to cover both the list and its
// first item.
static CandidateItem* first_candidate(CandidateList* list) {
    return list != nullptr ? list->get_candidate(0) : nullptr;
}

// Actions: 0 chooses a candidate, 1 makes it the default, 2 collects a text, 3 shows the collected
// texts, 4 reports the end of a page. Unknown actions change nothing but still reach the script
// hook.
void Driver::handle_candidate(keyvane::IOperation* op) {
    Environment& env = *environment_;
    if (env.current_surface == nullptr) return;
    CandidateOperation* candidate = static_cast<CandidateOperation*>(op);
    CandidateItem* item = live_candidate(candidate->item);
    switch (candidate->action) {
        case 0: {
            // A candidate without an owner has no kind to choose a path by, so it is dropped like
            // one that is no longer live.
            if (item == nullptr || item->get_owner() == nullptr) break;
            const int kind = item->get_owner()->get_kind();
            if (kind == kListUserword) {
                // The word and code are copied because the event takes their addresses, and the
                // item belongs to a list that may change while the dictionary event runs.
                const u16string word = item->get_text();
                const u16string code = item->get_aux_text1();
                AddUserwordEvent add(&word, &code, kListUserword, item->get_source());
                pipeline_->run_user_dictionary_event(add);
                // The main list is read after the dictionary run, so the test sees the list as
                // that run left it. A first candidate with one of the tested tags causes the list
                // to be cleared.
                CandidateItem* first = first_candidate(env.main_candidates);
                if (first != nullptr && is_tag_low_5_or_9(first->get_source())) {
                    CandidateEvent clear(CandidateEvent::kClear, -1, nullptr);
                    pipeline_->post_event(clear);
                }
            } else if (kind == kListMain || kind == kListDialect || kind == kListCloud) {
                CandidateEvent confirm(CandidateEvent::kConfirm, -1, item);
                pipeline_->post_event(confirm);
                reset_tri_status();
                // Fetched again after the confirmation, since the list may now hold different
                // items and the confirmed one may be gone. Source 106 at the front means a
                // candidate still waiting for confirmation, and the list is cleared.
                CandidateItem* first = first_candidate(env.main_candidates);
                if (first != nullptr && first->get_source() == kSourcePendingConfirm) {
                    CandidateEvent clear(CandidateEvent::kClear, -1, nullptr);
                    pipeline_->post_event(clear);
                }
            }
            break;
        }
        case 1: {
            // Separates an outdated item, which is dropped, from an operation sent without an
            // item, which goes on.
            if (candidate->item != nullptr && item == nullptr) break;
            const int index =
                env.main_candidates != nullptr ? env.main_candidates->index_of(item) : -1;
            CandidateEvent set_default(CandidateEvent::kSetDefault, index, item);
            pipeline_->post_event(set_default);
            break;
        }
        case 2:
            // Texts pile up here over several operations and reach the pipeline with a later
            // action 3. For example, two operations with action 2 followed by one with action 3
            // show two candidates in a single event.
            env.added_candidates.push_back(candidate->text);
            break;
        case 3: {
            AddCandidateEvent show;
            pipeline_->post_event(show);
            // The event carries no texts of its own, so the collection must stay filled until it
            // has been posted. Clearing it afterwards keeps the next batch from repeating these
            // entries.
            env.added_candidates.clear();
            break;
        }
        case 4: {
            if (candidate->item != nullptr && item == nullptr) break;
            CandidateEvent ends_page(CandidateEvent::kEndsPage, -1, item);
            pipeline_->post_event(ends_page);
            break;
        }
        default:
            break;
    }
    // Runs for dropped items as well, because the cases leave the switch with break; the missing
    // surface at the top is the one early return.
    call_script_function("after_cand_op");
}

void Driver::handle_filter(keyvane::IOperation* op) {
    Environment& env = *environment_;
    if (env.current_surface == nullptr) return;
    FilterOperation* filter = static_cast<FilterOperation*>(op);
    PendingInput* pending = env.pending_input;
    // Action 0 has two meanings: with an item it selects a filter, without one its value is a
    // stroke code.
    if (filter->action == 0 && filter->item != nullptr) {
        FilterItem* item = live_filter_item(filter->item);
        if (item != nullptr) {
            const int kind = item->get_list_kind();
            if (kind == kFilterAlternatives) {
                FilterEvent select(kFilterAlternatives, 2, item);
                pipeline_->post_event(select);
                // Tested after the selection has been posted, as choosing an alternative may
                // settle the last open part. The input is then committed before resolve_all() is
                // called on the pending input.
                if (pending != nullptr && pending->is_resolved()) {
                    CommitInputEvent commit;
                    pipeline_->post_event(commit);
                    pending->resolve_all();
                }
            } else {
                // Filters of the other lists are posted with 1 as the second argument instead of
                // 2, and do not lead to a commit here.
                FilterEvent select(kind, 1, item);
                pipeline_->post_event(select);
            }
        }
    } else if (filter->action == 0) {
        if (pending != nullptr && pending->get_stroke_filter().size() <= kStrokeFilterLimit) {
            StrokeFilterEvent stroke(filter->value);
            pipeline_->post_event(stroke);
        }
    } else if (filter->action == 1) {
        FilterList* corrections = env.correction_filters;
        FilterList* spellings = env.spelling_filters;
        // One list at most is confirmed per operation. If both have an active item, the correction
        // is confirmed and the spelling stays active for a later operation.
        if (corrections != nullptr && corrections->get_active_item() != nullptr) {
            FilterEvent confirm(kFilterCorrections, 1, nullptr);
            pipeline_->post_event(confirm);
        } else if (spellings != nullptr && spellings->get_active_item() != nullptr) {
            FilterEvent confirm(kFilterSpellings, 1, nullptr);
            pipeline_->post_event(confirm);
        }
    }
    call_script_function("after_filter_op");
}

void Driver::handle_commit(keyvane::IOperation* op) {
    Environment& env = *environment_;
    CommitOperation* commit = static_cast<CommitOperation*>(op);
    if (commit->mode == CommitOperation::kText) {
        // Text from the host takes the place of pending composing and selected parts, so those go
        // before the text is added. A key commit leaves the pending input alone.
        delete_parts_while(PendingPart::kComposing | PendingPart::kSelected, true);
        if (env.commit_list != nullptr) env.commit_list->add_text(commit->text, kTagCommittedText);
    } else if (commit->mode == CommitOperation::kKey) {
        if (env.commit_list != nullptr) env.commit_list->add_key(commit->value);
    }
    env.push_commits_to_history();
    // No event is posted for a commit, so the changed flag is set by hand; it is what the host
    // reads through get_changed_flags().
    env.set_changed(kChangedCommit);
}

void Driver::handle_config_changed(keyvane::IOperation* op) {
    Environment& env = *environment_;
    // Values other than 1 are ignored, as is a change that arrives with no current surface.
    if (env.current_surface == nullptr || static_cast<ConfigChangedOperation*>(op)->value != 1) {
        return;
    }
    delete_parts_while(PendingPart::kComposing | PendingPart::kSelected, false);
    // The candidates belong to the old configuration, so the list is cleared before the change is
    // announced. An empty list needs no clear event.
    if (first_candidate(env.main_candidates) != nullptr) {
        CandidateEvent clear(CandidateEvent::kClear, -1, nullptr);
        pipeline_->post_event(clear);
    }
    ConfigChangedEvent event(1);
    pipeline_->post_event(event);
}

static CandidateItem* default_candidate(CandidateList* list) {
    return list != nullptr ? static_cast<CandidateItem*>(list->get_default_item()) : nullptr;
}

void Driver::handle_input_multi(keyvane::IOperation* op) {
    Environment& env = *environment_;
    InputMultiOperation* input = static_cast<InputMultiOperation*>(op);
    // A default candidate with source 106 is confirmed before the new text enters, then the list
    // is cleared so that the text starts from an empty one.
    CandidateItem* pending_default = default_candidate(env.main_candidates);
    if (pending_default != nullptr && pending_default->get_source() == kSourcePendingConfirm) {
        CandidateEvent confirm(CandidateEvent::kConfirm, 0, pending_default);
        pipeline_->post_event(confirm);
        CandidateEvent clear(CandidateEvent::kClear, -1, nullptr);
        pipeline_->post_event(clear);
    }
    // Looked up anew because the events above may have replaced the default item; the earlier
    // pointer must not be used here.
    CandidateItem* current_default = default_candidate(env.main_candidates);
    if (current_default != nullptr && is_tag_low_5_or_9(current_default->get_source())) {
        CandidateEvent clear(CandidateEvent::kClear, -1, nullptr);
        pipeline_->post_event(clear);
    }
    // Placed after the confirmation on purpose of order: a waiting candidate is settled even when
    // there is no surface to take the new text.
    if (env.current_surface == nullptr) return;

    if (env.current_traits != nullptr && env.key_registry != nullptr) {
        const u16string text = env.current_traits->get_trans_string(input->text);
        int id = -1;
        // The size counts UTF-16 units. "a" is 1 and gets a precise id, while a character outside
        // the basic plane is a surrogate pair of 2 and is registered as a multi-unit key.
        if (text.size() == 1) {
            id = env.key_registry->register_precise(text[0], u16string(), u16string());
        } else if (text.size() > 1) {
            id = env.key_registry->register_multi(text, u16string());
        }
        // A translation that yields nothing leaves the id at -1, and no key event is posted for
        // it.
        if (!text.empty()) {
            KeyEvent key(id, id, input->flag, 0);
            pipeline_->post_event(key);
        }
    }
    reset_tri_status();
}
