// Dialogs: construction from entries, modal and modeless runs, focus and Tab order, hotkeys,
// pointer routing, drawing with the procedure's paint passes.
#include "gui/dialog.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/colour.h"
#include "engine/platform/keys.h"
#include "engine/platform/log.h"
#include "engine/platform/res_archive.h"
#include "engine/render/display.h"
#include "gui/button.h"
#include "gui/caret.h"
#include "gui/cursor.h"
#include "gui/dialog_template.h"
#include "gui/dispatch.h"
#include "gui/drop_down.h"
#include "gui/edit.h"
#include "gui/gui_services.h"
#include "gui/image_button.h"
#include "gui/list_box.h"
#include "gui/max_button.h"
#include "gui/scroll_bar.h"
#include "gui/static.h"
#include "gui/static_image.h"
#include "gui/text_button.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Runs dialogs from creation to closing. A template read from an archive, or plain arguments, sets
// up the window; build_controls makes one control per record, and prepare_controls initialises
// them and fills the hotkey table. While the dialog runs, handle_message offers each message to
// the dialog procedure first, then handles keys and pointer input itself, and passes what is left
// to the focused control. Closing differs by kind: a modal dialog only stores its result for the
// loop to see, while a modeless one deletes itself.
constexpr u32 DISABLED_MARK = 0x20000000;
constexpr uintptr_t MAX_EDIT_LENGTH = EDIT_MAX_LENGTH;
constexpr uintptr_t MAX_SCROLL_RANGE = 1 << 20; // far beyond any list, well inside i32 sums

intptr_t as_param(cWindow* w) {
    return reinterpret_cast<intptr_t>(w);
}

// GWM_LBUTTONUP is absent on purpose of routing: handle_message passes it to the focused control
// wherever the pointer is, so a pressed button hears of a release outside it.
bool is_dialog_pointer(u32 msg) {
    switch (msg) {
        case GWM_MOUSEMOVE:
        case GWM_LBUTTONDOWN:
        case GWM_LBUTTONDBLCLK:
        case GWM_RBUTTONDOWN:
        case GWM_RBUTTONDBLCLK:
        case GWM_MBUTTONDOWN:
        case GWM_MBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

Vector3 colour_of(u32 id) {
    Vector3 c;
    colour_by_id(&c, static_cast<i32>(id));
    return c;
}

} // namespace

cDialog::cDialog(cWindow* parent_window, const char* archive, const char* entry_name)
    : cWindow(parent_window, 0, 0, 0, 0, 0, 0, Vector3(1, 1, 1), Vector3(0, 0, 0)) {
    init_defaults();
    DialogTemplate* tpl = new (std::nothrow) DialogTemplate();
    std::unique_ptr<cBinFile> f(tpl ? res_open_entry(archive, entry_name, nullptr) : nullptr);
    if (!f) {
        // A failed template allocation ends up here too, as f is then null. The constructor never
        // returns a half-built dialog.
        delete tpl;
        if (g_app) g_app->fatal_exit("%s", DIALOG_INVALID_ENTRY);
        std::abort();
    }
    tpl->read(f.get());
    f.reset();
    if (tpl->backdrop) load_backdrop(tpl->backdrop);
    // Only the low 16 bits count and they are signed: 65526 becomes -10.
    x = static_cast<i16>(tpl->x);
    y = static_cast<i16>(tpl->y);
    w = static_cast<i16>(tpl->w);
    h = static_cast<i16>(tpl->h);
    style |= tpl->style;
    text_colour = Vector3(1, 1, 1);
    back_colour = Vector3(0, 0, 0);
    update_screen_rect();
    // Must be set before build_controls, which reads its records from dialog_template.
    dialog_template = tpl;
    build_controls(archive);
}

cDialog::cDialog(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_, Vector3 text,
                 Vector3 back)
    : cWindow(parent_window, id_, x_, y_, w_, h_, style_, text, back) {
    init_defaults();
}

cDialog::~cDialog() {
    // The template's records own the controls made from them.
    delete dialog_template;
    dialog_template = nullptr;
    free_backdrop();
    focused = hover = nullptr;
}

void cDialog::init_defaults() {
    id = 1;
    // The value that keeps a modal run going; run_modal doesn't set it itself.
    result = GUI_LOOP_RUNNING;
}

// Makes controls in record order, which is also the order of Tab and of the search for hotkeys.
// The first record with an unknown type, or whose control can't be made, ends the loop, and the
// records after it get no control.
void cDialog::build_controls(const char* archive) {
    DialogTemplate* tpl = dialog_template;
    ControlRecord* r = tpl->records;
    for (u32 i = 0; r && i < tpl->control_count; ++i, r = r->next) {
        if (r->type < CONTROL_TYPE_FIRST || r->type > CONTROL_TYPE_LAST) break;
        Vector3 tc = colour_of(r->text_colour), bc = colour_of(r->back_colour);
        // Rectangles from the file stay within the 16-bit screen space of the dialog header, so
        // that screen rectangles can't overflow; lengths and ranges are bounded likewise.
        for (i32* v : {&r->x, &r->y, &r->w, &r->h}) *v = std::clamp(*v, -32768, 32767);
        // Cut down while still unsigned, so a huge value can't turn negative in the later cast to
        // i32.
        if (r->type == 3) r->value1 = std::min<uintptr_t>(r->value1, MAX_EDIT_LENGTH);
        if (r->type == 4) {
            r->value1 = std::min<uintptr_t>(r->value1, MAX_SCROLL_RANGE);
            r->value2 = std::min<uintptr_t>(r->value2, MAX_SCROLL_RANGE);
        }
        cWindow* made = nullptr;
        switch (r->type) {
            case 1: {
                cTextButton* b = new (std::nothrow)
                    cTextButton(this, r->id, r->x, r->y, r->w, r->h, r->style, tc, bc, r->string1());
                // The second string is the caption of state 1, used only by styles with one of the
                // 0x11 bits.
                if (b && (r->style & 0x11) && r->string2()) b->set_caption(r->string2(), 1);
                made = b;
                break;
            }
            case 2:
                // Style bit 0x01 chooses a picture over text.
                if (!(r->style & 0x01)) {
                    made = new (std::nothrow)
                        cStatic(this, r->id, r->x, r->y, r->w, r->h, r->style, tc, bc, r->string1());
                } else {
                    cTexture* t = get_dialog_bitmap(tpl, r->string1());
                    cStaticImage* s =
                        new (std::nothrow) cStaticImage(this, r->id, r->x, r->y, r->w, r->h, r->style,
                                                        Vector3(1, 1, 1), Vector3(0, 0, 0), r->string1());
                    if (s && t) s->set_texture(t);
                    made = s;
                }
                break;
            case 3:
                made = new (std::nothrow)
                    cEdit(this, r->id, r->x, r->y, r->w, r->h, r->style, tc, bc, static_cast<i32>(r->value1));
                break;
            case 4:
                made =
                    new (std::nothrow) cScrollBar(this, r->id, r->x, r->y, r->w, r->h, r->style, tc, bc,
                                                  static_cast<i32>(r->value1), static_cast<i32>(r->value2));
                break;
            case 5:
                made = new (std::nothrow)
                    cListBox(this, r->id, r->x, r->y, r->w, r->h, r->style, tc, bc, nullptr);
                break;
            case 6: {
                const char* list = r->string1();
                cImageButton* b = new (std::nothrow) cImageButton(
                    this, r->id, r->x, r->y, r->w, r->h, r->style, Vector3(1, 1, 1), Vector3(0, 0, 0), list);
                if (b && list && *list) {
                    std::unique_ptr<cBinFile> e(res_open_entry(archive, list, nullptr));
                    if (e) {
                        // A list read once serves every later button that names it.
                        if (!find_image_list(list)) {
                            cImageList* l = new (std::nothrow) cImageList();
                            if (l) {
                                l->read(e.get());
                                l->set_name(list);
                            }
                        }
                        b->load_images(tpl);
                    }
                }
                made = b;
                break;
            }
            case 7:
                // This button gets no rectangle from its record, unlike the other types.
                made = create_3d_button(this, r->id, r->style, r->string1());
                break;
            case 8:
                made = new (std::nothrow)
                    cDropDown(this, r->id, r->x, r->y, r->w, r->h, r->style, tc, bc, nullptr);
                break;
            default:
                break;
        }
        if (!made) break;
        // The record becomes the owner here; the controls list only refers to the window.
        r->control = made;
        add_control(made);
    }
}

void cDialog::add_control(cWindow* c) {
    // The mark that owner_dialog, is_control and show_controls go by; a child added without it is
    // neither focused by the pointer nor hidden with the rest.
    c->style |= GWS_CONTROL;
    controls.append_ref(c);
}

// Copies the list so that a loop can send messages whose handlers walk the list themselves. The
// list's own cursor is put back afterwards. The copy doesn't keep a control alive.
std::vector<cWindow*> cDialog::control_vector() {
    std::vector<cWindow*> v;
    controls.save_cursor();
    for (void* p = controls.first(); p; p = controls.next()) v.push_back(static_cast<cWindow*>(p));
    controls.restore_cursor();
    return v;
}

// Reduces the procedure's answer to 0 or 1. Without a procedure the answer is 0, so the default
// handling goes ahead.
intptr_t cDialog::call_proc(u32 msg, intptr_t p1, intptr_t p2) {
    if (!proc) return 0;
    return proc(this, msg, p1, p2) ? 1 : 0;
}

cWindow* cDialog::first_focusable() {
    std::vector<cWindow*> v = control_vector();
    for (cWindow* c : v)
        if (!(c->style & (GWS_NOTAB | GWS_NOINPUT))) return c;
    // If no control qualifies the first one is taken anyway, so the result is null only for a
    // dialog without controls.
    return v.empty() ? nullptr : v.front();
}

void cDialog::prepare_controls() {
    for (cWindow*& s : hotkeys) s = nullptr;
    // Deliberately kept across loop turns: a control without a key of its own sees the slot of the
    // one before it. A static text with key N can't take slot 13, so an edit box without a key
    // that follows it gets N.
    i32 slot = -1;
    for (cWindow* c : control_vector()) {
        c->handle_message(GWM_INIT, 0, 0);
        int k = std::toupper(static_cast<int>(c->hotkey() & 0xff));
        if (k >= 'A' && k <= 'Z')
            slot = k - 'A';
        else if (k >= '0' && k <= '9')
            slot = 26 + (k - '0');
        // Letters use slots 0 to 25 and digits 26 to 35. The first control to claim a slot keeps
        // it.
        if (slot >= 0 && !hotkeys[slot] && strcasecmp(c->type_name(), "STATIC") != 0) hotkeys[slot] = c;
    }
    // The dialog's own GWM_INIT comes after its controls' ones, so values the procedure sets now
    // aren't wiped by a control's reset.
    handle_message(GWM_INIT, 0, 0);
    if (backdrop) {
        style &= ~DIALOG_OPENED;
        // With a backdrop the controls start hidden and disabled, except the 3D buttons, until the
        // dialog has opened.
        show_controls(false, true);
    }
}

// Blocks until result changes and then returns it. Caret and cursor are saved, reset for this
// dialog and put back on both ways out. The dialog isn't deleted here; it stays with the caller.
i32 cDialog::run_modal(DialogProc procedure) {
    style |= GWS_MODAL;
    proc = procedure;
    remove_tooltip();
    CaretState caret;
    CursorState cursor;
    save_caret_state(&caret);
    reset_caret();
    save_cursor_state(&cursor);
    reset_mouse_cursor();
    prepare_controls();
    // Without controls there is nothing to answer with, so it returns 0 before touching the
    // capture or the focus stack.
    if (controls.count() == 0) {
        restore_cursor_state(&cursor);
        restore_caret_state(&caret);
        return 0;
    }
    // A window that holds the capture (the map, from a press to the release that asks a
    // question) would take every message of the loop: the press is over once a modal dialog
    // opens, and the dialog gets the input.
    while (g_capture_window && g_capture_window != g_root_window) {
        cWindow* holder = g_capture_window;
        holder->release_capture();
        // If the holder didn't let go, stop; otherwise the loop would never end.
        if (g_capture_window == holder) break;
    }
    push_focus_stack();
    set_focus_window(this);
    focused = first_focusable();
    controls.contains(focused);
    if (focused) focused->handle_message(GWM_SETFOCUS, 0, 0);
    gui_modal_loop(&result);
    remove_tooltip();
    // Sent while the controls still exist and the dialog still has the focus, so the procedure can
    // read the final values.
    call_proc(GWM_CLOSING, 0, 0);
    if (backdrop) play_closing();
    restore_cursor_state(&cursor);
    restore_caret_state(&caret);
    pop_focus_stack();
    release_focus();
    return result;
}

// Returns at once and leaves caret, cursor and focus stack alone. The dialog must come from new,
// because end_dialog finally deletes it.
void cDialog::show_modeless(DialogProc procedure) {
    proc = procedure;
    style |= GWS_MODELESS;
    remove_tooltip();
    prepare_controls();
    focused = first_focusable();
    controls.contains(focused);
    if (focused) focused->handle_message(GWM_SETFOCUS, 0, 0);
}

void cDialog::end_dialog(i32 r) {
    result = r;
    // For a modal dialog the stored result is enough: run_modal does the closing steps after its
    // loop.
    if (!(style & GWS_MODELESS)) return;
    remove_tooltip();
    call_proc(GWM_CLOSING, 0, 0);
    if (backdrop) {
        // The dialog lives on while the closing animation plays; update_backdrop deletes it later,
        // from update.
        style |= DIALOG_CLOSING;
        show_controls(false, true);
        style &= ~DIALOG_OPENED;
        start_closing_animation();
        return;
    }
    // Called from a paint message, draw is still running on this object, so the deletion waits for
    // its end. Otherwise the dialog is gone when this returns, and the caller mustn't touch it.
    if (drawing)
        delete_pending = 1;
    else
        delete this;
}

// Moves the focus, with null meaning no control. Each side is told the other as p1, the old one
// first, and focused still names the old control while both messages run. Choosing the focused
// control again sends nothing.
void cDialog::set_focus(cWindow* c) {
    if (c != focused) {
        cWindow* old = focused;
        if (old) old->handle_message(GWM_KILLFOCUS, as_param(c), 0);
        if (c) c->handle_message(GWM_SETFOCUS, as_param(old), 0);
        focused = c;
    }
    controls.contains(c);
}

bool cDialog::move_focus(i32 direction) {
    std::vector<cWindow*> v = control_vector();
    i32 n = static_cast<i32>(v.size());
    if (n == 0) return false;
    i32 at = -1;
    for (i32 i = 0; i < n; ++i)
        if (v[i] == focused) at = i;
    // With nothing focused, start just outside the list: forward then tries index 0 first, and
    // backward index n - 1.
    if (at < 0) at = direction > 0 ? -1 : n;
    i32 step = direction < 0 ? -1 : 1;
    for (i32 k = 1; k <= n; ++k) {
        // The double modulo keeps the index positive: with four controls, stepping back from 0
        // gives -1, then 3.
        cWindow* c = v[((at + step * k) % n + n) % n];
        // Back at the start, so no other control can take the focus.
        if (c == focused) break;
        if (!(c->style & (GWS_HIDDEN | GWS_NOTAB | GWS_NOINPUT))) {
            set_focus(c);
            return true;
        }
    }
    controls.contains(focused);
    return false;
}

// Climbs from a control, or from a part inside one, to the first window without the control mark;
// null if the chain ends before that.
cWindow* cDialog::owner_dialog(cWindow* w) {
    while (w && (w->style & GWS_CONTROL)) w = w->parent;
    return w;
}

bool cDialog::is_control(cWindow* w) {
    return w && w != this && (w->style & GWS_CONTROL) && owner_dialog(w) == this;
}

intptr_t cDialog::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    // Stops tooltips until the backdrop has opened, before even the procedure sees the message.
    if (backdrop && !(style & DIALOG_OPENED) && msg == GWM_TOOLTIP) return 1;
    // A nonzero answer from the procedure ends the matter, so it can override everything below,
    // keys and pointer included.
    if (call_proc(msg, p1, p2)) return 1;
    if (msg == GWM_KEYDOWN) return handle_key(p1, p2);
    if (is_dialog_pointer(msg)) return handle_pointer(msg, p1, p2);
    switch (msg) {
        // Meant for the dialog itself; ending here keeps them from the focused control, which gets
        // its own from set_focus.
        case GWM_SETFOCUS:
        case GWM_KILLFOCUS:
            return 1;
        case GWM_SHOW:
            if (p1) {
                style &= ~GWS_HIDDEN;
                show_controls(true, false);
            } else {
                style |= GWS_HIDDEN;
                show_controls(false, false);
            }
            return 0;
        case GWM_SETDATA:
            // An edit box's surplus word arrives here in p2.
            return hand_over_word(p2);
        default:
            break;
    }
    if (!focused) return 0;
    if (intptr_t r = focused->handle_message(msg, p1, p2)) return r;
    return cWindow::handle_message(msg, p1, p2);
}

// Takes modifiers and scan code in p1 and the character in p2. The order of the tests is the
// priority: screenshot, menu, Tab, Escape, then the focused control, and hotkeys only for what
// that control refuses. So typing in an edit box that takes letters doesn't set off hotkeys.
intptr_t cDialog::handle_key(intptr_t p1, intptr_t p2) {
    i32 c = static_cast<i32>(p2);
    if ((p1 & MOD_CTRL) && c == '~') {
        if (g_display) g_display->save_screenshot(nullptr);
        return 1;
    }
    // F10 and any Alt combination go to the first menu bar and are used up even if there is none,
    // so Alt with a letter never reaches the hotkeys.
    if ((p1 & SCAN_MASK) == SCAN_F10 || (p1 & MOD_ALT)) {
        for (cWindow* m : control_vector()) {
            if (strcasecmp(m->type_name(), "MENUBAR") != 0) continue;
            if (!(m->style & (GWS_HIDDEN | GWS_NOINPUT))) {
                // The menu gets the focus only if it took the key.
                if (m->handle_message(GWM_KEYDOWN, p1, p2)) set_focus(m);
            } else if ((m->style & DISABLED_MARK) && !(m->style & GWS_HIDDEN)) {
                // The procedure may answer for a disabled but visible menu; otherwise a notice is
                // shown.
                if (!call_proc(GWM_DISABLED_HIT, m->id, 0)) {
                    const char* text = window_message_text(31001);
                    gui_dialog_notice(text ? text : "(null)");
                }
            }
            return 1;
        }
        return 1;
    }
    if (c == 9) {
        move_focus((p1 & MOD_SHIFT) ? -1 : 1);
        return 1;
    }
    if (c == 27) {
        // Makes the focused control hear GWM_KILLFOCUS before the result is set. end_dialog isn't
        // called, so a modeless dialog isn't deleted by this key.
        set_focus(nullptr);
        result = 0;
        return 1;
    }
    if (focused && focused->handle_message(GWM_KEYDOWN, p1, p2)) return 1;
    // Letters match in either case: 's' becomes 'S' and looks in slot 18, while '3' looks in slot
    // 29.
    int u = std::toupper(c & 0xff);
    cWindow* w = nullptr;
    if (u >= 'A' && u <= 'Z' && hotkeys[u - 'A'])
        w = hotkeys[u - 'A'];
    else if (c >= '0' && c <= '9' && hotkeys[26 + c - '0'])
        w = hotkeys[26 + c - '0'];
    else
        return 0;
    if (!(w->style & (GWS_HIDDEN | GWS_NOINPUT))) {
        // The focus moves first, because the next line sends the hotkey to focused.
        if (w != focused) set_focus(w);
        focused->handle_message(GWM_HOTKEY, 0, 0);
        return 1;
    }
    if ((w->style & DISABLED_MARK) && !(w->style & GWS_HIDDEN)) {
        if (!call_proc(GWM_DISABLED_HIT, w->id, 0)) {
            const char* text = window_message_text(31001);
            if (!text) text = "(null)";
            gui_dialog_notice(text);
        }
    }
    // The key counts as handled even when its control is hidden or disabled.
    return 1;
}

intptr_t cDialog::handle_pointer(u32 msg, intptr_t p1, intptr_t p2) {
    i32 px = static_cast<i32>(p1), py = static_cast<i32>(p2);
    if (!contains_point(px, py)) return 0;
    cWindow* w = window_at(px, py);
    // The dialog's own surface and windows of other dialogs count as no control.
    if (!is_control(w)) w = nullptr;
    hover = w;
    // A click on a control that takes no input is swallowed and leaves the focus where it was.
    if (w && (w->style & GWS_NOINPUT)) return 1;
    // Pressing on an empty part of the dialog clears the focus, and the press then goes to no
    // control.
    if (msg == GWM_LBUTTONDOWN) set_focus(w);
    // The focused control gets the message even with the pointer over another one, so controls
    // test the point themselves.
    if (focused) focused->handle_message(msg, p1, p2);
    return 1;
}

// Passes a word on to the control after the focused one, wrapping from last to first. It is taken
// only by another edit box that accepts input and has style bit 0x40; a return of 0 tells the
// sender to keep the word.
intptr_t cDialog::hand_over_word(intptr_t word) {
    std::vector<cWindow*> v = control_vector();
    i32 n = static_cast<i32>(v.size());
    i32 at = -1;
    for (i32 i = 0; i < n; ++i)
        if (v[i] == focused) at = i;
    cWindow* next = n ? v[(at + 1) % n] : nullptr;
    if (next && next != focused && !(next->style & GWS_NOINPUT) &&
        strncasecmp(next->type_name(), "EDIT", 4) == 0 && (next->style & 0x40)) {
        next->handle_message(GWM_SETVALUE, 0, word);
        set_focus(next);
        next->handle_message(GWM_KEYDOWN, SCAN_UP, 0);
        next->handle_message(GWM_KEYUP, SCAN_UP, 0);
        return 1;
    }
    controls.contains(focused);
    return 0;
}

void cDialog::draw() {
    // Siblings later in the chain draw first, so earlier ones end up on top; window_at searches in
    // the matching order.
    if (next_sibling) next_sibling->draw();
    ++drawing;
    // Read once, so the clip pushed here is popped below even if a paint handler hides the dialog.
    bool shown = !(style & GWS_HIDDEN);
    if (shown && g_display) {
        g_display->set_viewport(&screen_rect);
        g_display->push_clip(&screen_rect);
        draw_self();
    }
    if (first_child) first_child->draw();
    if (shown && g_display) {
        // The children have set viewports of their own, so the dialog's is needed again for the
        // second paint pass.
        g_display->set_viewport(&screen_rect);
        call_proc(GWM_PAINT_OVER, 0, 0);
        g_display->pop_clip();
    }
    --drawing;
    // Carries out a deletion that end_dialog put off. It has to stay the last statement, since no
    // member may be used after it.
    if (delete_pending && !drawing) delete this;
}

void cDialog::draw_self() {
    if (backdrop) {
        // With a backdrop the procedure's answer is ignored and the backdrop is rendered after it;
        // without one, a nonzero answer replaces the window's own drawing.
        call_proc(GWM_PAINT, 0, 0);
        render_backdrop();
        return;
    }
    if (!call_proc(GWM_PAINT, 0, 0)) cWindow::draw_self();
}

void cDialog::update(u32 dt_ms) {
    // Must come first: update_backdrop may delete this dialog, and next_sibling would be gone with
    // it.
    if (next_sibling) next_sibling->update(dt_ms);
    if (backdrop && update_backdrop(dt_ms)) return; // deleted itself
    if (first_child) first_child->update(dt_ms);
}

cWindow* cDialog::window_at(i32 px, i32 py) {
    if (!contains_point(px, py)) return nullptr;
    for (cWindow* c = first_child; c; c = c->next_sibling) {
        if (c->style & GWS_HIDDEN) continue;
        if (std::strcmp(c->type_name(), "MAXBUTTON") == 0) {
            // This type is tested by its own area only, without asking its children.
            if (c->contains_point(px, py)) return c;
            continue;
        }
        if (cWindow* hit = c->window_at(px, py)) return hit;
    }
    return this;
}

// Hides and disables the controls, or brings back their earlier state. A control that was already
// disabled gets GWS_WAS_DISABLED when hiding and so stays disabled after showing. Each hide needs
// one show: a second hide would record the state left by the first.
void cDialog::show_controls(bool show, bool skip_3d_buttons) {
    for (cWindow* c : control_vector()) {
        if (!(c->style & GWS_CONTROL)) continue;
        if (skip_3d_buttons && std::strcmp(c->type_name(), "MAXBUTTON") == 0) continue;
        if (!show) {
            // Noted before the messages below, which change the very bits being read.
            if (c->style & GWS_HIDDEN) c->style |= GWS_WAS_HIDDEN;
            if (c->style & DISABLED_MARK) c->style |= GWS_WAS_DISABLED;
            c->handle_message(GWM_SHOW, 0, 0);
            c->handle_message(GWM_DISABLE, 0, 0);
        } else {
            if (!(c->style & GWS_WAS_HIDDEN)) c->handle_message(GWM_SHOW, 1, 0);
            if (!(c->style & GWS_WAS_DISABLED)) c->handle_message(GWM_ENABLE, 0, 0);
            c->style &= ~(GWS_WAS_HIDDEN | GWS_WAS_DISABLED);
        }
    }
}

intptr_t cDialog::send_to_child(i32 child_id, u32 msg, intptr_t p1, intptr_t p2) {
    // The two focus messages are for the dialog itself, so child_id is ignored; GWM_FOCUS_CHILD
    // takes the wanted id in p1.
    if (msg == GWM_FOCUS_NEXT) return move_focus(1) ? 1 : 0;
    if (msg == GWM_FOCUS_CHILD) {
        cWindow* c = get_child(static_cast<i32>(p1));
        if (!c || (c->style & GWS_NOINPUT)) return 0;
        set_focus(c);
        return 1;
    }
    // Id 0 reaches the procedure directly, without the default handling of handle_message.
    if (child_id == 0) return call_proc(msg, p1, p2);
    cWindow* c = get_child(child_id);
    return c ? c->handle_message(msg, p1, p2) : 0;
}

// With duplicate ids the first control in the list wins.
cWindow* cDialog::get_child(i32 child_id) {
    for (cWindow* c : control_vector())
        if (c->id == child_id) return c;
    return nullptr;
}

void cDialog::set_radio_group(i32 first_id, i32 last_id, i32 chosen_id) {
    // For ids 10 to 12 with 11 chosen the buttons get 0, 1, 0; a chosen id outside the range
    // clears them all. Plain push buttons refuse the message.
    for (i32 i = first_id; i <= last_id; ++i) send_to_child(i, GWM_SETDATA, i == chosen_id ? 1 : 0, 0);
}

namespace {

// A drop-down answers for its pick list.
cListBox* list_of(cWindow* c) {
    // A null window fails both casts, so an unknown id simply gives null.
    if (auto* l = dynamic_cast<cListBox*>(c)) return l;
    if (auto* d = dynamic_cast<cDropDown*>(c)) return d->list;
    return nullptr;
}

} // namespace

bool cDialog::set_text(i32 child_id, const char* t) {
    cWindow* c = get_child(child_id);
    if (auto* e = dynamic_cast<cEdit*>(c)) {
        e->set_text(t ? t : "");
        return true;
    }
    if (auto* b = dynamic_cast<cTextButton*>(c)) {
        // Changes only the caption of the state now showing.
        b->set_caption(t, b->multi_state() ? b->state_index : 0);
        return true;
    }
    if (auto* d = dynamic_cast<cDropDown*>(c)) {
        d->label->set_text(t);
        return true;
    }
    // An image control also passes as cStatic, so it is ruled out by name.
    if (auto* st = dynamic_cast<cStatic*>(c); st && !dynamic_cast<cStaticImage*>(c)) {
        st->set_text(t);
        return true;
    }
    return false;
}

std::string cDialog::text(i32 child_id) {
    cWindow* c = get_child(child_id);
    const char* t = nullptr;
    if (auto* e = dynamic_cast<cEdit*>(c))
        t = e->get_text();
    else if (auto* b = dynamic_cast<cTextButton*>(c))
        t = b->current_caption();
    else if (auto* d = dynamic_cast<cDropDown*>(c))
        t = d->label->text;
    else if (auto* st = dynamic_cast<cStatic*>(c); st && !dynamic_cast<cStaticImage*>(c))
        t = st->text;
    // A missing control and one without text both give an empty string.
    return t ? t : "";
}

// Takes over items whatever happens: if the id names no list, they are deleted here, so the caller
// mustn't use or free them after a false return.
bool cDialog::set_list(i32 child_id, cList* items) {
    cWindow* c = get_child(child_id);
    cListBox* l = list_of(c);
    if (!l) {
        delete items;
        return false;
    }
    // The box deletes the list it held; the drop-down also shows the first item.
    if (auto* d = dynamic_cast<cDropDown*>(c))
        d->handle_message(GWM_GETVALUE, 0, reinterpret_cast<intptr_t>(items));
    else
        l->handle_message(GWM_SETDATA, 0, reinterpret_cast<intptr_t>(items));
    l->owns_items = items ? 1 : 0;
    return true;
}

cListBox* cDialog::list(i32 child_id) {
    return list_of(get_child(child_id));
}

i32 cDialog::value(i32 child_id) {
    cWindow* c = get_child(child_id);
    if (auto* d = dynamic_cast<cDropDown*>(c)) return d->chosen;
    if (auto* l = dynamic_cast<cListBox*>(c)) return l->selected;
    if (auto* s = dynamic_cast<cScrollBar*>(c)) return s->position;
    if (auto* b = dynamic_cast<cButton*>(c)) return b->state_index;
    // Also the answer for an unknown id or a control without a value.
    return -1;
}

bool cDialog::set_value(i32 child_id, i32 v) {
    cWindow* c = get_child(child_id);
    if (auto* d = dynamic_cast<cDropDown*>(c)) {
        // Checked before anything changes, so a bad index leaves list, chosen and label in
        // agreement.
        if (!d->list->item_text(v)) return false;
        d->list->handle_message(GWM_SETVALUE, v, 0);
        d->chosen = v;
        d->label->set_text(d->item_text(v));
        return true;
    }
    if (dynamic_cast<cListBox*>(c) || dynamic_cast<cScrollBar*>(c))
        return c->handle_message(GWM_SETVALUE, v, 0) != 0;
    // False for a plain push button, or for an index outside 0 to state_count - 1.
    if (dynamic_cast<cButton*>(c)) return c->handle_message(GWM_SETDATA, v, 0) != 0;
    return false;
}

bool cDialog::enable(i32 child_id, bool on) {
    cWindow* c = get_child(child_id);
    if (!c) return false;
    c->handle_message(on ? GWM_ENABLE : GWM_DISABLE, 0, 0);
    // Tells that the control was found, not that its state changed.
    return true;
}
