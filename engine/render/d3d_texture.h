// A texture of the display: one .tex entry in one of the display's texture formats. One made
// from a file reads only the entry's header at first; its pixels are read and go to GL when the
// texture is first bound, so that the many textures a start-up loads cost no upload until drawn.
#pragma once

#include "engine/render/texture.h"

#include <string>

class cGLTexture;

class cD3DTexture : public cTexture {
  public:
    // Entry `entry` of the file (an index past the count selects entry 0). Width 0 when no
    // entry could be read. The pixels wait for the first surface().
    cD3DTexture(const char* file, u32 entry, u32 flags);
    // From an entry in memory whose pixels are loaded.
    cD3DTexture(const TexEntry* entry, u32 flags);
    ~cD3DTexture() override;

    bool upload(const TexEntry* entry) override;
    u32 get_width() override { return m_width; }
    u32 get_height() override { return m_height; }

    // The GL texture, made from the file's pixels on the first call; null when it could not be
    // made (the texture then draws without image).
    cGLTexture* surface();
    const char* name() const { return m_name; }
    // Whether the deferred pixels could not be read again (logged once): nothing is drawn with it.
    bool failed() const { return m_failed; }

  private:
    bool create_surface(const TexEntry* entry, u8 force);
    bool fill(const TexEntry* entry);
    void load_pixels();

    u32 m_width = 0;
    u32 m_height = 0;
    cGLTexture* m_surface = nullptr;
    char* m_name = nullptr;
    u32 m_entry_format = 0; // the entry's format the surface was made for
    // The deferred pixels: the file as an absolute path (later reads do not depend on the
    // working folder), the entry and the force flag.
    std::string m_path;
    u32 m_entry = 0;
    u8 m_force = 0;
    bool m_pending = false;
    bool m_failed = false;
};
