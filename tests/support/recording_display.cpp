// The recording display and its recording device objects.
#include "tests/support/recording_display.h"

#include "engine/platform/application.h"
#include "engine/render/display_math.h"
#include "engine/render/view_math.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// The attribute lets the compiler check the arguments against the format string.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 511 characters is cut off, so long records are joined from several calls, as
// mat_text() does.
std::string fmt(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}
// %g drops trailing zeros, so expected texts read "1 0.5 0", not "1.000000 0.500000 0.000000".
std::string rgb_text(const Rgb& c) {
    return fmt("%g %g %g", c[0], c[1], c[2]);
}
std::string rect_text(const Rect& r) {
    return fmt("%d %d %d %d", r.left, r.top, r.right, r.bottom);
}
std::string mat_text(const Mat& m) {
    std::string s;
    for (size_t i = 0; i < m.size(); ++i) s += fmt(i ? " %g" : "%g", m[i]);
    return s;
}
} // namespace

// Elements 0 to 8 are the 3x3 part row by row, 9 to 11 the translation.
Mat mat_identity() {
    return Mat{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
}

// The transform that applies `a` first and `b` second, for row vectors. The translation of `a`
// passes through the 3x3 part of `b`: with a move of 1 along x in `a`, and a scale of 2 plus a
// move of 5 in `b`, out[9] is 5 + 1 * 2 = 7.
Mat mat_then(const Mat& a, const Mat& b) {
    Mat out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            f32 s = 0;
            for (int k = 0; k < 3; ++k) s += a[i * 3 + k] * b[k * 3 + j];
            out[i * 3 + j] = s;
        }
    for (int j = 0; j < 3; ++j) {
        f32 s = b[9 + j];
        for (int k = 0; k < 3; ++k) s += a[9 + k] * b[k * 3 + j];
        out[9 + j] = s;
    }
    return out;
}

Rgb rgb_of(const Vector3* v) {
    // A null pointer becomes -9 in all three channels, so the log tells a missing colour from
    // black.
    if (!v) return Rgb{-9, -9, -9};
    const f32* f = reinterpret_cast<const f32*>(v);
    return Rgb{f[0], f[1], f[2]};
}
void rgb_to(Vector3* out, const Rgb& c) {
    std::memcpy(static_cast<void*>(out), c.data(), sizeof(f32) * 3);
}
// A null transform gives all zeros, not the identity. The copy relies on Transform starting with
// twelve floats in the order of Mat.
Mat mat_of(const Transform* t) {
    Mat m{};
    if (t) std::memcpy(m.data(), t, sizeof(f32) * 12);
    return m;
}
void mat_to(Transform* out, const Mat& m) {
    std::memcpy(static_cast<void*>(out), m.data(), sizeof(f32) * 12);
}

bool cRecordingTexture::upload(const TexEntry* e) {
    // Counted before the check, so refused uploads count too. A refusal leaves the format and
    // pixels as they were.
    ++uploads;
    if (!e || e->width != width || e->height != height) return false;
    format = e->format;
    // Covers the first level alone: 4 x 4 at 4 bytes a pixel is 64 bytes, and mip data behind it
    // is not kept. A format with 0 bytes a pixel is taken as 1, and the copy stops at data_size.
    u32 n = static_cast<u32>(e->width) * e->height * std::max<u32>(1, tex_bytes_per_pixel(e->format));
    pixels.assign(e->pixels, e->pixels + std::min(n, e->data_size));
    return true;
}

// The vertex arrays get their full size here and the setters never grow them. Colours start as
// opaque white; the index list starts empty and fills through add_index().
cRecordingVertexBuffer::cRecordingVertexBuffer(u32 prim, u32 count, u32 fmt_flags, u32 capacity, u32 cflags)
    : primitive(prim), format(fmt_flags), index_capacity(capacity), flags(cflags), positions(count),
      normals(count), colours(count, {1, 1, 1, 1}), uvs(count), weights(count) {}

void cRecordingVertexBuffer::set_position(u32 i, f32 x, f32 y, f32 z) {
    // An index past the end is ignored, here and in the other setters.
    if (i < positions.size()) positions[i] = {x, y, z};
}
void cRecordingVertexBuffer::set_color(u32 i, f32 r, f32 g, f32 b, f32 a) {
    if (i < colours.size()) colours[i] = {r, g, b, a};
}
void cRecordingVertexBuffer::set_normal(u32 i, f32 x, f32 y, f32 z) {
    if (i < normals.size()) normals[i] = {x, y, z};
}
void cRecordingVertexBuffer::set_uv(u32 i, f32 u, f32 v, u32 set) {
    // Coordinates for any set but the first are dropped.
    if (i < uvs.size() && set == 0) uvs[i] = {u, v};
}
void cRecordingVertexBuffer::set_weight(u32 i, f32 w, u32 k) {
    if (i < weights.size() && k < 3) weights[i][k] = w;
}
// Answers the number of indices held after the call. A full buffer drops the index and answers the
// same number again: with a capacity of 6, the seventh call still gives 6.
u32 cRecordingVertexBuffer::add_index(u16 index) {
    if (indices.size() >= index_capacity) return static_cast<u32>(indices.size());
    indices.push_back(index);
    return static_cast<u32>(indices.size());
}
Vector3* cRecordingVertexBuffer::get_position(Vector3* out, u32 i) {
    // Reading past the end gives the origin.
    rgb_to(out, i < positions.size() ? positions[i] : Rgb{0, 0, 0});
    return out;
}

Vector3* cRecordingLight::get_color(Vector3* out) {
    rgb_to(out, colour);
    return out;
}
Vector3* cRecordingLight::get_position(Vector3* out) {
    rgb_to(out, position);
    return out;
}
Vector3* cRecordingLight::get_direction(Vector3* out) {
    rgb_to(out, direction);
    return out;
}

cRecordingDisplay::cRecordingDisplay(i32 w, i32 h) : mode_width(w), mode_height(h) {
    viewport = Rect{0, 0, w, h};
    device_viewport = viewport;
    clip = viewport;
    // Taken from the globals once, so the screen size must be set before the display is made.
    clip_logical = Rect{0, 0, g_screen_width, g_screen_height};
    view = mat_identity();
    for (auto& stack : stacks)
        for (auto& m : stack) m = mat_identity();
}

cRecordingDisplay::~cRecordingDisplay() = default;

Rect cRecordingDisplay::to_mode(const Rect& r) const {
    return scale_rect_to_mode(r, mode_width, mode_height, scale_to_mode != 0);
}

// Empties the call log and the drawing lists. The clear and present counters, the screenshot
// names, the textures made and the device state (matrices, lights, clip) stay, so tests compare
// those counters with an earlier value.
void cRecordingDisplay::reset_log() {
    calls.clear();
    sprites.clear();
    fills.clear();
    lines.clear();
    draws.clear();
}

// Gives copies in call order, which stay valid after reset_log().
std::vector<cRecordingDisplay::Call> cRecordingDisplay::calls_named(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

int cRecordingDisplay::count(const std::string& op) const {
    return static_cast<int>(calls_named(op).size());
}

void cRecordingDisplay::clear() {
    ++clears;
    // Logs the clip in mode pixels, whereas set_clip_rect() logs the rectangle as the caller gave
    // it.
    calls.push_back({"clear", rect_text(clip)});
}
void cRecordingDisplay::clear_depth() {
    calls.push_back({"clear_depth", ""});
}
void cRecordingDisplay::present() {
    ++presents;
    calls.push_back({"present", ""});
    // Runs last, so the hook already finds this present counted and logged.
    if (on_present) on_present();
}
void cRecordingDisplay::begin_3d() {
    in_3d = true;
    calls.push_back({"begin_3d", ""});
}
void cRecordingDisplay::begin_2d() {
    in_3d = false;
    calls.push_back({"begin_2d", ""});
}

void cRecordingDisplay::set_viewport(const Rect* r) {
    // The stored viewport is mapped to the mode and bounded by it; the log keeps the caller's
    // numbers.
    viewport = bound_viewport(to_mode(*r), mode_width, mode_height);
    device_viewport = viewport;
    calls.push_back({"set_viewport", rect_text(*r)});
}
Rect* cRecordingDisplay::get_viewport(Rect* out) {
    *out = viewport;
    return out;
}
void cRecordingDisplay::set_clip_rect(const Rect* r) {
    clip_logical = *r;
    clip = to_mode(*r);
    // The " px" suffix marks a rectangle given while scaling to the mode was off.
    calls.push_back({"set_clip_rect", rect_text(*r) + (scale_to_mode ? "" : " px")});
}
Rect* cRecordingDisplay::get_clip_rect(Rect* out) {
    *out = clip;
    return out;
}

void cRecordingDisplay::draw_vertex_buffer(cVertexBuffer* vb) {
    // Copies the top of stack 0, the view and the device viewport, so later changes do not alter
    // the record. The buffer is kept by pointer, and its contents are those at the time of
    // reading.
    draws.push_back({vb, stacks[0][depth[0]], view, device_viewport});
    calls.push_back(
        {"draw_vertex_buffer", fmt("%p ", static_cast<void*>(vb)) + mat_text(stacks[0][depth[0]])});
}
cVertexBuffer* cRecordingDisplay::create_vertex_buffer(u32 prim, u32 count, u32 format, u32 index_count,
                                                       u32 create_flags) {
    calls.push_back(
        {"create_vertex_buffer", fmt("%u %u %u %u %u", prim, count, format, index_count, create_flags)});
    return new cRecordingVertexBuffer(prim, count, format, index_count, create_flags);
}

void cRecordingDisplay::set_view_matrix(const Transform* t) {
    view = mat_of(t);
    calls.push_back({"set_view_matrix", mat_text(view)});
}
void cRecordingDisplay::get_view_matrix(Transform* out) {
    mat_to(out, view);
}
void cRecordingDisplay::set_matrix(const Transform* t, u32 s) {
    // A stack number out of range does nothing and leaves no log entry; get_matrix() answers the
    // identity for it.
    if (s >= MATRIX_STACK_COUNT) return;
    stacks[s][depth[s]] = mat_of(t);
    calls.push_back({"set_matrix", fmt("%u ", s) + mat_text(stacks[s][depth[s]])});
}
void cRecordingDisplay::get_matrix(Transform* out, u32 s) {
    mat_to(out, s < MATRIX_STACK_COUNT ? stacks[s][depth[s]] : mat_identity());
}
void cRecordingDisplay::multiply_matrix(const Transform* t, u32 s) {
    if (s >= MATRIX_STACK_COUNT) return;
    // The new transform acts before the one already on top: with a move of 10 on top and a scale
    // of 2 multiplied in, x = 1 goes to 2 and then 12. The log shows the factor, not the product.
    stacks[s][depth[s]] = mat_then(mat_of(t), stacks[s][depth[s]]);
    calls.push_back({"multiply_matrix", fmt("%u ", s) + mat_text(mat_of(t))});
}
u32 cRecordingDisplay::push_matrix(u32 s) {
    if (s >= MATRIX_STACK_COUNT) return 0;
    // At the deepest level nothing is copied and the depth stays, but the call is still logged.
    // The new level starts as a copy of the one below.
    if (depth[s] + 1 < MATRIX_STACK_DEPTH) {
        stacks[s][depth[s] + 1] = stacks[s][depth[s]];
        ++depth[s];
    }
    calls.push_back({"push_matrix", fmt("%u", s)});
    return depth[s];
}
void cRecordingDisplay::pop_matrix(u32 s) {
    if (s >= MATRIX_STACK_COUNT) return;
    // The bottom level cannot be popped, so there is always a current matrix.
    if (depth[s] > 0) --depth[s];
    calls.push_back({"pop_matrix", fmt("%u", s)});
}

cLight* cRecordingDisplay::create_light(u32 type) {
    calls.push_back({"create_light", fmt("%u", type)});
    return new cRecordingLight(type);
}
void cRecordingDisplay::add_light(cLight* l) {
    calls.push_back({"add_light", fmt("%p", static_cast<void*>(l))});
    // A light already in the list is not added twice, and a ninth is left out. The call is logged
    // either way, so check `lights` for what is really on.
    for (cLight* x : lights)
        if (x == l) return;
    if (lights.size() < 8) lights.push_back(l);
}
void cRecordingDisplay::remove_light(cLight* l) {
    calls.push_back({"remove_light", fmt("%p", static_cast<void*>(l))});
    std::erase(lights, l);
}
void cRecordingDisplay::remove_all_lights() {
    calls.push_back({"remove_all_lights", ""});
    lights.clear();
}
void cRecordingDisplay::set_ambient(const Vector3* c) {
    ambient = rgb_of(c);
    calls.push_back({"set_ambient", rgb_text(ambient)});
}

cMaterial* cRecordingDisplay::create_material(u32 count) {
    calls.push_back({"create_material", fmt("%u", count)});
    return new cRecordingMaterial(count);
}

cTexture* cRecordingDisplay::load_texture(const char* file, u32 entry, u32 flags) {
    std::string name = file ? file : "";
    calls.push_back({"load_texture", fmt("%s %u %u", name.c_str(), entry, flags)});
    // Names in missing_files stand for files that fail to load: the caller gets null, and the
    // attempt stays in the log.
    for (const std::string& m : missing_files)
        if (m == name) return nullptr;
    // No file is opened; the texture takes the size set in load_width and load_height.
    auto* t = new cRecordingTexture(load_width, load_height);
    t->file = name;
    t->entry = entry;
    t->flags = flags;
    textures_made.push_back(t);
    return t;
}

cTexture* cRecordingDisplay::create_texture(const TexEntry* e, u32 flags) {
    // The entry must not be null: it is read here, before upload() makes its own check.
    calls.push_back({"create_texture", fmt("%u %u %u %u", e->format, e->width, e->height, flags)});
    auto* t = new cRecordingTexture(e->width, e->height);
    t->flags = flags;
    t->upload(e);
    // The first fill is not counted, so `uploads` shows just the later ones.
    t->uploads = 0;
    textures_made.push_back(t);
    return t;
}

void cRecordingDisplay::draw_line(const Point* a, const Point* b, const Vector3* colour) {
    // The end points stay as passed, with the scaling flag of that moment to tell which units they
    // are in.
    Line l{*a, *b, rgb_of(colour), scale_to_mode};
    lines.push_back(l);
    calls.push_back({"draw_line", fmt("%d %d %d %d ", a->x, a->y, b->x, b->y) + rgb_text(l.colour)});
}
void cRecordingDisplay::fill_rect(const Rect* r, const Vector3* colour) {
    // Keeps both the caller's rectangle and its place in mode pixels, worked out now because the
    // scaling flag may change later.
    Fill f{*r, rgb_of(colour), scale_to_mode, to_mode(*r)};
    fills.push_back(f);
    calls.push_back({"fill_rect", rect_text(*r) + " " + rgb_text(f.colour)});
}
void cRecordingDisplay::draw_sprite(cTexture* tex, i32 x, i32 y, i32 w, i32 h, i32 sx, i32 sy, u32 flags) {
    // The source size equals the drawn size and the tint is white. The false tells this record
    // from one of draw_sprite_ex(), which stores true, its own source size and the given colour.
    Sprite s{tex,
             x,
             y,
             w,
             h,
             sx,
             sy,
             w,
             h,
             Rgb{1, 1, 1},
             flags,
             false,
             scale_to_mode,
             to_mode(Rect{x, y, x + w, y + h}),
             clip};
    sprites.push_back(s);
    calls.push_back(
        {"draw_sprite", fmt("%p %d %d %d %d %d %d %u", static_cast<void*>(tex), x, y, w, h, sx, sy, flags)});
}
void cRecordingDisplay::draw_sprite_ex(cTexture* tex, i32 x, i32 y, i32 w, i32 h, i32 sx, i32 sy, i32 sw,
                                       i32 sh, const Vector3* colour, u32 flags) {
    Sprite s{tex,
             x,
             y,
             w,
             h,
             sx,
             sy,
             sw,
             sh,
             rgb_of(colour),
             flags,
             true,
             scale_to_mode,
             to_mode(Rect{x, y, x + w, y + h}),
             clip};
    sprites.push_back(s);
    calls.push_back({"draw_sprite_ex",
                     fmt("%p %d %d %d %d %d %d %d %d ", static_cast<void*>(tex), x, y, w, h, sx, sy, sw, sh) +
                         rgb_text(s.colour) + fmt(" %u", flags)});
}

Vector3* cRecordingDisplay::pick_ray(Vector3* out, f32 x, f32 y) {
    // Logged before the next call changes x and y in place, so the log holds the caller's
    // coordinates.
    calls.push_back({"pick_ray", fmt("%g %g", x, y)});
    scale_point_to_mode(&x, &y, mode_width, mode_height, scale_to_mode != 0);
    *out = pick_ray_direction(viewport, fov, x, y);
    return out;
}
Vector3* cRecordingDisplay::project_point(Vector3* out, const Vector3* p) {
    // Nothing is projected: the point comes back unchanged, or as -9 three times for null.
    rgb_to(out, rgb_of(p));
    calls.push_back({"project_point", rgb_text(rgb_of(p))});
    return out;
}
i32 cRecordingDisplay::validate_device(u32* passes) {
    if (passes) *passes = 1;
    return 0;
}
void cRecordingDisplay::set_projection(f32 f, f32 n, f32 fa) {
    fov = f;
    near_plane = n;
    far_plane = fa;
    // Later draws record the whole mode until set_viewport() is called again, while `viewport`,
    // which pick_ray() uses, keeps its value.
    device_viewport = Rect{0, 0, mode_width, mode_height};
    calls.push_back({"set_projection", fmt("%g %g %g", f, n, fa)});
}
bool cRecordingDisplay::save_screenshot(const char* file) {
    screenshots.push_back(file ? file : "");
    calls.push_back({"save_screenshot", file ? file : ""});
    // No image is written, so the answer is false; the name is kept in `screenshots`, empty for
    // null.
    return false;
}
void cRecordingDisplay::set_mag_filter(bool point) {
    calls.push_back({"set_mag_filter", point ? "point" : "linear"});
}
