// Fixed-function vertex processing: the GLSL functions and their uniforms.
#include "engine/render/gl/gl_fixed_function.h"

#include "engine/render/gl/gl_device.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cmath>
#include <cstring>
#include <string>

namespace {
// Turns the device's state block into fixed-function vertex processing. gl_vertex_key reduces the
// state to the choices that change the shader, gl_fixed_function_source writes them as GLSL
// constants ahead of the shared body, and upload sends the values that vary from draw to draw. The
// key and upload both pack the enabled lights in slot order, so entry i of the type list and entry
// i of the uniform arrays describe the same light. upload writes to the program in use, which must
// be the one init looked up.
const char* const FIXED_FUNCTION_BODY = R"(
// Row-vector matrices uploaded row by row without transposing, so M * v here is v x M.
uniform mat4 u_world;
uniform mat4 u_view;
uniform mat4 u_blend_world[4];
uniform mat3 u_normal_matrix; // inverse transpose of world x view, as a GLSL matrix
uniform vec2 u_pixel_offset;  // half a pixel in clip units: pixel centres on integers

uniform vec4 u_light_diffuse[MAX_LIGHTS];
uniform vec4 u_light_ambient[MAX_LIGHTS];
uniform vec3 u_light_position[MAX_LIGHTS]; // view space
uniform vec3 u_light_direction[MAX_LIGHTS]; // view space, unit length
uniform vec4 u_light_atten[MAX_LIGHTS];    // a0, a1, a2, range
uniform vec3 u_light_spot[MAX_LIGHTS];     // cos(theta / 2), cos(phi / 2), falloff

// The vertex in view space, and its normal.
void ff_transform(vec3 position, vec3 normal, vec3 weights, out vec3 view_position, out vec3 view_normal) {
    if (u_blend == 0) {
        view_position = (u_view * (u_world * vec4(position, 1.0))).xyz;
        view_normal = u_normal_matrix * normal;
        if (u_normalize != 0) view_normal = normalize(view_normal);
        return;
    }
    // Weights w0 .. w(n-1) for world matrices 0 .. n-1; the last matrix takes 1 - their sum.
    vec3 p = vec3(0.0), n = vec3(0.0);
    float rest = 1.0;
    for (int i = 0; i <= u_blend; ++i) {
        float w = i < u_blend ? weights[i] : rest;
        rest -= i < u_blend ? w : 0.0;
        mat4 wv = u_view * u_blend_world[i];
        p += w * (wv * vec4(position, 1.0)).xyz;
        n += w * (mat3(wv) * normal);
    }
    view_position = p;
    view_normal = length(n) > 0.0 ? normalize(n) : n;
}

// Clip position with the half-pixel shift that puts pixel centres on integer coordinates.
vec4 ff_pixel_centres(vec4 clip) {
    return vec4(clip.xy + u_pixel_offset * clip.w, clip.zw);
}

// The lit colour of a vertex from the material's colours and the ambient light.
vec4 ff_lighting(vec3 p, vec3 n, vec4 mat_diffuse, vec4 mat_ambient, vec4 mat_emissive, vec4 ambient) {
    vec3 diffuse = vec3(0.0);
    vec3 amb = ambient.rgb;
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= u_light_count) break;
        int type = u_light_type[i];
        vec3 l;
        float atten = 1.0;
        if (type == 3) {
            l = -u_light_direction[i];
        } else {
            vec3 to_light = u_light_position[i] - p;
            float d = length(to_light);
            vec4 a = u_light_atten[i];
            if (d > a.w) continue; // out of range
            l = d > 0.0 ? to_light / d : vec3(0.0, 0.0, -1.0);
            float denom = a.x + a.y * d + a.z * d * d;
            atten = denom > 0.0 ? 1.0 / denom : 1.0;
            if (type == 2) {
                vec3 s = u_light_spot[i];
                float rho = dot(-l, u_light_direction[i]);
                float spot;
                if (rho > s.x) spot = 1.0;
                else if (rho <= s.y) spot = 0.0;
                else spot = pow((rho - s.y) / (s.x - s.y), s.z);
                atten *= spot;
            }
        }
        diffuse += atten * u_light_diffuse[i].rgb * max(dot(n, l), 0.0);
        amb += atten * u_light_ambient[i].rgb;
    }
    vec3 c = mat_emissive.rgb + mat_ambient.rgb * amb + mat_diffuse.rgb * diffuse;
    return vec4(clamp(c, 0.0, 1.0), clamp(mat_diffuse.a, 0.0, 1.0));
}
)";

// In the order of the U_ enum, since init stores the location of entry i in m_loc[i]; a name added
// or moved here needs the same change there.
const char* const NAMES[] = {"u_blend_world",     "u_normal_matrix", "u_pixel_offset",
                             "u_light_diffuse",   "u_light_ambient", "u_light_position",
                             "u_light_direction", "u_light_atten",   "u_light_spot"};

// v x M for a row-vector matrix, as a point (w 1) or a direction (w 0).
void row_times(const f32* v, f32 w, const f32* m, f32* out) {
    // With w 1 the fourth row, the translation, is added; with w 0 it drops out. For an identity
    // matrix with fourth row (10, 0, 0), v (1, 2, 3) gives (11, 2, 3) as a point and stays (1, 2,
    // 3) as a direction. out must not overlap v, which is still read while out is written.
    for (int c = 0; c < 3; ++c) out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + w * m[12 + c];
}
} // namespace

// Fields that the draw does not depend on stay 0, so that states differing only in those compare
// equal and can share a program: normalize_normals, for example, changes nothing in the key of an
// unlit draw.
GLVertexKey gl_vertex_key(const cGLDevice& d, bool screen_space) {
    GLVertexKey k;
    // Screen-space vertices are neither transformed nor lit.
    if (screen_space) {
        k.screen_space = 1;
        return k;
    }
    // The shader loops over matrices 0 to blend, so 3 is the most that u_blend_world[4] and the
    // three-component weights allow.
    k.blend = i32(d.rs.vertex_blend > 3 ? 3 : d.rs.vertex_blend);
    // Normals are read by the lighting alone.
    if (!d.rs.lighting) return k;
    k.lighting = 1;
    k.normalize = d.rs.normalize_normals ? 1 : 0;
    k.vertex_material = d.rs.vertex_material ? 1 : 0;
    // Closes the gaps between enabled slots: a directional light in slot 0 and a point light in
    // slot 3 give light_type 3, 1 and light_count 2.
    for (u32 i = 0; i < GL_LIGHT_SLOTS; ++i)
        if (d.light_enabled[i]) k.light_type[k.light_count++] = i32(d.lights[i].type);
    return k;
}

std::string gl_fixed_function_source(const GLVertexKey& k) {
    // GLSL wants exactly MAX_LIGHTS values in the array constructor, so unused entries are written
    // too, as in "3, 1, 0, 0, 0, 0, 0, 0"; the light loop stops at u_light_count before reading
    // them.
    std::string types;
    for (u32 i = 0; i < GL_LIGHT_SLOTS; ++i) types += (i ? ", " : "") + std::to_string(k.light_type[i]);
    return "#version 330 core\n"
           "const int MAX_LIGHTS = " +
           std::to_string(GL_LIGHT_SLOTS) + ";\nconst int u_blend = " + std::to_string(k.blend) +
           ";\nconst int u_normalize = " + std::to_string(k.normalize) +
           ";\nconst int u_light_count = " + std::to_string(k.light_count) +
           ";\nconst int u_light_type[MAX_LIGHTS] = int[MAX_LIGHTS](" + types + ");\n" + FIXED_FUNCTION_BODY;
}

void cGLFixedFunction::init(u32 program) {
    // A uniform that the compiler dropped, such as the lights of an unlit program, gets location
    // -1, which glUniform calls ignore.
    for (int i = 0; i < U_COUNT; ++i) m_loc[i] = glGetUniformLocation(program, NAMES[i]);
}

// The pixel offset follows from clip space being 2 units wide: in a 640 x 480 viewport half a
// pixel is 1/640 across and 1/480 down. An empty viewport gets no offset instead of a division by
// zero. u_world and u_view are not set here, although the shader body reads them.
void cGLFixedFunction::upload(const cGLDevice& d, i32 vw, i32 vh) {
    if (d.rs.vertex_blend) glUniformMatrix4fv(m_loc[U_BLEND_WORLD], 4, GL_FALSE, d.world[0]);

    // Half a pixel right and down the screen. Clip-space y runs up the screen (the vertex
    // shader negates it into GL's window), so down is a negative clip-space y.
    glUniform2f(m_loc[U_PIXEL_OFFSET], vw > 0 ? 1.0f / f32(vw) : 0.0f, vh > 0 ? -1.0f / f32(vh) : 0.0f);
    // Unlit vertices need neither normals nor lights.
    if (!d.rs.lighting) return;
    // World x view's rotation part (row-vector), loaded column by column so that the GLSL
    // matrix is its transpose, as the shader's other matrices are; then its inverse transpose.
    glm::mat3 g;
    // glm indexes columns first, so writing row r of the product to g[r] transposes it. Leaving
    // out the fourth row and column keeps translation away from normals.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            f32 s = 0;
            for (int k = 0; k < 3; ++k) s += d.world[0][r * 4 + k] * d.view[k * 4 + c];
            g[r][c] = s;
        }
    // The inverse transpose keeps normals perpendicular under uneven scaling. It also changes
    // their length: a uniform world scale of 0.5 doubles them, and so the diffuse term, unless
    // normalize_normals is on. A matrix flattened to a near-zero determinant has no usable inverse
    // and is taken as it is.
    glm::mat3 nm = std::fabs(glm::determinant(g)) > 1e-30f ? glm::transpose(glm::inverse(g)) : g;
    glUniformMatrix3fv(m_loc[U_NORMAL_MATRIX], 1, GL_FALSE, &nm[0][0]);

    f32 diffuse[GL_LIGHT_SLOTS][4], ambient[GL_LIGHT_SLOTS][4], pos[GL_LIGHT_SLOTS][3],
        dir[GL_LIGHT_SLOTS][3], atten[GL_LIGHT_SLOTS][4], spot[GL_LIGHT_SLOTS][3];
    // Counts the lights packed so far, apart from slot number i; only the first n entries are
    // filled and sent.
    int n = 0;
    for (u32 i = 0; i < GL_LIGHT_SLOTS; ++i) {
        if (!d.light_enabled[i]) continue;
        const GLLight& l = d.lights[i];
        std::memcpy(diffuse[n], l.diffuse, sizeof diffuse[n]);
        std::memcpy(ambient[n], l.ambient, sizeof ambient[n]);
        // Lights are given in world space; the shader works in view space.
        row_times(l.position, 1.0f, d.view, pos[n]);
        row_times(l.direction, 0.0f, d.view, dir[n]);
        f32 len = std::sqrt(dir[n][0] * dir[n][0] + dir[n][1] * dir[n][1] + dir[n][2] * dir[n][2]);
        // The shader compares dot products with this vector to cosines, which needs unit length
        // even if the view matrix scales. A zero direction stays zero instead of becoming NaN.
        for (f32& c : dir[n]) c = len > 0 ? c / len : 0.0f;
        atten[n][0] = l.attenuation[0];
        atten[n][1] = l.attenuation[1];
        atten[n][2] = l.attenuation[2];
        // Beyond this distance the shader skips the light altogether. With attenuation (0, 0.1, 0)
        // and range 50, a vertex 20 away gets 1 / (0.1 x 20) = 0.5 of the light, and one 51 away
        // gets none.
        atten[n][3] = l.range;
        // theta and phi are full cone angles in radians, the shader measures from the axis, hence
        // the halves. A theta of 60 degrees gives 0.866 and a phi of 90 degrees 0.707: full light
        // above the first cosine, none at or below the second, and a falloff curve between.
        spot[n][0] = std::cos(l.theta * 0.5f);
        spot[n][1] = std::cos(l.phi * 0.5f);
        spot[n][2] = l.falloff;
        ++n;
    }
    // The program for this state has u_light_count 0 and never reads the arrays.
    if (!n) return;
    glUniform4fv(m_loc[U_LIGHT_DIFFUSE], n, diffuse[0]);
    glUniform4fv(m_loc[U_LIGHT_AMBIENT], n, ambient[0]);
    glUniform3fv(m_loc[U_LIGHT_POSITION], n, pos[0]);
    glUniform3fv(m_loc[U_LIGHT_DIRECTION], n, dir[0]);
    glUniform4fv(m_loc[U_LIGHT_ATTEN], n, atten[0]);
    glUniform3fv(m_loc[U_LIGHT_SPOT], n, spot[0]);
}
