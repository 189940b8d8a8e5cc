// The credits screen: its letters, lines, window, dialog procedure and run.
#include "screens/credits.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/scene_math.h"
#include "engine/render/vertex_buffer.h"
#include "gui/font.h"
#include "screens/dialog_registry.h"

#include "dialogs/quorvane/Credits.h"

#include <algorithm>
#include <cmath>
#include <new>

f32 g_credits_clock = 0;

namespace {
constexpr f32 PI = 3.14159265f;
constexpr f32 TWO_PI = 6.28318531f;
constexpr f32 PHASE_RANGE = 50.265484f; // 16 pi
const Vector3 START_COLOUR(0, 0, 1);    // blue
const Vector3 END_COLOUR(1, 0, 0);      // red
constexpr const char* CREDITS_FILE = "EXCEL\\CREDITS.TXT";

// Where a line's letters end their flight, less each letter's own x.
constexpr f32 LINE_LEFT = -20, LINE_BOTTOM = -20, LINE_DEPTH = 30;
constexpr f32 RISE_PER_S = 4;
} // namespace

cCreditsLetter::cCreditsLetter(i32 ch, cFont* font, const Vector3* start, const Vector3* end)
    : cTexturedQuad(ch, font, start), start_colour(start ? *start : Vector3(1, 1, 1)),
      end_colour(end ? *end : Vector3(1, 1, 1)) {
    whirl_phase = random_float() * PHASE_RANGE;
    spin_phase = random_float() * PHASE_RANGE;
}

void cCreditsLetter::start_flight() {
    flight_time = 0;
    state = FLYING;
}

void cCreditsLetter::advance_animation(f32 s) {
    whirl_phase += s;
    spin_phase += s;
    if (state == FLYING) {
        flight_time += s;
        if (flight_time >= CREDITS_FLIGHT_S) {
            state = PLACED;
            flight_time -= CREDITS_FLIGHT_S;
        }
    }
    if (state == PLACED) {
        flight_time += s;
        const Matrix3 identity;
        const Vector3 p(x + LINE_LEFT, RISE_PER_S * flight_time + LINE_BOTTOM, LINE_DEPTH);
        set_rotation(&identity);
        set_position(&p);
        return;
    }
    const f32 a = whirl_phase, b = spin_phase, g = g_credits_clock;
    const f32 k = std::sin(TWO_PI * b) * 0.57735026f;
    Quaternion q(k, k, -k, std::cos(TWO_PI * b));
    Matrix3 turn;
    mat3_rotation_y(&turn, a * PI / 4);
    const Vector3 ring(20 * std::sin(PI * a + g) + 15, 25 * std::cos(PI * a + g), 0);
    Vector3 p;
    mat3_mul_vec3(&p, &turn, &ring);
    if (state == FLYING) {
        const f32 f = flight_time * 0.25f;
        q.slerp(&q, Quaternion(), f);
        p.lerp(&p, Vector3(x + LINE_LEFT, LINE_BOTTOM, LINE_DEPTH), f);
        Vector3 c;
        start_colour.lerp(&c, end_colour, f);
        if (vertex_buffer)
            if (cMaterial* m = vertex_buffer->get_material()) m->set_color(&c);
    }
    Matrix3 r;
    q.to_matrix(&r);
    set_rotation(&r);
    set_position(&p);
}

void CreditLine::update(f32 dt) {
    for (auto& l : letters) l->advance_animation(dt);
}

void CreditLine::start() {
    for (auto& l : letters) l->start_flight();
}

bool make_credit_line(CreditLine* line, const char* text) {
    line->text = text ? text : "";
    line->letter_count = 0;
    for (char c : line->text) line->letter_count += c != ' ';
    line->letters.clear();
    line->letters.reserve(line->letter_count);
    f32 x = 0;
    for (char c : line->text) {
        if (c == ' ') {
            x += CREDITS_SPACE_WIDTH;
            continue;
        }
        auto* letter = new (std::nothrow) cCreditsLetter(c, g_gui_font, &START_COLOUR, &END_COLOUR);
        if (!letter) return false;
        letter->x = x;
        line->letters.emplace_back(letter);
        x += 2 * letter->advance;
    }
    return true;
}

// The letters' squares moved into world space, in buffers of up to BATCH_LETTERS letters that
// share a texture, drawn through the camera with the identity as world matrix. Each vertex
// carries its letter's material colour (VB_VERTEX_MATERIAL), so letters of every colour share a
// draw; the display sorts a transparent buffer as a whole, so the letters are put in the order
// it would have sorted them one by one. Of each letter only the face turned to the camera goes
// in: the culling would drop the other. Letters wholly outside the view are left out.
class cCreditsBatches : public cSceneNode {
  public:
    static constexpr u32 FACE_VERTICES = cTexturedQuad::VERTEX_COUNT / 2;
    static constexpr u32 FACE_INDICES = cTexturedQuad::INDEX_COUNT / 2;
    // 16-bit indices: at most 65536 vertices a buffer.
    static constexpr u32 BATCH_LETTERS = 65536 / FACE_VERTICES;

    ~cCreditsBatches() override {
        for (Batch& b : m_batches) delete b.vb;
    }
    void fill(const std::vector<std::unique_ptr<CreditLine>>& lines, const cCamera& camera);
    void draw(u32) override {
        if (!g_display) return;
        for (size_t i = 0; i < m_used; ++i)
            if (m_batches[i].vb) g_display->draw_vertex_buffer(m_batches[i].vb);
    }

  private:
    struct Batch {
        cVertexBuffer* vb = nullptr; // owned, with its material
        u32 capacity = 0;            // letters
    };
    struct Placed {
        f32 depth;
        cCreditsLetter* letter;
    };
    // Batch i sized for letters letters of the texture, or null when it cannot be made.
    cVertexBuffer* batch(size_t i, u32 letters, cTexture* texture);
    // The view's four side planes through the eye, in view space, their normals outwards.
    void view_planes();
    bool outside_view(const Vector3& centre, f32 radius) const;

    Vector3 m_planes[4];

    std::vector<Batch> m_batches;
    size_t m_used = 0;
    std::vector<Placed> m_order;
};

cVertexBuffer* cCreditsBatches::batch(size_t i, u32 letters, cTexture* texture) {
    if (i >= m_batches.size()) m_batches.resize(i + 1);
    Batch& b = m_batches[i];
    if (b.vb && b.capacity != letters) {
        delete b.vb;
        b.vb = nullptr;
    }
    if (!b.vb && g_display) {
        b.vb = g_display->create_vertex_buffer(PRIM_TRIANGLES, letters * FACE_VERTICES,
                                               VB_NORMAL | VB_DIFFUSE | 1, letters * FACE_INDICES,
                                               VB_CLAMP_UV | VB_VERTEX_MATERIAL);
        b.capacity = b.vb ? letters : 0;
        if (b.vb) {
            if (cMaterial* m = g_display->create_material(1)) {
                const Vector3 white(1, 1, 1);
                m->set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
                m->set_color(&white);
                m->set_alpha(1.0f);
                b.vb->set_material(m);
            }
        }
    }
    if (b.vb)
        if (cMaterial* m = b.vb->get_material(); m && m->get_texture(0) != texture)
            m->set_texture(0, texture);
    return b.vb;
}

void cCreditsBatches::view_planes() {
    // Through the corners of the viewport, which the display keeps in mode pixels and the pick
    // ray takes in logical ones.
    Rect v;
    g_display->get_viewport(&v);
    const f32 sx = static_cast<f32>(g_screen_width) / static_cast<f32>(std::max(g_display->get_width(), 1));
    const f32 sy = static_cast<f32>(g_screen_height) / static_cast<f32>(std::max(g_display->get_height(), 1));
    const f32 l = static_cast<f32>(v.left) * sx, r = static_cast<f32>(v.right) * sx;
    const f32 t = static_cast<f32>(v.top) * sy, b = static_cast<f32>(v.bottom) * sy;
    Vector3 corner[4], middle;
    g_display->pick_ray(&corner[0], l, t);
    g_display->pick_ray(&corner[1], r, t);
    g_display->pick_ray(&corner[2], r, b);
    g_display->pick_ray(&corner[3], l, b);
    g_display->pick_ray(&middle, (l + r) / 2, (t + b) / 2);
    for (int i = 0; i < 4; ++i) {
        Vector3 n;
        corner[i].cross(&n, corner[(i + 1) % 4]);
        const f32 len = std::sqrt(n.dot(n));
        n = len > 0 ? Vector3(n.x / len, n.y / len, n.z / len) : Vector3();
        m_planes[i] = n.dot(middle) > 0 ? Vector3(-n.x, -n.y, -n.z) : n;
    }
}

bool cCreditsBatches::outside_view(const Vector3& centre, f32 radius) const {
    // A margin for the rounding of the corners' rays.
    const f32 r = radius * 1.01f + 0.01f;
    for (const Vector3& n : m_planes)
        if (n.dot(centre) > r) return true;
    return false;
}

void cCreditsBatches::fill(const std::vector<std::unique_ptr<CreditLine>>& lines, const cCamera& camera) {
    // As the display's transparent pass takes them: farthest first by the view depth of each
    // letter's origin, in drawing order among equals.
    Transform view;
    xf_inverse(&view, camera.local);
    const Vector3 eye = camera.local.t;
    const Transform identity = xf_identity();
    view_planes();
    m_order.clear();
    for (const auto& line : lines)
        for (const auto& l : line->letters) {
            if (!l->vertex_buffer || !l->texture) continue;
            l->update_transforms(&identity);
            Vector3 origin;
            transform_point(&origin, &view, &l->world.t);
            // The square lies within its half extents of the glyph's centre.
            const f32 radius =
                std::sqrt(l->glyph_offset.dot(l->glyph_offset)) + std::sqrt(l->size.dot(l->size));
            if (outside_view(origin, radius)) continue;
            m_order.push_back(Placed{origin.z, l.get()});
        }
    std::stable_sort(m_order.begin(), m_order.end(),
                     [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    m_used = 0;
    size_t next = 0;
    while (next < m_order.size()) {
        // The run of letters of one texture, cut to what a buffer holds.
        cTexture* texture = m_order[next].letter->texture;
        size_t end = next;
        while (end < m_order.size() && end - next < BATCH_LETTERS && m_order[end].letter->texture == texture)
            ++end;
        const u32 count = static_cast<u32>(end - next);
        cVertexBuffer* vb = batch(m_used++, count, texture);
        if (vb) {
            vb->clear_indices();
            for (u32 k = 0; k < count; ++k) {
                cCreditsLetter* l = m_order[next + k].letter;
                Vector3 c(1, 1, 1);
                f32 alpha = 1;
                if (cMaterial* m = l->vertex_buffer->get_material()) {
                    m->get_color(&c);
                    alpha = m->get_alpha();
                }
                // The front face is the one seen when its normal points to the eye side of the
                // letter's plane.
                const cTexturedQuad::Corner centre = l->corner(0);
                Vector3 at, normal;
                transform_point(&at, &l->world, &centre.position);
                mat3_mul_vec3(&normal, l->world.rotation(), &centre.normal);
                const bool front = normal.dot(Vector3(eye.x - at.x, eye.y - at.y, eye.z - at.z)) >= 0;
                const u32 first = front ? 0 : FACE_VERTICES;
                const u32 base = k * FACE_VERTICES;
                for (u32 i = 0; i < FACE_VERTICES; ++i) {
                    const cTexturedQuad::Corner q = l->corner(first + i);
                    Vector3 p, n;
                    transform_point(&p, &l->world, &q.position);
                    mat3_mul_vec3(&n, l->world.rotation(), &q.normal);
                    vb->set_position(base + i, p.x, p.y, p.z);
                    vb->set_normal(base + i, n.x, n.y, n.z);
                    vb->set_color(base + i, c.x, c.y, c.z, alpha);
                    vb->set_uv(base + i, q.u, q.v, 0);
                }
                for (u32 i = 0; i < FACE_INDICES; ++i)
                    vb->add_index(static_cast<u16>(
                        base + cTexturedQuad::INDICES[(front ? 0 : FACE_INDICES) + i] - first));
            }
            vb->end_indices();
        }
        next = end;
    }
}

cCreditsWindow::cCreditsWindow(cWindow* parent_window)
    : cWindow(parent_window, 0, 0, 0, 800, 560, 0, Vector3(1, 1, 1), Vector3(1, 1, 1)) {
    if (g_display) {
        light = g_display->create_light(LIGHT_POINT);
        if (light) {
            const Vector3 white(1, 1, 1), at(0, 0, 80), towards(0, 0, -1);
            light->set_color(&white);
            light->set_position(&at);
            light->set_direction(&towards);
        }
    }
    camera = new (std::nothrow) cCamera();
    if (camera) {
        const Vector3 at(1, 0, 120);
        camera->set_position(&at);
        camera->look_at(1, 0, 0);
    }
    read_credits_file();
    elapsed = 0;
    next_line = 0;
}

cCreditsWindow::~cCreditsWindow() {
    free_credit_lines();
    delete camera;
    delete light;
}

void cCreditsWindow::free_credit_lines() {
    lines.clear();
    next_line = 0;
}

bool cCreditsWindow::read_credits_file() {
    free_credit_lines();
    cBinFile f(CREDITS_FILE, 0);
    if (!f.is_open()) return false;
    char text[CREDITS_LINE_BUFFER];
    while (f.get_one_line(text, sizeof text) != 0) {
        auto* line = new (std::nothrow) CreditLine();
        if (!line) return false;
        lines.emplace_back(line);
        if (!make_credit_line(line, text)) return false;
    }
    return true;
}

void cCreditsWindow::update(u32 dt_ms) {
    const u32 dt = dt_ms < CREDITS_MAX_STEP_MS ? dt_ms : CREDITS_MAX_STEP_MS;
    elapsed += dt;
    if (next_line < lines.size()) {
        if (elapsed > CREDITS_LINE_MS) {
            elapsed -= CREDITS_LINE_MS;
            lines[next_line]->start();
            ++next_line;
        }
    } else if (elapsed > CREDITS_CLOSE_MS) {
        if (auto* d = dynamic_cast<cDialog*>(parent)) d->end_dialog(1);
    }
    const f32 s = static_cast<f32>(dt) * 0.001f;
    g_credits_clock += s;
    for (auto& line : lines) line->update(s);
    cWindow::update(dt_ms);
}

void cCreditsWindow::draw_self() {
    if (!g_display) return;
    if (light) g_display->add_light(light);
    g_display->begin_3d();
    draw_letters();
    g_display->begin_2d();
    if (light) g_display->remove_light(light);
}

void cCreditsWindow::draw_letters() {
    if (!camera) return;
    if (!m_batches) m_batches.reset(new (std::nothrow) cCreditsBatches());
    if (!m_batches) return;
    m_batches->fill(lines, *camera);
    camera->render(m_batches.get(), 0);
}

bool CreditsProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t) {
    switch (message) {
        case GWM_INIT:
        case GWM_CLOSING:
        case GWM_PAINT: // nothing behind the letters
        case GWM_PAINT_OVER:
        case GWM_TOOLTIP:
            return true;
        case GWM_SELECT:
            if (param1 == CREDITS_CLOSE) dialog->end_dialog(1);
            return true;
        default:
            return false;
    }
}

i32 run_credits() {
    const DialogRow& row = dialog_row(DIALOG_CREDITS);
    cDialog* dialog = new_dialog(row);
    cCreditsWindow* window = new (std::nothrow) cCreditsWindow(dialog);
    i32 result = dialog->run_modal(row.proc);
    if (window) {
        dialog->remove_child(window);
        delete window;
    }
    delete dialog;
    return result;
}
