// Message codes carried by AppEvent records: the raw input numbers (the classic window-message
// numbers for keys and mouse) and the engine codes the platform layer itself posts. The GUI
// adds its own codes from 1024 up beside these.
#pragma once

#include "engine/platform/types.h"

constexpr u32 GWM_KEYDOWN = 256;
constexpr u32 GWM_KEYUP = 257;
constexpr u32 GWM_SYSKEYDOWN = 260; // system-key forms, reported as 256/257 by the host
constexpr u32 GWM_SYSKEYUP = 261;

constexpr u32 GWM_MOUSEMOVE = 512;
constexpr u32 GWM_LBUTTONDOWN = 513;
constexpr u32 GWM_LBUTTONUP = 514;
constexpr u32 GWM_LBUTTONDBLCLK = 515;
constexpr u32 GWM_RBUTTONDOWN = 516;
constexpr u32 GWM_RBUTTONUP = 517;
constexpr u32 GWM_RBUTTONDBLCLK = 518;
constexpr u32 GWM_MBUTTONDOWN = 519;
constexpr u32 GWM_MBUTTONUP = 520;
constexpr u32 GWM_MBUTTONDBLCLK = 521;
constexpr u32 GWM_MOUSEWHEEL = 522;

constexpr u32 GWM_ACTIVATE = 1047; // param1 = param2 = 1 when drawing resumes, 0 when it stops

constexpr u32 GWM_TIMER = 4096;   // target = timer id, param1 = elapsed ms, param2 = period ms
constexpr u32 GWM_TOOLTIP = 4097; // param1, param2 = pointer in the logical screen
