// The sound tool: recipe parsing and its errors, rendering (length, peak, pan, repeats, loops,
// speech), and the sounds it made for the data folder.
#include "engine/platform/wav.h"
#include "tools/soundgen/recipe.h"
#include "tools/soundgen/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// Takes recipe text through the parser and the renderer to 16-bit samples, then judges the result
// by its size, its peaks and single values. Samples are interleaved left and right, so a frame is
// two values and an expected size is twice the frame count. The helpers report a failed parse or
// render with the tool's own error text but still return what they have. The last test instead
// reads finished WAV files from the data folder.
Recipe parsed(const std::string& text) {
    Recipe r;
    std::string error;
    EXPECT_TRUE(parse_recipe(text, &r, &error)) << error;
    return r;
}

// The speaker is handed on to the renderer, so a test can swap espeak-ng for fake_speak and know
// the length of the speech exactly.
std::vector<i16> rendered(const std::string& text, SpeakFn speak = speak_espeak) {
    Recipe r = parsed(text);
    std::vector<i16> out;
    std::string error;
    EXPECT_TRUE(render_recipe(r, &out, &error, speak)) << error;
    return out;
}

// Channel 0 takes the even indices (left), 1 the odd ones (right), and a negative channel takes
// both. An empty buffer has peak 0.
i32 peak_of(const std::vector<i16>& s, int channel = -1) {
    i32 p = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (channel < 0 || static_cast<int>(i % 2) == channel)
            p = std::max(p, std::abs(static_cast<i32>(s[i])));
    }
    return p;
}

// Speech without espeak-ng: a 100 ms 300 Hz tone per call.
bool fake_speak(const Layer&, std::vector<f32>* out, std::string*) {
    out->clear();
    // One value per frame, not two: at 22050 Hz this is 2205 values, which the renderer spreads
    // over both channels.
    for (u32 i = 0; i < SOUND_RATE / 10; ++i)
        out->push_back(0.5f * std::sin(2 * 3.14159265 * 300 * i / SOUND_RATE));
    return true;
}
} // namespace

TEST(SoundRecipe, ParsesKeywordsLayersAndContinuationLines) {
    Recipe r = parsed("# comment\n"
                      "length 0.5   # seconds\n"
                      "peak -9\nseed 42\nfade 0.01 0.02\nloop 0.1\necho 0.05 -10 -12\n"
                      "layer tone sine 440..220 start 0.1 gain -3\n"
                      "    decay 0.05 lowpass 3000 q 2 partials 1 0.5 0.25\n"
                      "layer noise brown repeat 4 every 0.1 jitter 0.01 detune 2 spread 3 panspread 0.5\n"
                      "layer say \"Hello there, # not a comment\" voice en-gb speed 120 pitch 40\n");
    EXPECT_EQ(r.length, 0.5);
    EXPECT_EQ(r.peak, -9);
    EXPECT_EQ(r.seed, 42u);
    EXPECT_EQ(r.fade_out, 0.02);
    EXPECT_EQ(r.loop, 0.1);
    // The third number of the echo line is the mix; the first two are the delay and another level.
    EXPECT_EQ(r.echo_mix, -12);
    ASSERT_EQ(r.layers.size(), 3u);
    const Layer& t = r.layers[0];
    EXPECT_EQ(t.source, Source::TONE);
    EXPECT_EQ(t.freq.from, 440);
    EXPECT_EQ(t.freq.to, 220);
    EXPECT_EQ(t.decay, 0.05);
    EXPECT_EQ(t.lowpass.from, 3000);
    EXPECT_EQ(t.q, 2);
    EXPECT_EQ(t.partials, (std::vector<f64>{1, 0.5, 0.25}));
    EXPECT_EQ(r.layers[1].noise, Noise::BROWN);
    EXPECT_EQ(r.layers[1].repeat, 4);
    // A # inside quotes belongs to the text, while the one after "length 0.5" starts a comment.
    EXPECT_EQ(r.layers[2].text, "Hello there, # not a comment");
    EXPECT_EQ(r.layers[2].voice, "en-gb");
    EXPECT_EQ(r.layers[2].speed, 120);
}

TEST(SoundRecipe, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"length 1\n", "line 1: a recipe needs at least one layer"},
        {"length\nlayer noise white\n", "line 1: expected a number after length"},
        {"layer tone sine\n", "line 1: expected a frequency (or from..to) after the wave"},
        {"layer tone sine 0\n", "line 1: expected a frequency (or from..to) after the wave"},
        {"layer tone buzz 440\n", "line 1: tone needs a wave: sine, square, triangle or saw"},
        {"layer noise pink\n", "line 1: noise needs a colour: white or brown"},
        {"layer say hello\n", "line 1: say needs a \"quoted text\""},
        {"layer say \"open\n", "line 1: unterminated quote"},
        {"\n  gain 3\n", "line 2: an indented line continues a layer, but no layer came before"},
        {"layer noise white\n  wobble 3\n", "line 2: unknown layer option 'wobble'"},
        {"volume 3\nlayer noise white\n", "line 1: unknown keyword 'volume'"},
        {"peak -6 -3\nlayer noise white\n", "line 1: unexpected '-3'"},
        {"peak 3\nlayer noise white\n", "line 2: peak must be at or below 0 dBFS"},
        {"layer noise white\nlayer noise white repeat 0\n", "line 2: repeat must be 1 to 1000"},
        {"layer noise white pan 2\n", "line 1: pan must be -1 to 1"},
    };
    for (const Case& c : cases) {
        Recipe r;
        std::string error;
        EXPECT_FALSE(parse_recipe(c.text, &r, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(SoundRender, LengthPeakAndPan) {
    // A peak of -6 dBFS is 10^(-6/20) = 0.5012 of full scale, and 0.5012 times 32767 gives the
    // 16422 expected below.
    std::vector<i16> s = rendered("length 0.1\npeak -6\nlayer tone sine 1000 pan 0.5\n");
    EXPECT_EQ(s.size(), 2u * 2205);
    // -6 dBFS: half of full scale, within one step.
    EXPECT_NEAR(peak_of(s), 16422, 1);
    // The peak level is met by the louder channel after panning: at pan 0.5 the right reaches
    // 16422 and the left about 8211.
    EXPECT_EQ(peak_of(s, 1), peak_of(s));          // the right channel is the louder
    EXPECT_NEAR(peak_of(s, 0), peak_of(s) / 2, 2); // the left at half
    // Every layer ends with a fall: no click at the end.
    EXPECT_LT(std::abs(s[s.size() - 2]), 100);
}

TEST(SoundRender, LengthFromTheLastLayerAndRepeats) {
    // Without a length line the sound ends with its last copy. Copies start at 0, 0.1 and 0.2 s
    // and last 0.05 s, which makes 0.25 s, or 5513 frames after rounding 5512.5 up.
    std::vector<i16> s = rendered("layer tone sine 500 length 0.05 repeat 3 every 0.1\n");
    EXPECT_EQ(s.size(), 2u * static_cast<size_t>(std::lround(0.25 * SOUND_RATE)));
    // Silence between the copies.
    EXPECT_EQ(s[2 * static_cast<size_t>(0.075 * SOUND_RATE)], 0);
    // Frames 2205 to 3300 run from 0.1 s to just under 0.15 s, inside the second copy.
    EXPECT_NE(peak_of(std::vector<i16>(s.begin() + 2 * 2205, s.begin() + 2 * 3300)), 0);
}

TEST(SoundRender, SameRecipeSameSamples) {
    const char* text =
        "seed 9\nlayer noise white length 0.2 repeat 5 every 0.02 jitter 0.01 detune 3 panspread 1\n";
    EXPECT_EQ(rendered(text), rendered(text));
    std::string other = text;
    // Index 5 is the digit after "seed ", so only the seed changes, from 9 to 8.
    other.replace(5, 1, "8");
    EXPECT_NE(rendered(text), rendered(other));
}

TEST(SoundRender, LoopsJoinWithoutAStep) {
    // One second is 22050 frames and the 0.25 s crossfade takes 5513 of them, leaving 16537.
    std::vector<i16> s = rendered("length 1.0\nloop 0.25\npeak -6\nlayer noise brown lowpass 400\n");
    ASSERT_EQ(s.size(), 2u * (SOUND_RATE - std::lround(0.25 * SOUND_RATE))); // the crossfade is folded in
    i32 largest_step = 0;
    // Steps of 2 compare neighbouring frames of the left channel. The jump from the last frame
    // back to the first may be no larger than the largest jump found inside the sound.
    for (size_t i = 2; i < s.size(); i += 2) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 2]));
    EXPECT_LE(std::abs(s[0] - s[s.size() - 2]), largest_step);
    std::string error;
    // A loop of 0.6 s in a 1 s sound passes the parser, as parsed() expects, and is refused only
    // by the renderer.
    Recipe r = parsed("length 1.0\nloop 0.6\nlayer noise white\n");
    std::vector<i16> out;
    EXPECT_FALSE(render_recipe(r, &out, &error));
}

TEST(SoundRender, SpeechLayers) {
    std::vector<i16> s = rendered("layer say \"anything\" start 0.05\n", fake_speak);
    // The 0.05 s start rounds to 1103 frames and the tone adds 2205, so 3308 frames are expected.
    EXPECT_EQ(s.size(), 2u * (std::lround(0.05 * SOUND_RATE) + SOUND_RATE / 10));
    EXPECT_EQ(s[0], 0);
    // Through espeak-ng itself: a spoken word lasts some tenths of a second.
    std::vector<i16> real = rendered("layer say \"Bravo\" speed 130\n");
    // The bound is 8820 values, or 4410 frames, which is 0.2 s.
    EXPECT_GT(real.size(), 2u * SOUND_RATE / 5);
    // This recipe has no peak line, so 16422 shows that the default peak is -6 dBFS.
    EXPECT_NEAR(peak_of(real), 16422, 1);
}

TEST(SoundData, GeneratedSoundsAreGameReady) {
    const char* dir = std::getenv("QV_DATA_DIR");
    // There is no fallback folder, and building a std::string from a null pointer is undefined, so
    // the test stops here.
    ASSERT_NE(dir, nullptr);
    struct Case {
        const char* name;
        f64 max_seconds;
    } cases[] = {
        {"click", 0.06},  {"zq_close", 0.5}, {"zq_con", 1.0},
        {"zq_demo", 1.5}, {"zq_scen", 0.5},  {"start1", 1.5}, {"logo", 2.0}, {"monkey", 1.5},
    };
    for (const Case& c : cases) {
        std::string path = std::string(dir) + "/s/" + c.name + ".wav";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        std::stringstream buf;
        buf << in.rdbuf();
        std::string bytes = buf.str();
        WavInfo info;
        ASSERT_TRUE(parse_wav(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), &info)) << c.name;
        EXPECT_EQ(info.format_tag, 1) << c.name;
        EXPECT_EQ(info.channels, 2) << c.name;
        EXPECT_EQ(info.rate, 22050u) << c.name;
        EXPECT_EQ(info.bits, 16) << c.name;
        // A stereo frame of 16-bit samples takes 4 bytes, so dividing by 4 and then by 22050 gives
        // seconds. The 0.06 s limit of "click" allows 1323 frames, or 5292 bytes.
        EXPECT_EQ(info.data_size % 4, 0u) << c.name;
        EXPECT_LE(info.data_size / 4.0 / 22050, c.max_seconds) << c.name;
        std::vector<i16> s(info.data_size / 2);
        // Copying avoids reading i16 values in place at an offset that may not be aligned for
        // them.
        std::memcpy(s.data(), bytes.data() + info.data_offset, info.data_size);
        i32 p = peak_of(s);
        EXPECT_LE(p, 16422 + 1) << c.name; // never above -6 dBFS, never clipped
        EXPECT_GT(p, 8000) << c.name;      // and not lost in the noise either
    }
}
