// The display on our GL layer: frame, viewport and clip rectangle, the scaling of logical
// coordinates to the mode, 2D drawing, textures and screenshots; the 3D operations live in
// d3d_display_3d.cpp.
#pragma once

#include "engine/render/display.h"
#include "engine/render/display_math.h"
#include "engine/render/render_types.h"

class cGLDevice;
struct SDL_Window;
class cGLTexture;
struct DisplayModeInfo;

constexpr u32 DEFERRED_DRAW_MAX = 16384;

// One queued transparent draw: the buffer (not owned) and the tops of the four matrix stacks.
struct DeferredDraw {
    cVertexBuffer* vb;
    Transform matrices[MATRIX_STACK_COUNT];
};

// The shared vertex of the 2D operations: screen position, reciprocal w, colours, texture
// coordinates.
struct TLVertex {
    f32 x, y, z, rhw;
    u32 diffuse;
    u32 specular;
    f32 u, v;
};

class cD3DDisplay : public cDisplay {
  public:
    // Draws on window, or on the main window (made here) when window is null.
    explicit cD3DDisplay(const DisplayModeInfo* mode, SDL_Window* window = nullptr);
    ~cD3DDisplay() override;

    // False when the GL device could not be made (why() tells).
    bool ok() const { return m_device != nullptr; }
    const char* why() const { return m_error; }

    void clear() override;
    void clear_depth() override;
    void present() override;
    void begin_3d() override;
    void begin_2d() override;
    void set_viewport(const Rect* r) override;
    Rect* get_viewport(Rect* out) override;
    void set_clip_rect(const Rect* r) override;
    Rect* get_clip_rect(Rect* out) override;
    void draw_vertex_buffer(cVertexBuffer* vb) override;
    cVertexBuffer* create_vertex_buffer(u32 primitive, u32 vertex_count, u32 format_flags, u32 index_count,
                                        u32 create_flags) override;
    void set_view_matrix(const Transform* t) override;
    void get_view_matrix(Transform* out) override;
    void set_matrix(const Transform* t, u32 stack) override;
    void get_matrix(Transform* out, u32 stack) override;
    void multiply_matrix(const Transform* t, u32 stack) override;
    u32 push_matrix(u32 stack) override;
    void pop_matrix(u32 stack) override;
    cLight* create_light(u32 type) override;
    void add_light(cLight* light) override;
    void remove_light(cLight* light) override;
    void remove_all_lights() override;
    void set_ambient(const Vector3* colour) override;
    cMaterial* create_material(u32 texture_count) override;
    cTexture* load_texture(const char* file, u32 entry, u32 flags) override;
    cTexture* create_texture(const TexEntry* entry, u32 flags) override;
    void draw_line(const Point* a, const Point* b, const Vector3* colour) override;
    void fill_rect(const Rect* r, const Vector3* colour) override;
    void draw_sprite(cTexture* tex, i32 x, i32 y, i32 w, i32 h, i32 sx, i32 sy, u32 flags) override;
    void draw_sprite_ex(cTexture* tex, i32 x, i32 y, i32 w, i32 h, i32 sx, i32 sy, i32 sw, i32 sh,
                        const Vector3* colour, u32 flags) override;
    Vector3* pick_ray(Vector3* out, f32 x, f32 y) override;
    Vector3* project_point(Vector3* out, const Vector3* point) override;
    i32 get_width() override { return m_width; }
    i32 get_height() override { return m_height; }
    u32 get_pixel_format() override { return m_pixel_format; }
    u32 get_max_textures() override { return m_max_textures; }
    u32 get_max_blend_stages() override { return m_max_blend_stages; }
    i32 validate_device(u32* passes) override;
    void set_projection(f32 fov_radians, f32 near_plane, f32 far_plane) override;
    bool save_screenshot(const char* file) override;
    void set_mag_filter(bool point) override;
    bool set_depth_only(bool on) override;

    // Nothing to restore on GL; kept for the application's reactivation.
    void restore_surfaces() {}
    // After reactivation: the scene is reopened with the depth test on.
    bool resume_scene();

    // Binds the texture to a stage, or no texture for null (a texture without an image keeps
    // the binding when called from a sprite; see draw_sprite_ex).
    void set_texture_stage(u32 stage, cTexture* tex);
    // The GL layer, for the 3D operations and for tests.
    cGLDevice* device() { return m_device; }

    // The TGA file of a frame: pixels rows from the top, tightly packed, 2, 3 or 4 bytes each
    // by the pixel format code. False when nothing was written.
    static bool write_tga(const char* file, const u8* pixels, i32 width, i32 height, u32 pixel_format,
                          u32 extra_pixels_per_row);

  private:
    bool viewport_to_clip();
    void setup_render_states();
    bool setup_projection();
    bool setup_default_lighting();
    void flush_transparent();
    // The view-cone test of a buffer with the world transform on top of stack 0.
    bool is_visible(cVertexBuffer* vb);
    // Draws a buffer now with the given tops of the four stacks.
    void draw_now(cVertexBuffer* vb, const Transform matrices[MATRIX_STACK_COUNT]);
    void release_all();
    void draw_quad(u32 primitive, u32 count);

    const DisplayModeInfo* m_mode = nullptr;
    i32 m_width = 0;
    i32 m_height = 0;
    i32 m_pitch = 0;
    u32 m_pixel_format = 0;
    u8 m_fullscreen = 1;
    u32 m_max_textures = 0;
    u32 m_max_blend_stages = 0;
    u8 m_multi_stage = 0;
    f32 m_near = 1.0f;
    f32 m_far = 65500.0f;
    Rect m_viewport = {0, 0, 0, 0};
    Rect m_clip = {0, 0, 0, 0};
    u32 m_deferred_count = 0;
    DeferredDraw* m_deferred = nullptr; // DEFERRED_DRAW_MAX records
    struct SortEntry {
        u32 index;
        f32 depth;
    };
    SortEntry* m_sort = nullptr;
    Transform m_view;
    Transform m_stacks[MATRIX_STACK_COUNT][MATRIX_STACK_DEPTH];
    u32 m_depths[MATRIX_STACK_COUNT] = {};
    TLVertex m_quad[4];
    cLight* m_lights[8] = {};
    // Faults reported once per display rather than at every frame.
    bool m_queue_full_logged = false;
    bool m_bad_indices_logged = false;
    i32 m_screenshot_counter = 0;
    cGLDevice* m_device = nullptr;
    char m_error[256] = {};
};
