// The material's set-up of the display's device for one pass of a draw.
#include "engine/render/d3d_display.h"
#include "engine/render/d3d_material.h"
#include "engine/render/gl/gl_device.h"

namespace {
void device_blend(cGLDevice& d, const cD3DMaterial::Stage& s) {
    if (s.src == BLEND_ONE && s.dest == BLEND_ZERO) {
        d.rs.alpha_blend = false;
        return;
    }
    d.rs.alpha_blend = true;
    d.rs.src_blend = blend_factor(s.src);
    d.rs.dest_blend = blend_factor(s.dest);
}
} // namespace

void cD3DMaterial::apply(u32 p) {
    cGLDevice* d = m_display ? m_display->device() : nullptr;
    if (!d) return;
    device_blend(*d, stage(p));
    // Pass p reads the vertices' texture coordinate set p.
    d->stage[0].texcoord_index = p;
    // Once a see-through material switches alpha to texture x diffuse it stays so: later
    // opaque materials do not put it back (they are drawn with alpha 1 anyway).
    if (m_alpha < 0.999f) {
        d->stage[0].alpha_op = TOP_MODULATE;
        d->stage[0].alpha_arg1 = TA_TEXTURE;
        d->stage[0].alpha_arg2 = TA_DIFFUSE;
    }
    const f32 c[4] = {m_colour[0], m_colour[1], m_colour[2], m_alpha};
    for (int i = 0; i < 4; ++i) d->material.diffuse[i] = d->material.ambient[i] = c[i];
    m_display->set_texture_stage(0, p < m_texture_count ? m_textures[p] : nullptr);
}

void cD3DMaterial::apply_stages(u32 pass, u32 stages) {
    cGLDevice* d = m_display ? m_display->device() : nullptr;
    if (!d) return;
    u32 m = m_display->get_max_textures();
    if (m == 0) m = 1;
    if (m > GL_STAGE_COUNT) m = GL_STAGE_COUNT;
    if (stages > m_stage_count) stages = m_stage_count;
    u32 first = m * pass;
    if (first >= stages) return;
    u32 count = stages - first < m ? stages - first : m;
    device_blend(*d, stage(first));
    for (u32 k = 0; k < count; ++k) {
        const Stage& s = stage(first + k);
        GLStageState& st = d->stage[k];
        st.texcoord_index = first + k;
        st.color_op = texture_op(s.op);
        st.color_arg1 = texture_arg(s.arg1);
        st.color_arg2 = texture_arg(s.arg2);
        if (m_alpha < 0.999f) {
            st.alpha_op = TOP_MODULATE;
            st.alpha_arg1 = TA_TEXTURE;
            st.alpha_arg2 = TA_CURRENT;
        }
    }
    const f32 c[4] = {m_colour[0], m_colour[1], m_colour[2], m_alpha};
    for (int i = 0; i < 4; ++i) d->material.diffuse[i] = d->material.ambient[i] = c[i];
    for (u32 k = 0; k < count; ++k) {
        u32 i = first + k;
        m_display->set_texture_stage(k, i < m_texture_count ? m_textures[i] : nullptr);
    }
}
