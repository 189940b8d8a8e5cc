// RIFF WAVE writer for 16-bit PCM.
#include "tools/formats/wav_writer.h"

// Appends to whatever `out` holds, so `start` anchors the later patch of the RIFF size, which
// leaves out the first 8 bytes. sample_count counts single samples over all channels: 100 samples
// make 200 data bytes, a 244-byte file and a RIFF size of 236.
void write_wav(cByteWriter& out, const i16* samples, size_t sample_count, u16 channels, u32 rate) {
    u32 data_bytes = static_cast<u32>(sample_count * 2);
    u16 block = static_cast<u16>(channels * 2);
    size_t start = out.size();
    out.bytes("RIFF", 4);
    out.u32v(0); // patched below
    out.bytes("WAVE", 4);
    out.bytes("fmt ", 4);
    out.u32v(16);
    out.u16v(1); // PCM
    out.u16v(channels);
    out.u32v(rate);
    out.u32v(rate * block);
    out.u16v(block);
    out.u16v(16);
    out.bytes("data", 4);
    out.u32v(data_bytes);
    for (size_t i = 0; i < sample_count; ++i) out.u16v(static_cast<u16>(samples[i]));
    out.patch_u32(start + 4, static_cast<u32>(out.size() - start - 8));
}
