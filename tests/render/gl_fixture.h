// A GL display on a small hidden window for read-back tests: pixels sampled from the back
// buffer or the presented frame, textures made from pixels in memory.
#pragma once

#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/muk_archive.h"
#include "engine/render/d3d_display.h"
#include "engine/render/d3d_texture.h"
#include "engine/render/display_mode.h"
#include "engine/render/gl/gl_device.h"
#include "support/pixel_texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

using Rgba = std::array<int, 4>;

class GLDisplayTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        s_window = SDL_CreateWindow("gl test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(s_window, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        if (s_window) SDL_DestroyWindow(s_window);
        s_window = nullptr;
        SDL_Quit();
    }
    void SetUp() override {
        ASSERT_NE(s_window, nullptr);
        g_screen_width = 800;
        g_screen_height = 600;
    }

    // A display of the mode on the test window; drawn into a back buffer of the mode's size.
    std::unique_ptr<cD3DDisplay> make(u32 width = 800, u32 height = 600, u32 format = PIXEL_FORMAT_32) {
        m_mode.factory = create_d3d_display;
        m_mode.description = "test";
        m_mode.width = width;
        m_mode.height = height;
        m_mode.pixel_format = format;
        auto d = std::make_unique<cD3DDisplay>(&m_mode, s_window);
        EXPECT_TRUE(d->ok()) << d->why();
        return d;
    }

    static Rgba px(cD3DDisplay& d, int x, int y, bool presented = false) {
        u8 p[4] = {};
        EXPECT_TRUE(d.device()->read_pixels(presented, x, y, 1, 1, p)) << x << "," << y;
        return Rgba{p[0], p[1], p[2], p[3]};
    }

    // A texture from level 0 pixels of an entry format (one level unless told).
    static std::unique_ptr<cTexture> texture(cD3DDisplay& d, u32 format, u32 w, u32 h, std::vector<u8> pixels,
                                             u32 flags = 1, u32 levels = 1) {
        return pixel_texture(d, format, w, h, pixels, flags, levels);
    }

    // Fills the whole screen with a colour (blending off).
    static void paint(cD3DDisplay& d, f32 r, f32 g, f32 b) {
        Rect all{0, 0, g_screen_width, g_screen_height};
        Vector3 c{r, g, b};
        d.fill_rect(&all, &c);
    }

    static inline SDL_Window* s_window = nullptr;
    DisplayModeInfo m_mode;
};

// Expects each channel of a within tolerance of e.
#define EXPECT_RGB_NEAR(a, e, tol)                                                                           \
    do {                                                                                                     \
        Rgba a_ = (a), e_ = (e);                                                                             \
        for (int c_ = 0; c_ < 3; ++c_)                                                                       \
            EXPECT_NEAR(a_[c_], e_[c_], (tol)) << "channel " << c_ << " of " << #a;                          \
    } while (0)

// The same, run in the data folder as the build made it ($QV_DATA_DIR), with the base folders set
// and no archive open before or after: files looked up the way the game asks for them.
class GLDataDirTest : public GLDisplayTest {
  protected:
    void SetUp() override {
        GLDisplayTest::SetUp();
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(std::getenv("QV_DATA_DIR"));
        close_all_archives();
        init_base_dirs(nullptr);
    }
    void TearDown() override {
        close_all_archives();
        std::filesystem::current_path(m_old);
    }
    std::filesystem::path m_old;
};
