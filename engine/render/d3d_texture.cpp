// Textures of the display: format choice, pixel conversion and the mip chain upload.
#include "engine/render/d3d_texture.h"

#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/log.h"
#include "engine/render/gl/gl_texture.h"
#include "engine/render/tex_file.h"

#include <cstring>
#include <new>
#include <vector>

namespace {
// Builds a GL texture from an image entry, either at once from memory or on first use from a file.
// The file constructor reads only the header, and surface() loads the pixels when they are first
// wanted. Both ways meet in create_surface, which picks the format and makes the GL object, and in
// fill, which converts and uploads the levels; upload reuses fill for new pixels of the same size.
u32 texture_bytes(u32 texture_format) {
    return texture_format == GLTEX_LUMINANCE ? 1 : texture_format == GLTEX_RGB ? 3 : 4;
}
} // namespace

cD3DTexture::cD3DTexture(const char* file, u32 entry, u32 flags) {
    TexEntry head;
    if (!read_tex_entry_header(file, entry, &head, &m_entry)) return;
    m_width = head.width;
    m_height = head.height;
    m_force = u8(flags & 0xff);
    // The absolute path is kept because the file is opened again later, when the working directory
    // may have changed.
    m_path = absolute_path_of(file);
    m_pending = m_width != 0;
    size_t len = std::strlen(file);
    m_name = new (std::nothrow) char[len + 1];
    if (m_name) std::memcpy(m_name, file, len + 1);
}

cGLTexture* cD3DTexture::surface() {
    // Can return null, when loading failed or there was nothing to load.
    if (m_pending) load_pixels();
    return m_surface;
}

void cD3DTexture::load_pixels() {
    // Cleared before the attempt, so a file that cannot be read is tried and logged once, not at
    // every draw.
    m_pending = false;
    TexFile tf(m_path.c_str());
    // The file read again must still hold the entry of the size the texture answered.
    if (tf.entries && m_entry < tf.entry_count && tf.entries[m_entry].width == m_width &&
        tf.entries[m_entry].height == m_height && tf.load_entry(m_entry)) {
        create_surface(&tf.entries[m_entry], m_force);
        return;
    }
    m_failed = true;
    cLog::printf(g_app ? g_app->log : nullptr, "Failed reading texture pixels: %s\n",
                 m_name ? m_name : m_path.c_str());
}

cD3DTexture::cD3DTexture(const TexEntry* entry, u32 flags) {
    // The pixels are converted during this call and the entry is not kept.
    if (entry) create_surface(entry, u8(flags & 0xff));
}

cD3DTexture::~cD3DTexture() {
    delete m_surface;
    delete[] m_name;
}

bool cD3DTexture::create_surface(const TexEntry* entry, u8 force) {
    m_width = entry->width;
    m_height = entry->height;
    u32 format;
    // A nonzero force byte gives RGBA whatever the entry holds; fill then converts to it.
    if (force) {
        format = GLTEX_RGBA;
    } else {
        switch (entry->format) {
            case TEX_FORMAT_CHANNEL:
                format = GLTEX_LUMINANCE;
                break;
            case TEX_FORMAT_RGB:
                format = GLTEX_RGB;
                break;
            case TEX_FORMAT_RGBA:
                format = GLTEX_RGBA;
                break;
            default:
                return false;
        }
    }
    u32 levels = entry->mip_levels;
    if (levels == 0) levels = 1;
    cGLTexture* s = new (std::nothrow) cGLTexture(format, m_width, m_height, levels);
    if (!s) return false;
    // No GL name means the texture was not created, so the wrapper is dropped and m_surface stays
    // unset.
    if (!s->name()) {
        delete s;
        return false;
    }
    // Must be set before fill, which writes into m_surface.
    m_surface = s;
    m_entry_format = entry->format;
    return fill(entry);
}

bool cD3DTexture::fill(const TexEntry* entry) {
    if (!m_surface || !entry->pixels) return false;
    // Only the levels the data wholly holds are written: a short block never reads past its end.
    u32 levels = tex_complete_levels(entry);
    if (levels > m_surface->levels()) levels = m_surface->levels();
    u32 bpp = tex_bytes_per_pixel(entry->format);
    u32 out_bpp = texture_bytes(m_surface->format());
    std::vector<u8> level_bytes;
    const u8* src = entry->pixels;
    for (u32 k = 0; k < levels; ++k) {
        u32 w = m_width >> k, h = m_height >> k;
        // Sized for the output format: a 64 by 32 RGBA texture needs 16 * 8 * 4 = 512 bytes at
        // level 2.
        level_bytes.resize(size_t(w) * h * out_bpp);
        if (!tex_convert_level(entry->format, m_surface->format(), src, w, h, level_bytes.data()))
            return false;
        if (!m_surface->fill_level(k, level_bytes.data())) return false;
        // Steps by the source's pixel size, not the output's: a 64 by 64 RGB level stored as RGBA
        // advances 12288 bytes though 16384 were uploaded.
        src += size_t(w) * h * bpp;
    }
    return levels > 0;
}

bool cD3DTexture::upload(const TexEntry* entry) {
    // The entry is taken to have the texture's size; one that does not is refused rather than
    // read past its end.
    if (!entry || entry->width != m_width || entry->height != m_height || !surface()) return false;
    return fill(entry);
}
