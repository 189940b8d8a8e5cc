// Fixed-function vertex processing of the GL device's 3D draws: world and view transforms
// with optional vertex blending, and per-vertex lighting by up to 8 directional, point and
// spot lights in view space, as the device the game was made for computed it:
//
//   colour = Me + Ma x Ga + sum over lights of atten x spot x (Md x Ld x max(0, N . L) + Ma x La)
//
// clamped to 0..1, alpha Md.a; Ga is the ambient render state, M the device material, L the
// lights. Normals are taken through the inverse transpose of world x view and are not made unit
// length again unless vertex blending is on.
//
// The source is a separate vertex shader object linked into each of the device's programs; the
// main vertex shader calls its functions.
#pragma once

#include "engine/platform/types.h"
#include "engine/render/gl/gl_states.h"

#include <string>

class cGLDevice;

// What a 3D draw's vertex processing depends on beyond its uniforms: each program is built for
// one of these, so that the compiled shader holds only the paths in use.
struct GLVertexKey {
    i32 screen_space = 0;
    i32 lighting = 0;
    i32 blend = 0;           // blend weights in use, 0 to 3
    i32 normalize = 0;       // lit draws only: normals are read by the lighting alone
    i32 vertex_material = 0; // lit draws only: the material's colours from the vertices
    i32 light_count = 0;
    i32 light_type[GL_LIGHT_SLOTS] =
        {}; // of the enabled lights in slot order: 1 point, 2 spot, 3 directional
    bool operator==(const GLVertexKey&) const = default;
};

// The key of a draw with the device's state as it stands.
GLVertexKey gl_vertex_key(const cGLDevice& device, bool screen_space);
// The fixed-function vertex shader of a key.
std::string gl_fixed_function_source(const GLVertexKey& key);

class cGLFixedFunction {
  public:
    // Looks up the uniforms in the linked program.
    void init(u32 program);
    // Sends the device's transforms, lights, material and ambient for a 3D draw into a
    // viewport of vw x vh pixels.
    void upload(const cGLDevice& device, i32 vw, i32 vh);

  private:
    enum {
        U_BLEND_WORLD,
        U_NORMAL_MATRIX,
        U_PIXEL_OFFSET,
        U_LIGHT_DIFFUSE,
        U_LIGHT_AMBIENT,
        U_LIGHT_POSITION,
        U_LIGHT_DIRECTION,
        U_LIGHT_ATTEN,
        U_LIGHT_SPOT,
        U_COUNT
    };
    i32 m_loc[U_COUNT] = {};
};
