// Fuzz target for the WAV reader: any byte sequence is refused or yields samples inside it, and
// loading it into a sound buffer on the mixer copies exactly those samples.
#include "engine/platform/dsound_buffer.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/wav.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    WavInfo info;
    bool ok = parse_wav(data, size, &info);
    if (ok && (info.data_size == 0 || static_cast<size_t>(info.data_offset) + info.data_size > size))
        std::abort();

    static cMixer mixer;
    g_dsound = &mixer;
    cDSoundBuffer buffer;
    bool loaded = load_wav_bytes("fuzz.wav", data, size, &buffer);
    if (loaded != ok) std::abort();
    if (loaded) {
        if (buffer.data_size != info.data_size || mixer.frame_count(buffer.voice) != info.data_size / 4)
            std::abort();
        buffer.play();
        i16 out[2 * 64];
        mixer.mix(out, 64);
    }
    return 0;
}
