// Headless screens: the dialog fixture's fake application, clock, recording display and test
// font (line 12, glyphs 6 x 10 with one row above and one column either side), run in a scratch
// data folder of the test's own, and a sound manager whose buffers play until stopped.
#pragma once

#include "engine/platform/files.h"
#include "engine/platform/muk_archive.h"
#include "engine/platform/sound_manager.h"
#include "gui/dialog_fixture.h"
#include "tools/formats/wav_writer.h"

#include <filesystem>
#include <string>

class cHeldSoundBuffer : public cSoundBuffer {
  public:
    void play() override {
        playing = true;
        flags &= ~SOUND_START_PENDING;
    }
    void stop() override { playing = false; }
    bool is_playing() override { return playing; }
    void rewind() override {}
    void set_volume(i32) override {}
    void set_pan(i32) override {}
    bool create(u32) override { return true; }
    bool fill(const u8*, u32) override { return true; }
    bool duplicate(cSoundBuffer*) override { return true; }
    bool playing = false;
};

class cHeldSoundManager : public cSoundManager {
  public:
    cHeldSoundManager() : cSoundManager(true) {}
    cSoundBuffer* create_buffer() override { return new cHeldSoundBuffer(); }
    // Names and flags of the buffers in the list, newest first.
    std::vector<std::pair<std::string, u32>> listed() const {
        std::vector<std::pair<std::string, u32>> out;
        for (cSoundBuffer* b = first; b; b = b->next) out.emplace_back(b->name, b->flags);
        return out;
    }
};

class ScreenTest : public DialogTest {
  protected:
    void SetUp() override {
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        close_all_archives();
        init_base_dirs(nullptr);
        old_sound = g_sound;
        g_sound = &sound;
    }
    void TearDown() override {
        sound.stop_all();
        g_sound = old_sound;
        close_all_archives();
        std::filesystem::current_path(old_dir);
        init_base_dirs(nullptr);
    }
    // A file of the scratch data folder.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir.path / name;
        std::filesystem::create_directories(p.parent_path());
        std::FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    void write_sound(const std::string& name) {
        std::vector<i16> s(64, 1000);
        cByteWriter w;
        write_wav(w, s.data(), s.size(), 2, 22050);
        std::filesystem::create_directories((dir.path / name).parent_path());
        ASSERT_TRUE(w.save(dir.file(name.c_str())));
    }
    // An entry of the archive the build made, copied into the scratch folder.
    void copy_data(const char* name) {
        const char* data = std::getenv("QV_DATA_DIR");
        ASSERT_NE(data, nullptr);
        std::filesystem::copy_file(std::filesystem::path(data) / name, dir.path / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::filesystem::path old_dir;
    cHeldSoundManager sound;
    cSoundManager* old_sound = nullptr;
};
