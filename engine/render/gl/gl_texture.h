// A GL texture in one of the display's three texture formats, filled level by level.
#pragma once

#include "engine/platform/types.h"
#include "engine/render/texture.h" // the texture formats GLTEX_*

class cGLTexture {
  public:
    // Storage for `levels` levels of width x height halved per level (stopping before a side
    // reaches 0); contents undefined until filled. name() is 0 when GL refused the size.
    cGLTexture(u32 format, u32 width, u32 height, u32 levels);
    ~cGLTexture();
    cGLTexture(const cGLTexture&) = delete;
    cGLTexture& operator=(const cGLTexture&) = delete;

    // Writes level k from tightly packed rows, top row first, in the texture's format.
    bool fill_level(u32 level, const void* pixels);
    // Levels filled from 0 on; sampling uses only those (none: the texture samples as absent).
    u32 filled_levels() const { return m_filled; }

    u32 name() const { return m_name; }
    u32 format() const { return m_format; }
    u32 width() const { return m_width; }
    u32 height() const { return m_height; }
    u32 levels() const { return m_levels; }

    // Textures alive now, for the release report.
    static i32 live_count();

  private:
    u32 m_name = 0;
    u32 m_format;
    u32 m_width;
    u32 m_height;
    u32 m_levels;
    u32 m_filled = 0;
};
