// The sound manager: plays WAV files by name through a cache of loaded buffers, with stop
// classes, duplicates for overlapping plays and done callbacks. One manager, g_sound; with
// sound off (options.ini [Options] Sound=0, or no audio device) every play answers null.
#pragma once

#include "engine/platform/sound_buffer.h"
#include "engine/platform/types.h"

class cSoundManager {
  public:
    // Reads options.ini [Options] Sound (default 1; 0 switches sound off), opens the audio
    // device at `rate` and registers the update as an idle callback of g_app. `option` has no
    // effect.
    cSoundManager(u32 rate, u32 bytes_per_sample, i32 option);
    virtual ~cSoundManager();
    cSoundManager(const cSoundManager&) = delete;
    cSoundManager& operator=(const cSoundManager&) = delete;

    // A new platform buffer without samples; null when it cannot be allocated.
    virtual cSoundBuffer* create_buffer();
    // Marks sound off; with a device, deletes every buffer and closes the device. Answers
    // whether sound was on.
    virtual bool shutdown();
    // Plays a file by name through the cache: a finished cached buffer restarts, a playing one
    // gets an uncached duplicate sharing its samples, an unknown name is loaded and cached.
    virtual cSoundBuffer* play(const char* name, u32 flags, i32 volume, i32 pan);

    // Loads the file into a new buffer and plays it; `done` runs when the buffer is deleted.
    // Null when sound is off or the file cannot be loaded.
    cSoundBuffer* play_file(const char* path, u32 flags, i32 volume, i32 pan, SoundDoneFn done = nullptr);
    // Applies volume and pan, ORs in the flags and puts the buffer at the head of the list.
    void link_buffer(cSoundBuffer* buffer, u32 flags, i32 volume, i32 pan);
    // Starts pending buffers, deletes finished uncached ones (their callbacks run), rewinds
    // finished cached ones.
    void update();
    // SOUND_STOP_ALL stops every buffer without SOUND_KEEP, SOUND_STOP_SAME those with
    // SOUND_STOP_SAME and without SOUND_KEEP; stopped uncached buffers are deleted.
    void stop_class(u32 cls);
    // Unlinks and deletes the buffer; answers the buffer that followed it. Its done callback may
    // change the list, so walks over the list do not go on from the answer.
    cSoundBuffer* remove_buffer(cSoundBuffer* buffer);
    void stop_all();
    // The first cached buffer of that name, compared without regard to case.
    cSoundBuffer* find_cached(const char* name);

    cSoundBuffer* first = nullptr;
    bool enabled = false;
    i32 sound_option = 1; // options.ini [Options] Sound

  protected:
    // A manager with no device, enabled or not, for test doubles that make their own buffers.
    explicit cSoundManager(bool enable);

  private:
    void unlink(cSoundBuffer* buffer);
    static void delete_chain(cSoundBuffer* chain);
    bool m_owns_device = false;
};

extern cSoundManager* g_sound;

// Creates g_sound (null when the allocation fails).
void create_sound_manager(u32 rate, u32 bytes_per_sample, i32 option);
// The idle callback: g_sound's update.
void sound_update();
// Reads a WAV file into a buffer: its name, data size, platform buffer and samples.
bool load_wav(const char* path, cSoundBuffer* buffer);
// The same from the file's bytes already in memory.
bool load_wav_bytes(const char* name, const u8* bytes, size_t size, cSoundBuffer* buffer);
