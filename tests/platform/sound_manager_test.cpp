// The sound manager's list logic over a fake buffer: the cache, duplicates, stop classes, the
// done callback, failed loads and duplicates, and the per-play flags of cached buffers.
#include "engine/platform/sound_manager.h"
#include "engine/platform/files.h"
#include "fake_app.h"
#include "temp_dir.h"
#include "tools/formats/wav_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {
// Counts and failure switches shared by all fake buffers. They live outside the buffers so that a
// deletion can still be counted once the buffer is gone.
struct FakeStats {
    int created = 0, filled = 0, duplicated = 0, deleted = 0;
    bool fail_create = false, fail_duplicate = false;
    u32 last_fill_bytes = 0;
};
FakeStats g_stats;

// A buffer whose playing state the test controls: it plays until the test finishes it.
class cFakeSoundBuffer : public cSoundBuffer {
  public:
    ~cFakeSoundBuffer() override { ++g_stats.deleted; }
    // Does nothing without a platform buffer, so a pending start stays pending. Looping is taken
    // from the flags at this moment, which lets a test see the flags of one particular play.
    void play() override {
        if (!platform) return;
        playing = true;
        looping = (flags & (SOUND_LOOP | SOUND_KEEP)) != 0;
        ++plays;
        flags &= ~SOUND_START_PENDING;
    }
    void stop() override { playing = false; }
    bool is_playing() override { return playing; }
    void rewind() override { ++rewinds; }
    void set_volume(i32 v) override { applied_volume = v; }
    void set_pan(i32 p) override { applied_pan = p; }
    bool create(u32 bytes) override {
        if (g_stats.fail_create) return false;
        platform = true;
        size = bytes;
        return true;
    }
    // Only the number of bytes is kept, not the samples; the number of fills shows how often a
    // file was really loaded.
    bool fill(const u8*, u32 bytes) override {
        if (!platform) return false;
        ++g_stats.filled;
        g_stats.last_fill_bytes = bytes;
        return true;
    }
    bool duplicate(cSoundBuffer* source) override {
        if (g_stats.fail_duplicate) return false;
        ++g_stats.duplicated;
        platform = true;
        // The cast holds because the fake manager creates no other kind of buffer.
        shares = static_cast<cFakeSoundBuffer*>(source);
        return true;
    }
    // Ends the sound as if it had run out, without the manager having asked for a stop.
    void finish() { playing = false; }

    bool platform = false, playing = false, looping = false;
    int plays = 0, rewinds = 0;
    // Start at 1 so that an applied value of 0 can be told from one never applied.
    i32 applied_volume = 1, applied_pan = 1;
    u32 size = 0;
    cFakeSoundBuffer* shares = nullptr;
};

class cFakeSoundManager : public cSoundManager {
  public:
    explicit cFakeSoundManager(bool on = true) : cSoundManager(on) {}
    // The manager takes over the new buffer and deletes it; comparing created with deleted shows
    // whether one was left behind.
    cSoundBuffer* create_buffer() override {
        ++g_stats.created;
        return new cFakeSoundBuffer();
    }
};

cFakeSoundBuffer* fake(cSoundBuffer* b) {
    return static_cast<cFakeSoundBuffer*>(b);
}

// Returns the list from its head and checks every back link on the way. The checks are EXPECT ones
// because gtest's fatal ASSERT can only be used in functions that return void.
std::vector<cSoundBuffer*> list_of(cSoundManager& m) {
    std::vector<cSoundBuffer*> out;
    for (cSoundBuffer* b = m.first; b; b = b->next) {
        if (b->next) {
            EXPECT_EQ(b->next->prev, b);
        }
        out.push_back(b);
    }
    if (m.first) {
        EXPECT_EQ(m.first->prev, nullptr);
    }
    return out;
}

struct DoneCall {
    cDialog* dialog;
    u32 message;
    intptr_t p1, p2;
};
std::vector<DoneCall> g_done;
// The manager passes the buffer's address in p2. By the time a test looks at it the buffer may be
// gone, so it is compared as a number and never followed.
bool record_done(cDialog* d, u32 msg, intptr_t p1, intptr_t p2) {
    g_done.push_back({d, msg, p1, p2});
    return true;
}

class SoundManagerTest : public ::testing::Test {
  protected:
    // The counters are global and would otherwise carry over from the test before. The 64 values
    // are 32 stereo frames, or 128 bytes; the four files differ only in name.
    void SetUp() override {
        g_stats = {};
        g_done.clear();
        std::vector<i16> s(64, 1000);
        cByteWriter w;
        write_wav(w, s.data(), s.size(), 2, 22050);
        for (const char* n : {"a.wav", "b.wav", "c.wav", "d.wav"}) ASSERT_TRUE(w.save(dir.file(n)));
    }
    std::string path(const char* n) { return dir.file(n); }
    TempDir dir;
};
} // namespace

TEST_F(SoundManagerTest, SecondPlayWhilePlayingIsADuplicateOfTheCachedBuffer) {
    cFakeSoundManager m;
    // The first play of a name loads the file, caches the buffer and starts it at once, unlike the
    // duplicate below.
    cSoundBuffer* first = m.play(path("a.wav").c_str(), 0, -500, 100);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->flags & SOUND_CACHED);
    EXPECT_TRUE(fake(first)->playing);
    EXPECT_EQ(fake(first)->applied_volume, -500);
    EXPECT_EQ(fake(first)->applied_pan, 100);
    EXPECT_EQ(first->volume, -500);
    EXPECT_EQ(first->data_size, 128u); // 64 samples

    cSoundBuffer* second = m.play(path("a.wav").c_str(), 0, -700, -200);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(g_stats.filled, 1); // loaded once
    EXPECT_EQ(g_stats.duplicated, 1);
    EXPECT_EQ(fake(second)->shares, first);
    EXPECT_FALSE(second->flags & SOUND_CACHED);
    EXPECT_TRUE(second->flags & SOUND_START_PENDING); // starts at the next update
    EXPECT_EQ(second->name, first->name);
    EXPECT_EQ(second->data_size, first->data_size);
    EXPECT_EQ(fake(second)->applied_volume, -700);
    // New buffers go in at the head, so the latest play comes first.
    EXPECT_EQ(list_of(m), (std::vector<cSoundBuffer*>{second, first}));
    m.update();
    EXPECT_TRUE(fake(second)->playing);

    // Both finish: the duplicate goes, the cached buffer stays, rewound.
    fake(first)->finish();
    fake(second)->finish();
    // Compared as a difference, since earlier steps may have rewound the buffer already.
    int rewinds = fake(first)->rewinds;
    m.update();
    EXPECT_EQ(list_of(m), (std::vector<cSoundBuffer*>{first}));
    EXPECT_EQ(g_stats.deleted, 1);
    EXPECT_EQ(fake(first)->rewinds, rewinds + 1);
    // No second cached buffer is ever made for the name.
    m.play(path("a.wav").c_str(), 0, 0, 0);
    // The buffer was idle, so this play used it again and needed no duplicate.
    EXPECT_EQ(list_of(m).size(), 1u);
    EXPECT_EQ(g_stats.filled, 1);
}

TEST_F(SoundManagerTest, FinishedCachedSoundRestartsTheSameBuffer) {
    cFakeSoundManager m;
    cSoundBuffer* b = m.play(path("a.wav").c_str(), 0, 0, 0);
    // The buffer has to be idle first; while it was still playing, the next play would make a
    // duplicate.
    fake(b)->finish();
    m.update();
    int rewinds = fake(b)->rewinds;
    // The cache compares names without regard to case.
    std::string upper = path("a.wav");
    // Replaces only the last five characters, the file name, and leaves the folder as it is.
    upper.replace(upper.size() - 5, 5, "A.WAV");
    EXPECT_EQ(m.find_cached(upper.c_str()), b);
    cSoundBuffer* again = m.play(upper.c_str(), 0, -300, 50);
    EXPECT_EQ(again, b);
    EXPECT_EQ(fake(b)->plays, 2);
    EXPECT_GT(fake(b)->rewinds, rewinds);
    EXPECT_TRUE(fake(b)->playing);
    EXPECT_EQ(fake(b)->applied_volume, -300);
    EXPECT_EQ(fake(b)->applied_pan, 50);
    EXPECT_EQ(g_stats.created, 1);
}

TEST_F(SoundManagerTest, StopAllSparesKeepSoundsAndKeepsStoppedCachedOnes) {
    cFakeSoundManager m;
    cSoundBuffer* cached = m.play(path("a.wav").c_str(), 0, 0, 0);
    // Loaded with play_file, so it is not cached: a stop deletes it and runs its done callback,
    // while the cached sound is only silenced.
    cSoundBuffer* plain = m.play_file(path("b.wav").c_str(), 0, 0, 0, record_done);
    cSoundBuffer* keep = m.play_file(path("c.wav").c_str(), SOUND_KEEP, 0, 0);
    EXPECT_TRUE(fake(keep)->looping);
    // The flag stops the others before this sound starts; it does not stop the new sound itself.
    cSoundBuffer* all = m.play(path("d.wav").c_str(), SOUND_STOP_ALL, 0, 0);
    EXPECT_EQ(list_of(m), (std::vector<cSoundBuffer*>{all, keep, cached}));
    EXPECT_FALSE(fake(cached)->playing);
    EXPECT_TRUE(fake(keep)->playing);
    EXPECT_TRUE(fake(all)->playing);
    // The one call belongs to the deleted buffer. The stopped cached one and the spared looping
    // one had no callback to run.
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0].p2, reinterpret_cast<intptr_t>(plain));
}

TEST_F(SoundManagerTest, StopSameStopsOnlyItsClass) {
    cFakeSoundManager m;
    cSoundBuffer* same = m.play_file(path("a.wav").c_str(), SOUND_STOP_SAME, 0, 0);
    cSoundBuffer* other = m.play_file(path("b.wav").c_str(), 0, 0, 0);
    // SOUND_KEEP outweighs membership of the class, so this one must survive the next
    // SOUND_STOP_SAME play.
    cSoundBuffer* kept = m.play_file(path("c.wav").c_str(), SOUND_STOP_SAME | SOUND_KEEP, 0, 0);
    cSoundBuffer* next = m.play_file(path("d.wav").c_str(), SOUND_STOP_SAME, 0, 0);
    EXPECT_EQ(list_of(m), (std::vector<cSoundBuffer*>{next, kept, other}));
    EXPECT_TRUE(fake(other)->playing);
    EXPECT_TRUE(fake(kept)->playing);
    EXPECT_TRUE(next->flags & SOUND_STOP_SAME); // the new sound belongs to the class
    (void)same;
    // Other classes stop nothing.
    m.stop_class(0x4);
    m.stop_class(0);
    EXPECT_EQ(list_of(m).size(), 3u);
}

TEST_F(SoundManagerTest, LoopingSoundsAreNeverDeletedByUpdate) {
    cFakeSoundManager m;
    cSoundBuffer* loop = m.play_file(path("a.wav").c_str(), SOUND_LOOP, 0, 0);
    EXPECT_TRUE(fake(loop)->looping);
    // Nothing calls finish on the fake, so it reports playing at every update, as a looping sound
    // does.
    for (int i = 0; i < 5; ++i) m.update();
    EXPECT_EQ(list_of(m), (std::vector<cSoundBuffer*>{loop}));
}

TEST_F(SoundManagerTest, DoneCallbackRunsExactlyOnceWhateverDeletesTheBuffer) {
    enum How { FINISH, STOP_CLASS, STOP_ALL, REMOVE };
    // Each way of ending gets a fresh manager and an empty record, so a call left over from one
    // cannot count for the next.
    for (How how : {FINISH, STOP_CLASS, STOP_ALL, REMOVE}) {
        g_done.clear();
        cFakeSoundManager m;
        cSoundBuffer* b = m.play_file(path("a.wav").c_str(), 0, 0, 0, record_done);
        ASSERT_NE(b, nullptr);
        // An update while the sound still plays must not run the callback.
        m.update();
        EXPECT_TRUE(g_done.empty()) << how;
        switch (how) {
            case FINISH:
                fake(b)->finish();
                m.update();
                break;
            case STOP_CLASS:
                // The buffer was played with flags 0, and this class still reaches it.
                m.stop_class(SOUND_STOP_ALL);
                break;
            case STOP_ALL:
                m.stop_all();
                break;
            case REMOVE:
                EXPECT_EQ(m.remove_buffer(b), nullptr);
                break;
        }
        // More updates and stops after the deletion must not run the callback a second time.
        m.update();
        m.stop_all();
        ASSERT_EQ(g_done.size(), 1u) << how;
        EXPECT_EQ(g_done[0].dialog, nullptr);
        EXPECT_EQ(g_done[0].message, 0u);
        EXPECT_EQ(g_done[0].p1, 0);
        EXPECT_EQ(g_done[0].p2, reinterpret_cast<intptr_t>(b));
        EXPECT_EQ(m.first, nullptr);
    }
}

namespace {
// The callback is a plain function and is handed no manager, so it finds the manager and the path
// in these globals.
cSoundManager* g_reentrant = nullptr;
std::string g_reentrant_path;
int g_reentrant_calls = 0;
// A callback that plays and stops sounds while the manager is deleting buffers.
bool play_from_callback(cDialog*, u32, intptr_t, intptr_t) {
    ++g_reentrant_calls;
    // Runs while the manager is inside its own update or stop. It may delete buffers that the
    // outer walk has not reached yet, and the update after it nests another walk.
    g_reentrant->play(g_reentrant_path.c_str(), SOUND_STOP_ALL, 0, 0);
    g_reentrant->update();
    return true;
}
} // namespace

TEST_F(SoundManagerTest, DoneCallbackMayPlayAndStopSounds) {
    cFakeSoundManager m;
    // Set before anything is played, because a callback uses it without a null check.
    g_reentrant = &m;
    g_reentrant_path = path("d.wav");
    g_reentrant_calls = 0;
    cSoundBuffer* a = m.play_file(path("a.wav").c_str(), 0, 0, 0, play_from_callback);
    cSoundBuffer* b = m.play_file(path("b.wav").c_str(), 0, 0, 0, play_from_callback);
    cSoundBuffer* c = m.play_file(path("c.wav").c_str(), 0, 0, 0);
    fake(a)->finish();
    fake(b)->finish();
    m.update(); // a and b end; their callbacks stop c and restart d
    // Each of the two buffers reports once, even when a callback's own stop removes the other one.
    EXPECT_EQ(g_reentrant_calls, 2);
    std::vector<cSoundBuffer*> left = list_of(m);
    // Both callbacks played the same path, and what remains is one cached buffer, with no
    // duplicate beside it.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->flags & SOUND_CACHED, SOUND_CACHED);
    (void)c;
    m.stop_all();
}

TEST_F(SoundManagerTest, SoundOffPlaysNothing) {
    cFakeSoundManager m(false);
    EXPECT_EQ(m.play(path("a.wav").c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(m.play_file(path("a.wav").c_str(), 0, 0, 0, record_done), nullptr);
    m.update();
    m.stop_class(SOUND_STOP_ALL);
    // With sound off the manager turns the play away before it creates a buffer, so there is
    // nothing to clean up.
    EXPECT_EQ(g_stats.created, 0);
    EXPECT_EQ(m.first, nullptr);
    EXPECT_TRUE(g_done.empty());
}

TEST_F(SoundManagerTest, UnloadableFilesAreNotPlayed) {
    cByteWriter junk;
    // The length is passed because the text contains zero bytes: 4 for RIFF, 4 zeros, 4 for the
    // form type and 8 of filler make 20. The form type is not WAVE, so the loader must refuse it.
    junk.bytes("RIFF\0\0\0\0AVI junkjunk", 20);
    ASSERT_TRUE(junk.save(path("junk.wav")));
    cFakeSoundManager m;
    EXPECT_EQ(m.play(path("missing.wav").c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(m.play_file(path("junk.wav").c_str(), 0, 0, 0, record_done), nullptr);
    g_stats.fail_create = true; // no platform buffer: the fill fails
    EXPECT_EQ(m.play_file(path("a.wav").c_str(), 0, 0, 0, record_done), nullptr);
    EXPECT_EQ(m.first, nullptr);
    // Each failed load deletes the buffer it had created.
    EXPECT_EQ(g_stats.deleted, g_stats.created);
    // A sound that never started does not report that it is done.
    EXPECT_TRUE(g_done.empty());
}

TEST_F(SoundManagerTest, ShortFileGetsOnlyTheSamplesItHolds) {
    cByteWriter w;
    std::vector<i16> s(4, 7);
    write_wav(w, s.data(), s.size(), 2, 22050);
    // Offset 40 holds the data size in a plain 44-byte WAV header. The file really has 4 samples,
    // or 8 bytes, and the buffer must be sized by those.
    w.patch_u32(40, 100000); // the data chunk claims far more than the file holds
    ASSERT_TRUE(w.save(path("short.wav")));
    cFakeSoundManager m;
    cSoundBuffer* b = m.play_file(path("short.wav").c_str(), 0, 0, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->data_size, 8u);
    EXPECT_EQ(fake(b)->size, 8u);
    EXPECT_EQ(g_stats.last_fill_bytes, 8u);
}

TEST_F(SoundManagerTest, FailedDuplicateDoesNotStayInTheList) {
    cFakeSoundManager m;
    cSoundBuffer* cached = m.play(path("a.wav").c_str(), 0, 0, 0);
    // Set only after the first play. That sound is still playing, so the second play needs a
    // duplicate and meets the failure.
    g_stats.fail_duplicate = true;
    EXPECT_EQ(m.play(path("a.wav").c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(list_of(m), (std::vector<cSoundBuffer*>{cached}));
    EXPECT_EQ(g_stats.deleted, 1);
}

TEST_F(SoundManagerTest, EachPlayOfACachedSoundChoosesItsOwnFlags) {
    cFakeSoundManager m;
    cSoundBuffer* b = m.play(path("a.wav").c_str(), SOUND_LOOP | SOUND_STOP_SAME, 0, 0);
    EXPECT_TRUE(fake(b)->looping);
    // Stops the cached buffer but leaves it in the cache, so the next play gets the same one back.
    m.stop_class(SOUND_STOP_SAME);
    EXPECT_FALSE(fake(b)->playing);
    EXPECT_EQ(m.play(path("a.wav").c_str(), 0, 0, 0), b);
    EXPECT_FALSE(fake(b)->looping);
    // Looks only at the per-play flags and the cached mark: the earlier loop and stop flags are
    // gone and the mark has stayed.
    EXPECT_EQ(b->flags & (SOUND_PER_PLAY_FLAGS | SOUND_CACHED), SOUND_CACHED);
    // A duplicate takes this play's flags too, never the cached buffer's.
    b->flags |= SOUND_KEEP;
    cSoundBuffer* dup = m.play(path("a.wav").c_str(), SOUND_STOP_SAME, 0, 0);
    ASSERT_NE(dup, b);
    // The duplicate has neither the SOUND_KEEP just set on its source nor the cached mark.
    EXPECT_EQ(dup->flags & (SOUND_PER_PLAY_FLAGS | SOUND_CACHED), SOUND_STOP_SAME);
}

// The options file is found whatever the case of its name, as the display finds it: sound off
// there is sound off for the manager too (and no audio device is opened).
class SoundOptionsTest : public TempDirTest {};

TEST_F(SoundOptionsTest, SoundOffIsReadFromTheOptionsFileInAnyCase) {
    for (const char* name : {"options.ini", "Options.INI", "OPTIONS.ini"}) {
        SCOPED_TRACE(name);
        // Each pass puts a differently spelled file into the same folder, so a listing remembered
        // from the pass before would be out of date.
        host_forget_listings();
        write(name, "[Options]\nSound=0\n");
        // The path carries the spelling found on disk, not a fixed one.
        EXPECT_EQ(options_ini_path(), (m_root / name).string());
        cSoundManager m(22050, 2, 0);
        EXPECT_EQ(m.sound_option, 0);
        EXPECT_FALSE(m.enabled);
        // Removed so that the next pass finds only its own spelling.
        std::filesystem::remove(m_root / name);
    }
}
