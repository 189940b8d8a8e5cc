// The sound buffer on the mixer's voices, and the device format.
#include "engine/platform/dsound_buffer.h"

WaveFormat g_wave_format;
cMixer* g_dsound = nullptr;

void set_wave_format(u32 rate, u32 bytes_per_sample) {
    g_wave_format.format_tag = 1;
    g_wave_format.channels = 2;
    g_wave_format.samples_per_sec = rate;
    g_wave_format.bits_per_sample = static_cast<u16>(8 * bytes_per_sample);
    g_wave_format.block_align = static_cast<u16>(2 * bytes_per_sample);
    // Uses the block_align just set: 22050 Hz at 2 bytes per sample gives 4 bytes per frame and
    // 88200 per second.
    g_wave_format.avg_bytes_per_sec = g_wave_format.block_align * rate;
    g_wave_format.extra_size = 0;
}

cDSoundBuffer::~cDSoundBuffer() {
    if (voice && g_dsound) g_dsound->destroy_voice(voice);
    voice = 0;
}

void cDSoundBuffer::play() {
    if (!voice || !g_dsound) return;
    // SOUND_KEEP alone counts the same as SOUND_LOOP here: either passes true.
    g_dsound->play(voice, (flags & (SOUND_LOOP | SOUND_KEEP)) != 0);
    // Cleared only after the mixer was asked to play; the early return leaves a pending start
    // pending.
    flags &= ~SOUND_START_PENDING;
}

void cDSoundBuffer::stop() {
    if (voice && g_dsound) g_dsound->stop(voice);
}

bool cDSoundBuffer::is_playing() {
    return voice && g_dsound && g_dsound->is_playing(voice);
}

void cDSoundBuffer::rewind() {
    if (voice && g_dsound) g_dsound->set_position(voice, 0);
}

void cDSoundBuffer::set_volume(i32 v) {
    if (voice && g_dsound) g_dsound->set_volume(voice, v);
}

void cDSoundBuffer::set_pan(i32 pan) {
    if (voice && g_dsound) g_dsound->set_pan(voice, pan);
}

bool cDSoundBuffer::create(u32 bytes) {
    // An existing voice makes this fail, so its id is not overwritten and lost to the destructor.
    if (!g_dsound || voice) return false;
    voice = g_dsound->create_voice(bytes);
    return voice != 0;
}

bool cDSoundBuffer::fill(const u8* samples, u32 bytes) {
    if (!voice || !g_dsound || !samples || bytes == 0) return false;
    // Any positive result counts as success, even one below bytes.
    return g_dsound->write_samples(voice, 0, samples, bytes) > 0;
}

bool cDSoundBuffer::duplicate(cSoundBuffer* source) {
    // The cast gives null for a null source or another kind of cSoundBuffer, so both fail at the
    // next test with voice still 0.
    auto* src = dynamic_cast<cDSoundBuffer*>(source);
    if (!g_dsound || voice || !src || !src->voice) return false;
    voice = g_dsound->duplicate_voice(src->voice);
    return voice != 0;
}
