// A stand-in that shows stores until the game's own world view and store bar exist
// (QV_GUI_STAND_IN=stores; see game_main.cpp). Not part of the game. Page 1: the four sizes (rows)
// at the four rotations (columns), each stocked to its slots, each in a view of its own. Page 2:
// neighbours that share their walls and a department store stacked over three floors. Right or
// Page Down turns the page, Left or Page Up back, Esc ends it; QV_STORES_PAGE=<n> opens on
// page n (from 0).
#pragma once

int run_store_stand_in();
