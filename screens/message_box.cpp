// The message box: its layout, its run-time dialog and its procedure.
#include "screens/message_box.h"

#include "screens/event_record.h"

#include "engine/platform/win32_application.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "gui/image_button.h"
#include "gui/static.h"
#include "gui/text_wrap.h"

#include <algorithm>

namespace {
constexpr i32 LOOKS = 4; // normal, hot, pressed, disabled, side by side in each picture
const Vector3 TEXT_COLOUR(0.6f, 0.6f, 0.1f);
} // namespace

// Settles every size and position before any window exists, so message_box_ex builds the box
// straight from these numbers. The wrap comes first, because the width and height depend on its
// line count and widest line.
MessageBoxLayout message_box_layout(i32 kind, const char* text) {
    MessageBoxLayout l;
    const i32 k = kind & 0x0f;
    l.kind = k >= MSGBOX_YES_NO && k <= MSGBOX_YES_NO_CANCEL ? k : MSGBOX_OK;
    cTextWrap wrap(text ? text : "", g_gui_font, MSGBOX_WRAP_WIDTH, MSGBOX_MAX_LINES, false);
    if (g_gui_font) wrap.wrap();
    l.lines = wrap.line_count;
    l.widest = wrap.widest;
    // Without a font the line height is 0, so the box is 52 pixels high whatever the text.
    const i32 line_h = g_gui_font ? g_gui_font->line_height() : 0;
    switch (l.kind) {
        // The slots run left to right, so the two-button kinds differ just in which button stands
        // first; the answer follows the id, not the position.
        case MSGBOX_YES_NO:
            l.buttons = 2;
            l.button_id[0] = MSGBOX_YES_ID;
            l.button_id[1] = MSGBOX_NO_ID;
            break;
        case MSGBOX_NO_YES:
            l.buttons = 2;
            l.button_id[0] = MSGBOX_NO_ID;
            l.button_id[1] = MSGBOX_YES_ID;
            break;
        case MSGBOX_YES_NO_CANCEL:
            l.buttons = 3;
            l.button_id[0] = MSGBOX_NO_ID;
            l.button_id[1] = MSGBOX_CANCEL_ID;
            l.button_id[2] = MSGBOX_YES_ID;
            break;
        // OK borrows the yes id, and with it the yes picture, the Y hot key and the answer 1.
        default:
            l.buttons = 1;
            l.button_id[0] = MSGBOX_YES_ID;
            break;
    }
    const i32 n = l.buttons;
    // The wider of the text with 8 pixels on each side and the button row with 8 around each
    // button; three buttons need at least 36 * 3 + 8 = 116.
    l.w = std::max(l.widest + 16, (MSGBOX_BUTTON_SIZE + 8) * n + 8);
    // The 24 is three margins of 8: above the text, between text and buttons, and below the
    // buttons. The buttons' top at h - 36 depends on it.
    l.h = MSGBOX_BUTTON_SIZE + 24 + l.lines * line_h;
    l.x = static_cast<i32>((800 - l.w) * 0.5);
    l.y = static_cast<i32>((600 - l.h) * 0.5);
    // The spare width becomes equal gaps. A box 216 wide with two buttons gives (216 - 56) / 3 =
    // 53, so they stand at 53 and 134, and the odd pixel falls to the right edge.
    l.gap = (l.w - MSGBOX_BUTTON_SIZE * n) / (n + 1);
    for (i32 i = 0; i < n; ++i) l.button_x[i] = MSGBOX_BUTTON_SIZE * i + (i + 1) * l.gap;
    return l;
}

bool MessageBoxProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t) {
    if (message != GWM_SELECT) return false;
    dialog->end_dialog(param1 == MSGBOX_YES_ID ? 1 : param1 == MSGBOX_CANCEL_ID ? 2 : 0);
    return true;
}

i32 message_box(cWindow* parent, i32 kind, const char* text) {
    return message_box_ex(parent, kind, text, 0);
}

i32 message_box_ex(cWindow* parent, i32 kind, const char* text, i32) {
    record_note("box %s", text ? text : "");
    const MessageBoxLayout l = message_box_layout(kind, text);
    // A missing picture leaves its button invisible, but it still answers its hot key.
    cTexture* yes = g_display ? g_display->load_texture(MSGBOX_YES_PICTURE, 0, 1) : nullptr;
    // The no and cancel pictures are loaded just for the button counts that use them.
    cTexture* no = g_display && l.buttons > 1 ? g_display->load_texture(MSGBOX_NO_PICTURE, 0, 1) : nullptr;
    cTexture* cancel =
        g_display && l.buttons > 2 ? g_display->load_texture(MSGBOX_CANCEL_PICTURE, 0, 1) : nullptr;

    auto* box = new cDialog(parent, 1, l.x, l.y, l.w, l.h, 0, g_dialog_text_colour, g_dialog_back_colour);
    for (i32 i = 0; i < l.buttons; ++i) {
        const i32 id = l.button_id[i];
        auto* b = new cImageButton(box, id, l.button_x[i], l.h - 36, MSGBOX_BUTTON_SIZE, MSGBOX_BUTTON_SIZE,
                                   0, g_dialog_text_colour, g_dialog_back_colour, nullptr);
        cTexture* picture = id == MSGBOX_YES_ID ? yes : id == MSGBOX_NO_ID ? no : cancel;
        // Each look is cut from the same picture, 28 pixels further right each time: look 2 starts
        // at x 56.
        for (i32 look = 0; look < LOOKS; ++look)
            b->set_state_image(static_cast<u32>(look), picture, MSGBOX_BUTTON_SIZE * look, 0);
        b->set_image_size(MSGBOX_BUTTON_SIZE, MSGBOX_BUTTON_SIZE);
        b->hotkey_char = id == MSGBOX_YES_ID ? 'Y' : id == MSGBOX_NO_ID ? 'N' : 0;
        box->add_control(b);
    }
    const i32 line_h = g_gui_font ? g_gui_font->line_height() : 0;
    auto* label = new cStatic(box, MSGBOX_TEXT_ID, 8, 8, l.widest, l.lines * line_h, GWS_NOFRAME, TEXT_COLOUR,
                              g_dialog_back_colour, text ? text : "");
    box->add_control(label);

    const i32 result = box->run_modal(MessageBoxProc);
    delete box; // and its controls
    // The buttons were given these pictures, so they are deleted after the box; a picture that was
    // not loaded is null, which delete ignores.
    delete yes;
    delete no;
    delete cancel;
    // The procedure ends with 2 for cancel and callers get -1. That is nonzero too, so a caller
    // offering cancel must compare with 1 to recognise yes.
    return result == 2 ? -1 : result;
}
