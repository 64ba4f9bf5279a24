// The key preview the host shows over a pressed soft key: up to five texts and which are filled.
#pragma once

#include <cstdint>

#include "core/u16string.h"

struct PreviewInfo {
    enum Filled : uint32_t { kText1 = 0x1, kText3 = 0x4, kText4 = 0x8 };

    u16string text1;
    u16string text2;
    u16string text3;
    u16string text4;
    u16string text5;
    uint32_t flags = 0;
};
