// The display's material: colour and opacity of the device material, borrowed textures with
// one stage each, and per stage a blend pair and a colour operation.
#pragma once

#include "engine/render/material.h"

class cD3DDisplay;

// Device blend factor (1 ZERO ... 11 SRCALPHASAT) of an engine blend code; codes past the
// table give ONE.
u32 blend_factor(u32 code);
// Device texture operation of an operation code: code + 1 for 0 to 23, 0 for 24 and above.
u32 texture_op(u32 code);
// Device texture argument of an argument code (0 current, 1 diffuse, 3 specular, 4 texture,
// 5 factor); code 2 and unknown codes give the current colour.
u32 texture_arg(u32 code);

class cD3DMaterial : public cMaterial {
  public:
    // display: the display whose device apply() sets up (may be null in tests of the record).
    cD3DMaterial(cD3DDisplay* display, u32 texture_count);
    ~cD3DMaterial() override;
    cD3DMaterial(const cD3DMaterial&) = delete;
    cD3DMaterial& operator=(const cD3DMaterial&) = delete;
    bool ok() const { return m_ok; }

    void set_color(const Vector3* colour) override;
    void set_alpha(f32 alpha) override { m_alpha = alpha; }
    Vector3* get_color(Vector3* out) override;
    f32 get_alpha() override { return m_alpha; }
    // Indices and stages past the counts are ignored (getters answer null and defaults).
    void set_texture(u32 index, cTexture* tex) override;
    cTexture* get_texture(u32 index) override {
        return index < m_texture_count ? m_textures[index] : nullptr;
    }
    void set_blend(u32 stage, u32 source, u32 destination) override;
    void set_color_op(u32 stage, u32 operation, u32 arg1, u32 arg2) override;
    void set_flag() override { m_multi = 1; }
    void clear_flag() override { m_multi = 0; }
    u8 get_flag() override { return m_multi; }
    u32 stage_count() override { return m_stage_count; }
    // Sets up single-texture pass p on the display's device.
    void apply(u32 stage) override;

    // At least one texture, and stage 0 blends (its pair is not ONE, ZERO).
    bool is_transparent() const;
    // Sets up pass `pass` of a multi-texture draw of `stages` stages.
    void apply_stages(u32 pass, u32 stages);

    u32 texture_count() const { return m_texture_count; }
    struct Stage {
        u32 src = BLEND_ONE, dest = BLEND_ZERO, op = 3, arg1 = 4, arg2 = 1;
    };
    // Stage i's settings (stage 0's for a stage past the count).
    const Stage& stage(u32 i) const;

  private:
    cD3DDisplay* m_display;
    f32 m_colour[3] = {1.0f, 1.0f, 1.0f};
    f32 m_alpha = 1.0f;
    u8 m_multi = 0;
    u32 m_texture_count;
    cTexture** m_textures = nullptr;
    u32 m_stage_count;
    Stage* m_stages = nullptr;
    bool m_ok = false;
};
