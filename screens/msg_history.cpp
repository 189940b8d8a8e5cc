// The message history dialog: its rows, backdrop and owner-drawn list.
#include "screens/msg_history.h"

#include "engine/platform/colour.h"
#include "engine/platform/files.h"
#include "engine/platform/list.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "gui/owner_draw.h"
#include "gui/text_wrap.h"
#include "screens/dialog_registry.h"
#include "screens/message.h"
#include "screens/message_box.h"
#include "sim/game_date.h"

#include "dialogs/quorvane/MsgHistory.h"
#include "strings/messages_ids.h"

#include <cstdio>

// Shows the queued news as a modal list. run_msg_history_dialog turns the queue into wrapped text
// rows once, before the dialog runs, so news arriving while it is open does not join the list. The
// procedure then paints the backdrop and draws each row when the list asks for it. The tiles are
// shared through this array, loaded before the run and freed after it, because painting reads them
// throughout. An empty queue leads to a message box instead, with no dialog built.
cTexture* g_msg_history_textures[MSG_HISTORY_TILES] = {};

namespace {
// Where each tile stands in the dialog and its size: 256 + 256 + 55 wide, 256 + 184 high.
constexpr i32 TILE_X[MSG_HISTORY_TILES] = {0, 256, 512, 0, 256, 512};
constexpr i32 TILE_Y[MSG_HISTORY_TILES] = {0, 0, 0, 256, 256, 256};
constexpr i32 TILE_W[MSG_HISTORY_TILES] = {256, 256, 55, 256, 256, 55};
constexpr i32 TILE_H[MSG_HISTORY_TILES] = {256, 256, 256, 184, 184, 184};
constexpr i32 ROW_MARGIN = 32; // the list's width less the rows' width
} // namespace

std::vector<std::string> msg_history_rows(i32 row_width) {
    std::vector<std::string> rows;
    for (const cMessage* m = g_message_queue; m; m = m->next) {
        // A message without a date is listed as 0/0/0.
        const i32 month = m->date ? m->date->month : 0, day = m->date ? m->date->day : 0,
                  year = m->date ? m->date->year : 0;
        const char* text = m->get_text();
        // "%d/%d/%d: %s" of month, day, year and text.
        const std::string line =
            std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year) + ": " + text;
        // Without a font nothing can be measured, so the message stays one unwrapped row.
        if (!g_gui_font) {
            rows.push_back(line);
            continue;
        }
        cTextWrap wrap(line.c_str(), g_gui_font, row_width, MSG_HISTORY_MAX_LINES, false);
        wrap.wrap();
        for (i32 i = 0; i < wrap.line_count; ++i) {
            const WrapLine& l = wrap.lines[static_cast<size_t>(i)];
            // Copied by start and length into a string of its own, because the wrap and the line
            // it was made from both end with this pass of the loop.
            rows.emplace_back(l.start, static_cast<size_t>(l.length));
        }
    }
    return rows;
}

void load_msg_history_textures() {
    if (!g_display) return;
    for (i32 i = 0; i < MSG_HISTORY_TILES; ++i) {
        // A filled slot is kept, so a repeated call loads just the tiles that are absent.
        if (g_msg_history_textures[i]) continue;
        char name[40];
        std::snprintf(name, sizeof name, "tex/info/messages/msg%d.tex", i + 1);
        g_msg_history_textures[i] = g_display->load_texture(name, 0, 1);
    }
}

void free_msg_history_textures() {
    for (cTexture*& t : g_msg_history_textures) {
        delete t;
        t = nullptr;
    }
}

bool MsgHistoryProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2) {
    switch (message) {
        case GWM_SELECT:
            if (p1 != MSGHISTORY_CLOSE) return false;
            dialog->end_dialog(1);
            return true;
        case GWM_PAINT:
            if (g_display)
                for (i32 i = 0; i < MSG_HISTORY_TILES; ++i)
                    if (g_msg_history_textures[i])
                        g_display->draw_sprite(
                            g_msg_history_textures[i], dialog->screen_rect.left + TILE_X[i],
                            dialog->screen_rect.top + TILE_Y[i], TILE_W[i], TILE_H[i], 0, 0, 1);
            return true;
        case GWM_OWNERDRAW: {
            // p2 carries a pointer to the row's drawing record, so zero is turned away before the
            // cast.
            if (p1 != MSGHISTORY_LIST || !p2) return false;
            const auto* info = reinterpret_cast<const OwnerDrawInfo*>(p2);
            // Still answers true when there is nothing to draw with: the row belongs to this list,
            // drawn or not.
            if (!info->text || !g_gui_font || !g_display) return true;
            // The record's coordinates count from the dialog's corner, so its screen position is
            // added. With the dialog at x 100, a row at 10 has its text at 112, the last 2 being
            // the inset.
            const i32 left = dialog->screen_rect.left, top = dialog->screen_rect.top;
            const bool selected = (info->state & 1) != 0;
            // The band has to be filled before the text, or it would cover it. The text then turns
            // black, since cyan would vanish on the cyan band.
            if (selected) {
                const Rect band{left + info->a, top + info->b, left + info->c, top + info->d};
                g_display->fill_rect(&band, &g_cyan);
            }
            const Vector3& colour = selected ? g_black : g_cyan;
            g_gui_font->draw_text(left + info->a + 2, top + info->b + 2, info->text, -1, &colour,
                                  &g_no_colour, &colour, 0);
            return true;
        }
        default:
            return false;
    }
}

void run_msg_history_dialog() {
    if (!g_message_queue) {
        const char* text = news_table_text("Messages", MSG_NO_MESSAGES);
        message_box(nullptr, MSGBOX_OK, text ? text : "");
        return;
    }
    const DialogRow& row = dialog_row(DIALOG_MSG_HISTORY);
    cDialog* dialog = new_dialog(row);
    load_msg_history_textures();
    cWindow* list = dialog->get_child(MSGHISTORY_LIST);
    auto* items = new cList();
    // The rows last only as long as this loop, so the list gets a heap copy of each. They are
    // wrapped narrower than the list: one 500 wide wraps at 468.
    for (const std::string& r : msg_history_rows((list ? list->w : 0) - ROW_MARGIN))
        items->append(str_dup(r.c_str()), false);
    // The rows must be in place before run_modal, which does not return until the dialog ends.
    dialog->set_list(MSGHISTORY_LIST, items);
    dialog->run_modal(row.proc);
    // Freed only now that the modal run is over and no more painting can ask for the tiles.
    free_msg_history_textures();
    delete dialog;
}
