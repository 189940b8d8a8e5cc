// One playing (or cached) sound: the samples of one WAV file and its place in the sound
// manager's list. The platform side (dsound_buffer.h) implements the operations on the mixer.
#pragma once

#include "engine/platform/types.h"

#include <cstdint>
#include <string>

// Sound flags: bits of a buffer's flags; callers pass LOOP, STOP_SAME, STOP_ALL, KEEP and
// CACHED to the play operations.
constexpr u32 SOUND_START_PENDING = 0x2; // starts at the manager's next update
constexpr u32 SOUND_LOOP = 0x4;
constexpr u32 SOUND_STOP_SAME = 0x100; // stops the other STOP_SAME sounds first; a stop class
constexpr u32 SOUND_STOP_ALL = 0x200;  // stops every sound without KEEP first
constexpr u32 SOUND_KEEP = 0x400;      // never stopped by a stop class; loops
constexpr u32 SOUND_CACHED = 0x1000;   // stays in the list under its name when finished
// The bits a play chooses afresh each time, as opposed to CACHED, which a buffer keeps.
constexpr u32 SOUND_PER_PLAY_FLAGS = SOUND_LOOP | SOUND_STOP_SAME | SOUND_STOP_ALL | SOUND_KEEP;

class cDialog;
class cSoundBuffer;

// Called as (null, 0, 0, buffer) when a buffer is deleted: a dialog procedure fits, so a
// dialog hears of the end of its sound as message 0 with the buffer as the second parameter.
using SoundDoneFn = bool (*)(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);

class cSoundBuffer {
  public:
    cSoundBuffer() = default;
    cSoundBuffer(const cSoundBuffer&) = delete;
    cSoundBuffer& operator=(const cSoundBuffer&) = delete;
    // Runs the done callback, once; the manager unlinks the buffer before deleting it.
    virtual ~cSoundBuffer();

    // Plays from the current position, looping with SOUND_LOOP or SOUND_KEEP, and clears
    // SOUND_START_PENDING; nothing without a platform buffer.
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool is_playing() = 0;
    virtual void rewind() = 0;
    virtual void set_volume(i32 volume) = 0; // hundredths of a dB, 0 down to -10000
    virtual void set_pan(i32 pan) = 0;       // -10000 left to 10000 right
    // Makes a platform buffer of `bytes` bytes in the device format, zeroed.
    virtual bool create(u32 bytes) = 0;
    // Copies the samples into the platform buffer; false without one or when nothing was copied.
    virtual bool fill(const u8* samples, u32 bytes) = 0;
    // Makes the platform buffer share the samples of `source`'s, with its own position, volume
    // and pan; false when that fails.
    virtual bool duplicate(cSoundBuffer* source) = 0;

    cSoundBuffer* prev = nullptr;
    cSoundBuffer* next = nullptr;
    std::string name;  // the file name it was loaded from
    u32 data_size = 0; // bytes of samples
    i32 volume = 0;    // the volume last given
    u32 flags = 0;
    SoundDoneFn done = nullptr;
};
