// The logo intro: its tubes, their bending, the scene's phases, the dialog procedure and run.
#include "screens/logo_intro.h"

#include "engine/platform/random.h"
#include "engine/platform/sound_manager.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/texture_cache.h"
#include "engine/render/vertex_buffer.h"
#include "gui/text_button.h"

#include <algorithm>
#include <cmath>
#include <new>

// Plays a timed scene in a modal dialog: three tubes are built once as meshes, then reshaped by
// rewriting their vertex buffers as the scene's clock moves through its phases. run_logo_intro
// makes the dialog and the scene and blocks in run_modal; meanwhile update advances the clock,
// bends and camera, and draw_self renders the tubes and then the logo over them. Input ends the
// run through introProc, and the last phase ends it through g_intro_dialog, so that pointer must
// be set before the dialog runs.
cDialog* g_intro_dialog = nullptr;

namespace {
constexpr f32 PI = 3.14159265f;
constexpr f32 TWO_PI = 6.28318531f;
constexpr f32 TOTAL_TURN = 10.995575f; // 3.5 pi, the turn of a fully bent tube
const Vector3 TUBE_COLOUR(0, 0.8f, 0.4f);
constexpr f32 TUBE_RADIUS = 0.25f, TUBE_LENGTH = 30;
constexpr i32 TUBE_SEGMENTS = 12, TUBE_RINGS = 60;
// The tubes' turns about z at the start and at the end of the turn apart.
constexpr f32 START_TURNS[3] = {-PI / 2, 0, PI / 2};
constexpr f32 END_TURNS[3] = {PI / 3, PI, -PI / 3};
constexpr f32 CAMERA_DISTANCE = 35; // the camera ends this far in front, twice as far at first

// Odd rings are turned by half a step so that neighbouring rings interleave. With 12 segments the
// step is 30 degrees, and vertex 0 sits at 0 on even rings and at 15 on odd ones. The triangle
// indices rely on this stagger, so the constructor and build_intro_paths both take their angles
// from here.
f32 ring_angle(i32 r, i32 s, f32 step) {
    return s * step + ((r & 1) ? step / 2 : 0);
}
} // namespace

// Builds a straight tube along y. Unusable sizes or a failed allocation end it early without
// creating a mesh, a case build_intro_paths checks for.
cIntroLogoPart::cIntroLogoPart(f32 radius_, f32 length_, i32 segments_, i32 rings_)
    : radius(radius_), length(length_), segments(segments_), rings(rings_) {
    if (segments < 3 || rings < 1) return;
    // The extra vertex is the tip. Each gap between rings takes two triangles per segment and the
    // tip one: 12 segments and 60 rings give 721 vertices and 119 x 12 = 1428 triangles. The index
    // loops below must write exactly that many.
    const u32 vertices = static_cast<u32>(segments * rings + 1);
    const u32 triangles = static_cast<u32>((2 * rings - 1) * segments);
    if (vertices > MSH_MAX_VERTICES) return;
    SubMesh* s = new (std::nothrow) SubMesh[1];
    if (!s) return;
    s->vertices = new (std::nothrow) MshVertex[vertices];
    s->triangles = new (std::nothrow) u32[static_cast<size_t>(triangles) * 3];
    if (!s->vertices || !s->triangles) {
        delete[] s;
        return;
    }
    s->vertex_count = vertices;
    s->triangle_count = triangles;
    s->colour = TUBE_COLOUR;
    s->alpha = 1.0f;
    s->source_blend = 1; // one, zero: opaque
    s->dest_blend = 0;
    s->winding_flipped = 1;

    const f32 step = TWO_PI / segments;
    for (i32 r = 0; r < rings; ++r)
        for (i32 k = 0; k < segments; ++k) {
            MshVertex& v = s->vertices[r * segments + k];
            const f32 a = ring_angle(r, k, step);
            v.position = Vector3(radius * std::cos(a), r * length / rings, radius * std::sin(a));
            v.normal = Vector3(std::cos(a), 0, std::sin(a));
            v.colour = Vector3(1, 1, 1);
        }
    const u32 tip = vertices - 1;
    s->vertices[tip].position = Vector3(0, length, 0);
    s->vertices[tip].normal = Vector3(0, 1, 0);
    s->vertices[tip].colour = Vector3(1, 1, 1);

    u32* t = s->triangles;
    auto at = [&](i32 r, i32 k) { return static_cast<u32>(r * segments + k); };
    for (i32 r = 0; r + 1 < rings; ++r)
        for (i32 k = 0; k < segments; ++k) {
            // u is the vertex of the next ring that lies between k and n: the same number above an
            // even ring, one further above an odd ring, which is itself half a step ahead.
            const i32 n = (k + 1) % segments, u = (r & 1) ? n : k;
            *t++ = at(r, k);
            *t++ = at(r, n);
            *t++ = at(r + 1, u);
            *t++ = at(r + 1, (u + 1) % segments);
            *t++ = at(r + 1, u);
            *t++ = at(r, n);
        }
    for (i32 k = 0; k < segments; ++k) {
        *t++ = at(rings - 1, k);
        *t++ = at(rings - 1, (k + 1) % segments);
        *t++ = tip;
    }
    mesh = new (std::nothrow) cMesh(s);
    if (!mesh) delete[] s;
    compute_bounds();
}

// Carries a frame from the base to the tip, places each ring in its xz plane, then moves and turns
// it for the next ring. Everything is computed from the arguments, not from the previous pose, so
// errors do not build up over the frames.
void build_intro_paths(cIntroLogoPart* tube, u32 time, f32 bend, f32 swell) {
    if (!tube || !tube->mesh || tube->rings < 1 || tube->segments < 1) return;
    const i32 rings = tube->rings, segments = tube->segments;
    // Turn per ring: at bend 1 and 60 rings, 630 / 60 = 10.5 degrees.
    const f32 beta = bend * TOTAL_TURN / rings;
    const f32 phase = time * 0.004f;
    const f32 angle_step = TWO_PI / segments;
    Matrix3 turn;
    mat3_rotation_z(&turn, beta);
    for (u32 si = 0; si < tube->mesh->submesh_count; ++si) {
        cVertexBuffer* vb = tube->mesh->submeshes[si].vertex_buffer;
        if (!vb) continue;
        const u32 count = vb->get_vertex_count();
        // The spacing starts at 0.75 and loses 0.0125 per ring, so with an equal turn at each ring
        // the curve tightens towards the tip into a spiral. The steps add up to about 22.9, not
        // the 30 of the constructor's straight tube.
        f32 step = 1.5f * tube->length / rings;
        Transform frame;
        for (i32 r = 0; r < rings; ++r) {
            // A sine wave running along the tube with time; at swell 1 the radius varies between
            // 0.25 and 0.5, at swell 0 it stays 0.25.
            const f32 R = tube->radius +
                          (1 + std::sin(r * tube->length / rings + phase)) * (tube->radius * 0.5f) * swell;
            for (i32 k = 0; k < segments; ++k) {
                const u32 i = static_cast<u32>(r * segments + k);
                if (i >= count) break;
                const f32 a = ring_angle(r, k, angle_step);
                const Vector3 p(R * std::cos(a), 0, R * std::sin(a)), n(std::cos(a), 0, std::sin(a));
                Vector3 tp, tn;
                transform_point(&tp, &frame, &p);
                mat3_mul_vec3(&tn, frame.rotation(), &n);
                vb->set_position(i, tp.x, tp.y, tp.z);
                vb->set_normal(i, tn.x, tn.y, tn.z);
            }
            // On along the frame's own y axis, then a turn about its own z axis.
            const Vector3 ahead(0, step, 0);
            Vector3 moved;
            // The move uses the frame before its turn, so each ring lies straight ahead of the one
            // below it.
            transform_point(&moved, &frame, &ahead);
            Matrix3 turned;
            mat3_multiply(&turned, frame.rotation(), &turn);
            *frame.rotation() = turned;
            frame.t = moved;
            step -= 1.5f * tube->length / (static_cast<f32>(rings) * rings);
        }
        const u32 tip = static_cast<u32>(rings * segments);
        if (tip < count) vb->set_position(tip, frame.t.x, frame.t.y, frame.t.z);
    }
}

cIntroScene::cIntroScene(cWindow* parent_window)
    : cWindow(parent_window, 0, 0, 0, 800, 580, 0, Vector3(1, 1, 1), Vector3(1, 1, 1)) {
    if (g_display) {
        light = g_display->create_light(LIGHT_POINT);
        if (light) {
            const Vector3 white(1, 1, 1), at(25, 25, -25), towards(0, 0, 1);
            light->set_color(&white);
            light->set_position(&at);
            light->set_direction(&towards);
        }
    }
    camera = new (std::nothrow) cCamera();
    if (camera) {
        const Vector3 at(0, 0, -2 * CAMERA_DISTANCE);
        camera->set_position(&at);
        camera->look_at(0, 0, 0);
    }
    for (i32 i = 0; i < TUBE_COUNT; ++i) {
        tubes[i] = new (std::nothrow) cIntroLogoPart(TUBE_RADIUS, TUBE_LENGTH, TUBE_SEGMENTS, TUBE_RINGS);
        turn_tube(i, START_TURNS[i]);
        // Phase 0 does not rebuild the tubes, so they get their unbent pose here; otherwise their
        // length would jump when phase 1 begins.
        build_intro_paths(tubes[i], 0, 0, 0);
    }
    logo = texture_cache_get(INTRO_LOGO_FILE, 1);
}

cIntroScene::~cIntroScene() {
    for (cIntroLogoPart*& t : tubes) {
        delete t;
        t = nullptr;
    }
    texture_cache_release(logo);
    delete camera;
    delete light;
}

void cIntroScene::turn_tube(i32 i, f32 angle) {
    if (!tubes[i]) return;
    Matrix3 r;
    mat3_rotation_z(&r, angle);
    tubes[i]->set_rotation(&r);
}

// One random step per call, so the bends drift from frame to frame. They are kept between calls,
// and a higher limit in the next phase lets them grow on from where they are.
void cIntroScene::step_bends(f32 limit) {
    for (f32& b : bends) b = std::clamp(b + random_float() * 0.01f - 0.005f, 0.0f, limit);
}

void cIntroScene::update(u32 dt_ms) {
    // The cap keeps a long stall from skipping through the phases.
    const u32 dt = std::min(dt_ms, INTRO_MAX_STEP_MS);
    clock += dt;
    const u32 elapsed = clock - phase_start;
    // The frame that ends a phase only does its closing action; the next phase starts counting
    // from the current clock. The last phase does not advance further.
    if (phase < INTRO_PHASE_COUNT && elapsed > INTRO_PHASE_MS[phase]) {
        phase_start = clock;
        switch (phase) {
            case 0:
                for (f32& b : bends) b = 0;
                if (g_sound) g_sound->play_file(INTRO_FIRST_SOUND, 0, 0, 0);
                break;
            case 3:
                // The last animated frame usually falls short of 500 ms, so the exact final angles
                // are set here: 60, 180 and -60 degrees, evenly spread.
                for (i32 i = 0; i < TUBE_COUNT; ++i) turn_tube(i, END_TURNS[i]);
                break;
            case 4:
                if (g_sound) g_sound->play_file(INTRO_SECOND_SOUND, SOUND_STOP_SAME, 0, 0);
                break;
            case 5:
                if (g_intro_dialog) g_intro_dialog->end_dialog(1);
                break;
            default:
                break;
        }
        if (phase < INTRO_PHASE_COUNT - 1) ++phase;
    } else {
        switch (phase) {
            case 1:
                step_bends(0.05f);
                for (i32 i = 0; i < TUBE_COUNT; ++i) build_intro_paths(tubes[i], clock, bends[i], 0);
                break;
            case 2: {
                step_bends(0.15f);
                const f32 swell = elapsed / 1500.0f;
                for (i32 i = 0; i < TUBE_COUNT; ++i) build_intro_paths(tubes[i], clock, bends[i], swell);
                break;
            }
            case 3: {
                // u runs from 0 to 1 in 500 ms. Tube 2 reaches 7 pi / 6 + pi / 2 = 5 pi / 3, the
                // same direction as its end turn of -pi / 3.
                const f32 u = elapsed * 0.002f;
                turn_tube(0, u * 5 * PI / 6 - PI / 2);
                turn_tube(1, u * PI);
                turn_tube(2, u * 7 * PI / 6 + PI / 2);
                step_bends(0.25f);
                for (i32 i = 0; i < TUBE_COUNT; ++i) build_intro_paths(tubes[i], clock, bends[i], 1);
                break;
            }
            case 4: {
                // v runs from 0 to 1 and cannot pass it, as a longer elapsed time takes the branch
                // above.
                const f32 v = elapsed * 0.001f;
                if (camera) {
                    Matrix3 roll;
                    // The roll goes from a full turn down to 7.5 degrees while the distance falls
                    // from 70 to 35.
                    mat3_rotation_z(&roll, (1 - 0.9791667f * v) * TWO_PI);
                    const Vector3 at(0, 0, -CAMERA_DISTANCE * (2 - v));
                    camera->set_rotation(&roll);
                    camera->set_position(&at);
                }
                const Vector3 lift(0, 3 * v, 0);
                for (i32 i = 0; i < TUBE_COUNT; ++i) {
                    // Blends from the bend left by phase 3, which no longer drifts, to a full
                    // curl. The swell falls from 1 to 0.5, the values of the phases before and
                    // after, so neither change jumps.
                    build_intro_paths(tubes[i], clock, bends[i] + (1 - bends[i]) * v, (2 - v) * 0.5f);
                    if (tubes[i]) tubes[i]->set_position(&lift);
                }
                // The logo fades in over the last quarter: v = 0.9 gives 0.6.
                if (v > 0.75f) logo_level = (v - 0.75f) * 4;
                break;
            }
            case 5:
                for (i32 i = 0; i < TUBE_COUNT; ++i) build_intro_paths(tubes[i], clock, 1, 0.5f);
                break;
            default:
                break;
        }
    }
    cWindow::update(dt_ms);
}

void cIntroScene::draw_self() {
    if (!g_display) return;
    // The light is registered just for this scene's 3D pass and taken off again below, so it does
    // not stay on the display between frames.
    if (light) g_display->add_light(light);
    g_display->begin_3d();
    if (camera)
        for (cIntroLogoPart* t : tubes)
            if (t) camera->render(t, 0);
    g_display->begin_2d();
    if (light) g_display->remove_light(light);
    if (logo_level != 0 && logo) {
        const Vector3 shade(logo_level, logo_level, logo_level);
        g_display->draw_sprite_ex(logo, 176, 356, 448, 224, 0, 0, 256, 128, &shade, 1);
    }
}

bool introProc(cDialog* dialog, u32 message, intptr_t, intptr_t) {
    switch (message) {
        case GWM_KEYDOWN:
        case GWM_LBUTTONDOWN:
        case GWM_RBUTTONDOWN:
        case GWM_SELECT:
            dialog->end_dialog(1);
            return false;
        case GWM_INIT:
        case GWM_CLOSING:
        case GWM_PAINT:
        case GWM_PAINT_OVER:
        case GWM_TOOLTIP:
            return true;
        default:
            return false;
    }
}

void run_logo_intro() {
    const Vector3 black(0, 0, 0), white(1, 1, 1);
    cDialog* dialog = new cDialog(nullptr, 1, 0, 0, 800, 600, GWS_NOFRAME, black, black);
    g_intro_dialog = dialog;
    // Invisible: only its hot key D counts.
    cTextButton* done =
        new (std::nothrow) cTextButton(dialog, INTRO_DONE_ID, 799, 599, 0, 0, 0, white, black, "~Done");
    if (done) dialog->add_control(done);
    cIntroScene* scene = new (std::nothrow) cIntroScene(dialog);
    if (scene) dialog->add_control(scene);
    dialog->run_modal(introProc);
    if (scene) {
        // The scene must leave both of the dialog's lists before it is deleted, or deleting the
        // dialog later would reach a freed window.
        dialog->controls.remove(scene);
        dialog->remove_child(scene);
        delete scene;
    }
    if (g_sound) g_sound->stop_class(SOUND_STOP_ALL);
    g_intro_dialog = nullptr;
    delete dialog; // and with it the button
}
