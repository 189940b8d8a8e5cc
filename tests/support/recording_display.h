// A display that draws nothing and records every call, with the state a test asks about:
// viewport and clip (mode pixels), matrix stacks, lights, and the sprites, fills and lines drawn.
// The objects it creates (textures, materials, vertex buffers, lights) remember what was set.
//
// Vector3 is three f32 and Transform twelve (rotation rows, then translation); the records keep
// them as plain float arrays so that they outlive the caller's objects.
#pragma once

#include "engine/platform/rect.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

using Rgb = std::array<f32, 3>;
using Mat = std::array<f32, 12>; // rotation row by row, then tx, ty, tz

Mat mat_identity();
// a followed by b: a point goes through a first (rotation a.R x b.R, translation a.t x b.R + b.t).
Mat mat_then(const Mat& a, const Mat& b);
Rgb rgb_of(const Vector3* v); // (-9, -9, -9) for null
void rgb_to(Vector3* out, const Rgb& c);
Mat mat_of(const Transform* t);
void mat_to(Transform* out, const Mat& m);

class cRecordingTexture : public cTexture {
  public:
    cRecordingTexture(u32 w, u32 h) : width(w), height(h) {}
    bool upload(const TexEntry* entry) override;
    u32 get_width() override { return width; }
    u32 get_height() override { return height; }

    u32 width, height;
    std::string file; // load_texture's file, empty for create_texture
    u32 entry = 0;
    u32 flags = 0;
    u32 format = 0;         // of the entry it was made from (create_texture / upload)
    std::vector<u8> pixels; // level 0 of that entry
    int uploads = 0;
};

class cRecordingMaterial : public cMaterial {
  public:
    explicit cRecordingMaterial(u32 count) : textures(count ? count : 1, nullptr) {}
    void set_color(const Vector3* c) override { colour = rgb_of(c); }
    void set_alpha(f32 a) override { alpha = a; }
    Vector3* get_color(Vector3* out) override {
        rgb_to(out, colour);
        return out;
    }
    f32 get_alpha() override { return alpha; }
    void set_texture(u32 i, cTexture* t) override {
        if (i < textures.size()) textures[i] = t;
    }
    cTexture* get_texture(u32 i) override { return i < textures.size() ? textures[i] : nullptr; }
    void set_blend(u32 stage, u32 s, u32 d) override { blends.push_back({stage, s, d}); }
    void set_color_op(u32 stage, u32 op, u32 a1, u32 a2) override { ops.push_back({stage, op, a1, a2}); }
    void set_flag() override { flag = 1; }
    void clear_flag() override { flag = 0; }
    u8 get_flag() override { return flag; }
    u32 stage_count() override { return static_cast<u32>(textures.size()); }
    void apply(u32 stage) override { applied.push_back(stage); }

    Rgb colour{1, 1, 1};
    f32 alpha = 1;
    std::vector<cTexture*> textures;
    std::vector<std::array<u32, 3>> blends;
    std::vector<std::array<u32, 4>> ops;
    std::vector<u32> applied;
    u8 flag = 0;
};

class cRecordingVertexBuffer : public cVertexBuffer {
  public:
    cRecordingVertexBuffer(u32 prim, u32 count, u32 format, u32 index_capacity, u32 create_flags);
    ~cRecordingVertexBuffer() override { delete material; }
    void set_position(u32 i, f32 x, f32 y, f32 z) override;
    void set_color(u32 i, f32 r, f32 g, f32 b, f32 a) override;
    void set_normal(u32 i, f32 x, f32 y, f32 z) override;
    void set_uv(u32 i, f32 u, f32 v, u32 set) override;
    void set_weight(u32 i, f32 w, u32 k) override;
    void clear_indices() override { indices.clear(); }
    void end_indices() override { ++ended; }
    u32 add_index(u16 index) override;
    u32 get_vertex_count() override { return static_cast<u32>(positions.size()); }
    u32 get_index_count() override { return static_cast<u32>(indices.size()); }
    Vector3* get_position(Vector3* out, u32 i) override;
    u16 get_index(u32 i) override { return i < indices.size() ? indices[i] : 0; }
    cMaterial* get_material() override { return material; }
    void set_material(cMaterial* m) override { material = m; }
    void set_flags(u32 f) override { flags = f; }
    u32 get_flags() override { return flags; }

    u32 primitive, format, index_capacity, flags;
    std::vector<Rgb> positions, normals;
    std::vector<std::array<f32, 4>> colours;
    std::vector<std::array<f32, 2>> uvs; // set 0 only
    std::vector<std::array<f32, 3>> weights;
    std::vector<u16> indices;
    int ended = 0;
    cMaterial* material = nullptr; // owned
};

class cRecordingLight : public cLight {
  public:
    explicit cRecordingLight(u32 t) : type(t) {}
    void set_type(u32 t) override { type = t; }
    void set_color(const Vector3* c) override { colour = rgb_of(c); }
    void set_position(const Vector3* p) override { position = rgb_of(p); }
    void set_direction(const Vector3* d) override { direction = rgb_of(d); }
    void set_inner_angle(f32 a) override {
        inner = a;
        type = LIGHT_SPOT;
    }
    void set_outer_angle(f32 a) override {
        outer = a;
        type = LIGHT_SPOT;
    }
    u32 get_type() override { return type; }
    Vector3* get_color(Vector3* out) override;
    Vector3* get_position(Vector3* out) override;
    Vector3* get_direction(Vector3* out) override;
    f32 get_inner_angle() override {
        type = LIGHT_SPOT;
        return inner;
    }
    f32 get_outer_angle() override {
        type = LIGHT_SPOT;
        return outer;
    }

    u32 type;
    Rgb colour{1, 1, 1}, position{0, 0, 0}, direction{0, 0, 1};
    f32 inner = 0, outer = 0;
};

class cRecordingDisplay : public cDisplay {
  public:
    // One call: the operation's name and its arguments as text, e.g. "fill_rect 10 10 20 20 1 0 0".
    struct Call {
        std::string op;
        std::string args;
        std::string text() const { return args.empty() ? op : op + " " + args; }
    };
    struct Sprite {
        cTexture* texture;
        i32 x, y, w, h;     // as passed
        i32 sx, sy, sw, sh; // source rectangle (sw, sh = w, h for draw_sprite)
        Rgb colour;         // (1, 1, 1) for draw_sprite
        u32 flags;
        bool ex;     // draw_sprite_ex
        u8 scaled;   // scale_to_mode at the call
        Rect screen; // target in mode pixels
        Rect clip;   // clip rectangle in force, mode pixels
    };
    struct Fill {
        Rect r; // as passed
        Rgb colour;
        u8 scaled;
        Rect screen; // mode pixels
    };
    struct Line {
        Point a, b;
        Rgb colour;
        u8 scaled;
    };
    struct Draw3d {
        cVertexBuffer* buffer;
        Mat world; // top of stack 0 at the draw
        Mat view;
        Rect device_viewport; // where the draw lands and is clipped, mode pixels
    };

    // The mode's size; the logical screen is g_screen_width x g_screen_height at each call.
    explicit cRecordingDisplay(i32 mode_width = 800, i32 mode_height = 600);
    ~cRecordingDisplay() override;

    void clear() override;
    void clear_depth() override;
    void present() override;
    void begin_3d() override;
    void begin_2d() override;
    void set_viewport(const Rect* logical) override;
    Rect* get_viewport(Rect* out) override;
    void set_clip_rect(const Rect* logical) override;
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
    // The display's own maths: the point scaled to the mode, the ray through the viewport.
    Vector3* pick_ray(Vector3* out, f32 x, f32 y) override;
    // Answers the point unchanged (recorded): there is no device transform to project through.
    Vector3* project_point(Vector3* out, const Vector3* point) override;
    i32 get_width() override { return mode_width; }
    i32 get_height() override { return mode_height; }
    u32 get_pixel_format() override { return PIXEL_FORMAT_32; }
    u32 get_max_textures() override { return 8; }
    u32 get_max_blend_stages() override { return 8; }
    i32 validate_device(u32* passes) override;
    void set_projection(f32 fov_radians, f32 near_plane, f32 far_plane) override;
    bool save_screenshot(const char* file) override;
    void set_mag_filter(bool point) override;

    // A logical rectangle in mode pixels as the display scales it now (display_math.h).
    Rect to_mode(const Rect& r) const;
    // Forgets the recorded calls and drawings (the state stays).
    void reset_log();
    // Calls whose name is op, in order.
    std::vector<Call> calls_named(const std::string& op) const;
    int count(const std::string& op) const;

    // Textures load_texture answers: by default any file; files listed here fail (null).
    std::vector<std::string> missing_files;
    // Size of the textures load_texture makes.
    u32 load_width = 32, load_height = 32;

    i32 mode_width, mode_height;
    std::vector<Call> calls;
    std::vector<Sprite> sprites;
    std::vector<Fill> fills;
    std::vector<Line> lines;
    std::vector<Draw3d> draws;
    Rect viewport; // mode pixels
    // The device's viewport, mode pixels: set_viewport's rectangle, the whole mode after a
    // projection set-up, as the real display does.
    Rect device_viewport;
    Rect clip;         // mode pixels
    Rect clip_logical; // as last passed
    bool in_3d = false;
    int presents = 0;
    std::function<void()> on_present; // run at every present (a test's clock, say)
    int clears = 0;
    Mat view;
    Mat stacks[MATRIX_STACK_COUNT][MATRIX_STACK_DEPTH];
    u32 depth[MATRIX_STACK_COUNT] = {};
    std::vector<cLight*> lights; // switched on, in slot order
    Rgb ambient{0, 0, 0};
    f32 near_plane = 1, far_plane = 1000;
    std::vector<cTexture*> textures_made; // borrowed: owned by whoever asked for them
    std::vector<std::string> screenshots;
};
