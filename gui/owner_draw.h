// The record a widget hands its parent with GWM_OWNERDRAW when the parent draws it.
#pragma once

#include "engine/platform/types.h"

struct OwnerDrawInfo {
    i32 a = 0, b = 0, c = 0, d = 0; // a rectangle; each widget says whose coordinates
    u32 state = 0;
    const char* text = nullptr; // the caption, text or item
    i32 item = 0;               // list rows: the item index
};
