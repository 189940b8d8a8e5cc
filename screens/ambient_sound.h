// The ambient sound under the cursor: a crowd over busy walkways, the fountain over an atrium,
// a seasonal jingle over an atrium in winter; one at a time, never cut short.
#pragma once

#include "engine/platform/types.h"

#include <cstdint>

class cSoundBuffer;
class cTile;

inline constexpr const char* AMBIENT_CROWD = "s\\zq_crowd.wav";
inline constexpr const char* AMBIENT_WATER = "s\\zq_water.wav";
inline constexpr const char* AMBIENT_SANTA = "s\\zq_santa.wav";
// Above this many shoppers in the mall the walkways murmur.
inline constexpr i32 AMBIENT_CROWD_SHOPPERS = 40;
inline constexpr u32 EVENT_BIT_WINTER = 0x80000;
inline constexpr u32 EVENT_BIT_CHRISTMAS1 = 0x100000;

// The sound playing now, null when none.
extern cSoundBuffer* g_ambient_sound; // not reset: cleared by the sound's end notice

// The sound file of the tile, or null for silence.
const char* ambient_sound_for_cell(const cTile* tile);
// x and z are the row and column of the map, floor is 1-based. Nothing while a sound plays.
void play_ambient_sound_at(i32 x, i32 z, i32 floor);
// The main panel's end notice of a sound (its handle): the ambient one clears.
void ambient_sound_ended(intptr_t handle);
