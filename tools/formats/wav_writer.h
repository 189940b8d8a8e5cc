// RIFF WAVE writer for 16-bit PCM: the game's sounds and the tests' fixtures.
#pragma once

#include "engine/platform/types.h"
#include "tools/formats/byte_writer.h"

#include <cstddef>

// Appends a whole WAV file: "RIFF", "WAVE", a 16-byte "fmt " chunk (PCM) and one "data" chunk
// of `sample_count` interleaved samples.
void write_wav(cByteWriter& out, const i16* samples, size_t sample_count, u16 channels, u32 rate);
