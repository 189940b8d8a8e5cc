// Sound recipes: the readable text that describes one sound as layers of tones, noise and
// spoken words, with envelopes, filters and repeats (the format is in content/README.md).
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <vector>

// A value that may glide from `from` to `to` (exponentially) over the layer's length.
struct Glide {
    f64 from = 0;
    f64 to = 0;
    bool set = false;
};

enum class Source { TONE, NOISE, SAY };
enum class Wave { SINE, SQUARE, TRIANGLE, SAW };
enum class Noise { WHITE, BROWN };

struct Layer {
    Source source = Source::TONE;
    Wave wave = Wave::SINE;
    Noise noise = Noise::WHITE;
    Glide freq;                  // Hz, tones
    std::vector<f64> partials;   // amplitudes of harmonics 1, 2, 3...; empty: the plain wave
    std::string text;            // spoken words
    std::string voice = "en-us"; // espeak-ng voice
    i32 speed = 130;             // words a minute
    i32 pitch = 45;              // espeak-ng pitch, 0 to 99

    f64 start = 0;                           // seconds from the sound's start
    f64 length = -1;                         // seconds; -1: the sound's end (or the speech's length)
    f64 gain = 0;                            // dB
    f64 pan = 0;                             // -1 left to 1 right
    f64 attack = 0;                          // seconds of linear rise
    f64 release = 0;                         // seconds of linear fall at the end
    f64 decay = 0;                           // exponential decay time constant after the attack; 0: none
    Glide lowpass;                           // Hz
    Glide highpass;                          // Hz
    Glide bandpass;                          // Hz (centre)
    f64 q = 0.707;                           // filter resonance
    f64 vibrato_rate = 0, vibrato_depth = 0; // Hz, semitones
    f64 tremolo_rate = 0, tremolo_depth = 0; // Hz, 0 to 1

    i32 repeat = 1;     // copies of the layer
    f64 every = 0;      // seconds between copies
    f64 jitter = 0;     // random shift of each copy's start, seconds either way
    f64 detune = 0;     // random pitch (and filter) shift of each copy, semitones either way
    f64 spread = 0;     // random gain of each copy, dB down
    f64 pan_spread = 0; // random pan of each copy, either way
    i32 line = 0;       // where it was written, for messages
};

struct Recipe {
    std::string name;
    f64 length = -1; // seconds; -1: the end of the last layer
    f64 peak = -6;   // dBFS the loudest sample is scaled to
    u32 seed = 1;
    f64 fade_in = 0, fade_out = 0;
    f64 loop = 0; // seconds of crossfade that make the sound loop seamlessly; 0: none
    f64 echo_delay = 0, echo_feedback = -12, echo_mix = -9; // seconds, dB, dB
    std::vector<Layer> layers;
};

// Parses a recipe's text; false with "line N: reason" in `error` when it is malformed.
bool parse_recipe(const std::string& text, Recipe* recipe, std::string* error);
