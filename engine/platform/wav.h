// RIFF WAVE files: finding the samples in a file's bytes, and loading a file into a sound
// buffer. The samples are played in the device format whatever the "fmt " chunk says.
#pragma once

#include "engine/platform/types.h"

#include <cstddef>

// Where a WAV file's samples are, and the format its "fmt " chunk declares when one came
// before them (informative only).
struct WavInfo {
    u32 data_offset = 0;   // bytes from the start of the file
    u32 data_size = 0;     // bytes of samples, the chunk's size cut to the bytes the file holds
    u32 declared_size = 0; // the "data" chunk's own size field
    bool has_format = false;
    u16 format_tag = 0;
    u16 channels = 0;
    u32 rate = 0;
    u16 bits = 0;
};

// Reads the RIFF header and walks the chunks up to the first "data" chunk with a non-zero size.
// False when the bytes are not RIFF WAVE, a "fmt " chunk is shorter than 16 bytes, there is no
// such "data" chunk, or it holds no byte at all.
bool parse_wav(const u8* bytes, size_t size, WavInfo* info);
