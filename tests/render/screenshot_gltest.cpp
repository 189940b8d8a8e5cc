// Screenshots: the TGA file decoded back equals the presented frame, at both pixel formats; the
// numbering of unnamed screenshots.
#include "gl_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {
// Saves screenshots from a GL display and checks the files against the frame that was presented.
// The fixture moves the process into a temporary folder, because the tests name their files
// relative to the current directory. scene draws a picture that exercises the run-length coding,
// decode expands the saved file into rows from the top, and the test compares these with pixels
// read from the device. decode returns false on the first thing it does not expect, so a malformed
// file fails before the comparison.
struct Tga {
    int width = 0, height = 0, bpp = 0;
    std::vector<u8> pixels; // rows from the top, bpp / 8 bytes each
};

// A test-side decoder of type-10 files.
bool decode(const std::string& path, Tga* out) {
    std::ifstream f(path, std::ios::binary);
    std::vector<u8> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Type 10 is run-length-coded true colour. The origin bits in byte 17 must be clear, which
    // means rows stored from the bottom up.
    if (b.size() < 18 || b[2] != 10 || b[17] != 1) return false;
    out->width = b[12] | (b[13] << 8);
    out->height = b[14] | (b[15] << 8);
    out->bpp = b[16];
    int n = out->bpp / 8;
    std::vector<u8> bottom_up;
    // Packets are read from right behind the 18-byte header, which presumes that the file has no
    // image ID and no colour map.
    size_t at = 18;
    size_t want = size_t(out->width) * out->height * n;
    int in_row = 0;
    while (bottom_up.size() < want) {
        if (at >= b.size()) return false;
        u8 h = b[at++];
        // The low seven bits hold the count less one: 0x83 repeats the next pixel four times,
        // while 0x03 is followed by four separate pixels.
        int count = (h & 0x7f) + 1;
        if (in_row + count > out->width) return false; // packets never cross a row
        if (h & 0x80) {
            if (at + n > b.size()) return false;
            for (int i = 0; i < count; ++i)
                bottom_up.insert(bottom_up.end(), b.begin() + at, b.begin() + at + n);
            at += n;
        } else {
            if (at + size_t(n) * count > b.size()) return false;
            bottom_up.insert(bottom_up.end(), b.begin() + at, b.begin() + at + size_t(n) * count);
            at += size_t(n) * count;
        }
        in_row = (in_row + count) % out->width;
    }
    // Bytes left after the last pixel, such as a footer, count as a failure.
    if (at != b.size()) return false;
    size_t row = size_t(out->width) * n;
    // The bottom row comes first in the file, so stored row height - 1 - r becomes output row r.
    out->pixels.resize(want);
    for (int r = 0; r < out->height; ++r)
        std::copy_n(bottom_up.begin() + (out->height - 1 - r) * row, row, out->pixels.begin() + r * row);
    return true;
}

class ScreenshotTest : public GLDisplayTest {
  protected:
    void SetUp() override {
        GLDisplayTest::SetUp();
        m_old = std::filesystem::current_path();
        // The process id keeps test runs going on at the same time out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() / ("qv_shot_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override {
        // Steps out of the folder before it is removed.
        std::filesystem::current_path(m_old);
        std::filesystem::remove_all(m_dir);
    }
    // A scene with runs, single pixels and gradients.
    static void scene(cD3DDisplay& d) {
        // The three channels repeat after 5, 7 and 3 steps, so together only after 105, and no two
        // of the 40 rectangles share a colour.
        for (int i = 0; i < 40; ++i) {
            Rect r{i * 20, i * 7, i * 20 + 35, i * 7 + 50};
            Vector3 c{f32(i % 5) / 4.0f, f32(i % 7) / 6.0f, f32(i % 3) / 2.0f};
            d.fill_rect(&r, &c);
        }
        Vector3 white{1, 1, 1};
        // Short strokes, four pixels apart and one row higher each time, break up the long runs.
        for (int i = 0; i < 200; ++i) {
            Point a{i * 4, 599 - i}, b{i * 4 + 1, 599 - i};
            d.draw_line(&a, &b, &white);
        }
    }
    std::filesystem::path m_old, m_dir;
};
} // namespace

TEST_F(ScreenshotTest, DecodedFileEqualsThePresentedFrame) {
    for (u32 format : {PIXEL_FORMAT_32, PIXEL_FORMAT_16}) {
        SCOPED_TRACE(format);
        auto d = make(1024, 768, format);
        scene(*d);
        d->present();
        // Drawing after the present does not reach the screenshot.
        paint(*d, 1, 1, 1);
        ASSERT_TRUE(d->save_screenshot("shot.tga"));
        Tga t;
        ASSERT_TRUE(decode("shot.tga", &t));
        ASSERT_EQ(t.width, 1024);
        ASSERT_EQ(t.height, 768);
        ASSERT_EQ(t.bpp, format == PIXEL_FORMAT_32 ? 32 : 16);
        std::vector<u8> frame(1024 * 768 * 4);
        ASSERT_TRUE(d->device()->read_pixels(true, 0, 0, 1024, 768, frame.data()));
        size_t mismatches = 0;
        // Mismatches are counted and reported once, sparing up to 786432 separate failures.
        for (size_t i = 0; i < size_t(1024) * 768; ++i) {
            const u8* f = &frame[i * 4];
            if (format == PIXEL_FORMAT_32) {
                // The file stores blue first and read_pixels red first, hence the crossed indices.
                const u8* p = &t.pixels[i * 4];
                if (p[0] != f[2] || p[1] != f[1] || p[2] != f[0] || p[3] != 0xff) ++mismatches;
            } else {
                // A little-endian word with five bits each for red, green and blue, the top bit
                // clear. Dropping the low three bits of a frame channel gives its value here, so
                // 255 becomes 31.
                u16 w = u16(t.pixels[i * 2] | (t.pixels[i * 2 + 1] << 8));
                if ((w >> 10) != (f[0] >> 3) || ((w >> 5) & 31) != (f[1] >> 3) || (w & 31) != (f[2] >> 3) ||
                    (w & 0x8000))
                    ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0u);
        // Sampled pixels of the scene itself.
        const u8* top_left = &frame[0];
        EXPECT_EQ(top_left[0], 0);
        EXPECT_EQ(frame[1023 * 4], 0) << "the white paint came after the present";
    }
}

TEST_F(ScreenshotTest, UnnamedScreenshotsAreNumberedModulo100) {
    auto d = make(64, 48);
    d->present();
    // 101 consecutive numbers taken modulo 100 pass through each of 00 to 99 and reuse one, so the
    // checks hold whatever number the count starts from.
    for (int i = 1; i <= 101; ++i) ASSERT_TRUE(d->save_screenshot(nullptr));
    EXPECT_TRUE(std::filesystem::exists("Screen01.tga"));
    EXPECT_TRUE(std::filesystem::exists("Screen99.tga"));
    EXPECT_TRUE(std::filesystem::exists("Screen00.tga"));
    EXPECT_FALSE(std::filesystem::exists("Screen100.tga"));
    // A mode reported with the code 5 writes nothing.
    auto other = make(64, 48, PIXEL_FORMAT_OTHER);
    EXPECT_FALSE(other->save_screenshot("other.tga"));
    EXPECT_FALSE(std::filesystem::exists("other.tga"));
    // A file that cannot be created is reported.
    EXPECT_FALSE(d->save_screenshot("no/such/folder/x.tga"));
}
