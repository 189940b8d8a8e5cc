// The display's 3D operations: transforms and the four matrix stacks, projection, lights,
// picking, vertex buffers, materials, the view-cone test and the transparent queue drawn back
// to front at the switch to 2D.
#include "engine/render/d3d_display.h"

#include "engine/platform/application.h"
#include "engine/platform/win32_application.h"
#include "engine/render/d3d_light.h"
#include "engine/render/d3d_material.h"
#include "engine/render/d3d_vertex_buffer.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/view_math.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Turns vertex buffers into device draws from state kept on the display: m_view and the tops of
// the matrix stacks. draw_vertex_buffer tests a buffer against the view cone, copies the four
// stack tops, then either queues the draw or hands it to draw_now, which sets the render state,
// loads the world matrices and runs the material's passes. flush_transparent later replays the
// queue through draw_now with the saved matrices. Lights run apart from this path: m_lights
// records which device slots are taken, and by which light.
cLog* display_log() {
    return g_app ? g_app->log : nullptr;
}

// The device primitive of a buffer's primitive code; 0 for codes that draw nothing.
u32 device_primitive(u32 code) {
    switch (code) {
        case PRIM_LINES:
            return GLPRIM_LINES;
        case PRIM_TRIANGLES:
            return GLPRIM_TRIANGLES;
        case PRIM_TRIANGLE_STRIP:
            return GLPRIM_TRIANGLE_STRIP;
        default:
            return 0;
    }
}

// The GL layer's description of a buffer's vertices (offsets in bytes).
GLVertexFormat device_format(const VertexLayout& l) {
    // The layout counts in 4-byte units, so a normal at 3 becomes byte offset 12. A negative
    // offset marks an absent element and is passed on as -1; scaling it would give -4.
    GLVertexFormat f;
    f.stride = u32(l.stride) * 4;
    f.position_size = l.position_size;
    f.weights = l.weights;
    f.normal = l.normal >= 0 ? l.normal * 4 : -1;
    f.diffuse = l.diffuse >= 0 ? l.diffuse * 4 : -1;
    f.specular = -1;
    f.tex_sets = l.tex_sets;
    f.tex_offset = l.tex >= 0 ? l.tex * 4 : -1;
    return f;
}

// The index is unsigned, so a negative argument arrives as a huge value and fails the same test.
// Callers must give up on false, before they index m_stacks or m_depths.
bool stack_ok(u32 stack, const char* what) {
    if (stack < MATRIX_STACK_COUNT) return true;
    cLog::printf(display_log(), "Display: %s on matrix stack %u refused (stacks 0 to 3)\n", what, stack);
    return false;
}

} // namespace

// Transforms.

void cD3DDisplay::set_view_matrix(const Transform* t) {
    // m_view serves the cone test and the transparent sort, while the device draws with its own
    // 4x4 form; both are set here so that they agree.
    m_view = *t;
    if (m_device) transform_to_matrix4(t, m_device->view);
}

void cD3DDisplay::get_view_matrix(Transform* out) {
    *out = m_view;
}

void cD3DDisplay::set_matrix(const Transform* t, u32 stack) {
    // Replaces the top only, so a later pop still finds the level below. The device sees the new
    // matrix when a draw loads its world matrices.
    if (stack_ok(stack, "set_matrix")) m_stacks[stack][m_depths[stack]] = *t;
}

void cD3DDisplay::get_matrix(Transform* out, u32 stack) {
    *out = stack_ok(stack, "get_matrix") ? m_stacks[stack][m_depths[stack]] : Transform{};
}

void cD3DDisplay::multiply_matrix(const Transform* t, u32 stack) {
    if (!stack_ok(stack, "multiply_matrix")) return;
    Transform& top = m_stacks[stack][m_depths[stack]];
    top = compose_transforms(*t, top);
}

u32 cD3DDisplay::push_matrix(u32 stack) {
    if (!stack_ok(stack, "push_matrix")) return 0;
    u32& depth = m_depths[stack];
    // The depth is the index of the top, so the last usable value is MATRIX_STACK_DEPTH - 1. A
    // refused push returns the unchanged depth; a caller that pops anyway removes a level it did
    // not add.
    if (depth + 1 >= MATRIX_STACK_DEPTH) {
        cLog::printf(display_log(), "Display: push on full matrix stack %u refused\n", stack);
        return depth;
    }
    m_stacks[stack][depth + 1] = m_stacks[stack][depth];
    return ++depth;
}

void cD3DDisplay::pop_matrix(u32 stack) {
    if (!stack_ok(stack, "pop_matrix")) return;
    // Level 0 is never popped, so a valid stack has a top to read even after too many pops.
    if (m_depths[stack] == 0) {
        cLog::printf(display_log(), "Display: pop of empty matrix stack %u refused\n", stack);
        return;
    }
    --m_depths[stack];
}

// Projection and picking.

void cD3DDisplay::set_projection(f32 fov_radians, f32 near_plane, f32 far_plane) {
    fov = fov_radians;
    m_near = near_plane;
    m_far = far_plane;
    setup_projection();
}

bool cD3DDisplay::setup_projection() {
    // The corrected planes are stored even when there is no device yet. Near 0 and far 0 become
    // 0.001 and 1.001, which keeps the depth range from being empty or reversed.
    if (m_near <= 0.0f) m_near = 0.001f;
    if (m_far <= m_near) m_far = m_near + 1.0f;
    if (!m_device) return false;
    // The device viewport becomes the whole mode; the stored viewport stays.
    m_device->viewport = GLViewport{0, 0, m_width, m_height, 0.0f, 1.0f};
    projection_matrix(fov, m_near, m_far, m_device->projection);
    // The device's first world matrix and its view become identity, but m_view and the stacks keep
    // their values. The device gets a real view again at the next set_view_matrix.
    Transform id;
    transform_to_matrix4(&id, m_device->world[0]);
    transform_to_matrix4(&id, m_device->view);
    return true;
}

Vector3* cD3DDisplay::pick_ray(Vector3* out, f32 x, f32 y) {
    // The point is brought to mode pixels first, because the ray is worked out against m_viewport
    // and the field of view. The stored viewport is used here, not the device's.
    scale_point_to_mode(&x, &y, m_width, m_height, scale_to_mode != 0);
    *out = pick_ray_direction(m_viewport, fov, x, y);
    return out;
}

Vector3* cD3DDisplay::project_point(Vector3* out, const Vector3* p) {
    if (!m_device) {
        *out = Vector3{};
        return out;
    }
    // Works from what the device holds now, so the world matrix is the one left by the last draw
    // or by setup_projection, not the top of stack 0.
    const GLViewport& v = m_device->viewport;
    *out = project_through(*p, m_device->world[0], m_device->view, m_device->projection, f32(v.x), f32(v.y),
                           f32(v.width), f32(v.height), v.min_z, v.max_z);
    return out;
}

// Lights.

cLight* cD3DDisplay::create_light(u32 type) {
    return new (std::nothrow) cD3DLight(type);
}

// Takes the first free slot. A light that is already present gets a second slot, so remove it
// before adding it again to update it. The pointer is borrowed: removal clears the slot without
// deleting the light, which must therefore be removed before it is destroyed.
void cD3DDisplay::add_light(cLight* light) {
    if (!light || !m_device) return;
    u32 slot = 0;
    while (slot < GL_LIGHT_SLOTS && m_lights[slot]) ++slot;
    if (slot == GL_LIGHT_SLOTS) {
        cLog::printf(display_log(), "Display: all %u light slots are taken; light not added\n",
                     GL_LIGHT_SLOTS);
        return;
    }
    // The device keeps a copy: later changes to the light show only when it is added again.
    const LightRecord* r = static_cast<cD3DLight*>(light)->record();
    GLLight& g = m_device->lights[slot];
    g.type = r->type;
    std::memcpy(g.diffuse, r->diffuse, sizeof g.diffuse);
    std::memcpy(g.specular, r->specular, sizeof g.specular);
    std::memcpy(g.ambient, r->ambient, sizeof g.ambient);
    g.position[0] = r->position.x;
    g.position[1] = r->position.y;
    g.position[2] = r->position.z;
    g.direction[0] = r->direction.x;
    g.direction[1] = r->direction.y;
    g.direction[2] = r->direction.z;
    g.range = r->range;
    g.falloff = r->falloff;
    std::memcpy(g.attenuation, r->attenuation, sizeof g.attenuation);
    g.theta = r->theta;
    g.phi = r->phi;
    m_device->light_enabled[slot] = true;
    m_lights[slot] = light;
}

void cD3DDisplay::remove_light(cLight* light) {
    // The null test keeps a null argument from matching an empty slot. One call frees one slot,
    // the lowest that holds the light.
    for (u32 i = 0; i < GL_LIGHT_SLOTS; ++i)
        if (m_lights[i] == light && light) {
            if (m_device) m_device->light_enabled[i] = false;
            m_lights[i] = nullptr;
            return;
        }
}

void cD3DDisplay::remove_all_lights() {
    for (u32 i = 0; i < GL_LIGHT_SLOTS; ++i) {
        if (m_device) m_device->light_enabled[i] = false;
        m_lights[i] = nullptr;
    }
}

void cD3DDisplay::set_ambient(const Vector3* colour) {
    if (m_device) m_device->rs.ambient = pack_colour(colour);
}

// Empties both sides of the light table together, since a slot left in m_lights would count as
// taken though the device had it off. The ambient colour has 0x33 in each colour byte, 51 of 255,
// a grey of one fifth.
bool cD3DDisplay::setup_default_lighting() {
    if (!m_device) return false;
    for (u32 i = 0; i < GL_LIGHT_SLOTS; ++i) m_device->light_enabled[i] = false;
    for (auto& l : m_lights) l = nullptr;
    m_device->material = GLMaterial{};
    for (f32& v : m_device->material.diffuse) v = 1.0f;
    m_device->rs.ambient = 0xff333333u;
    return true;
}

// Device objects.

cMaterial* cD3DDisplay::create_material(u32 texture_count) {
    auto* m = new (std::nothrow) cD3DMaterial(this, texture_count);
    // An object whose own allocations failed is deleted here, so callers get either a complete
    // material or null.
    if (m && !m->ok()) {
        delete m;
        return nullptr;
    }
    return m;
}

cVertexBuffer* cD3DDisplay::create_vertex_buffer(u32 primitive, u32 vertex_count, u32 format_flags,
                                                 u32 index_count, u32 create_flags) {
    auto* vb =
        new (std::nothrow) cD3DVertexBuffer(primitive, vertex_count, format_flags, index_count, create_flags);
    if (vb && !vb->ok()) {
        delete vb;
        return nullptr;
    }
    return vb;
}

// Drawing.

bool cD3DDisplay::is_visible(cVertexBuffer* vb) {
    auto* b = static_cast<cD3DVertexBuffer*>(vb);
    // The bounds must be brought up to date before the centre and radius are read. The sphere is
    // placed by the top of stack 0, so the object's matrix has to be set before the test.
    b->compute_bounds();
    return sphere_in_view_cone(b->centre(), b->radius(), m_stacks[0][m_depths[0]], m_view);
}

void cD3DDisplay::draw_vertex_buffer(cVertexBuffer* vb) {
    if (g_app_suspended || !m_device || !vb) return;
    if (!is_visible(vb)) return;
    // The tops are copied because a queued draw runs after the caller has moved on and changed the
    // stacks.
    Transform tops[MATRIX_STACK_COUNT];
    for (u32 s = 0; s < MATRIX_STACK_COUNT; ++s) tops[s] = m_stacks[s][m_depths[s]];
    auto* mat = static_cast<cD3DMaterial*>(vb->get_material());
    // Depth alone is for opaque draws (the device drops the others): nothing is queued.
    if (!m_device->rs.colour_write && mat && mat->is_transparent()) return;
    if (mat && mat->is_transparent() && !(vb->get_flags() & VB_NO_SORT)) {
        if (m_deferred_count < DEFERRED_DRAW_MAX) {
            // Only the buffer's pointer is queued. Its vertices, flags and material are read at
            // the flush, so the buffer must stay alive and unchanged until then.
            DeferredDraw& d = m_deferred[m_deferred_count++];
            d.vb = vb;
            for (u32 s = 0; s < MATRIX_STACK_COUNT; ++s) d.matrices[s] = tops[s];
            return;
        }
        // A full queue: this one is drawn at once, out of order, rather than lost.
        if (!m_queue_full_logged)
            cLog::printf(display_log(),
                         "Display: more than %u transparent draws; the rest are drawn unsorted\n",
                         DEFERRED_DRAW_MAX);
        m_queue_full_logged = true;
    }
    draw_now(vb, tops);
}

// Needs a device; both callers check for one. The render state is set afresh from the buffer's
// flags on each call, so one draw's depth, culling and lighting choices do not leak into the next.
void cD3DDisplay::draw_now(cVertexBuffer* vb, const Transform m[MATRIX_STACK_COUNT]) {
    auto* b = static_cast<cD3DVertexBuffer*>(vb);
    cGLDevice& d = *m_device;
    u32 flags = b->get_flags();
    d.rs.z_write = !(flags & VB_NO_DEPTH_WRITE);
    d.stage[0].address = (flags & VB_CLAMP_UV) ? TADDRESS_CLAMP : TADDRESS_WRAP;
    d.rs.cull_mode = (flags & VB_CULL_REVERSED) ? CULL_CW : CULL_CCW;
    const VertexLayout& layout = b->layout();
    if (!(flags & VB_PRETRANSFORMED)) {
        // A vertex with w weights blends w + 1 matrices: w = 2 loads worlds 0, 1 and 2, and w = 0
        // loads world 0 alone. Normals are renormalised when blending, as a weighted sum of
        // matrices can change their length.
        u32 w = layout.weights;
        d.rs.vertex_blend = w;
        d.rs.normalize_normals = w > 0;
        for (u32 i = 0; i <= w && i < MATRIX_STACK_COUNT; ++i) transform_to_matrix4(&m[i], d.world[i]);
    }
    d.rs.lighting = !(flags & (VB_UNLIT | VB_PRETRANSFORMED));
    // Colours can come from the vertices only if the layout has a diffuse element; without one the
    // flag is ignored.
    d.rs.vertex_material = (flags & VB_VERTEX_MATERIAL) && layout.diffuse >= 0;
    u32 prim = device_primitive(b->primitive());
    if (!prim) return;

    // Indices naming no vertex would read past the vertex array: such a buffer is not drawn.
    bool drawable = b->indices_valid();
    if (!drawable && !m_bad_indices_logged) {
        cLog::printf(display_log(), "Display: a vertex buffer has indices past its %u vertices; not drawn\n",
                     b->vertex_count());
        m_bad_indices_logged = true;
    }
    // An empty buffer still goes through the material set-up below; only the device call is left
    // out.
    drawable = drawable && b->index_count() > 0 && b->vertex_count() > 0;
    const GLVertexFormat format = device_format(layout);
    auto draw = [&] {
        if (drawable) d.draw(prim, format, b->vertices(), b->vertex_count(), b->indices(), b->index_count());
    };

    auto* mat = static_cast<cD3DMaterial*>(b->get_material());
    if (!mat) {
        d.rs.alpha_blend = false;
        for (f32& c : d.material.diffuse) c = 1.0f;
    }
    if (mat && mat->get_flag()) {
        m_multi_stage = 1;
        u32 n = mat->stage_count();
        u32 max = m_max_textures ? m_max_textures : 1;
        // Rounds up, so that leftover stages get a pass of their own: 5 stages with 2 textures at
        // a time give (5 + 1) / 2 = 3 passes, for stages 0 and 1, 2 and 3, then 4.
        u32 passes = (n + max - 1) / max;
        for (u32 p = 0; p < passes; ++p) {
            mat->apply_stages(p, n);
            draw();
        }
        return;
    }
    // A multi-texture draw leaves its own operations on the stages. The first single-texture draw
    // after it puts stage 0 back to texture times current and switches stage 1 off; m_multi_stage
    // saves doing this each time.
    if (m_multi_stage) {
        d.stage[0].color_op = TOP_MODULATE;
        d.stage[0].color_arg1 = TA_TEXTURE;
        d.stage[0].color_arg2 = TA_CURRENT;
        d.stage[1].color_op = TOP_DISABLE;
        d.stage[1].alpha_op = TOP_DISABLE;
        m_multi_stage = 0;
    }
    if (!mat) {
        set_texture_stage(0, nullptr);
        draw();
        return;
    }
    // One full draw per stage, each with its own blend pair, so later passes are laid over the
    // earlier ones.
    for (u32 p = 0; p < mat->stage_count(); ++p) {
        mat->apply(p);
        draw();
    }
}

bool cD3DDisplay::set_depth_only(bool on) {
    if (!m_device) return false;
    // While colour writes are off, draw_vertex_buffer drops transparent buffers, so turn this off
    // again before the colour draws.
    m_device->rs.colour_write = !on;
    return true;
}

void cD3DDisplay::flush_transparent() {
    if (!m_device) {
        // The queue is emptied even without a device, so that old buffer pointers are not drawn by
        // a later flush.
        m_deferred_count = 0;
        return;
    }
    // Farthest first, by the view depth of each draw's world origin.
    for (u32 i = 0; i < m_deferred_count; ++i) {
        Vector3 origin;
        // Depth is measured with the view in force now, not the one at queuing time.
        transform_point(&origin, &m_view, &m_deferred[i].matrices[0].t);
        m_sort[i] = SortEntry{i, origin.z};
    }
    // Depths 2, 9 and 5 are drawn as 9, 5, 2. The stable sort keeps equal depths in the order they
    // were queued, and sorting small index entries avoids moving four matrices per draw.
    std::stable_sort(m_sort, m_sort + m_deferred_count,
                     [](const SortEntry& a, const SortEntry& b) { return a.depth > b.depth; });
    for (u32 i = 0; i < m_deferred_count; ++i) {
        const DeferredDraw& d = m_deferred[m_sort[i].index];
        draw_now(d.vb, d.matrices);
    }
    m_deferred_count = 0;
}
