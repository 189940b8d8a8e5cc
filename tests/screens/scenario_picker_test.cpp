// The scenario picker headless: the files it lists and the names it keeps, the header and
// picture of the highlighted row, the accepted file, and the ways back without one.
#include "screen_fixture.h"

#include "engine/platform/application.h"
#include "gui/dispatch.h"
#include "gui/list_box.h"
#include "screens/scenario_picker.h"
#include "support/services_guard.h"
#include "world/map.h"
#include "world/scenario.h"
#include "world/world_services.h"

#include "dialogs/quorvane/ScenarioLoad.h"

#include <filesystem>

namespace {

// The file's first rows as the picker reads them: the version, the name, the description.
std::string header_bytes(const std::string& name, const std::string& description) {
    std::string b;
    const u32 version = SCENARIO_VERSION;
    // The version goes out low byte first, so 0x0102 would become 02 01 00 00 whatever the host's
    // byte order.
    for (int i = 0; i < 4; ++i) b += static_cast<char>((version >> (8 * i)) & 0xFF);
    for (const std::string* t : {&name, &description}) {
        // Each text follows a 16-bit length, low byte first, with no terminator: 300 characters
        // (0x012C) give 2C 01. A text must stay under 65536 bytes to fit.
        b += static_cast<char>(t->size() & 0xFF);
        b += static_cast<char>(t->size() >> 8);
        b += *t;
    }
    return b;
}

// Null until the focused window belongs to a dialog that has the names list; the scripted steps
// return false on null, as the picker is not up yet.
cDialog* picker() {
    auto* d = g_focus_window ? static_cast<cDialog*>(cDialog::owner_dialog(g_focus_window)) : nullptr;
    return d && d->get_child(SCENARIOLOAD_NAMES) ? d : nullptr;
}

// The highlight moved to a row as the player moves it.
void select_row(cDialog* d, i32 row) {
    cListBox* names = d->list(SCENARIOLOAD_NAMES);
    // move_selection takes a distance, not a row: going from row 1 to row 3 passes 2. A negative
    // selection, meaning no row, counts as row 0.
    names->move_selection(row - std::max(names->selected, 0), true);
}

// At namespace scope so that the message box lambda in SetUp can reach it without a capture;
// shared by the tests, hence cleared in each SetUp.
std::vector<std::string> g_boxes;

class ScenarioPickerTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        copy_data("quorvane.res");
        g_boxes.clear();
        // Records the text and answers at once with the default for that kind of box, so no test
        // waits for a player. A null text is kept as an empty string.
        g_world_services.message_box = [](i32 kind, i32, const char* text) {
            g_boxes.push_back(text ? text : "");
            return message_box_default_answer(kind);
        };
    }
    // Highlights the row whose shown name is given once the picker is up, then clicks at (x, y).
    void highlight_then_click(const std::string& shown, i32 x, i32 y) {
        // The name is captured by value because the step runs later, inside run_scenario_picker,
        // when this call has already returned.
        app->script_click(x, y, [shown] {
            cDialog* d = picker();
            if (!d) return false;
            const auto& rows = scenario_picker_entries();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].shown == shown) select_row(d, static_cast<i32>(i));
            // True even when no row matched: the highlight then stays where it was and the click
            // still follows.
            return true;
        });
    }
    // Constructed with the fixture, before SetUp replaces message_box, and destroyed after
    // TearDown.
    cServicesGuard<WorldServices> guard{g_world_services};
};

TEST_F(ScenarioPickerTest, ListsScnFilesByNameKeepingEachFileWhole) {
    for (const char* f : {"harbour.scn", "a.scn.scn", "a.scn", "UPPER.SCN", "my.town.scn", "notes.txt",
                          ".scn", "scn", "harbour.tex"})
        write(f, "x");
    // A folder with a matching name must not become a row.
    std::filesystem::create_directories(dir.path / "folder.scn");
    std::vector<ScenarioEntry> rows;
    ASSERT_TRUE(scenario_entries(dir.path.string(), &rows));
    // Just the last extension is cut, in either case, and the order ignores case: by byte values
    // UPPER would come first.
    const std::vector<std::pair<std::string, std::string>> expected = {{"a", "a.scn"},
                                                                       {"a.scn", "a.scn.scn"},
                                                                       {"harbour", "harbour.scn"},
                                                                       {"my.town", "my.town.scn"},
                                                                       {"UPPER", "UPPER.SCN"}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].shown, expected[i].first) << i;
        EXPECT_EQ(rows[i].file, expected[i].second) << i;
    }
    // The vector still holds the five rows from above, so finding it empty shows that a failed
    // listing clears it.
    EXPECT_FALSE(scenario_entries((dir.path / "missing").string(), &rows));
    EXPECT_TRUE(rows.empty());

    // The last extension is replaced, not the first: a.scn.scn gives a.scn.tex, and an upper-case
    // one still gives a lower-case .tex.
    const std::pair<const char*, const char*> pictures[] = {
        {"harbour.scn", "harbour.tex"}, {"a.scn.scn", "a.scn.tex"}, {"UPPER.SCN", "UPPER.tex"}};
    for (const auto& [file, picture] : pictures) EXPECT_EQ(scenario_picture_name(file), picture) << file;
}

// A name holding ".scn" is the file of its own row, not the shorter file it names.
TEST_F(ScenarioPickerTest, AcceptingARowReturnsItsOwnFile) {
    write("a.scn.scn", header_bytes("double", "The file with the longer name."));
    write("a.scn", header_bytes("single", "The file with the shorter name."));
    // Scripted before the call below, which returns once the picker has closed. The shown name
    // "a.scn" belongs to a.scn.scn; a.scn itself is shown as "a".
    highlight_then_click("a.scn", 524, 537); // Play
    const std::string chosen = run_scenario_picker();
    EXPECT_EQ(chosen, "a.scn.scn");
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(g_scenario_picker_open, 0);
    EXPECT_EQ(g_scenario, nullptr) << "the preview is the picker's own";
}

TEST_F(ScenarioPickerTest, HighlightShowsTheDescriptionAndPicture) {
    std::string long_text;
    for (int i = 0; i < 80; ++i) long_text += "Line" + std::to_string(i) + "\n";
    write("harbour.scn", header_bytes("harbour", "Ships bring shoppers. Build near the quay."));
    write("long.scn", header_bytes("long", long_text));
    // Two bytes, too short even for the four-byte version.
    write("broken.scn", "no");
    // Static, so the steps' lambdas use them without capturing; they outlive the test, so they are
    // emptied before use.
    static std::vector<std::string> seen[3];
    static bool picture_drawn;
    picture_drawn = false;
    for (auto& s : seen) s.clear();
    const auto look = [this](int k, const char* shown) {
        app->script_key(0, 0, [this, k, shown] {
            cDialog* d = picker();
            if (!d) return false;
            const auto& rows = scenario_picker_entries();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].shown == shown) select_row(d, static_cast<i32>(i));
            cListBox* text = d->list(SCENARIOLOAD_DESCRIPTION);
            for (i32 r = 0; text && r < text->item_count; ++r) seen[k].push_back(text->item_text(r));
            // Drops what was drawn earlier, so the sprites searched below come from this one draw
            // with the row highlighted.
            display->reset_log();
            d->draw();
            for (const auto& s : display->sprites) {
                auto* t = static_cast<cRecordingTexture*>(s.texture);
                if (s.ex && s.w == 254 && s.h == 226 && s.x == 464 && s.y == 264 &&
                    t->file == std::string(shown) + ".tex")
                    picture_drawn = true;
            }
            return true;
        });
    };
    look(0, "harbour");
    look(1, "long");
    look(2, "broken");
    app->script_key(1, 27); // Esc
    EXPECT_EQ(run_scenario_picker(), "");
    EXPECT_TRUE(picture_drawn);
    ASSERT_FALSE(seen[0].empty());
    // Joining with spaces keeps the check of the first 12 characters independent of where the list
    // wrapped the words.
    std::string joined;
    for (const std::string& l : seen[0]) joined += l + " ";
    EXPECT_EQ(joined.substr(0, 12), "Ships bring ");
    EXPECT_EQ(seen[1].size(), 50u) << "at most 50 lines";
    // A file that cannot be read shows the default description.
    ASSERT_FALSE(seen[2].empty());
    EXPECT_EQ(seen[2][0].substr(0, 8), "You need");
}

TEST_F(ScenarioPickerTest, EscAfterAHighlightAndBackReturnNoFile) {
    write("harbour.scn", header_bytes("harbour", "Ships."));
    highlight_then_click("harbour", 658, 537); // Back
    EXPECT_EQ(run_scenario_picker(), "");
    // A second run in the same test: moving by 0 sends the selection call without changing the
    // row, and Esc must still return no file.
    app->script_key(0, 0, [] {
        cDialog* d = picker();
        if (!d) return false;
        d->list(SCENARIOLOAD_NAMES)->move_selection(0, true);
        return true;
    });
    app->script_key(1, 27);
    EXPECT_EQ(run_scenario_picker(), "");
    // With no files the list is empty and Play does nothing; Esc leaves.
    std::filesystem::remove(dir.path / "harbour.scn");
    app->script_click(524, 537, [] { return picker() != nullptr; });
    app->script_key(1, 27);
    EXPECT_EQ(run_scenario_picker(), "");
    EXPECT_TRUE(g_boxes.empty());
    // Every step was used up. Had Play closed the empty picker, the Esc after it would still be
    // waiting here.
    EXPECT_TRUE(app->script.empty());
}

} // namespace
