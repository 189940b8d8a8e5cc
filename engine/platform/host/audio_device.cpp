// The SDL audio device: the callback hands each period to the mixer.
#include "engine/platform/host/audio_device.h"

#include "engine/platform/host/mixer.h"

#include <SDL.h>

#include <cstring>

namespace {
SDL_AudioDeviceID g_device = 0;
bool g_subsystem_started = false;

void audio_callback(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<cMixer*>(user);
    u32 frames = static_cast<u32>(len) / cMixer::FRAME_BYTES;
    mixer->mix(reinterpret_cast<i16*>(stream), frames);
    u32 tail = static_cast<u32>(len) - frames * cMixer::FRAME_BYTES;
    if (tail) std::memset(stream + frames * cMixer::FRAME_BYTES, 0, tail);
}
} // namespace

bool host_audio_open(cMixer* mixer, u32 rate) {
    if (g_device || !mixer) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    g_subsystem_started = true;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16LSB;
    want.channels = cMixer::CHANNELS;
    want.samples = 512; // about 23 ms at 22050 Hz
    want.callback = audio_callback;
    want.userdata = mixer;
    // No changes allowed: SDL converts to whatever the hardware takes.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!g_device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem_started = false;
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void host_audio_close() {
    if (g_device) {
        SDL_CloseAudioDevice(g_device); // waits for a running callback to return
        g_device = 0;
    }
    if (g_subsystem_started) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem_started = false;
    }
}

bool host_audio_is_open() {
    return g_device != 0;
}
