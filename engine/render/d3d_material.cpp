// The display's material: the record and its tables. apply and apply_stages, which set up the
// GL device, are in d3d_material_apply.cpp.
#include "engine/render/d3d_material.h"

#include "engine/platform/maths.h"

#include <new>

namespace {
// Device blend factors of the engine codes 0 to 10.
constexpr u32 BLEND_FACTORS[11] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11};
// Device arguments: 0 diffuse, 1 current, 2 texture, 3 factor, 4 specular (the GL layer's
// numbering), of the engine codes 0 current, 1 diffuse, 2 none, 3 specular, 4 texture, 5 factor.
constexpr u32 TEXTURE_ARGS[6] = {1, 0, 1, 4, 2, 3};
} // namespace

u32 blend_factor(u32 code) {
    return code < 11 ? BLEND_FACTORS[code] : 2;
}
u32 texture_op(u32 code) {
    return code < 24 ? code + 1 : 0;
}
u32 texture_arg(u32 code) {
    return code < 6 ? TEXTURE_ARGS[code] : 1;
}

cD3DMaterial::cD3DMaterial(cD3DDisplay* display, u32 texture_count)
    : m_display(display), m_texture_count(texture_count), m_stage_count(texture_count ? texture_count : 1) {
    m_textures = new (std::nothrow) cTexture*[texture_count ? texture_count : 1]();
    m_stages = new (std::nothrow) Stage[m_stage_count];
    m_ok = m_textures && m_stages;
    if (!m_ok) {
        // Keep the object usable: no textures, one default stage.
        delete[] m_textures;
        delete[] m_stages;
        m_texture_count = 0;
        m_stage_count = 1;
        m_textures = nullptr;
        m_stages = nullptr;
    }
}

cD3DMaterial::~cD3DMaterial() {
    delete[] m_textures;
    delete[] m_stages;
}

void cD3DMaterial::set_color(const Vector3* c) {
    m_colour[0] = c->x;
    m_colour[1] = c->y;
    m_colour[2] = c->z;
}

Vector3* cD3DMaterial::get_color(Vector3* out) {
    *out = Vector3{m_colour[0], m_colour[1], m_colour[2]};
    return out;
}

void cD3DMaterial::set_texture(u32 index, cTexture* tex) {
    if (index < m_texture_count) m_textures[index] = tex;
}

void cD3DMaterial::set_blend(u32 stage, u32 source, u32 destination) {
    if (!m_stages || stage >= m_stage_count) return;
    m_stages[stage].src = source;
    m_stages[stage].dest = destination;
}

void cD3DMaterial::set_color_op(u32 stage, u32 operation, u32 arg1, u32 arg2) {
    if (!m_stages || stage >= m_stage_count) return;
    m_stages[stage].op = operation;
    m_stages[stage].arg1 = arg1;
    m_stages[stage].arg2 = arg2;
}

const cD3DMaterial::Stage& cD3DMaterial::stage(u32 i) const {
    static const Stage defaults;
    if (!m_stages) return defaults;
    return m_stages[i < m_stage_count ? i : 0];
}

bool cD3DMaterial::is_transparent() const {
    if (m_texture_count == 0 || !m_stages) return false;
    return !(m_stages[0].src == BLEND_ONE && m_stages[0].dest == BLEND_ZERO);
}
