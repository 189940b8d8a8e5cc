// The research picker's procedure, list, notices and run.
#include "screens/pick_tech_dialog.h"
#include "screens/tutorial.h"

#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/list.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "gui/list_box.h"
#include "gui/owner_draw.h"
#include "screens/dialog_registry.h"
#include "sim/sim_services.h"
#include "sim/tech.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "dialogs/quorvane/PickTech.h"
#include "strings/tech_ids.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// Runs a modal picker that starts a research. run_pick_tech_dialog lends its string table to the
// helpers through s_tech_texts, settles any research under way, loads the backdrop, fills the list
// and hands control to PickTechProc. Category commands refill the list, a changed row shows its
// description, and choosing a row or the research button goes through start_chosen, which closes
// the dialog once the research has started. The list holds names only, so the helpers look the
// technology up by the row's text whenever they need it.
i32 g_pick_tech_category = PICK_TECH_FIRST_CATEGORY + TECH_ADDON;
cTexture* g_pick_tech_textures[4] = {};

namespace {

// The backdrop: two tiles across (256, 211) in two rows (256, 171).
constexpr i32 BACKDROP_X[4] = {0, 256, 0, 256};
// Entry i of the four tables describes one tile, so they must stay in step with each other and
// with g_pick_tech_textures. Tile 3 lies at (256, 256) and is 211 by 171, which makes the whole
// backdrop 467 by 427.
constexpr i32 BACKDROP_Y[4] = {0, 0, 256, 256};
constexpr i32 BACKDROP_W[4] = {256, 211, 256, 211};
constexpr i32 BACKDROP_H[4] = {256, 256, 171, 171};

// Lets GWM_PAINT_OVER draw the cost: cleared when the dialog opens or the category changes, set
// when the row changes or a start is tried.
bool s_details_shown = false;
cStringTable* s_tech_texts = nullptr; // the "tech" table while the picker runs
cStringTable* s_own_texts = nullptr;  // made by the dialog when opened without the run

const char* tech_text(i32 id) {
    return s_tech_texts ? s_tech_texts->get(id) : "(null)";
}

std::string format_name(const char* format, const std::string& name) {
    char out[512];
    std::snprintf(out, sizeof out, format, name.c_str());
    return out;
}

// The technology of the list's chosen row, or null.
cTech* chosen_tech(cDialog* dialog) {
    // A negative value means that no row is chosen. The lookup goes by name because the list
    // leaves technologies out, so its row numbers do not match the indexes of g_techs.
    const i32 row = dialog->value(PICKTECH_TECHS);
    cListBox* box = dialog->list(PICKTECH_TECHS);
    const char* name = box && row >= 0 ? box->item_text(row) : nullptr;
    return name ? find_tech_by_name(name) : nullptr;
}

// In tutorial mode only the janitors' service may be started.
bool tutorial_allows(const cTech& t) {
    return !g_tutorial_mode || (t.category == TECH_EMPLOYEE && (t.flags & 0x800) != 0);
}

// Answers true on every path: the message is handled, not necessarily the research started. With
// no row chosen, a tutorial refusal, missing prerequisites or a failed start the dialog stays
// open.
bool start_chosen(cDialog* dialog) {
    s_details_shown = true;
    cTech* t = chosen_tech(dialog);
    if (!t || !tutorial_allows(*t)) return true;
    if (!t->is_available()) {
        const std::string text = missing_prerequisites_text(tech_text(TECH_MISSING_PREREQS), *t);
        world_message_box(MSGBOX_OK, -1, text.c_str());
        return true;
    }
    if (!start_research(t)) return true;
    sim_post_news("tech", TECH_RESEARCH_STARTED, t->name.c_str(), true);
    fill_pick_tech_dialog(dialog);
    dialog->end_dialog(1);
    return true;
}

void draw_cost(cDialog* dialog) {
    const cTech* t = chosen_tech(dialog);
    if (!t || !g_gui_font) return;
    Vector3 colour;
    colour_by_id(&colour, PICK_TECH_COST_COLOUR);
    const std::string cost = std::to_string(t->total_cost);
    g_gui_font->draw_text(dialog->screen_rect.left + PICK_TECH_COST_X,
                          dialog->screen_rect.top + PICK_TECH_COST_Y, cost.c_str(), -1, &colour, &g_no_colour,
                          &colour, 0);
}

void draw_row(cDialog* dialog, const OwnerDrawInfo* info) {
    if (!info || !info->text || !g_display || !g_gui_font) return;
    // The rectangle a, b, c, d is relative to the dialog, and the text sits 2 pixels inside it.
    // With the dialog's left at 100 and a = 20, the band starts at 120 and the text at 122.
    const i32 x = dialog->screen_rect.left + 2 + info->a, y = dialog->screen_rect.top + 2 + info->b;
    if (info->state & 1) {
        const Rect band{dialog->screen_rect.left + info->a, dialog->screen_rect.top + info->b,
                        dialog->screen_rect.left + info->c, dialog->screen_rect.top + info->d};
        // The band has to be filled before the text is drawn, or it would cover it.
        g_display->fill_rect(&band, &g_cyan);
        g_gui_font->draw_text(x, y, info->text, -1, &g_black, &g_no_colour, &g_black, 0);
    } else {
        g_gui_font->draw_text(x, y, info->text, -1, &g_cyan, &g_no_colour, &g_cyan, 0);
    }
}

void show_tip(cDialog* dialog, i32 x, i32 y) {
    cWindow* w = dialog->window_at(x, y);
    if (!w || w == dialog || !g_app) return;
    // A control's id doubles as the string id of its tip; an id that reads as "(null)" gets no
    // tooltip.
    const char* text = tech_text(w->id);
    if (std::strcmp(text, "(null)") != 0) g_app->show_tooltip(text, g_gui_font);
}

void load_textures() {
    if (!g_display) return;
    char name[64];
    for (i32 i = 0; i < 4; ++i) {
        // A slot already filled is kept, so a repeated call does not lose the earlier texture.
        if (g_pick_tech_textures[i]) continue;
        std::snprintf(name, sizeof name, "tex/info/tech/tech%d.tex", i + 1);
        g_pick_tech_textures[i] = g_display->load_texture(name, 0, 1);
    }
}

void free_textures() {
    for (cTexture*& t : g_pick_tech_textures) {
        delete t;
        t = nullptr;
    }
}

} // namespace

std::string missing_prerequisites_text(const char* format, const cTech& tech) {
    std::string names[3];
    for (i32 i = 0; i < 3; ++i) {
        const i32 p = tech.prerequisite(i);
        // An index outside the table leaves the name empty, and an empty name gets no separator
        // below.
        if (p >= 0 && p < static_cast<i32>(g_techs.size())) names[i] = g_techs[static_cast<size_t>(p)].name;
    }
    std::string seps[3];
    for (i32 i = 0; i < 3; ++i) {
        if (names[i].empty()) continue;
        // A comma follows a name when the next one is present, otherwise a full stop. Names "A"
        // and "B" without a third get ", " and ".", so a format of six %s prints "A, B."
        seps[i] = i == 2 || names[i + 1].empty() ? "." : ", ";
    }
    char out[1024];
    std::snprintf(out, sizeof out, format ? format : "", names[0].c_str(), seps[0].c_str(), names[1].c_str(),
                  seps[1].c_str(), names[2].c_str(), seps[2].c_str());
    return out;
}

void fill_pick_tech_dialog(cDialog* dialog) {
    auto* items = new (std::nothrow) cList();
    if (!items) return;
    const i32 category = g_pick_tech_category - PICK_TECH_FIRST_CATEGORY;
    for (const cTech& t : g_techs) {
        if (t.category != category || t.researched() || t.under_way() || !t.is_available()) continue;
        char item[PICK_TECH_ITEM_SIZE] = {};
        // Copies at most 63 characters; the zeroed buffer supplies the ending zero, which strncpy
        // leaves out for a longer name.
        std::strncpy(item, t.name.c_str(), PICK_TECH_ITEM_SIZE - 1);
        items->append_copy(item, sizeof item);
    }
    dialog->set_list(PICKTECH_TECHS, items);
}

bool PickTechProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2) {
    switch (message) {
        case GWM_INIT:
            s_details_shown = false;
            // The run has set the table already, so one is made here only without it, and
            // s_own_texts records that the dialog must delete it.
            if (!s_tech_texts)
                s_tech_texts = s_own_texts = new (std::nothrow) cStringTable("strings.res", "tech");
            return false;
        case GWM_KEYDOWN:
            if (p2 != 27) return false;
            // Esc stands for a closing command; the run answers 0, as Esc does in every dialog.
            PickTechProc(dialog, GWM_SELECT, PICK_TECH_ESC, 0);
            dialog->end_dialog(0);
            return true;
        case GWM_CLOSING:
            // The run's table is a local variable there and must not be deleted, so only the
            // dialog's own one is.
            if (s_own_texts) {
                delete s_own_texts;
                s_own_texts = s_tech_texts = nullptr;
            }
            // The sound takes the setting as an offset from 10000: 9000 is passed as -1000.
            if (g_sound) g_sound->play_file("s\\zq_close.wav", 0, g_volume_wav - 10000, 0);
            return true;
        case GWM_SELECT:
            if (p1 == PICKTECH_TECHS ? tutorial_blocks_list_choice()
                                     : tutorial_blocks_command(static_cast<i32>(p1)))
                return true;
            if (p1 >= PICKTECH_MERCHANDISE && p1 <= PICKTECH_MARKETING) {
                // The description and cost belong to a row of the list about to be replaced, so
                // both are hidden until a row is chosen again.
                s_details_shown = false;
                dialog->set_text(PICKTECH_DESCRIPTION, "");
                g_pick_tech_category = static_cast<i32>(p1);
                fill_pick_tech_dialog(dialog);
                return true;
            }
            if (p1 == PICKTECH_TECHS || p1 == PICKTECH_RESEARCH) return start_chosen(dialog);
            // The remaining commands close with 1 too, so the answer alone does not tell whether a
            // research started.
            dialog->end_dialog(1);
            return true;
        case GWM_CHANGED:
            if (p1 != PICKTECH_TECHS) return false;
            s_details_shown = true;
            if (const cTech* t = chosen_tech(dialog)) dialog->set_text(PICKTECH_DESCRIPTION, t->text.c_str());
            return true;
        case GWM_PAINT:
            if (!g_display) return true;
            for (i32 i = 0; i < 4; ++i)
                if (g_pick_tech_textures[i])
                    g_display->draw_sprite(g_pick_tech_textures[i], dialog->screen_rect.left + BACKDROP_X[i],
                                           dialog->screen_rect.top + BACKDROP_Y[i], BACKDROP_W[i],
                                           BACKDROP_H[i], 0, 0, 0);
            return true;
        case GWM_PAINT_OVER:
            tutorial_blink(dialog);
            if (s_details_shown) draw_cost(dialog);
            return true;
        case GWM_OWNERDRAW:
            if (p1 != PICKTECH_TECHS) return false;
            draw_row(dialog, reinterpret_cast<const OwnerDrawInfo*>(p2));
            return true;
        case GWM_TOOLTIP:
            show_tip(dialog, static_cast<i32>(p1), static_cast<i32>(p2));
            return true;
        default:
            return false;
    }
}

i32 run_pick_tech_dialog() {
    cStringTable texts("strings.res", "tech");
    // The question below needs the table before the dialog exists. The table is a local, so each
    // return must clear the pointer first or it would dangle.
    s_tech_texts = &texts;
    if (cTech* current = current_research()) {
        const std::string question = format_name(tech_text(TECH_DROP_QUESTION), current->name);
        // Any answer but 1 keeps the current research and leaves without opening the picker.
        if (world_message_box(MSGBOX_NO_YES, -1, question.c_str()) != 1) {
            s_tech_texts = nullptr;
            return 0;
        }
        drop_research();
    }
    if (g_techs.empty() || !g_tech_enabled) {
        s_tech_texts = nullptr;
        return 0;
    }
    load_textures();
    const DialogRow& row = dialog_row(DIALOG_PICK_TECH);
    cDialog* dialog = new_dialog(row);
    // GWM_INIT does not fill the list, so this must happen before the modal run.
    fill_pick_tech_dialog(dialog);
    const i32 result = dialog->run_modal(row.proc);
    free_textures();
    delete dialog;
    s_tech_texts = nullptr;
    return result;
}
