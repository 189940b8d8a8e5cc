// The logo intro at start-up: three green tubes made in code wriggle, swell, turn apart and curl
// into spirals while the camera rolls closer and the logo picture fades in, with two sounds.
// Any key or mouse button ends it; otherwise it ends by itself after 17.5 s.
#pragma once

#include "engine/render/mesh_node.h"
#include "gui/dialog.h"

class cCamera;
class cLight;
class cTexture;

constexpr i32 INTRO_DONE_ID = 99;
constexpr u32 INTRO_MAX_STEP_MS = 100; // a slow frame counts no more than this
constexpr u32 INTRO_PHASE_COUNT = 6;
// How long each phase lasts: wait, wriggle, swell, turn apart, curl and roll, hold.
constexpr u32 INTRO_PHASE_MS[INTRO_PHASE_COUNT] = {1000, 1500, 1500, 500, 1000, 12000};
constexpr const char* INTRO_LOGO_FILE = "tex/veltrane.tex";
constexpr const char* INTRO_FIRST_SOUND = "s/logo.wav";
constexpr const char* INTRO_SECOND_SOUND = "s/monkey.wav";

// The running intro dialog, null otherwise; the scene ends it through this pointer.
extern cDialog* g_intro_dialog; // not reset: run_logo_intro sets and clears it

// One tube: rings of vertices around the y axis closed by a tip, bent by build_intro_paths.
class cIntroLogoPart : public cMeshNode {
  public:
    cIntroLogoPart(f32 radius, f32 length, i32 segments, i32 rings);
    ~cIntroLogoPart() override = default;

    f32 radius = 0;
    f32 length = 0;
    i32 segments = 0;
    i32 rings = 0;
};

// Rewrites the positions and normals of the tube's vertex buffer: the rings follow a path that
// turns by `bend` (1: three and a half half-turns in all) and swell by up to half the radius.
void build_intro_paths(cIntroLogoPart* tube, u32 time, f32 bend, f32 swell);

class cIntroScene : public cWindow {
  public:
    static constexpr i32 TUBE_COUNT = 3;

    explicit cIntroScene(cWindow* parent);
    ~cIntroScene() override;

    void draw_self() override;
    void update(u32 dt_ms) override;

    u32 clock = 0;       // ms since the scene was made
    u32 phase_start = 0; // clock at which the current phase began
    u32 phase = 0;
    cLight* light = nullptr;   // owned
    cCamera* camera = nullptr; // owned
    cTexture* logo = nullptr;  // a texture-cache reference
    f32 bends[TUBE_COUNT] = {};
    f32 logo_level = 0;
    cIntroLogoPart* tubes[TUBE_COUNT] = {}; // owned

  private:
    void step_bends(f32 limit);
    void turn_tube(i32 i, f32 angle);
};

// Runs the intro modally, then stops its sounds (and every other sound of the stop-all class).
void run_logo_intro();
bool introProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);
