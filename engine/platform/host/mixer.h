// The software mixer behind every sound buffer: voices over shared sample blocks, mixed into
// the device's interleaved 16-bit stereo stream. The audio callback runs on SDL's thread, so
// every voice change and every mix takes the mixer's lock: the one lock in the program.
#pragma once

#include "engine/platform/types.h"

#include <memory>
#include <mutex>
#include <vector>

// Attenuation in hundredths of a decibel (0 full, -10000 or below silence) as a Q15 gain.
i32 mixer_gain_q15(i32 attenuation);

// Channel gains (Q15) for a volume (hundredths of a dB, 0 down to -10000) and a pan (-10000
// left to 10000 right): the pan attenuates the opposite channel by |pan| hundredths of a dB.
struct MixerGains {
    i32 left;
    i32 right;
};
MixerGains mixer_gains(i32 volume, i32 pan);

// A voice's handle; 0 is none.
using MixerVoiceId = u32;

class cMixer {
  public:
    static constexpr u32 CHANNELS = 2;
    static constexpr u32 FRAME_BYTES = 4;
    static constexpr i32 VOLUME_MIN = -10000;
    static constexpr i32 PAN_LEFT = -10000;
    static constexpr i32 PAN_RIGHT = 10000;

    cMixer() = default;
    cMixer(const cMixer&) = delete;
    cMixer& operator=(const cMixer&) = delete;

    // A stopped voice at position 0, full volume, centred, over a new zeroed block of `bytes`
    // bytes of interleaved frames (a trailing partial frame is never played). 0 when the block
    // cannot be allocated.
    MixerVoiceId create_voice(u32 bytes);
    // A stopped voice at position 0 sharing the samples of `source`, with its volume and pan.
    MixerVoiceId duplicate_voice(MixerVoiceId source);
    void destroy_voice(MixerVoiceId id);
    // Copies bytes into the voice's block from byte `offset`, cut to the block's size; answers
    // the bytes copied.
    u32 write_samples(MixerVoiceId id, u32 offset, const void* data, u32 bytes);

    // Plays from the current position, once or looping. A voice that plays to its end without
    // looping stops there and goes back to position 0.
    void play(MixerVoiceId id, bool loop);
    void stop(MixerVoiceId id);
    void set_position(MixerVoiceId id, u32 frame);
    u32 position(MixerVoiceId id);
    bool is_playing(MixerVoiceId id);
    void set_volume(MixerVoiceId id, i32 volume);
    void set_pan(MixerVoiceId id, i32 pan);
    u32 frame_count(MixerVoiceId id);
    size_t voice_count();

    // Mixes `frames` interleaved stereo frames of every playing voice into `out`, saturating
    // to 16 bits (silence when none plays). Called by the audio callback.
    void mix(i16* out, u32 frames);

  private:
    struct Voice {
        std::shared_ptr<std::vector<i16>> samples; // shared with duplicates
        u32 frames = 0;
        u32 position = 0; // in frames
        bool playing = false;
        bool looping = false;
        i32 volume = 0;
        i32 pan = 0;
        MixerGains gains{32768, 32768};
    };

    Voice* find(MixerVoiceId id); // the lock must be held
    MixerVoiceId add(Voice&& voice);

    std::mutex m_lock;
    std::vector<std::unique_ptr<Voice>> m_voices; // slot i is id i + 1; null when free
    std::vector<i32> m_accum;                     // the mix in 32 bits before saturation
};
