// A clean game with no window for the tests of every library above the display: the fake
// application with scripted input as g_app, a fake clock whose sleeps advance it, the recording
// display as g_display, a sound manager with sound off, and a fresh temporary folder as the
// working and base directory (options.ini in it switches sound off). The logical screen is
// 800x600, as in the game.
//
// On teardown every library's globals go back to their start-up values: the platform's and the
// display's here, and those of the libraries above through add_headless_reset. A library's test
// support registers its reset once, e.g.
//     static const bool registered = (add_headless_reset([] { reset_world_globals(RESET_ALL); }), true);
// so that every later test starts from a clean game.
#pragma once

#include "support/fake_app.h"
#include "support/recording_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Adds a reset that every headless game runs on teardown, the last added first, before the
// display's and the platform's own. A function added twice runs once.
void add_headless_reset(void (*fn)());

class cHeadlessGame {
  public:
    explicit cHeadlessGame(i32 mode_width = 800, i32 mode_height = 600);
    ~cHeadlessGame();
    cHeadlessGame(const cHeadlessGame&) = delete;
    cHeadlessGame& operator=(const cHeadlessGame&) = delete;

    // The host path of a file in the temporary folder.
    std::string file(const char* name) const { return dir.file(name); }
    // Writes a file (host path relative to the folder), making its folders.
    void write(const std::string& rel, const std::string& bytes) const;

    TempDir dir;
    FakeClock clock;
    std::unique_ptr<cFakeApplication> app;
    std::unique_ptr<cRecordingDisplay> display;

  private:
    std::string m_old_dir;
};

// The GoogleTest fixture of one headless game per test.
class cHeadlessTest : public ::testing::Test {
  protected:
    cHeadlessGame game;
};
