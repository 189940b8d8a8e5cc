// Word wrap: words, long words, line breaks, hotkey marks, kept spaces, the line table's limit.
#include "gui_fixture.h"

#include "gui/text_wrap.h"

namespace {
using Wrap = GuiTest;

std::vector<std::string> lines_of(const cTextWrap& w) {
    std::vector<std::string> out;
    for (const WrapLine& l : w.lines) out.emplace_back(l.start, static_cast<size_t>(l.length));
    return out;
}
} // namespace

TEST_F(Wrap, TableOfCases) {
    std::vector<u8> bytes = make_test_font(); // every character advances 8
    cFont font(bytes.data(), bytes.size(), true);
    struct Case {
        const char* text;
        i32 width;
        i32 max_lines;
        bool keep_spaces;
        std::vector<std::string> lines;
        bool fits;
        i32 widest;
    } cases[] = {
        {"one two three", 8 * 8, 5, false, {"one two", "three"}, true, 64},
        {"one two three", 8 * 3, 5, false, {"one", "two", "thr", "ee"}, true, 24},
        {"a\n\nb", 100, 5, false, {"a", "", "b"}, true, 8},
        {"a\r\nb\n\rc", 100, 5, false, {"a", "b", "c"}, true, 8},
        {"~Save all", 8 * 4, 5, false, {"~Save", "all"}, true, 32},
        {"50~~ x", 8 * 3, 5, false, {"50~~", "x"}, true, 24},
        // kept spaces: the line is cut before its last space, which starts the next line
        {"a  b", 8 * 2, 5, true, {"a", " ", " b"}, true, 16},
        // a space that does not fit ends the line right before it; the spaces are skipped
        {"a  b", 8 * 2, 5, false, {"a ", "b"}, true, 16},
        {"one two three four", 8 * 3, 2, false, {"one", "two"}, false, 24},
        {"", 100, 5, false, {}, true, 0},
        {"word", 100, 0, false, {}, false, 0},
        {"ab", 4, 5, false, {"a", "b"}, true, 8}, // a character wider than the line still moves on
    };
    for (const Case& c : cases) {
        cTextWrap wrap(c.text, &font, c.width, c.max_lines, c.keep_spaces);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lines_of(wrap), c.lines);
        EXPECT_EQ(wrap.line_count, static_cast<i32>(c.lines.size()));
        EXPECT_EQ(wrap.wrap(), c.fits);
        EXPECT_EQ(wrap.widest, c.widest);
    }
}
