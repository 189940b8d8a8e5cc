// The credits screen: its letters, lines, window, dialog procedure and run.
#include "screens/credits.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/vertex_buffer.h"
#include "gui/font.h"
#include "screens/dialog_registry.h"

#include "dialogs/quorvane/Credits.h"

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

void CreditLine::draw(cCamera* camera) {
    if (!camera) return;
    for (auto& l : letters) camera->render(l.get(), 0);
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
    for (auto& line : lines) line->draw(camera);
    g_display->begin_2d();
    if (light) g_display->remove_light(light);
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
