// The GL device: context, back buffer and presented frame, the state block applied at each
// draw, and the merging of consecutive quads and lines into one GL draw.
#include "engine/render/gl/gl_device.h"

#include "engine/platform/host/window.h"
#include "engine/render/gl/gl_fixed_function.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

cGLDevice* s_current = nullptr;

enum Uniform {
    U_TARGET,
    U_WORLD,
    U_VIEW,
    U_PROJ,
    U_MAT_DIFFUSE,
    U_MAT_AMBIENT,
    U_MAT_EMISSIVE,
    U_AMBIENT,
    U_TFACTOR,
    U_ALPHA_REF,
    U_TEX0,
    U_TEX1,
    U_COUNT
};
const char* const UNIFORM_NAMES[U_COUNT] = {"u_target",      "u_world",       "u_view",         "u_proj",
                                            "u_mat_diffuse", "u_mat_ambient", "u_mat_emissive", "u_ambient",
                                            "u_tfactor",     "u_alpha_ref",   "u_tex0",         "u_tex1"};

constexpr u32 BATCH_MAX_VERTICES = 16384;

void identity(f32* m) {
    std::memset(m, 0, 16 * sizeof(f32));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void unpack_argb(u32 c, f32* out) {
    out[0] = f32((c >> 16) & 0xff) / 255.0f;
    out[1] = f32((c >> 8) & 0xff) / 255.0f;
    out[2] = f32(c & 0xff) / 255.0f;
    out[3] = f32(c >> 24) / 255.0f;
}

GLenum gl_blend(u32 b) {
    switch (b) {
        case DBLEND_ZERO:
            return GL_ZERO;
        case DBLEND_ONE:
            return GL_ONE;
        case DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case DBLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

GLenum gl_compare(u32 f) {
    switch (f) {
        case CMP_NEVER:
            return GL_NEVER;
        case CMP_LESS:
            return GL_LESS;
        case CMP_EQUAL:
            return GL_EQUAL;
        case CMP_LESSEQUAL:
            return GL_LEQUAL;
        case CMP_GREATER:
            return GL_GREATER;
        case CMP_NOTEQUAL:
            return GL_NOTEQUAL;
        case CMP_GREATEREQUAL:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

GLenum gl_primitive(u32 p) {
    switch (p) {
        case GLPRIM_POINTS:
            return GL_POINTS;
        case GLPRIM_LINES:
            return GL_LINES;
        case GLPRIM_LINE_STRIP:
            return GL_LINE_STRIP;
        case GLPRIM_TRIANGLE_STRIP:
            return GL_TRIANGLE_STRIP;
        case GLPRIM_TRIANGLE_FAN:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

GLuint compile(GLenum kind, const char* source, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The texture a stage reads: 0 for none, or one with no level filled yet.
GLuint stage_texture(const GLStageState& st) {
    const cGLTexture* t = st.texture;
    return t && t->name() && t->filled_levels() > 0 ? t->name() : 0;
}

// The stage settings a program is made for: per stage (operation, argument 1, argument 2,
// texture bound) for colour and for alpha.
void stage_key(const GLStageState* stage, std::array<GLint, 8>& colour, std::array<GLint, 8>& alpha) {
    for (u32 s = 0; s < GL_STAGE_COUNT; ++s) {
        const GLStageState& st = stage[s];
        colour[s * 4 + 0] = GLint(st.color_op);
        colour[s * 4 + 1] = GLint(st.color_arg1);
        colour[s * 4 + 2] = GLint(st.color_arg2);
        colour[s * 4 + 3] = stage_texture(st) ? 1 : 0;
        alpha[s * 4 + 0] = GLint(st.alpha_op);
        alpha[s * 4 + 1] = GLint(st.alpha_arg1);
        alpha[s * 4 + 2] = GLint(st.alpha_arg2);
        alpha[s * 4 + 3] = 0;
    }
}

bool formats_equal(const GLVertexFormat& a, const GLVertexFormat& b) {
    return a.stride == b.stride && a.position_size == b.position_size && a.weights == b.weights &&
           a.normal == b.normal && a.diffuse == b.diffuse && a.specular == b.specular &&
           a.tex_sets == b.tex_sets && a.tex_offset == b.tex_offset;
}

bool stage_equal(const GLStageState& a, const GLStageState& b) {
    return a.color_op == b.color_op && a.color_arg1 == b.color_arg1 && a.color_arg2 == b.color_arg2 &&
           a.alpha_op == b.alpha_op && a.alpha_arg1 == b.alpha_arg1 && a.alpha_arg2 == b.alpha_arg2 &&
           a.texcoord_index == b.texcoord_index && a.address == b.address && a.mag_filter == b.mag_filter &&
           a.min_filter == b.min_filter && a.mip_filter == b.mip_filter && a.texture == b.texture;
}

bool render_equal(const GLRenderState& a, const GLRenderState& b) {
    return a.z_enable == b.z_enable && a.z_write == b.z_write && a.z_func == b.z_func &&
           a.cull_mode == b.cull_mode && a.lighting == b.lighting && a.alpha_blend == b.alpha_blend &&
           a.src_blend == b.src_blend && a.dest_blend == b.dest_blend && a.alpha_test == b.alpha_test &&
           a.alpha_func == b.alpha_func && a.alpha_ref == b.alpha_ref &&
           a.texture_factor == b.texture_factor && a.colour_write == b.colour_write;
}

bool viewport_equal(const GLViewport& a, const GLViewport& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A world matrix (row-vector form) that only moves: an exact identity rotation part and w 1.
// p x M is then p + t in every component with one rounding, on the CPU as in the shader.
bool translation_only(const f32* m) {
    static const f32 rest[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        if (m[i] != rest[i]) return false;
    return m[15] == 1.0f;
}

// A triangle strip of four vertices in their own order: a quad.
bool strip_quad(u32 primitive, u32 vertex_count, const u16* indices, u32 index_count) {
    if (primitive != GLPRIM_TRIANGLE_STRIP || vertex_count != 4) return false;
    if (!indices) return true;
    return index_count == 4 && indices[0] == 0 && indices[1] == 1 && indices[2] == 2 && indices[3] == 3;
}

} // namespace

// The two vertex shader objects of one vertex set-up.
struct cGLDevice::VertexShaders {
    GLVertexKey key;
    GLuint main = 0, fixed_function = 0;
};

// A linked program: the vertex shaders of one vertex set-up and the fragment shader of one
// stage set-up.
struct cGLDevice::Program {
    ProgramKey key;
    GLuint name = 0;
    GLint uniforms[U_COUNT] = {};
    cGLFixedFunction fixed_function;
};

// Merged draws: quads become two triangles each, lines stay lines. World-space quads are
// moved by their world matrix into one draw with the identity (see draw).
struct cGLDevice::Batch {
    bool active = false;
    bool world_space = false;
    u32 primitive = 0; // GLPRIM_TRIANGLES or GLPRIM_LINES
    GLVertexFormat format;
    GLRenderState rs;
    GLStageState stage[GL_STAGE_COUNT];
    GLViewport viewport;
    f32 view[16], projection[16];
    u32 vertices = 0;
    std::vector<u8> vertex_bytes;
    std::vector<u16> indices;
};

void gl_device_flush_current() {
    if (s_current) s_current->flush();
}

bool gl_device_exists() {
    return s_current != nullptr;
}

void gl_device_forget_state() {
    if (s_current) s_current->forget_gl_state();
}

cGLDevice* cGLDevice::create(SDL_Window* window, i32 width, i32 height, std::string* error) {
    if (!window || width <= 0 || height <= 0) {
        if (error) *error = "no window";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is not available";
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // Frames are paced by the game's own clock.
    SDL_GL_SetSwapInterval(0);
    cGLDevice* d = new cGLDevice;
    d->m_window = window;
    d->m_context = context;
    d->m_width = width;
    d->m_height = height;
    if (!d->init(error)) {
        delete d;
        return nullptr;
    }
    return d;
}

bool cGLDevice::init(std::string* error) {
    for (auto& m : world) identity(m);
    identity(view);
    identity(projection);
    // The device's own defaults: stage 0 modulates texture and current colour and takes the
    // texture's alpha; later stages are off.
    stage[0].color_op = TOP_MODULATE;
    stage[0].alpha_op = TOP_SELECTARG1;
    viewport = GLViewport{0, 0, m_width, m_height, 0.0f, 1.0f};

    // The program of the device's defaults, made now so that a context that cannot build the
    // shaders fails here.
    ProgramKey key;
    key.vertex = gl_vertex_key(*this, false);
    stage_key(stage, key.colour, key.alpha);
    if (!program_for(key, error)) return false;

    // Back buffer: colour RGBA8 whose alpha stays 1 (draws do not write alpha), so blending
    // with the destination alpha sees an opaque screen; depth 24 bits.
    glGenFramebuffers(1, &m_back_fbo);
    glGenTextures(1, &m_back_colour);
    glBindTexture(GL_TEXTURE_2D, m_back_colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &m_back_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_back_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_width, m_height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_back_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_back_colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_back_depth);
    bool back_ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // The presented frame, read by screenshots.
    glGenFramebuffers(1, &m_front_fbo);
    glGenTextures(1, &m_front_colour);
    glBindTexture(GL_TEXTURE_2D, m_front_colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_front_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_front_colour, 0);
    // The two trade places at each present (see there): both draw with the one depth buffer.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_back_depth);
    bool front_ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!back_ok || !front_ok) {
        if (error) *error = "the back buffer cannot be made";
        return false;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, m_back_fbo);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glGenSamplers(GL_STAGE_COUNT, m_samplers);
    glEnable(GL_SCISSOR_TEST);
    m_batch = new Batch;
    s_current = this;
    return true;
}

cGLDevice::~cGLDevice() {
    if (s_current == this) s_current = nullptr;
    delete m_batch;
    if (m_context) {
        SDL_GL_MakeCurrent(m_window, m_context);
        glDeleteSamplers(GL_STAGE_COUNT, m_samplers);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
        glDeleteVertexArrays(1, &m_vao);
        for (Program* p : m_programs) glDeleteProgram(p->name);
        for (VertexShaders* v : m_vertex_shaders) {
            glDeleteShader(v->main);
            glDeleteShader(v->fixed_function);
        }
        glDeleteFramebuffers(1, &m_back_fbo);
        glDeleteFramebuffers(1, &m_front_fbo);
        glDeleteTextures(1, &m_back_colour);
        glDeleteTextures(1, &m_front_colour);
        glDeleteRenderbuffers(1, &m_back_depth);
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    }
    for (Program* p : m_programs) delete p;
    for (VertexShaders* v : m_vertex_shaders) delete v;
}

void cGLDevice::clear(i32 left, i32 top, i32 right, i32 bottom, bool target, bool depth, u32 argb, f32 z) {
    flush();
    forget_gl_state();
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    if (right <= left || bottom <= top || (!target && !depth)) return;
    // A clear of the whole colour buffer leaves nothing of the frame before to keep.
    if (target && left == 0 && top == 0 && right == m_width && bottom == m_height) m_back_stale = false;
    restore_back();
    glBindFramebuffer(GL_FRAMEBUFFER, m_back_fbo);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, top, right - left, bottom - top);
    GLbitfield bits = 0;
    if (target) {
        f32 c[4];
        unpack_argb(argb, c);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The screen's alpha stays 1 whatever the clear colour says.
        glClearColor(c[0], c[1], c[2], 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(bits);
}

cGLDevice::Program* cGLDevice::program_for(ProgramKey key, std::string* error) {
    // Settings the cascade never reads are dropped from the key, so that set-ups drawing the
    // same share a program: the stages from the one that ends the cascade on, and the
    // arguments of an alpha operation that is off.
    std::array<GLint, 8>& colour = key.colour;
    std::array<GLint, 8>& alpha = key.alpha;
    for (u32 s = 0; s < GL_STAGE_COUNT; ++s) {
        GLint* c = &colour[s * 4];
        GLint* a = &alpha[s * 4];
        if (c[0] == GLint(TOP_DISABLE) || (s > 0 && c[3] == 0)) {
            for (u32 k = s; k < GL_STAGE_COUNT; ++k) {
                colour[k * 4] = GLint(TOP_DISABLE);
                colour[k * 4 + 1] = colour[k * 4 + 2] = colour[k * 4 + 3] = 0;
                alpha[k * 4] = alpha[k * 4 + 1] = alpha[k * 4 + 2] = alpha[k * 4 + 3] = 0;
            }
            break;
        }
        if (a[0] == GLint(TOP_DISABLE)) a[1] = a[2] = 0;
        a[3] = 0;
    }
    for (Program* p : m_programs)
        if (p->key == key) return p;

    VertexShaders* vs = nullptr;
    for (VertexShaders* v : m_vertex_shaders)
        if (v->key == key.vertex) vs = v;
    if (!vs) {
        GLuint main = compile(GL_VERTEX_SHADER, gl_vertex_source(key.vertex).c_str(), error);
        GLuint ff = main ? compile(GL_VERTEX_SHADER, gl_fixed_function_source(key.vertex).c_str(), error) : 0;
        if (!ff) {
            if (main) glDeleteShader(main);
            return nullptr;
        }
        vs = new VertexShaders{key.vertex, main, ff};
        m_vertex_shaders.push_back(vs);
    }
    const std::string source = gl_fragment_source(colour.data(), alpha.data(), key.alpha_test);
    GLuint fs = compile(GL_FRAGMENT_SHADER, source.c_str(), error);
    if (!fs) return nullptr;
    GLuint name = glCreateProgram();
    glAttachShader(name, vs->main);
    glAttachShader(name, vs->fixed_function);
    glAttachShader(name, fs);
    glLinkProgram(name);
    glDetachShader(name, vs->main);
    glDetachShader(name, vs->fixed_function);
    glDetachShader(name, fs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "shader program does not link";
        glDeleteProgram(name);
        return nullptr;
    }
    auto* p = new Program;
    p->key = key;
    p->name = name;
    glUseProgram(name);
    for (int i = 0; i < U_COUNT; ++i) p->uniforms[i] = glGetUniformLocation(name, UNIFORM_NAMES[i]);
    glUniform1i(p->uniforms[U_TEX0], 0);
    glUniform1i(p->uniforms[U_TEX1], 1);
    p->fixed_function.init(name);
    m_programs.push_back(p);
    // The program in use changed behind the shadow's back.
    m_shadow.program = nullptr;
    return p;
}

void cGLDevice::forget_gl_state() {
    m_shadow.valid = false;
}

bool cGLDevice::apply_state(bool screen_space) {
    // GL calls are made only for what differs from the state last sent; the shadow is dropped
    // whenever something else touches GL (clear, present, reads, texture uploads).
    GLShadow& sh = m_shadow;
    if (!sh.valid) {
        sh = GLShadow{};
        sh.valid = true;
        glBindFramebuffer(GL_FRAMEBUFFER, m_back_fbo);
        glBindVertexArray(m_vao);
        glEnable(GL_SCISSOR_TEST);
        glFrontFace(GL_CCW);
        for (u32 s = 0; s < GL_STAGE_COUNT; ++s) glBindSampler(s, m_samplers[s]);
    }
    auto differs = [](auto& cached, const auto& value) {
        if (cached == value) return false;
        cached = value;
        return true;
    };

    // Every draw is clipped to the device viewport; 3D geometry also maps into it.
    const GLViewport& vp = viewport;
    std::array<GLint, 4> scissor{vp.x, vp.y, std::max(vp.width, 0), std::max(vp.height, 0)};
    if (differs(sh.scissor, scissor)) glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    std::array<GLint, 4> port = screen_space ? std::array<GLint, 4>{0, 0, m_width, m_height}
                                             : std::array<GLint, 4>{vp.x, vp.y, vp.width, vp.height};
    if (differs(sh.viewport, port)) glViewport(port[0], port[1], port[2], port[3]);
    std::array<f32, 2> range =
        screen_space ? std::array<f32, 2>{0.0f, 1.0f} : std::array<f32, 2>{vp.min_z, vp.max_z};
    if (differs(sh.depth_range, range)) glDepthRange(range[0], range[1]);

    GLint depth = rs.z_enable ? GLint(gl_compare(rs.z_func)) : 0;
    if (differs(sh.depth, depth)) {
        if (depth) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GLenum(depth));
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (differs(sh.depth_mask, GLint(rs.z_write))) glDepthMask(rs.z_write ? GL_TRUE : GL_FALSE);
    // The screen's alpha is never written.
    const GLboolean c = rs.colour_write ? GL_TRUE : GL_FALSE;
    if (differs(sh.colour_mask, GLint(rs.colour_write))) glColorMask(c, c, c, GL_FALSE);
    // The back buffer holds the screen upside down in GL's window space, so a face clockwise
    // on screen is counter-clockwise (GL's front) there.
    GLint cull = rs.cull_mode == CULL_NONE ? 0 : rs.cull_mode == CULL_CCW ? GLint(GL_BACK) : GLint(GL_FRONT);
    if (differs(sh.cull, cull)) {
        if (cull) {
            glEnable(GL_CULL_FACE);
            glCullFace(GLenum(cull));
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    std::array<GLint, 3> blend{rs.alpha_blend ? 1 : 0, rs.alpha_blend ? GLint(gl_blend(rs.src_blend)) : 0,
                               rs.alpha_blend ? GLint(gl_blend(rs.dest_blend)) : 0};
    if (differs(sh.blend, blend)) {
        if (blend[0]) {
            glEnable(GL_BLEND);
            glBlendFunc(GLenum(blend[1]), GLenum(blend[2]));
        } else {
            glDisable(GL_BLEND);
        }
    }

    for (u32 s = 0; s < GL_STAGE_COUNT; ++s) {
        const GLStageState& st = stage[s];
        GLuint name = stage_texture(st);
        if (differs(sh.texture[s], name)) {
            glActiveTexture(GL_TEXTURE0 + s);
            glBindTexture(GL_TEXTURE_2D, name);
            glActiveTexture(GL_TEXTURE0);
        }
        GLuint smp = m_samplers[s];
        GLint wrap = st.address == TADDRESS_CLAMP    ? GL_CLAMP_TO_EDGE
                     : st.address == TADDRESS_MIRROR ? GL_MIRRORED_REPEAT
                                                     : GL_REPEAT;
        if (differs(sh.wrap[s], wrap)) {
            glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, wrap);
        }
        GLint mag = st.mag_filter == TFILTER_POINT ? GL_NEAREST : GL_LINEAR;
        if (differs(sh.mag[s], mag)) glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, mag);
        bool min_lin = st.min_filter != TFILTER_POINT;
        GLint minf = min_lin ? GL_LINEAR : GL_NEAREST;
        if (st.mip_filter == TMIP_POINT)
            minf = min_lin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        if (st.mip_filter == TMIP_LINEAR) minf = min_lin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        if (differs(sh.min[s], minf)) glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, minf);
    }
    ProgramKey key;
    key.vertex = gl_vertex_key(*this, screen_space);
    stage_key(stage, key.colour, key.alpha);
    key.alpha_test = rs.alpha_test ? GLint(rs.alpha_func) : 0;
    if (!rs.colour_write) {
        // Depth alone: the stages are off, so no texture is read for a colour thrown away. The
        // vertex shaders, and with them the depths, are those of the same draw made in full.
        key.colour = {GLint(TOP_DISABLE), 0, 0, 0, GLint(TOP_DISABLE), 0, 0, 0};
        key.alpha = {0, 0, 0, 0, 0, 0, 0, 0};
    }
    Program* program = program_for(key);
    if (!program) return false;
    if (differs(sh.program, program)) {
        glUseProgram(program->name);
        // Uniforms belong to their program.
        sh.target_set = false;
        sh.tfactor = {-1.0f, -1.0f, -1.0f, -1.0f};
        sh.alpha_ref = -1.0f;
    }
    const GLint* u = program->uniforms;
    if (differs(sh.target_set, true)) glUniform2f(u[U_TARGET], f32(m_width), f32(m_height));
    if (!screen_space) {
        glUniformMatrix4fv(u[U_WORLD], 1, GL_FALSE, world[0]);
        glUniformMatrix4fv(u[U_VIEW], 1, GL_FALSE, view);
        glUniformMatrix4fv(u[U_PROJ], 1, GL_FALSE, projection);
        glUniform4fv(u[U_MAT_DIFFUSE], 1, material.diffuse);
        glUniform4fv(u[U_MAT_AMBIENT], 1, material.ambient);
        glUniform4fv(u[U_MAT_EMISSIVE], 1, material.emissive);
        f32 amb[4];
        unpack_argb(rs.ambient, amb);
        glUniform4fv(u[U_AMBIENT], 1, amb);
        program->fixed_function.upload(*this, vp.width, vp.height);
    }
    std::array<f32, 4> tf;
    unpack_argb(rs.texture_factor, tf.data());
    if (differs(sh.tfactor, tf)) glUniform4fv(u[U_TFACTOR], 1, tf.data());
    f32 ref = f32(rs.alpha_ref & 0xff) / 255.0f;
    if (differs(sh.alpha_ref, ref)) glUniform1f(u[U_ALPHA_REF], ref);
    return true;
}

void cGLDevice::issue(u32 primitive, const GLVertexFormat& f, const void* vertices, u32 vertex_count,
                      const u16* indices, u32 index_count) {
    bool screen_space = f.position_size == 4;
    if (!apply_state(screen_space)) return;
    ++m_batches;
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertex_count) * f.stride, vertices, GL_STREAM_DRAW);
    // The attribute layout stays with the vertex array while the format and the coordinate
    // sets the stages read stay the same.
    bool same_layout = m_layout_valid && formats_equal(m_layout, f) &&
                       m_layout_sets[0] == stage[0].texcoord_index &&
                       m_layout_sets[1] == stage[1].texcoord_index;
    if (!same_layout) set_layout(f);
    GLenum mode = gl_primitive(primitive);
    if (indices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(index_count) * 2, indices, GL_STREAM_DRAW);
        glDrawElements(mode, GLsizei(index_count), GL_UNSIGNED_SHORT, nullptr);
    } else {
        glDrawArrays(mode, 0, GLsizei(vertex_count));
    }
}

void cGLDevice::set_layout(const GLVertexFormat& f) {
    bool screen_space = f.position_size == 4;
    m_layout = f;
    m_layout_sets[0] = stage[0].texcoord_index;
    m_layout_sets[1] = stage[1].texcoord_index;
    m_layout_valid = true;
    auto ptr = [](i32 offset) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, GLint(f.position_size), GL_FLOAT, GL_FALSE, GLsizei(f.stride), ptr(0));
    if (f.normal >= 0) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, GLsizei(f.stride), ptr(f.normal));
    } else {
        glDisableVertexAttribArray(1);
        glVertexAttrib3f(1, 0, 0, 0);
    }
    // Packed ARGB words are B, G, R, A bytes in memory.
    if (f.diffuse >= 0) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(f.stride), ptr(f.diffuse));
    } else {
        glDisableVertexAttribArray(2);
        glVertexAttrib4f(2, 1, 1, 1, 1);
    }
    if (f.specular >= 0) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(f.stride), ptr(f.specular));
    } else {
        glDisableVertexAttribArray(3);
        glVertexAttrib4f(3, 0, 0, 0, 0);
    }
    for (u32 s = 0; s < GL_STAGE_COUNT; ++s) {
        GLuint loc = 4 + s;
        u32 set = stage[s].texcoord_index;
        if (f.tex_offset >= 0 && set < f.tex_sets) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 2, GL_FLOAT, GL_FALSE, GLsizei(f.stride),
                                  ptr(f.tex_offset + i32(set * 8)));
        } else {
            glDisableVertexAttribArray(loc);
            glVertexAttrib2f(loc, 0, 0);
        }
    }
    if (f.weights > 0 && !screen_space) {
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, GLint(f.weights), GL_FLOAT, GL_FALSE, GLsizei(f.stride),
                              ptr(i32(f.position_size * 4)));
    } else {
        glDisableVertexAttribArray(6);
    }
}

void cGLDevice::flush() {
    Batch& b = *m_batch;
    if (!b.active) return;
    b.active = false;
    // Draw with the state the batch was made under, then put the caller's state back.
    GLRenderState keep_rs = rs;
    GLStageState keep_stage[GL_STAGE_COUNT] = {stage[0], stage[1]};
    GLViewport keep_vp = viewport;
    f32 keep_world[16], keep_view[16], keep_proj[16];
    rs = b.rs;
    stage[0] = b.stage[0];
    stage[1] = b.stage[1];
    viewport = b.viewport;
    if (b.world_space) {
        std::memcpy(keep_world, world[0], sizeof keep_world);
        std::memcpy(keep_view, view, sizeof keep_view);
        std::memcpy(keep_proj, projection, sizeof keep_proj);
        // The vertices were moved into world space.
        identity(world[0]);
        std::memcpy(view, b.view, sizeof view);
        std::memcpy(projection, b.projection, sizeof projection);
    }
    issue(b.primitive, b.format, b.vertex_bytes.data(), b.vertices, b.indices.data(), u32(b.indices.size()));
    rs = keep_rs;
    stage[0] = keep_stage[0];
    stage[1] = keep_stage[1];
    viewport = keep_vp;
    if (b.world_space) {
        std::memcpy(world[0], keep_world, sizeof keep_world);
        std::memcpy(view, keep_view, sizeof keep_view);
        std::memcpy(projection, keep_proj, sizeof keep_proj);
    }
    b.vertices = 0;
    b.vertex_bytes.clear();
    b.indices.clear();
}

void cGLDevice::draw(u32 primitive, const GLVertexFormat& f, const void* vertices, u32 vertex_count,
                     const u16* indices, u32 index_count) {
    if (!vertices || vertex_count == 0 || f.stride == 0) return;
    restore_back();
    // Depth alone is drawn only by what hides what is behind it in the same way when drawn in
    // full: opaque, depth-tested as LESSEQUAL and depth-writing, no fragments discarded.
    if (!rs.colour_write && (rs.alpha_blend || rs.alpha_test || !rs.z_enable || !rs.z_write ||
                             rs.z_func != CMP_LESSEQUAL || f.position_size == 4))
        return;
    ++m_draws;
    // Screen-space quads (strips of 4) and lines merge with the draws before them while the
    // state block and the format stay the same; the result and the draw order are unchanged.
    // So do unlit world-space quads whose world matrix only moves them: the move is done here
    // with the same single rounding the shader would make, so the pixels are the same.
    const bool screen_space = f.position_size == 4;
    bool quad = screen_space ? primitive == GLPRIM_TRIANGLE_STRIP && vertex_count == 4 && !indices
                             : strip_quad(primitive, vertex_count, indices, index_count);
    bool line = screen_space && primitive == GLPRIM_LINES && vertex_count == 2 && !indices;
    bool mergeable = screen_space ? quad || line
                                  : quad && merge_world_draws && !rs.lighting && rs.vertex_blend == 0 &&
                                        f.position_size == 3 && f.weights == 0 && translation_only(world[0]);
    if (!mergeable) {
        flush();
        issue(primitive, f, vertices, vertex_count, indices, index_count);
        return;
    }
    Batch& b = *m_batch;
    u32 prim = quad ? GLPRIM_TRIANGLES : GLPRIM_LINES;
    if (b.active && (b.world_space != !screen_space || b.primitive != prim || !formats_equal(b.format, f) ||
                     !render_equal(b.rs, rs) || !stage_equal(b.stage[0], stage[0]) ||
                     !stage_equal(b.stage[1], stage[1]) || !viewport_equal(b.viewport, viewport) ||
                     b.vertices + vertex_count > BATCH_MAX_VERTICES))
        flush();
    // World quads also share the depth range and the camera (the unlit vertex processing
    // reads nothing else of the state the screen-space comparison leaves out).
    if (b.active && b.world_space &&
        (b.viewport.min_z != viewport.min_z || b.viewport.max_z != viewport.max_z ||
         std::memcmp(b.view, view, sizeof view) != 0 ||
         std::memcmp(b.projection, projection, sizeof projection) != 0))
        flush();
    if (!b.active) {
        b.active = true;
        b.world_space = !screen_space;
        b.primitive = prim;
        b.format = f;
        b.rs = rs;
        b.stage[0] = stage[0];
        b.stage[1] = stage[1];
        b.viewport = viewport;
        if (b.world_space) {
            std::memcpy(b.view, view, sizeof view);
            std::memcpy(b.projection, projection, sizeof projection);
        }
    }
    u16 base = u16(b.vertices);
    const u8* src = static_cast<const u8*>(vertices);
    const size_t first = b.vertex_bytes.size();
    b.vertex_bytes.insert(b.vertex_bytes.end(), src, src + size_t(vertex_count) * f.stride);
    if (b.world_space) {
        const f32* t = &world[0][12];
        for (u32 v = 0; v < vertex_count; ++v) {
            f32 p[3];
            u8* at = &b.vertex_bytes[first + size_t(v) * f.stride];
            std::memcpy(p, at, sizeof p);
            for (int c = 0; c < 3; ++c) p[c] += t[c];
            std::memcpy(at, p, sizeof p);
        }
    }
    if (quad) {
        // The strip's two triangles, winding kept: (0, 1, 2) and (2, 1, 3).
        const u16 tri[6] = {0, 1, 2, 2, 1, 3};
        for (u16 i : tri) b.indices.push_back(u16(base + i));
    } else {
        b.indices.push_back(base);
        b.indices.push_back(u16(base + 1));
    }
    b.vertices += vertex_count;
}

void cGLDevice::present() {
    flush();
    forget_gl_state();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The back buffer becomes the presented frame by trading places with it, rather than by a
    // copy of every pixel; nothing drawn since the last present shows that frame again.
    if (!m_back_stale) {
        std::swap(m_back_fbo, m_front_fbo);
        std::swap(m_back_colour, m_front_colour);
        m_back_stale = true;
    }

    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    HostRect image = host_letterbox(dw, dh, m_width, m_height);
    i32 x = image.x, y = image.y, w = image.w, h = image.h;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_front_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Whole multiples of the mode keep every pixel sharp; other sizes are filtered.
    bool exact = (w % m_width == 0) && (h % m_height == 0);
    // Row 0 of the frame is the screen's top: it goes to the top of the window.
    glBlitFramebuffer(0, 0, m_width, m_height, x, dh - y, x + w, dh - (y + h), GL_COLOR_BUFFER_BIT,
                      exact ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
    glBindFramebuffer(GL_FRAMEBUFFER, m_back_fbo);
    glEnable(GL_SCISSOR_TEST);
}

void cGLDevice::restore_back() {
    if (!m_back_stale) return;
    m_back_stale = false;
    // The back buffer holds the frame before the presented one: it gets the presented one, as
    // if the present had copied it.
    flush();
    forget_gl_state();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_front_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_back_fbo);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_back_fbo);
    glEnable(GL_SCISSOR_TEST);
}

bool cGLDevice::read_pixels(bool presented, i32 x, i32 y, i32 w, i32 h, u8* rgba) {
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > m_width || y + h > m_height) return false;
    if (!presented) restore_back();
    flush();
    forget_gl_state();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presented ? m_front_fbo : m_back_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL's row 0 is the screen's top row.
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, m_back_fbo);
    return glGetError() == GL_NO_ERROR;
}
