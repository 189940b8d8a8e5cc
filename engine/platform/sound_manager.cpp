// The sound manager: the list of live buffers, the cache, stop classes and the update pass; its
// start-up on the audio device.
#include "engine/platform/sound_manager.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/dsound_buffer.h"
#include "engine/platform/files.h"
#include "engine/platform/host/audio_device.h"
#include "engine/platform/host/profile.h"
#include "engine/platform/wav.h"

#include <new>
#include <strings.h>
#include <vector>

cSoundManager* g_sound = nullptr;

cSoundManager::cSoundManager(bool enable) : enabled(enable) {}

cSoundManager::cSoundManager(u32 rate, u32 bytes_per_sample, i32 /*option*/) {
    set_wave_format(rate, bytes_per_sample);
    sound_option = profile_get_int("Options", "Sound", 1, options_ini_path().c_str());
    if (sound_option == 0) return;
    // The mixer plays 16-bit stereo only; another sample size would play as noise.
    if (bytes_per_sample != 2 || g_dsound) return;
    g_dsound = new (std::nothrow) cMixer();
    if (!g_dsound) return;
    if (!host_audio_open(g_dsound, rate)) {
        // No audio device: the game carries on silent.
        delete g_dsound;
        g_dsound = nullptr;
        return;
    }
    m_owns_device = true;
    if (g_app) g_app->add_idle_callback(sound_update);
    enabled = true;
}

cSoundManager::~cSoundManager() {
    // Off first, so that done callbacks run by the deletions cannot start new sounds.
    shutdown();
    stop_all();
    if (g_sound == this) g_sound = nullptr;
}

cSoundBuffer* cSoundManager::create_buffer() {
    return new (std::nothrow) cDSoundBuffer();
}

bool cSoundManager::shutdown() {
    bool was_on = enabled;
    enabled = false;
    if (m_owns_device) {
        stop_all();
        host_audio_close();
        delete g_dsound;
        g_dsound = nullptr;
        m_owns_device = false;
    }
    return was_on;
}

cSoundBuffer* cSoundManager::play(const char* name, u32 flags, i32 volume, i32 pan) {
    if (!enabled || !name) return nullptr;
    if (flags & SOUND_STOP_ALL) {
        stop_class(SOUND_STOP_ALL);
    } else if (flags & SOUND_STOP_SAME) {
        stop_class(SOUND_STOP_SAME);
    }
    cSoundBuffer* cached = find_cached(name);
    if (!cached) {
        cSoundBuffer* fresh = play_file(name, flags | SOUND_CACHED, volume, pan, nullptr);
        update();
        return fresh;
    }
    if (!cached->is_playing()) {
        cached->volume = volume;
        cached->set_volume(volume);
        cached->set_pan(pan);
        // This play's bits replace the last play's, so a name once looped does not loop for ever.
        cached->flags = (cached->flags & ~SOUND_PER_PLAY_FLAGS) | flags | SOUND_START_PENDING | SOUND_CACHED;
        cached->rewind();
        update();
        return cached;
    }
    // Still playing: an uncached duplicate over the same samples plays alongside.
    cSoundBuffer* dup = create_buffer();
    if (!dup) return nullptr;
    dup->name = cached->name;
    dup->data_size = cached->data_size;
    dup->flags = cached->flags & ~(SOUND_CACHED | SOUND_PER_PLAY_FLAGS);
    if (!dup->duplicate(cached)) {
        // Without samples it could never start nor finish; it does not enter the list.
        delete dup;
        return nullptr;
    }
    link_buffer(dup, (flags & ~SOUND_CACHED) | SOUND_START_PENDING, volume, pan);
    return dup;
}

cSoundBuffer* cSoundManager::play_file(const char* path, u32 flags, i32 volume, i32 pan, SoundDoneFn done) {
    if (!enabled || !path) return nullptr;
    cSoundBuffer* buffer = create_buffer();
    if (!buffer) return nullptr;
    if (!load_wav(path, buffer)) {
        delete buffer;
        return nullptr;
    }
    if (flags & SOUND_STOP_ALL) {
        stop_class(SOUND_STOP_ALL);
    } else if (flags & SOUND_STOP_SAME) {
        stop_class(SOUND_STOP_SAME);
    }
    link_buffer(buffer, flags | SOUND_START_PENDING, volume, pan);
    buffer->done = done;
    update();
    return buffer;
}

void cSoundManager::link_buffer(cSoundBuffer* buffer, u32 flags, i32 volume, i32 pan) {
    buffer->volume = volume;
    buffer->set_volume(volume);
    buffer->set_pan(pan);
    buffer->flags |= flags;
    buffer->prev = nullptr;
    buffer->next = first;
    if (first) first->prev = buffer;
    first = buffer;
}

void cSoundManager::unlink(cSoundBuffer* buffer) {
    if (buffer->prev) {
        buffer->prev->next = buffer->next;
    } else if (first == buffer) {
        first = buffer->next;
    }
    if (buffer->next) buffer->next->prev = buffer->prev;
    buffer->prev = buffer->next = nullptr;
}

// Deletes buffers already unlinked and chained through `next`. Their done callbacks run only
// here, once the list is consistent, so a callback may play or stop sounds.
void cSoundManager::delete_chain(cSoundBuffer* chain) {
    while (chain) {
        cSoundBuffer* after = chain->next;
        chain->next = nullptr;
        delete chain;
        chain = after;
    }
}

void cSoundManager::update() {
    if (!enabled || !first) return;
    cSoundBuffer* finished = nullptr;
    for (cSoundBuffer* b = first; b;) {
        cSoundBuffer* after = b->next;
        if (b->flags & SOUND_START_PENDING) {
            b->play();
        } else if (!b->is_playing()) {
            if (b->flags & SOUND_CACHED) {
                b->rewind();
            } else {
                unlink(b);
                b->next = finished;
                finished = b;
            }
        }
        b = after;
    }
    delete_chain(finished);
}

void cSoundManager::stop_class(u32 cls) {
    if (!enabled) return;
    if (cls != SOUND_STOP_ALL && cls != SOUND_STOP_SAME) return;
    cSoundBuffer* stopped = nullptr;
    for (cSoundBuffer* b = first; b;) {
        cSoundBuffer* after = b->next;
        bool in_class = !(b->flags & SOUND_KEEP) && (cls == SOUND_STOP_ALL || (b->flags & SOUND_STOP_SAME));
        if (in_class) {
            b->stop();
            if (!(b->flags & SOUND_CACHED)) {
                unlink(b);
                b->next = stopped;
                stopped = b;
            }
        }
        b = after;
    }
    delete_chain(stopped);
}

cSoundBuffer* cSoundManager::remove_buffer(cSoundBuffer* buffer) {
    if (!buffer) return nullptr;
    cSoundBuffer* after = buffer->next;
    unlink(buffer);
    delete buffer;
    return after;
}

void cSoundManager::stop_all() {
    cSoundBuffer* all = first;
    first = nullptr;
    for (cSoundBuffer* b = all; b; b = b->next) b->prev = nullptr;
    delete_chain(all);
}

cSoundBuffer* cSoundManager::find_cached(const char* name) {
    if (!name) return nullptr;
    for (cSoundBuffer* b = first; b; b = b->next) {
        if ((b->flags & SOUND_CACHED) && strcasecmp(b->name.c_str(), name) == 0) return b;
    }
    return nullptr;
}

void create_sound_manager(u32 rate, u32 bytes_per_sample, i32 option) {
    g_sound = new (std::nothrow) cSoundManager(rate, bytes_per_sample, option);
}

void sound_update() {
    if (g_sound) g_sound->update();
}

bool load_wav_bytes(const char* name, const u8* bytes, size_t size, cSoundBuffer* buffer) {
    WavInfo info;
    if (!buffer || !parse_wav(bytes, size, &info)) return false;
    buffer->name = name ? name : "";
    buffer->data_size = info.data_size;
    if (!buffer->create(info.data_size)) return false;
    return buffer->fill(bytes + info.data_offset, info.data_size);
}

bool load_wav(const char* path, cSoundBuffer* buffer) {
    if (!path || !buffer) return false;
    cBinFile file(path, 0);
    if (!file.is_open()) return false;
    // The whole file (or archive entry) in memory: a few hundred kilobytes at most, and the
    // chunk sizes can then be checked against the bytes really there.
    std::vector<u8> bytes;
    try {
        bytes.resize(file.bytes_left());
    } catch (const std::bad_alloc&) {
        return false;
    }
    u32 got = bytes.empty() ? 0 : file.read(bytes.data(), 1, static_cast<u32>(bytes.size()));
    return load_wav_bytes(path, bytes.data(), got, buffer);
}
