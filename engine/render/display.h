// The display device every part of the program draws through: the abstract interface, the
// pixel format codes and the one display object g_display.
//
// Coordinates handed to the display are logical pixels of the g_screen_width x g_screen_height
// screen while scale_to_mode is set; the display scales them to the mode's pixels. The getters
// of the viewport and the clip rectangle answer mode pixels.
#pragma once

#include "engine/platform/types.h"

struct Rect;
struct Point;
struct Vector3;
struct Transform;
struct TexEntry;
class cTexture;
class cMaterial;
class cVertexBuffer;
class cLight;

// Pixel format codes of a display mode (not bit counts).
constexpr u32 PIXEL_FORMAT_16 = 2;
constexpr u32 PIXEL_FORMAT_24 = 3;
constexpr u32 PIXEL_FORMAT_32 = 4;
constexpr u32 PIXEL_FORMAT_OTHER = 5;

// Matrix stacks: 0 the world transform, 1 to 3 the vertex-blend transforms.
constexpr u32 MATRIX_STACK_COUNT = 4;
constexpr u32 MATRIX_STACK_DEPTH = 32;

class cDisplay {
  public:
    // While set, operations taking logical coordinates scale them to mode pixels. The cursor,
    // tooltip and text drawing clear it around drawing that is already in mode pixels.
    u8 scale_to_mode = 1;
    // Field of view of the projection and of pick_ray, radians (70 degrees until
    // set_projection). Storing it directly affects pick_ray only.
    f32 fov = 1.2217305f;

    virtual ~cDisplay() = default;

    // Frame: clear colour and depth inside the clip rectangle, present the back buffer, and
    // switch between stretches of 3D drawing (depth test on) and 2D drawing (depth test off).
    virtual void clear() = 0;
    virtual void clear_depth() = 0;
    virtual void present() = 0;
    virtual void begin_3d() = 0;
    virtual void begin_2d() = 0;

    // Viewport (clamped to the mode, at least 1x1) and 2D clip rectangle (not clamped); the
    // setters take logical pixels, the getters answer mode pixels.
    virtual void set_viewport(const Rect* logical) = 0;
    virtual Rect* get_viewport(Rect* out) = 0;
    virtual void set_clip_rect(const Rect* logical) = 0;
    virtual Rect* get_clip_rect(Rect* out) = 0;

    virtual void draw_vertex_buffer(cVertexBuffer* vb) = 0;
    virtual cVertexBuffer* create_vertex_buffer(u32 primitive, u32 vertex_count, u32 format_flags,
                                                u32 index_count, u32 create_flags) = 0;

    // Transforms: the view, and the tops of the four matrix stacks.
    virtual void set_view_matrix(const Transform* t) = 0;
    virtual void get_view_matrix(Transform* out) = 0;
    virtual void set_matrix(const Transform* t, u32 stack) = 0;
    virtual void get_matrix(Transform* out, u32 stack) = 0;
    virtual void multiply_matrix(const Transform* t, u32 stack) = 0;
    virtual u32 push_matrix(u32 stack) = 0;
    virtual void pop_matrix(u32 stack) = 0;

    // Lights: made here, owned by the caller, switched on in one of 8 device slots.
    virtual cLight* create_light(u32 type) = 0;
    virtual void add_light(cLight* light) = 0;
    virtual void remove_light(cLight* light) = 0;
    virtual void remove_all_lights() = 0;
    virtual void set_ambient(const Vector3* colour) = 0;

    virtual cMaterial* create_material(u32 texture_count) = 0;
    // A texture from entry `entry` of a .tex file, or null (logged). flags: the force flag;
    // when its low byte is non-zero every entry is made in the RGB-with-alpha format.
    virtual cTexture* load_texture(const char* file, u32 entry, u32 flags) = 0;
    // A texture from an entry in memory whose pixels are loaded; never null unless out of memory.
    virtual cTexture* create_texture(const TexEntry* entry, u32 flags) = 0;

    // 2D drawing in logical pixels. Only sprites respect the clip rectangle; lines and filled
    // rectangles use the blending in force. Colours are 0..1.
    virtual void draw_line(const Point* a, const Point* b, const Vector3* colour) = 0;
    virtual void fill_rect(const Rect* r, const Vector3* colour) = 0;
    // Texels (sx, sy) onward, w x h of them, into the screen rectangle (x, y, w, h); blended
    // when the low byte of flags is non-zero (flags 0 leaves the blending state as it is).
    virtual void draw_sprite(cTexture* tex, i32 x, i32 y, i32 w, i32 h, i32 sx, i32 sy, u32 flags) = 0;
    // The source rectangle (sx, sy, sw, sh) in texels, tinted by colour.
    virtual void draw_sprite_ex(cTexture* tex, i32 x, i32 y, i32 w, i32 h, i32 sx, i32 sy, i32 sw, i32 sh,
                                const Vector3* colour, u32 flags) = 0;

    // View-space unit ray through a screen point; a point through the current transforms.
    virtual Vector3* pick_ray(Vector3* out, f32 x, f32 y) = 0;
    virtual Vector3* project_point(Vector3* out, const Vector3* point) = 0;

    // The mode's size in pixels and its pixel format code.
    virtual i32 get_width() = 0;
    virtual i32 get_height() = 0;
    virtual u32 get_pixel_format() = 0;
    virtual u32 get_max_textures() = 0;
    virtual u32 get_max_blend_stages() = 0;
    virtual i32 validate_device(u32* passes) = 0;
    virtual void set_projection(f32 fov_radians, f32 near_plane, f32 far_plane) = 0;

    // Beyond the device's 40 operations, with harmless defaults so that test displays need not
    // provide them. save_screenshot writes the last presented frame as a TGA file (the next
    // "Screen%.2d.tga" when file is null) and answers whether it was written. set_mag_filter
    // switches stage 0's magnification between linear (the default) and point sampling.
    virtual bool save_screenshot(const char* file) {
        (void)file;
        return false;
    }
    virtual void set_mag_filter(bool point) { (void)point; }
    // Draws that follow write depth alone (on) or colour and depth again (off); only opaque
    // draws that write depth are made while on, the others are dropped. Answers whether the
    // display does this at all: a caller drawing occluders ahead checks it (false: draw none).
    virtual bool set_depth_only(bool on) {
        (void)on;
        return false;
    }

    // The GUI toolkit's clip stack and bevel (defined in gui/, not here).
    void push_clip(i32 x, i32 y, i32 w, i32 h);
    void push_clip(const Rect* r);
    void pop_clip();
    void draw_frame(const Rect* r, const Vector3* light, const Vector3* dark, i32 outset);
};

// The one display; null until select_display has made it.
extern cDisplay* g_display;
