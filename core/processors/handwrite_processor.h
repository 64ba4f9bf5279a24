// Drives the current language's external recogniser: prepares its resources from the language's
// handwriting files, initialises and releases it as the language changes, hands it the strokes of
// each handwriting event, and when a writing ends lists the results (filter list kind 4), commits
// the first and lets the user exchange it for another. After a chosen candidate the same list
// shows the surface's constant symbols. Also switches the handwriting mask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/filter_list.h"
#include "core/pipeline/processor.h"
#include "core/processors/processor_hook.h"
#include "interfaces/external_engine.h"

namespace keyvane {
class IReadFile;
}

class HandWriteEvent;
class FilterEvent;
class CandidateEvent;
struct FileSpec;

class HandwriteProcessor : public IProcessor {
public:
    static constexpr int kResultCount = 10;
    // Units per result buffer: 32 written by the recogniser and a terminator that stays.
    static constexpr int kResultUnits = 33;
    static constexpr int kResourceCount = 10;
    // What the language notification asks of this round.
    enum Mode { kNothing = 0, kPrepare = 1, kRelease = 2, kReleaseAndPrepare = 3 };
    enum ListState { kNoList = 0, kResultsListed = 1, kSymbolsListed = 2 };

    explicit HandwriteProcessor(Environment* environment);
    ~HandwriteProcessor() override;

    int get_type() const override { return kHandwriteProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    bool end_round() override {
        mode_ = kNothing;
        return false;
    }

    int get_list_state() const { return list_state_; }
    const keyvane::IExternalEngine::EngineDataT& get_engine_data() const { return engine_data_; }

private:
    // How one resource entry was obtained, for its release.
    struct ResourceSlot {
        keyvane::IReadFile* file = nullptr;
        std::string name;
        int load_mode = 0;
        void* memory = nullptr;  // the buffer read (mode 2) or the mapping (mode 4)
    };

    keyvane::IExternalEngine* recogniser() const;
    bool registered(const keyvane::IExternalEngine* engine) const;
    void prepare_resources();
    bool prepare_resource(const FileSpec& plan, ResourceSlot& slot,
                          keyvane::IExternalEngine::EngineDataT::Resource& entry);
    void release_resources();
    void initialise();
    void release();
    void hand_options(keyvane::IExternalEngine* engine, bool character_set_only);

    bool recognise(const HandWriteEvent& event);
    void finish_results();
    bool choose(const FilterEvent& event);
    bool show_symbols(const CandidateEvent& event);
    void set_mask(bool on);
    void commit_active();
    void set_word_holders();
    void reset_holders();
    u16string result_text(int index) const;

    int mode_ = kNothing;
    int list_state_ = kNoList;
    uint8_t engine_converts_ = 0;
    FilterList list_;
    uint16_t results_[kResultCount][kResultUnits] = {};
    ProcessorHook hook_;
    keyvane::IExternalEngine::EngineDataT engine_data_ = {};
    ResourceSlot slots_[kResourceCount];
    // The recogniser the resources were handed to, released with them.
    keyvane::IExternalEngine* engine_in_use_ = nullptr;
    // The event's points with the recogniser's markers; kept to spare an allocation per stroke.
    std::vector<uint16_t> points_;
};
