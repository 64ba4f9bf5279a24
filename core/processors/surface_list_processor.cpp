#include "core/processors/surface_list_processor.h"

#include "core/change_flags.h"
#include "core/environment.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_surface.h"
#include "interfaces/settings.h"

// Panel groups: the one beside the first keyboard type and the one beside the second.
static constexpr int kTypePanel = 2;
static constexpr int kTypeSecondPanel = 6;
static constexpr int kTypeSecondKeyboard = 5;

static bool is_panel(const ISurface* surface) {
    return surface != nullptr && (surface->get_surface_type() == kTypePanel ||
                                  surface->get_surface_type() == kTypeSecondPanel);
}

SurfaceListProcessor::SurfaceListProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kSurfaceListProcessor]) {
    environment_->surface_list = &empty_;
}

SurfaceListProcessor::~SurfaceListProcessor() {
    delete built_;
    environment_->surface_list = nullptr;
}

void SurfaceListProcessor::notify(int source_type, void*) {
    if (source_type == kSurfaceProcessor && is_panel(environment_->current_surface)) rebuild();
    set_pending(true);
}

// Without a current language the list stays empty.
void SurfaceListProcessor::rebuild() {
    Environment& env = *environment_;
    delete built_;
    built_ = new SurfaceList();
    const ILanguageConfig* language = env.get_current_language();
    if (language == nullptr) return;
    const int group = env.keyboard_surface != nullptr &&
                              env.keyboard_surface->get_surface_type() == kTypeSecondKeyboard
                          ? kTypeSecondPanel
                          : kTypePanel;
    SurfaceRange range;
    language->get_surface_records(&range, group);
    const ISurface* current = env.current_surface;
    for (const SurfaceEntry* e = range.begin; e != range.end; ++e) {
        // The panel shown is listed even when the host has switched it off.
        const bool shown = is_panel(current) && current->get_surface_id() == e->surface_id;
        if (shown || (env.settings != nullptr && env.settings->symbol_enabled(e->surface_id))) {
            built_->add(e->surface_display_name, e->surface_id);
        }
    }
}

bool SurfaceListProcessor::process() {
    Environment& env = *environment_;
    const ISurface* current = env.current_surface;
    if (current == nullptr && env.surface_list == &empty_) return false;
    if (is_panel(current) && built_ != nullptr) {
        env.surface_list = built_;
        built_->choose_by_code(current->get_surface_id());
    } else {
        env.surface_list = &empty_;
    }
    env.set_changed(kChangedSurfaceList);
    return true;
}
