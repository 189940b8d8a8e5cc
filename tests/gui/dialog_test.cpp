// Dialogs built from archive entries: every control type, the entry's edge cases, keyboard
// handling (Tab, hotkeys, Esc, the disabled notice), pointer routing, modal runs.
#include "dialog_fixture.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/list.h"
#include "gui/drop_down.h"
#include "gui/edit.h"
#include "gui/image_button.h"
#include "gui/list_box.h"
#include "gui/max_button.h"
#include "gui/scroll_bar.h"
#include "gui/static_image.h"
#include "gui/text_button.h"

#include <csignal>
#include <set>

namespace {

// Ids run from 10 to 18, one for each of the nine control kinds, and the checks look the controls
// up by them. The name pic.tex occurs once, so that the test can put a full path in its place.
const char* EVERY_CONTROL = "dialog\n rect 100 50 500 400\n"
                            "static 10\n rect 10 10 80 20\n text \"~Name:\"\n"
                            "edit 11\n rect 100 10 200 20\n max 20\n"
                            "button 12\n rect 10 40 100 24\n caption \"~OK\"\n"
                            "image 13\n rect 10 70 32 32\n file \"pic.tex\"\n"
                            "scrollbar 14\n rect 300 40 16 100\n range 11\n page 3\n"
                            "list 15\n rect 10 110 200 100\n"
                            "imagebutton 16\n rect 220 110 40 20\n images \"Looks\"\n"
                            "button3d 17\n model \"b.hrc\"\n"
                            "dropdown 18\n rect 220 150 150 30\n";

const char* LOOKS = "image \"looks.tex\" 0 0\nimage \"looks.tex\" 0 20\nimage \"looks.tex\" 0 40\n"
                    "image \"looks.tex\" 0 60\n";

std::vector<u8> u16le(u16 v) {
    return {static_cast<u8>(v), static_cast<u8>(v >> 8)};
}

} // namespace

TEST_F(DialogTest, EveryControlTypeFromAnEntry) {
    // Bitmap files must exist (and not be empty) to be loaded into the dialog's cache.
    std::FILE* f = std::fopen(dir.file("pic.tex").c_str(), "wb");
    std::fputs("x", f);
    std::fclose(f);
    std::string src = EVERY_CONTROL;
    src.replace(src.find("pic.tex"), 7, dir.file("pic.tex"));
    std::string path = archive({{"D.dialog", src}, {"Looks.images", LOOKS}});
    cDialog* d = new cDialog(nullptr, path.c_str(), "D");
    EXPECT_EQ(d->id, 1);
    EXPECT_EQ(d->screen_rect.left, 100);
    EXPECT_EQ(d->w, 500);
    // One predicate for each id, tested with dynamic_cast, so the entry must yield the right class
    // and not merely some window. Id 10 needs two casts: where cStaticImage derives from cStatic,
    // the first cast alone would accept an image too.
    struct Want {
        i32 id;
        bool (*is)(cWindow*);
    } want[] = {
        {10, [](cWindow* w) { return dynamic_cast<cStatic*>(w) && !dynamic_cast<cStaticImage*>(w); }},
        {11, [](cWindow* w) { return dynamic_cast<cEdit*>(w) != nullptr; }},
        {12, [](cWindow* w) { return dynamic_cast<cTextButton*>(w) != nullptr; }},
        {13, [](cWindow* w) { return dynamic_cast<cStaticImage*>(w) != nullptr; }},
        {14, [](cWindow* w) { return dynamic_cast<cScrollBar*>(w) != nullptr; }},
        {15, [](cWindow* w) { return dynamic_cast<cListBox*>(w) != nullptr; }},
        {16, [](cWindow* w) { return dynamic_cast<cImageButton*>(w) != nullptr; }},
        {17, [](cWindow* w) { return dynamic_cast<cMaxButton*>(w) != nullptr; }},
        {18, [](cWindow* w) { return dynamic_cast<cDropDown*>(w) != nullptr; }},
    };
    EXPECT_EQ(d->controls.count(), 9u);
    std::set<i32> ids;
    for (const Want& w : want) {
        cWindow* c = d->get_child(w.id);
        ASSERT_NE(c, nullptr) << w.id;
        EXPECT_TRUE(w.is(c)) << w.id;
        EXPECT_TRUE(c->style & GWS_CONTROL) << w.id;
        EXPECT_EQ(c->parent, d);
        ids.insert(c->id);
    }
    EXPECT_EQ(ids.size(), 9u);
    EXPECT_TRUE(d->get_child(10)->style & GWS_NOINPUT);
    EXPECT_EQ(static_cast<cEdit*>(d->get_child(11))->max_length, 20);
    EXPECT_EQ(static_cast<cScrollBar*>(d->get_child(14))->range, 11);
    auto* ib = static_cast<cImageButton*>(d->get_child(16));
    EXPECT_EQ(ib->image_count(), 4u);
    // Positions are stored as x, y pairs, so image n has its y at 2 * n + 1. For the fourth image
    // n is 3, the index is 7 and the value is the 60 from the last line of LOOKS.
    EXPECT_EQ(ib->positions[2 * 3 + 1], 60);
    EXPECT_EQ(static_cast<cStaticImage*>(d->get_child(13))->texture != nullptr, true);
    delete d;
}

TEST_F(DialogTest, EntryEdgeCases) {
    // A count of 3 whose second record has type 9: one control, from the first record.
    DialogSource src;
    src.controls.resize(3);
    src.controls[0].type = CONTROL_LIST_BOX;
    src.controls[0].id = 5;
    src.controls[1].type = CONTROL_LIST_BOX;
    src.controls[2].type = CONTROL_LIST_BOX;
    std::vector<u8> bytes;
    ASSERT_TRUE(write_dialog_entry(src, bytes));
    // The header takes 16 bytes and a list box record without text 38, so the second record starts
    // at byte 54 with its type. The third record stays valid: a count of one shows that an unknown
    // type ends the reading instead of being skipped.
    bytes[16 + 38] = 9; // the second record's type
    std::string path = archive({{"Bad", std::string(bytes.begin(), bytes.end())},
                                {"Neg.dialog", "dialog\n rect -10 5 50 50\n"},
                                {"Empty", ""}});
    // The entry was stored as Bad and is asked for as bad, so the lookup must ignore case.
    cDialog bad(nullptr, path.c_str(), "bad");
    EXPECT_EQ(bad.controls.count(), 1u);
    EXPECT_NE(bad.get_child(5), nullptr);
    cDialog neg(nullptr, path.c_str(), "Neg");
    EXPECT_EQ(neg.screen_rect.left, -10);
    EXPECT_EQ(neg.controls.count(), 0u);
    EXPECT_EQ(neg.run_modal(nullptr), 0); // no controls: answers at once
    cDialog empty(nullptr, path.c_str(), "Empty");
    EXPECT_EQ(empty.controls.count(), 0u);
    (void)u16le;
}

TEST_F(DialogTest, TruncatedEntryKeepsItsLastRecordWithZeroFields) {
    // The entry ends inside its second record: what was read stays, the rest is zero or
    // missing, and the record still becomes a control; one whose type is cut ends the list.
    struct Case {
        u32 type;
        // The record starts with 4-byte fields: type at 0, id at 4, x at 8, y at 12. Keeping 12
        // bytes thus leaves x and loses y, and keeping 3 does not complete the type, so the dialog
        // has just its first control.
        u32 kept; // bytes of the second record left in the entry
        u32 controls;
    } cases[] = {
        {CONTROL_LIST_BOX, 12, 2},    // type, id and x only
        {CONTROL_EDIT, 38, 2},        // up to the name: no maximum length
        {CONTROL_TEXT_BUTTON, 42, 2}, // its caption cut: none
        {CONTROL_STATIC, 42, 2},      // its text cut: none
        {CONTROL_LIST_BOX, 3, 1},     // not even the type
    };
    for (const Case& c : cases) {
        DialogSource src;
        src.controls.resize(2);
        src.controls[0].type = CONTROL_LIST_BOX;
        src.controls[0].id = 5;
        ControlSource& second = src.controls[1];
        second.type = c.type;
        second.id = 6;
        second.x = 7;
        second.y = 9;
        second.w = 120;
        second.style = 0x40000000;
        second.text = "Hello";
        second.value1 = 30;
        std::vector<u8> bytes;
        ASSERT_TRUE(write_dialog_entry(src, bytes));
        // Cuts inside the second record: 16 for the header, 38 for the first record, then the
        // bytes to keep. For the first case that makes 16 + 38 + 12 = 66 bytes.
        bytes.resize(16 + 38 + c.kept);
        std::string path = archive({{"Cut", std::string(bytes.begin(), bytes.end())}});
        cDialog d(nullptr, path.c_str(), "Cut");
        EXPECT_EQ(d.controls.count(), c.controls) << c.type;
        if (c.controls < 2) continue;
        cWindow* w = d.get_child(6);
        // A plain failure and continue, not an assertion that leaves the test, so that the
        // remaining cases still run; the checks below dereference w.
        if (!w) {
            ADD_FAILURE() << "no control from the cut record of type " << c.type;
            continue;
        }
        EXPECT_EQ(w->x, 7) << c.type;
        EXPECT_EQ(w->y, c.kept > 12 ? 9 : 0) << c.type;
        EXPECT_EQ(w->style & 0x40000000u, c.kept > 12 ? 0x40000000u : 0u) << c.type;
        if (auto* e = dynamic_cast<cEdit*>(w)) {
            EXPECT_NE(e->max_length, 30);
        }
        if (auto* b = dynamic_cast<cTextButton*>(w)) {
            EXPECT_EQ(b->caption, nullptr);
        }
        if (auto* t = dynamic_cast<cStatic*>(w)) {
            EXPECT_EQ(t->text, nullptr);
        }
    }
}

TEST_F(DialogTest, MissingEntryIsFatal) {
    std::string path = archive({{"D.dialog", "dialog\n"}});
    // The dialog is built in a child process that must die with SIGABRT, so the test program
    // survives. What the child changes in memory is lost to the parent; the log file is how its
    // message gets back.
    std::string log = dir.file("log.txt");
    EXPECT_EXIT(
        {
            cDialog d(nullptr, path.c_str(), "Nope");
            (void)d;
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_NE(read_text(log).find("Dump Exited: Invalid copy of game!!!"), std::string::npos);
}

TEST_F(DialogTest, LabelPassesItsHotkeyToTheNextControl) {
    cDialog* d = load(
        "dialog\n rect 0 0 400 300\nstatic 1\n rect 0 0 80 20\n text \"~Name:\"\n"
        "edit 2\n rect 90 0 200 20\nbutton 3\n rect 0 40 80 20\n caption \"~OK\"\n"
        "button 4\n rect 0 70 80 20\n caption \"~Save\"\nbutton 5\n rect 0 100 80 20\n caption \"~Stop\"\n");
    d->show_modeless(nullptr);
    cWindow* edit = d->get_child(2);
    // The slots of hotkeys are counted from A, so N is slot 13. The label takes no input itself,
    // so its letter must point at the edit box that follows it in the entry.
    EXPECT_EQ(d->hotkeys['N' - 'A'], edit);
    EXPECT_EQ(d->hotkeys['S' - 'A'], d->get_child(4)); // the first of two buttons with S keeps it
    // The focus must leave the edit box first, or the n would be typed into it instead of being
    // tried as a hotkey. The key arrives in lower case and still finds the slot of N.
    d->set_focus(d->get_child(3));
    EXPECT_EQ(d->handle_message(GWM_KEYDOWN, 49, 'n'), 1);
    EXPECT_EQ(d->focused, edit);
    EXPECT_TRUE(edit->style & GWS_HAS_FOCUS);
    // The focused edit box sees keys before the hotkeys: 'n' is typed.
    d->handle_message(GWM_KEYDOWN, 49, 'n');
    EXPECT_STREQ(static_cast<cEdit*>(edit)->get_text(), "n");
    d->set_focus(d->get_child(3));
    EXPECT_EQ(d->handle_message(GWM_KEYDOWN, 16, 'q'), 0); // an empty slot is not handled
    // Ending a modeless dialog deletes it, so d and the control pointers taken from it must not be
    // used after this.
    d->end_dialog(0);
}

TEST_F(DialogTest, TabOrderWrapsAndSkips) {
    cDialog* d = load(
        "dialog\n rect 0 0 400 300\nbutton 1\n rect 0 0 50 20\nbutton 2\n rect 0 30 50 20\n style NOTAB\n"
        "button 3\n rect 0 60 50 20\nstatic 4\n rect 0 90 50 20\n text \"x\"\n");
    d->show_modeless(nullptr);
    EXPECT_EQ(d->focused, d->get_child(1));
    struct Step {
        // The bits are combined with the scan code in the key message, 15 for Tab. Button 2 has
        // NOTAB and static 4 takes no input, so the stops are 1 and 3: the focus starts at 1 and
        // goes 3, 1, 3, 1, 3 through the five steps.
        u32 mods;
        i32 want;
    } steps[] = {{0, 3}, {0, 1}, {0x800, 3}, {0x100, 1}, {0x800, 3}};
    for (const Step& s : steps) {
        d->handle_message(GWM_KEYDOWN, 15 | s.mods, 9);
        EXPECT_EQ(d->focused, d->get_child(s.want)) << s.want;
    }
    d->end_dialog(0);
}

TEST_F(DialogTest, EscEndsAModalRunWithZero) {
    cDialog* d = load("dialog\n rect 0 0 400 300\nbutton 1\n rect 10 10 50 20\n caption \"~Go\"\n");
    // The key is queued before the run, because run_modal does not return until something ends it.
    // 27 is the character code of Esc.
    app->script_key(1, 27);
    ProcLog::reset();
    EXPECT_EQ(d->run_modal(ProcLog::proc), 0);
    EXPECT_EQ(d->focused, nullptr);
    EXPECT_EQ(ProcLog::count(GWM_INIT, 0), 1);
    EXPECT_EQ(ProcLog::count(GWM_CLOSING, 0), 1);
    EXPECT_EQ(g_focus_window, g_root_window);
    delete d;
}

// Modal runs of a dialog whose button 7 ends the run with 42, with a click on that button scripted.
class ModalDialogTest : public DialogTest {
  protected:
    cDialog* clicked_go_dialog() {
        cDialog* d = load("dialog\n rect 100 100 400 300\nbutton 7\n rect 10 10 50 20\n caption \"~Go\"\n");
        // The button's corner is at 100 + 10 = 110 in both directions and it is 50 by 20, so it
        // covers x 110 to 160 and y 110 to 130 on the screen. The click at 120, 115 falls inside.
        app->script_click(120, 115);
        ProcLog::reset();
        // end_dialog is called from inside the message and its 42 becomes run_modal's result. The
        // procedure itself answers false, so its return value is not what ends the run.
        ProcLog::answer = [](cDialog* dlg, u32 msg, intptr_t p1, intptr_t) {
            if (msg == GWM_SELECT && p1 == 7) dlg->end_dialog(42);
            return false;
        };
        return d;
    }
};

TEST_F(ModalDialogTest, ClickingAButtonSelectsIt) {
    cDialog* d = clicked_go_dialog();
    EXPECT_EQ(d->run_modal(ProcLog::proc), 42);
    EXPECT_EQ(ProcLog::count(GWM_SELECT, 7), 1);
    delete d;
}

TEST_F(ModalDialogTest, TheRunTakesTheInputFromAWindowHoldingTheCapture) {
    // The map holds the capture from a press to its release, and a placement may ask its question
    // from inside the release: the box must get the clicks, not the map.
    cProbeWindow holder(nullptr, 0, 0, 100, 100);
    // If the holder got the click, the button would not end the run and the test could hang. So it
    // posts an end of the loop with -1, which turns that case into a failed comparison with 42.
    holder.on_message = [](u32 msg, intptr_t, intptr_t) -> intptr_t {
        if (msg == GWM_LBUTTONDOWN) g_app->post_event(0, GWM_END_LOOP, static_cast<intptr_t>(-1), 0);
        return 0;
    };
    // The holder covers 0 to 100 in both directions and the scripted click lies outside it, so the
    // capture taken here is what could bring the click to it.
    holder.take_capture();
    cDialog* d = clicked_go_dialog();
    EXPECT_EQ(d->run_modal(ProcLog::proc), 42);
    EXPECT_EQ(holder.count(GWM_LBUTTONDOWN), 0);
    EXPECT_NE(g_capture_window, &holder);
    delete d;
}

TEST_F(DialogTest, DisabledHotkeyNotice) {
    cDialog* d = load("dialog\n rect 0 0 400 300\nbutton 1\n rect 0 0 50 20\n caption \"~Go\"\n"
                      "button 2\n rect 0 30 50 20\n caption \"~Hire\"\n style DISABLED\n");
    ProcLog::reset();
    d->show_modeless(ProcLog::proc);
    d->get_child(2)->handle_message(GWM_DISABLE, 0, 0);
    // The hotkey counts as handled though its button is disabled: the procedure is told, with the
    // button's id, and a notice appears unless it answers true.
    EXPECT_EQ(d->handle_message(GWM_KEYDOWN, 35, 'h'), 1);
    EXPECT_EQ(ProcLog::count(GWM_DISABLED_HIT, 2), 1);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(d->focused, d->get_child(1)); // the disabled button does not take the focus
    // From here the procedure claims the message, so a second press must leave the notice count at
    // the 1 from the first press.
    ProcLog::answer = [](cDialog*, u32 msg, intptr_t, intptr_t) { return msg == GWM_DISABLED_HIT; };
    d->handle_message(GWM_KEYDOWN, 35, 'h');
    EXPECT_EQ(notices().size(), 1u); // the procedure took it
    ProcLog::reset();
    d->end_dialog(0);
}

TEST_F(DialogTest, RadioGroupsSendToChildAndShow) {
    cDialog* d = load("dialog\n rect 0 0 400 300\nbutton 10\n rect 0 0 50 20\n style 0x01\n"
                      "button 11\n rect 0 30 50 20\n style 0x01\nbutton 12\n rect 0 60 50 20\n style 0x01\n"
                      "button 13\n rect 0 90 50 20\n");
    ProcLog::reset();
    d->show_modeless(ProcLog::proc);
    // The arguments are the first id, the last id and the id to select, so 11 must read 1 and its
    // neighbours 10 and 12 read 0.
    d->set_radio_group(10, 12, 11);
    for (i32 id : {10, 11, 12}) EXPECT_EQ(d->send_to_child(id, GWM_GETVALUE, 0, 0), id == 11 ? 1 : 0) << id;
    // An id without a control answers 0, while id 0 below stands for the dialog itself: the
    // message reaches its procedure.
    EXPECT_EQ(d->send_to_child(99, GWM_GETVALUE, 0, 0), 0);
    d->send_to_child(0, 4242, 1, 2);
    EXPECT_EQ(ProcLog::count(4242, 1), 1);
    // Hiding and showing keeps a disabled control disabled and a hidden one hidden.
    d->get_child(13)->handle_message(GWM_DISABLE, 0, 0);
    // Control 12 is hidden on its own before the dialog is. The dialog must tell this from the
    // hidden flag that its own hiding puts on controls such as 10, which has to go again on
    // showing.
    d->get_child(12)->handle_message(GWM_SHOW, 0, 0);
    d->handle_message(GWM_SHOW, 0, 0);
    EXPECT_TRUE(d->get_child(10)->style & GWS_HIDDEN);
    d->handle_message(GWM_SHOW, 1, 0);
    EXPECT_FALSE(d->get_child(10)->style & (GWS_HIDDEN | GWS_DISABLED));
    EXPECT_EQ(d->get_child(13)->style & GWS_DISABLED, GWS_DISABLED);
    EXPECT_TRUE(d->get_child(12)->style & GWS_HIDDEN);
    ProcLog::reset();
    d->end_dialog(0);
}

TEST_F(DialogTest, PointerMovesGoToTheFocusedControl) {
    cDialog* d = load("dialog\n rect 0 0 400 300\nlist 1\n rect 0 0 200 100\nbutton 2\n rect 250 0 50 20\n");
    d->show_modeless(nullptr);
    auto* list = static_cast<cListBox*>(d->get_child(1));
    for (const char* t : {"a", "b", "c"}) list->handle_message(GWM_ADDITEM, 0, reinterpret_cast<intptr_t>(t));
    // The list starts at the dialog's top and the fixture's font has lines of 12 units, so y 15
    // falls in the second row, which is index 1.
    d->handle_message(GWM_LBUTTONDOWN, 10, 15); // row 1
    EXPECT_EQ(d->focused, list);
    EXPECT_EQ(list->selected, 1);
    d->handle_message(GWM_LBUTTONUP, 10, 15);
    // x 260 lies in the button, which spans 250 to 300. Hover follows the pointer there, but the
    // focus stays with the list.
    d->handle_message(GWM_MOUSEMOVE, 260, 5); // over the button
    EXPECT_EQ(d->hover, d->get_child(2));
    EXPECT_EQ(d->focused, list);
    d->end_dialog(0);
}

TEST_F(DialogTest, ImageListsAreReadOnceAndBitmapsShared) {
    for (const char* n : {"a.tex", "looks.tex"}) {
        std::FILE* f = std::fopen(dir.file(n).c_str(), "wb");
        std::fputs("x", f);
        std::fclose(f);
    }
    std::string path = archive({{"D.dialog", "dialog\nimagebutton 1\n rect 0 0 20 20\n images \"Looks\"\n"
                                             "imagebutton 2\n rect 0 30 20 20\n images \"Looks\"\n"
                                             "imagebutton 3\n rect 0 60 20 20\n images \"\"\n"
                                             "image 4\n rect 0 90 20 20\n file \"" +
                                                 dir.file("A.TEX") +
                                                 "\"\n"
                                                 "image 5\n rect 0 90 20 20\n file \"" +
                                                 dir.file("a.tex") + "\"\n"},
                                {"Looks.images", LOOKS}});
    cDialog d(nullptr, path.c_str(), "D");
    int lists = 0;
    for (cImageList* l = g_image_lists; l; l = l->next) ++lists;
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(static_cast<cImageButton*>(d.get_child(2))->image_count(), 4u);
    EXPECT_EQ(static_cast<cImageButton*>(d.get_child(3))->image_count(), 0u);
    // Control 4 names the file A.TEX and control 5 a.tex. Equal pointers show one cached texture
    // for both, with case ignored in the name.
    auto* a = static_cast<cStaticImage*>(d.get_child(4));
    auto* b = static_cast<cStaticImage*>(d.get_child(5));
    EXPECT_NE(a->texture, nullptr);
    EXPECT_EQ(a->texture, b->texture);
}

TEST_F(DialogTest, ModelessDialogDrawsWithItsPaintPasses) {
    cDialog* d = load("dialog\n rect 10 10 100 100\nbutton 1\n rect 0 0 50 20\n caption \"A\"\n");
    ProcLog::reset();
    d->show_modeless(ProcLog::proc);
    g_root_window->draw();
    EXPECT_EQ(ProcLog::count(GWM_PAINT, 0), 1);
    EXPECT_EQ(ProcLog::count(GWM_PAINT_OVER, 0), 1);
    EXPECT_FALSE(display->fills.empty());
    d->end_dialog(3); // deletes itself
    // The dialog is gone here, but the log is static and can still be read. The empty child list
    // then shows that the dialog also unlinked itself from the root.
    EXPECT_EQ(ProcLog::count(GWM_CLOSING, 0), 1);
    EXPECT_EQ(g_root_window->first_child, nullptr);
    ProcLog::reset();
}

TEST_F(DialogTest, TypedControlAccessReadsAndWritesEachKindAndRefusesTheRest) {
    // This dialog is shown but not ended with end_dialog, so the unique_ptr deletes it. Doing both
    // would delete it twice.
    std::unique_ptr<cDialog> d(
        load("dialog\n rect 0 0 500 400\n"
             "static 1\n rect 0 0 80 20\n text \"Label\"\n"
             "edit 2\n rect 0 30 200 20\n max 8\n"
             "button 3\n rect 0 60 80 20\n caption \"One\"\n"
             "button 4\n rect 0 90 80 20\n style 0x01\n caption \"On\"\n caption2 \"Off\"\n"
             "scrollbar 5\n rect 300 0 16 100\n range 11\n page 3\n"
             "list 6\n rect 0 120 200 100\n"
             "dropdown 7\n rect 220 120 150 80\n"
             "image 8\n rect 0 230 32 32\n file \"pic.tex\"\n"));
    d->show_modeless(nullptr);
    // Texts: each kind keeps its own, an edit box cut at its length; an image has none.
    struct TextCase {
        i32 id;
        const char* set;
        bool ok;
        // The text read back after the attempt. Edit 2 has a maximum of 8, so Quorvane Mall is
        // stored as its first eight letters and the call still succeeds. The image and the unknown
        // id 99 refuse and read as empty.
        const char* want;
    } texts[] = {
        {1, "Name", true, "Name"}, {2, "Quorvane Mall", true, "Quorvane"},
        {3, "Two", true, "Two"},   {4, "Yes", true, "Yes"},
        {8, "x", false, ""},       {99, "x", false, ""},
    };
    for (const TextCase& c : texts) {
        EXPECT_EQ(d->set_text(c.id, c.set), c.ok) << c.id;
        EXPECT_EQ(d->text(c.id), c.want) << c.id;
    }
    // Lists: the control owns them (the leak check of the dev preset holds it to that).
    EXPECT_TRUE(d->set_list(6, text_list({"a", "b", "c"})));
    EXPECT_TRUE(d->set_list(6, text_list({"d", "e", "f", "g"}))); // the first is deleted
    EXPECT_TRUE(d->set_list(7, text_list({"red", "green", "blue"})));
    // A fresh list in the drop-down has its first row selected, hence red before a value is set.
    EXPECT_EQ(d->text(7), "red");
    // set_list takes the list over even when it refuses, so the caller must not delete it after a
    // false answer.
    EXPECT_FALSE(d->set_list(5, text_list({"x"}))); // refused, and deleted
    EXPECT_EQ(d->list(6), d->get_child(6));
    EXPECT_EQ(d->list(7), static_cast<cDropDown*>(d->get_child(7))->list);
    EXPECT_EQ(d->list(1), nullptr);
    // Values: rows, positions and states, each in its range.
    struct ValueCase {
        i32 id;
        i32 set;
        bool ok;
        // The value after the attempt, so a refused row number leaves the earlier one: list 6 has
        // 4 rows and stays at 2 when given 9. The scroll bar clamps instead: with range 11 its
        // last position is 10, and 50 succeeds as 10. Button 3 refuses and stays 0; the label and
        // the unknown id read -1.
        i32 want;
    } values[] = {
        {6, 2, true, 2},   {6, 9, false, 2}, {7, 2, true, 2},  {7, 5, false, 2},  {5, 4, true, 4},
        {5, 50, true, 10}, {4, 1, true, 1},  {3, 1, false, 0}, {1, 1, false, -1}, {99, 1, false, -1},
    };
    for (const ValueCase& c : values) {
        EXPECT_EQ(d->set_value(c.id, c.set), c.ok) << c.id << " := " << c.set;
        EXPECT_EQ(d->value(c.id), c.want) << c.id << " := " << c.set;
    }
    EXPECT_EQ(d->text(7), "blue");
    EXPECT_EQ(d->text(4), "Off"); // the second state's caption
    // Enable: every kind, through its own handling.
    for (i32 id : {1, 2, 3, 5, 6, 7}) {
        EXPECT_TRUE(d->enable(id, false)) << id;
        EXPECT_EQ(d->get_child(id)->style & GWS_DISABLED, GWS_DISABLED) << id;
        EXPECT_TRUE(d->enable(id, true)) << id;
        EXPECT_EQ(d->get_child(id)->style & GWS_DISABLED, 0u) << id;
    }
    EXPECT_FALSE(d->enable(99, true));
}
