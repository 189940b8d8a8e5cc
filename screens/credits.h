// The credits screen: the lines of EXCEL\CREDITS.TXT as 3D letters of the game font that whirl
// about the middle of the screen; every 700 ms the next line flies in 4 s to its place, turning
// upright from blue to red, then rises. It closes 13 s after the last line started, on its
// control 500 or on Esc.
#pragma once

#include "gui/dialog.h"
#include "screens/textured_quad.h"

#include <memory>
#include <string>
#include <vector>

class cCamera;
class cLight;
class cCreditsBatches;

constexpr u32 CREDITS_LINE_MS = 700;      // between two lines' starts
constexpr u32 CREDITS_CLOSE_MS = 13000;   // after the last line's start
constexpr u32 CREDITS_MAX_STEP_MS = 100;  // a slow frame counts no more than this
constexpr f32 CREDITS_FLIGHT_S = 4.0f;    // a letter's flight to its place
constexpr i32 CREDITS_LINE_BUFFER = 255;  // so a line holds at most 254 characters
constexpr f32 CREDITS_SPACE_WIDTH = 0.8f; // a space in the letters' units

// Seconds, advanced by every update of the credits window and never reset: it turns the whirl.
extern f32 g_credits_clock; // not reset: the whirl turns on from where it stopped

class cCreditsLetter : public cTexturedQuad {
  public:
    static constexpr u32 WHIRLING = 0, FLYING = 1, PLACED = 2;

    cCreditsLetter(i32 character, cFont* font, const Vector3* start_colour, const Vector3* end_colour);
    ~cCreditsLetter() override = default;

    void advance_animation(f32 s) override;
    void start_flight();

    f32 whirl_phase = 0;
    f32 spin_phase = 0;
    f32 flight_time = 0; // seconds
    f32 x = 0;           // the letter's place along its line
    Vector3 start_colour;
    Vector3 end_colour;
    u32 state = WHIRLING;
};

struct CreditLine {
    std::string text;
    u32 letter_count = 0; // the characters that are not spaces
    std::vector<std::unique_ptr<cCreditsLetter>> letters;

    void update(f32 dt);
    void start();
};

// Fills a fresh line from one line of the file: a letter for each character but spaces, placed
// along the line. False when the letters cannot be allocated.
bool make_credit_line(CreditLine* line, const char* text);

class cCreditsWindow : public cWindow {
  public:
    // 800 x 560 at (0, 0) of the parent, which should be the dialog it ends.
    explicit cCreditsWindow(cWindow* parent);
    ~cCreditsWindow() override;

    // Every letter in one lit draw (a few for very long files): the order, culling and lighting
    // of drawing each letter by itself, at a fraction of its cost.
    void draw_self() override;
    void update(u32 dt_ms) override;

    // Reads EXCEL\CREDITS.TXT afresh; false when it cannot be opened (no lines then) or a line
    // cannot be allocated (the lines before it stay).
    bool read_credits_file();
    void free_credit_lines();

    u32 elapsed = 0;           // ms since the last line started (or since opening)
    cLight* light = nullptr;   // owned
    cCamera* camera = nullptr; // owned
    std::vector<std::unique_ptr<CreditLine>> lines;
    size_t next_line = 0; // index of the next line to start; lines.size() when all have started

  private:
    void draw_letters();
    std::unique_ptr<cCreditsBatches> m_batches; // made at the first draw
};

// The "Credits" dialog of quorvane.res, run modally; answers its result (1 closed, 0 Esc).
i32 run_credits();
bool CreditsProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);
