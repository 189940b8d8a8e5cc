// Display modes: the list the device offers, the filter, the choice from options.ini and its
// write-back.
#include "engine/platform/application.h"
#include "support/fake_app.h"
#include "engine/platform/host/profile.h"
#include "engine/render/display.h"
#include "engine/render/display_mode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
// The {0, 0} pair ends the list and is not a size itself. The three sizes, each at 16 and 32 bits,
// give the six modes the tests below count on.
const DisplayModeSize GAME_FILTER[] = {{800, 600}, {1024, 768}, {1280, 1024}, {0, 0}};

class DisplayModes : public ::testing::Test {
  protected:
    // Each test starts from the same logical screen and filter, because the tests overwrite these
    // globals, and from an empty folder of its own.
    void SetUp() override {
        g_screen_width = 800;
        g_screen_height = 600;
        g_display_mode_filter = GAME_FILTER;
        // mkdtemp replaces the six X's in place, so it needs a writable buffer; tmpl holds the
        // real folder name only after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "qv_modes_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        m_ini = (m_dir / "options.ini").string();
    }
    void TearDown() override {
        // Tests point the filter at arrays on their own stack, so the pointer must not outlive the
        // test body.
        g_display_mode_filter = nullptr;
        // With an error_code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before the next call reads it.
    void write_ini(const std::string& text) { std::ofstream(m_ini) << text; }
    std::string key(const char* k) {
        char buf[300];
        profile_get_string("VidOptions", k, "<none>", buf, sizeof buf, m_ini.c_str());
        return buf;
    }
    std::filesystem::path m_dir;
    std::string m_ini;
};
} // namespace

TEST_F(DisplayModes, SixModesSixteenBitFirst) {
    g_display_mode_count = 0;
    enumerate_displays(add_display_mode);
    // Stops the test on a wrong count, since the loop below reads six entries.
    ASSERT_EQ(g_display_mode_count, 6);
    const u32 sizes[3][2] = {{800, 600}, {1024, 768}, {1280, 1024}};
    for (i32 i = 0; i < 6; ++i) {
        // i % 3 picks the size and i < 3 the depth: entry 4 is sizes[1], 1024 x 768, at 32 bits.
        EXPECT_EQ(g_display_modes[i].width, sizes[i % 3][0]);
        EXPECT_EQ(g_display_modes[i].height, sizes[i % 3][1]);
        EXPECT_EQ(g_display_modes[i].pixel_format, i < 3 ? PIXEL_FORMAT_16 : PIXEL_FORMAT_32);
        EXPECT_EQ(g_display_modes[i].fullscreen, 1);
        EXPECT_NE(g_display_modes[i].factory, nullptr);
    }
}

TEST_F(DisplayModes, FilterAndLogicalScreenNarrowTheList) {
    const DisplayModeSize only_big[] = {{1280, 1024}, {0, 0}};
    // A zero width is enough to end the list, whatever the height: 800 x 600 stands behind such a
    // pair and is never reached, so no mode is left.
    const DisplayModeSize nothing[] = {{0, 600}, {800, 600}, {0, 0}};
    const DisplayModeSize other_sizes[] = {{1152, 864}, {1600, 1200}, {0, 0}};
    struct Case {
        const char* name;
        const DisplayModeSize* filter;
        i32 logical_w, logical_h;
        // Each size counts twice, once per depth. A logical screen of 1024 x 768 drops 800 x 600
        // at both depths, 6 - 2 = 4; one of 1600 x 600 fits every height but no width, which
        // leaves 0.
        i32 count;
    } cases[] = {
        {"game filter", GAME_FILTER, 800, 600, 6},
        {"no filter", nullptr, 800, 600, 6},
        {"one size", only_big, 800, 600, 2},
        {"first pair zero", nothing, 800, 600, 0},
        {"sizes not offered", other_sizes, 800, 600, 0},
        {"logical 1024x768", GAME_FILTER, 1024, 768, 4},
        {"logical wider than every mode", GAME_FILTER, 1600, 600, 0},
    };
    for (const Case& c : cases) {
        g_display_mode_filter = c.filter;
        g_screen_width = c.logical_w;
        g_screen_height = c.logical_h;
        g_display_mode_count = 0;
        enumerate_displays(add_display_mode);
        EXPECT_EQ(g_display_mode_count, c.count) << c.name;
    }
}

TEST_F(DisplayModes, ChoiceFromOptions) {
    struct Case {
        const char* name;
        const char* ini; // null: no file
        // An index into the mode list: 0 to 2 are the 16-bit modes, 3 to 5 the 32-bit ones. Depth
        // in the file is the pixel format value, 2 or 4, so 1024 x 768 with Depth=4 is entry 4,
        // and Depth=16 matches nothing.
        i32 chosen;
        bool written;
    } cases[] = {
        {"no file", nullptr, 0, true},
        {"no section", "[Options]\nSound=1\n", 0, true},
        {"exact", "[VidOptions]\nName=OpenGL 3.3 display\nWidth=1024\nHeight=768\nDepth=4\n", 4, false},
        {"name in another case", "[VidOptions]\nName=opengl 3.3 DISPLAY\nWidth=1280\nHeight=1024\nDepth=2\n",
         2, false},
        {"depth as a bit count", "[VidOptions]\nName=OpenGL 3.3 display\nWidth=1024\nHeight=768\nDepth=16\n",
         0, true},
        {"another device", "[VidOptions]\nName=No Name\nWidth=800\nHeight=600\nDepth=2\n", 0, true},
        {"size no longer offered", "[VidOptions]\nName=OpenGL 3.3 display\nWidth=1152\nHeight=864\nDepth=4\n",
         0, true},
    };
    for (const Case& c : cases) {
        // An earlier case may have left a file behind, and a case with a null ini must find none.
        std::filesystem::remove(m_ini);
        if (c.ini) write_ini(c.ini);
        EXPECT_EQ(choose_display_mode(m_ini.c_str()), c.chosen) << c.name;
        // When nothing matches, entry 0 is taken and its values replace the ones in the file, so
        // the next start finds an exact match.
        if (c.written) {
            EXPECT_EQ(key("Name"), "OpenGL 3.3 display") << c.name;
            EXPECT_EQ(key("Width"), "800") << c.name;
            EXPECT_EQ(key("Height"), "600") << c.name;
            EXPECT_EQ(key("Depth"), "2") << c.name;
        } else {
            // A second call has to reach the same entry from the file as the first call left it.
            EXPECT_EQ(choose_display_mode(m_ini.c_str()), c.chosen) << c.name << ": unchanged file";
        }
    }
    // Other sections and keys survive the write-back.
    write_ini("[Options]\nSound=0\n[VidOptions]\nDepth=16\nExtra=5\n");
    // The section has no name or size, so the choice falls back to entry 0 and Depth turns from 16
    // into 2.
    EXPECT_EQ(choose_display_mode(m_ini.c_str()), 0);
    // The default 9 tells a kept Sound=0 from a lost key.
    EXPECT_EQ(profile_get_int("Options", "Sound", 9, m_ini.c_str()), 0);
    EXPECT_EQ(key("Extra"), "5");
    EXPECT_EQ(key("Depth"), "2");
}

TEST_F(DisplayModes, NoUsableModeIsReported) {
    const DisplayModeSize nothing[] = {{0, 0}};
    g_display_mode_filter = nothing;
    // An empty list gives -1, which cannot be mistaken for the fallback entry 0.
    EXPECT_EQ(choose_display_mode(m_ini.c_str()), -1);
}

TEST(DisplayModeFind, MatchesAllFourFields) {
    DisplayModeInfo modes[2];
    modes[0].description = "Dev";
    modes[0].width = 800;
    modes[0].height = 600;
    modes[0].pixel_format = 2;
    modes[1] = modes[0];
    modes[1].pixel_format = 4;
    // The two entries differ only in pixel format, so answer 1 shows that it is compared; "DEV"
    // shows that the name is matched without regard to case.
    EXPECT_EQ(find_display_mode(modes, 2, "DEV", 800, 600, 4), 1);
    EXPECT_EQ(find_display_mode(modes, 2, "Dev", 800, 600, 3), -1);
    EXPECT_EQ(find_display_mode(modes, 2, "Dev", 801, 600, 2), -1);
    EXPECT_EQ(find_display_mode(modes, 2, "Other", 800, 600, 2), -1);
}

// No usable mode, and a display that cannot be made, end the program with a message in the log
// instead of running on without a display.
TEST(DisplaySelectionDeathTest, UnusableDisplayEndsWithAMessage) {
    std::string dir =
        (std::filesystem::temp_directory_path() / ("qv_fatal_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    std::string log = dir + "/log.txt";
    struct Case {
        const char* name;
        bool no_modes;
        const char* message;
    } cases[] = {
        {"no usable mode", true, "Dump Exited: No usable display mode"},
        {"no GL display", false, "Dump Exited: The display could not be created"},
    };
    static const DisplayModeSize nothing[] = {{0, 0}};
    for (const Case& c : cases) {
        std::filesystem::remove(log);
        // The block runs in a child process, so its globals, environment and working directory do
        // not reach the later tests. Coming back from select_display leads to exit code 0, which
        // EXPECT_DEATH counts as a failure. The empty pattern accepts any error output, because
        // the message is looked for in the log file instead.
        EXPECT_DEATH(
            {
                cFakeApplication app(log.c_str());
                g_app = &app;
                g_screen_width = 800;
                g_screen_height = 600;
                g_display_mode_filter = c.no_modes ? nothing : nullptr;
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                if (chdir(dir.c_str()) != 0) std::abort();
                select_display();
                std::exit(0);
            },
            "")
            << c.name;
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.message), std::string::npos) << c.name << ": " << text;
    }
    std::filesystem::remove_all(dir);
}
