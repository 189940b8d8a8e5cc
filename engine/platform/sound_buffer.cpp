// The sound buffer's shared part: the done callback at deletion.
#include "engine/platform/sound_buffer.h"

cSoundBuffer::~cSoundBuffer() {
    SoundDoneFn fn = done;
    done = nullptr;
    if (fn) fn(nullptr, 0, 0, reinterpret_cast<intptr_t>(this));
}
