// A stand-in that shows every catalogue's models side by side, lit, in pages of 40, until the
// game's own build bars exist (QV_GUI_STAND_IN=catalogue; see game_main.cpp). Not part of the
// game. Right or Page Down turns to the next page, Left or Page Up back, Esc ends it;
// QV_CATALOGUE_PAGE=<n> opens on page n (from 0); QV_CATALOGUE_ONLY=<text> shows only the
// entries whose label holds the text (up to four of them large).
#pragma once

int run_catalogue_stand_in();
