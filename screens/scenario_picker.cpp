// The scenario picker: its list of files, the header read on highlight, its picture and backdrop.
#include "screens/scenario_picker.h"

#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/list.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "gui/list_box.h"
#include "gui/owner_draw.h"
#include "gui/text_wrap.h"
#include "screens/dialog_registry.h"
#include "screens/event_record.h"
#include "screens/screen_backdrop.h"
#include "world/map.h"
#include "world/scenario.h"
#include "world/world_services.h"

#include "dialogs/quorvane/ScenarioLoad.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <strings.h>

namespace fs = std::filesystem;

namespace {
// Lets the player choose one scenario file of the current folder in a modal dialog and answers its
// name. The run fills the file-wide rows first and gives the list box their shown names in the
// same order, so a list row indexes the rows directly. A change of highlight rereads the header
// and picture, a select stores the file and ends the dialog, and the paint messages draw from the
// same statics. As that state is shared, one picker can run at a time, and the run clears it
// before returning.
constexpr i32 DESCRIPTION_WIDTH = 344; // pixels of the game font
constexpr i32 DESCRIPTION_LINES = 50;
constexpr i32 PICTURE_X = 464, PICTURE_Y = 264, PICTURE_W = 254, PICTURE_H = 226; // in the dialog
constexpr const char* LIST_FAILED = "Error loading scenario information!";

ScreenBackdrop s_backdrop;
std::vector<ScenarioEntry> s_entries; // the rows of list 9800
std::unique_ptr<cScenario> s_header;  // the highlighted file's name and description
cTexture* s_picture = nullptr;        // the highlighted file's picture, when it has one
std::string s_chosen;                 // the accepted file

// The size test keeps the subtraction from wrapping on short names and refuses a bare ".scn",
// which would leave nothing to show.
bool has_scn_extension(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".scn") == 0;
}

// A new list is built each time and stays empty without a header, so the lines of an earlier
// highlight never linger.
void show_description(cDialog* dialog) {
    auto* items = new cList();
    if (s_header)
        for (const std::string& line : scenario_description_lines(s_header->description))
            if (!items->append_copy(line.c_str(), line.size() + 1)) break;
    dialog->set_list(SCENARIOLOAD_DESCRIPTION, items);
}

// Setting the pointer to null lets this run repeatedly: at the start of a run, at each highlight
// and at its end.
void drop_picture() {
    delete s_picture;
    s_picture = nullptr;
}

// The highlight moved to a row: its header and picture replace the last ones.
void highlight(cDialog* dialog, i32 row) {
    // Both are dropped before the range test, so row -1 or a row past the end leaves neither, and
    // show_description then empties the list.
    s_header.reset();
    drop_picture();
    if (row >= 0 && row < static_cast<i32>(s_entries.size())) {
        const ScenarioEntry& e = s_entries[static_cast<size_t>(row)];
        // A fresh object for each highlight, so no field of the last file shows through when the
        // new header cannot be read.
        s_header = std::make_unique<cScenario>();
        // A file whose header cannot be read shows the scenario's default description.
        if (!s_header->read_header(e.file.c_str())) record_note("scenario header %s unread", e.file.c_str());
        if (g_display) s_picture = g_display->load_texture(scenario_picture_name(e.file).c_str(), 0, 1);
        record_note("scenario highlight %s", e.file.c_str());
    }
    show_description(dialog);
}

// The row is read from the list box, not the message, so the list and the Play button share this
// path. With nothing selected the dialog stays open; end code 1 is what the run takes as a choice.
void accept(cDialog* dialog) {
    cListBox* names = dialog->list(SCENARIOLOAD_NAMES);
    const i32 row = names ? names->selected : -1;
    if (row < 0 || row >= static_cast<i32>(s_entries.size())) return;
    // A copy, because the run clears s_entries before it answers.
    s_chosen = s_entries[static_cast<size_t>(row)].file;
    dialog->end_dialog(1);
}

void draw_row(cDialog* dialog, const OwnerDrawInfo* info) {
    if (!info->text || !g_gui_font || !g_display) return;
    const i32 left = dialog->screen_rect.left, top = dialog->screen_rect.top;
    // State 1 is drawn as black text on a cyan band, any other state as cyan text alone.
    const bool selected = info->state == 1;
    if (selected) {
        const Rect band{left + info->a, top + info->b, left + info->c, top + info->d};
        g_display->fill_rect(&band, &g_cyan);
    }
    const Vector3& colour = selected ? g_black : g_cyan;
    g_gui_font->draw_text(left + info->a + 2, top + info->b + 2, info->text, -1, &colour, &g_no_colour,
                          &colour, 0);
}

void draw_picture(cDialog* dialog) {
    if (!s_picture || !g_display) return;
    const Vector3 white{1.0f, 1.0f, 1.0f};
    // The source is the texture's full width and height, fitted into 254 x 226: a 256 x 256
    // picture is squeezed more in height than in width.
    g_display->draw_sprite_ex(s_picture, dialog->screen_rect.left + PICTURE_X,
                              dialog->screen_rect.top + PICTURE_Y, PICTURE_W, PICTURE_H, 0, 0,
                              static_cast<i32>(s_picture->get_width()),
                              static_cast<i32>(s_picture->get_height()), &white, 0);
}
} // namespace

// An empty folder name means the current folder. The error_code form makes a folder that cannot be
// opened answer false instead of throwing, with out already emptied.
bool scenario_entries(const std::string& folder, std::vector<ScenarioEntry>* out) {
    out->clear();
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        std::error_code kind_ec;
        // An entry whose type cannot be read counts as no regular file and is skipped, as is a
        // folder that happens to be named "x.scn".
        if (!it->is_regular_file(kind_ec)) continue;
        const std::string name = it->path().filename().string();
        if (!has_scn_extension(name)) continue;
        // Only the last extension is cut: "a.b.scn" is shown as "a.b", while file keeps the full
        // name for opening.
        out->push_back({name.substr(0, name.rfind('.')), name});
    }
    // The folder's order is the file system's: sorted, the list reads the same on every machine.
    std::sort(out->begin(), out->end(), [](const ScenarioEntry& a, const ScenarioEntry& b) {
        const int c = strcasecmp(a.shown.c_str(), b.shown.c_str());
        // Names that differ only in case tie above, and the exact file name decides: "Mall.scn"
        // comes before "mall.scn". Without this their order would be left to std::sort, which is
        // not stable.
        return c != 0 ? c < 0 : a.file < b.file;
    });
    return true;
}

std::string scenario_picture_name(const std::string& file) {
    // A name without a dot keeps all its characters and gains ".tex"; "a.b.scn" gives "a.b.tex".
    const size_t dot = file.rfind('.');
    return (dot == std::string::npos ? file : file.substr(0, dot)) + ".tex";
}

std::vector<std::string> scenario_description_lines(const char* description) {
    std::vector<std::string> lines;
    if (!description) return lines;
    // Without the font nothing can be measured, so the whole description becomes one unwrapped
    // line.
    if (!g_gui_font) {
        lines.emplace_back(description);
        return lines;
    }
    // The font draws at its own size in every mode, the list at the mode's scale: the lines fill
    // the same share of the list in each.
    i32 width = DESCRIPTION_WIDTH;
    // Multiplying first keeps the fraction of the scale: a 1280 wide display over a g_screen_width
    // of 800 gives 344 * 1280 / 800 = 550, where dividing first would give 344.
    if (g_display && g_screen_width > 0) width = DESCRIPTION_WIDTH * g_display->get_width() / g_screen_width;
    cTextWrap wrap(description, g_gui_font, width, DESCRIPTION_LINES, false);
    wrap.wrap();
    for (i32 i = 0; i < wrap.line_count && i < DESCRIPTION_LINES; ++i) {
        const WrapLine& l = wrap.lines[static_cast<size_t>(i)];
        // Each line is a start and a length, so it is copied by length; the copies outlive the
        // local wrap.
        lines.emplace_back(l.start, static_cast<size_t>(l.length));
    }
    return lines;
}

const std::vector<ScenarioEntry>& scenario_picker_entries() {
    return s_entries;
}

// Null while no row is highlighted or no picker runs. The next highlight and the end of the run
// destroy the header, so the pointer must not be kept.
const cScenario* scenario_picker_header() {
    return s_header.get();
}

void free_scenario_picker_textures() {
    s_backdrop.free();
    drop_picture();
}

bool ScenarioLoadProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2) {
    switch (message) {
        case GWM_INIT:
            show_description(dialog);
            return true;
        case GWM_CHANGED:
            // Only the list moves the highlight; param2 carries its new row.
            if (param1 != SCENARIOLOAD_NAMES) return false;
            highlight(dialog, static_cast<i32>(param2));
            return true;
        case GWM_SELECT:
            switch (param1) {
                case SCENARIOLOAD_NAMES:
                case SCENARIOLOAD_PLAY:
                    accept(dialog);
                    return true;
                case SCENARIOLOAD_BACK:
                    s_chosen.clear();
                    dialog->end_dialog(0);
                    return true;
                default:
                    return false;
            }
        case GWM_OWNERDRAW:
            // For this message param2 is a pointer to the row's drawing data, so null is refused
            // before the cast.
            if (param1 != SCENARIOLOAD_NAMES || !param2) return false;
            draw_row(dialog, reinterpret_cast<const OwnerDrawInfo*>(param2));
            return true;
        case GWM_PAINT:
            s_backdrop.draw(dialog->screen_rect.left, dialog->screen_rect.top);
            return true;
        case GWM_PAINT_OVER:
            draw_picture(dialog);
            return true;
        default:
            return false;
    }
}

std::string run_scenario_picker() {
    s_chosen.clear();
    s_header.reset();
    drop_picture();
    // The folder is read before the dialog is made, so a failure needs only the notice and has
    // nothing to undo.
    if (!scenario_entries(".", &s_entries)) {
        world_message_box(MSGBOX_OK, -1, LIST_FAILED);
        return std::string();
    }
    const DialogRow& row = dialog_row(DIALOG_SCENARIO_LOAD);
    cDialog* dialog = new_dialog(row);
    auto* names = new cList();
    // If a copy fails the list ends early, but the rows it has still match s_entries by index.
    for (const ScenarioEntry& e : s_entries)
        if (!names->append_copy(e.shown.c_str(), e.shown.size() + 1)) break;
    dialog->set_list(SCENARIOLOAD_NAMES, names);
    g_scenario_picker_open = 1;
    s_backdrop.load("tex/options/scen%d.tex");
    record_note("scenario picker open");
    // Esc ends the run with 0 like the Back button.
    const i32 end = dialog->run_modal(row.proc);
    free_scenario_picker_textures();
    g_scenario_picker_open = 0;
    delete dialog;
    s_header.reset();
    s_entries.clear();
    // Only end code 1 keeps a choice, so Back and Esc both answer the empty string.
    if (end != 1) s_chosen.clear();
    return s_chosen;
}
