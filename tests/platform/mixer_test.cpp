// The software mixer, driven directly without an audio device: gain and pan laws, the mix,
// saturation, looping and duplicates that play over the same samples independently.
#include "engine/platform/host/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// A voice holding the given interleaved frames.
MixerVoiceId voice_of(cMixer& m, const std::vector<i16>& samples) {
    MixerVoiceId id = m.create_voice(static_cast<u32>(samples.size() * 2));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(m.write_samples(id, 0, samples.data(), static_cast<u32>(samples.size() * 2)),
              samples.size() * 2);
    return id;
}

std::vector<i16> mix(cMixer& m, u32 frames) {
    std::vector<i16> out(frames * 2, 1234); // the mix must overwrite everything
    m.mix(out.data(), frames);
    return out;
}

i32 expected(i32 sample, i32 gain) {
    return static_cast<i32>(std::lround(sample * (gain / 32768.0)));
}
} // namespace

TEST(MixerGain, HundredthsOfADecibel) {
    struct Case {
        i32 attenuation;
        i32 gain;
    } cases[] = {
        {0, 32768},    {500, 32768},  // no gain above full volume
        {-600, 16423}, {-2000, 3277}, // 10^(-600/2000) and a factor of ten
        {-4000, 328},  {-9999, 0},    // 1e-5 of full scale rounds to nothing
        {-10000, 0},   {-30000, 0},   // silence, and below it
    };
    for (const Case& c : cases) EXPECT_EQ(mixer_gain_q15(c.attenuation), c.gain) << c.attenuation;
}

TEST(MixerGain, PanAttenuatesTheOppositeChannel) {
    struct Case {
        i32 volume, pan, left, right;
    } cases[] = {
        {0, 0, 32768, 32768},    {0, 10000, 0, 32768},     {0, -10000, 32768, 0},     {0, 2000, 3277, 32768},
        {0, -2000, 32768, 3277}, {-600, 600, 8231, 16423}, {-600, -600, 16423, 8231}, {-9000, 2000, 0, 1},
        {0, 20000, 0, 32768},    {-20000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        MixerGains g = mixer_gains(c.volume, c.pan);
        EXPECT_EQ(g.left, c.left) << c.volume << " " << c.pan;
        EXPECT_EQ(g.right, c.right) << c.volume << " " << c.pan;
    }
}

TEST(Mixer, SilenceWithoutPlayingVoices) {
    cMixer m;
    EXPECT_EQ(mix(m, 4), std::vector<i16>(8, 0));
    MixerVoiceId id = voice_of(m, {100, 200, 300, 400});
    EXPECT_FALSE(m.is_playing(id));
    EXPECT_EQ(mix(m, 4), std::vector<i16>(8, 0));
}

TEST(Mixer, OneVoiceAtVolumeAndPan) {
    cMixer m;
    std::vector<i16> s = {1000, -1000, 32767, -32768, 12345, -321};
    MixerVoiceId id = voice_of(m, s);
    m.set_volume(id, -600);
    m.set_pan(id, 300);
    m.play(id, false);
    std::vector<i16> out = mix(m, 4);
    MixerGains g = mixer_gains(-600, 300);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(out[2 * f], expected(s[2 * f], g.left)) << f;
        EXPECT_EQ(out[2 * f + 1], expected(s[2 * f + 1], g.right)) << f;
    }
    EXPECT_EQ(out[6], 0);
    EXPECT_EQ(out[7], 0);
    // Played to its end: stopped and back at the start.
    EXPECT_FALSE(m.is_playing(id));
    EXPECT_EQ(m.position(id), 0u);
}

TEST(Mixer, FullVolumeCentredIsExact) {
    cMixer m;
    std::vector<i16> s = {-32768, 32767, -1, 1, 0, 7};
    MixerVoiceId id = voice_of(m, s);
    m.play(id, false);
    std::vector<i16> out = mix(m, 3);
    EXPECT_EQ(out, s);
}

TEST(Mixer, SumsSaturateToSixteenBits) {
    cMixer m;
    MixerVoiceId a = voice_of(m, {30000, -30000, 20000, -100});
    MixerVoiceId b = voice_of(m, {30000, -30000, 20000, -100});
    m.play(a, false);
    m.play(b, false);
    EXPECT_EQ(mix(m, 2), (std::vector<i16>{32767, -32768, 32767, -200}));
}

TEST(Mixer, LoopingWrapsAndKeepsPlaying) {
    cMixer m;
    MixerVoiceId id = voice_of(m, {1, -1, 2, -2, 3, -3});
    m.play(id, true);
    std::vector<i16> out = mix(m, 7);
    EXPECT_EQ(out, (std::vector<i16>{1, -1, 2, -2, 3, -3, 1, -1, 2, -2, 3, -3, 1, -1}));
    EXPECT_TRUE(m.is_playing(id));
    EXPECT_EQ(m.position(id), 1u);
    // Across calls as well.
    out = mix(m, 3);
    EXPECT_EQ(out, (std::vector<i16>{2, -2, 3, -3, 1, -1}));
}

TEST(Mixer, StopKeepsThePositionAndPlayResumesFromIt) {
    cMixer m;
    MixerVoiceId id = voice_of(m, {1, 1, 2, 2, 3, 3, 4, 4});
    m.play(id, false);
    mix(m, 1);
    m.stop(id);
    EXPECT_EQ(m.position(id), 1u);
    EXPECT_EQ(mix(m, 2), std::vector<i16>(4, 0));
    m.play(id, false);
    EXPECT_EQ(mix(m, 2), (std::vector<i16>{2, 2, 3, 3}));
    m.set_position(id, 0);
    EXPECT_EQ(mix(m, 1), (std::vector<i16>{1, 1}));
    m.set_position(id, 99); // past the end: clamped, and the voice ends at once
    mix(m, 1);
    EXPECT_FALSE(m.is_playing(id));
}

TEST(Mixer, DuplicatesShareSamplesWithTheirOwnPositionVolumeAndState) {
    cMixer m;
    MixerVoiceId a = voice_of(m, {100, 100, 200, 200, 300, 300, 400, 400});
    m.set_volume(a, -600);
    m.play(a, false);
    mix(m, 2); // a is now at frame 2
    MixerVoiceId b = m.duplicate_voice(a);
    ASSERT_NE(b, 0u);
    EXPECT_FALSE(m.is_playing(b));
    EXPECT_EQ(m.position(b), 0u);
    m.set_volume(b, 0);
    m.set_pan(b, -10000); // left only
    m.play(b, false);
    std::vector<i16> out = mix(m, 2);
    i32 g = mixer_gain_q15(-600);
    EXPECT_EQ(out[0], expected(300, g) + 100);
    EXPECT_EQ(out[1], expected(300, g));
    EXPECT_EQ(out[2], expected(400, g) + 200);
    EXPECT_EQ(out[3], expected(400, g));
    EXPECT_FALSE(m.is_playing(a));
    EXPECT_TRUE(m.is_playing(b));
    // The samples outlive the voice they were made for.
    m.destroy_voice(a);
    EXPECT_FALSE(m.is_playing(a));
    EXPECT_EQ(mix(m, 2), (std::vector<i16>{300, 0, 400, 0}));
    EXPECT_EQ(m.voice_count(), 1u);
    EXPECT_EQ(m.duplicate_voice(a), 0u);
}

TEST(Mixer, TrailingPartialFrameIsNeverPlayed) {
    cMixer m;
    MixerVoiceId id = m.create_voice(10); // two whole frames and half of one
    EXPECT_EQ(m.frame_count(id), 2u);
    i16 s[5] = {5, 6, 7, 8, 9};
    EXPECT_EQ(m.write_samples(id, 0, s, 12), 10u); // cut to the block
    m.play(id, false);
    EXPECT_EQ(mix(m, 3), (std::vector<i16>{5, 6, 7, 8, 0, 0}));
    MixerVoiceId empty = m.create_voice(3);
    m.play(empty, true);
    EXPECT_EQ(mix(m, 1), (std::vector<i16>{0, 0}));
    EXPECT_FALSE(m.is_playing(empty));
}

TEST(Mixer, UnknownVoicesAreIgnored) {
    cMixer m;
    m.play(7, true);
    m.stop(0);
    m.set_volume(3, 0);
    EXPECT_FALSE(m.is_playing(7));
    EXPECT_EQ(m.write_samples(1, 0, "ab", 2), 0u);
    MixerVoiceId a = m.create_voice(4);
    m.destroy_voice(a);
    MixerVoiceId b = m.create_voice(4); // the slot is reused
    EXPECT_EQ(a, b);
    EXPECT_EQ(m.voice_count(), 1u);
}
