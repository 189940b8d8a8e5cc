// The build bar, the store bar and the goods panels driven with the mouse in the real program, for
// the end-to-end tests that build a mall: the bars' buttons, drags, clicks where the held
// object's preview shows green, and what the mall holds read from the event record's "mall" lines.
#pragma once

#include "front_end_game.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Buttons of the bars (logical screen).
struct At {
    int x, y;
};
inline constexpr At BUILD{694, 74}, NORMAL_SPEED{745, 20};
inline constexpr At LIFTS{682, 34}, FLOORS{728, 34}, WALLS{774, 34}, ENTRANCES{682, 92}, STRUCTURES{728, 92},
    STORE_BAR{774, 92}, AUTOWALL{728, 138}, LIST_ROW{720, 216}, FLOOR_UP{694, 366};
inline constexpr At BOUTIQUE{694, 34}, DEPARTMENT{768, 94}, APPAREL{694, 184}, FIRST_GOODS{694, 190},
    BACK{762, 421};
// The answers of the two questions the building asks (their boxes stand in the middle).
inline constexpr At NO_ADVERTISING{318, 312}, YES_NEW_FLOOR{469, 312};

inline const char* const ATRIUM_QUESTION =
    "box Your new atrium is ready. Do you want to advertise the mall now?";
inline const char* const FLOOR_QUESTION = "box There is no floor above. Do you want to build a new floor?";

inline bool green(int r, int g, int b) {
    return g > 180 && r < 90 && b < 90;
}
inline bool white(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}

class Builder {
  public:
    explicit Builder(Mode mode, std::vector<std::string> env = {},
                     const std::string& prefix = "qv_build_e2e_",
                     std::vector<std::pair<std::string, std::string>> files = {})
        : game(mode, {"fast"}, std::move(env), prefix, std::move(files)) {}

    // The last "mall" line of the record, without its prefix.
    std::string state() const {
        const std::vector<std::string> notes = game.notes();
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->starts_with("mall ")) return it->substr(5);
        return "";
    }
    // A field of the last line: its number (the first of a list), -1 when missing.
    long field(const std::string& name) const { return line_field(state(), name); }
    std::string text(const std::string& name) const {
        const std::string s = " " + state();
        const size_t at = s.find(" " + name + "=");
        if (at == std::string::npos) return "";
        const size_t from = at + name.size() + 2;
        return s.substr(from, name == "held" ? std::string::npos : s.find(' ', from) - from);
    }
    // Waits (up to 6 s) until the field differs from `from`; answers its value then.
    long changed(const std::string& name, long from) const {
        return wait_changed([&] { return field(name); }, from);
    }
    bool wait_text(const std::string& name, const std::string& want) const {
        return wait_until([&] { return text(name) == want; }, 60, 100);
    }

    void move(int x, int y) {
        game.process().point(game.sx(x), game.sy(y));
        wait_ms(120);
    }
    void click(At at, int settle_ms = 350) {
        game.click(at.x, at.y);
        wait_ms(settle_ms);
    }
    // A left drag in steps; `held` runs while the button is still down.
    template <class F> void drag(int x0, int y0, int x1, int y1, F held) {
        move(x0, y0);
        game.process().button_down(1);
        wait_ms(150);
        for (int i = 1; i <= 6; ++i) move(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6);
        wait_ms(200);
        held();
        game.process().button_up(1);
        wait_ms(300);
    }
    // Points at the spots of a grid row by row and clicks where the held object's preview shows
    // green within `reach` logical pixels, until `took` holds; the spot clicked last in *spot.
    bool click_where_green(At first, At last, At step, int reach, const std::function<bool()>& took,
                           At* spot) {
        for (int y = first.y; y <= last.y; y += step.y)
            for (int x = first.x; x <= last.x; x += step.x) {
                move(x, y);
                move(x + 2, y + 2);
                wait_ms(100);
                Screenshot s;
                if (!game.shot(&s, "build_preview") ||
                    s.count(game.sx(x - reach), game.sy(y - reach), game.sx(x + reach), game.sy(y + reach),
                            green) < 40)
                    continue;
                game.process().click(1);
                if (spot) *spot = {x + 2, y + 2};
                if (wait_until(took, 30, 100)) return true;
            }
        return false;
    }
    // The same until the field differs from what it was; answers its value then.
    long place_where_green(const std::string& name, At first, At last, At step, int reach, At* spot) {
        const long from = field(name);
        click_where_green(
            first, last, step, reach, [&] { return field(name) != from; }, spot);
        return field(name);
    }
    // The held atrium placed at the far right of the site, its advertising question answered no;
    // answers the atriums' count then (-1 when the question never came).
    long place_atrium_unadvertised() {
        move(440, 160);
        click({442, 162});
        if (!game.wait_note(ATRIUM_QUESTION)) {
            ADD_FAILURE() << "no advertising question after the atrium";
            return -1;
        }
        wait_ms(400);
        click(NO_ADVERTISING);
        return changed("atriums", 0);
    }
    // White pixels of the size and cost read-outs (logical 700..796 x 450..494).
    int readout(const Screenshot& s) const {
        return s.count(game.sx(700), game.sy(450), game.sx(796), game.sy(494), white);
    }
    // Pixels of the list's row preview (logical 662..776 x 160..270) off the list's dark ground.
    int preview(const Screenshot& s) const {
        return s.count(game.sx(662), game.sy(160), game.sx(776), game.sy(270),
                       [](int r, int g, int b) { return r + g + b > 150; });
    }
    void shot(Screenshot* s, const char* name) { ASSERT_TRUE(game.shot(s, name)); }

    // Into a new game, the view zoomed out by the wheel so that the whole site shows.
    void start(const std::function<void(const char*)>& mark = {}) {
        ASSERT_FALSE(game.process().window().empty());
        start_new_game(game, mark);
        ASSERT_TRUE(wait_text("side", "panel"));
        move(320, 300);
        for (int i = 0; i < 10; ++i) {
            game.process().click(5);
            wait_ms(60);
        }
        wait_ms(500);
    }
    // The game running at normal speed, then the build bar, which pauses it; the speed it had.
    long run_and_open_build_bar() {
        click(NORMAL_SPEED);
        const long speed = changed("speed", 0);
        EXPECT_GT(speed, 0);
        click(BUILD);
        EXPECT_TRUE(wait_text("side", "build"));
        EXPECT_EQ(field("speed"), 0);
        return speed;
    }

    Game game;
};
