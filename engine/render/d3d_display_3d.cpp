// The display's 3D operations: transforms, projection, lights, materials, vertex buffers and
// the transparent queue. Until the 3D pipeline is built on the GL layer these keep the state
// they are given where that is cheap and otherwise log once that they are not available.
#include "engine/render/d3d_display.h"

#include "engine/platform/application.h"
#include "engine/render/gl/gl_device.h"

#include <cmath>
#include <cstring>

namespace {
void not_yet(const char* what) {
    static const char* logged[64];
    static int count = 0;
    for (int i = 0; i < count; ++i)
        if (logged[i] == what) return;
    if (count < 64) logged[count++] = what;
    cLog::printf(g_app ? g_app->log : nullptr, "Display: %s is not available yet\n", what);
}
} // namespace

void cD3DDisplay::draw_vertex_buffer(cVertexBuffer*) {
    not_yet("draw_vertex_buffer");
}

cVertexBuffer* cD3DDisplay::create_vertex_buffer(u32, u32, u32, u32, u32) {
    not_yet("create_vertex_buffer");
    return nullptr;
}

void cD3DDisplay::set_view_matrix(const Transform* t) {
    m_view = *t;
}
void cD3DDisplay::get_view_matrix(Transform* out) {
    *out = m_view;
}

void cD3DDisplay::set_matrix(const Transform* t, u32 stack) {
    if (stack < MATRIX_STACK_COUNT) m_stacks[stack][m_depths[stack]] = *t;
}

void cD3DDisplay::get_matrix(Transform* out, u32 stack) {
    if (stack < MATRIX_STACK_COUNT) *out = m_stacks[stack][m_depths[stack]];
}

void cD3DDisplay::multiply_matrix(const Transform*, u32) {
    not_yet("multiply_matrix");
}

u32 cD3DDisplay::push_matrix(u32 stack) {
    if (stack >= MATRIX_STACK_COUNT || m_depths[stack] + 1 >= MATRIX_STACK_DEPTH) return 0;
    m_stacks[stack][m_depths[stack] + 1] = m_stacks[stack][m_depths[stack]];
    return ++m_depths[stack];
}

void cD3DDisplay::pop_matrix(u32 stack) {
    if (stack < MATRIX_STACK_COUNT && m_depths[stack] > 0) --m_depths[stack];
}

cLight* cD3DDisplay::create_light(u32) {
    not_yet("create_light");
    return nullptr;
}
void cD3DDisplay::add_light(cLight*) {
    not_yet("add_light");
}
void cD3DDisplay::remove_light(cLight*) {}
void cD3DDisplay::remove_all_lights() {
    for (auto& l : m_lights) l = nullptr;
}

void cD3DDisplay::set_ambient(const Vector3* colour) {
    if (m_device) m_device->rs.ambient = pack_colour(colour);
}

cMaterial* cD3DDisplay::create_material(u32) {
    not_yet("create_material");
    return nullptr;
}

Vector3* cD3DDisplay::pick_ray(Vector3* out, f32, f32) {
    not_yet("pick_ray");
    *out = Vector3{0.0f, 0.0f, 1.0f};
    return out;
}

Vector3* cD3DDisplay::project_point(Vector3* out, const Vector3*) {
    not_yet("project_point");
    *out = Vector3{0.0f, 0.0f, 0.0f};
    return out;
}

void cD3DDisplay::set_projection(f32 fov_radians, f32 near_plane, f32 far_plane) {
    fov = fov_radians;
    m_near = near_plane;
    m_far = far_plane;
    setup_projection();
}

bool cD3DDisplay::setup_projection() {
    if (m_near <= 0.0f) m_near = 0.001f;
    if (m_far <= m_near) m_far = m_near + 1.0f;
    if (!m_device) return false;
    // The device viewport becomes the whole mode; the stored viewport stays.
    m_device->viewport = GLViewport{0, 0, m_width, m_height, 0.0f, 1.0f};
    f32 c = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    f32 q = m_far / (m_far - m_near);
    f32* p = m_device->projection;
    std::memset(p, 0, 16 * sizeof(f32));
    p[0] = -c; // x mirrored, aspect 1
    p[5] = c;
    p[10] = q;
    p[11] = 1.0f;
    p[14] = -q * m_near;
    for (f32* m : {m_device->world[0], m_device->view}) {
        std::memset(m, 0, 16 * sizeof(f32));
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
    return true;
}

bool cD3DDisplay::setup_default_lighting() {
    if (!m_device) return false;
    for (u32 i = 0; i < GL_LIGHT_SLOTS; ++i) m_device->light_enabled[i] = false;
    for (auto& l : m_lights) l = nullptr;
    m_device->material = GLMaterial{};
    for (f32& v : m_device->material.diffuse) v = 1.0f;
    m_device->rs.ambient = 0xff333333u;
    return true;
}

void cD3DDisplay::flush_transparent() {
    m_deferred_count = 0;
}
