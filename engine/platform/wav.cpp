// RIFF WAVE parsing over a byte range.
#include "engine/platform/wav.h"

#include "engine/platform/little_endian.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

bool parse_wav(const u8* bytes, size_t size, WavInfo* info) {
    if (!bytes || !info || size < 12) return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    WavInfo found;
    // 64-bit position: chunk sizes near 4 GiB must not wrap it back into the file.
    u64 pos = 12;
    while (pos + 8 <= size) {
        const u8* head = bytes + pos;
        u32 chunk = le32(head + 4);
        u64 body = pos + 8;
        if (std::memcmp(head, "data", 4) == 0 && chunk != 0) {
            // The size field is not trusted: only the bytes the file really holds are samples.
            if (body > UINT32_MAX) return false;
            u64 left = size - body;
            found.data_offset = static_cast<u32>(body);
            found.declared_size = chunk;
            found.data_size = static_cast<u32>(std::min<u64>(chunk, left));
            if (found.data_size == 0) return false;
            *info = found;
            return true;
        }
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (chunk < 16 || body + 16 > size) return false;
            const u8* f = bytes + body;
            found.has_format = true;
            found.format_tag = le16(f);
            found.channels = le16(f + 2);
            found.rate = le32(f + 4);
            found.bits = le16(f + 14);
        }
        // A "data" chunk of size 0 is passed over like any other chunk; odd sizes are padded.
        pos = body + chunk + (chunk & 1u);
    }
    return false;
}
