// Fills the preview record of a soft key: which of its titles show for a display mode, upper- or
// lower-cased by the shift status.
#pragma once

#include "core/driver/preview_info.h"
#include "core/u16string.h"

class Environment;
class ISoftKeyScript;

class KeyTitleBuilder {
public:
    KeyTitleBuilder(Environment* environment, const ISoftKeyScript* key, int mode)
        : environment_(environment), key_(key), mode_(mode) {}

    void fill(PreviewInfo& record) const;
    u16string title(int flag) const;

private:
    void fill_sides(PreviewInfo& record, int flags) const;

    Environment* environment_;
    const ISoftKeyScript* key_;
    int mode_;
};
