// Decides which surface (keyboard or panel) is shown, loads it through the script host and
// publishes it as the current surface; a keyboard (type 1 or 5) also becomes the keyboard
// surface. Keeps a stack of surfaces to go back to, reloads the keyboard when its settings, the
// configuration, the language, the tri-status or the main dictionary's gesture readiness change,
// and derives the statistic alias of the language and surface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pipeline/processor.h"
#include "core/surface_handle.h"

class ILanguageConfig;
struct SurfaceEntry;
struct SurfaceRange;

class SurfaceProcessor : public IProcessor {
public:
    enum State {
        kConstructed = 0,
        kNoSurface = 1,
        kShown = 2,
        kTitlesToRefresh = 3,
        kWanted = 4,
        kInputFinished = 5,
        kLanguageDropped = 6,
        kBackToKeyboard = 7,
        kNewLanguage = 8,
        kCurveReadinessChanged = 9,
    };
    // Output bits.
    static constexpr uint32_t kKeyboardChanged = 1;
    static constexpr uint32_t kCurrentChanged = 2;
    static constexpr uint32_t kLayoutChanged = 4;

    explicit SurfaceProcessor(Environment* environment);
    ~SurfaceProcessor() override;

    int get_type() const override { return kSurfaceProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    void* get_output() override { return &output_; }
    void begin_round() override;
    bool end_round() override;

    int get_state() const { return state_; }
    const std::vector<SurfaceHandle>& get_back_stack() const { return back_stack_; }

private:
    void on_event();
    void on_settings(int id);
    void check_configuration();
    void compute_start_target();
    void clear_requests();

    // Group k of the current language (all entries for 0).
    SurfaceRange group(int type) const;
    bool has_surface_entry(int type, int subtype, int layout) const;
    int find_surface_type_by_mask(int mask) const;
    SurfaceHandle obtain_surface(const std::string& id) const;
    SurfaceHandle load_entry_surface(const SurfaceEntry* entry, const SurfaceRange& range);
    void set_current_surface(const SurfaceHandle& handle);
    void set_keyboard_surface(const SurfaceHandle& handle);
    bool load();
    void push_left_surface(const SurfaceHandle& shown);
    void reload_titles();
    // Without a language: nothing is shown any more.
    void clear_published();
    bool tail();
    void report_load_failure();
    void warn_load_failure();

    int setting_subtype() const;
    int setting_layout() const;

    int state_ = kConstructed;
    int target_type_ = 0;
    int target_subtype_ = 0;
    int target_layout_ = 0;
    int input_type_mask_ = 0;
    uint8_t going_back_ = 0;
    std::string target_id_;
    uint32_t output_ = 0;
    int input_phase_ = 0;
    uint8_t recircle_toggle_ = 0;
    std::string reopen_id_;
    std::vector<SurfaceHandle> back_stack_;
    uint8_t curve_ready_ = 0;
    // What this processor published as the current and keyboard surface, held so the pointers
    // in the environment stay valid whatever the languages release.
    SurfaceHandle current_;
    SurfaceHandle keyboard_;
};
