// Writer of .tex texture files and the mip chains they hold, shared by the texture tool and the
// tests' fixtures.
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <vector>

// Levels of a full chain: sides halved by a shift per level while both stay above 0 (64x64 has
// 7, 64x32 has 6).
u32 tex_full_levels(u32 width, u32 height);

// The levels 1 to levels - 1 made from level 0 by averaging 2x2 blocks, appended after level 0:
// the data block of an entry. Bytes per pixel by format (1 channel, 3 RGB, 4 RGBA); in RGBA
// images colours are averaged weighted by alpha, so transparent texels do not darken edges.
std::vector<u8> tex_make_chain(u32 format, u32 width, u32 height, const u8* level0, u32 levels);

class cTexWriter {
  public:
    // One entry; data holds every level (see tex_make_chain). palette: 256 x 3 f32, format 0 only.
    void add_entry(u32 format, u32 width, u32 height, u32 levels, std::vector<u8> data,
                   const f32* palette = nullptr);
    // The entry's declared data size may differ from data.size() (for fixtures of broken files).
    void set_declared_size(size_t entry, u32 size);
    void set_version(u32 version) { m_version = version; }

    std::vector<u8> bytes() const;
    bool save(const std::string& path, std::string* error = nullptr) const;

  private:
    struct Entry {
        u32 format, width, height, levels;
        std::vector<u8> data;
        std::vector<f32> palette;
        bool declared = false;
        u32 declared_size = 0;
    };
    std::vector<Entry> m_entries;
    u32 m_version = 1;
};
