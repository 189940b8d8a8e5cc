// The sound buffers on the real mixer: first with no device (the test mixes by hand), then the
// whole path through SDL's disk audio driver, whose output file holds what the device played.
#include "engine/platform/dsound_buffer.h"
#include "engine/platform/host/audio_device.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/sound_manager.h"
#include "fake_app.h"
#include "tools/formats/wav_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The manager's own buffers over a mixer the test owns and drives.
class cMixerManager : public cSoundManager {
  public:
    // Switches sound on without asking for a device; the mixer comes from LocalMixer through
    // g_dsound.
    cMixerManager() : cSoundManager(true) {}
};

// Publishes its mixer as g_dsound for as long as it lives. Tests declare it before the manager, so
// the manager and its buffers are destroyed first, while the mixer still exists.
struct LocalMixer {
    cMixer mixer;
    LocalMixer() { g_dsound = &mixer; }
    ~LocalMixer() { g_dsound = nullptr; }
    // Returns interleaved stereo, two values for each frame, and moves every playing voice on by
    // that many frames.
    std::vector<i16> mix(u32 frames) {
        std::vector<i16> out(frames * 2);
        mixer.mix(out.data(), frames);
        return out;
    }
};

// Interleaved frames that are non-zero in both channels and differ between them.
std::vector<i16> ramp(u32 frames) {
    std::vector<i16> s;
    for (u32 i = 0; i < frames; ++i) {
        // The left channel fits an i16 up to i = 4538, where it is 32766. The longest ramp here
        // has 3000 frames and ends at 21993 on the left and -16995 on the right.
        s.push_back(static_cast<i16>(1000 + 7 * i));
        s.push_back(static_cast<i16>(-2000 - 5 * i));
    }
    return s;
}

std::string write_fixture(const TempDir& dir, const char* name, const std::vector<i16>& s) {
    cByteWriter w;
    // The size passed is the number of single samples, not of frames: 100 frames are 200 samples.
    write_wav(w, s.data(), s.size(), 2, 22050);
    std::string p = dir.file(name);
    EXPECT_TRUE(w.save(p));
    return p;
}

// The expected output for one sample, where a gain of 32768 is full level. Halves round away from
// zero: 1001 at gain 16384 is 500.5 and gives 501.
i32 scaled(i32 sample, i32 gain) {
    return static_cast<i32>(std::lround(sample * (gain / 32768.0)));
}
} // namespace

TEST(SoundDevice, WaveFormatOfTheGame) {
    set_wave_format(22050, 2);
    EXPECT_EQ(g_wave_format.format_tag, 1);
    EXPECT_EQ(g_wave_format.channels, 2);
    EXPECT_EQ(g_wave_format.samples_per_sec, 22050u);
    EXPECT_EQ(g_wave_format.bits_per_sample, 16);
    // Two channels of two bytes make a 4-byte frame, and 22050 frames a second make the 88200
    // bytes checked next.
    EXPECT_EQ(g_wave_format.block_align, 4);
    EXPECT_EQ(g_wave_format.avg_bytes_per_sec, 88200u);
    EXPECT_EQ(g_wave_format.extra_size, 0);
}

TEST(SoundDevice, BuffersWithoutAVoiceDoNothing) {
    cDSoundBuffer b; // no device at all
    EXPECT_FALSE(b.create(16));
    EXPECT_FALSE(b.fill(reinterpret_cast<const u8*>("abcd"), 4));
    b.flags = SOUND_START_PENDING;
    b.play();
    EXPECT_EQ(b.flags, SOUND_START_PENDING); // stays pending
    EXPECT_FALSE(b.is_playing());
    cDSoundBuffer d;
    // The source never got a voice, so there is nothing to share and the duplicate fails.
    EXPECT_FALSE(d.duplicate(&b));
}

TEST(SoundDevice, ManagerOverTheMixerPlaysMixesAndCleansUp) {
    TempDir dir;
    std::vector<i16> s = ramp(100);
    std::string a = write_fixture(dir, "a.wav", s);
    LocalMixer lm;
    cMixerManager m;
    cSoundBuffer* first = m.play(a.c_str(), 0, -600, 300);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->data_size, 400u); // exactly the WAV's data size
    // Leaves the first sound at frame 40, which the overlap check below counts on.
    std::vector<i16> out = lm.mix(40);
    MixerGains g = mixer_gains(-600, 300);
    for (int f = 0; f < 40; ++f) {
        ASSERT_EQ(out[2 * f], scaled(s[2 * f], g.left)) << f;
        ASSERT_EQ(out[2 * f + 1], scaled(s[2 * f + 1], g.right)) << f;
    }
    // A second play overlaps with its own position and level.
    cSoundBuffer* second = m.play(a.c_str(), 0, 0, 0);
    ASSERT_NE(second, first);
    // The second play is only pending until this update starts it; without it the mix below would
    // hold the first sound alone.
    m.update();
    EXPECT_EQ(lm.mixer.voice_count(), 2u);
    out = lm.mix(10);
    for (int f = 0; f < 10; ++f) {
        // The first sound goes on from frame 40 while the second starts at frame 0 at full level.
        // For f = 0 that is 1280 scaled by the left gain, plus 1000.
        EXPECT_EQ(out[2 * f], scaled(s[2 * (40 + f)], g.left) + s[2 * f]) << f;
    }
    // The first sound has 50 frames left and the second 90, so 100 frames outlast both.
    lm.mix(100); // both reach their ends
    m.update();
    EXPECT_EQ(m.first, first);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(lm.mixer.voice_count(), 1u);
    // The cached buffer had kept its voice while idle; stopping everything gives that one back
    // too.
    m.stop_all();
    EXPECT_EQ(lm.mixer.voice_count(), 0u);
}

TEST(SoundDevice, LoopingBufferKeepsPlaying) {
    TempDir dir;
    std::string a = write_fixture(dir, "loop.wav", ramp(10));
    LocalMixer lm;
    cMixerManager m;
    // SOUND_KEEP alone makes the buffer loop; SOUND_LOOP is not needed.
    cSoundBuffer* b = m.play_file(a.c_str(), SOUND_KEEP, 0, 0);
    ASSERT_NE(b, nullptr);
    // Ten mixes of 7 frames play 70 frames, seven whole passes over the 10-frame loop. As 7 does
    // not divide 10, the loop end falls inside some of the mixes.
    for (int i = 0; i < 10; ++i) {
        lm.mix(7);
        m.update();
    }
    EXPECT_TRUE(b->is_playing());
    EXPECT_EQ(m.first, b);
    std::vector<i16> out = lm.mix(10);
    EXPECT_EQ(out[0], 1000 + 7 * 0); // 77 frames played: the loop of 10 is back at its start
}

TEST(SoundDevice, DiskDriverPlaysTheFixtureSamples) {
    TempDir dir;
    std::string raw = dir.file("out.raw");
    // SDL reads these variables when audio is opened, so they must be set before the manager is
    // made.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    const u32 frames = 3000;
    std::vector<i16> s = ramp(frames);
    std::string wav = write_fixture(dir, "fixture.wav", s);
    {
        // The manager lives in a block of its own so that the device is closed and its output
        // complete before the file is read.
        cSoundManager m(22050, 2, 1);
        ASSERT_TRUE(m.enabled) << "the disk audio driver did not open";
        ASSERT_NE(g_dsound, nullptr);
        cSoundBuffer* b = m.play_file(wav.c_str(), 0, -600, -300);
        ASSERT_NE(b, nullptr);
        // Poll as the game's idle callback does, until the sound has ended and gone.
        for (int i = 0; i < 20000 && m.first; ++i) {
            // The loop gives up after 20000 polls of at least a millisecond each, so a stuck sound
            // fails the check below and does not hang the test.
            m.update();
            host_sleep_ms(1);
        }
        EXPECT_EQ(m.first, nullptr);
        EXPECT_TRUE(m.shutdown());
        EXPECT_EQ(g_dsound, nullptr);
        EXPECT_FALSE(host_audio_is_open());
    }
    unsetenv("SDL_AUDIODRIVER");
    std::string bytes = read_text(raw);
    // Two bytes for each sample; an odd last byte would be dropped.
    std::vector<i16> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    size_t start = 0;
    while (start < out.size() && out[start] == 0) ++start;
    // If the first non-zero value sits in the right channel, this steps back to the left one:
    // index 1001 becomes 1000.
    start -= start % 2; // the first non-silent frame
    // The extra two values are the silent frame read at the end, so this check covers every index
    // used below.
    ASSERT_GE(out.size(), start + frames * 2 + 2) << "the device played too little";
    MixerGains g = mixer_gains(-600, -300);
    int worst = 0;
    for (u32 f = 0; f < frames; ++f) {
        worst = std::max(worst, std::abs(out[start + 2 * f] - scaled(s[2 * f], g.left)));
        worst = std::max(worst, std::abs(out[start + 2 * f + 1] - scaled(s[2 * f + 1], g.right)));
    }
    // One step of difference is allowed for rounding on the way through the device.
    EXPECT_LE(worst, 1);
    // Silence after the sound.
    EXPECT_EQ(out[start + 2 * frames], 0);
    EXPECT_EQ(out[start + 2 * frames + 1], 0);
}

TEST(SoundDevice, WithoutAnAudioDeviceTheManagerIsSilent) {
    // SDL has no driver of this name, so opening audio fails even on a machine with a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        cSoundManager m(22050, 2, 1);
        EXPECT_FALSE(m.enabled);
        EXPECT_EQ(g_dsound, nullptr);
        EXPECT_EQ(m.play("s\\click.wav", 0, 0, 0), nullptr);
        EXPECT_FALSE(m.shutdown());
    }
    unsetenv("SDL_AUDIODRIVER");
}

namespace {
// Runs the test in a folder of its own, as the game runs in its base directory.
struct InFolder {
    // Members are initialised before the constructor body runs, so this holds the folder from
    // before the change.
    std::filesystem::path old = std::filesystem::current_path();
    explicit InFolder(const std::filesystem::path& p) { std::filesystem::current_path(p); }
    ~InFolder() { std::filesystem::current_path(old); }
};
} // namespace

TEST(SoundDevice, OptionsFileSwitchesSoundAndItsIdleCallback) {
    // Sound stays on without a file or without the key. Section and key match in any case, and
    // spaces around the equals sign do not matter.
    struct Case {
        const char* options; // null: no options.ini
        bool on;
    } cases[] = {
        {nullptr, true},
        {"[Options]\nSound=1\n", true},
        {"[Options]\nSound = 0\n", false},
        {"[options]\nsound=0\nAutosave=1\n", false},
        {"[Sound]\nWav=9000\n", true},
    };
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const Case& c : cases) {
        TempDir dir;
        // Declared after the temporary folder, so the old working directory is back before that
        // folder is removed.
        InFolder here(dir.path);
        if (c.options) {
            std::FILE* f = std::fopen("options.ini", "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(c.options, f);
            std::fclose(f);
        }
        cFakeApplication app(dir.file("log.txt").c_str());
        // The application must be in place before the manager is made, because the manager
        // registers its idle callback there.
        g_app = &app;
        {
            cSoundManager m(22050, 2, 1);
            EXPECT_EQ(m.enabled, c.on) << (c.options ? c.options : "none");
            EXPECT_EQ(m.sound_option, c.on ? 1 : 0);
            EXPECT_EQ(g_dsound != nullptr, c.on);
            EXPECT_EQ(app.idle_callback_count, c.on ? 1u : 0u);
            if (c.on) {
                EXPECT_EQ(app.idle_callbacks[0], &sound_update);
            }
        }
        // Cleared only after the manager's block has ended and before the fake application goes
        // out of scope.
        g_app = nullptr;
    }
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundDevice, GamePathsWithBackslashesAndAnyCase) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "s");
    write_fixture(dir, "s/click.wav", ramp(4));
    std::string game_path = dir.path.string() + "\\S\\Click.WAV";
    // The temporary folder's own slashes are turned too, so the whole path has the game's form.
    for (char& ch : game_path) {
        if (ch == '/') ch = '\\';
    }
    LocalMixer lm;
    cMixerManager m;
    cSoundBuffer* b = m.play(game_path.c_str(), 0, 0, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->data_size, 16u);
    // The buffer keeps the name as it was asked for, not the path found on disk.
    EXPECT_EQ(b->name, game_path);
}
