// Renders a sound recipe into 22050 Hz 16-bit stereo samples.
#pragma once

#include "tools/soundgen/recipe.h"

#include <string>
#include <vector>

constexpr u32 SOUND_RATE = 22050;

// The spoken words of a "say" layer as mono samples from -1 to 1 at SOUND_RATE.
using SpeakFn = bool (*)(const Layer& layer, std::vector<f32>* out, std::string* error);
bool speak_espeak(const Layer& layer, std::vector<f32>* out, std::string* error);

// Interleaved stereo frames, the loudest sample at the recipe's peak; false with a reason.
bool render_recipe(const Recipe& recipe, std::vector<i16>* out, std::string* error,
                   SpeakFn speak = speak_espeak);
