// The GL device: an OpenGL 3.3 core context on an SDL window, the back buffer (an off-screen
// framebuffer of the mode's size), the presented frame, the shader programs and the state
// block that it applies at every draw.
//
// Coordinates: mode pixels from the top-left corner, y down, pixel centres at integer
// coordinates (a screen-space vertex at x lies on the centre of pixel column x). The back
// buffer keeps the screen's top row as GL's row 0; present turns it upright on the window.
// That way a pixel centre on a rectangle's top or left edge is inside, and on its bottom or
// right edge outside, as the game's 2D drawing expects.
#pragma once

#include "engine/platform/types.h"
#include "engine/render/gl/gl_fixed_function.h"
#include "engine/render/gl/gl_states.h"

#include <array>
#include <string>
#include <vector>

struct SDL_Window;
using GLint_ = i32; // GLint without the GL headers

// A light as the device keeps it in a slot (filled by the 3D part of the display).
struct GLLight {
    u32 type = 0; // 1 point, 2 spot, 3 directional
    f32 diffuse[4] = {0, 0, 0, 0};
    f32 specular[4] = {0, 0, 0, 0};
    f32 ambient[4] = {0, 0, 0, 0};
    f32 position[3] = {0, 0, 0};
    f32 direction[3] = {0, 0, 1};
    f32 range = 0, falloff = 0, attenuation[3] = {0, 0, 0}, theta = 0, phi = 0;
};

class cGLDevice {
  public:
    // Makes the context on the window (created with SDL_WINDOW_OPENGL) and the back buffer of
    // width x height. Null, with the reason, when either fails.
    static cGLDevice* create(SDL_Window* window, i32 width, i32 height, std::string* error);
    ~cGLDevice();
    cGLDevice(const cGLDevice&) = delete;
    cGLDevice& operator=(const cGLDevice&) = delete;

    // The state block. Writers change these fields; every draw reads them as they stand.
    GLRenderState rs;
    GLStageState stage[GL_STAGE_COUNT];
    GLViewport viewport;
    GLMaterial material;
    GLLight lights[GL_LIGHT_SLOTS];
    bool light_enabled[GL_LIGHT_SLOTS] = {};
    // Whether consecutive unlit world-space quads that share their state and whose world
    // matrices only move them are drawn as one GL draw (the pixels are the same either way).
    bool merge_world_draws = true;
    // Device transforms in the row-vector form (p' = p x M), 16 floats row by row: world
    // matrices 0 to 3 (1 to 3 for vertex blending), view and projection.
    f32 world[4][16];
    f32 view[16];
    f32 projection[16];

    // Clears the rectangle (mode pixels, right and bottom exclusive, cut to the back buffer):
    // colour to the packed ARGB value and/or depth to z.
    void clear(i32 left, i32 top, i32 right, i32 bottom, bool target, bool depth, u32 argb, f32 z);

    // Draws from the caller's memory with the state block as it stands. indices may be null
    // (then the vertices are taken in order). Screen-space vertices (position_size 4) are
    // placed in absolute mode pixels and clipped to the device viewport.
    void draw(u32 primitive, const GLVertexFormat& format, const void* vertices, u32 vertex_count,
              const u16* indices, u32 index_count);

    // Copies the back buffer to the presented frame, shows that frame on the window, scaled and
    // letterboxed to the window's drawable size (host_letterbox, which the pointer mapping
    // inverts), and swaps.
    void present();

    // Reads w x h pixels at (x, y) (mode pixels, top-left origin) as RGBA bytes, rows from the
    // top: from the back buffer, or from the last presented frame.
    bool read_pixels(bool presented, i32 x, i32 y, i32 w, i32 h, u8* rgba);

    i32 width() const { return m_width; }
    i32 height() const { return m_height; }
    SDL_Window* window() const { return m_window; }
    // Draw calls made and GL draws issued since creation (consecutive sprites, and world quads,
    // with the same state are merged into one GL draw).
    u64 draw_count() const { return m_draws; }
    u64 batch_count() const { return m_batches; }
    // Sends any merged draws still pending; run before reading pixels or touching GL directly.
    void flush();

    // Drops what the device remembers of the GL state it last sent; run after touching GL
    // state directly (bindings, enables) outside the device.
    void forget_gl_state();

  private:
    cGLDevice() = default;
    bool init(std::string* error);
    // False when the program of the stage set-up cannot be made (the draw is then dropped).
    bool apply_state(bool screen_space);
    void set_layout(const GLVertexFormat& format);
    void issue(u32 primitive, const GLVertexFormat& format, const void* vertices, u32 vertex_count,
               const u16* indices, u32 index_count);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    i32 m_width = 0, m_height = 0;
    u32 m_back_fbo = 0, m_back_colour = 0, m_back_depth = 0;
    u32 m_front_fbo = 0, m_front_colour = 0;
    // After a present the back buffer holds the frame before the presented one; the first
    // clear of the whole buffer, or any other use, ends that (restore_back).
    bool m_back_stale = false;
    // A stale back buffer gets the presented frame.
    void restore_back();
    u32 m_vao = 0, m_vbo = 0, m_ibo = 0;
    u32 m_samplers[GL_STAGE_COUNT] = {};
    // One program per set-up of the vertex processing, the texture stages and the alpha test,
    // made when first drawn with; the vertex shaders of each vertex set-up are shared.
    struct VertexShaders;
    struct Program;
    // What a program is made for: the vertex set-up, per stage (operation, argument 1,
    // argument 2, texture bound) for colour and for alpha, and the alpha test's comparison (0
    // for no test).
    struct ProgramKey {
        GLVertexKey vertex;
        std::array<GLint_, 8> colour{}, alpha{};
        GLint_ alpha_test = 0;
        bool operator==(const ProgramKey&) const = default;
    };
    std::vector<VertexShaders*> m_vertex_shaders;
    std::vector<Program*> m_programs;
    Program* program_for(ProgramKey key, std::string* error = nullptr);
    u64 m_draws = 0, m_batches = 0;

    // The GL state last sent by apply_state (valid until forget_gl_state).
    struct GLShadow {
        bool valid = false;
        std::array<GLint_, 4> scissor{-1, -1, -1, -1};
        std::array<GLint_, 4> viewport{-1, -1, -1, -1};
        std::array<f32, 2> depth_range{-1.0f, -1.0f};
        const Program* program = nullptr;
        GLint_ depth = -1, depth_mask = -1, colour_mask = -1, cull = -1;
        bool target_set = false;
        std::array<GLint_, 3> blend{-1, -1, -1};
        std::array<u32, GL_STAGE_COUNT> texture{~0u, ~0u};
        std::array<GLint_, GL_STAGE_COUNT> wrap{-1, -1}, mag{-1, -1}, min{-1, -1};
        std::array<f32, 4> tfactor{-1.0f, -1.0f, -1.0f, -1.0f};
        f32 alpha_ref = -1.0f;
    };
    GLShadow m_shadow;
    // The vertex layout last set on the vertex array: format and the sets stages 0 and 1 read.
    GLVertexFormat m_layout;
    u32 m_layout_sets[GL_STAGE_COUNT] = {~0u, ~0u};
    bool m_layout_valid = false;

    // Draws waiting to be drawn together: screen-space quads or lines, or world-space quads,
    // with one vertex format and one state block, drawn as one indexed list.
    struct Batch;
    Batch* m_batch = nullptr;
};

// Sends the merged draws of the device made last, if any: textures call it before they change
// or go away, so that pending draws still see them as they were.
void gl_device_flush_current();
// Whether a device (and so a GL context) exists: textures outliving the display skip GL calls.
bool gl_device_exists();
// Drops the remembered GL state of the device made last (after a texture upload bound a texture).
void gl_device_forget_state();
