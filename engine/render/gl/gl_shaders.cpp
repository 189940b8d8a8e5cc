// The GL device's shaders: fixed-function vertex processing (screen-space vertices, or world x
// view x projection in the row-vector convention) and the texture-stage cascade of two stages,
// one fragment shader for each set-up of the stages.
#include "engine/render/gl/gl_shaders.h"

#include "engine/render/gl/gl_fixed_function.h"

#include <string>

namespace {
// Builds the GLSL text of the main vertex shader and of the fragment shader by writing a set-up's
// choices as constants in front of a fixed body. The vertex shader places screen-space vertices
// itself and leaves other vertices to the ff_ functions, which it only declares; the source from
// gl_fixed_function_source defines them and must be linked into the same program. The fragment
// shader passes the diffuse colour through up to two stages, each working on the result of the one
// before, and then applies the alpha test.
const char* const VERTEX_BODY = R"(
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_diffuse;
layout(location = 3) in vec4 a_specular;
layout(location = 4) in vec2 a_tex0;
layout(location = 5) in vec2 a_tex1;
layout(location = 6) in vec3 a_weights;

uniform vec2 u_target;
// Row-vector matrices uploaded row by row without transposing, so M * v here is v x M.
uniform mat4 u_world;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform vec4 u_mat_diffuse;
uniform vec4 u_mat_ambient;
uniform vec4 u_mat_emissive;
uniform vec4 u_ambient;

out vec4 v_diffuse;
out vec4 v_specular;
out vec2 v_tex0;
out vec2 v_tex1;

// Fixed-function vertex processing (gl_fixed_function.cpp).
void ff_transform(vec3 position, vec3 normal, vec3 weights, out vec3 view_position, out vec3 view_normal);
vec4 ff_pixel_centres(vec4 clip);
vec4 ff_lighting(vec3 p, vec3 n, vec4 mat_diffuse, vec4 mat_ambient, vec4 mat_emissive, vec4 ambient);

void main() {
    vec3 view_position = vec3(0.0), view_normal = vec3(0.0);
    if (u_screen_space != 0) {
        // Mode pixels, y down, pixel centres on integers. The back buffer keeps the screen's
        // top row as GL's row 0, so y runs up GL's window as it runs down the screen.
        float w = a_position.w > 0.0 ? 1.0 / a_position.w : 1.0;
        vec2 ndc = vec2((a_position.x + 0.5) * 2.0 / u_target.x - 1.0,
                        (a_position.y + 0.5) * 2.0 / u_target.y - 1.0);
        gl_Position = vec4(ndc * w, (2.0 * a_position.z - 1.0) * w, w);
    } else {
        ff_transform(a_position.xyz, a_normal, a_weights, view_position, view_normal);
        vec4 p = ff_pixel_centres(u_proj * vec4(view_position, 1.0));
        // Clip-space depth runs 0..w; GL wants -w..w. Clip-space y up is the screen's top,
        // which is GL's row 0 here.
        gl_Position = vec4(p.x, -p.y, 2.0 * p.z - p.w, p.w);
    }
    v_diffuse = a_diffuse;
    if (u_lighting != 0 && u_screen_space == 0) {
        vec4 md = u_vertex_material != 0 ? a_diffuse : u_mat_diffuse;
        vec4 ma = u_vertex_material != 0 ? a_diffuse : u_mat_ambient;
        v_diffuse = ff_lighting(view_position, view_normal, md, ma, u_mat_emissive, u_ambient);
    }
    v_specular = a_specular;
    v_tex0 = a_tex0;
    v_tex1 = a_tex1;
}
)";

// The cascade's stage settings and the alpha test are constants of each program, so that the
// compiler keeps only the operations in use: a software rasteriser runs every branch of a
// shader that reads them from uniforms, for every pixel.
const char* const FRAGMENT_BODY = R"(
in vec4 v_diffuse;
in vec4 v_specular;
in vec2 v_tex0;
in vec2 v_tex1;

uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform vec4 u_tfactor;
uniform float u_alpha_ref;

out vec4 o_colour;

vec4 arg(int a, vec4 current, vec4 tex) {
    vec4 v;
    int which = a & 15;
    if (which == 0) v = v_diffuse;
    else if (which == 1) v = current;
    else if (which == 2) v = tex;
    else if (which == 3) v = u_tfactor;
    else v = v_specular;
    if ((a & 16) != 0) v = vec4(1.0) - v;
    if ((a & 32) != 0) v = vec4(v.a);
    return v;
}

vec4 combine(int op, vec4 a1, vec4 a2, vec4 current, vec4 tex) {
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    if (op == 5) return clamp(2.0 * a1 * a2, 0.0, 1.0);
    if (op == 6) return clamp(4.0 * a1 * a2, 0.0, 1.0);
    if (op == 7) return clamp(a1 + a2, 0.0, 1.0);
    if (op == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
    if (op == 9) return clamp(2.0 * (a1 + a2 - 0.5), 0.0, 1.0);
    if (op == 10) return clamp(a1 - a2, 0.0, 1.0);
    if (op == 11) return clamp(a1 + a2 - a1 * a2, 0.0, 1.0);
    if (op == 12) return mix(a2, a1, v_diffuse.a);
    if (op == 13) return mix(a2, a1, tex.a);
    if (op == 14) return mix(a2, a1, u_tfactor.a);
    if (op == 15) return clamp(a1 + a2 * (1.0 - tex.a), 0.0, 1.0);
    if (op == 16) return mix(a2, a1, current.a);
    if (op == 18) return clamp(vec4(a1.rgb + a1.a * a2.rgb, a1.a), 0.0, 1.0);
    if (op == 19) return clamp(vec4(a1.rgb * a2.rgb + a1.a, a1.a), 0.0, 1.0);
    if (op == 20) return clamp(vec4(a1.rgb + (1.0 - a1.a) * a2.rgb, a1.a), 0.0, 1.0);
    if (op == 21) return clamp(vec4((1.0 - a1.rgb) * a2.rgb + a1.a, a1.a), 0.0, 1.0);
    if (op == 24) {
        float d = clamp(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5), 0.0, 1.0);
        return vec4(d);
    }
    return a1 * a2;
}

bool alpha_passes(float a) {
    int f = u_alpha_test.y;
    if (f == 1) return false;
    if (f == 2) return a < u_alpha_ref;
    if (f == 3) return a == u_alpha_ref;
    if (f == 4) return a <= u_alpha_ref;
    if (f == 5) return a > u_alpha_ref;
    if (f == 6) return a != u_alpha_ref;
    if (f == 7) return a >= u_alpha_ref;
    return true;
}

void main() {
    vec4 current = v_diffuse;
    for (int s = 0; s < 2; ++s) {
        ivec4 c = u_color[s];
        ivec4 al = u_alpha[s];
        // A disabled stage ends the cascade; a later stage without a texture counts as disabled.
        if (c.x == 1 || (s > 0 && c.w == 0)) break;
        vec4 tex = vec4(1.0);
        if (c.w != 0) tex = s == 0 ? texture(u_tex0, v_tex0) : texture(u_tex1, v_tex1);
        vec3 rgb = combine(c.x, arg(c.y, current, tex), arg(c.z, current, tex), current, tex).rgb;
        float a = current.a;
        if (al.x != 1) a = combine(al.x, arg(al.y, current, tex), arg(al.z, current, tex), current, tex).a;
        current = vec4(rgb, a);
    }
    if (u_alpha_test.x != 0 && !alpha_passes(current.a)) discard;
    o_colour = current;
}
)";
} // namespace

// For screen-space vertices the fourth position component is 1/w, so the shader multiplies the
// position by w again: GL's division then restores the pixel position, while texture coordinates
// are still interpolated with perspective. On a target 640 wide, x 0 becomes 0.5 x 2 / 640 - 1,
// the centre of the first column. Depth 0..1 is stretched to GL's -1..1 on both paths.
std::string gl_vertex_source(const GLVertexKey& key) {
    // The version directive has to come first, and the constants before the body that reads them.
    // Blending, normalizing and the light list are not written here, so keys that differ only in
    // those give the same text; they shape the other vertex shader object.
    return "#version 330 core\nconst int u_screen_space = " + std::to_string(key.screen_space) +
           ";\nconst int u_lighting = " + std::to_string(key.lighting) +
           ";\nconst int u_vertex_material = " + std::to_string(key.vertex_material) + ";\n" + VERTEX_BODY;
}

// Both arrays hold stage 0 in elements 0 to 3 and stage 1 in 4 to 7. Colour {4, 2, 0, 1, 1, 2, 1,
// 0} multiplies the bound texture by the diffuse colour in stage 0, and the operation 1 of stage 1
// then ends the cascade. Arguments may carry flags: 16 inverts the value and 32 then spreads its
// alpha to all channels, so 18 means one minus the texture.
std::string gl_fragment_source(const i32 colour[8], const i32 alpha[8], i32 alpha_test) {
    auto stage = [](const i32* v, i32 s) {
        return "ivec4(" + std::to_string(v[s * 4]) + ", " + std::to_string(v[s * 4 + 1]) + ", " +
               std::to_string(v[s * 4 + 2]) + ", " + std::to_string(v[s * 4 + 3]) + ")";
    };
    // Whether a stage samples its texture is decided by the colour entry's fourth value alone.
    // Without one, stage 0 works with opaque white, so a multiply leaves the diffuse colour as it
    // was.
    std::string src = "#version 330 core\n";
    // Per stage: (operation, argument 1, argument 2, texture bound) for colour and for alpha.
    src += "const ivec4 u_color[2] = ivec4[2](" + stage(colour, 0) + ", " + stage(colour, 1) + ");\n";
    // Operation 1 means something else here than for colour: it keeps the alpha that came into the
    // stage and lets the cascade go on.
    src += "const ivec4 u_alpha[2] = ivec4[2](" + stage(alpha, 0) + ", " + stage(alpha, 1) + ");\n";
    // (enabled, comparison)
    src += "const ivec2 u_alpha_test = ivec2(" + std::to_string(alpha_test ? 1 : 0) + ", " +
           std::to_string(alpha_test) + ");\n";
    // An alpha_test of 7 becomes (1, 7), which discards a pixel of alpha 0.4 against a reference
    // of 0.5 and keeps one of exactly 0.5. With 0 the comparison is never evaluated, and with 8
    // every pixel passes.
    return src + FRAGMENT_BODY;
}
