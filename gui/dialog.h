// The dialog: a window holding controls, with keyboard handling (Tab order, hotkeys, Esc),
// pointer routing to the control under the pointer, a procedure that sees every message first,
// modal and modeless runs, and an optional animated 3D backdrop.
#pragma once

#include "engine/platform/list.h"
#include "gui/window.h"

#include <string>
#include <vector>

class cDialog;
class cList;
class cListBox;
struct DialogTemplate;
class cModel;
class cCamera;
class cAnimMixer;

// The dialog procedure: sees every message of its dialog first; non-zero (its low byte) means
// handled. The same type as the sound manager's done callback, so a procedure can be one.
using DialogProc = bool (*)(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);

// The dialog's class style bits.
constexpr u32 DIALOG_OPENED = 0x01;  // the backdrop's opening animation has finished
constexpr u32 DIALOG_CLOSING = 0x02; // a modeless backdrop dialog plays its closing animation

constexpr i32 HOTKEY_SLOTS = 36; // 'A' to 'Z', then '0' to '9'

class cDialog : public cWindow {
  public:
    // Built from the entry of a .res archive; a missing archive or entry is fatal.
    cDialog(cWindow* parent, const char* archive, const char* entry_name);
    // Assembled at run time: the builder adds the controls (add_control).
    cDialog(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
            Vector3 back_colour);
    ~cDialog() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw() override;
    void draw_self() override;
    void update(u32 dt_ms) override;
    const char* type_name() override { return "DIALOG"; }
    cWindow* window_at(i32 x, i32 y) override;

    i32 run_modal(DialogProc proc);
    void show_modeless(DialogProc proc);
    // A modeless dialog without backdrop deletes itself here: the caller must not touch it.
    void end_dialog(i32 result);
    intptr_t send_to_child(i32 id, u32 msg, intptr_t p1, intptr_t p2);
    cWindow* get_child(i32 id);
    void set_radio_group(i32 first_id, i32 last_id, i32 chosen_id);
    void set_focus(cWindow* control);
    bool move_focus(i32 direction);
    void prepare_controls();
    void show_controls(bool show, bool skip_3d_buttons);
    bool load_backdrop(const char* model_file);
    void play_closing();
    static cWindow* owner_dialog(cWindow* w);
    // A control made as a child of this dialog joins the Tab order (gets GWS_CONTROL).
    void add_control(cWindow* control);
    // The procedure's answer, 0 without one.
    intptr_t call_proc(u32 msg, intptr_t p1, intptr_t p2);

    // Typed access to the controls by id, in place of each widget's own use of the message
    // parameters. A missing control, or one without the thing asked, answers false, "" or -1.
    // The text of a static, an edit box, a text button (its caption) or a drop-down (its label).
    bool set_text(i32 id, const char* text);
    std::string text(i32 id);
    // The items of a list box or a drop-down: the control owns the list from now on (null clears
    // it) and deletes the one it had.
    bool set_list(i32 id, cList* items);
    // The list box of a list box or a drop-down.
    cListBox* list(i32 id);
    // The chosen row of a list box or a drop-down, the position of a scroll bar, the state of a
    // button.
    i32 value(i32 id);
    bool set_value(i32 id, i32 value);
    bool enable(i32 id, bool on);

    cList controls; // borrowed, in Tab order; the cursor stands on the focused control
    i32 result = GUI_LOOP_RUNNING;
    DialogProc proc = nullptr;
    cWindow* focused = nullptr;
    cWindow* hover = nullptr;
    cWindow* hotkeys[HOTKEY_SLOTS] = {};
    DialogTemplate* dialog_template = nullptr; // owned
    cModel* backdrop = nullptr;                // owned
    cCamera* camera = nullptr;                 // owned
    cAnimMixer* mixer = nullptr;               // owned

    u8 drawing = 0; // inside draw(): an ending modeless dialog is deleted after it
    u8 delete_pending = 0;

  private:
    void init_defaults();
    std::vector<cWindow*> control_vector();
    void build_controls(const char* archive);
    cWindow* first_focusable();
    bool is_control(cWindow* w);
    intptr_t handle_key(intptr_t p1, intptr_t p2);
    intptr_t handle_pointer(u32 msg, intptr_t p1, intptr_t p2);
    intptr_t hand_over_word(intptr_t word);
    // The backdrop's parts (dialog_backdrop.cpp).
    void start_closing_animation();
    void render_backdrop();
    // Advances the backdrop; true when the dialog deleted itself (its closing has played).
    bool update_backdrop(u32 dt_ms);
    void free_backdrop();
};

// The fatal message of a dialog entry that can't be opened.
inline constexpr const char* DIALOG_INVALID_ENTRY = "Invalid copy of game!!!";
