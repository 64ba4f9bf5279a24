#include "core/key_title_builder.h"

#include "core/environment.h"
#include "core/tri_status.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_surface.h"

// Tri-status values of status 0 that change a title's case.
static constexpr int kShiftUpper = 1;
static constexpr int kShiftLower = 3;

u16string KeyTitleBuilder::title(int flag) const {
    u16string text = key_->get_title(flag);
    const bool converts =
        (mode_ == 4 || mode_ == 8 || mode_ == 9) && flag != ISoftKeyScript::kShiftTitle;
    if (!converts || environment_ == nullptr || environment_->tri_status == nullptr ||
        environment_->current_traits == nullptr) {
        return text;
    }
    switch (environment_->tri_status->get_tri_status(0)) {
        case kShiftUpper:
            return environment_->current_traits->to_upper_case_string(text);
        case kShiftLower:
            return environment_->current_traits->to_lower_case_string(text);
        default:
            return text;
    }
}

void KeyTitleBuilder::fill_sides(PreviewInfo& record, int flags) const {
    if ((flags & ISoftKeyScript::kMainTitle) != 0) {
        record.text1 = title(ISoftKeyScript::kMainTitle);
        record.flags |= PreviewInfo::kText1;
    }
    if ((flags & ISoftKeyScript::kLeftTitle) != 0) {
        record.text3 = title(ISoftKeyScript::kLeftTitle);
        record.flags |= PreviewInfo::kText3;
    }
    if ((flags & ISoftKeyScript::kRightTitle) != 0) {
        record.text4 = title(ISoftKeyScript::kRightTitle);
        record.flags |= PreviewInfo::kText4;
    }
}

void KeyTitleBuilder::fill(PreviewInfo& record) const {
    if (key_ == nullptr) return;
    const int flags = key_->get_title_flags();
    int only = 0;  // the one title shown as text 1
    switch (mode_) {
        case 0:
            fill_sides(record, flags);
            return;
        case 4:
            if ((flags & ISoftKeyScript::kShiftTitle) == 0) {
                fill_sides(record, flags);
                return;
            }
            only = ISoftKeyScript::kShiftTitle;
            break;
        case 5:
        case 10:
        case 11:
            only = ISoftKeyScript::kAltTitle;
            break;
        case 6:
        case 8:
            only = ISoftKeyScript::kLeftTitle;
            break;
        case 7:
        case 9:
            only = ISoftKeyScript::kRightTitle;
            break;
        default:
            return;
    }
    if ((flags & only) == 0) return;
    record.text1 = title(only);
    record.flags |= PreviewInfo::kText1;
}
