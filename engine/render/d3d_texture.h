// A texture of the display: one .tex entry in one of the display's texture formats.
#pragma once

#include "engine/render/texture.h"

class cGLTexture;

class cD3DTexture : public cTexture {
  public:
    // Entry `entry` of the file (an index past the count selects entry 0). Width 0 when no
    // entry could be read.
    cD3DTexture(const char* file, u32 entry, u32 flags);
    // From an entry in memory whose pixels are loaded.
    cD3DTexture(const TexEntry* entry, u32 flags);
    ~cD3DTexture() override;

    bool upload(const TexEntry* entry) override;
    u32 get_width() override { return m_width; }
    u32 get_height() override { return m_height; }

    // The GL texture; null when it could not be made (the texture then draws without image).
    cGLTexture* surface() const { return m_surface; }
    const char* name() const { return m_name; }

  private:
    bool create_surface(const TexEntry* entry, u8 force);
    bool fill(const TexEntry* entry);

    u32 m_width = 0;
    u32 m_height = 0;
    cGLTexture* m_surface = nullptr;
    char* m_name = nullptr;
    u32 m_entry_format = 0; // the entry's format the surface was made for
};
