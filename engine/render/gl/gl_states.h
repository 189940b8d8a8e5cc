// The device state block of the GL layer: render states, texture-stage states and the device
// viewport, with the numeric codes of the fixed-function device the display was designed for.
// The display writes these fields as it would set device states; cGLDevice applies the whole
// block to GL at every draw, so a state that a draw does not set is the one left by earlier draws.
#pragma once

#include "engine/platform/types.h"

class cGLTexture;

// Cull modes.
constexpr u32 CULL_NONE = 1;
constexpr u32 CULL_CW = 2;  // clockwise faces (as seen on screen, y down) are culled
constexpr u32 CULL_CCW = 3; // counter-clockwise faces are culled

// Comparison functions (depth test).
constexpr u32 CMP_NEVER = 1;
constexpr u32 CMP_LESS = 2;
constexpr u32 CMP_EQUAL = 3;
constexpr u32 CMP_LESSEQUAL = 4;
constexpr u32 CMP_GREATER = 5;
constexpr u32 CMP_NOTEQUAL = 6;
constexpr u32 CMP_GREATEREQUAL = 7;
constexpr u32 CMP_ALWAYS = 8;

// Device blend factors.
constexpr u32 DBLEND_ZERO = 1;
constexpr u32 DBLEND_ONE = 2;
constexpr u32 DBLEND_SRCCOLOR = 3;
constexpr u32 DBLEND_INVSRCCOLOR = 4;
constexpr u32 DBLEND_SRCALPHA = 5;
constexpr u32 DBLEND_INVSRCALPHA = 6;
constexpr u32 DBLEND_DESTALPHA = 7;
constexpr u32 DBLEND_INVDESTALPHA = 8;
constexpr u32 DBLEND_DESTCOLOR = 9;
constexpr u32 DBLEND_INVDESTCOLOR = 10;
constexpr u32 DBLEND_SRCALPHASAT = 11;

// Texture-stage operations.
constexpr u32 TOP_DISABLE = 1;
constexpr u32 TOP_SELECTARG1 = 2;
constexpr u32 TOP_SELECTARG2 = 3;
constexpr u32 TOP_MODULATE = 4;
constexpr u32 TOP_MODULATE2X = 5;
constexpr u32 TOP_MODULATE4X = 6;
constexpr u32 TOP_ADD = 7;
constexpr u32 TOP_ADDSIGNED = 8;
constexpr u32 TOP_ADDSIGNED2X = 9;
constexpr u32 TOP_SUBTRACT = 10;
constexpr u32 TOP_ADDSMOOTH = 11;
constexpr u32 TOP_BLENDDIFFUSEALPHA = 12;
constexpr u32 TOP_BLENDTEXTUREALPHA = 13;
constexpr u32 TOP_BLENDFACTORALPHA = 14;
constexpr u32 TOP_BLENDTEXTUREALPHAPM = 15;
constexpr u32 TOP_BLENDCURRENTALPHA = 16;
constexpr u32 TOP_PREMODULATE = 17;
constexpr u32 TOP_MODULATEALPHA_ADDCOLOR = 18;
constexpr u32 TOP_MODULATECOLOR_ADDALPHA = 19;
constexpr u32 TOP_MODULATEINVALPHA_ADDCOLOR = 20;
constexpr u32 TOP_MODULATEINVCOLOR_ADDALPHA = 21;
constexpr u32 TOP_BUMPENVMAP = 22;
constexpr u32 TOP_BUMPENVMAPLUMINANCE = 23;
constexpr u32 TOP_DOTPRODUCT3 = 24;

// Texture-stage arguments.
constexpr u32 TA_DIFFUSE = 0;
constexpr u32 TA_CURRENT = 1;
constexpr u32 TA_TEXTURE = 2;
constexpr u32 TA_TFACTOR = 3;
constexpr u32 TA_SPECULAR = 4;

// Texture addressing.
constexpr u32 TADDRESS_WRAP = 1;
constexpr u32 TADDRESS_MIRROR = 2;
constexpr u32 TADDRESS_CLAMP = 3;

// Texture filters: magnification and minification point or linear; mip filter none, point or
// linear.
constexpr u32 TFILTER_POINT = 1;
constexpr u32 TFILTER_LINEAR = 2;
constexpr u32 TMIP_NONE = 1;
constexpr u32 TMIP_POINT = 2;
constexpr u32 TMIP_LINEAR = 3;

// Primitive types of a draw.
constexpr u32 GLPRIM_POINTS = 1;
constexpr u32 GLPRIM_LINES = 2;
constexpr u32 GLPRIM_LINE_STRIP = 3;
constexpr u32 GLPRIM_TRIANGLES = 4;
constexpr u32 GLPRIM_TRIANGLE_STRIP = 5;
constexpr u32 GLPRIM_TRIANGLE_FAN = 6;

constexpr u32 GL_STAGE_COUNT = 2;
constexpr u32 GL_LIGHT_SLOTS = 8;

// Render states. The initial values are the device's defaults before the display's set-up.
struct GLRenderState {
    bool z_enable = true;
    bool z_write = true;
    u32 z_func = CMP_LESSEQUAL;
    u32 cull_mode = CULL_CCW;
    bool lighting = true;
    bool alpha_blend = false;
    u32 src_blend = DBLEND_ONE;
    u32 dest_blend = DBLEND_ZERO;
    bool alpha_test = false;
    u32 alpha_func = CMP_ALWAYS;
    u32 alpha_ref = 0;      // 0..255
    u32 ambient = 0;        // packed ARGB
    u32 texture_factor = 0; // packed ARGB, the TFACTOR argument
    u32 vertex_blend = 0;   // 0 to 3 blend weights
    bool normalize_normals = false;
    // Lit draws take the material's diffuse and ambient colours from each vertex's diffuse
    // colour instead of the device material (vertices without one are white).
    bool vertex_material = false;
    bool colour_write = true; // off: draws write depth alone (opaque, depth-writing draws only)
    bool dither = false;      // no visible effect here
    bool perspective = true;  // texture perspective correction; always on here
};

struct GLStageState {
    u32 color_op = TOP_DISABLE;
    u32 color_arg1 = TA_TEXTURE;
    u32 color_arg2 = TA_CURRENT;
    u32 alpha_op = TOP_DISABLE;
    u32 alpha_arg1 = TA_TEXTURE;
    u32 alpha_arg2 = TA_CURRENT;
    u32 texcoord_index = 0;
    u32 address = TADDRESS_WRAP;
    u32 mag_filter = TFILTER_POINT;
    u32 min_filter = TFILTER_POINT;
    u32 mip_filter = TMIP_NONE;
    cGLTexture* texture = nullptr; // not owned; null samples opaque white on stage 0
};

// The device viewport in mode pixels from the top-left corner of the back buffer; 3D
// geometry maps into it and every draw is clipped to it.
struct GLViewport {
    i32 x = 0;
    i32 y = 0;
    i32 width = 0;
    i32 height = 0;
    f32 min_z = 0.0f;
    f32 max_z = 1.0f;
};

// Colours of the device material, r, g, b, a each 0..1.
struct GLMaterial {
    f32 diffuse[4] = {0, 0, 0, 0};
    f32 ambient[4] = {0, 0, 0, 0};
    f32 specular[4] = {0, 0, 0, 0};
    f32 emissive[4] = {0, 0, 0, 0};
    f32 power = 0.0f;
};

// Where each part of a vertex lies, in bytes from the vertex start; -1 when absent. A vertex
// without a diffuse colour is white.
struct GLVertexFormat {
    u32 stride = 0;
    u32 position_size = 3; // 3: x, y, z in model space; 4: x, y, z, rhw in screen space
    u32 weights = 0;       // blend weights after the position
    i32 normal = -1;
    i32 diffuse = -1;  // packed ARGB u32
    i32 specular = -1; // packed ARGB u32
    u32 tex_sets = 0;  // texture coordinate sets, u, v f32 each, from tex_offset on
    i32 tex_offset = -1;
};
