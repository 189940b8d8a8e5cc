// The mall stand-in (QV_GUI_STAND_IN=mall): until the game's screens exist, the map in a bare
// parent window on the demo mall (screens/demo_mall.h) with walking sims (screens/demo_sims.h),
// and the construction tools by key.
// Not part of the game.
//
// Keys: F floor tool, W wall tool, X demolish, O next map object, L next lift (stairs,
// escalator, elevator), S next store size, A atrium, E entrance, R turns the held object, N no tool, U undo,
// [ and ] floor down and up, G grid lines, the arrows turn (left, right) and tilt (up, down) the
// camera, Page Up / Page Down and the wheel zoom, Home centres, Esc ends.
// The panel on the right names the tool, the floor, the camera and the cash.
#pragma once

int run_mall_stand_in();
