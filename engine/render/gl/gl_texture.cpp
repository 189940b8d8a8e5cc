// GL textures of the display's three formats.
#include "engine/render/gl/gl_texture.h"

#include "engine/render/gl/gl_device.h"

#include <epoxy/gl.h>

// Allocates, fills and frees mipmapped GL textures. The constructor reserves storage for the
// levels and fill_level uploads them one at a time, raising the highest level that sampling may
// use as it goes. A refused size or failed allocation leaves the name at 0, and fill_level then
// returns false. Code here binds textures directly, so it ends by making the device forget its
// cached state.
static i32 s_live_textures = 0;

i32 cGLTexture::live_count() {
    return s_live_textures;
}

static void gl_formats(u32 format, GLint* internal, GLenum* data_format) {
    switch (format) {
        case GLTEX_RGB:
            *internal = GL_RGB8;
            *data_format = GL_RGB;
            break;
        case GLTEX_LUMINANCE:
            *internal = GL_R8;
            *data_format = GL_RED;
            break;
        default:
            *internal = GL_RGBA8;
            *data_format = GL_RGBA;
            break;
    }
}

cGLTexture::cGLTexture(u32 format, u32 width, u32 height, u32 levels)
    : m_format(format), m_width(width), m_height(height), m_levels(0) {
    // Counted before the early returns, since the destructor counts down even for a texture that
    // got no storage.
    ++s_live_textures;
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (width == 0 || height == 0 || width > u32(max_size) || height > u32(max_size)) return;
    // Stops at the first level with a zero side: 8x2 with 4 levels asked gives 8x2 and 4x1, so n
    // is 2.
    u32 n = 0;
    while (n < levels && n < 16 && (width >> n) > 0 && (height >> n) > 0) ++n;
    if (n == 0) return;
    m_levels = n;

    GLint internal;
    GLenum data_format;
    gl_formats(format, &internal, &data_format);
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (format == GLTEX_RGB) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    } else if (format == GLTEX_LUMINANCE) {
        // A one-channel texture samples green and blue as 0; reading red for both makes it grey.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    // Empties errors left by earlier calls, so that the check after the loop reports only this
    // allocation.
    while (glGetError() != GL_NO_ERROR) {
    }
    for (u32 k = 0; k < n; ++k)
        glTexImage2D(GL_TEXTURE_2D, GLint(k), internal, GLsizei(width >> k), GLsizei(height >> k), 0,
                     data_format, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &m_name);
        m_name = 0;
        m_levels = 0;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    gl_device_forget_state();
}

cGLTexture::~cGLTexture() {
    --s_live_textures;
    if (m_name) gl_device_flush_current();
    // After the display is gone its context went with it, and the texture with that.
    if (m_name && gl_device_exists()) {
        glDeleteTextures(1, &m_name);
        // A later texture may get the same name: the device must bind it anew.
        gl_device_forget_state();
    }
}

bool cGLTexture::fill_level(u32 level, const void* pixels) {
    if (!m_name || level >= m_levels) return false;
    gl_device_flush_current();
    GLint internal;
    GLenum data_format;
    gl_formats(m_format, &internal, &data_format);
    glBindTexture(GL_TEXTURE_2D, m_name);
    // Rows are tightly packed: a 3 pixel RGB row is 9 bytes, and GL's default alignment of 4 would
    // step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(m_width >> level), GLsizei(m_height >> level),
                    data_format, GL_UNSIGNED_BYTE, pixels);
    // Levels are filled in order; sampling stops at the last one written so the texture is
    // always mipmap-complete.
    if (level == m_filled) {
        m_filled = level + 1;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(m_filled - 1));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    gl_device_forget_state();
    return true;
}
