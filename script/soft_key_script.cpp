#include "script/soft_key_script.h"

int SoftKeyScript::title_index(int kind) {
    switch (kind) {
        case kAltTitle:
            return 1;
        case kLeftTitle:
            return 2;
        case kRightTitle:
            return 3;
        case kShiftTitle:
            return 4;
        default:
            return 0;
    }
}
