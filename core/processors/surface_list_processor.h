// Publishes the tabs of the shown panel's group: rebuilt whenever the surface processor reports a
// change while a panel of type 2 or 6 is current, an empty list otherwise.
#pragma once

#include "core/pipeline/processor.h"
#include "core/surface_list.h"

class SurfaceListProcessor : public IProcessor {
public:
    explicit SurfaceListProcessor(Environment* environment);
    ~SurfaceListProcessor() override;

    int get_type() const override { return kSurfaceListProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;

private:
    void rebuild();

    SurfaceList empty_;
    SurfaceList* built_ = nullptr;
};
