// The host layer's pure tables: SDL scan codes to set-1, the US characters, button messages,
// the letterbox and its pointer mapping, and the command-line split.
#include "engine/platform/app_messages.h"
#include "engine/platform/command_line.h"
#include "engine/platform/host/events.h"
#include "engine/platform/host/keymap.h"
#include "engine/platform/host/window.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Checks the host layer's pure functions against literal tables, with no window or event queue
// involved. The key tests go from SDL scan codes to set-1 codes, and then from those codes to US
// characters. The others cover the choice of button message, the fitting of a game mode into a
// window with its pointer mapping in both directions, and the splitting of a command line. Inputs
// just outside the valid ranges are included, since these functions answer them with 0 or with
// out-of-range positions.
TEST(HostKeymap, Set1CodesAndExtendedMarks) {
    struct Case {
        SDL_Scancode sdl;
        u8 scan;
        bool ext;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1, false},       {SDL_SCANCODE_1, 2, false},
        {SDL_SCANCODE_0, 11, false},           {SDL_SCANCODE_Q, 16, false},
        {SDL_SCANCODE_RETURN, 28, false},      {SDL_SCANCODE_KP_ENTER, 28, true},
        {SDL_SCANCODE_LCTRL, 29, false},       {SDL_SCANCODE_RCTRL, 29, true},
        {SDL_SCANCODE_A, 30, false},           {SDL_SCANCODE_GRAVE, 41, false},
        {SDL_SCANCODE_LSHIFT, 42, false},      {SDL_SCANCODE_X, 45, false},
        {SDL_SCANCODE_SLASH, 53, false},       {SDL_SCANCODE_KP_DIVIDE, 53, true},
        {SDL_SCANCODE_RSHIFT, 54, false},      {SDL_SCANCODE_LALT, 56, false},
        {SDL_SCANCODE_RALT, 56, true},         {SDL_SCANCODE_SPACE, 57, false},
        {SDL_SCANCODE_CAPSLOCK, 58, false},    {SDL_SCANCODE_F1, 59, false},
        {SDL_SCANCODE_F4, 62, false},          {SDL_SCANCODE_F10, 68, false},
        {SDL_SCANCODE_NUMLOCKCLEAR, 69, true}, {SDL_SCANCODE_PAUSE, 69, false},
        {SDL_SCANCODE_KP_7, 71, false},        {SDL_SCANCODE_HOME, 71, true},
        {SDL_SCANCODE_UP, 72, true},           {SDL_SCANCODE_KP_MINUS, 74, false},
        {SDL_SCANCODE_LEFT, 75, true},         {SDL_SCANCODE_KP_PLUS, 78, false},
        {SDL_SCANCODE_KP_0, 82, false},        {SDL_SCANCODE_INSERT, 82, true},
        {SDL_SCANCODE_KP_PERIOD, 83, false},   {SDL_SCANCODE_DELETE, 83, true},
        {SDL_SCANCODE_F11, 87, false},         {SDL_SCANCODE_F12, 88, false},
        {SDL_SCANCODE_LGUI, 91, true},         {SDL_SCANCODE_APPLICATION, 93, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.sdl));
        // Several keys share a scan code and differ only in the extended mark: Return and keypad
        // Enter are both 28, and Pause and Num Lock are both 69. Callers need both fields to tell
        // them apart.
        HostScan s = host_set1_from_sdl(c.sdl);
        EXPECT_EQ(s.scan, c.scan);
        EXPECT_EQ(s.extended, c.ext);
    }
    EXPECT_EQ(host_set1_from_sdl(SDL_SCANCODE_UNKNOWN).scan, 0);
    EXPECT_EQ(host_set1_from_sdl(SDL_SCANCODE_AUDIOPLAY).scan, 0);
    // The function takes any int, so -1 and SDL_NUM_SCANCODES, the first values outside the table
    // at either end, must give 0 and not read past it.
    EXPECT_EQ(host_set1_from_sdl(-1).scan, 0);
    EXPECT_EQ(host_set1_from_sdl(SDL_NUM_SCANCODES).scan, 0);
}

// Goes through every SDL code and collects the pairs of scan code and mark. Two keys with the same
// pair could not be told apart by the game, and insert reports that by returning false.
TEST(HostKeymap, EveryKeyOfTheMainBlockHasItsOwnCode) {
    std::set<std::pair<int, bool>> seen;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        HostScan s = host_set1_from_sdl(sc);
        if (s.scan == 0) continue;
        // Codes stay below 0x80, which leaves the top bit of the byte free.
        EXPECT_LT(s.scan, 0x80);
        EXPECT_TRUE(seen.insert({s.scan, s.extended}).second)
            << "duplicate " << int(s.scan) << " from " << sc;
    }
    // Without a lower limit, a table full of zeros would pass, because the loop skips those.
    EXPECT_GE(seen.size(), 100u);
}

TEST(HostKeymap, UsCharacterTable) {
    const std::string unshifted_row = "1234567890-=";
    const std::string shifted_row = "!@#$%^&*()_+";
    // The digit row has the codes 2 to 13, so i = 9 is code 11, which gives 0 and, with shift, a
    // closing bracket.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(host_us_char(2 + i, false), unshifted_row[i]);
        EXPECT_EQ(host_us_char(2 + i, true), shifted_row[i]);
    }
    const std::string rows[][2] = {
        {"qwertyuiop[]", "QWERTYUIOP{}"}, {"asdfghjkl;'`", "ASDFGHJKL:\"~"}, {"zxcvbnm,./", "ZXCVBNM<>?"}};
    // Code of the first key in each row; the others follow one by one, so d is 30 + 2 = 32. The
    // second row ends with the backquote at 41, and the backslash at 43 lies between the rows and
    // is checked by itself.
    const int starts[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r)
        for (size_t i = 0; i < rows[r][0].size(); ++i) {
            EXPECT_EQ(host_us_char(starts[r] + i, false), rows[r][0][i]) << starts[r] + i;
            EXPECT_EQ(host_us_char(starts[r] + i, true), rows[r][1][i]) << starts[r] + i;
        }
    EXPECT_EQ(host_us_char(43, false), '\\');
    EXPECT_EQ(host_us_char(43, true), '|');
    // Codes 71 to 83 in order, so 5 is 71 + 5 = 76. Shift makes no difference on the keypad.
    const std::string keypad = "789-456+1230.";
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(host_us_char(71 + i, false), keypad[i]);
        EXPECT_EQ(host_us_char(71 + i, true), keypad[i]);
    }
    struct Fixed {
        // The numbers 27, 8, 9 and 13 are the ASCII codes of escape, backspace, tab and carriage
        // return. These keys also give the same character with shift.
        u8 scan, ch;
    } fixed[] = {{1, 27}, {14, 8}, {15, 9}, {28, 13}, {55, '*'}, {57, ' '}};
    for (auto [scan, ch] : fixed) {
        EXPECT_EQ(host_us_char(scan, false), ch);
        EXPECT_EQ(host_us_char(scan, true), ch);
    }
    // Keys without a character give 0 in both shift states. The two results are joined with a
    // bitwise or, so either one being non-zero fails the check.
    for (u8 none : {0, 29, 42, 54, 56, 58, 59, 68, 69, 70, 84, 86, 88, 89, 91, 127})
        EXPECT_EQ(host_us_char(none, false) | host_us_char(none, true), 0) << int(none);
}

// On a press, an odd click count gives the plain message and an even one the double-click, so four
// quick clicks read as down, double, down, double. A release ignores the count, and a button other
// than the three known ones gives 0.
TEST(HostEvents, ButtonMessagesAndDoubleClicks) {
    struct Case {
        int button;
        bool down;
        int clicks;
        u32 message;
    } cases[] = {
        {1, true, 1, GWM_LBUTTONDOWN},
        {1, false, 1, GWM_LBUTTONUP},
        {1, true, 2, GWM_LBUTTONDBLCLK},
        {1, false, 2, GWM_LBUTTONUP},
        {1, true, 3, GWM_LBUTTONDOWN},
        {1, true, 4, GWM_LBUTTONDBLCLK},
        {3, true, 1, GWM_RBUTTONDOWN},
        {3, true, 2, GWM_RBUTTONDBLCLK},
        {3, false, 1, GWM_RBUTTONUP},
        {2, true, 1, GWM_MBUTTONDOWN},
        {2, true, 2, GWM_MBUTTONDBLCLK},
        {2, false, 2, GWM_MBUTTONUP},
        {4, true, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host_button_message(c.button, c.down, c.clicks), c.message)
            << c.button << " " << c.down << " " << c.clicks;
}

TEST(HostWindow, LetterboxAndPointerMapping) {
    struct Case {
        i32 ww, wh, mw, mh;
        HostRect image;
    } cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},       {1280, 1024, 1024, 768, {0, 32, 1280, 960}},
        {1280, 1024, 800, 600, {0, 32, 1280, 960}},   {1280, 1024, 1280, 1024, {0, 0, 1280, 1024}},
        {1920, 1080, 800, 600, {240, 0, 1440, 1080}}, {1024, 768, 1280, 1024, {32, 0, 960, 768}},
    };
    for (const Case& c : cases) {
        // The smaller of the two scales is used and the rest is split into equal bars. A 1024 by
        // 768 mode in a 1280 by 1024 window could grow by 1.25 or 1.33; 1.25 gives 1280 by 960 and
        // leaves 64 rows, 32 above and 32 below.
        HostRect r = host_letterbox(c.ww, c.wh, c.mw, c.mh);
        EXPECT_EQ(r.x, c.image.x);
        EXPECT_EQ(r.y, c.image.y);
        EXPECT_EQ(r.w, c.image.w);
        EXPECT_EQ(r.h, c.image.h);
        // Every mode pixel maps to a window pixel that maps back to it (when not shrinking).
        if (r.w >= c.mw)
            for (i32 mx : {0, 1, c.mw / 2, c.mw - 1})
                for (i32 my : {0, 1, c.mh / 2, c.mh - 1}) {
                    // The first and last pixels are included because rounding errors show there
                    // first. In a shrunken image several mode pixels share one window pixel, so no
                    // way back could be exact.
                    i32 wx, wy, bx, by;
                    host_mode_to_window(r, c.mw, c.mh, mx, my, &wx, &wy);
                    host_window_to_mode(r, c.mw, c.mh, wx, wy, &bx, &by);
                    EXPECT_EQ(bx, mx);
                    EXPECT_EQ(by, my);
                }
    }
    HostRect r = host_letterbox(1280, 1024, 1024, 768);
    i32 mx, my;
    // The scale is 1.25 and the top bar 32 rows high, so x is 640 / 1.25 = 512 and y is (512 - 32)
    // / 1.25 = 384.
    host_window_to_mode(r, 1024, 768, 640, 512, &mx, &my);
    EXPECT_EQ(mx, 512);
    EXPECT_EQ(my, 384);
    host_window_to_mode(r, 1024, 768, 0, 10, &mx, &my); // in the bar above the image
    // Positions in the bars are not pulled to the image's edge: row 10 lies 22 rows above it and
    // must come out negative, so that callers can tell it is outside.
    EXPECT_LT(my, 0);
    host_window_to_mode(r, 1024, 768, 1279, 1023, &mx, &my);
    EXPECT_EQ(mx, 1023);
    // Row 1023 gives (1023 - 32) / 1.25, about 792, which is past the last mode row, 767.
    EXPECT_GE(my, 768);
}

// A line and the words expected from it. Quotes do not group: "quoted words" splits into two words
// that keep their quote marks.
struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(CommandLine, SplitsAtBlanksTabsAndNewlines) {
    const SplitCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"one", {"one"}},
        {"one  two", {"one", "two"}},
        {"\tskip\nintro \"quoted words\" ", {"skip", "intro", "\"quoted", "words\""}},
    };
    for (const SplitCase& c : cases) {
        // The splitter takes a writable buffer, so each case works on its own copy of the literal.
        std::string line = c.line;
        char* argv[COMMAND_LINE_SLOTS];
        int argc = -1;
        split_command_line(line.data(), &argc, argv);
        // The count includes the closing null pointer: two words give 3, with null in argv[2]. An
        // empty line therefore gives 1, not 0.
        ASSERT_EQ(argc, int(c.words.size()) + 1) << c.line;
        for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(argv[i], c.words[i]);
        EXPECT_EQ(argv[c.words.size()], nullptr);
    }
}

TEST(CommandLine, StopsAt127WordsAndNeverWritesPastTheSlots) {
    std::string line;
    for (int i = 0; i < 300; ++i) line += "w" + std::to_string(i) + " ";
    // The slot after the last permitted one holds the value 1, which must still be there at the
    // end.
    std::vector<char*> argv(COMMAND_LINE_SLOTS + 1, reinterpret_cast<char*>(1)); // one guard slot
    int argc = 0;
    split_command_line(line.data(), &argc, argv.data());
    // Of the 300 words, the first 127 fill slots 0 to 126 and null takes slot 127, so the count is
    // 128. The remaining words are dropped.
    EXPECT_EQ(argc, COMMAND_LINE_SLOTS);
    EXPECT_STREQ(argv[126], "w126");
    EXPECT_EQ(argv[127], nullptr);
    EXPECT_EQ(argv[128], reinterpret_cast<char*>(1));
}

} // namespace
