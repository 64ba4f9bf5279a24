#include "core/processors/shift_state_processor.h"

#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_surface.h"
#include "interfaces/settings.h"

// Setting 1 prefers mode 1 to mode 2 and the composing policy; 39 lets the word before the
// cursor be continued on any keyboard.
static constexpr int kSettingPreferSingleLetters = 1;
static constexpr int kSettingContinueWords = 39;
// Bits of the surface's input-type mask.
static constexpr int kMaskMode1 = 1;
static constexpr int kMaskMode2 = 2;
static constexpr int kMaskCompose = 4;
static constexpr int kMaskContinueWord = 8;
static constexpr int kMaskJoinsWords = 16;
static constexpr int kPreciseSubtype = 2;

static bool setting_on(Environment& env, int id) {
    return env.settings != nullptr && env.settings->get_bool_setting(id);
}

void ShiftStateProcessor::notify(int source_type, void* source_output) {
    Environment& env = *environment_;
    const IEvent* event = env.get_current_event();
    const int output = source_output != nullptr ? *static_cast<const int*>(source_output) : 0;
    PendingInput* pending = env.pending_input;
    if ((source_type == kSurfaceProcessor && (output & 2) != 0) ||
        (source_type == kEventSourceProcessor && is_event(event, UpdateSelectionEvent::type()))) {
        if (setting_on(env, kSettingPreferSingleLetters) && pending != nullptr &&
            !pending->has_part(PendingPart::kTrace | PendingPart::kComposing)) {
            check_ = 1;
        }
        set_pending(true);
        return;
    }
    if (source_type == kEventSourceProcessor &&
        (is_event(event, StartInputEvent::type()) || is_event(event, StartInputViewEvent::type()))) {
        const int type = env.editor_context != nullptr ? env.editor_context->get_input_type() : 0;
        if ((type == 4 || type == 8 || type == 16 || type == 32) && env.settings != nullptr) {
            env.settings->set_bool_setting(kSettingPreferSingleLetters, false);
            set_pending(true);
        }
        return;
    }
    if (source_type == kSettingsProcessor && (output == kSettingPreferSingleLetters || output == -1)) {
        if (setting_on(env, kSettingPreferSingleLetters) && pending != nullptr &&
            !pending->has_part(PendingPart::kComposing)) {
            check_ = 1;
        }
        set_pending(true);
    }
}

static bool word_character(ICharTraits* traits, unsigned short c) {
    return (traits != nullptr && traits->is_output_character(c)) || (c >= '0' && c <= '9');
}

bool ShiftStateProcessor::cursor_follows_word() const {
    Environment& env = *environment_;
    if (env.editor_context == nullptr || env.keyboard_surface == nullptr) return false;
    if ((env.keyboard_surface->get_input_type_mask() & kMaskJoinsWords) == 0) return false;
    const bool continues = setting_on(env, kSettingContinueWords) ||
                           (env.current_surface != nullptr &&
                            env.current_surface->get_surface_sub_type() == kPreciseSubtype);
    if (!continues) return false;
    unsigned short units[3] = {0, 0, 0};
    const int count = env.editor_context->get_text_before_cursor(2, units);
    if (count <= 0) return false;
    const unsigned short nearest = units[count >= 2 ? 1 : 0];
    if (word_character(env.current_traits, nearest)) return true;
    if (nearest == '\n' || nearest == ' ' || nearest == '\r' || nearest == '\t') return false;
    return count >= 2 && word_character(env.current_traits, units[0]);
}

bool ShiftStateProcessor::process() {
    Environment& env = *environment_;
    if (env.current_surface == nullptr) return false;
    const int mask = env.current_surface->get_input_type_mask();
    if (mask == 0) return false;
    auto pick = [mask](int first_bit, int first, int second_bit, int second, int otherwise) {
        return (mask & first_bit) != 0 ? first : (mask & second_bit) != 0 ? second : otherwise;
    };
    int mode;
    int policy;
    if (check_ == 1 && cursor_follows_word()) {
        mode = pick(kMaskMode2, 2, kMaskMode1, 1, 0);
        policy = pick(kMaskContinueWord, 16, kMaskCompose, 4, 8);
    } else if (check_ == 1) {
        mode = pick(kMaskMode1, 1, kMaskMode2, 2, 0);
        policy = pick(kMaskCompose, 4, 0, 0, 8);
    } else if (!setting_on(env, kSettingPreferSingleLetters)) {
        mode = pick(kMaskMode2, 2, kMaskMode1, 1, 0);
        policy = pick(kMaskContinueWord, 8, kMaskCompose, 4, 8);
    } else {
        mode = pick(kMaskMode1, 1, kMaskMode2, 2, 0);
        policy = pick(kMaskCompose, 4, 0, 0, 8);
    }
    if (mode == env.input_mode && policy == env.input_policy) return false;
    if (mode != env.input_mode) changes_ |= kModeChanged;
    if (policy != env.input_policy) changes_ |= kPolicyChanged;
    env.input_mode = mode;
    env.input_policy = policy;
    return true;
}
