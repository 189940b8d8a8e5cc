// The SDL audio device that plays the mixer's output: 16-bit stereo at the game's rate.
#pragma once

#include "engine/platform/types.h"

class cMixer;

// Opens the default audio device and starts it pulling frames from `mixer` on SDL's audio
// thread. False, with no device open, when the system has none (the game then runs silent).
bool host_audio_open(cMixer* mixer, u32 rate);
// Stops the callback and closes the device; afterwards the mixer is no longer read.
void host_audio_close();
bool host_audio_is_open();
