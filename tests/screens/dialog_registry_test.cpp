// Every row of the dialog registry against the built data and the running game: its entry loads,
// every generated control id names a control of its kind, and it opens and closes under the
// joined world, simulation and toolkit, the world moving beneath it, leaving no window, focus,
// capture or allocation behind and the game's state checksum as it was.
#include "game_fixture.h"
#include "gui/button.h"
#include "gui/drop_down.h"
#include "gui/edit.h"
#include "gui/image_button.h"
#include "gui/list_box.h"
#include "gui/max_button.h"
#include "gui/scroll_bar.h"
#include "gui/static.h"
#include "gui/static_image.h"
#include "gui/text_button.h"
#include "screens/dialog_registry.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

// Live allocations of the whole test program: what a dialog's opening and closing leaves behind.
namespace {
std::atomic<long> g_live_allocations{0};

void* counted_alloc(size_t n) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) ++g_live_allocations;
    return p;
}
void counted_free(void* p) noexcept {
    if (!p) return;
    --g_live_allocations;
    std::free(p);
}
} // namespace

// Every plain form is replaced, so that each allocation is freed by its own kind (the aligned
// forms stay the library's, in pairs).
void* operator new(size_t n) {
    if (void* p = counted_alloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    if (void* p = counted_alloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    return counted_alloc(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    return counted_alloc(n);
}
void operator delete(void* p) noexcept {
    counted_free(p);
}
void operator delete[](void* p) noexcept {
    counted_free(p);
}
void operator delete(void* p, size_t) noexcept {
    counted_free(p);
}
void operator delete[](void* p, size_t) noexcept {
    counted_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    counted_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    counted_free(p);
}

namespace {

// Whether the control is of the class the entry's control type makes.
bool of_kind(cWindow* c, int type, u32 style) {
    switch (type) {
        case 1:
            return dynamic_cast<cTextButton*>(c) != nullptr;
        case 2:
            return (style & 0x01) ? dynamic_cast<cStaticImage*>(c) != nullptr
                                  : dynamic_cast<cStatic*>(c) && !dynamic_cast<cStaticImage*>(c);
        case 3:
            return dynamic_cast<cEdit*>(c) != nullptr;
        case 4:
            return dynamic_cast<cScrollBar*>(c) != nullptr;
        case 5:
            return dynamic_cast<cListBox*>(c) != nullptr;
        case 6:
            return dynamic_cast<cImageButton*>(c) != nullptr;
        case 7:
            return dynamic_cast<cMaxButton*>(c) != nullptr;
        case 8:
            return dynamic_cast<cDropDown*>(c) != nullptr;
        default:
            return false;
    }
}

const ControlRecord* record_of(const cDialog& d, i32 id) {
    const ControlRecord* r = d.dialog_template ? d.dialog_template->records : nullptr;
    for (; r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

std::vector<cWindow*> children(const cWindow* w) {
    std::vector<cWindow*> out;
    for (cWindow* c = w->first_child; c; c = c->next_sibling) out.push_back(c);
    return out;
}

class DialogRegistry : public cGameTest {
  protected:
    // Opens the row's dialog and closes it as a player would: Esc once a few frames have run
    // (a modal run), or end_dialog after them (modeless); frames run until it is gone.
    void open_and_close(const DialogRow& row) {
        cDialog* d = new_dialog(row);
        i32 presented = 0;
        // A closing animation runs its own passes, on the clock alone: each frame takes time.
        display().on_present = [&presented] {
            ++presented;
            FakeClock::now += 5;
        };
        if (row.modal) {
            app->script_key(1, 27, [&presented] { return presented >= OPEN_FRAMES; });
            EXPECT_EQ(d->run_modal(row.proc), 0) << row.entry;
            delete d;
        } else {
            d->show_modeless(row.proc);
            frames(OPEN_FRAMES);
            d->end_dialog(0);
            for (i32 i = 0; i < 200 && children(g_root_window).size() > windows_before; ++i) frames(1);
        }
        display().on_present = nullptr;
    }

    static constexpr i32 OPEN_FRAMES = 12;
    std::unique_ptr<cFakeApplication>& app = game.app;
    size_t windows_before = 0;
};

TEST_F(DialogRegistry, EveryRowLoadsFromTheBuiltDataWithItsNamedControls) {
    ASSERT_EQ(dialog_registry().size(), static_cast<size_t>(DIALOG_COUNT));
    for (const DialogRow& row : dialog_registry()) {
        SCOPED_TRACE(std::string(row.archive) + " " + row.entry);
        EXPECT_EQ(&dialog_row(row.id), &row);
        EXPECT_EQ(find_dialog(row.archive, row.entry), &row);
        ASSERT_NE(row.proc, nullptr);
        std::unique_ptr<cBinFile> f(res_open_entry(row.archive, row.entry, nullptr));
        ASSERT_NE(f, nullptr) << "the entry is not in the built archive";
        f.reset();
        std::unique_ptr<cDialog> d(new_dialog(row));
        for (i32 i = 0; i < row.control_count; ++i) {
            const i32 id = row.controls[i][0], type = row.controls[i][1];
            const ControlRecord* r = record_of(*d, id);
            ASSERT_NE(r, nullptr) << "control " << id;
            EXPECT_EQ(static_cast<i32>(r->type), type) << "control " << id;
            cWindow* c = d->get_child(id);
            ASSERT_NE(c, nullptr) << "control " << id << " was not built";
            EXPECT_TRUE(of_kind(c, type, r->style)) << "control " << id << " is a " << c->type_name();
        }
    }
    EXPECT_EQ(find_dialog("test.res", "Nothing"), nullptr);
    EXPECT_EQ(find_dialog("QUORVANE.RES", "credits"), &dialog_row(DIALOG_CREDITS));
}

TEST_F(DialogRegistry, EveryRowOpensAndClosesLeavingTheGameAsItWas) {
    for (const DialogRow& row : dialog_registry()) {
        SCOPED_TRACE(std::string(row.archive) + " " + row.entry);
        const std::vector<cWindow*> before = children(g_root_window);
        cWindow* const focus = g_focus_window;
        windows_before = before.size();
        // Each row starts a fresh game day: the rows together run longer than a day, whose end
        // would change what the checksum covers.
        g_date->day_clock = 0;
        const u64 checksum = state_checksum(*mall);
        const std::vector<Vector3> walkers = sim_positions();
        // The world runs beneath the dialog (the game goes on under every dialog that does not
        // pause it): the sims walk, the state the checksum covers stays.
        open_and_close(row);
        EXPECT_EQ(state_checksum(*mall), checksum);
        EXPECT_TRUE(moved(walkers, sim_positions())) << "the sims stood still under the dialog";
        EXPECT_EQ(children(g_root_window), before);
        EXPECT_EQ(g_focus_window, focus);
        EXPECT_TRUE(g_capture_window == nullptr || g_capture_window == g_root_window);
        EXPECT_TRUE(g_focus_stack.empty());

        // Once more with the game paused, so that the world allocates nothing: whatever stays
        // allocated is the dialog's. The first run filled the caches (fonts, image lists, texts).
        g_world_services.game_speed = [] { return 0; };
        display().reset_log();
        const long live = g_live_allocations;
        open_and_close(row);
        display().reset_log();
        EXPECT_EQ(g_live_allocations - live, 0) << "allocations left behind";
        g_world_services.game_speed = nullptr;
        EXPECT_EQ(state_checksum(*mall), checksum);
    }
}

} // namespace
