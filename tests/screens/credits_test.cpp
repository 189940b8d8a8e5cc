// The credits: the file read line by line (254 characters at most, empty lines counted), the
// letters placed along their lines, a line every 700 ms, a letter's flight and rise, the close
// 13 s after the last line, and Esc, the close button and the time ending the real screen.
#include "engine/render/material.h"
#include "screen_fixture.h"
#include "screens/credits.h"

#include <cmath>

namespace {
class CreditsTest : public ScreenTest {
  protected:
    void credits(const std::string& text) { write("Excel/credits.txt", text); }
    // A dialog built in code to hold the window, as the screen's dialog does.
    cDialog* holder() { return new cDialog(nullptr, 1, 0, 0, 800, 600, GWS_NOFRAME, Vector3(), Vector3()); }
};

Rgb material_colour(cCreditsLetter* l) {
    auto* m = dynamic_cast<cRecordingMaterial*>(l->vertex_buffer->get_material());
    return m ? m->colour : Rgb{-1, -1, -1};
}
} // namespace

TEST_F(CreditsTest, LinesAsTheFileHasThem) {
    const std::string long_line(300, 'x');
    credits("Quorvane\n\n   \r\n" + long_line + "\nA b\r\nlast without an end");
    cCreditsWindow w(nullptr);
    ASSERT_EQ(w.lines.size(), 7u);
    const std::vector<std::string> texts = {
        "Quorvane", "", "   ", std::string(254, 'x'), std::string(46, 'x'), "A b", "last without an end"};
    const std::vector<u32> letters = {8, 0, 0, 254, 46, 2, 16};
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.lines[i]->text, texts[i]);
        EXPECT_EQ(w.lines[i]->letter_count, letters[i]);
        EXPECT_EQ(w.lines[i]->letters.size(), letters[i]);
    }
    // "A b": the letter after the space moves on by twice A's advance and the space's 0.8.
    const auto& ab = w.lines[5]->letters;
    EXPECT_EQ(ab[0]->x, 0);
    EXPECT_FLOAT_EQ(ab[1]->x, 2 * (8 / 12.0f) + 0.8f);
    EXPECT_EQ(ab[0]->state, cCreditsLetter::WHIRLING);
    EXPECT_EQ(w.next_line, 0u);
}

TEST_F(CreditsTest, WithoutTheFileNoLines) {
    cCreditsWindow w(nullptr);
    EXPECT_TRUE(w.lines.empty());
    EXPECT_FALSE(w.read_credits_file());
}

// Frames of 25 ms: the first line starts at 725 ms, one more every 700 ms, and the window ends
// its dialog 13 s after the last start, the rest of that 700 ms counting towards it.
TEST_F(CreditsTest, LineTimingAndTheClose) {
    struct Case {
        int lines;
    } cases[] = {{0}, {1}, {3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string text;
        for (int i = 0; i < c.lines; ++i) text += "Line " + std::to_string(i) + "\n";
        credits(text);
        cDialog* d = holder();
        auto* w = new cCreditsWindow(d);
        ASSERT_EQ(w->lines.size(), static_cast<size_t>(c.lines));
        std::vector<u32> starts;
        u32 t = 0, closed = 0;
        while (t < 60000 && !closed) {
            w->update(25);
            t += 25;
            if (w->next_line > starts.size()) starts.push_back(t);
            if (d->result == 1) closed = t;
        }
        std::vector<u32> expected;
        for (int i = 0; i < c.lines; ++i) expected.push_back(725 + 700 * i);
        EXPECT_EQ(starts, expected);
        const u32 last = c.lines ? expected.back() : 0;
        // Counted from the 25 ms left over at the last start: 13000 ms after it.
        EXPECT_EQ(closed, c.lines ? last + 13000 : 13025u);
        for (auto& line : w->lines)
            for (auto& l : line->letters) EXPECT_NE(l->state, cCreditsLetter::WHIRLING);
        delete d;
    }
}

TEST_F(CreditsTest, ASlowFrameCountsAsOneTenthOfASecond) {
    credits("One\nTwo\n");
    cDialog* d = holder();
    auto* w = new cCreditsWindow(d);
    const f32 clock = g_credits_clock;
    w->update(5000);
    EXPECT_EQ(w->elapsed, 100u);
    EXPECT_FLOAT_EQ(g_credits_clock - clock, 0.1f);
    for (int i = 0; i < 6; ++i) w->update(100);
    EXPECT_EQ(w->next_line, 0u); // 700 ms is not yet more than 700
    w->update(1000);
    EXPECT_EQ(w->next_line, 1u);
    EXPECT_EQ(w->elapsed, 100u);
    delete d;
}

TEST_F(CreditsTest, ALetterFliesTurningRedThenRises) {
    credits("Hi\n");
    cCreditsWindow w(nullptr);
    cCreditsLetter* h = w.lines[0]->letters[0].get();
    cCreditsLetter* i = w.lines[0]->letters[1].get();
    w.lines[0]->start();
    EXPECT_EQ(h->state, cCreditsLetter::FLYING);
    w.lines[0]->update(2.0f);
    Rgb half = material_colour(h);
    EXPECT_NEAR(half[0], 0.5f, 1e-5);
    EXPECT_NEAR(half[2], 0.5f, 1e-5);
    EXPECT_EQ(half[1], 0);
    w.lines[0]->update(1.95f);
    EXPECT_EQ(h->state, cCreditsLetter::FLYING);
    // Placed in the step that passes 4 s: the time past it, and that step's time, rise.
    w.lines[0]->update(0.1f);
    EXPECT_EQ(h->state, cCreditsLetter::PLACED);
    EXPECT_NEAR(h->flight_time, 0.15f, 1e-5);
    Vector3 p = h->local.t;
    EXPECT_NEAR(p.x, -20, 1e-5);
    EXPECT_NEAR(p.y, 4 * 0.15f - 20, 1e-4);
    EXPECT_NEAR(p.z, 30, 1e-5);
    EXPECT_NEAR(i->local.t.x, i->x - 20, 1e-5);
    EXPECT_EQ(h->local.m[0][0], 1);
    EXPECT_EQ(h->local.m[1][1], 1);
    EXPECT_EQ(h->local.m[0][1], 0);
}

TEST_F(CreditsTest, WhirlingLettersStayOnTheirRing) {
    credits("Quorvane\n");
    cCreditsWindow w(nullptr);
    for (int k = 0; k < 20; ++k) {
        w.update(25);
        for (auto& l : w.lines[0]->letters) {
            const Vector3& p = l->local.t;
            // Within the ring about the y axis: x and z at most 35 from it, y within 25.
            EXPECT_LE(std::sqrt(p.x * p.x + p.z * p.z), 35.01f);
            EXPECT_LE(std::fabs(p.y), 25.01f);
            EXPECT_EQ(l->state, cCreditsLetter::WHIRLING);
        }
    }
}

TEST_F(CreditsTest, TheScreenClosesOnEscOnItsButtonAndByItself) {
    copy_data("quorvane.res");
    credits("Quorvane\n\nThanks\n");
    // Esc answers 0, the close button 1, and the time 1 after 3 lines and 13 s.
    struct Case {
        const char* name;
        int input; // 0 none, 1 Esc, 2 click on the button
        i32 result;
        u32 min_ms, max_ms;
    } cases[] = {{"esc", 1, 0, 500, 1000}, {"button", 2, 1, 500, 1000}, {"time", 0, 1, 15100, 15300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const u32 start = FakeClock::now;
        auto later = [start] { return FakeClock::now - start > 500; };
        if (c.input == 1) app->script_key(1, 27, later);
        if (c.input == 2) {
            app->script_input(GWM_MOUSEMOVE, 400, 579, later);
            app->script_click(400, 579);
        }
        EXPECT_EQ(run_credits(), c.result);
        const u32 took = FakeClock::now - start;
        EXPECT_GE(took, c.min_ms);
        EXPECT_LE(took, c.max_ms);
        app->script.clear();
    }
}
