// Materials: how a vertex buffer is coloured and blended, one texture stage per texture.
#pragma once

#include "engine/platform/types.h"

class cTexture;
struct Vector3;

// Blend codes (source and destination factors).
constexpr u32 BLEND_ZERO = 0;
constexpr u32 BLEND_ONE = 1;
constexpr u32 BLEND_SRCCOLOR = 2;
constexpr u32 BLEND_INVSRCCOLOR = 3;
constexpr u32 BLEND_SRCALPHA = 4;
constexpr u32 BLEND_INVSRCALPHA = 5;
constexpr u32 BLEND_DESTCOLOR = 6;
constexpr u32 BLEND_INVDESTCOLOR = 7;
constexpr u32 BLEND_DESTALPHA = 8;
constexpr u32 BLEND_INVDESTALPHA = 9;
constexpr u32 BLEND_SRCALPHASAT = 10;

class cMaterial {
  public:
    virtual ~cMaterial() = default;
    virtual void set_color(const Vector3* colour) = 0;
    virtual void set_alpha(f32 alpha) = 0;
    virtual Vector3* get_color(Vector3* out) = 0;
    virtual f32 get_alpha() = 0;
    virtual void set_texture(u32 index, cTexture* tex) = 0;
    virtual cTexture* get_texture(u32 index) = 0;
    virtual void set_blend(u32 stage, u32 source, u32 destination) = 0;
    // Operation code i selects texture operation i + 1 (0 disable, 3 modulate...); argument
    // codes 0 current, 1 diffuse, 3 specular, 4 texture, 5 factor.
    virtual void set_color_op(u32 stage, u32 operation, u32 arg1, u32 arg2) = 0;
    virtual void set_flag() = 0; // multi-texture on
    virtual void clear_flag() = 0;
    virtual u8 get_flag() = 0;
    virtual u32 stage_count() = 0;
    virtual void apply(u32 stage) = 0;
};
