// The sound buffer on the project's mixer (host/mixer.h), standing in for a static DirectSound
// secondary buffer with volume and pan control; and the device's one sample format.
#pragma once

#include "engine/platform/host/mixer.h"
#include "engine/platform/sound_buffer.h"

// The device's sample format: PCM, 2 channels, 8 x bytes-per-sample bits.
struct WaveFormat {
    u16 format_tag = 1;
    u16 channels = 2;
    u32 samples_per_sec = 0;
    u32 avg_bytes_per_sec = 0;
    u16 block_align = 0;
    u16 bits_per_sample = 0;
    u16 extra_size = 0;
};

extern WaveFormat g_wave_format;
// The audio device's mixer; null when sound is off.
extern cMixer* g_dsound;

void set_wave_format(u32 rate, u32 bytes_per_sample);

class cDSoundBuffer : public cSoundBuffer {
  public:
    cDSoundBuffer() = default;
    ~cDSoundBuffer() override; // releases the voice, then the base runs the done callback

    void play() override;
    void stop() override;
    bool is_playing() override;
    void rewind() override;
    void set_volume(i32 volume) override;
    void set_pan(i32 pan) override;
    bool create(u32 bytes) override;
    bool fill(const u8* samples, u32 bytes) override;
    bool duplicate(cSoundBuffer* source) override;

    MixerVoiceId voice = 0; // the platform buffer; 0 until made
};
