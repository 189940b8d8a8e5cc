// Little-endian values read from bytes, as the game's files store them, whatever the host's order.
#pragma once

#include "engine/platform/types.h"

#include <cstring>

inline u16 le16(const u8* p) {
    return static_cast<u16>(p[0] | (p[1] << 8));
}
inline u32 le32(const u8* p) {
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
           (static_cast<u32>(p[3]) << 24);
}
inline f32 le_f32(const u8* p) {
    const u32 bits = le32(p);
    f32 v;
    std::memcpy(&v, &bits, 4);
    return v;
}
