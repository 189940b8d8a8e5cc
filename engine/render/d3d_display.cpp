// The display on the GL layer: set-up, the frame, viewport and clip rectangle, the scaling rule
// and the 2D operations (sprites, lines, filled rectangles) through the shared quad.
#include "engine/render/d3d_display.h"

#include "engine/platform/application.h"
#include "engine/platform/host/window.h"
#include "engine/platform/win32_application.h"
#include "engine/render/d3d_texture.h"
#include "engine/render/display_mode.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/gl_texture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Sets up the GL device and draws sprites, lines and filled rectangles on it. Coordinates come in
// as logical screen units and are scaled to the mode while scale_to_mode is set. The 2D operations
// fill the shared quad and draw it at once, leaving most of the device states they set in force
// for whatever is drawn next. begin_3d() and begin_2d() switch the depth test around them, and
// most operations do nothing while the application is suspended or there is no device.
void set_identity(Transform* t) {
    *t = Transform{};
}

// Pre-transformed vertices of the shared quad: x, y, z, rhw, diffuse, specular, u, v.
GLVertexFormat tl_format() {
    GLVertexFormat f;
    f.stride = sizeof(TLVertex);
    // Four position components take in rhw, so the vertices count as already projected.
    f.position_size = 4;
    f.diffuse = offsetof(TLVertex, diffuse);
    f.specular = offsetof(TLVertex, specular);
    f.tex_sets = 1;
    f.tex_offset = offsetof(TLVertex, u);
    return f;
}

} // namespace

// On failure the constructor returns early with m_device null and the reason in m_error, so the
// caller must test ok() before using the display.
cD3DDisplay::cD3DDisplay(const DisplayModeInfo* mode, SDL_Window* window) {
    m_deferred = new (std::nothrow) DeferredDraw[DEFERRED_DRAW_MAX];
    m_sort = new (std::nothrow) SortEntry[DEFERRED_DRAW_MAX];
    if (m_deferred)
        for (u32 i = 0; i < DEFERRED_DRAW_MAX; ++i) {
            m_deferred[i].vb = nullptr;
            for (auto& m : m_deferred[i].matrices) set_identity(&m);
        }
    set_identity(&m_view);
    for (auto& stack : m_stacks)
        for (auto& t : stack) set_identity(&t);

    m_mode = mode;
    m_width = i32(mode->width);
    m_height = i32(mode->height);
    m_pixel_format = mode->pixel_format;
    m_fullscreen = mode->fullscreen;
    // A row takes 2 bytes per pixel in the 16-bit format and 4 in the others: 640 pixels give 1280
    // or 2560.
    m_pitch = m_width * (m_pixel_format == PIXEL_FORMAT_16 ? 2 : 4);
    m_viewport = Rect{0, 0, m_width, m_height};
    m_clip = m_viewport;
    scale_to_mode = 1;
    // This is 70 degrees in radians.
    fov = 1.2217305f;
    std::memset(m_quad, 0, sizeof m_quad);

    std::string error;
    if (!m_deferred || !m_sort) {
        std::snprintf(m_error, sizeof m_error, "out of memory");
        return;
    }
    // The main window covers the desktop; the mode is the size of the back buffer shown on it.
    if (!window) window = create_main_window(m_width, m_height);
    m_device = cGLDevice::create(window, m_width, m_height, &error);
    if (!m_device) {
        std::snprintf(m_error, sizeof m_error, "%s", error.c_str());
        return;
    }
    // The set-up steps dereference the device, so they come after the null test.
    setup_render_states();
    setup_projection();
    setup_default_lighting();
    m_max_textures = GL_STAGE_COUNT;
    m_max_blend_stages = GL_STAGE_COUNT;
    clear();
}

cD3DDisplay::~cD3DDisplay() {
    release_all();
}

void cD3DDisplay::setup_render_states() {
    cGLDevice& d = *m_device;
    d.rs.perspective = true;
    d.rs.dither = true;
    for (u32 s = 0; s < GL_STAGE_COUNT; ++s) {
        GLStageState& st = d.stage[s];
        st.texcoord_index = 0;
        st.color_arg1 = TA_TEXTURE;
        st.color_arg2 = TA_DIFFUSE;
        st.color_op = TOP_MODULATE;
        st.alpha_arg1 = TA_TEXTURE;
        st.alpha_arg2 = TA_DIFFUSE;
        st.address = TADDRESS_WRAP;
        st.mag_filter = TFILTER_LINEAR;
        st.min_filter = TFILTER_LINEAR;
        st.mip_filter = TMIP_LINEAR;
    }
    // Lines and filled rectangles never write rhw or specular and depend on these values. Since
    // rhw is equal at all corners, texture coordinates run linearly across a sprite.
    for (TLVertex& v : m_quad) {
        v.z = 0.5f;
        v.rhw = 2.0f;
        v.specular = 0;
    }
    d.rs.z_enable = false;
}

// Textures are counted after the device is gone, so the log reports those that outlived it.
// Pointers are nulled as they are freed, which makes a second call harmless.
void cD3DDisplay::release_all() {
    if (m_device) {
        delete m_device;
        m_device = nullptr;
        i32 alive = cGLTexture::live_count();
        cLog* log = g_app ? g_app->log : nullptr;
        if (alive != 0)
            cLog::printf(log, "Failed to free %d DX surfaces.\n", alive);
        else
            cLog::printf(log, "All DX surfaces freed!\n");
    }
    delete[] m_deferred;
    m_deferred = nullptr;
    delete[] m_sort;
    m_sort = nullptr;
}

// Both clears work on the clip rectangle: the device viewport becomes it; an empty one, or one
// that does not fit the back buffer, is refused, and then nothing is cleared.
bool cD3DDisplay::viewport_to_clip() {
    if (g_app_suspended || !m_device) return false;
    if (m_clip.left >= m_clip.right || m_clip.top >= m_clip.bottom) return false;
    // A rectangle that sticks out is refused whole, not cut: right 641 on a back buffer 640 wide
    // clears nothing.
    if (m_clip.left < 0 || m_clip.top < 0 || m_clip.right > m_width || m_clip.bottom > m_height) return false;
    // Only the device's viewport changes. m_viewport keeps the rectangle last set, and
    // get_viewport() still returns that one.
    m_device->viewport.x = m_clip.left;
    m_device->viewport.y = m_clip.top;
    m_device->viewport.width = m_clip.right - m_clip.left;
    m_device->viewport.height = m_clip.bottom - m_clip.top;
    return true;
}

void cD3DDisplay::clear() {
    if (!viewport_to_clip()) return;
    // Colour goes to opaque black and depth to 1, the far end of the range.
    m_device->clear(m_clip.left, m_clip.top, m_clip.right, m_clip.bottom, true, true, 0xff000000u, 1.0f);
}

void cD3DDisplay::clear_depth() {
    if (!viewport_to_clip()) return;
    // The colour flag is false here, so the 0 passed as colour has no effect.
    m_device->clear(m_clip.left, m_clip.top, m_clip.right, m_clip.bottom, false, true, 0, 1.0f);
}

void cD3DDisplay::present() {
    if (g_app_suspended || !m_device) return;
    m_device->present();
}

void cD3DDisplay::begin_3d() {
    if (g_app_suspended || !m_device) return;
    m_device->rs.z_enable = true;
}

void cD3DDisplay::begin_2d() {
    if (g_app_suspended || !m_device) return;
    // Queued transparent draws belong to the 3D scene and must go out while the depth test is
    // still on.
    flush_transparent();
    m_device->rs.z_enable = false;
    m_device->rs.cull_mode = CULL_CCW;
}

bool cD3DDisplay::resume_scene() {
    if (!m_device) return false;
    restore_surfaces();
    m_device->rs.z_enable = true;
    return true;
}

void cD3DDisplay::set_viewport(const Rect* r) {
    if (g_app_suspended || !r) return;
    // Scaling comes first, since the bounds are those of the mode and not of the logical screen.
    Rect v = bound_viewport(scale_rect_to_mode(*r, m_width, m_height, scale_to_mode != 0), m_width, m_height);
    m_viewport = v;
    if (!m_device) return;
    m_device->viewport = GLViewport{v.left, v.top, v.right - v.left, v.bottom - v.top, 0.0f, 1.0f};
}

Rect* cD3DDisplay::get_viewport(Rect* out) {
    *out = m_viewport;
    return out;
}

void cD3DDisplay::set_clip_rect(const Rect* r) {
    if (!r) return;
    // Unlike the viewport, the clip rectangle is not bounded to the back buffer here, which is why
    // viewport_to_clip() tests it before a clear.
    m_clip = scale_rect_to_mode(*r, m_width, m_height, scale_to_mode != 0);
}

Rect* cD3DDisplay::get_clip_rect(Rect* out) {
    *out = m_clip;
    return out;
}

void cD3DDisplay::set_texture_stage(u32 stage, cTexture* tex) {
    if (!m_device || stage >= GL_STAGE_COUNT) return;
    // The cast is unchecked, so the texture must be one made by this kind of display. A stage
    // number out of range is ignored.
    cD3DTexture* t = static_cast<cD3DTexture*>(tex);
    m_device->stage[stage].texture = t ? t->surface() : nullptr;
}

void cD3DDisplay::draw_quad(u32 primitive, u32 count) {
    // The format is built once, on the first call. Callers test m_device beforehand and may ask
    // for at most the four vertices of m_quad.
    static const GLVertexFormat format = tl_format();
    m_device->draw(primitive, format, m_quad, count, nullptr, 0);
}

void cD3DDisplay::draw_sprite(cTexture* tex, i32 x, i32 y, i32 w, i32 h, i32 sx, i32 sy, u32 flags) {
    // White leaves the texture's colours as they are, and passing w and h again as the source size
    // maps one texel to one logical unit.
    const Vector3 white{1.0f, 1.0f, 1.0f};
    draw_sprite_ex(tex, x, y, w, h, sx, sy, w, h, &white, flags);
}

void cD3DDisplay::draw_sprite_ex(cTexture* tex, i32 x, i32 y, i32 w, i32 h, i32 sx, i32 sy, i32 sw, i32 sh,
                                 const Vector3* colour, u32 flags) {
    if (g_app_suspended || !m_device || !tex) return;
    cD3DTexture* t = static_cast<cD3DTexture*>(tex);
    // A texture whose pixels could not be read draws nothing rather than another's image.
    if (!t->surface() && t->failed()) return;
    f32 tw = f32(tex->get_width()), th = f32(tex->get_height());
    // The sizes are divisors for the texture coordinates below, so a texture without a size stops
    // here.
    if (tw <= 0.0f || th <= 0.0f) return;
    bool s = scale_to_mode != 0;
    // The far edges are scaled from x + w and y + h, not from a scaled size, so a sprite starting
    // at x + w begins exactly where this one ends.
    SpriteClip c{scale_coordinate(x, m_width, g_screen_width, s),
                 scale_coordinate(y, m_height, g_screen_height, s),
                 scale_coordinate(x + w, m_width, g_screen_width, s),
                 scale_coordinate(y + h, m_height, g_screen_height, s),
                 sx,
                 sy,
                 sw,
                 sh};
    // Clipping works on mode pixels, hence after scaling. The corners and texels below must be
    // read from c and not from the arguments, as the call may change them.
    if (!clip_sprite(&c, m_clip)) return;

    // All edges move by half a pixel, so 0 to 64 becomes -0.5 to 63.5 and the size stays 64. Lines
    // and filled rectangles are not shifted.
    f32 x0 = f32(c.x0) - 0.5f, y0 = f32(c.y0) - 0.5f, x1 = f32(c.x1) - 0.5f, y1 = f32(c.y1) - 0.5f;
    // Texels become fractions of the texture: column 32 of 128 gives 0.25.
    f32 u0 = f32(c.sx) / tw, v0 = f32(c.sy) / th, u1 = f32(c.sx + c.sw) / tw, v1 = f32(c.sy + c.sh) / th;
    u32 diffuse = pack_colour(colour);
    // The corners run top left, top right, bottom left, bottom right, the order a two-triangle
    // strip needs.
    const f32 xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const f32 us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        m_quad[i].x = xs[i];
        m_quad[i].y = ys[i];
        m_quad[i].z = 0.5f;
        m_quad[i].rhw = 2.0f;
        m_quad[i].u = us[i];
        m_quad[i].v = vs[i];
        m_quad[i].diffuse = diffuse;
    }

    cGLDevice& d = *m_device;
    d.stage[0].color_op = TOP_MODULATE;
    d.stage[0].color_arg1 = TA_TEXTURE;
    // In the first stage the current colour is the vertex diffuse, so the texture is tinted by the
    // colour argument.
    d.stage[0].color_arg2 = TA_CURRENT;
    // Disabling stage 1 keeps a second texture left by a 3D draw out of the sprite.
    d.stage[1].color_op = TOP_DISABLE;
    d.stage[1].alpha_op = TOP_DISABLE;
    if (t->surface()) {
        d.stage[0].texture = t->surface();
        d.stage[0].texcoord_index = 0;
    }
    // Only the low byte of flags asks for blending; 0x100 alone does not.
    bool blend = (flags & 0xff) != 0;
    if (blend) {
        d.rs.alpha_blend = true;
        d.rs.src_blend = DBLEND_SRCALPHA;
        d.rs.dest_blend = DBLEND_INVSRCALPHA;
    }
    d.rs.z_write = false;
    d.stage[0].address = TADDRESS_CLAMP;
    d.rs.cull_mode = CULL_CCW;
    d.rs.lighting = false;
    draw_quad(GLPRIM_TRIANGLE_STRIP, 4);
    // Blending is switched off again only if this call switched it on. Depth writes, culling,
    // lighting and clamping stay as set above.
    if (blend) d.rs.alpha_blend = false;
}

void cD3DDisplay::draw_line(const Point* a, const Point* b, const Vector3* colour) {
    if (g_app_suspended || !m_device) return;
    // The product is taken in 64 bits so that it cannot overflow, and the division keeps the
    // fraction: 3 on a 640 wide screen in a 1024 wide mode gives 4.8.
    auto fx = [&](i32 c) { return scale_to_mode ? f32(i64(c) * m_width) / f32(g_screen_width) : f32(c); };
    auto fy = [&](i32 c) { return scale_to_mode ? f32(i64(c) * m_height) / f32(g_screen_height) : f32(c); };
    u32 diffuse = pack_colour(colour);
    m_quad[0].x = fx(a->x);
    m_quad[0].y = fy(a->y);
    m_quad[1].x = fx(b->x);
    m_quad[1].y = fy(b->y);
    for (int i = 0; i < 2; ++i) {
        m_quad[i].z = 0.5f;
        m_quad[i].diffuse = diffuse;
    }
    // With no texture bound, the line takes its colour from the vertices.
    m_device->stage[0].texture = nullptr;
    m_device->rs.lighting = false;
    draw_quad(GLPRIM_LINES, 2);
}

// The rectangle is scaled like a sprite but not cut to the clip rectangle, and r must not be null.
void cD3DDisplay::fill_rect(const Rect* r, const Vector3* colour) {
    if (g_app_suspended || !m_device) return;
    bool s = scale_to_mode != 0;
    f32 l = f32(scale_coordinate(r->left, m_width, g_screen_width, s));
    f32 t = f32(scale_coordinate(r->top, m_height, g_screen_height, s));
    f32 rr = f32(scale_coordinate(r->right, m_width, g_screen_width, s));
    f32 b = f32(scale_coordinate(r->bottom, m_height, g_screen_height, s));
    u32 diffuse = pack_colour(colour);
    const f32 xs[4] = {l, rr, l, rr}, ys[4] = {t, t, b, b};
    for (int i = 0; i < 4; ++i) {
        m_quad[i].x = xs[i];
        m_quad[i].y = ys[i];
        m_quad[i].z = 0.5f;
        m_quad[i].diffuse = diffuse;
    }
    cGLDevice& d = *m_device;
    d.rs.z_write = false;
    d.stage[0].address = TADDRESS_CLAMP;
    d.rs.cull_mode = CULL_CCW;
    d.stage[0].texture = nullptr;
    d.rs.lighting = false;
    draw_quad(GLPRIM_TRIANGLE_STRIP, 4);
}

cTexture* cD3DDisplay::load_texture(const char* file, u32 entry, u32 flags) {
    if (!file || !*file) return nullptr;
    cD3DTexture* t = new (std::nothrow) cD3DTexture(file, entry, flags);
    if (!t) return nullptr;
    // A width of 0 is the sign that loading failed; the object is deleted and the caller gets
    // null.
    if (t->get_width() == 0) {
        cLog::printf(g_app ? g_app->log : nullptr, "Failed opening texture: %s\n", file);
        delete t;
        return nullptr;
    }
    return t;
}

cTexture* cD3DDisplay::create_texture(const TexEntry* entry, u32 flags) {
    // No width is tested here, unlike in load_texture(); null means only that memory ran out.
    return new (std::nothrow) cD3DTexture(entry, flags);
}

i32 cD3DDisplay::validate_device(u32* passes) {
    // Every set-up is reported as drawable in one pass, and passes may be null.
    if (passes) *passes = 1;
    return 0;
}

void cD3DDisplay::set_mag_filter(bool point) {
    // Only magnification on stage 0 changes; the other stages and the min and mip filters keep
    // theirs.
    if (m_device) m_device->stage[0].mag_filter = point ? TFILTER_POINT : TFILTER_LINEAR;
}
