// The software mixer: gain law, voices and the saturating 32-bit mix.
#include "engine/platform/host/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Holds voices in numbered slots and sums the playing ones into a 16-bit stereo stream. Volume and
// pan are turned into Q15 channel gains when they are set, so mixing needs just a multiply and a
// shift per sample. Public calls look a voice up and change it under the same lock that mix holds
// for its whole run, so a change lands between two mixes. Sample blocks are reference counted and
// may be shared by several voices, each with its own position and gains. As an example of the gain
// law, -2000 gives 0.1 * 32768, rounded to 3277.
i32 mixer_gain_q15(i32 attenuation) {
    if (attenuation <= cMixer::VOLUME_MIN) return 0;
    if (attenuation >= 0) return 32768;
    // Hundredths of a decibel: gain = 10^(dB / 20) = 10^(attenuation / 2000).
    return static_cast<i32>(std::lround(32768.0 * std::pow(10.0, attenuation / 2000.0)));
}

// With volume -1000 and pan 1000, left is -2000 (gain 3277) and right stays -1000 (gain 10362).
// The sums can reach -20000, which mixer_gain_q15 turns into 0.
MixerGains mixer_gains(i32 volume, i32 pan) {
    volume = std::clamp(volume, cMixer::VOLUME_MIN, 0);
    pan = std::clamp(pan, cMixer::PAN_LEFT, cMixer::PAN_RIGHT);
    // A pan to the right attenuates the left channel, and the other way round.
    i32 left = volume - std::max(pan, 0);
    i32 right = volume + std::min(pan, 0);
    return {mixer_gain_q15(left), mixer_gain_q15(right)};
}

cMixer::Voice* cMixer::find(MixerVoiceId id) {
    // Id 0 must be refused first, as id - 1 would wrap. A freed slot yields null too.
    if (id == 0 || id > m_voices.size()) return nullptr;
    return m_voices[id - 1].get();
}

// Takes the lock itself, so callers must not hold it. The lowest free slot is reused, so a
// destroyed voice's id can later name a new voice.
MixerVoiceId cMixer::add(Voice&& voice) {
    auto slot = std::unique_ptr<Voice>(new (std::nothrow) Voice(std::move(voice)));
    if (!slot) return 0;
    std::lock_guard<std::mutex> hold(m_lock);
    for (size_t i = 0; i < m_voices.size(); ++i) {
        if (!m_voices[i]) {
            m_voices[i] = std::move(slot);
            return static_cast<MixerVoiceId>(i + 1);
        }
    }
    m_voices.push_back(std::move(slot));
    return static_cast<MixerVoiceId>(m_voices.size());
}

MixerVoiceId cMixer::create_voice(u32 bytes) {
    Voice voice;
    // Allocated before the lock is taken, so the audio thread never waits on the allocator.
    voice.samples = std::shared_ptr<std::vector<i16>>(new (std::nothrow) std::vector<i16>());
    if (!voice.samples) return 0;
    try {
        // Rounds up to whole samples, widened first so the + 1 cannot wrap in 32 bits: 7 bytes
        // make 4 samples but 1 playable frame.
        voice.samples->resize((static_cast<size_t>(bytes) + 1) / 2, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    voice.frames = bytes / FRAME_BYTES;
    return add(std::move(voice));
}

MixerVoiceId cMixer::duplicate_voice(MixerVoiceId source) {
    Voice copy;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        Voice* src = find(source);
        if (!src) return 0;
        // Shares the block rather than copying it, so later writes through either voice are heard
        // in both. This reference also keeps the block alive if the source is destroyed before add
        // runs.
        copy.samples = src->samples;
        copy.frames = src->frames;
        copy.volume = src->volume;
        copy.pan = src->pan;
        copy.gains = src->gains;
    }
    return add(std::move(copy));
}

void cMixer::destroy_voice(MixerVoiceId id) {
    std::unique_ptr<Voice> gone;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!find(id)) return;
        // Moving out leaves the slot null, which marks it free without shifting other ids.
        gone = std::move(m_voices[id - 1]);
    }
    // The block is freed here, outside the lock, when no duplicate still shares it.
}

u32 cMixer::write_samples(MixerVoiceId id, u32 offset, const void* data, u32 bytes) {
    std::lock_guard<std::mutex> hold(m_lock);
    Voice* v = find(id);
    if (!v || !data) return 0;
    size_t block = v->samples->size() * sizeof(i16);
    // Keeps block - offset below from wrapping. In an 8-byte block, offset 6 with 4 bytes copies
    // 2.
    if (offset >= block) return 0;
    u32 n = static_cast<u32>(std::min<size_t>(bytes, block - offset));
    std::memcpy(reinterpret_cast<u8*>(v->samples->data()) + offset, data, n);
    return n;
}

void cMixer::play(MixerVoiceId id, bool loop) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (Voice* v = find(id)) {
        v->playing = true;
        v->looping = loop;
    }
}

void cMixer::stop(MixerVoiceId id) {
    std::lock_guard<std::mutex> hold(m_lock);
    // The position is kept, so a later play resumes from there.
    if (Voice* v = find(id)) v->playing = false;
}

void cMixer::set_position(MixerVoiceId id, u32 frame) {
    std::lock_guard<std::mutex> hold(m_lock);
    // The end itself is allowed: playing from it wraps a looping voice to 0 and stops a one-shot
    // without sound.
    if (Voice* v = find(id)) v->position = std::min(frame, v->frames);
}

u32 cMixer::position(MixerVoiceId id) {
    std::lock_guard<std::mutex> hold(m_lock);
    Voice* v = find(id);
    return v ? v->position : 0;
}

bool cMixer::is_playing(MixerVoiceId id) {
    std::lock_guard<std::mutex> hold(m_lock);
    Voice* v = find(id);
    return v && v->playing;
}

void cMixer::set_volume(MixerVoiceId id, i32 volume) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (Voice* v = find(id)) {
        v->volume = std::clamp(volume, VOLUME_MIN, 0);
        v->gains = mixer_gains(v->volume, v->pan);
    }
}

void cMixer::set_pan(MixerVoiceId id, i32 pan) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (Voice* v = find(id)) {
        v->pan = std::clamp(pan, PAN_LEFT, PAN_RIGHT);
        v->gains = mixer_gains(v->volume, v->pan);
    }
}

u32 cMixer::frame_count(MixerVoiceId id) {
    std::lock_guard<std::mutex> hold(m_lock);
    Voice* v = find(id);
    return v ? v->frames : 0;
}

size_t cMixer::voice_count() {
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<size_t>(std::count_if(m_voices.begin(), m_voices.end(), [](auto& v) { return !!v; }));
}

namespace {
// Q15 scaling rounded to nearest; unity gain (32768) gives the sample back exactly.
inline i32 scale(i32 sample, i32 gain) {
    // The product is at most 2^30 in size, so it fits in 32 bits. At gain 16384, a sample of 3
    // becomes 2 and -3 becomes -1.
    return (sample * gain + 16384) >> 15;
}
} // namespace

void cMixer::mix(i16* out, u32 frames) {
    std::lock_guard<std::mutex> hold(m_lock);
    size_t n = static_cast<size_t>(frames) * CHANNELS;
    if (m_accum.size() < n) m_accum.resize(n);
    std::fill(m_accum.begin(), m_accum.begin() + n, 0);

    for (auto& slot : m_voices) {
        Voice* v = slot.get();
        if (!v || !v->playing) continue;
        const i16* s = v->samples->data();
        u32 done = 0;
        while (done < frames && v->playing) {
            if (v->position >= v->frames) {
                v->position = 0;
                // An empty voice must stop even when looping, since take would be 0 and the loop
                // would never end.
                if (!v->looping || v->frames == 0) {
                    v->playing = false;
                    break;
                }
            }
            // A looping voice of 100 frames at position 90, asked for 30, takes 10, wraps, then
            // takes 20.
            u32 take = std::min(v->frames - v->position, frames - done);
            const i16* src = s + static_cast<size_t>(v->position) * CHANNELS;
            i32* dst = m_accum.data() + static_cast<size_t>(done) * CHANNELS;
            for (u32 i = 0; i < take; ++i) {
                dst[2 * i] += scale(src[2 * i], v->gains.left);
                dst[2 * i + 1] += scale(src[2 * i + 1], v->gains.right);
            }
            v->position += take;
            done += take;
            // A voice that reached its end stops now rather than one callback later, so its
            // status is right as soon as its last frame has been mixed.
            if (v->position >= v->frames && !v->looping) {
                v->position = 0;
                v->playing = false;
            }
        }
    }
    // Clamping waits until all voices are summed: 30000 + 10000 - 15000 gives 25000, where
    // clamping along the way would give 17767.
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<i16>(std::clamp(m_accum[i], -32768, 32767));
}
